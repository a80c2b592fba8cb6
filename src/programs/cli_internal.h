#pragma once
// Parts shared by the subcommands of the command line.

#include <array>
#include <memory>
#include <ostream>
#include <span>
#include <string>
#include <string_view>

#include "cli.h"
#include "gradebook.h"

namespace tq {

using TKindNames = std::span<const std::string_view>;

inline constexpr std::array<std::string_view, 5> kStudentOrderNames = {"none", "name", "user",
                                                                       "average", "id"};
inline constexpr std::array<std::string_view, 5> kGradeOrderNames = {"none", "name", "user", "date",
                                                                     "category"};
inline constexpr std::array<std::string_view, 8> kEntryFormNames = {
    "exact", "curved",  "number",          "letter", "number-and-letter",
    "note",  "percent", "weighted-percent"};
// Grade entries print and export in the first forms, exact to number-and-letter.
inline constexpr TKindNames kPrintedEntryFormNames(kEntryFormNames.data(),
                                                   static_cast<std::size_t>(efNumberAndLetter) + 1);

inline constexpr const char* kPasswordIncorrect = "Password is incorrect";

// The index of `text` among `names`, given as the name (any case) or as the number;
// throws TUsageError naming `option` otherwise.
int ParseKind(std::string_view option, std::string_view text, TKindNames names);

// Throws TUsageError showing `synopsis` unless there are exactly `count` operands.
void RequireOperands(const TCliArguments& args, std::size_t count, std::string_view synopsis);

struct TLoadedBook {
    std::unique_ptr<TGradebookData> Book;
    std::string Version;  // the file's format version, "3.0" or "2.0"
};

// Opens `path` as the editor does: the user's settings (overridden by the options), load,
// the password of a protected book, then imported grades unless --no-imports, recomputing
// when they changed anything. Returns kExitOk or kExitPassword (after saying why on `err`);
// file errors are thrown.
int OpenBook(const std::string& path, const TCliArguments& args, std::ostream& err,
             const TCliEnvironment& environment, TLoadedBook& loaded);

// STUDENT or GRADE of a command line: a 1-based position, else the exact name of exactly one
// student or grade; throws TUsageError saying what is wrong.
int FindStudent(const TGradebookData& book, std::string_view student);
int FindGrade(const TGradebookData& book, std::string_view grade);

// The separator --separator names: ",", ";" or tab (also as comma, semicolon, tab).
char SeparatorOf(const std::string& text);

// "class.gbd" keeps its previous file as "class.Backup.gbd", as the editor does.
std::string BackupPathOf(const std::string& path);

class TGBReports;

// report --split-by-student: the prepared report of `reports` (grouped by student) written as
// one PDF per student into `folder`; refuses other reports with a TUsageError.
int WriteReportPerStudent(TGBReports& reports, const std::string& folder, bool quiet,
                          std::ostream& out, std::ostream& err);

// A file name (without extension) made safe for every file system: no separators, no control
// characters or characters Windows refuses, no device names, no spaces or dots at either end,
// at most 150 bytes of UTF-8; "Student" when nothing is left.
std::string SafeFileStem(std::string_view name);

// Day numbers (days since 30 December 1899) as YYYY-MM-DD.
std::string DateText(double date);

}  // namespace tq
