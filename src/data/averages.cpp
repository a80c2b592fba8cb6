// Reading entries, students' weighted averages, grades' class statistics, category totals and
// the texts under which all of these are shown.
//
// The averaging paths run once per entry of the book, so they read entries as string views
// and never allocate per entry.

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gradebook.h"

namespace tq {

namespace {

constexpr double kExcusedValue = -1000;

bool StartsNumber(char c) { return c == '+' || c == '-' || c == '.' || (c >= '0' && c <= '9'); }

// An entry split into its parts: "/" (not curvable), the value, and the note after a space.
struct EntryParts {
    bool Curvable = true;
    std::string_view Value;
    std::string_view Note;
};

EntryParts SplitEntry(std::string_view text) {
    EntryParts parts;
    if (!text.empty() && text.front() == '/') {
        parts.Curvable = false;
        text.remove_prefix(1);
    }
    // Entries are short: a plain loop beats a library search call.
    std::size_t space = 0;
    while (space < text.size() && text[space] != ' ') ++space;
    parts.Value = text.substr(0, space);
    if (space < text.size()) parts.Note = text.substr(space + 1);
    return parts;
}

// A value starting like a number: `ekNumber` or `ekInvalid` (value 0).
TEntryKind ReadNumber(std::string_view value, double& number) {
    return TryParseReal(value, number) ? ekNumber : ekInvalid;
}

// A letter through the letters-to-numbers table; an unknown letter is worth -1000.
TEntryKind ReadLetter(std::string_view value, const TRealList& letterValues, double& number) {
    if (!letterValues.LookupLetter(value, number)) {
        number = kExcusedValue;
        return ekInvalid;
    }
    return number > kExcusedValue ? ekLetter : ekExcused;
}

// The common entry: a plain number, possibly with a note after a space, read in one pass.
bool ReadPlainEntry(std::string_view afterSlash, double& number) {
    const std::size_t length = ParsePlainNumber(afterSlash, number);
    return length > 0 && (length == afterSlash.size() || afterSlash[length] == ' ');
}

std::string_view AfterSlash(std::string_view text) {
    return !text.empty() && text.front() == '/' ? text.substr(1) : text;
}

TParsedEntry ParseEntryText(std::string_view text, const TRealList& letterValues) {
    TParsedEntry entry;
    if (text.empty()) return entry;
    if (ReadPlainEntry(AfterSlash(text), entry.Value)) {
        entry.Curvable = text.front() != '/';
        entry.Kind = ekNumber;
        return entry;
    }
    const EntryParts parts = SplitEntry(text);
    entry.Curvable = parts.Curvable;
    const std::string_view afterSlash = parts.Curvable ? text : text.substr(1);
    if (!afterSlash.empty() && afterSlash.front() == ' ') return entry;
    if (!afterSlash.empty() && StartsNumber(afterSlash.front()))
        entry.Kind = ReadNumber(parts.Value, entry.Value);
    else
        entry.Kind = ReadLetter(parts.Value, letterValues, entry.Value);
    return entry;
}

// The cell result without its note.
struct CellValue {
    TEntryKind Kind = ekBlank;
    bool Curvable = true;
    double Raw = 0;
    double Percent = 0;
};

// Converts an entry into a percent of `grade`. Grades without points give no number percent
// and no curve rather than an infinite one.
CellValue EvaluateEntry(std::string_view text, const TGrade& grade, const TRealList& letterValues) {
    CellValue cell;
    const bool hasPoints = grade.Points > 0;
    cell.Curvable = text.empty() || text.front() != '/';
    std::string_view value;
    if (ReadPlainEntry(AfterSlash(text), cell.Raw)) {
        cell.Kind = ekNumber;
        if (hasPoints) cell.Percent = cell.Raw * 100 / grade.Points;
    } else if (!(value = SplitEntry(text).Value).empty()) {
        if (StartsNumber(value.front())) {
            cell.Kind = ReadNumber(value, cell.Raw);
            if (cell.Kind == ekNumber && hasPoints) cell.Percent = cell.Raw * 100 / grade.Points;
        } else {
            cell.Kind = ReadLetter(value, letterValues, cell.Percent);
        }
    }
    if (grade.Curve && cell.Curvable && hasPoints)
        cell.Percent += grade.CurveAmount * 100 / grade.Points;
    return cell;
}

const std::string& EntryOf(const TStudent& student, int i) {
    static const std::string empty;
    const auto index = static_cast<std::size_t>(i);
    return index < student.Entries.size() ? student.Entries[index] : empty;
}

}  // namespace

double EffectiveWeight(const TGrade& grade, bool pointsAreWeights) {
    if (grade.IsExtraGrade()) return 0;
    return pointsAreWeights ? grade.Points : grade.Weight;
}

TParsedEntry TGradebookData::ParseEntry(std::string_view text) const {
    return ParseEntryText(text, LetterValues);
}

TCellResult TGradebookData::EvaluateCell(int i, int j) const {
    TCellResult result;
    if (!Grades.InRange(i) || !Students.InRange(j)) return result;
    const std::string& text = Entry(i, j);
    const CellValue cell = EvaluateEntry(text, Grades[i], LetterValues);
    result.Kind = cell.Kind;
    result.Curvable = cell.Curvable;
    result.Note = std::string(SplitEntry(text).Note);
    result.Raw = cell.Raw;
    result.Percent = cell.Percent;
    return result;
}

// ---- Students' averages ----

// The exchange sort by ascending percent; only its first positions are needed, and they are
// final once the outer pass has placed them.
void SortLowestFirst(TGradeSortList& grades, int count) {
    const int size = static_cast<int>(grades.size());
    for (int a = 0; a < count && a < size; ++a)
        for (int b = a + 1; b < size; ++b)
            if (grades[b]->StudentPercent < grades[a]->StudentPercent)
                std::swap(grades[a], grades[b]);
}

namespace {

// Takes one dropped grade out of its category's sums.
void RemoveFromCategory(TCategory& category, TGrade& grade, double weight) {
    grade.Dropped = true;
    category.WeightUsed -= weight;
    category.TotalPoints -= grade.StudentPercent * weight;
}

// Adds a student's entry for `grade` to the sums of the grade's category.
void CountGradeForStudent(TGradebookData& book, TGrade& grade, std::string_view entry,
                          TStudent& student) {
    grade.Dropped = false;
    grade.Counted = false;
    const double weight = book.EffectiveWeight(grade);
    if (!(weight > 0 && grade.Points > 0)) return;
    const CellValue cell = EvaluateEntry(entry, grade, book.LetterValues);
    if (!(cell.Percent > kExcusedValue)) return;
    if (cell.Kind == ekInvalid) {
        student.HasInvalidEntries = true;
        return;
    }
    if (cell.Kind != ekNumber && cell.Kind != ekLetter) return;
    TCategory& category = book.Categories.UseCategory(grade.CategoryIndex);
    grade.Counted = true;
    if (!grade.ExtraCredit) {
        category.Grades.push_back(&grade);
        if (category.DropLowest > 0 &&
            (category.Lowest == nullptr || category.Lowest->StudentPercent > cell.Percent))
            category.Lowest = &grade;
        category.Count += 1;
        category.WeightUsed += weight;
    }
    category.TotalPoints += cell.Percent * weight;
    grade.StudentPercent = cell.Percent;
}

// Drops the lowest grade, or the lowest several, of a category for the student being
// averaged; at least one counted grade remains.
void DropLowestGrades(TGradebookData& book, TCategory& category) {
    if (category.Count <= 1 || category.DropLowest <= 0) return;
    if (category.DropLowest == 1) {
        RemoveFromCategory(category, *category.Lowest, book.EffectiveWeight(*category.Lowest));
        return;
    }
    // The category's counted grades, in grade order, are exactly those not extra credit.
    TGradeSortList& scratch = book.DropScratch;
    scratch.assign(category.Grades.begin(), category.Grades.end());
    const int size = static_cast<int>(scratch.size());
    const int dropCount = std::min<int>(category.DropLowest, size - 1);
    SortLowestFirst(scratch, dropCount);
    for (int k = 0; k < dropCount; ++k)
        RemoveFromCategory(category, *scratch[k], book.EffectiveWeight(*scratch[k]));
}

}  // namespace

void TGradebookData::ComputeStudentAverage(int j) {
    if (!Students.InRange(j)) return;
    TStudent& student = Students[j];
    student.AverageValid = false;
    if (Grades.Count() > 0) {
        Categories.ResetUsedTotals();
        student.Average = 0;
        student.HasInvalidEntries = false;
        for (int i = 0; i < Grades.Count(); ++i)
            CountGradeForStudent(*this, Grades[i], EntryOf(student, i), student);
        // Categories without a counted grade add nothing: only those in use are visited, in
        // the order of the list.
        double percentTotal = 0;
        for (const int c : Categories.UsedIndices()) {
            TCategory& category = Categories.Category(c);
            DropLowestGrades(*this, category);
            if (category.Count == 0) continue;
            if (category.WeightUsed > 0)
                student.Average += category.TotalPoints * category.Percent / category.WeightUsed;
            percentTotal += category.Percent;
        }
        if (percentTotal > 0) {
            student.Average /= percentTotal;
            student.AverageValid = true;
        }
    }
    if (student.HasOverride()) {
        const TParsedEntry overriding = ParseEntry(student.OverrideGrade);
        if (overriding.Kind != ekBlank) student.Average = overriding.Value;
        student.AverageValid = true;
    }
}

// ---- Class statistics ----

namespace {

// Whether a grade gets a class average at all, and whether it reads entries for it.
bool HasClassAverage(const TGrade& grade) { return !grade.ExtraCredit && !grade.OmitClassAverage; }
bool SumsEntries(const TGrade& grade) { return HasClassAverage(grade) && grade.Points != 0; }

// Starts a class average in a book with students; a grade without points has invalid entries
// and reads none.
void StartClassAverage(TGrade& grade) {
    grade.ClassAverage = 0;
    grade.HasInvalidEntries = HasClassAverage(grade) && grade.Points == 0;
}

void FinishClassAverage(TGrade& grade, int counted) {
    if (counted == 0) return;
    grade.ClassAverage /= counted;
    grade.ClassAverageValid = true;
}

double CurvePercent(const TGrade& grade) {
    return grade.Curve ? grade.CurveAmount * 100 / grade.Points : 0;
}

// A student's result on a grade, as read for the class average.
struct ClassResult {
    bool HasResult = false;
    double Percent = 0;
};

// Reads one student's entry of a grade that sums entries, adding it to the grade's class sum.
ClassResult AddToClassAverage(std::string_view text, const TRealList& letterValues, TGrade& grade,
                              double curve, bool omitZeros, int& counted) {
    ClassResult result;
    const TParsedEntry entry = ParseEntryText(text, letterValues);
    if (!(entry.Value > kExcusedValue)) return result;
    if (entry.Kind == ekInvalid) grade.HasInvalidEntries = true;
    if (entry.Kind != ekNumber && entry.Kind != ekLetter) return result;
    result.HasResult = true;
    result.Percent = entry.Kind == ekNumber ? entry.Value * 100 / grade.Points : entry.Value;
    if (entry.Curvable) result.Percent += curve;
    // With OmitZeros a zero is left out of sum and count, even when curved upwards.
    if (!omitZeros || entry.Value != 0) {
        grade.ClassAverage += result.Percent;
        ++counted;
    }
    return result;
}

}  // namespace

void TGradebookData::ComputeGradeStatistics(int i) {
    if (!Grades.InRange(i)) return;
    TGrade& grade = Grades[i];
    grade.ClassAverageValid = false;
    if (Students.Count() > 0) {
        StartClassAverage(grade);
        const bool sums = SumsEntries(grade);
        const double curve = sums ? CurvePercent(grade) : 0;
        const bool omitZeros = DataSettings().OmitZeros;
        int counted = 0;
        for (const auto& student : Students) {
            // Cleared also for grades that read no entries, so the flags never describe an
            // earlier grade.
            student->HasGradeResult = false;
            if (!sums) continue;
            const ClassResult result = AddToClassAverage(EntryOf(*student, i), LetterValues, grade,
                                                         curve, omitZeros, counted);
            if (!result.HasResult) continue;
            student->HasGradeResult = true;
            student->GradePercent = result.Percent;
        }
        FinishClassAverage(grade, counted);
    }
    ComputeGradesClassAverage();
}

namespace {

// The mean of the values `valueOf` gives for the items it accepts (nullopt for the others)
// goes into `mean`, which keeps its old value when no item is accepted; returns whether any
// was.
template <class List, class ValueOf>
bool MeanOf(const List& list, ValueOf valueOf, double& mean) {
    double sum = 0;
    int count = 0;
    for (const auto& item : list) {
        const std::optional<double> value = valueOf(*item);
        if (!value) continue;
        sum += *value;
        ++count;
    }
    if (count > 0) mean = sum / count;
    return count > 0;
}

}  // namespace

bool TGradebookData::ComputeGradesClassAverage() {
    GradesClassAverageValid = MeanOf(
        Grades,
        [](const TGrade& grade) {
            return grade.ClassAverageValid ? std::optional(grade.ClassAverage) : std::nullopt;
        },
        GradesClassAverage);
    return GradesClassAverageValid;
}

// Students overridden with an excused letter drop out.
bool TGradebookData::ComputeStudentsClassAverage() {
    StudentsClassAverageValid = MeanOf(
        Students,
        [](const TStudent& student) {
            const bool counts = student.AverageValid && student.Average > kExcusedValue;
            return counts ? std::optional(student.Average) : std::nullopt;
        },
        StudentsClassAverage);
    return StudentsClassAverageValid;
}

namespace {

// A grade's class sum while RecalcAll gathers it row by row.
struct ColumnSums {
    bool Sums = false;
    double Curve = 0;
    int Counted = 0;
};

// Starts the class averages of the first `count` grades as ComputeGradeStatistics does.
std::vector<ColumnSums> StartColumns(TGradeList& grades, int count, bool hasStudents) {
    std::vector<ColumnSums> columns(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        TGrade& grade = grades[i];
        grade.ClassAverageValid = false;
        if (!hasStudents) continue;
        StartClassAverage(grade);
        ColumnSums& column = columns[static_cast<std::size_t>(i)];
        column.Sums = SumsEntries(grade);
        if (column.Sums) column.Curve = CurvePercent(grade);
    }
    return columns;
}

}  // namespace

// Every student's average, then every grade's statistics. The class sums of all grades but
// the last are gathered while each student's entries are at hand, which reads the book once
// in memory order; every sum still adds the students in list order, so the results are those
// of one ComputeGradeStatistics per grade. The last grade runs ComputeGradeStatistics itself,
// which leaves the students' per-grade fields describing it.
void TGradebookData::RecalcAll() {
    const int gathered = std::max(Grades.Count() - 1, 0);
    std::vector<ColumnSums> columns = StartColumns(Grades, gathered, Students.Count() > 0);
    const bool omitZeros = DataSettings().OmitZeros;
    for (int j = 0; j < Students.Count(); ++j) {
        ComputeStudentAverage(j);
        for (int i = 0; i < gathered; ++i) {
            ColumnSums& column = columns[static_cast<std::size_t>(i)];
            if (column.Sums)
                AddToClassAverage(EntryOf(Students[j], i), LetterValues, Grades[i], column.Curve,
                                  omitZeros, column.Counted);
        }
    }
    for (int i = 0; i < gathered; ++i)
        FinishClassAverage(Grades[i], columns[static_cast<std::size_t>(i)].Counted);
    ComputeGradeStatistics(Grades.Count() - 1);
    ComputeStudentsClassAverage();
    ComputeGradesClassAverage();
}

// ---- Category totals ----

namespace {

// Adds a grade's weight and points to its category; tracks the lowest-weighted grade of
// categories that drop.
void AddToCategoryTotals(TGradebookData& book, TGrade& grade) {
    const double weight = book.EffectiveWeight(grade);
    if (grade.ExtraCredit) {
        book.Categories.HasExtraCredit = true;
        return;
    }
    if (!(weight > 0)) return;
    TCategory& category = book.Categories.UseCategory(grade.CategoryIndex);
    category.TotalWeights += weight;
    category.TotalPoints += grade.Points;
    if (category.DropLowest > 0) {
        if (category.Lowest == nullptr) {
            category.Lowest = &grade;
        } else {
            const double lowestWeight = book.EffectiveWeight(*category.Lowest);
            if (lowestWeight != weight) {
                category.WeightsDiffer = true;
                if (weight < lowestWeight) category.Lowest = &grade;
            }
        }
    }
    category.Count += 1;
}

// Takes the grades a category drops out of its class-level totals.
void DropFromCategoryTotals(TGradebookData& book, TCategory& category) {
    if (category.Count <= 1 || category.DropLowest <= 0) return;
    if (category.DropLowest == 1) {
        category.TotalWeights -= book.EffectiveWeight(*category.Lowest);
        category.TotalPoints -= category.Lowest->Points;
        return;
    }
    // The grades counted for this category, in grade order.
    TGradeSortList& scratch = book.DropScratch;
    scratch.clear();
    for (const auto& grade : book.Grades)
        if (!grade->ExtraCredit && book.EffectiveWeight(*grade) > 0 &&
            &book.Categories.Category(grade->CategoryIndex) == &category)
            scratch.push_back(grade.get());
    // Smallest weights first; earlier grades first among equal weights.
    std::stable_sort(scratch.begin(), scratch.end(), [&book](const TGrade* a, const TGrade* b) {
        return book.EffectiveWeight(*a) < book.EffectiveWeight(*b);
    });
    const int dropCount = std::min<int>(category.DropLowest, category.Count - 1);
    for (int k = 0; k < dropCount; ++k) {
        category.TotalWeights -= book.EffectiveWeight(*scratch[k]);
        category.TotalPoints -= scratch[k]->Points;
    }
}

}  // namespace

void TGradebookData::ComputeCategoryTotals() {
    Categories.ResetTotals();
    const double percentTotal = Categories.PercentTotal();
    if (Grades.Count() == 0) return;
    for (const auto& grade : Grades) AddToCategoryTotals(*this, *grade);
    for (int c = 0; c < Categories.CountOrOne(); ++c)
        DropFromCategoryTotals(*this, Categories.Category(c));
    for (const auto& grade : Grades) {
        const TCategory& category = Categories.Category(grade->CategoryIndex);
        const bool noShare = category.TotalWeights == 0 || percentTotal == 0;
        grade->PercentOfGrade = noShare ? 0
                                        : EffectiveWeight(*grade) * category.Percent /
                                              (category.TotalWeights * percentTotal);
    }
}

// ---- Texts ----

namespace {

// "=" and the letter when letters are shown.
std::string LetterSuffix(const TGradebookData& book, double value) {
    return DataSettings().ShowLetters ? "=" + book.LetterFor(value) : std::string();
}

}  // namespace

std::string TGradebookData::GradeAverageText(int i) const {
    if (!Grades.InRange(i)) return {};
    const TGrade& grade = Grades[i];
    std::string text = grade.HasInvalidEntries ? "*" : "";
    if (grade.ClassAverageValid)
        text += FormatReal(grade.ClassAverage) + LetterSuffix(*this, grade.ClassAverage);
    return text;
}

std::string TGradebookData::StudentAverageText(int j) const {
    if (!Students.InRange(j)) return {};
    const TStudent& student = Students[j];
    std::string text = student.HasInvalidEntries ? "*" : "";
    if (student.HasOverride()) {
        switch (ParseEntry(student.OverrideGrade).Kind) {
            case ekNumber:
                return text + ":" + FormatReal(student.Average) +
                       LetterSuffix(*this, student.Average);
            case ekLetter:
            case ekExcused:
                return text + ":" + student.OverrideGrade;
            default:
                return "*";
        }
    }
    if (student.AverageValid)
        text += FormatReal(student.Average) + LetterSuffix(*this, student.Average);
    return text;
}

std::string TGradebookData::GradesClassAverageText() const {
    if (!GradesClassAverageValid) return {};
    return FormatReal(GradesClassAverage) + LetterSuffix(*this, GradesClassAverage);
}

std::string TGradebookData::StudentsClassAverageText() const {
    if (!StudentsClassAverageValid) return {};
    return FormatReal(StudentsClassAverage) + LetterSuffix(*this, StudentsClassAverage);
}

namespace {

// The parts of an entry's printed forms.
struct EntryTexts {
    std::string Number;
    std::string Letter;
    double Percent = 0;
};

}  // namespace

std::string TGradebookData::EntryText(int i, int j, int form) const {
    if (!Grades.InRange(i) || !Students.InRange(j)) return {};
    const TGrade& grade = Grades[i];
    const std::string& raw = Entry(i, j);
    if (form == efExact) return raw;
    const TParsedEntry entry = ParseEntry(raw);
    const double curve = entry.Curvable && grade.Curve ? grade.CurveAmount : 0;
    // A percent of the grade's points; none when the grade has no points.
    auto percentOf = [&grade](double points) {
        return grade.Points > 0 ? points * 100 / grade.Points : 0;
    };
    EntryTexts texts;
    switch (entry.Kind) {
        case ekBlank:
            return {};
        case ekInvalid:
            return raw + "Invalid";
        case ekNumber:
            texts.Percent = percentOf(entry.Value + curve);
            texts.Letter = LetterFor(texts.Percent);
            texts.Number = FormatReal(entry.Value + curve);
            break;
        case ekLetter: {
            const double points = grade.Points * entry.Value / 100;
            if (curve != 0) {
                texts.Percent = percentOf(points + curve);
                texts.Letter = LetterFor(texts.Percent);
                texts.Number = FormatReal(points + curve);
            } else {
                texts.Percent = entry.Value;
                texts.Letter = raw.substr(0, raw.find(' '));
                texts.Number = FormatReal(points);
            }
            break;
        }
        case ekExcused:
            break;
    }
    const std::string note = EntryNotePart(raw);
    switch (form) {
        case efCurved: {
            if (entry.Kind == ekExcused) return raw;
            const std::string& shown = entry.Kind == ekNumber ? texts.Number : texts.Letter;
            return note.empty() ? shown : shown + " " + note;
        }
        case efNumber:
            return texts.Number;
        case efLetter:
            return texts.Letter;
        case efNumberAndLetter:
            return texts.Number + "=" + texts.Letter;
        case efNote:
            return note;
        case efPercent:
            return FormatReal(texts.Percent) + "%";
        case efWeightedPercent:
            return FormatReal(texts.Percent * grade.Weight / 100);
        default:
            return {};
    }
}

bool TGradebookData::IsEntryCurved(int i, int j) const {
    if (!Grades.InRange(i) || !Students.InRange(j)) return false;
    const std::string& entry = Entry(i, j);
    return Grades[i].Curve && !entry.empty() && entry.front() != '/';
}

}  // namespace tq
