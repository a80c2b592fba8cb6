#include "reallist.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <unordered_map>
#include <utility>

#include "fileio.h"

namespace tq {

namespace {

// The stored line count is read back as a signed 16-bit number, so no more lines are written.
constexpr int kMaxStoredLines = std::numeric_limits<std::int16_t>::max();
// A line's text and value text are two short strings of at least one byte each.
constexpr std::size_t kMinStoredLineSize = 2;

// The exchange sort takes time growing with the square of the line count: seconds for the
// largest count a file can announce. Real tables hold a few dozen lines; beyond this many (only
// a damaged or made-up file) a stable sort gives the same descending order, ties in file order.
constexpr std::size_t kMaxExchangeSortLines = 1000;

// Tables up to this many lines are scanned line by line; longer ones (only made-up files hold
// thousands) are looked up through an index, so that averaging a book does not take time
// proportional to its entries times its table's lines.
constexpr int kLinesScannedDirectly = 16;

// What a letter not in the table is worth.
constexpr double kUnknownLetterValue = -1000;

constexpr int kTitleRow = 0;
constexpr int kFirstLineRow = 1;

double ValueOf(const TRealList::Line& line) { return line.Value.value_or(0); }

// The first line whose value is not above `value`, scanning; the line count when there is none.
int ScanFirstLineNotAbove(const std::vector<TRealList::Line>& lines, double value) {
    const auto found =
        std::find_if(lines.begin(), lines.end(),
                     [value](const TRealList::Line& line) { return ValueOf(line) <= value; });
    return static_cast<int>(found - lines.begin());
}

bool LessIgnoringCase(const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
        return static_cast<unsigned char>(lower(x)) < static_cast<unsigned char>(lower(y));
    });
}

}  // namespace

struct TRealList::Index {
    // The value of the first line of each letter, by its text in upper case without the spaces
    // around it.
    std::unordered_map<std::string, double> Letters;
    // The line values in ascending order (lines without a number left out), each with the
    // first line, in list order, of all lines of that value or below.
    std::vector<double> Values;
    std::vector<int> FirstLine;

    explicit Index(const std::vector<Line>& lines) {
        std::vector<std::pair<double, int>> ascending;
        ascending.reserve(lines.size());
        for (std::size_t i = 0; i < lines.size(); ++i) {
            Letters.emplace(UpperTrim(lines[i].Text), ValueOf(lines[i]));
            if (!std::isnan(ValueOf(lines[i])))
                ascending.emplace_back(ValueOf(lines[i]), static_cast<int>(i));
        }
        std::sort(ascending.begin(), ascending.end());
        int first = std::numeric_limits<int>::max();
        for (const auto& [value, line] : ascending) {
            first = std::min(first, line);
            Values.push_back(value);
            FirstLine.push_back(first);
        }
    }

    // As ScanFirstLineNotAbove.
    int FirstLineNotAbove(double value, int count) const {
        if (std::isnan(value)) return count;
        const auto above = std::upper_bound(Values.begin(), Values.end(), value);
        if (above == Values.begin()) return count;
        return FirstLine[static_cast<std::size_t>(above - Values.begin() - 1)];
    }
};

const TRealList::Index* TRealList::LookupIndex() const {
    if (Count() <= kLinesScannedDirectly) return nullptr;
    if (!index_) index_ = std::make_shared<const Index>(lines_);
    return index_.get();
}

int TRealList::Add(std::string text) {
    Changed();
    lines_.push_back(Line{std::move(text), std::nullopt});
    return Count() - 1;
}

void TRealList::Add(std::string text, double value) {
    Changed();
    lines_.push_back(Line{std::move(text), value});
}

void TRealList::SetText(int i, std::string text) {
    Changed();
    lines_[static_cast<std::size_t>(i)].Text = std::move(text);
}

void TRealList::Delete(int i) {
    Changed();
    if (i >= 0 && i < Count()) lines_.erase(lines_.begin() + i);
}

void TRealList::Clear() {
    Changed();
    lines_.clear();
}

double TRealList::Value(int i) const {
    if (i < 0 || i >= Count()) return 0;
    return ValueOf(lines_[static_cast<std::size_t>(i)]);
}

void TRealList::SetValue(int i, double value) {
    Changed();
    if (i >= 0 && i < Count()) lines_[static_cast<std::size_t>(i)].Value = value;
}

std::string TRealList::ValueText(int i) const { return FormatReal(Value(i)); }

void TRealList::SetValueText(int i, std::string_view text) { SetValue(i, ParseReal(text)); }

void TRealList::Assign(const TRealList& source) {
    if (&source == this) return;
    Clear();
    lines_.reserve(source.lines_.size());
    for (int i = 0; i < source.Count(); ++i) Add(source.Text(i), source.Value(i));
}

