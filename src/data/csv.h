#pragma once
// Comma-separated text as spreadsheets write it, and the exchange of rosters, averages and
// grade tables with spreadsheets and school information systems through it.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "gbutils.h"

namespace tq {

class TGradebookData;

// Damaged CSV text; the message names the file (when known) and the line.
class TCsvError : public TGradebookError {
  public:
    TCsvError(const std::string& source, int line, const std::string& reason);
    const std::string& Source() const { return source_; }
    int Line() const { return line_; }  // 0 when the problem is the whole file
    const std::string& Reason() const { return reason_; }

  private:
    std::string source_;
    int line_;
    std::string reason_;
};

// Far beyond a class roster or a grade table of 2,000 students and 500 grades.
inline constexpr std::size_t kMaxCsvBytes = std::size_t{16} << 20;
inline constexpr std::size_t kMaxCsvFields = 2'000'000;

struct TCsvRow {
    int Line = 0;  // the line the row starts on, counting from 1
    std::vector<std::string> Fields;
};

struct TCsvTable {
    char Separator = ',';
    std::vector<TCsvRow> Rows;  // rows keep their own lengths

    // The field, or the empty text when the row is shorter.
    const std::string& Field(std::size_t row, std::size_t column) const;
    std::size_t ColumnCount() const;  // of the widest row
};

// Reads UTF-8 CSV with or without a byte order mark, CRLF, LF or CR line ends, quoted fields
// with doubled quotes and line breaks, and a last line without a line end. `separator` 0
// takes it from a spreadsheet's "sep=" first line, else from the first line (the most
// frequent of tab, semicolon and comma outside quotes; comma when there is none). Throws
// TCsvError for an unterminated quote, bytes that are not UTF-8, a NUL byte, or too much.
TCsvTable ReadCsv(std::string_view bytes, char separator = 0);
TCsvTable ReadCsvFile(const std::string& path, char separator = 0);

// Text that a spreadsheet would run as a formula (starting with =, +, -, @, tab or carriage
// return and not a plain number such as -5) gets a leading apostrophe, which spreadsheets
// show as text; texts that already start with apostrophes before such a start get one more,
// so that UnquoteSpreadsheetText gives back exactly the original.
std::string SpreadsheetSafe(std::string_view text);
std::string UnquoteSpreadsheetText(std::string_view text);

using TCsvRows = std::vector<std::vector<std::string>>;

struct TCsvWriteOptions {
    char Separator = ',';
    bool ByteOrderMark = true;  // spreadsheets then read non-Latin names correctly
};

// One field, quoted when it holds the separator, a quote or a line break, or starts or ends
// with a space or tab.
std::string CsvField(std::string_view text, char separator);

// Appends rows to `text` one at a time: every field made SpreadsheetSafe, quoted when needed,
// rows ending in CRLF. Bytes that are not UTF-8 (texts of an old 8-bit file) and NUL bytes are
// written as U+FFFD. The byte order mark, when asked for, is written at once.
class TCsvWriter {
  public:
    TCsvWriter(std::string& text, const TCsvWriteOptions& options);
    void Row(const std::vector<std::string>& fields);

  private:
    std::string& text_;
    char separator_;
    bool first_ = true;
};

// All rows through a TCsvWriter.
std::string WriteCsv(const TCsvRows& rows, const TCsvWriteOptions& options);

// Roster import: which columns (0-based; -1 for none) hold the student's name, ID and notes.
struct TRosterColumns {
    int Name = 0;
    int ID = -1;
    int Notes = -1;
};

// The columns named by a header row ("Name", "Student", "ID", "Student Number", "Notes",
// ...), else name, ID and notes in the first three columns the table has.
TRosterColumns GuessRosterColumns(const TCsvTable& table, bool hasHeader);
// Whether the first row is a header naming the column of the names.
bool HasRosterHeader(const TCsvTable& table);

struct TRosterRow {
    int Line = 0;
    std::string Name;
    std::string ID;
    std::string Reason;      // why a row was skipped
    bool Shortened = false;  // a name or ID over 255 bytes or notes over 10000 were cut
};

struct TRosterResult {
    std::vector<TRosterRow> Added;
    std::vector<TRosterRow> Skipped;
};

// A class's worth of students. A roster adding more is more likely a whole school's list than
// a class: the editor asks before importing it, the command line wants --allow-large.
inline constexpr std::size_t kClassOfStudents = 5000;

// Appends every student of the roster that the book does not already have by name and ID
// (exact, as imported grades match), trimming spaces around names and IDs; rows without a name
// and students listed twice are skipped. Blank rows are passed over silently. The new students
// hold no entries: an entry takes memory only once it is typed. Throws TGradebookError,
// changing nothing, when a column is not in the table.
TRosterResult ImportRoster(TGradebookData& book, const TCsvTable& table,
                           const TRosterColumns& columns, bool hasHeader);

// Export tables, header row first. Averages: name, ID, the average as a number (empty when
// there is none or an override is not a number or letter), the letter (the override as typed
// when it is a letter), "yes" for an override and for invalid entries.
TCsvRows AveragesTable(const TGradebookData& book);
// Names, IDs, one column per grade with the entries in `form` (0 as typed to 4, see
// TEntryForm), then the averages' columns.
TCsvRows EntriesTable(const TGradebookData& book, int form);
// The same tables handed to `writer` row by row, never held whole.
void WriteAveragesCsv(TCsvWriter& writer, const TGradebookData& book);
void WriteEntriesCsv(TCsvWriter& writer, const TGradebookData& book, int form);

}  // namespace tq
