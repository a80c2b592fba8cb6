// Command-line parsing, usage texts and dispatch to the subcommands.

#include <algorithm>
#include <array>
#include <charconv>
#include <new>
#include <string_view>

#include "cli.h"
#include "cli_help.h"
#include "cli_internal.h"
#include "gbutils.h"

namespace tq {
namespace {

// Marks an option that every subcommand accepts; BelongsTo compares the whole Commands text with
// it before splitting any list, so it works only as the entire value.
constexpr std::string_view kGlobal = "*";
// The most copies the print system makes of one job by default.
constexpr long long kMaxCopies = 9999;

// One accepted option: its exact spelling, whether it consumes a value (after "=" or as the next
// argument), and the space-separated subcommands it is allowed with.
struct TOptionSpec {
    std::string_view Name;
    bool TakesValue;
    std::string_view Commands;  // the subcommands it belongs to, or kGlobal
};

// Every option the parser knows; an argument that looks like an option but is not listed here is a
// usage error. FindOption returns the first entry with a matching name, so each spelling has a
// single spec.
constexpr auto kOptions = std::to_array<TOptionSpec>({
    {"--show-letters", false, kGlobal},
    {"--no-show-letters", false, kGlobal},
    {"--omit-zeros", false, kGlobal},
    {"--keep-zeros", false, kGlobal},
    {"--password-file", true, kGlobal},
    {"--no-imports", false, kGlobal},
    {"--help", false, kGlobal},
    {"-h", false, kGlobal},
    {"--json", false, "show entries check explain whatif missing"},
    {"--strict", false, "check"},
    {"--sort-students", true, "show"},
    {"--sort-grades", true, "show"},
    {"--students", true, "generate report"},
    {"--grades", true, "generate report"},
    {"--categories", true, "generate"},
    {"--seed", true, "generate"},
    {"--no-header", false, "import-students import-grades"},
    {"--columns", true, "import-students import-grades"},
    {"--allow-large", false, "import-students"},
    {"--separator", true, "import-students import-grades export"},
    {"--what", true, "export"},
    {"--entry-kind", true, "export report"},
    {"--no-bom", false, "export"},
    {"-o", true, "report"},
    {"--output", true, "report"},
    {"--student-kind", true, "report"},
    {"--omit-after-last", false, "report"},
    {"--shade-curved", false, "report"},
    {"--no-shade-curved", false, "report"},
    {"--quiet", false, "report"},
    {"--print", false, "report"},
    {"--printer", true, "report"},
    {"--copies", true, "report"},
    {"--split-by-student", false, "report"},
    {"--before", true, "missing"},
    {"--grade", true, "import-grades"},
    {"--points", true, "import-grades"},
    {"--overwrite", false, "import-grades"},
    {"--add-missing", false, "import-grades"},
});

// The only accepted subcommand names; ParseArguments rejects any other, which lets RunCli send
// whatever is left over to generate.
constexpr std::array<std::string_view, 12> kCommands = {
    "show",    "entries", "check",           "letter",        "generate", "explain",
    "whatif",  "missing", "import-students", "import-grades", "export",   "report"};

// Linear search on the exact text: "--seed=4" must already be cut to "--seed", and a prefix such
// as "--sep" finds nothing.
const TOptionSpec* FindOption(std::string_view name) {
    for (const TOptionSpec& option : kOptions)
        if (option.Name == name) return &option;
    return nullptr;
}

// Walks the space-separated list one whole word at a time, so "import" matches nothing in
// "import-students import-grades". For --no-header and "import-grades": the first word
// "import-students" fails, rest becomes "import-grades", which matches.
bool BelongsTo(const TOptionSpec& option, std::string_view command) {
    if (option.Commands == kGlobal) return true;
    std::string_view rest = option.Commands;
    while (!rest.empty()) {
        const std::size_t space = rest.find(' ');
        if (rest.substr(0, space) == command) return true;
        // The last word has no space after it, so rest becomes empty and the loop ends.
        rest = space == std::string_view::npos ? std::string_view() : rest.substr(space + 1);
    }
    return false;
}

// "-5" and "-.5" are numbers (a PERCENT), not options; so is a lone "-".
bool IsOption(std::string_view arg) {
    // A lone "-", and anything not starting with '-', is a subcommand or an operand.
    if (arg.size() < 2 || arg[0] != '-') return false;
    const char second = arg[1];
    return !(second == '.' || (second >= '0' && second <= '9'));
}

// Accepts only an optional '-' and digits filling the whole text: "12" gives 12, "12x" stops at
// 'x', and "+5" or " 5" fails at once; a value beyond long long also throws. Range checks such as
// the one for --copies are left to the callers.
long long ParseInteger(std::string_view option, std::string_view text) {
    long long value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size())
        throw TUsageError(std::string(option) + " needs a whole number, not \"" +
                          std::string(text) + "\"");
    return value;
}

// Stores one option into args; a later occurrence overwrites an earlier one, so with
// "--show-letters --no-show-letters" the second wins. Only names from kOptions reach it, and value
// is empty for options that take none. ParseKind and ParseInteger may throw a TUsageError from
// here.
void ApplyOption(TCliArguments& args, std::string_view name, const std::string& value) {
    if (name == "--show-letters" || name == "--no-show-letters")
        args.ShowLetters = name == "--show-letters";
    else if (name == "--omit-zeros" || name == "--keep-zeros")
        args.OmitZeros = name == "--omit-zeros";
    else if (name == "--password-file")
        args.PasswordFile = value;
    else if (name == "--no-imports")
        args.NoImports = true;
    else if (name == "--help" || name == "-h")
        args.Help = true;
    else if (name == "--json")
        args.Json = true;
    else if (name == "--strict")
        args.Strict = true;
    else if (name == "--sort-students")
        args.SortStudents = ParseKind(name, value, kStudentOrderNames);
    else if (name == "--sort-grades")
        args.SortGrades = ParseKind(name, value, kGradeOrderNames);
    else if (name == "--students")
        args.StudentsText = value;
    else if (name == "--grades")
        args.GradesText = value;
    else if (name == "--categories")
        args.Categories = ParseInteger(name, value);
    else if (name == "--seed")
        args.Seed = ParseInteger(name, value);
    else if (name == "--no-header")
        args.NoHeader = true;
    else if (name == "--columns")
        args.Columns = value;
    else if (name == "--allow-large")
        args.AllowLarge = true;
    else if (name == "--separator")
        args.Separator = value;
    else if (name == "--what")
        args.What = value;
    else if (name == "--entry-kind")
        args.EntryKind = value;
    else if (name == "--no-bom")
        args.NoByteOrderMark = true;
    else if (name == "-o" || name == "--output")
        args.Output = value;
    else if (name == "--student-kind")
        args.StudentKind = value;
    else if (name == "--omit-after-last")
        args.OmitAfterLast = true;
    else if (name == "--shade-curved" || name == "--no-shade-curved")
        args.ShadeCurved = name == "--shade-curved";
    else if (name == "--quiet")
        args.Quiet = true;
    else if (name == "--print")
        args.Print = true;
    else if (name == "--printer")
        args.Printer = value;
    else if (name == "--copies")
        args.Copies = ParseInteger(name, value);
    else if (name == "--split-by-student")
        args.SplitByStudent = true;
    else if (name == "--before")
        args.Before = value;
    else if (name == "--grade")
        args.Grade = value;
    else if (name == "--points")
        args.Points = value;
    else if (name == "--overwrite")
        args.Overwrite = true;
    else if (name == "--add-missing")
        args.AddMissing = true;
}

// --students and --grades are counts for generate; report reads them as ranges itself.
void ReadCounts(TCliArguments& args) {
    // Report parses these texts as ranges itself, so they must stay unparsed here. After the
    // BelongsTo check in ParseArguments, a set StudentsText or GradesText can only come with
    // generate or report.
    if (args.Command == "report") return;
    if (args.StudentsText) args.Students = ParseInteger("--students", *args.StudentsText);
    if (args.GradesText) args.Grades = ParseInteger("--grades", *args.GradesText);
}

// --printer and --copies say how --print prints.
void CheckPrintOptions(const TCliArguments& args) {
    // Checked after parsing, so the options may come in any order. "--printer=" gives an empty
    // name and is refused; "--copies 0" and "--copies 10000" fail, while 1 and 9999 pass.
    if ((args.Printer || args.Copies) && !args.Print)
        throw TUsageError("--printer and --copies go with --print");
    if (args.Printer && args.Printer->empty()) throw TUsageError("--printer needs a printer name");
    if (args.Copies && (*args.Copies < 1 || *args.Copies > kMaxCopies))
        throw TUsageError("--copies must be from 1 to " + std::to_string(kMaxCopies));
}

// Splits "--name=value"; the value of "--name value" is the next argument.
void ParseOption(TCliArguments& args, const std::vector<std::string>& all, std::size_t& k,
                 std::vector<const TOptionSpec*>& seen) {
    // k is passed by reference: when the value is the next argument it is consumed here, and the
    // caller's loop then steps past it.
    const std::string& arg = all[k];
    const std::size_t equals = arg.find('=');
    // Everything before the first '=' is the name, so "--separator==" gives name "--separator" and
    // value "="; without '=' the whole argument is the name.
    const std::string_view name = std::string_view(arg).substr(0, equals);
    const TOptionSpec* option = FindOption(name);
    if (option == nullptr) throw TUsageError("unknown option " + std::string(name));
    std::string value;
    if (equals != std::string::npos) {
        if (!option->TakesValue) throw TUsageError(std::string(name) + " takes no value");
        value = arg.substr(equals + 1);
    } else if (option->TakesValue) {
        // The next argument is taken as the value even when it looks like an option, so "--output
        // --json" writes to a file named "--json".
        if (k + 1 >= all.size()) throw TUsageError(std::string(name) + " needs a value");
        value = all[++k];
    }
    ApplyOption(args, name, value);
    // Recorded rather than checked now, because the subcommand may come later on the line;
    // ParseArguments checks each one once the command is known.
    seen.push_back(option);
}

}  // namespace

