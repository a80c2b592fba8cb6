#pragma once
// Letter tables: lines of letter text, each carrying one real value.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gbutils.h"

namespace tq {

class TRealList {
public:
    struct Line {
        std::string Text;
        std::optional<double> Value;  // a line may lack its value; it then reads as 0
        bool operator==(const Line&) const = default;
    };

    int Count() const { return static_cast<int>(lines_.size()); }
    const std::string& Text(int i) const { return lines_[static_cast<std::size_t>(i)].Text; }
    void SetText(int i, std::string text);
    // Appends a line without a value; returns its index.
    int Add(std::string text);
    void Add(std::string text, double value);
    void Delete(int i);
    const std::vector<Line>& Lines() const { return lines_; }
    bool operator==(const TRealList& other) const { return lines_ == other.lines_; }

    double Value(int i) const;
    void SetValue(int i, double value);
    std::string ValueText(int i) const;
    void SetValueText(int i, std::string_view text);

    void Assign(const TRealList& source);
    void Clear();
    // Descending order of value by the exchange sort (ties keep the sort's own order).
    void SortByValue();

    // The letter of the highest line not above `value`, scanning from the last line.
    std::string LetterFor(double value) const;
    int IndexFor(double value) const;
    // Case- and surrounding-space-insensitive lookup; -1000 when not found.
    bool LookupLetter(std::string_view text, double& value) const;

    void LoadFromStream(TMemoryStream& s);
    void SaveToStream(TMemoryStream& s) const;

    void ToTable(TStringTable& table, bool numbersFirst) const;
    void FromTable(const TStringTable& table, bool numbersFirst);

private:
    // What the lookups of a long table read instead of scanning its lines.
    struct Index;
    const Index* LookupIndex() const;
    // The first line whose value is not above `value`; the line count when there is none.
    int FirstLineNotAbove(double value) const;
    void Changed() { index_.reset(); }

    std::vector<Line> lines_;
    // Built by the first lookup after a change and dropped by every change; copies of the
    // table share it, since they hold the same lines.
    mutable std::shared_ptr<const Index> index_;
};

// Letter option files (".gln", "default.ltd") and the "Letters" settings value: the
// letters-to-numbers record followed by the numbers-to-letters record.
void LoadLetterTables(TMemoryStream& s, TRealList& letterValues, TRealList& letterScale);
void SaveLetterTables(TMemoryStream& s, const TRealList& letterValues, const TRealList& letterScale);
void LoadLetterFile(const std::string& path, TRealList& letterValues, TRealList& letterScale);
void SaveLetterFile(const std::string& path, const TRealList& letterValues,
                    const TRealList& letterScale);

}  // namespace tq
