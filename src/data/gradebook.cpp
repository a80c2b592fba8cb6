// The gradebook's structure: categories, grades, students and the operations that keep entry i
// of every student with grade i.

#include "gradebook.h"

#include <algorithm>
#include <string>

namespace tq {

// ---- Categories ----

void TCategory::Assign(const TCategory& source) {
    // Copies only the settings; computed totals stay as they are.
    Name = source.Name;
    Percent = source.Percent;
    DropLowest = source.DropLowest;
}

void TCategory::ResetTotals() {
    // HasTotals goes back to false so UseCategory records this category again after the reset.
    TotalWeights = 0;
    WeightUsed = 0;
    TotalPoints = 0;
    Count = 0;
    Lowest = nullptr;
    WeightsDiffer = false;
    HasTotals = false;
    Grades.clear();  // keeps its capacity: averaging reuses it for every student
}

TCategoryList::TCategoryList() {
    // Stands in for every grade when the book has no categories.
    DefaultCategory.Name = "All Grades";
    DefaultCategory.Percent = 100;
}

TCategory& TCategoryList::Category(int i) {
    // An empty list gives the default category; an index outside the list, such as -1, gives
    // category 0.
    if (Count() == 0) return DefaultCategory;
    return (*this)[InRange(i) ? i : 0];
}

const TCategory& TCategoryList::Category(int i) const {
    if (Count() == 0) return DefaultCategory;
    return (*this)[InRange(i) ? i : 0];
}

double TCategoryList::PercentTotal() const {
    // The sum can be above or below 100; only an empty list reports exactly 100.
    if (Count() == 0) return 100;
    double total = 0;
    for (const auto& category : *this) total += category->Percent;
    return total;
}

std::vector<std::string> TCategoryList::GetNames() const {
    std::vector<std::string> names;
    names.reserve(static_cast<std::size_t>(Count()));
    for (const auto& category : *this) names.push_back(category->Name);
    return names;
}

void TCategoryList::Assign(const TCategoryList& source) {
    // Clearing first would empty the source too when it is this list.
    if (&source == this) return;
    Clear();
    for (const auto& category : source) {
        auto copy = std::make_unique<TCategory>();
        copy->Assign(*category);
        // Add resets the copy's totals, so only settings carry over.
        Add(std::move(copy));
    }
}

void TCategoryList::ResetTotals() {
    DefaultCategory.ResetTotals();
    for (const auto& category : *this) category->ResetTotals();
    HasExtraCredit = false;
    // With the used list empty, earlier position changes no longer matter.
    used_.clear();
    usedSorted_ = true;
    positionsChanged_ = false;
}

void TCategoryList::ResetUsedTotals() {
    // Indices recorded before a category was inserted, moved or deleted may now name other
    // categories, so everything is reset instead.
    if (positionsChanged_) {
        ResetTotals();
        return;
    }
    DefaultCategory.ResetTotals();
    for (const int c : used_) Category(c).ResetTotals();
    HasExtraCredit = false;
    used_.clear();
    usedSorted_ = true;
}

// Index 0 stands for the default category when the list is empty.
TCategory& TCategoryList::UseCategory(int i) {
    TCategory& category = Category(i);
    // HasTotals makes each category recorded once per reset.
    if (!category.HasTotals) {
        const int index = InRange(i) ? i : 0;
        // Stays sorted only while indices arrive ascending: 0 then 2 then 1 clears the flag, and
        // UsedIndices sorts later.
        usedSorted_ = usedSorted_ && (used_.empty() || used_.back() < index);
        used_.push_back(index);
        category.HasTotals = true;
    }
    return category;
}

const std::vector<int>& TCategoryList::UsedIndices() {
    // Sorts lazily, only when an index arrived out of order.
    if (!usedSorted_) std::sort(used_.begin(), used_.end());
    usedSorted_ = true;
    return used_;
}

TCategory& TCategoryList::Add(std::unique_ptr<TCategory> item) {
    // Appending shifts no existing position, so unlike Insert it leaves positionsChanged_ alone.
    item->ResetTotals();
    return TOwningList::Add(std::move(item));
}

void TCategoryList::Delete(int i) {
    // Deleting and the other position changes below make the recorded indices stale, which
    // ResetUsedTotals then handles with a full reset.
    positionsChanged_ = true;
    TOwningList::Delete(i);
}

std::unique_ptr<TCategory> TCategoryList::Extract(int i) {
    positionsChanged_ = true;
    return TOwningList::Extract(i);
}

TCategory& TCategoryList::Insert(int i, std::unique_ptr<TCategory> item) {
    item->ResetTotals();
    positionsChanged_ = true;
    return TOwningList::Insert(i, std::move(item));
}

void TCategoryList::Move(int from, int to) {
    positionsChanged_ = true;
    TOwningList::Move(from, to);
}

void TCategoryList::Exchange(int a, int b) {
    positionsChanged_ = true;
    TOwningList::Exchange(a, b);
}

void TCategoryList::Clear() {
    TOwningList::Clear();
    // Also clears the default category's totals and the used list.
    ResetTotals();
}

// ---- Grades ----

TGrade::TGrade()
    : Weight(DataSettings().DefaultWeightSetting),
      Points(DataSettings().DefaultPointsSetting),
      Date(TodayAsDate()) {}

void TGrade::Assign(const TGrade& source) {
    Flags = source.Flags;
    ExtraCredit = source.ExtraCredit;
    Weight = source.Weight;
    Points = source.Points;
    CategoryIndex = source.CategoryIndex;
    Name = source.Name;
    Notes = source.Notes;
    Curve = source.Curve;
    CurveAmount = source.CurveAmount;
    UserOrder = source.UserOrder;
    OmitClassAverage = source.OmitClassAverage;
    Date = source.Date;
    Import = source.Import;
    ImportDate = source.ImportDate;
    ImportPath = source.ImportPath;
    ImportAsLetter = source.ImportAsLetter;
}

void TGrade::AssignSettings(const TGrade& source) {
    // Copies only bit 0 of Flags, the bit SetExtraGrade sets, and keeps the other bits; name,
    // notes, date and import fields are not copied.
    Flags = static_cast<std::uint8_t>((Flags & ~1) | (source.Flags & 1));
    ExtraCredit = source.ExtraCredit;
    Weight = source.Weight;
    Points = source.Points;
    CategoryIndex = source.CategoryIndex;
    Curve = source.Curve;
    CurveAmount = source.CurveAmount;
    OmitClassAverage = source.OmitClassAverage;
}

void TGrade::SetExtraGrade(bool on) {
    // Turning the bit off leaves Weight and OmitClassAverage as SetExtraGrade set them.
    if (!on) {
        Flags = static_cast<std::uint8_t>(Flags & ~1);
        return;
    }
    Flags = static_cast<std::uint8_t>(Flags | 1);
    Weight = 0;
    OmitClassAverage = true;
}

// ---- Students ----

void TStudent::Assign(const TStudent& source) {
    Entries = source.Entries;
    OverrideGrade = source.OverrideGrade;
    Flags = source.Flags;
    ReservedInt = source.ReservedInt;
    Notes = source.Notes;
    ID = source.ID;
    Name = source.Name;
    UserOrder = source.UserOrder;
}

void TStudent::SetEntry(int i, std::string text) {
    // A negative index is ignored; an index past the end fills the gap with empty entries: with 2
    // entries, SetEntry(4, "A") leaves 5, entries 2 and 3 empty.
    if (i < 0) return;
    const auto index = static_cast<std::size_t>(i);
    if (index < Entries.size()) {
        Entries[index] = std::move(text);
        return;
    }
    Entries.resize(index);
    Entries.push_back(std::move(text));
}

void TStudent::PadEntries(int count) {
    // Only grows; extra entries are never removed here.
    if (count > static_cast<int>(Entries.size())) Entries.resize(static_cast<std::size_t>(count));
}

// ---- The gradebook ----

TGradebookData::TGradebookData()
    : DefaultWeight(DataSettings().DefaultWeightSetting),
      DefaultPoints(DataSettings().DefaultPointsSetting) {}

namespace {

// Computed category fields may point at a grade that is about to be freed; forget it so no
// later reader finds a dangling reference.
void ForgetGrade(TCategory& category, const TGrade* grade) {
    if (category.Lowest == grade) category.Lowest = nullptr;
    // Drops every copy of the pointer from the category's list.
    std::erase(category.Grades, grade);
}

}  // namespace

void TGradebookData::Clear() {
    Grades.Clear();
    Students.Clear();
    LetterValues.Clear();
    LetterScale.Clear();
    Categories.Clear();
    Categories.DefaultCategory.Lowest = nullptr;
    Categories.DefaultCategory.Grades.clear();
    // DropScratch holds grade pointers and must not outlive the grades just freed.
    DropScratch.clear();
}

void TGradebookData::ResetForNew(const std::string& fileName) {
    Clear();
    FileName = fileName;
    Teacher = DataSettings().DefaultTeacher;
    School = DataSettings().DefaultSchool;
    LetterValues.Assign(DataSettings().DefaultLetterValues);
    LetterScale.Assign(DataSettings().DefaultLetterScale);
}

void TGradebookData::Assign(const TGradebookData& source) {
    if (&source == this) return;  // clearing first would lose the whole book
    Clear();
    OptionFlags = source.OptionFlags;
    DefaultPoints = source.DefaultPoints;
    DefaultWeight = source.DefaultWeight;
    ReservedInt = source.ReservedInt;
    FileName = source.FileName;
    PointsAreWeights = source.PointsAreWeights;
    Password = source.Password;
    Teacher = source.Teacher;
    School = source.School;
    ClassName = source.ClassName;
    ClassNumber = source.ClassNumber;
    // Each grade and student is copied through its Assign, so only the fields those copy carry
    // over.
    for (const auto& grade : source.Grades) {
        auto copy = std::make_unique<TGrade>();
        copy->Assign(*grade);
        Grades.Add(std::move(copy));
    }
    Grades.Order = source.Grades.Order;
    for (const auto& student : source.Students) {
        auto copy = std::make_unique<TStudent>();
        copy->Assign(*student);
        Students.Add(std::move(copy));
    }
    Categories.Assign(source.Categories);
    LetterValues.Assign(source.LetterValues);
    LetterScale.Assign(source.LetterScale);
}

// Adds to this book without clearing it; categories come first so the category check on imported
// grades sees the new list.
void TGradebookData::ImportParts(const TGradebookData& source, bool students, bool letterTables,
                                 bool categories, bool grades) {
    if (&source == this) return;
    if (categories) Categories.Assign(source.Categories);
    if (letterTables) {
        LetterValues.Assign(source.LetterValues);
        LetterScale.Assign(source.LetterScale);
    }
    if (students) {
        for (const auto& student : source.Students) {
            auto copy = std::make_unique<TStudent>();
            copy->Assign(*student);
            // Entries belonged to the source's grades, so imported students start with none.
            copy->Entries.clear();
            Students.Add(std::move(copy));
        }
    }
    if (grades) {
        for (const auto& grade : source.Grades) {
            auto copy = std::make_unique<TGrade>();
            copy->Assign(*grade);
            if (copy->Curve) {
                copy->Curve = false;
                copy->CurveAmount = 0;
            }
            // A category index this book lacks falls back to category 0.
            if (!Categories.InRange(copy->CategoryIndex)) copy->CategoryIndex = 0;
            Grades.Add(std::move(copy));
        }
        Grades.Order = source.Grades.Order;
    }
}

const std::string& TGradebookData::Entry(int i, int j) const {
    // Out-of-range grades or students, or a student without that entry, get this shared empty
    // string.
    static const std::string empty;
    if (i < 0 || !Students.InRange(j)) return empty;
    const auto& entries = Students[j].Entries;
    return static_cast<std::size_t>(i) < entries.size() ? entries[static_cast<std::size_t>(i)]
                                                        : empty;
}

void TGradebookData::RemoveGrade(int i) {
    if (!Grades.InRange(i)) return;
    // Categories and DropScratch forget the pointer before Delete frees the grade.
    const TGrade* grade = Grades.At(i);
    ForgetGrade(Categories.DefaultCategory, grade);
    for (const auto& category : Categories) ForgetGrade(*category, grade);
    std::erase(DropScratch, grade);
    Grades.Delete(i);
    for (const auto& student : Students) {
        auto& entries = student->Entries;
        // Entry i is removed from every student long enough to have it, keeping entry i aligned
        // with grade i.
        if (static_cast<int>(entries.size()) > i) entries.erase(entries.begin() + i);
    }
}

void TGradebookData::MoveGrade(int from, int to) {
    if (!Grades.InRange(from) || !Grades.InRange(to)) return;
    Grades.Move(from, to);
    for (const auto& student : Students) {
        // Padding first keeps the rotate ranges inside each student's entries.
        student->PadEntries(Grades.Count());
        auto first = student->Entries.begin();
        // Moves the entry at `from` to `to`, shifting the ones between: from 1 to 3 turns [a, b,
        // c, d] into [a, c, d, b].
        if (from < to)
            std::rotate(first + from, first + from + 1, first + to + 1);
        else
            std::rotate(first + to, first + from, first + from + 1);
    }
}

void TGradebookData::PadAllEntries() {
    for (const auto& student : Students) student->PadEntries(Grades.Count());
}

void TGradebookData::SetDefaultPoints(double value) {
    DefaultPoints = value;
    // Also stored in the shared settings, which the TGrade constructor reads for new grades.
    DataSettings().DefaultPointsSetting = value;
}

void TGradebookData::SetDefaultWeight(double value) {
    DefaultWeight = value;
    DataSettings().DefaultWeightSetting = value;
}

// Kind 0 is the name, 1 the ID, 2 the initials, 3 the 1-based position; any other kind gives "".
std::string TGradebookData::StudentLabel(int j, int kind) const {
    if (!Students.InRange(j)) return {};
    const TStudent& student = Students[j];
    switch (kind) {
        case 0:
            return student.Name;
        case 1:
            return student.ID;
        case 2:
            return student.Initials;
        case 3:
            return std::to_string(j + 1);
        default:
            return {};
    }
}

void TGradebookData::ClearStudentSelection() {
    for (const auto& student : Students) student->PrintSelected = false;
}

void TGradebookData::ClearGradeSelection() {
    for (const auto& grade : Grades) grade->PrintSelected = false;
}

namespace {

// The next index after `previous` to print: every one, or only the selected ones.
template <class List>
int NextSelected(const List& list, int previous, bool selectedOnly) {
    // Without selection the next index may be Count() or past it; the caller's loop stops there.
    if (!selectedOnly) return previous + 1;
    // `max` with 0 lets a start of -1 begin at the first item.
    for (int k = std::max(previous + 1, 0); k < list.Count(); ++k)
        if (list[k].PrintSelected) return k;
    // Count() means no further selected item.
    return list.Count();
}

}  // namespace

int TGradebookData::FirstPrintStudent() const { return NextPrintStudent(-1); }

int TGradebookData::NextPrintStudent(int j) const {
    return NextSelected(Students, j, DataSettings().SelectedStudentsOnly != 0);
}

int TGradebookData::FirstPrintGrade() const { return NextPrintGrade(-1); }

int TGradebookData::NextPrintGrade(int i) const {
    return NextSelected(Grades, i, DataSettings().SelectedGradesOnly != 0);
}

int TGradebookData::LastPrintGrade() const {
    return DataSettings().OmitGradesAfterLastEntry ? LastGradeWithEntry() : Grades.Count() - 1;
}

int TGradebookData::LastGradeWithEntry() const {
    // No grades gives -1; no students gives the last grade.
    if (Grades.Count() == 0 || Students.Count() == 0) return Grades.Count() - 1;
    // Scans from the last grade down to 1; grade 0 is returned even when every entry in it is
    // blank.
    for (int i = Grades.Count() - 1; i > 0; --i)
        for (int j = 0; j < Students.Count(); ++j)
            if (!IsBlank(Entry(i, j))) return i;
    return 0;
}

}  // namespace tq
