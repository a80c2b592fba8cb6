// tallyquill check: the gradebook checker's problems and counters.

#include "checker.h"
#include "cli_internal.h"
#include "json_writer.h"
#include "text_table.h"

namespace tq {
namespace {

constexpr int kMessageWidth = 1000;

// The counters come before the problems, so a first check counts (the text also measures the
// problems' column) and a second one prints the problems as it finds them: a book with a
// million problems never holds them. Both return the counters.
TCheckResult WriteCheckJson(std::ostream& out, TGradebookData& book) {
    const TCheckResult counts = CountProblems(book);
    TJsonWriter json(out);
    json.BeginObject();
    json.Member("errors", counts.Errors);
    json.Member("warnings", counts.Warnings);
    json.Member("entries", counts.Entries);
    json.Member("blanks", counts.Blanks);
    json.Key("problems");
    json.BeginArray();
    CheckGradebook(book, [&json](const TCheckProblem& problem) {
        json.BeginObject();
        json.Member("message", problem.Message);
        json.Member("severity", SeverityText(problem.Severity));
        json.Member("kind", problem.Finder.Kind);
        json.Member("index", problem.Finder.Index);
        json.Member("subIndex", problem.Finder.SubIndex);
        json.EndObject();
    });
    json.EndArray();
    json.EndObject();
    return counts;
}

std::vector<std::string> ProblemCells(const TCheckProblem& problem) {
    return {SeverityText(problem.Severity), problem.Message};
}

// The counters under the labels of the editor's "Check Results" window, then the problems.
TCheckResult PrintCheck(std::ostream& out, TGradebookData& book) {
    TTextTable problems(
        {{"Severity", TAlign::Left, 12}, {"Description", TAlign::Left, kMessageWidth}});
    const TCheckResult counts = CheckGradebook(
        book, [&problems](const TCheckProblem& problem) { problems.Fit(ProblemCells(problem)); });
    TTextTable counters({{"Counter", TAlign::Left, 20}, {"Count", TAlign::Right, 12}});
    counters.AddRow({"Errors", std::to_string(counts.Errors)});
    counters.AddRow({"Warnings", std::to_string(counts.Warnings)});
    counters.AddRow({"Grade Entries", std::to_string(counts.Entries)});
    counters.AddRow({"Blank Entries", std::to_string(counts.Blanks)});
    counters.Print(out);
    out << '\n';
    if (counts.Errors + counts.Warnings == 0) {
        out << "No problems found.\n";
        return counts;
    }
    problems.PrintHeader(out);
    CheckGradebook(
        book, [&](const TCheckProblem& problem) { problems.PrintRow(out, ProblemCells(problem)); });
    return counts;
}

}  // namespace

int RunCheck(const TCliArguments& args, std::ostream& out, std::ostream& err,
             const TCliEnvironment& environment) {
    RequireOperands(args, 1, "check BOOK.gbd [--json] [--strict]");
    TLoadedBook loaded;
    if (const int code = OpenBook(args.Operands[0], args, err, environment, loaded);
        code != kExitOk)
        return code;
    TGradebookData& book = *loaded.Book;
    const TCheckResult counts = args.Json ? WriteCheckJson(out, book) : PrintCheck(out, book);
    return args.Strict && counts.Errors > 0 ? kExitCheckFailed : kExitOk;
}

}  // namespace tq
