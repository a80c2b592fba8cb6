#pragma once
// The tallyquill command line: one function per subcommand, each writing to the streams it is
// given, so tests run them in-process; main() only calls RunCli.

#include <QString>
#include <functional>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace tq {

enum TExitCode : int {
    kExitOk = 0,
    kExitFileError = 1,  // a file could not be read (or written)
    kExitUsage = 2,
    kExitPassword = 3,    // password missing or wrong
    kExitCheckFailed = 4  // check --strict found an error
};

// What a run takes from its surroundings besides its arguments.
struct TCliEnvironment {
    // Asks for a password on the terminal without echo; nullopt when there is no terminal.
    std::function<std::optional<std::string>()> AskPassword;
    // The settings store's INI file; empty for the user's own store.
    QString SettingsFile;
};

// The environment of the real program: the terminal and the user's settings.
TCliEnvironment SystemEnvironment();

// The parsed command line.
struct TCliArguments {
    std::string Command;
    std::vector<std::string> Operands;
    std::optional<bool> ShowLetters;
    std::optional<bool> OmitZeros;
    std::optional<std::string> PasswordFile;
    bool NoImports = false;
    bool Json = false;
    bool Strict = false;
    bool Help = false;
    std::optional<int> SortStudents;
    std::optional<int> SortGrades;
    std::optional<long long> Students;
    std::optional<long long> Grades;
    // The texts of --students and --grades: counts for generate, ranges for report.
    std::optional<std::string> StudentsText;
    std::optional<std::string> GradesText;
    std::optional<long long> Categories;
    std::optional<long long> Seed;
    bool NoHeader = false;
    bool NoByteOrderMark = false;
    std::optional<std::string> Separator;
    std::optional<std::string> Columns;
    bool AllowLarge = false;  // import-students: more than a class's worth of students
    std::optional<std::string> What;
    std::optional<std::string> EntryKind;
    std::optional<std::string> Output;
    std::optional<std::string> StudentKind;
    bool OmitAfterLast = false;
    std::optional<bool> ShadeCurved;
    bool Quiet = false;
    // report --print: the print system's queue (empty for the default) and the copies.
    bool Print = false;
    std::optional<std::string> Printer;
    std::optional<long long> Copies;
    std::optional<std::string> Before;
    std::optional<std::string> Grade;
    std::optional<std::string> Points;
    bool Overwrite = false;
    bool AddMissing = false;
    bool SplitByStudent = false;
};

// Thrown by the argument checks; the message says what is wrong.
class TUsageError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Parses `args` (without the program name); throws TUsageError.
TCliArguments ParseArguments(const std::vector<std::string>& args);

// Runs a whole command line; returns the exit code.
int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
           const TCliEnvironment& environment);

// The subcommands; each checks its own operands and options (TUsageError) and returns the
// exit code. File errors are thrown as TGradebookError and reported by RunCli.
int RunShow(const TCliArguments& args, std::ostream& out, std::ostream& err,
            const TCliEnvironment& environment);
int RunEntries(const TCliArguments& args, std::ostream& out, std::ostream& err,
               const TCliEnvironment& environment);
int RunCheck(const TCliArguments& args, std::ostream& out, std::ostream& err,
             const TCliEnvironment& environment);
int RunLetter(const TCliArguments& args, std::ostream& out);
int RunExplain(const TCliArguments& args, std::ostream& out, std::ostream& err,
               const TCliEnvironment& environment);
int RunWhatIf(const TCliArguments& args, std::ostream& out, std::ostream& err,
              const TCliEnvironment& environment);
int RunMissing(const TCliArguments& args, std::ostream& out, std::ostream& err,
               const TCliEnvironment& environment);
int RunImportStudents(const TCliArguments& args, std::ostream& out, std::ostream& err,
                      const TCliEnvironment& environment);
int RunImportGrades(const TCliArguments& args, std::ostream& out, std::ostream& err,
                    const TCliEnvironment& environment);
int RunExport(const TCliArguments& args, std::ostream& out, std::ostream& err,
              const TCliEnvironment& environment);
int RunGenerate(const TCliArguments& args, std::ostream& out);
int RunReport(const TCliArguments& args, std::ostream& out, std::ostream& err,
              const TCliEnvironment& environment);

// The help text (stdout for --help) and the short usage (stderr after a usage error).
void PrintHelp(std::ostream& out);
void PrintShortUsage(std::ostream& err);

}  // namespace tq
