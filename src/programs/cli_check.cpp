// tallyquill check: the gradebook checker's problems and counters.

#include "checker.h"
#include "cli_internal.h"
#include "json_writer.h"
#include "text_table.h"

namespace tq {
namespace {

constexpr int kMessageWidth = 1000;

void WriteCheckJson(std::ostream& out, const TCheckResult& result) {
    TJsonWriter json(out);
    json.BeginObject();
    json.Member("errors", result.Errors);
    json.Member("warnings", result.Warnings);
    json.Member("entries", result.Entries);
    json.Member("blanks", result.Blanks);
    json.Key("problems");
    json.BeginArray();
    for (const TCheckProblem& problem : result.Problems) {
        json.BeginObject();
        json.Member("message", problem.Message);
        json.Member("severity", SeverityText(problem.Severity));
        json.Member("kind", problem.Finder.Kind);
        json.Member("index", problem.Finder.Index);
        json.Member("subIndex", problem.Finder.SubIndex);
        json.EndObject();
    }
    json.EndArray();
    json.EndObject();
}

// The counters under the labels of the editor's "Check Results" window, then the problems.
void PrintCheck(std::ostream& out, const TCheckResult& result) {
    TTextTable counters({{"Counter", TAlign::Left, 20}, {"Count", TAlign::Right, 12}});
    counters.AddRow({"Errors", std::to_string(result.Errors)});
    counters.AddRow({"Warnings", std::to_string(result.Warnings)});
    counters.AddRow({"Grade Entries", std::to_string(result.Entries)});
    counters.AddRow({"Blank Entries", std::to_string(result.Blanks)});
    counters.Print(out);
    out << '\n';
    if (result.Problems.empty()) {
        out << "No problems found.\n";
        return;
    }
    TTextTable problems(
        {{"Severity", TAlign::Left, 12}, {"Description", TAlign::Left, kMessageWidth}});
    for (const TCheckProblem& problem : result.Problems)
        problems.AddRow({SeverityText(problem.Severity), problem.Message});
    problems.Print(out);
}

}  // namespace

int RunCheck(const TCliArguments& args, std::ostream& out, std::ostream& err,
             const TCliEnvironment& environment) {
    RequireOperands(args, 1, "check BOOK.gbd [--json] [--strict]");
    TLoadedBook loaded;
    if (const int code = OpenBook(args.Operands[0], args, err, environment, loaded);
        code != kExitOk)
        return code;
    const TCheckResult result = CheckGradebook(*loaded.Book);
    if (args.Json)
        WriteCheckJson(out, result);
    else
        PrintCheck(out, result);
    return args.Strict && result.Errors > 0 ? kExitCheckFailed : kExitOk;
}

}  // namespace tq