// Accepts one of the names (compared through UpperTrimEquals) or its position as a number. With
// kExportNames, "entries" and "1" both give 1, while "2" or "-1" fails with a message listing "0
// averages, 1 entries".
int ParseKind(std::string_view option, std::string_view text, TKindNames names) {
    for (std::size_t k = 0; k < names.size(); ++k)
        if (UpperTrimEquals(text, names[k])) return static_cast<int>(k);
    int number = -1;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), number);
    if (result.ec == std::errc() && result.ptr == text.data() + text.size() && number >= 0 &&
        static_cast<std::size_t>(number) < names.size())
        return number;
    std::string known;
    for (std::size_t k = 0; k < names.size(); ++k)
        known += (k > 0 ? ", " : "") + std::to_string(k) + " " + std::string(names[k]);
    throw TUsageError(std::string(option) + " must be one of " + known + "; not \"" +
                      std::string(text) + "\"");
}

// Options are taken anywhere on the line until "--"; the first other argument becomes the
// subcommand and the rest are operands in order. After "--", even "--json" is an operand, or the
// subcommand if none came yet.
TCliArguments ParseArguments(const std::vector<std::string>& all) {
    TCliArguments args;
    std::vector<const TOptionSpec*> seen;
    bool optionsEnded = false;
    for (std::size_t k = 0; k < all.size(); ++k) {
        if (!optionsEnded && all[k] == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && IsOption(all[k])) {
            ParseOption(args, all, k, seen);
        } else if (args.Command.empty()) {
            args.Command = all[k];
        } else {
            args.Operands.push_back(all[k]);
        }
    }
    // Help skips every later check, so "--help" works with no subcommand, an unknown one, or
    // options that do not fit it.
    if (args.Help) return args;
    if (args.Command.empty()) throw TUsageError("no subcommand given");
    if (std::find(kCommands.begin(), kCommands.end(), args.Command) == kCommands.end())
        throw TUsageError("unknown subcommand \"" + args.Command + "\"");
    // Done after the loop because options may precede the subcommand: "--strict check book.gbd" is
    // accepted, "--strict show book.gbd" is not.
    for (const TOptionSpec* option : seen)
        if (!BelongsTo(*option, args.Command))
            throw TUsageError(std::string(option->Name) + " does not apply to " + args.Command);
    // ReadCounts comes after the BelongsTo loop, so any --students or --grades text reaching it
    // was allowed for the command.
    ReadCounts(args);
    CheckPrintOptions(args);
    return args;
}

