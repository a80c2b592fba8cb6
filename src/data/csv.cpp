// Reading and writing CSV as spreadsheets do, roster import and the export tables.

#include "csv.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <memory>
#include <set>
#include <utility>

#include "fileio.h"
#include "gradebook.h"

namespace tq {

namespace {

std::string ErrorText(const std::string& source, int line, const std::string& reason) {
    std::string where = source.empty() ? (line > 0 ? "Line" : "CSV text") : "\"" + source + "\"";
    if (line > 0) where += (source.empty() ? " " : ", line ") + std::to_string(line);
    return where + ": " + reason;
}

// The UTF-8 byte order mark, which ReadCsv strips and TCsvWriter writes when the options ask for
// it.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
const std::string kTooLarge = "larger than 16 MB, far more than a roster or grade table";

}  // namespace

// The parts are kept so ReadCsvFile can rebuild the error with the file's path.
TCsvError::TCsvError(const std::string& source, int line, const std::string& reason)
    : TGradebookError(ErrorText(source, line, reason)),
      source_(source),
      line_(line),
      reason_(reason) {}

// Any row or column out of range reads as a static empty string, so short rows behave as if padded
// with blanks and the returned reference stays valid.
const std::string& TCsvTable::Field(std::size_t row, std::size_t column) const {
    static const std::string empty;
    if (row >= Rows.size()) return empty;
    const std::vector<std::string>& fields = Rows[row].Fields;
    return column < fields.size() ? fields[column] : empty;
}

// The widest row's field count, 0 for a table without rows.
std::size_t TCsvTable::ColumnCount() const {
    std::size_t count = 0;
    for (const TCsvRow& row : Rows) count = std::max(count, row.Fields.size());
    return count;
}

// ---- Reading ----

namespace {

bool IsLineBreak(char c) { return c == '\r' || c == '\n'; }

// The length of the well-formed UTF-8 character at `p`, or 0 (overlong forms, surrogates and
// values above U+10FFFF are not well-formed).
std::size_t Utf8Length(std::string_view text, std::size_t p) {
    // Each lead byte range comes with the range allowed for the second byte; any later bytes only
    // need to be continuation bytes (10xxxxxx).
    struct Lead {
        unsigned char First, Last;  // range of the lead byte
        unsigned char SecondFirst, SecondLast;
        std::size_t Length;
    };
    // The narrowed second-byte ranges after E0 and F0 exclude overlong forms, and the one after ED
    // excludes surrogates.
    static constexpr std::array<Lead, 7> kLeads = {{{0xC2, 0xDF, 0x80, 0xBF, 2},
                                                    {0xE0, 0xE0, 0xA0, 0xBF, 3},
                                                    {0xE1, 0xEC, 0x80, 0xBF, 3},
                                                    {0xED, 0xED, 0x80, 0x9F, 3},
                                                    {0xEE, 0xEF, 0x80, 0xBF, 3},
                                                    {0xF0, 0xF0, 0x90, 0xBF, 4},
                                                    {0xF1, 0xF3, 0x80, 0xBF, 4}}};
    // Second bytes 80–8F after F4 keep values at or below U+10FFFF.
    static constexpr Lead kLastPlane = {0xF4, 0xF4, 0x80, 0x8F, 4};
    const auto byte = [&text](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char first = byte(p);
    const Lead* lead = first == kLastPlane.First ? &kLastPlane : nullptr;
    for (const Lead& candidate : kLeads)
        if (first >= candidate.First && first <= candidate.Last) lead = &candidate;
    // Bytes 80–C1 and F5–FF match no lead and give 0. The length check comes before any following
    // byte is read, so a character cut off by the end of the text also gives 0.
    if (lead == nullptr || p + lead->Length > text.size()) return 0;
    if (byte(p + 1) < lead->SecondFirst || byte(p + 1) > lead->SecondLast) return 0;
    for (std::size_t k = 2; k < lead->Length; ++k)
        if ((byte(p + k) & 0xC0) != 0x80) return 0;
    return lead->Length;
}

// Refuses NUL bytes and text that is not UTF-8, naming the line.
void CheckText(std::string_view text, int firstLine) {
    int line = firstLine;
    std::size_t p = 0;
    while (p < text.size()) {
        const auto c = static_cast<unsigned char>(text[p]);
        if (c == 0)
            throw TCsvError({}, line,
                            "holds a NUL byte; this is not CSV text (a spreadsheet file, or "
                            "UTF-16 text?)");
        if (c == '\r' || c == '\n') {
            ++line;
            p += c == '\r' && p + 1 < text.size() && text[p + 1] == '\n' ? 2 : 1;
        } else if (c < 0x80) {
            ++p;
        } else {
            const std::size_t length = Utf8Length(text, p);
            if (length == 0)
                throw TCsvError({}, line, "not UTF-8 text; save the file as \"CSV UTF-8\"");
            p += length;
        }
    }
}

// The reader gives quotes and line breaks their own meaning, and a byte of 0x80 or above would
// split a UTF-8 character. NUL is refused too, because ReadCsv uses 0 to ask for detection.
void CheckSeparator(char separator) {
    if (separator == '"' || IsLineBreak(separator) || separator == '\0' ||
        static_cast<unsigned char>(separator) >= 0x80)
        throw TCsvError({}, 0,
                        "a quote, a line break or a non-ASCII character cannot separate fields");
}

// Tab, semicolon or comma, whichever is most frequent outside quotes in the first line (in
// that order of preference when equal); comma when there is none.
char DetectSeparator(std::string_view text) {
    // max_element returns the first of equal maxima, which gives the order of preference:
    // "a;b,c;d" gives ';' with 2, and "a;b,c" gives ';' over ',' at 1 each.
    std::array<std::pair<char, int>, 3> counts = {{{'\t', 0}, {';', 0}, {',', 0}}};
    bool quoted = false;
    for (const char c : text) {
        // A doubled quote toggles twice and leaves the state unchanged; a line break inside quotes
        // does not end the first line.
        if (c == '"') quoted = !quoted;
        if (!quoted && IsLineBreak(c)) break;
        if (quoted) continue;
        for (auto& [separator, count] : counts) count += c == separator ? 1 : 0;
    }
    const auto most =
        std::max_element(counts.begin(), counts.end(),
                         [](const auto& a, const auto& b) { return a.second < b.second; });
    return most->second > 0 ? most->first : ',';
}

// A spreadsheet's "sep=;" first line: the separator, and the text after that line.
bool TakeSeparatorLine(std::string_view& text, char& separator) {
    // Accepted only when exactly one character follows "sep=" and then the text ends or a line
    // break follows: "sep=;x", a bare "sep=" and "sep=\n" are all refused.
    if (text.size() < 5 || text.substr(0, 4) != "sep=" || IsLineBreak(text[4]) ||
        (text.size() > 5 && !IsLineBreak(text[5])))
        return false;
    separator = text[4];
    text.remove_prefix(5);
    // Removes one CR, LF or CRLF.
    if (!text.empty() && text.front() == '\r') text.remove_prefix(1);
    if (!text.empty() && text.front() == '\n') text.remove_prefix(1);
    return true;
}

// A single forward pass: pos_ and line_ advance together, and each row records the line it starts
// on.
class CsvReader {
  public:
    CsvReader(std::string_view text, char separator, int firstLine)
        : text_(text), separator_(separator), line_(firstLine) {}

    TCsvTable Read() {
        TCsvTable table;
        table.Separator = separator_;
        while (pos_ < text_.size()) table.Rows.push_back(ReadRow());
        return table;
    }

  private:
    TCsvRow ReadRow() {
        TCsvRow row;
        row.Line = line_;
        for (;;) {
            AddField(row, ReadField());
            // A text ending right after a separator still gets its last, empty field, because the
            // separator branch loops back to ReadField before this test: "a," gives {"a", ""}.
            if (pos_ >= text_.size()) break;
            if (text_[pos_] == separator_) {
                ++pos_;
                continue;
            }
            // Here pos_ can only be at a line break, since ReadField stops only at a separator, a
            // line break or the end.
            SkipLineBreak();
            break;
        }
        return row;
    }

    std::string ReadField() {
        std::string field;
        // Only a quote at the start of a field opens quoting; elsewhere a quote is ordinary text,
        // so ab"c stays as written, while "ab"c reads as abc.
        if (pos_ < text_.size() && text_[pos_] == '"') ReadQuoted(field);
        // Characters after a closing quote are kept, as spreadsheets keep them.
        const std::size_t start = pos_;
        while (pos_ < text_.size() && text_[pos_] != separator_ && !IsLineBreak(text_[pos_]))
            ++pos_;
        field.append(text_, start, pos_ - start);
        return field;
    }

    void ReadQuoted(std::string& field) {
        // Recorded so the error for an unclosed field names the line where the field began rather
        // than the last line.
        const int startLine = line_;
        ++pos_;
        for (;;) {
            if (pos_ >= text_.size())
                throw TCsvError({}, startLine,
                                "a quoted field that starts on this line is never closed");
            const char c = text_[pos_];
            if (c == '"') {
                ++pos_;
                // Two quotes in a row stand for one quote character; a single quote closes the
                // field.
                if (pos_ >= text_.size() || text_[pos_] != '"') return;
                field += '"';
                ++pos_;
            } else if (IsLineBreak(c)) {
                // Line breaks inside quotes are kept byte for byte (CRLF stays CRLF) and still
                // counted in line_.
                const std::size_t start = pos_;
                SkipLineBreak();
                field.append(text_, start, pos_ - start);
            } else {
                field += c;
                ++pos_;
            }
        }
    }

    // CRLF, LF and CR each end one line.
    void SkipLineBreak() {
        // Requires pos_ to be at a CR or LF.
        const bool carriageReturn = text_[pos_] == '\r';
        ++pos_;
        if (carriageReturn && pos_ < text_.size() && text_[pos_] == '\n') ++pos_;
        ++line_;
    }

    void AddField(TCsvRow& row, std::string field) {
        // The count runs over the whole table, not per row.
        if (++fields_ > kMaxCsvFields)
            throw TCsvError({}, line_,
                            "more than 2,000,000 fields, far more than a roster or grade table");
        row.Fields.push_back(std::move(field));
    }

    std::string_view text_;
    char separator_;
    int line_;
    std::size_t pos_ = 0;
    std::size_t fields_ = 0;
};

}  // namespace

// Checks come in order: size limit, UTF-16 marks, UTF-8 mark removal, then text validity.
// CheckText runs before the "sep=" line is removed, so its line numbers count that line. A
// separator of 0 means the "sep=" line's separator, else a detected one. A given separator still
// drops the "sep=" line.
TCsvTable ReadCsv(std::string_view bytes, char separator) {
    if (bytes.size() > kMaxCsvBytes) throw TCsvError({}, 0, kTooLarge);
    if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF"))
        throw TCsvError({}, 1, "UTF-16 text; save the file as \"CSV UTF-8\"");
    if (bytes.starts_with(kByteOrderMark)) bytes.remove_prefix(kByteOrderMark.size());
    CheckText(bytes, 1);
    char named = 0;
    const int firstLine = TakeSeparatorLine(bytes, named) ? 2 : 1;
    if (separator == 0) separator = named != 0 ? named : DetectSeparator(bytes);
    CheckSeparator(separator);
    return CsvReader(bytes, separator, firstLine).Read();
}

TCsvTable ReadCsvFile(const std::string& path, char separator) {
    std::error_code ec;
    // The size is checked before reading. If it cannot be read, ec is set and reading goes ahead,
    // and ReadCsv applies the same limit.
    const auto size = std::filesystem::file_size(path, ec);
    if (!ec && size > kMaxCsvBytes) throw TCsvError(path, 0, kTooLarge);
    const std::string bytes = ReadWholeFile(path);
    try {
        return ReadCsv(bytes, separator);
    } catch (const TCsvError& e) {
        // Keeps the line and reason and adds the path, so messages name the file.
        throw TCsvError(path, e.Line(), e.Reason());
    }
}

// ---- Writing ----

namespace {

// A text TryParseReal reads as a number keeps its leading sign without an apostrophe.
bool IsPlainNumber(std::string_view text) {
    double value = 0;
    return TryParseReal(text, value);
}

bool StartsFormula(std::string_view text) {
    return !text.empty() &&
           std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos &&
           !IsPlainNumber(text);
}

// A formula start, possibly behind apostrophes that an earlier SpreadsheetSafe added.
bool NeedsApostrophe(std::string_view text) {
    // Empty text or only apostrophes gives npos and false. SpreadsheetSafe("'=1") gives "''=1",
    // and UnquoteSpreadsheetText takes that back to "'=1".
    const std::size_t start = text.find_first_not_of('\'');
    return start != std::string_view::npos && StartsFormula(text.substr(start));
}

// Malformed UTF-8 and NUL bytes (an old file's 8-bit texts) become U+FFFD, so every file
// written is one that spreadsheets, and ReadCsv, take as UTF-8.
std::string WellFormed(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    std::size_t p = 0;
    while (p < text.size()) {
        const auto c = static_cast<unsigned char>(text[p]);
        // NUL is replaced just like a bad byte, and each bad byte separately: 0xE9 't' 0xE9
        // becomes U+FFFD, 't', U+FFFD.
        const std::size_t length = c == 0 ? 0 : c < 0x80 ? 1 : Utf8Length(text, p);
        if (length == 0) {
            result += "\xEF\xBF\xBD";
            ++p;
        } else {
            result.append(text, p, length);
            p += length;
        }
    }
    return result;
}

bool NeedsQuotes(std::string_view text, char separator) {
    // An empty field is written as nothing, without quotes.
    if (text.empty()) return false;
    // At the start of a file these would read as a byte order mark or a separator line.
    if (text.starts_with(kByteOrderMark) || text.starts_with("sep=")) return true;
    const auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
    // Fields beginning or ending with a space or tab are quoted as well.
    if (isBlank(text.front()) || isBlank(text.back())) return true;
    return std::any_of(text.begin(), text.end(), [separator](char c) {
        return c == separator || c == '"' || IsLineBreak(c);
    });
}

}  // namespace

std::string SpreadsheetSafe(std::string_view text) {
    return NeedsApostrophe(text) ? "'" + std::string(text) : std::string(text);
}

std::string UnquoteSpreadsheetText(std::string_view text) {
    // Removes one apostrophe, and only in front of a formula start, so "'abc" is returned
    // unchanged.
    if (!text.empty() && text.front() == '\'' && NeedsApostrophe(text)) text.remove_prefix(1);
    return std::string(text);
}

namespace {

// Each quote is doubled: say "hi" becomes "say ""hi""" with the outer quotes added.
std::string QuotedField(std::string_view text) {
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

}  // namespace

std::string CsvField(std::string_view text, char separator) {
    return NeedsQuotes(text, separator) ? QuotedField(text) : std::string(text);
}

namespace {

// Each field is made well-formed UTF-8, then guarded against formulas, then quoted as needed;
// every line ends in CRLF, and an empty row gives just "\r\n".
std::string CsvLine(const std::vector<std::string>& row, char separator, bool quoteFirstField) {
    std::string line;
    for (std::size_t k = 0; k < row.size(); ++k) {
        if (k > 0) line += separator;
        const std::string field = SpreadsheetSafe(WellFormed(row[k]));
        line += k == 0 && quoteFirstField ? QuotedField(field) : CsvField(field, separator);
    }
    return line + "\r\n";
}

}  // namespace

// Validates the separator and writes the byte order mark before any row; the text is appended to
// and never cleared.
TCsvWriter::TCsvWriter(std::string& text, const TCsvWriteOptions& options)
    : text_(text), separator_(options.Separator) {
    CheckSeparator(separator_);
    if (options.ByteOrderMark) text_ += kByteOrderMark;
}

void TCsvWriter::Row(const std::vector<std::string>& fields) {
    std::string line = CsvLine(fields, separator_, false);
    // A first line that happens to read "sep=x" would be taken for a separator line.
    if (first_ && line.starts_with("sep=")) line = CsvLine(fields, separator_, true);
    first_ = false;
    text_ += line;
}

// Starts from an empty string, so the mark, when asked for, is the first thing written.
std::string WriteCsv(const TCsvRows& rows, const TCsvWriteOptions& options) {
    std::string text;
    TCsvWriter writer(text, options);
    for (const auto& row : rows) writer.Row(row);
    return text;
}

// ---- Roster import ----

namespace {

// Only spaces and tabs are trimmed; a text made only of them gives an empty string.
std::string Trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return std::string(text.substr(first, text.find_last_not_of(" \t") - first + 1));
}

std::string LowerAscii(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

bool IsOneOf(const std::string& text, std::initializer_list<std::string_view> names) {
    return std::find(names.begin(), names.end(), text) != names.end();
}

void CheckColumn(const TCsvTable& table, int column, const char* role) {
    // -1 means the role is not used and passes; any other column must fall within the widest row.
    // The message numbers columns from 1.
    if (column < 0 || static_cast<std::size_t>(column) < table.ColumnCount()) return;
    throw TGradebookError("The roster has no column " + std::to_string(column + 1) + " for the " +
                          role + "; its rows have at most " + std::to_string(table.ColumnCount()) +
                          " columns.");
}

// A column's text as the spreadsheet meant it.
std::string CellText(const TCsvTable& table, std::size_t row, int column) {
    if (column < 0) return {};
    return UnquoteSpreadsheetText(table.Field(row, static_cast<std::size_t>(column)));
}

// A row with no fields, or only blank ones, is blank.
bool IsBlankRow(const TCsvRow& row) {
    return std::all_of(row.Fields.begin(), row.Fields.end(),
                       [](const std::string& field) { return Trimmed(field).empty(); });
}

// Cuts a text to what the file format stores; true when it was longer.
bool CutTo(std::string& text, std::size_t maxBytes) {
    // Utf8Prefix does the cut to at most maxBytes.
    if (text.size() <= maxBytes) return false;
    text = std::string(Utf8Prefix(text, maxBytes));
    return true;
}

// The columns the first row names by their titles; Name stays -1 when it names no name column.
TRosterColumns HeaderColumns(const TCsvTable& table) {
    // Titles are trimmed and lowercased first, so " Student Name " matches. Each role takes the
    // first column whose title fits, and a column can fill only one role.
    TRosterColumns columns{-1, -1, -1};
    if (!table.Rows.empty()) {
        for (std::size_t k = 0; k < table.Rows[0].Fields.size(); ++k) {
            const std::string title = LowerAscii(Trimmed(table.Rows[0].Fields[k]));
            const int column = static_cast<int>(k);
            if (columns.Name < 0 &&
                IsOneOf(title, {"name", "names", "student", "student name", "full name"}))
                columns.Name = column;
            else if (columns.ID < 0 &&
                     IsOneOf(title, {"id", "student id", "id number", "number", "student number"}))
                columns.ID = column;
            else if (columns.Notes < 0 && IsOneOf(title, {"notes", "note", "comments", "comment"}))
                columns.Notes = column;
        }
    }
    return columns;
}

}  // namespace

// A header is recognized only by a name title.
bool HasRosterHeader(const TCsvTable& table) { return HeaderColumns(table).Name >= 0; }

// Falls back to columns 0, 1 and 2 by position, as far as the widest row has them: two columns
// give {0, 1, -1}.
TRosterColumns GuessRosterColumns(const TCsvTable& table, bool hasHeader) {
    if (hasHeader) {
        const TRosterColumns named = HeaderColumns(table);
        if (named.Name >= 0) return named;
    }
    const std::size_t count = table.ColumnCount();
    return {0, count > 1 ? 1 : -1, count > 2 ? 2 : -1};
}

TRosterResult ImportRoster(TGradebookData& book, const TCsvTable& table,
                           const TRosterColumns& columns, bool hasHeader) {
    // Every column is validated and every new student built before the book is touched.
    if (columns.Name < 0)
        throw TGradebookError("The roster needs a column with the students' names.");
    CheckColumn(table, columns.Name, "names");
    CheckColumn(table, columns.ID, "IDs");
    CheckColumn(table, columns.Notes, "notes");
    // Students are keyed by the pair of name and ID, so one name with two different IDs yields two
    // students.
    std::set<std::pair<std::string, std::string>> known;
    for (const auto& student : book.Students) known.emplace(student->Name, student->ID);
    std::set<std::pair<std::string, std::string>> listed;
    TRosterResult result;
    std::vector<std::unique_ptr<TStudent>> students;
    // With a header, the first row is left out of the import.
    for (std::size_t r = hasHeader ? 1 : 0; r < table.Rows.size(); ++r) {
        if (IsBlankRow(table.Rows[r])) continue;
        TRosterRow row;
        row.Line = table.Rows[r].Line;
        // Names and IDs are unquoted and trimmed; notes are unquoted but kept with their spaces.
        row.Name = Trimmed(CellText(table, r, columns.Name));
        row.ID = Trimmed(CellText(table, r, columns.ID));
        std::string notes = CellText(table, r, columns.Notes);
        // The bitwise | makes all three cuts happen. The key below is built from the cut texts, so
        // duplicates are compared on them.
        row.Shortened = CutTo(row.Name, kMaxShortString) | CutTo(row.ID, kMaxShortString) |
                        CutTo(notes, kMaxLongString);
        const std::pair key(row.Name, row.ID);
        // Reasons come in order of priority: no name, then already in the book, then seen earlier
        // in the file; a row already in the book is never entered into listed.
        if (row.Name.empty())
            row.Reason = "no name";
        else if (known.count(key) > 0)
            row.Reason = "already in the gradebook";
        else if (!listed.insert(key).second)
            row.Reason = "listed twice in the file";
        if (!row.Reason.empty()) {
            result.Skipped.push_back(std::move(row));
            continue;
        }
        auto student = std::make_unique<TStudent>();
        student->Name = row.Name;
        student->ID = row.ID;
        student->Notes = std::move(notes);
        students.push_back(std::move(student));
        result.Added.push_back(std::move(row));
    }
    const int before = book.Students.Count();
    // If an Add throws, the students this call added are removed from the end before rethrowing,
    // leaving the book's student list at its earlier length.
    try {
        for (auto& student : students) book.Students.Add(std::move(student));
    } catch (...) {
        while (book.Students.Count() > before) book.Students.Delete(book.Students.Count() - 1);
        throw;
    }
    return result;
}

// ---- Export ----

namespace {

const std::vector<std::string> kAverageTitles = {"Average", "Letter", "Override",
                                                 "Invalid entries"};

// The average as a number and its letter as the gradebook shows them; an override that is
// blank or cannot be read shows as "*" there, so it exports no average.
std::vector<std::string> AverageCells(const TGradebookData& book, int j) {
    const TStudent& student = book.Students[j];
    // No override counts as a number. With a number, the average and its computed letter show;
    // with a letter override, the average and that letter; an excused one shows only its text; any
    // other kind shows neither, nor does an invalid average.
    const TEntryKind overrideKind =
        student.HasOverride() ? book.ParseEntry(student.OverrideGrade).Kind : ekNumber;
    std::string average;
    std::string letter;
    if (student.AverageValid) {
        if (overrideKind == ekNumber || overrideKind == ekLetter)
            average = FormatReal(student.Average);
        if (overrideKind == ekNumber) letter = book.LetterFor(student.Average);
        if (overrideKind == ekLetter || overrideKind == ekExcused) letter = student.OverrideGrade;
    }
    return {average, letter, student.HasOverride() ? "yes" : "",
            student.HasInvalidEntries ? "yes" : ""};
}

std::vector<std::string> Header(const TGradebookData& book, bool withGrades) {
    // Grade names, in book order, go between ID and the four average columns.
    std::vector<std::string> header = {"Name", "ID"};
    if (withGrades)
        for (const auto& grade : book.Grades) header.push_back(grade->Name);
    header.insert(header.end(), kAverageTitles.begin(), kAverageTitles.end());
    return header;
}

// Hands `take` the header, then one row per student: name, ID, the entries when
// `withGrades`, averages.
template <class TakeRow>
void ExportRows(const TGradebookData& book, bool withGrades, int form, TakeRow take) {
    // One row vector is reused; after each move it is reassigned at the top of the loop.
    take(Header(book, withGrades));
    std::vector<std::string> row;
    for (int j = 0; j < book.Students.Count(); ++j) {
        row = {book.Students[j].Name, book.Students[j].ID};
        if (withGrades)
            for (int i = 0; i < book.Grades.Count(); ++i) row.push_back(book.EntryText(i, j, form));
        const std::vector<std::string> averages = AverageCells(book, j);
        row.insert(row.end(), averages.begin(), averages.end());
        take(std::move(row));
    }
}

// Keeps every row in memory, whereas WriteExport passes each row to the writer as it is built.
TCsvRows ExportTable(const TGradebookData& book, bool withGrades, int form) {
    TCsvRows rows;
    ExportRows(book, withGrades, form,
               [&rows](std::vector<std::string>&& row) { rows.push_back(std::move(row)); });
    return rows;
}

void WriteExport(TCsvWriter& writer, const TGradebookData& book, bool withGrades, int form) {
    ExportRows(book, withGrades, form,
               [&writer](const std::vector<std::string>& row) { writer.Row(row); });
}

}  // namespace

// The averages table has no entry columns, so efExact only fills the form argument.
TCsvRows AveragesTable(const TGradebookData& book) { return ExportTable(book, false, efExact); }

TCsvRows EntriesTable(const TGradebookData& book, int form) {
    return ExportTable(book, true, form);
}

void WriteAveragesCsv(TCsvWriter& writer, const TGradebookData& book) {
    WriteExport(writer, book, false, efExact);
}

void WriteEntriesCsv(TCsvWriter& writer, const TGradebookData& book, int form) {
    WriteExport(writer, book, true, form);
}

}  // namespace tq
