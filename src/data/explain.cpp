// Explains a student's average from the fields the averaging itself leaves behind: which
// grades it counted, dropped or left out, the category sums and the final weighting.

#include "explain.h"

#include <algorithm>
#include <string_view>

namespace tq {

namespace {

// Percents at or below this read as excused. AverageLine reports such an average as "excused", and
// an invalid entry whose cell percent is not above it leaves MarksAverage false.
constexpr double kExcusedValue = -1000;

// Clears a student's override for one computation and puts it back on every way out.
class OverrideSuspended {
  public:
    // Turning the override off lets ComputeStudentAverage produce the underlying computed average
    // instead of the override's value.
    explicit OverrideSuspended(TStudent& student) : student_(student) {
        student_.SetOverride(false);
    }
    // This always switches the override back on, whatever it was before, so the guard is only
    // built when the student has an override on.
    ~OverrideSuspended() { student_.SetOverride(true); }
    OverrideSuspended(const OverrideSuspended&) = delete;
    OverrideSuspended& operator=(const OverrideSuspended&) = delete;

  private:
    TStudent& student_;
};

// The checks run in a fixed order. A grade the averaging counted is Counted or Dropped whatever
// its weight or entry. Otherwise a weight or points that is not above 0 (NaN included) explains it
// before the entry does. TooLow is what remains: a readable, non-excused entry that the averaging
// still left out.
TGradeUse UseOf(const TGrade& grade, double weight, const TCellResult& cell) {
    if (grade.Counted) return grade.Dropped ? TGradeUse::Dropped : TGradeUse::Counted;
    if (!(weight > 0)) return TGradeUse::NoWeight;
    if (!(grade.Points > 0)) return TGradeUse::NoPoints;
    switch (cell.Kind) {
        case ekBlank:
            return TGradeUse::Blank;
        case ekExcused:
            return TGradeUse::Excused;
        case ekInvalid:
            return TGradeUse::Invalid;
        default:
            return TGradeUse::TooLow;
    }
}

// Reads the per-student fields of the grade (Counted, Dropped, StudentPercent) that the last
// ComputeStudentAverage left behind. It therefore describes student j only when called right after
// computing j. Percent stays 0 for grades that were not counted.
TExplainedGrade ExplainGrade(const TGradebookData& book, int i, int j) {
    const TGrade& grade = book.Grades[i];
    const TCellResult cell = book.EvaluateCell(i, j);
    TExplainedGrade explained;
    explained.GradeIndex = i;
    explained.Name = grade.Name;
    explained.Entry = book.Entry(i, j);
    explained.Note = cell.Note;
    explained.Kind = cell.Kind;
    explained.Weight = book.EffectiveWeight(grade);
    explained.Points = grade.Points;
    explained.ExtraCredit = grade.ExtraCredit;
    explained.Curve = grade.Curve;
    explained.CurveAmount = grade.CurveAmount;
    // A curved grade whose cell reports it not curvable keeps Curve true but CurveApplied false,
    // which CurveText reports as the "/" exemption.
    explained.CurveApplied = grade.Curve && cell.Curvable;
    explained.Use = UseOf(grade, explained.Weight, cell);
    if (grade.Counted) explained.Percent = grade.StudentPercent;
    // Only invalid entries whose cell percent is above kExcusedValue mark the average; other
    // invalid entries stay unmarked.
    explained.MarksAverage = explained.Use == TGradeUse::Invalid && cell.Percent > kExcusedValue;
    return explained;
}

// Linear search by book grade index. It gives -1 when the grade is not in this category's list.
int PositionOf(const TExplainedCategory& category, int gradeIndex) {
    for (std::size_t k = 0; k < category.Grades.size(); ++k)
        if (category.Grades[k].GradeIndex == gradeIndex) return static_cast<int>(k);
    return -1;
}

// The dropped grades in the order the averaging took them out of the sums: the first of the
// averaging's own sort of the category's counted grades.
void FillDropOrder(const TGradebookData& book, const TCategory& source,
                   TExplainedCategory& category) {
    // Reuses the averaging's own sort so that ties among equal percents resolve the same way.
    // Example: five grades with two dropped are sorted lowest first, and the first two are kept as
    // the drop order.
    const auto count = std::count_if(source.Grades.begin(), source.Grades.end(),
                                     [](const TGrade* grade) { return grade->Dropped; });
    TGradeSortList order = source.Grades;
    SortLowestFirst(order, static_cast<int>(count));
    order.resize(static_cast<std::size_t>(count));
    for (const TGrade* grade : order)
        if (const int position = PositionOf(category, book.Grades.IndexOf(grade)); position >= 0)
            category.DropOrder.push_back(position);
}

// For each dropped grade, the kept counted grades of its category with the same percent.
void FillTies(TExplainedCategory& category) {
    // Percents are compared exactly, and extra-credit grades are never counted as ties. Example:
    // dropped grade 2 and kept grade 5 both at 80% give TiedWith {5}. Since 5 comes after 2,
    // TieWentToEarlier is true.
    for (TExplainedGrade& dropped : category.Grades) {
        if (dropped.Use != TGradeUse::Dropped) continue;
        bool allLater = true;
        for (const TExplainedGrade& kept : category.Grades) {
            if (kept.Use != TGradeUse::Counted || kept.ExtraCredit ||
                kept.Percent != dropped.Percent)
                continue;
            dropped.TiedWith.push_back(kept.GradeIndex);
            allLater = allLater && kept.GradeIndex > dropped.GradeIndex;
        }
        dropped.TieWentToEarlier = !dropped.TiedWith.empty() && allLater;
    }
}

// Sums and counts are copied from the category's per-student fields, so they reflect the last
// computation. Grades are matched by comparing category addresses, so `category` must be the
// book's own object. Grades is filled before the drop order and the ties, because both refer to
// positions in it.
TExplainedCategory ExplainCategory(const TGradebookData& book, const TCategory& category, int j) {
    TExplainedCategory explained;
    explained.Name = category.Name;
    explained.Percent = category.Percent;
    explained.DropLowest = category.DropLowest;
    explained.Count = category.Count;
    explained.WeightedPercentSum = category.TotalPoints;
    explained.WeightUsed = category.WeightUsed;
    for (int i = 0; i < book.Grades.Count(); ++i)
        if (&book.Categories.Category(book.Grades[i].CategoryIndex) == &category)
            explained.Grades.push_back(ExplainGrade(book, i, j));
    FillDropOrder(book, category, explained);
    FillTies(explained);
    return explained;
}

}  // namespace

// With an override, the average is computed twice. The first run, with the override suspended,
// captures the computed average. The second run restores the override's result. The grade and
// category fields read below come from this second run, so it must come last.
TAverageExplanation ExplainStudentAverage(TGradebookData& book, int j) {
    TAverageExplanation explanation;
    if (!book.Students.InRange(j)) return explanation;
    TStudent& student = book.Students[j];
    explanation.StudentIndex = j;
    explanation.StudentName = student.Name;
    explanation.StudentID = student.ID;
    explanation.HasGrades = book.Grades.Count() > 0;
    explanation.HasOverride = student.HasOverride();
    if (explanation.HasOverride) {
        const OverrideSuspended suspended(student);
        book.ComputeStudentAverage(j);
        explanation.ComputedAverage = student.Average;
        explanation.ComputedAverageValid = student.AverageValid;
    }
    book.ComputeStudentAverage(j);
    if (!explanation.HasOverride) {
        explanation.ComputedAverage = student.Average;
        explanation.ComputedAverageValid = student.AverageValid;
    }
    // Every category is explained, but only those with counted grades add their percent to
    // PercentTotal.
    for (int c = 0; c < book.Categories.CountOrOne(); ++c) {
        explanation.Categories.push_back(ExplainCategory(book, book.Categories.Category(c), j));
        if (explanation.Categories.back().Counts())
            explanation.PercentTotal += explanation.Categories.back().Percent;
    }
    if (explanation.HasOverride) {
        explanation.OverrideGrade = student.OverrideGrade;
        // The override text is parsed like an entry, so its kind decides how OverrideText and
        // RecomputeAverage treat it.
        const TParsedEntry overriding = book.ParseEntry(student.OverrideGrade);
        explanation.OverrideKind = overriding.Kind;
        explanation.OverrideValue = overriding.Value;
    }
    explanation.Average = student.Average;
    explanation.AverageValid = student.AverageValid;
    explanation.HasInvalidEntries = student.HasInvalidEntries;
    // The letter is looked up only for a valid average; otherwise it stays empty and AverageLine
    // shows none.
    if (student.AverageValid) explanation.Letter = book.LetterFor(student.Average);
    explanation.AverageText = book.StudentAverageText(j);
    return explanation;
}

// Everything counted or dropped is added first, then the dropped grades are subtracted in
// DropOrder, mirroring the averaging so that floating-point results match. Extra credit adds to
// the sum but not the weight. Example: 90 (weight 1) counted plus 60 (weight 1) dropped gives 150
// and 2, then 90 and 1.
TCategorySums RecomputeCategorySums(const TExplainedCategory& category) {
    TCategorySums sums;
    for (const TExplainedGrade& grade : category.Grades) {
        if (grade.Use != TGradeUse::Counted && grade.Use != TGradeUse::Dropped) continue;
        if (!grade.ExtraCredit) sums.WeightUsed += grade.Weight;
        sums.WeightedPercentSum += grade.Percent * grade.Weight;
    }
    for (const int position : category.DropOrder) {
        const TExplainedGrade& grade = category.Grades[static_cast<std::size_t>(position)];
        sums.WeightUsed -= grade.Weight;
        sums.WeightedPercentSum -= grade.Percent * grade.Weight;
    }
    return sums;
}

// Each counting category adds its average times its percent. A category with no weight used adds
// nothing, but its percent still joins the divisor. Example: 90 at 60% and 80 at 40% give (5400 +
// 3200) ÷ 100 = 86.
TRecomputedAverage RecomputeAverage(const TAverageExplanation& explanation) {
    TRecomputedAverage result;
    if (explanation.HasGrades) {
        double percentTotal = 0;
        for (const TExplainedCategory& category : explanation.Categories) {
            if (!category.Counts()) continue;
            const TCategorySums sums = RecomputeCategorySums(category);
            if (sums.WeightUsed > 0)
                result.Computed += sums.WeightedPercentSum * category.Percent / sums.WeightUsed;
            percentTotal += category.Percent;
        }
        if (percentTotal > 0) {
            result.Computed /= percentTotal;
            result.ComputedValid = true;
        }
    }
    result.Average = result.Computed;
    result.Valid = result.ComputedValid;
    if (explanation.HasOverride) {
        // A blank override keeps the computed value, yet the result is always marked valid while
        // an override is on.
        if (explanation.OverrideKind != ekBlank) result.Average = explanation.OverrideValue;
        result.Valid = true;
    }
    return result;
}

namespace {

// A name or entry on one line of the text: control characters become spaces.
std::string OneLine(std::string_view text) {
    // The cast to unsigned char keeps UTF-8 bytes of 0x80 and above, which a signed char would see
    // as negative, from being replaced.
    std::string line(text);
    for (char& c : line)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
    return line;
}

std::string Quoted(std::string_view entry) { return "\"" + OneLine(entry) + "\""; }
std::string Percent(double value) { return FormatReal(value) + "%"; }

// Singular wording for one grade; otherwise the count is spelled out, as in "the 2 lowest grades".
std::string LowestText(int dropLowest) {
    return dropLowest == 1 ? "the lowest grade"
                           : "the " + std::to_string(dropLowest) + " lowest grades";
}

std::string CategoryHeading(const TExplainedCategory& category) {
    std::string text =
        OneLine(category.Name) + " (" + Percent(category.Percent) + " of the final grade";
    if (category.DropLowest > 0) text += ", drops " + LowestText(category.DropLowest);
    return text + "):";
}

// Ungraded curves give no text at all. An unapplied curve is worded as the "/" exemption,
// following CurveApplied.
std::string CurveText(const TExplainedGrade& grade) {
    if (!grade.Curve) return {};
    if (grade.CurveApplied)
        return ", curved by " + FormatReal(grade.CurveAmount) +
               (grade.CurveAmount == 1 ? " point" : " points");
    return ", not curved (the entry starts with \"/\")";
}

std::string CountedText(const TExplainedGrade& grade) {
    std::string text = Quoted(grade.Entry) + " gives " + Percent(grade.Percent) + CurveText(grade) +
                       ", weight " + FormatReal(grade.Weight);
    if (grade.ExtraCredit) text += ", extra credit: adds percent × weight to the sum but no weight";
    return text;
}

// `indices` holds book grade indices, such as TiedWith, that FillTies took from this same
// category, so PositionOf finds each of them.
std::string GradeNames(const TExplainedCategory& category, const std::vector<int>& indices) {
    std::string names;
    for (const int index : indices) {
        if (!names.empty()) names += ", ";
        names +=
            OneLine(category.Grades[static_cast<std::size_t>(PositionOf(category, index))].Name);
    }
    return names;
}

// With DropLowest 1 (or below), the wording is plain "the lowest grade". Tie details are added
// only when kept grades shared the percent.
std::string DroppedText(const TExplainedCategory& category, const TExplainedGrade& grade) {
    std::string text = "; dropped as ";
    text +=
        category.DropLowest > 1 ? "one of " + LowestText(category.DropLowest) : "the lowest grade";
    if (grade.TiedWith.empty()) return text;
    text += "; " + GradeNames(category, grade.TiedWith) + " had the same percent and ";
    text += grade.TiedWith.size() > 1 ? "were kept" : "was kept";
    if (grade.TieWentToEarlier) text += ": the tie went to the earlier grade";
    return text;
}

std::string InvalidText(const TExplainedGrade& grade) {
    return Quoted(grade.Entry) +
           " is neither a number nor a letter of the Letters to Numbers table, left out" +
           (grade.MarksAverage ? "; the average is marked with *"
                               : " (an unknown letter in a grade without a curve is ignored)");
}

// The return after the switch covers values outside the enum, which no case matches.
std::string GradeLine(const TExplainedCategory& category, const TExplainedGrade& grade) {
    std::string line = "  " + OneLine(grade.Name) + ": ";
    switch (grade.Use) {
        case TGradeUse::Counted:
            return line + CountedText(grade);
        case TGradeUse::Dropped:
            return line + CountedText(grade) + DroppedText(category, grade);
        case TGradeUse::Blank:
            return line + "blank, left out";
        case TGradeUse::Excused:
            return line + Quoted(grade.Entry) + " excuses this grade, left out";
        case TGradeUse::Invalid:
            return line + InvalidText(grade);
        case TGradeUse::NoWeight:
            return line + "counts for nothing: its weight is 0";
        case TGradeUse::NoPoints:
            return line + "counts for nothing: it has no points possible";
        case TGradeUse::TooLow:
            return line + Quoted(grade.Entry) + " gives -1000% or less, which excuses it, left out";
    }
    return line;
}

// Reports when fewer grades left the sums than DropLowest asks for. Example: DropLowest 3 with one
// drop gives "Only 1 dropped". A category with zero weight used still takes part through its
// percent.
std::string CategorySummary(const TExplainedCategory& category) {
    if (!category.Counts())
        return "  No counted grades: this category does not count for this student.\n";
    std::string text;
    const std::size_t dropped = category.DropOrder.size();
    if (category.DropLowest > 0 && dropped < static_cast<std::size_t>(category.DropLowest))
        text += std::string(dropped == 0 ? "  Nothing" : "  Only " + std::to_string(dropped)) +
                " dropped: one counted grade always remains.\n";
    text += "  Sum of percent × weight " + FormatReal(category.WeightedPercentSum) + ", weight " +
            FormatReal(category.WeightUsed);
    if (!(category.WeightUsed > 0))
        return text + ": the category adds nothing, yet its percent counts.\n";
    return text + ": category average " + Percent(category.Average()) + "\n";
}

// A category with zero weight used appears as 0 × its percent, just as RecomputeAverage adds
// nothing for it.
std::string WeightingText(const TAverageExplanation& explanation) {
    if (!explanation.HasGrades)
        return "The gradebook has no grades, so there is no computed average.\n";
    if (!explanation.ComputedAverageValid)
        return "No category with counted grades has a percent above 0, so there is no computed "
               "average.\n";
    std::string sum;
    for (const TExplainedCategory& category : explanation.Categories) {
        if (!category.Counts()) continue;
        if (!sum.empty()) sum += " + ";
        const double average = category.WeightUsed > 0 ? category.Average() : 0;
        sum += FormatReal(average) + " × " + FormatReal(category.Percent);
    }
    return "The categories with counted grades share the final grade by their percents (" +
           Percent(explanation.PercentTotal) + " together):\n  (" + sum + ") ÷ " +
           FormatReal(explanation.PercentTotal) + " = " + Percent(explanation.ComputedAverage) +
           "\n";
}

std::string ComputedText(const TAverageExplanation& explanation) {
    return explanation.ComputedAverageValid ? Percent(explanation.ComputedAverage) : "none";
}

// Each override kind gets its own sentence. For an invalid override, the value the parse produced
// is shown as the average.
std::string OverrideText(const TAverageExplanation& explanation) {
    const std::string override = "Override " + Quoted(explanation.OverrideGrade);
    switch (explanation.OverrideKind) {
        case ekNumber:
            return override + " replaces the computed average (" + ComputedText(explanation) +
                   ").\n";
        case ekLetter:
            return override + ", worth " + Percent(explanation.OverrideValue) +
                   " in the Letters to Numbers table, replaces the computed average (" +
                   ComputedText(explanation) + ").\n";
        case ekExcused:
            return override +
                   " excuses the average: the student is left out of the class "
                   "average.\n";
        case ekBlank:
            return "Override is on but blank: the computed average stays, shown as *.\n";
        case ekInvalid:
            return override +
                   " is neither a number nor a letter of the Letters to Numbers table: "
                   "the average becomes " +
                   FormatReal(explanation.OverrideValue) + ", shown as *.\n";
    }
    return {};
}

// Validity is checked before the excused threshold, so an invalid average never reads as excused.
std::string AverageLine(const TAverageExplanation& explanation) {
    if (!explanation.AverageValid) return "Average: none\n";
    if (!(explanation.Average > kExcusedValue)) return "Average: excused\n";
    std::string line = "Average: " + Percent(explanation.Average);
    if (!explanation.Letter.empty()) line += ", letter " + OneLine(explanation.Letter);
    return line + "\n";
}

}  // namespace

// A default explanation, with StudentIndex -1, renders as empty text. Otherwise the sections
// follow: student, each category with its grades and summary, weighting, override, then the final
// average.
std::string ExplanationText(const TAverageExplanation& explanation) {
    if (explanation.StudentIndex < 0) return {};
    std::string text = OneLine(explanation.StudentName);
    if (!explanation.StudentID.empty()) text += " (ID " + OneLine(explanation.StudentID) + ")";
    text += "\n";
    for (const TExplainedCategory& category : explanation.Categories) {
        text += "\n" + CategoryHeading(category) + "\n";
        for (const TExplainedGrade& grade : category.Grades)
            text += GradeLine(category, grade) + "\n";
        text += CategorySummary(category);
    }
    text += "\n" + WeightingText(explanation);
    if (explanation.HasOverride) text += OverrideText(explanation);
    text += AverageLine(explanation);
    if (!explanation.AverageText.empty())
        text += "Shown in the gradebook as: " + OneLine(explanation.AverageText) + "\n";
    if (explanation.HasInvalidEntries)
        text += "* marks an average computed while some entries could not be read.\n";
    return text;
}

// The empty string is returned only for values outside the enum.
const char* GradeUseName(TGradeUse use) {
    switch (use) {
        case TGradeUse::Counted:
            return "counted";
        case TGradeUse::Dropped:
            return "dropped";
        case TGradeUse::Blank:
            return "blank";
        case TGradeUse::Excused:
            return "excused";
        case TGradeUse::Invalid:
            return "invalid";
        case TGradeUse::NoWeight:
            return "no-weight";
        case TGradeUse::NoPoints:
            return "no-points";
        case TGradeUse::TooLow:
            return "too-low";
    }
    return "";
}

// As with GradeUseName, an out-of-range kind falls through to the empty string.
const char* EntryKindName(TEntryKind kind) {
    switch (kind) {
        case ekBlank:
            return "blank";
        case ekNumber:
            return "number";
        case ekLetter:
            return "letter";
        case ekExcused:
            return "excused";
        case ekInvalid:
            return "invalid";
    }
    return "";
}

}  // namespace tq
