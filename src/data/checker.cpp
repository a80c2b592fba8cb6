// Looks a gradebook over for likely mistakes and lists them with where to find each.

#include "checker.h"

#include <cmath>
#include <initializer_list>
#include <string_view>

#include "gradebook.h"

namespace tq {

namespace {

// A message not formatted yet: counting needs none. It lives within the statement that
// reports it, as do the texts it names.
struct TPendingMessage {
    // Args defaults to empty, so a pattern with no marks, such as the category-total warning, can
    // be passed alone.
    TPendingMessage(std::string_view pattern, std::initializer_list<std::string_view> args = {})
        : Pattern(pattern), Args(args) {}
    std::string_view Pattern;
    std::initializer_list<std::string_view> Args;

    // Substitutes the arguments, in order, for each "%s" or "%d" of the pattern.
    std::string Format() const {
        // Pattern length plus every argument length is an upper bound on the result, since each
        // mark replaced drops two characters; one allocation suffices. "Grade name number %d is
        // blank" (29 characters) with "3" reserves 30 and yields 28.
        std::size_t size = Pattern.size();
        for (const std::string_view arg : Args) size += arg.size();
        std::string message;
        message.reserve(size);
        auto arg = Args.begin();
        for (std::size_t k = 0; k < Pattern.size(); ++k) {
            // A '%' at the very end, or followed by any other letter, is copied literally.
            const bool formatMark = Pattern[k] == '%' && k + 1 < Pattern.size() &&
                                    (Pattern[k + 1] == 's' || Pattern[k + 1] == 'd');
            // Once the arguments run out, any further marks are copied as they stand; surplus
            // arguments are never used.
            if (formatMark && arg != Args.end()) {
                message += *arg++;
                ++k;
            } else {
                message += Pattern[k];
            }
        }
        return message;
    }
};

// Sums of typed percents such as 33.3 + 33.3 + 33.4 may miss 100 by a rounding step.
bool TotalsHundred(double total) { return std::fabs(total - 100) <= 1e-9; }

// Holds references to the book, the result and the sink for one run and owns none of them; the
// public functions build it as a temporary that lives only through Run.
class TChecker {
  public:
    // Problems go to `sink`, or into the result when it is empty; with `countOnly` they are only
    // counted.
    TChecker(TGradebookData& book, TCheckResult& result, const TProblemSink& sink,
             bool countOnly = false)
        : book_(book), result_(result), sink_(sink), countOnly_(countOnly) {}

    // Grades are checked first, so out-of-range category indices are already reset to 0 when the
    // category checks run. Entries are skipped when there are no grades, and categories when there
    // are none.
    void Run() {
        for (int i = 0; i < book_.Grades.Count(); ++i) CheckGrade(i);
        for (int j = 0; j < book_.Students.Count(); ++j) CheckStudent(j);
        if (book_.Grades.Count() > 0) CheckEntries();
        if (book_.Categories.Count() > 0) CheckCategories();
    }

  private:
    // Counters rise before the countOnly_ test, so CountProblems and CheckGradebook count the same
    // problems; only the formatting and delivery are skipped.
    void Report(TSeverity severity, const TPendingMessage& message, TFinderKind kind, int index,
                int subIndex) {
        if (severity == TSeverity::Error)
            ++result_.Errors;
        else
            ++result_.Warnings;
        if (countOnly_) return;
        // Formatting here, inside the caller's statement, is what keeps the pending message's
        // views valid.
        TCheckProblem problem{message.Format(), severity, {kind, index, subIndex}};
        if (sink_)
            sink_(problem);
        else
            result_.Problems.push_back(std::move(problem));
    }

    void Warn(const TPendingMessage& message, TFinderKind kind, int index, int subIndex = 0) {
        Report(TSeverity::Warning, message, kind, index, subIndex);
    }

