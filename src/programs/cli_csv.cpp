// tallyquill import-students and export: rosters in, averages and grade tables out, as CSV.

#include <array>
#include <filesystem>

#include "cli_internal.h"
#include "csv.h"
#include "fileio.h"
#include "password.h"
#include "utf8_text.h"

namespace tq {

// Accepts the separator character itself or its name, compared through UpperTrimEquals. Anything
// else, including an empty text, is a usage error.
char SeparatorOf(const std::string& text) {
    if (text == "," || UpperTrimEquals(text, "comma")) return ',';
    if (text == ";" || UpperTrimEquals(text, "semicolon")) return ';';
    if (text == "\t" || UpperTrimEquals(text, "tab")) return '\t';
    throw TUsageError("--separator must be \",\", \";\" or tab; not \"" + text + "\"");
}

// "class.gbd" keeps its previous file as "class.Backup.gbd", as the editor does.
std::string BackupPathOf(const std::string& path) {
    // Only the file name changes: "dir/notes" gives "dir/notes.Backup", and "a.b.gbd" gives
    // "a.b.Backup.gbd", since only the last extension is split off.
    std::filesystem::path backup(path);
    backup.replace_filename(backup.stem().string() + ".Backup" + backup.extension().string());
    return backup.string();
}

namespace {

constexpr int kNameWidth = 60;
constexpr int kPathWidth = 1000;
// Positions matter: ParseKind returns 0 for averages and 1 for entries, and RunExport tests for 1.
constexpr std::array<std::string_view, 2> kExportNames = {"averages", "entries"};

// "name,id,notes": the roles of the roster's columns in order; "-" or nothing skips one.
TRosterColumns ColumnsOf(const std::string& list) {
    // -1 means the role is not given. The column number counts every field, skipped ones too:
    // "name,,id" gives Name 0 and ID 2. A trailing comma adds an empty field, which is skipped;
    // the loop stops once start passes the end. An empty list has one empty field and fails for
    // lack of a name column.
    TRosterColumns columns{-1, -1, -1};
    std::size_t start = 0;
    for (int column = 0; start <= list.size(); ++column) {
        const std::size_t comma = std::min(list.find(',', start), list.size());
        const std::string role = list.substr(start, comma - start);
        start = comma + 1;
        int* target = UpperTrimEquals(role, "name")    ? &columns.Name
                      : UpperTrimEquals(role, "id")    ? &columns.ID
                      : UpperTrimEquals(role, "notes") ? &columns.Notes
                                                       : nullptr;
        if (target == nullptr) {
            if (IsBlank(role) || UpperTrimEquals(role, "-")) continue;
            throw TUsageError("--columns takes name, id, notes or -, not \"" + role + "\"");
        }
        // "name,NAME" fails here on the second field.
        if (*target >= 0) throw TUsageError("--columns names \"" + role + "\" twice");
        *target = column;
    }
    if (columns.Name < 0) throw TUsageError("--columns must name the column of the names");
    return columns;
}

std::string Shown(const std::string& text, int width = kNameWidth) {
    return MakeDisplayText(text, width).Text;
}

std::string RowText(const TRosterRow& row) {
    std::string text = "  line " + std::to_string(row.Line) + ": " + Shown(row.Name);
    if (!row.ID.empty()) text += " (" + Shown(row.ID) + ")";
    return text;
}

void PrintRoster(std::ostream& out, const TRosterResult& result) {
    out << "Added " << result.Added.size() << (result.Added.size() == 1 ? " student" : " students")
        << (result.Added.empty() ? ".\n" : ":\n");
    for (const TRosterRow& row : result.Added)
        out << RowText(row) << (row.Shortened ? " (cut to what a gradebook holds)" : "") << '\n';
    if (result.Skipped.empty()) return;
    out << "Skipped " << result.Skipped.size() << (result.Skipped.size() == 1 ? " row" : " rows")
        << ":\n";
    for (const TRosterRow& row : result.Skipped) out << RowText(row) << ": " << row.Reason << '\n';
}

// Any error, such as an OUT.csv that does not exist yet, counts as not the same file, so a new
// output file passes.
bool SameFile(const std::string& a, const std::string& b) {
    std::error_code ec;
    return std::filesystem::equivalent(a, b, ec) && !ec;
}

}  // namespace

int RunImportStudents(const TCliArguments& args, std::ostream& out, std::ostream& err,
                      const TCliEnvironment& environment) {
    RequireOperands(args, 2,
                    "import-students BOOK.gbd ROSTER.csv [--no-header] [--separator S] "
                    "[--columns LIST] [--allow-large]");
    // 0 when --separator is absent; ReadCsvFile receives it as given.
    const char separator = args.Separator ? SeparatorOf(*args.Separator) : 0;
    const std::optional<TRosterColumns> columns =
        args.Columns ? std::optional(ColumnsOf(*args.Columns)) : std::nullopt;
    const std::string& path = args.Operands[0];
    // A damaged roster stops here, before the book is even read.
    const TCsvTable table = ReadCsvFile(args.Operands[1], separator);
    TLoadedBook loaded;
    if (const int code = OpenBook(path, args, err, environment, loaded); code != kExitOk)
        return code;
    const bool hasHeader = !args.NoHeader;
    const TRosterResult result = ImportRoster(
        *loaded.Book, table, columns ? *columns : GuessRosterColumns(table, hasHeader), hasHeader);
    // The roster was added only to the loaded copy in memory; throwing here comes before
    // SaveToFile, so the file on disk is untouched.
    if (result.Added.size() > kClassOfStudents && !args.AllowLarge)
        throw TUsageError("the roster would add " + std::to_string(result.Added.size()) +
                          " students, more than a class of " + std::to_string(kClassOfStudents) +
                          "; the gradebook is unchanged. Add --allow-large to import them all");
    // As in the editor: the backup goes beside the file a link points to, and a password an
    // older file kept in clear is stored as a hash from now on.
    const std::string backupPath = BackupPathOf(SaveTargetOf(path));
    // Nothing is saved and no backup is made when no row was added.
    if (!result.Added.empty()) {
        loaded.Book->Password = UpgradedStoredPassword(loaded.Book->Password);
        loaded.Book->SaveToFile(path, backupPath);
    }
    PrintRoster(out, result);
    if (result.Added.empty())
        out << "The gradebook is unchanged.\n";
    else
        out << "Saved " << Shown(path, kPathWidth) << "; the previous file is "
            << Shown(backupPath, kPathWidth) << ".\n";
    return kExitOk;
}

int RunExport(const TCliArguments& args, std::ostream& out, std::ostream& err,
              const TCliEnvironment& environment) {
    RequireOperands(args, 2,
                    "export BOOK.gbd OUT.csv [--what averages|entries] [--entry-kind F] "
                    "[--separator S] [--no-bom]");
    // Without --what the export is of averages.
    const bool entries = args.What && ParseKind("--what", *args.What, kExportNames) == 1;
    // --entry-kind is refused with "--what averages" as well, not only when --what is absent.
    if (args.EntryKind && !entries) throw TUsageError("--entry-kind needs --what entries");
    const int form = args.EntryKind
                         ? ParseKind("--entry-kind", *args.EntryKind, kPrintedEntryFormNames)
                         : efExact;
    TCsvWriteOptions options;
    if (args.Separator) options.Separator = SeparatorOf(*args.Separator);
    options.ByteOrderMark = !args.NoByteOrderMark;
    const std::string& path = args.Operands[0];
    const std::string& target = args.Operands[1];
    // Checked before the book is opened; equivalent also catches two spellings of, or links to,
    // one file.
    if (SameFile(path, target)) throw TUsageError("OUT.csv must not be the gradebook itself");
    TLoadedBook loaded;
    if (const int code = OpenBook(path, args, err, environment, loaded); code != kExitOk)
        return code;
    const TGradebookData& book = *loaded.Book;
    // Written row by row: the output text is all the export holds.
    std::string text;
    TCsvWriter writer(text, options);
    if (entries)
        WriteEntriesCsv(writer, book, form);
    else
        WriteAveragesCsv(writer, book);
    // "-" sends the CSV to out, with no count message mixed in.
    if (target == "-") {
        out << text;
    } else {
        WriteFileAtomically(target, text);
        out << "Wrote " << book.Students.Count() << " students to " << Shown(target, kPathWidth)
            << ".\n";
    }
    return kExitOk;
}

}  // namespace tq
