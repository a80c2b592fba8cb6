#pragma once
// The in-memory gradebook: students, grades, categories and the two letter tables, with the
// structural operations, file loading and saving, averages, ordering and imported grades.

#include <climits>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "gbglobals.h"
#include "gbutils.h"
#include "reallist.h"

namespace tq {

class TGrade;
class TStudent;

// An ordered list of objects that owns them.
template <class T>
class TOwningList {
public:
    int Count() const { return static_cast<int>(items_.size()); }
    bool InRange(int i) const { return i >= 0 && i < Count(); }
    T& operator[](int i) { return *items_[static_cast<std::size_t>(i)]; }
    const T& operator[](int i) const { return *items_[static_cast<std::size_t>(i)]; }
    T* At(int i) { return items_[static_cast<std::size_t>(i)].get(); }
    const T* At(int i) const { return items_[static_cast<std::size_t>(i)].get(); }
    T& Add(std::unique_ptr<T> item) { items_.push_back(std::move(item)); return *items_.back(); }
    T& Insert(int i, std::unique_ptr<T> item) {
        return **items_.insert(items_.begin() + i, std::move(item));
    }
    void Delete(int i) { items_.erase(items_.begin() + i); }
    std::unique_ptr<T> Extract(int i) {
        auto item = std::move(items_[static_cast<std::size_t>(i)]);
        items_.erase(items_.begin() + i);
        return item;
    }
    void Move(int from, int to);
    void Exchange(int a, int b) { std::swap(items_[static_cast<std::size_t>(a)], items_[static_cast<std::size_t>(b)]); }
    void Clear() { items_.clear(); }
    int IndexOf(const T* item) const;

    auto begin() { return items_.begin(); }
    auto end() { return items_.end(); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

protected:
    std::vector<std::unique_ptr<T>> items_;
};

template <class T>
void TOwningList<T>::Move(int from, int to) {
    if (from == to) return;
    auto item = std::move(items_[static_cast<std::size_t>(from)]);
    items_.erase(items_.begin() + from);
    items_.insert(items_.begin() + to, std::move(item));
}

template <class T>
int TOwningList<T>::IndexOf(const T* item) const {
    for (int i = 0; i < Count(); ++i)
        if (items_[static_cast<std::size_t>(i)].get() == item) return i;
    return -1;
}

// Gives every item of a student or grade list a short unique label from its name.
template <class List>
void AssignInitials(List& list);
std::string MakeInitials(std::string_view name);

// A non-owning list of grades (scratch lists of the computations).
using TGradeSortList = std::vector<TGrade*>;

class TCategory {
public:
    std::string Name;
    TGradeSortList Grades;  // grades counted for the student being averaged
    std::int8_t DropLowest = 0;
    double Percent = 0;
    double TotalWeights = 0;
    double WeightUsed = 0;
    double TotalPoints = 0;
    std::int32_t Count = 0;
    TGrade* Lowest = nullptr;
    bool WeightsDiffer = false;
    bool HasTotals = false;  // written by a computation since its last reset

    void Assign(const TCategory& source);
    void SetDropLowest(bool on) { DropLowest = on ? 1 : 0; }
    void ResetTotals();
};

class TCategoryList : public TOwningList<TCategory> {
public:
    TCategoryList();
    TCategory DefaultCategory;
    bool HasExtraCredit = false;

    // The default category when the list is empty; category 0 when i is outside the list.
    TCategory& Category(int i);
    const TCategory& Category(int i) const;
    int CountOrOne() const { return Count() > 0 ? Count() : 1; }
    double PercentTotal() const;
    std::vector<std::string> GetNames() const;
    void Assign(const TCategoryList& source);
    void ResetTotals();
    // Resets only the categories given totals since the last reset, so that a student's
    // average costs the categories the student's grades use rather than all of the book's.
    void ResetUsedTotals();
    // Category(i), recorded as given totals.
    TCategory& UseCategory(int i);
    // The indices of the categories given totals since the last reset, in ascending order
    // (0 for the default category of an empty list).
    const std::vector<int>& UsedIndices();
    void SaveToStream(TMemoryStream& s) const;
    void LoadFromStream(TMemoryStream& s);