void RequireOperands(const TCliArguments& args, std::size_t count, std::string_view synopsis) {
    // The count must match exactly; too many operands are as wrong as too few, and the message is
    // "usage: tallyquill " followed by the synopsis.
    if (args.Operands.size() != count)
        throw TUsageError("usage: tallyquill " + std::string(synopsis));
}

int RunCli(const std::vector<std::string>& all, std::ostream& out, std::ostream& err,
           const TCliEnvironment& environment) {
    int code = kExitOk;
    // Exceptions from parsing or from a subcommand are turned here into a message on err and an
    // exit code.
    try {
        const TCliArguments args = ParseArguments(all);
        if (args.Help) {
            PrintHelp(out);
        } else if (args.Command == "show") {
            code = RunShow(args, out, err, environment);
        } else if (args.Command == "entries") {
            code = RunEntries(args, out, err, environment);
        } else if (args.Command == "check") {
            code = RunCheck(args, out, err, environment);
        } else if (args.Command == "letter") {
            code = RunLetter(args, out);
        } else if (args.Command == "explain") {
            code = RunExplain(args, out, err, environment);
        } else if (args.Command == "whatif") {
            code = RunWhatIf(args, out, err, environment);
        } else if (args.Command == "missing") {
            code = RunMissing(args, out, err, environment);
        } else if (args.Command == "import-students") {
            code = RunImportStudents(args, out, err, environment);
        } else if (args.Command == "import-grades") {
            code = RunImportGrades(args, out, err, environment);
        } else if (args.Command == "export") {
            code = RunExport(args, out, err, environment);
        } else if (args.Command == "report") {
            code = RunReport(args, out, err, environment);
        } else {
            // Only generate is left, since ParseArguments has already rejected every name outside
            // kCommands.
            code = RunGenerate(args, out);
        }
    } catch (const TUsageError& e) {
        err << "tallyquill: " << e.what() << '\n';
        PrintShortUsage(err);
        return kExitUsage;
    } catch (const TGradebookError& e) {
        err << e.what() << '\n';
        return kExitFileError;
    } catch (const std::bad_alloc&) {
        err << "Out of memory\n";
        return kExitFileError;
    } catch (const std::exception& e) {
        // Anything else the file system or the settings layer throws.
        err << "tallyquill: " << e.what() << '\n';
        return kExitFileError;
    }
    // A failed write on out may only show at the flush, and it overrides the subcommand's own
    // code. The catch paths return before this and skip the flush.
    if (!out.flush()) {
        err << "tallyquill: the output could not be written\n";
        return kExitFileError;
    }
    return code;
}

// The full help: the summary, a blank line, then the synopsis and the details, all from HelpText.
void PrintHelp(std::ostream& out) {
    const THelpText& help = HelpText();
    out << "tallyquill: " << help.Summary << "\n\n" << help.Synopsis << help.Details;
}

// The synopsis and a pointer to --help, written on err after a usage error.
void PrintShortUsage(std::ostream& err) {
    err << HelpText().Synopsis << "Run 'tallyquill --help' for more.\n";
}

}  // namespace tq
