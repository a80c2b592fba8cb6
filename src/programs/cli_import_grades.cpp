// tallyquill import-grades: the scores of a CSV file written into one grade of the book.

#include <cmath>

#include "cli_internal.h"
#include "grade_import.h"
#include "utf8_text.h"

namespace tq {
namespace {

// Width given to MakeDisplayText for names, IDs and entries from the book or the CSV; paths get
// kPathWidth instead.
constexpr int kNameWidth = 60;
constexpr int kPathWidth = 1000;
constexpr std::string_view kNewGrade = "new:";

std::string Shown(const std::string& text, int width = kNameWidth) {
    return MakeDisplayText(text, width).Text;
}

// The test !(points > 0) rejects NaN as well as zero and negatives, because every comparison with
// NaN is false; isfinite then rejects infinity.
double ParsePoints(const std::string& text) {
    double points = 0;
    if (!TryParseReal(text, points) || !(points > 0) || !std::isfinite(points))
        throw TUsageError("--points needs a number above 0, not \"" + text + "\"");
    return points;
}

// Builds the import options from the flags. --grade picks an existing grade by position or name
// through FindGrade, or names a new one. --no-header overrides the header test on the table, and
// the header decision feeds the column guess when --columns is absent. A TGradeImportError from
// the columns is rethrown as a TUsageError.
TGradeImportOptions ReadOptions(const TCliArguments& args, const TGradebookData& book,
                                const TCsvTable& table) {
    TGradeImportOptions options;
    if (!args.Grade) throw TUsageError("import-grades needs --grade NAME or --grade new:NAME");
    // For example, "--grade new:Quiz 3" gives NewGrade "Quiz 3", while "new:" with nothing or only
    // blanks after it is refused.
    if (args.Grade->starts_with(kNewGrade)) {
        options.NewGrade = args.Grade->substr(kNewGrade.size());
        if (IsBlank(options.NewGrade)) throw TUsageError("--grade new: needs the grade's name");
    } else {
        options.Grade = FindGrade(book, *args.Grade);
    }
    if (args.Points) options.Points = ParsePoints(*args.Points);
    options.Overwrite = args.Overwrite;
    options.AddMissing = args.AddMissing;
    options.HasHeader = args.NoHeader ? false : HasGradeImportHeader(table);
    try {
        options.Columns = args.Columns ? ParseGradeImportColumns(*args.Columns)
                                       : GuessGradeImportColumns(table, options.HasHeader);
    } catch (const TGradeImportError& e) {
        throw TUsageError(e.what());
    }
    return options;
}

// An added student is named from the row; any other is taken from book.Students at row.Student,
// together with the kind of match that found it.
std::string StudentText(const TGradebookData& book, const TGradeImportRow& row) {
    if (row.AddsStudent) return Shown(row.Name) + " (added)";
    const TStudent& student = book.Students[row.Student];
    std::string text = Shown(student.Name);
    if (!student.ID.empty()) text += " (ID " + Shown(student.ID) + ")";
    return text + " by " + StudentMatchName(row.Match);
}

std::string RowText(const TGradebookData& book, const TGradeImportRow& row) {
    std::string text = "  line " + std::to_string(row.Line) + ": \"" + Shown(row.Name) + "\"";
    if (!row.ID.empty()) text += " (" + Shown(row.ID) + ")";
    if (row.Student >= 0) text += " -> " + StudentText(book, row);
    if (row.Outcome == TImportOutcome::Written) return text + ": " + Shown(row.Entry);
    // Ambiguous rows list the matching students as 1-based positions, so Candidates {2, 5} print
    // as "3, 6".
    if (!row.Candidates.empty()) {
        text += ": matches students";
        for (std::size_t k = 0; k < row.Candidates.size(); ++k)
            text += (k == 0 ? " " : ", ") + std::to_string(row.Candidates[k] + 1);
        return text + "; give their IDs";
    }
    return text + ": " + Shown(row.Reason);
}

// Prints nothing when no row has `outcome`; otherwise a count line with the singular or plural
// noun, then those rows in file order.
void PrintSection(std::ostream& out, const TGradebookData& book, const TGradeImportPlan& plan,
                  TImportOutcome outcome, const char* verb, const char* one, const char* many) {
    const int count = plan.Count(outcome);
    if (count == 0) return;
    out << verb << ' ' << count << ' ' << (count == 1 ? one : many) << ":\n";
    for (const TGradeImportRow& row : plan.Rows)
        if (row.Outcome == outcome) out << RowText(book, row) << '\n';
}

// Prints the grade first, then the written, kept and skipped rows in that order, and last how many
// students the import adds.
void PrintPlan(std::ostream& out, const TGradebookData& book, const TGradeImportPlan& plan) {
    out << (plan.NewGrade ? "New grade \"" : "Grade \"") << Shown(plan.GradeName) << "\" ("
        << FormatReal(plan.GradePoints) << " points)\n";
    PrintSection(out, book, plan, TImportOutcome::Written, "Wrote", "score", "scores");
    PrintSection(out, book, plan, TImportOutcome::Kept, "Kept",
                 "entry already there (--overwrite replaces it)",
                 "entries already there (--overwrite replaces them)");
    PrintSection(out, book, plan, TImportOutcome::Skipped, "Skipped", "row", "rows");
    if (const int added = plan.AddedStudents(); added > 0)
        out << "Added " << added << (added == 1 ? " student.\n" : " students.\n");
}

}  // namespace

int RunImportGrades(const TCliArguments& args, std::ostream& out, std::ostream& err,
                    const TCliEnvironment& environment) {
    RequireOperands(args, 2,
                    "import-grades BOOK.gbd SCORES.csv --grade NAME|new:NAME [--points P] "
                    "[--columns LIST] [--overwrite] [--add-missing]");
    // 0 leaves the separator to be read from the file.
    const char separator = args.Separator ? SeparatorOf(*args.Separator) : 0;
    const std::string& path = args.Operands[0];
    // A damaged file stops here, before the book is even read.
    const TCsvTable table = ReadCsvFile(args.Operands[1], separator);
    TLoadedBook loaded;
    if (const int code = OpenBook(path, args, err, environment, loaded); code != kExitOk)
        return code;
    TGradebookData& book = *loaded.Book;
    TGradeImportPlan plan;
    try {
        plan = PlanGradeImport(book, table, ReadOptions(args, book, table));
    } catch (const TGradeImportError& e) {
        throw TUsageError(e.what());
    }
    // The plan is printed before ApplyGradeImport, so the listing shows what is about to be
    // written.
    PrintPlan(out, book, plan);
    // Returns before saving, so neither the book file nor any backup is touched.
    if (plan.Count(TImportOutcome::Written) == 0) {
        out << "The gradebook is unchanged.\n";
        return kExitOk;
    }
    ApplyGradeImport(book, plan);
    // Reached only when at least one score was written; the save also keeps the earlier file at
    // BackupPathOf(path).
    book.SaveToFile(path, BackupPathOf(path));
    out << "Saved " << Shown(path, kPathWidth) << "; the previous file is "
        << Shown(BackupPathOf(path), kPathWidth) << ".\n";
    return kExitOk;
}

}  // namespace tq