    // A category joins the list without totals of its own.
    TCategory& Add(std::unique_ptr<TCategory> item);
    // The list's own changes of positions: afterwards the next reset resets every category.
    void Delete(int i);
    std::unique_ptr<TCategory> Extract(int i);
    TCategory& Insert(int i, std::unique_ptr<TCategory> item);
    void Move(int from, int to);
    void Exchange(int a, int b);
    void Clear();

private:
    std::vector<int> used_;
    bool usedSorted_ = true;
    bool positionsChanged_ = false;
};

// Category option files (".gca"): the category list record alone.
void LoadCategoryFile(const std::string& path, TCategoryList& categories);
void SaveCategoryFile(const std::string& path, const TCategoryList& categories);

class TGrade {
public:
    TGrade();

    std::uint8_t Flags = 0;  // bit 0 ExtraGrade
    double StudentPercent = 0;
    std::string Name;
    double Weight;
    bool OmitClassAverage = false;
    double Points;
    std::int32_t CategoryIndex = 0;
    std::string Notes;
    bool ExtraCredit = false;
    bool Curve = false;
    double CurveAmount = 0;
    double Date;
    std::int32_t UserOrder = 0;
    bool Import = false;
    double ImportDate = 0;
    std::string ImportPath;
    bool ImportAsLetter = false;
    std::int32_t SortIndex = 0;
    bool Counted = false;
    bool ClassAverageValid = false;
    bool HasInvalidEntries = false;
    double ClassAverage = 0;
    bool InitialsUnique = false;
    bool PrintSelected = false;
    double PercentOfGrade = 0;
    std::string Initials;
    bool Dropped = false;

    void Assign(const TGrade& source);
    void AssignSettings(const TGrade& source);
    bool IsExtraGrade() const { return (Flags & 1) != 0; }
    void SetExtraGrade(bool on);
    void SetImport(bool on) { Import = on; }

    void SaveToStream(TMemoryStream& s) const;
    void LoadFromStream(TMemoryStream& s);
};

class TStudent {
public:
    std::vector<std::string> Entries;  // entry i belongs to grade i
    // The fields every recomputation reads for every student sit beside the entries, in the
    // same cache line where the allocation allows.
    double GradePercent = 0;
    double Average = 0;
    bool AverageValid = false;
    bool HasGradeResult = false;
    bool HasInvalidEntries = false;
    std::uint8_t Flags = 0;  // bit 0 OverrideAverage
    std::string OverrideGrade;
    std::int32_t UserOrder = INT32_MAX;
    std::string Notes;
    std::string ID;
    std::string Name;
    std::int32_t ReservedInt = 0;
    std::string Initials;
    bool InitialsUnique = false;
    bool PrintSelected = false;

    void Assign(const TStudent& source);
    // Copies the entries only (a plain string list as the source).
    void AssignEntries(const std::vector<std::string>& entries) { Entries = entries; }
    void SetEntry(int i, std::string text);
    void PadEntries(int count);
    bool HasOverride() const { return (Flags & 1) != 0; }
    void SetOverride(bool on) { Flags = on ? (Flags | 1) : (Flags & ~1); }

    void SaveToStream(TMemoryStream& s) const;
    void LoadFromStream(TMemoryStream& s);
};

enum TStudentOrder : std::uint8_t { soNone = 0, soName = 1, soUser = 2, soAverage = 3, soID = 4 };
enum TGradeOrder : std::uint8_t { goNone = 0, goName = 1, goUser = 2, goDate = 3, goCategory = 4 };

class TGradeList : public TOwningList<TGrade> {
public:
    std::uint8_t Order = goNone;
    void CaptureUserOrder();
    void NumberPositions();
    void OrderBy(std::uint8_t kind);
};

class TStudentList : public TOwningList<TStudent> {
public:
    std::uint8_t Order = soUser;
    void CaptureUserOrder();
    void OrderBy(std::uint8_t kind);
};

enum TEntryKind : std::uint8_t { ekBlank = 0, ekNumber = 1, ekLetter = 2, ekExcused = 3, ekInvalid = 4 };

enum TEntryForm : std::uint8_t {
    efExact = 0,
    efCurved = 1,
    efNumber = 2,
    efLetter = 3,
    efNumberAndLetter = 4,
    efNote = 5,
    efPercent = 6,
    efWeightedPercent = 7
};

struct TParsedEntry {
    TEntryKind Kind = ekBlank;
    double Value = 0;
    bool Curvable = true;
};

struct TCellResult {
    TEntryKind Kind = ekInvalid;
    bool Curvable = true;
    std::string Note;
    double Raw = 0;
    double Percent = 0;
};

// A grade's weight in averages: 0 for extra grades, else its points or its weight.
double EffectiveWeight(const TGrade& grade, bool pointsAreWeights);

// A linked gradebook that could not be read while imported grades were updated.
struct TImportProblem {
    std::string Path;      // the linked file
    double Modified = 0;   // its modification time then
    std::string Message;   // names the file, the grade and the reason
};

// Puts the `count` grades of lowest `StudentPercent` first, in the order in which dropping
// the lowest grades takes them out of their category's sums.
void SortLowestFirst(TGradeSortList& grades, int count);

class TGradebookData {
public:
    TGradebookData();
    TGradebookData(const TGradebookData&) = delete;
    TGradebookData& operator=(const TGradebookData&) = delete;