    // Messages number grades from 1, so index 2 is reported as "number 3".
    void CheckGrade(int i) {
        TGrade& grade = book_.Grades[i];
        if (IsBlank(grade.Name))
            Warn({"Grade name number %d is blank", {std::to_string(i + 1)}}, fkGrade, i);
        // A zero weight only matters when weights are kept apart from points and the grade is not
        // an extra grade.
        if (grade.Weight == 0 && !book_.PointsAreWeights && !grade.IsExtraGrade())
            Warn({"Weight for grade \"%s\" is zero", {grade.Name}}, fkGrade, i);
        if (grade.Points == 0 && !grade.IsExtraGrade())
            Warn({"Points for grade \"%s\" is zero", {grade.Name}}, fkGrade, i);
        // Negative indices are as far outside the list as indices past its end.
        if (grade.CategoryIndex < 0 || grade.CategoryIndex >= book_.Categories.CountOrOne())
            grade.CategoryIndex = 0;
        // An empty resolved path counts as a missing file, and this is reported as an error rather
        // than a warning.
        if (grade.Import && book_.ResolveImportPath(grade.ImportPath).empty())
            Report(
                TSeverity::Error,
                {"Import File for grade \"%s\" not found \"%s\" ", {grade.Name, grade.ImportPath}},
                fkGrade, i, 0);
    }

    void CheckStudent(int j) {
        if (IsBlank(book_.Students[j].Name))
            Warn({"Student name number %d is blank", {std::to_string(j + 1)}}, fkStudent, j);
    }

    // Every student-grade pair is visited, students outermost, so Entries ends as students times
    // grades: 30 students and 5 grades give 150.
    void CheckEntries() {
        for (int j = 0; j < book_.Students.Count(); ++j) {
            for (int i = 0; i < book_.Grades.Count(); ++i) CheckEntry(i, j);
        }
    }

    // Blank entries are only counted. Invalid ones are errors except on extra grades, and their
    // finder holds the student as Index and the grade as SubIndex, the reverse of this method's
    // argument order.
    void CheckEntry(int i, int j) {
        ++result_.Entries;
        const std::string& entry = book_.Entry(i, j);
        const TEntryKind kind = book_.ParseEntry(entry).Kind;
        if (kind == ekBlank) {
            ++result_.Blanks;
        } else if (kind == ekInvalid && !book_.Grades[i].IsExtraGrade()) {
            Report(TSeverity::Error,
                   {"Entry of \"%s\" for student \"%s\" & grade \"%s\" is invalid",
                    {entry, book_.Students[j].Name, book_.Grades[i].Name}},
                   fkEntry, j, i);
        }
    }

    void CheckCategories() {
        // Called before the percent total and each category's fields below are read.
        book_.ComputeCategoryTotals();
        if (!TotalsHundred(book_.Categories.PercentTotal()))
            Warn({"Percent of grade entries do not total 100"}, fkCategoryTable, 0, 1);
        for (int k = 0; k < book_.Categories.Count(); ++k) CheckCategory(k);
    }

    // In the table, SubIndex 0 marks the name, 1 the percent and 2 drop-lowest. A category with no
    // grades and a drop-lowest gets both count warnings; the unequal-weights warning needs at
    // least two grades.
    void CheckCategory(int k) {
        const TCategory& category = book_.Categories[k];
        if (IsBlank(category.Name))
            Warn({"Category in row %d is blank", {std::to_string(k + 1)}}, fkCategoryTable, k, 0);
        if (category.Percent == 0)
            Warn({"Percent of grade for category \"%s\" is zero", {category.Name}}, fkCategoryTable,
                 k, 1);
        if (category.Count == 0)
            Warn({"Category \"%s\" has no grades assigned", {category.Name}}, fkCategoryGrades, k);
        if (category.Count < 2 && category.DropLowest > 0)
            Warn({"Category \"%s\" needs at least two grades assigned to drop the lowest",
                  {category.Name}},
                 fkCategoryTable, k, 2);
        if (category.Count > 1 && category.DropLowest > 0 && category.WeightsDiffer)
            Warn({"Weights are not equal dropping the lowest in category \"%s\"", {category.Name}},
                 fkCategoryGrades, k);
    }

    TGradebookData& book_;
    TCheckResult& result_;
    const TProblemSink& sink_;
    bool countOnly_;
};

}  // namespace

const char* SeverityText(TSeverity severity) {
    return severity == TSeverity::Error ? "Error" : "Warning";
}

// The nullptr becomes an empty sink, so the problems are kept in the result.
TCheckResult CheckGradebook(TGradebookData& book) { return CheckGradebook(book, nullptr); }

TCheckResult CheckGradebook(TGradebookData& book, const TProblemSink& sink) {
    TCheckResult result;
    TChecker(book, result, sink).Run();
    return result;
}

TCheckResult CountProblems(TGradebookData& book) {
    TCheckResult result;
    // With countOnly set, Problems stays empty and only the counters are filled.
    TChecker(book, result, nullptr, true).Run();
    return result;
}

}  // namespace tq