void TRealList::SortByValue() {
    const auto isAbove = [](const Line& a, const Line& b) { return ValueOf(a) > ValueOf(b); };
    // Tables are saved in this order, so a loaded one usually needs no sorting at all.
    const auto firstRise = std::adjacent_find(
        lines_.begin(), lines_.end(), [&](const Line& a, const Line& b) { return isAbove(b, a); });
    if (firstRise == lines_.end()) return;
    Changed();
    if (lines_.size() > kMaxExchangeSortLines) {
        std::stable_sort(lines_.begin(), lines_.end(), isAbove);
        return;
    }
    // The exchange sort decides which of several equal values comes first, and the lookups
    // take the first matching line, so its exact order is kept: for each position, every
    // later line of a greater value is exchanged with the one held there.
    for (std::size_t a = 0; a + 1 < lines_.size(); ++a) {
        Line held = std::move(lines_[a]);
        for (std::size_t b = a + 1; b < lines_.size(); ++b) {
            if (isAbove(lines_[b], held)) std::swap(held, lines_[b]);
        }
        lines_[a] = std::move(held);
    }
}

int TRealList::FirstLineNotAbove(double value) const {
    if (const Index* index = LookupIndex()) return index->FirstLineNotAbove(value, Count());
    return ScanFirstLineNotAbove(lines_, value);
}

std::string TRealList::LetterFor(double value) const {
    const int i = FirstLineNotAbove(value);
    return i < Count() ? Text(i) : std::string();
}

int TRealList::IndexFor(double value) const {
    const int i = FirstLineNotAbove(value);
    return i < Count() ? i : 0;
}

bool TRealList::LookupLetter(std::string_view text, double& value) const {
    if (const Index* index = LookupIndex()) {
        const auto found = index->Letters.find(UpperTrim(text));
        value = found != index->Letters.end() ? found->second : kUnknownLetterValue;
        return found != index->Letters.end();
    }
    for (const Line& line : lines_) {
        if (UpperTrimEquals(text, line.Text)) {
            value = ValueOf(line);
            return true;
        }
    }
    value = kUnknownLetterValue;
    return false;
}

void TRealList::LoadFromStream(TMemoryStream& s) {
    Clear();
    if (s.Remaining() < sizeof(std::int16_t)) throw TGradebookError(kFileReadError);
    std::int16_t count = 0;
    ReadInt16(s, count);
    if (count <= 0) return;
    if (s.Remaining() / kMinStoredLineSize < static_cast<std::size_t>(count)) {
        throw TGradebookError(kCorruptFile);
    }
    lines_.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const int line = Add(ReadShortString(s));
        SetValueText(line, ReadShortString(s));
    }
    SortByValue();
}

void TRealList::SaveToStream(TMemoryStream& s) const {
    const int count = std::min(Count(), kMaxStoredLines);
    WriteInt16(s, static_cast<std::int16_t>(count));
    for (int i = 0; i < count; ++i) {
        WriteShortString(s, Text(i));
        WriteShortString(s, ValueText(i));
    }
}

void TRealList::ToTable(TStringTable& table, bool numbersFirst) const {
    const int letterCol = numbersFirst ? 1 : 0;
    const int numberCol = 1 - letterCol;
    for (int row = 0; row < table.RowCount(); ++row) {
        table.SetCell(0, row, {});
        table.SetCell(1, row, {});
    }
    table.SetCurrentRow(kFirstLineRow);
    table.SetRowCount(Count() + 2);
    table.SetCell(letterCol, kTitleRow, "Letters");
    table.SetCell(numberCol, kTitleRow, "Numbers");
    for (int i = 0; i < Count(); ++i) {
        table.SetCell(letterCol, kFirstLineRow + i, Text(i));
        table.SetCell(numberCol, kFirstLineRow + i, ValueText(i));
    }
}

void TRealList::FromTable(const TStringTable& table, bool numbersFirst) {
    const int letterCol = numbersFirst ? 1 : 0;
    const int numberCol = 1 - letterCol;
    Clear();
    for (int row = kFirstLineRow; row < table.RowCount(); ++row) {
        if (IsBlank(table.Cell(0, row))) continue;
        Add(table.Cell(letterCol, row), ParseReal(table.Cell(numberCol, row)));
    }
    if (numbersFirst) {
        SortByValue();
    } else {
        Changed();
        std::stable_sort(lines_.begin(), lines_.end(), [](const Line& a, const Line& b) {
            return LessIgnoringCase(a.Text, b.Text);
        });
    }
}

void LoadLetterTables(TMemoryStream& s, TRealList& letterValues, TRealList& letterScale) {
    // Both tables are read in full before either target changes, so a damaged record leaves
    // the caller's tables as they were.
    TRealList values;
    TRealList scale;
    values.LoadFromStream(s);
    scale.LoadFromStream(s);
    letterValues = std::move(values);
    letterScale = std::move(scale);
}

void SaveLetterTables(TMemoryStream& s, const TRealList& letterValues,
                      const TRealList& letterScale) {
    letterValues.SaveToStream(s);
    letterScale.SaveToStream(s);
}

void LoadLetterFile(const std::string& path, TRealList& letterValues, TRealList& letterScale) {
    TMemoryStream s(ReadWholeFile(path));
    LoadLetterTables(s, letterValues, letterScale);
}

void SaveLetterFile(const std::string& path, const TRealList& letterValues,
                    const TRealList& letterScale) {
    TMemoryStream s;
    SaveLetterTables(s, letterValues, letterScale);
    WriteFileAtomically(path, s.Bytes());
}

}  // namespace tq