    double DefaultWeight;
    double DefaultPoints;
    std::uint8_t OptionFlags = 0;  // bit 0 ExtrasEnabled
    std::int32_t ReservedInt = 0;
    double GradesClassAverage = 0;
    double StudentsClassAverage = 0;
    bool GradesClassAverageValid = false;
    bool StudentsClassAverageValid = false;
    std::string FileName;
    TGradeSortList DropScratch;
    TCategoryList Categories;
    TRealList LetterValues;
    TRealList LetterScale;
    TStudentList Students;
    TGradeList Grades;
    bool PointsAreWeights = false;
    std::string Password;  // the stored password field (a salted hash, see platform/password)
    std::string Teacher;
    std::string School;
    std::string ClassName;
    std::string ClassNumber;

    // Structure and content.
    void Clear();
    void ResetForNew(const std::string& fileName);
    void Assign(const TGradebookData& source);
    void ImportParts(const TGradebookData& source, bool students, bool letterTables,
                     bool categories, bool grades);
    const std::string& Entry(int i, int j) const;
    void RemoveGrade(int i);
    void MoveGrade(int from, int to);
    void PadAllEntries();
    void SetDefaultPoints(double value);
    void SetDefaultWeight(double value);
    bool ExtrasEnabled() const { return (OptionFlags & 1) != 0; }
    std::string StudentLabel(int j, int kind) const;
    void ClearStudentSelection();
    void ClearGradeSelection();
    int FirstPrintStudent() const;
    int NextPrintStudent(int j) const;
    int FirstPrintGrade() const;
    int NextPrintGrade(int i) const;
    int LastPrintGrade() const;
    int LastGradeWithEntry() const;

    // File format.
    void LoadFromStream(TMemoryStream& s);
    void LoadFromFile(const std::string& fileName);
    void SaveToStream(TMemoryStream& s) const;
    // Saves atomically; the previous file becomes `backupPath` first when that is not empty.
    // A book with a password is readable by its owner only.
    void SaveToFile(const std::string& fileName, const std::string& backupPath = {}) const;

    // Averages, weights and letters.
    TParsedEntry ParseEntry(std::string_view text) const;
    TCellResult EvaluateCell(int i, int j) const;
    std::string LetterFor(double value) const { return LetterScale.LetterFor(value); }
    double EffectiveWeight(const TGrade& grade) const { return tq::EffectiveWeight(grade, PointsAreWeights); }
    void ComputeStudentAverage(int j);
    void ComputeGradeStatistics(int i);
    bool ComputeGradesClassAverage();
    bool ComputeStudentsClassAverage();
    void RecalcAll();
    void ComputeCategoryTotals();
    std::string StudentAverageText(int j) const;
    std::string GradeAverageText(int i) const;
    std::string GradesClassAverageText() const;
    std::string StudentsClassAverageText() const;
    std::string EntryText(int i, int j, int form) const;
    bool IsEntryCurved(int i, int j) const;

    // Ordering.
    void OrderGrades(std::uint8_t kind);
    std::uint8_t GradeOrder() const { return Grades.Order; }

    // Imported grades.
    std::string ResolveImportPath(const std::string& linkPath) const;
    bool ImportIsStale(const TGrade& grade) const;
    // These throw TGradebookError naming the linked book and the grade when a linked book
    // cannot be read.
    bool UpdateImportedGrade(int i);
    bool UpdateImports();
    // Goes on past linked books that cannot be read: each such file is listed once in
    // `problems` (with the first grade that links it) and its grades keep their entries.
    bool UpdateImports(std::vector<TImportProblem>& problems);
};

}  // namespace tq
