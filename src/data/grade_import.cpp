// Grades from CSV: columns, loose names, matching, scores and the plan of what is written.

#include "grade_import.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

#include "whatif.h"

namespace tq {

namespace {

// The base letters of U+00C0 to U+017F (Latin-1 Supplement and Latin Extended-A).
constexpr std::string_view kLatinBase =
    "AAAAAAACEEEEIIIIDNOOOOO*OUUUUYTsaaaaaaaceeeeiiiidnooooo/ouuuuyty"
    "AaAaAaCcCcCcCcDdDdEeEeEeEeEeGgGgGgGgHhHhIiIiIiIiIiIiJjKkkLlLlLlLlLlNnNnNnnNnOoOoOoOoRrRrRrSs"
    "SsSsSsTtTtTtUuUuUuUuUuUuWwYyYZzZzZzs";
// Code point of the first entry of kLatinBase; a decoded code point `code` in range is looked up
// at index code - kLatinFirst.
constexpr char32_t kLatinFirst = 0xC0;
constexpr char32_t kCombiningFirst = 0x300;  // combining accents, dropped
constexpr char32_t kCombiningLast = 0x36F;

// Pairs a lower-case text with a pointer to one field of TGradeImportColumns, so a single loop can
// set whichever role a header title or a column-list entry names through `columns.*Role`.
struct TTitle {
    std::string_view Text;
    int TGradeImportColumns::*Role;
};

// Header titles that mark a column, compared with UpperTrimEquals; several titles share a role,
// and ReadTitle keeps the first column that claims it.
constexpr std::array<TTitle, 24> kTitles = {{
    {"name", &TGradeImportColumns::Name},
    {"student", &TGradeImportColumns::Name},
    {"student name", &TGradeImportColumns::Name},
    {"full name", &TGradeImportColumns::Name},
    {"first name", &TGradeImportColumns::First},
    {"first", &TGradeImportColumns::First},
    {"given name", &TGradeImportColumns::First},
    {"last name", &TGradeImportColumns::Last},
    {"last", &TGradeImportColumns::Last},
    {"surname", &TGradeImportColumns::Last},
    {"family name", &TGradeImportColumns::Last},
    {"id", &TGradeImportColumns::ID},
    {"student id", &TGradeImportColumns::ID},
    {"student number", &TGradeImportColumns::ID},
    {"id number", &TGradeImportColumns::ID},
    {"number", &TGradeImportColumns::ID},
    {"score", &TGradeImportColumns::Score},
    {"points", &TGradeImportColumns::Score},
    {"grade", &TGradeImportColumns::Score},
    {"mark", &TGradeImportColumns::Score},
    {"result", &TGradeImportColumns::Score},
    {"total", &TGradeImportColumns::Score},
    {"percent", &TGradeImportColumns::Score},
    {"percentage", &TGradeImportColumns::Score},
}};

// Role names of a column list, in the order of TGradeImportColumns.
constexpr std::array<TTitle, 5> kRoles = {{{"name", &TGradeImportColumns::Name},
                                           {"first", &TGradeImportColumns::First},
                                           {"last", &TGradeImportColumns::Last},
                                           {"id", &TGradeImportColumns::ID},
                                           {"score", &TGradeImportColumns::Score}}};

// Strips only spaces and tabs at both ends, so other whitespace such as a carriage return stays;
// an all-blank or empty text gives "". Example: "  Ana \t" gives "Ana".
std::string Trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return std::string(text.substr(first, text.find_last_not_of(" \t") - first + 1));
}

// Whether `cell` is a column title; its role goes to `found` unless taken by an earlier one.
bool ReadTitle(std::string_view cell, TGradeImportColumns& found, int column) {
    for (const TTitle& title : kTitles) {
        if (!UpperTrimEquals(cell, title.Text)) continue;
        // A later column with an already taken role still counts as a title but does not replace
        // it: "Score" in column 2 and "Total" in column 5 leave Score at 2.
        if (found.*title.Role < 0) found.*title.Role = column;
        return true;
    }
    return false;
}

// A single name column, or a first-name column alone, or a last-name column alone, is enough to
// build a row name.
bool HasNames(const TGradeImportColumns& columns) {
    return columns.Name >= 0 || columns.First >= 0 || columns.Last >= 0;
}

// Appends the lower-case ASCII base of a Latin letter, nothing for a combining accent, or
// the character's own bytes.
void AppendLoose(std::string& out, std::string_view text, std::size_t& pos) {
    // Advances `pos` by one or two bytes on every path, which the loop in LooseName relies on to
    // finish.
    const auto byte = static_cast<unsigned char>(text[pos]);
    if (byte < 0x80) {
        out += static_cast<char>(byte >= 'A' && byte <= 'Z' ? byte - 'A' + 'a' : byte);
        ++pos;
        return;
    }
    // Only a two-byte UTF-8 sequence (lead byte 110xxxxx followed by a 10xxxxxx byte) is decoded;
    // bytes of longer sequences and stray bytes fall through to the last line.
    if ((byte & 0xE0) == 0xC0 && pos + 1 < text.size() &&
        (static_cast<unsigned char>(text[pos + 1]) & 0xC0) == 0x80) {
        // Example: bytes 0xC3 0xA9 give (0x03 << 6) | 0x29 = 0xE9.
        const char32_t code = (static_cast<char32_t>(byte & 0x1F) << 6) |
                              (static_cast<unsigned char>(text[pos + 1]) & 0x3F);
        pos += 2;
        // A two-byte sequence decodes to at most 0x7FF, so only code points from kLatinFirst up to
        // the end of the table are folded to their table character.
        if (code >= kLatinFirst && code < kLatinFirst + kLatinBase.size()) {
            const char base = kLatinBase[code - kLatinFirst];
            out += static_cast<char>(base >= 'A' && base <= 'Z' ? base - 'A' + 'a' : base);
        } else if (code < kCombiningFirst || code > kCombiningLast) {
            out.append(text.substr(pos - 2, 2));
        }
        return;
    }
    // Bytes of three- and four-byte sequences, continuation bytes and malformed lead bytes are
    // copied one at a time, unchanged.
    out += text[pos++];
}

// Turns each run of spaces and tabs into one space and drops leading and trailing ones: " a\t\tb "
// gives "a b".
std::string CollapseSpaces(std::string_view text) {
    std::string out;
    for (const char c : text) {
        const bool space = c == ' ' || c == '\t';
        if (space && (out.empty() || out.back() == ' ')) continue;
        out += space ? ' ' : c;
    }
    if (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

// A default-built value (None, no students) is what MatchStudent returns as `{}` for no match.
struct TMatchResult {
    TStudentMatch Match = TStudentMatch::None;
    std::vector<int> Students;
};

// Returns the positions, in book order, of every student for which `equal` is true.
template <class Equal>
std::vector<int> StudentsWhere(const TGradebookData& book, Equal equal) {
    std::vector<int> found;
    for (int j = 0; j < book.Students.Count(); ++j)
        if (equal(book.Students[j])) found.push_back(j);
    return found;
}

// By ID, else by exact name, else by loose name; a step that finds several ends the search.
TMatchResult MatchStudent(const TGradebookData& book, const std::string& name,
                          const std::string& id) {
    // Two or more hits turn the result into Several whichever step found them, and the positions
    // are kept as the row's candidates.
    const auto result = [](TStudentMatch kind, std::vector<int> found) {
        return TMatchResult{found.size() > 1 ? TStudentMatch::Several : kind, std::move(found)};
    };
    // The row's ID is compared exactly, case included, with each student's trimmed ID; when no
    // student has it, the search goes on by name.
    if (!id.empty()) {
        auto found = StudentsWhere(book, [&](const TStudent& s) { return Trimmed(s.ID) == id; });
        if (!found.empty()) return result(TStudentMatch::ByID, std::move(found));
    }
    // With no name, a row whose ID matched nobody matches nobody.
    if (name.empty()) return {};
    // The row name is already trimmed by RowName; only the book's name is trimmed here.
    auto found = StudentsWhere(book, [&](const TStudent& s) { return Trimmed(s.Name) == name; });
    if (!found.empty()) return result(TStudentMatch::ByName, std::move(found));
    // Both sides are folded with LooseName, so "Smith,  Ana" and "ana smith" both become "ana
    // smith".
    const std::string loose = LooseName(name);
    found = StudentsWhere(book, [&](const TStudent& s) { return LooseName(s.Name) == loose; });
    if (!found.empty()) return result(TStudentMatch::ByLooseName, std::move(found));
    return {};
}

// "8,5" from a spreadsheet that writes decimal commas.
bool ReadScoreNumber(std::string text, double& value) {
    // A comma becomes the decimal point only when there is no dot and exactly one comma: "8,5"
    // becomes "8.5", while "1,234.5" and "1,2,3" are passed on unchanged.
    if (text.find('.') == std::string::npos && std::count(text.begin(), text.end(), ',') == 1)
        text[text.find(',')] = '.';
    // Rejects empty text and any infinite or NaN value the parse produces.
    return !text.empty() && TryParseReal(text, value) && std::isfinite(value);
}

// Rounds to two decimals, halves away from zero: 7.456 becomes 745.6, then 746, then 7.46.
double ToHundredths(double value) { return std::round(value * 100) / 100; }

// The entry for a score: points (scaled from `outOf`), a percent of the grade's points, or a
// letter of the book; nullopt with the reason otherwise.
std::optional<std::string> ScoreEntry(const TGradebookData& book, const std::string& score,
                                      double gradePoints, std::optional<double> outOf,
                                      std::string& reason) {
    double value = 0;
    // A trailing "%" is a percent of the grade's points: "85%" with 20 points gives 17.
    if (!score.empty() && score.back() == '%') {
        if (ReadScoreNumber(Trimmed(score.substr(0, score.size() - 1)), value))
            return ScoreEntryText(ToHundredths(value * gradePoints / 100));
    } else if (ReadScoreNumber(score, value)) {
        // A plain number is scaled when `outOf` is set: 8 out of 10 on a 20-point grade gives 16;
        // without `outOf` the value is written as read, unrounded.
        return ScoreEntryText(outOf ? ToHundredths(value * gradePoints / *outOf) : value);
    } else if (double letterValue = 0; book.LetterValues.LookupLetter(score, letterValue)) {
        return score;
    }
    // The caller leaves the row Skipped with this reason.
    reason = "\"" + score + "\" is not points, a percent or a letter of the book";
    return std::nullopt;
}

// Negative columns mean none and pass; any role at or past the table width is reported with its
// 1-based number before the check for names and scores.
void CheckColumns(const TCsvTable& table, const TGradeImportColumns& columns) {
    const auto width = static_cast<int>(table.ColumnCount());
    for (const TTitle& role : kRoles)
        if (columns.*role.Role >= width)
            throw TGradeImportError("The table has no column " +
                                    std::to_string(columns.*role.Role + 1) + " for the " +
                                    std::string(role.Text) + ".");
    if (!HasNames(columns) || columns.Score < 0)
        throw TGradeImportError("The table needs a column of names and a column of scores.");
}

// A single name column wins; otherwise first and last are joined with a space and trimmed, so a
// missing side leaves no stray space ("Ana" and "" give "Ana"), though spaces inside the fields
// stay.
std::string RowName(const TCsvTable& table, std::size_t r, const TGradeImportColumns& columns) {
    if (columns.Name >= 0) return Trimmed(table.Field(r, static_cast<std::size_t>(columns.Name)));
    const auto field = [&](int column) {
        return column >= 0 ? Trimmed(table.Field(r, static_cast<std::size_t>(column)))
                           : std::string();
    };
    return Trimmed(field(columns.First) + " " + field(columns.Last));
}

// A row with no fields, or with only empty or space-and-tab fields, counts as blank.
bool IsBlankRow(const TCsvRow& row) {
    for (const std::string& field : row.Fields)
        if (!Trimmed(field).empty()) return false;
    return true;
}

// Fills the grade's position, name and points, throwing before any row is read.
void StartPlan(const TGradebookData& book, const TGradeImportOptions& options,
               TGradeImportPlan& plan) {
    plan.NewGrade = !options.NewGrade.empty();
    if (plan.NewGrade) {
        plan.GradeName = Trimmed(options.NewGrade);
        // The name check is exact and case-sensitive against the trimmed new name.
        for (int i = 0; i < book.Grades.Count(); ++i)
            if (book.Grades[i].Name == plan.GradeName)
                throw TGradeImportError("There is already a grade named \"" + plan.GradeName +
                                        "\"; import into it by its name.");
        // The new grade's position is the end of the list, where ApplyGradeImport appends it.
        plan.Grade = book.Grades.Count();
        // For a new grade Points is its own point value, else the book's default.
        plan.GradePoints = options.Points ? *options.Points : book.DefaultPoints;
    } else {
        // The message gives the grade 1-based.
        if (!book.Grades.InRange(options.Grade))
            throw TGradeImportError("The book has no grade " + std::to_string(options.Grade + 1) +
                                    ".");
        plan.Grade = options.Grade;
        plan.GradeName = book.Grades[options.Grade].Name;
        plan.GradePoints = book.Grades[options.Grade].Points;
    }
    // `!(x > 0)` also rejects NaN; for an existing grade Points is the out-of value ScoreEntry
    // divides by, so a 0 stops here instead of dividing by zero.
    if (!(plan.GradePoints > 0) || (options.Points && !(*options.Points > 0)))
        throw TGradeImportError("The points of \"" + plan.GradeName + "\" must be above 0.");
}

// What happens to a matched (or added) student's entry.
void DecideEntry(const TGradebookData& book, const TGradeImportPlan& plan,
                 const TGradeImportOptions& options, std::optional<double> outOf,
                 TGradeImportRow& row) {
    // On an unreadable score ScoreEntry sets the reason and the row stays Skipped.
    const std::optional<std::string> entry =
        ScoreEntry(book, row.Score, plan.GradePoints, outOf, row.Reason);
    if (!entry) return;
    row.Entry = *entry;
    // A new grade or a student being added has no current entry, so only an existing grade and a
    // matched student can keep one.
    const bool existing = !plan.NewGrade && !row.AddsStudent;
    const std::string& current = existing ? book.Entry(plan.Grade, row.Student) : std::string();
    // Without Overwrite, any entry the book does not parse as blank is kept and quoted in the
    // reason.
    if (existing && !options.Overwrite && book.ParseEntry(current).Kind != ekBlank) {
        row.Outcome = TImportOutcome::Kept;
        row.Reason = "keeps \"" + current + "\"";
        return;
    }
    row.Outcome = TImportOutcome::Written;
}

}  // namespace

// Folds each character, then, if there is exactly one comma, moves the part after it to the front,
// then collapses spaces: "Smith, Ana" gives "smith, ana", then " ana smith", then "ana smith"; a
// name with two commas keeps them and its order.
std::string LooseName(std::string_view name) {
    std::string folded;
    for (std::size_t pos = 0; pos < name.size();) AppendLoose(folded, name, pos);
    const std::size_t comma = folded.find(',');
    if (comma != std::string::npos && folded.find(',', comma + 1) == std::string::npos)
        folded = folded.substr(comma + 1) + " " + folded.substr(0, comma);
    return CollapseSpaces(folded);
}

// `found` is scratch; the result is whether any cell of the first row is a known title, and
// ReadTitle is called on every cell because it comes before `||`.
bool HasGradeImportHeader(const TCsvTable& table) {
    if (table.Rows.empty()) return false;
    TGradeImportColumns found;
    bool titled = false;
    for (std::size_t c = 0; c < table.Rows.front().Fields.size(); ++c)
        titled = ReadTitle(table.Rows.front().Fields[c], found, static_cast<int>(c)) || titled;
    return titled;
}

TGradeImportColumns GuessGradeImportColumns(const TCsvTable& table, bool hasHeader) {
    TGradeImportColumns columns;
    const auto width = static_cast<int>(table.ColumnCount());
    if (hasHeader && !table.Rows.empty()) {
        const std::vector<std::string>& titles = table.Rows.front().Fields;
        for (std::size_t c = 0; c < titles.size(); ++c)
            ReadTitle(titles[c], columns, static_cast<int>(c));
        // A header whose score column has no known title takes the last column: "Student, ID, Quiz
        // 3" gives score column 2.
        if (columns.Score < 0 && width > 1) columns.Score = width - 1;
    } else if (width >= 3) {
        // Fields in the order Name, First, Last, ID, Score: name 0, ID 1, score 2; with one column
        // or none nothing is set and CheckColumns throws.
        columns = {0, -1, -1, 1, 2};
    } else if (width == 2) {
        columns = {0, -1, -1, -1, 1};
    }
    // A name column clears first and last titles so a row's name comes from one place.
    if (columns.Name >= 0) columns.First = columns.Last = -1;
    CheckColumns(table, columns);
    return columns;
}

TGradeImportColumns ParseGradeImportColumns(std::string_view list) {
    TGradeImportColumns columns;
    std::size_t start = 0;
    // `start <= size` lets a trailing empty piece be read; an empty list yields one empty piece
    // and then fails the final check.
    for (int column = 0; start <= list.size(); ++column) {
        // With no more commas `find` gives npos, clamped to the end, so the last piece runs to the
        // end and `start` becomes size + 1, ending the loop.
        const std::size_t comma = std::min(list.find(',', start), list.size());
        const std::string_view role = list.substr(start, comma - start);
        start = comma + 1;
        // A blank or "-" entry skips its column, but the column count still advances:
        // "name,-,score" gives name 0 and score 2.
        if (IsBlank(role) || UpperTrimEquals(role, "-")) continue;
        const TTitle* known = nullptr;
        for (const TTitle& candidate : kRoles)
            if (UpperTrimEquals(role, candidate.Text)) known = &candidate;
        if (known == nullptr)
            throw TGradeImportError("The columns are name, first, last, id, score or -, not \"" +
                                    std::string(role) + "\".");
        // A role named twice is an error rather than a later column winning.
        if (columns.*known->Role >= 0)
            throw TGradeImportError("The columns name \"" + std::string(role) + "\" twice.");
        columns.*known->Role = column;
    }
    if (!HasNames(columns) || columns.Score < 0)
        throw TGradeImportError("The columns must name the names and the scores.");
    return columns;
}

// Counts the plan's rows with the given outcome.
int TGradeImportPlan::Count(TImportOutcome outcome) const {
    return static_cast<int>(std::count_if(Rows.begin(), Rows.end(), [outcome](const auto& row) {
        return row.Outcome == outcome;
    }));
}

// Counts rows that add a student and are written, the students ApplyGradeImport appends.
int TGradeImportPlan::AddedStudents() const {
    return static_cast<int>(std::count_if(Rows.begin(), Rows.end(), [](const auto& row) {
        return row.AddsStudent && row.Outcome == TImportOutcome::Written;
    }));
}

TGradeImportPlan PlanGradeImport(const TGradebookData& book, const TCsvTable& table,
                                 const TGradeImportOptions& options) {
    TGradeImportPlan plan;
    // Grade errors are thrown before column errors, and both before any row is read.
    StartPlan(book, options, plan);
    CheckColumns(table, options.Columns);
    const TGradeImportColumns& columns = options.Columns;
    // A new grade's Points are its own points, so its scores are written unscaled; for an existing
    // grade Points is the scale.
    const std::optional<double> outOf = plan.NewGrade ? std::nullopt : options.Points;
    // Each student's first row: a book's student by position, one to add by name and ID.
    std::map<std::string, int> lineOfStudent;
    int added = 0;
    // Row 0 is skipped when it is a header; line numbers come from the table, not from `r`.
    for (std::size_t r = options.HasHeader ? 1 : 0; r < table.Rows.size(); ++r) {
        if (IsBlankRow(table.Rows[r])) continue;
        TGradeImportRow row;
        row.Line = table.Rows[r].Line;
        row.Name = RowName(table, r, columns);
        row.ID = columns.ID >= 0 ? Trimmed(table.Field(r, static_cast<std::size_t>(columns.ID)))
                                 : std::string();
        row.Score = Trimmed(table.Field(r, static_cast<std::size_t>(columns.Score)));
        TMatchResult match = MatchStudent(book, row.Name, row.ID);
        row.Match = match.Match;
        if (match.Match == TStudentMatch::Several) {
            row.Candidates = std::move(match.Students);
            row.Reason = "matches several students";
        } else if (match.Match != TStudentMatch::None) {
            row.Student = match.Students.front();
        } else if (!options.AddMissing) {
            row.Reason = "matches no student";
        } else if (row.Name.empty()) {
            row.Reason = "matches no student and has no name to add";
        } else {
            row.AddsStudent = true;
        }
        const bool hasStudent = row.Student >= 0 || row.AddsStudent;
        // A matched student's key is its position; a student to add is keyed by "+", name, newline
        // and ID, so rows with the same name and ID add one student, the same name with different
        // IDs adds two, and the "+" keeps these keys apart from positions.
        const std::string key = row.AddsStudent ? "+" + row.Name + '\n' + row.ID
                                                : std::to_string(row.Student);
        // The key is recorded even when the first row has no score or an unreadable one, so a
        // later row for that student is still refused.
        const auto [first, isFirst] = hasStudent ? lineOfStudent.emplace(key, row.Line)
                                                 : std::pair(lineOfStudent.end(), false);
        if (!hasStudent) {
            // matched nobody or several: skipped with its reason
        } else if (!isFirst) {
            row.Reason =
                "the student already has a score from line " + std::to_string(first->second);
        } else if (row.Score.empty()) {
            row.Reason = "no score";
        } else {
            DecideEntry(book, plan, options, outOf, row);
        }
        // Only a student whose score is written is added; it goes after the book's students.
        if (row.AddsStudent) {
            // Positions follow the book's students in plan order: with 30 students the first
            // written added row gets 30, the next 31, the order in which ApplyGradeImport appends
            // them.
            row.AddsStudent = row.Outcome == TImportOutcome::Written;
            if (row.AddsStudent) row.Student = book.Students.Count() + added++;
        }
        plan.Rows.push_back(std::move(row));
    }
    return plan;
}

// Expects a plan made from this same book, unchanged since, because student positions and the
// grade position were worked out against it.
void ApplyGradeImport(TGradebookData& book, const TGradeImportPlan& plan) {
    if (plan.NewGrade) {
        auto grade = std::make_unique<TGrade>();
        grade->Name = plan.GradeName;
        grade->Points = plan.GradePoints;
        grade->Weight = book.DefaultWeight;
        book.Grades.Add(std::move(grade));
        // Every student gets an entry slot for the new grade before entries are written.
        book.PadAllEntries();
    }
    for (const TGradeImportRow& row : plan.Rows) {
        if (row.Outcome != TImportOutcome::Written) continue;
        if (row.AddsStudent) {
            auto student = std::make_unique<TStudent>();
            student->Name = row.Name;
            student->ID = row.ID;
            // Sized to the grade count, which already includes a new grade, so SetEntry lands at
            // `plan.Grade`.
            student->PadEntries(book.Grades.Count());
            book.Students.Add(std::move(student));
        }
        book.Students[row.Student].SetEntry(plan.Grade, row.Entry);
    }
    // Recomputed once after all entries are written.
    book.RecalcAll();
}

const char* StudentMatchName(TStudentMatch match) {
    switch (match) {
        case TStudentMatch::ByID:
            return "ID";
        case TStudentMatch::ByName:
            return "name";
        case TStudentMatch::ByLooseName:
            return "loose name";
        case TStudentMatch::None:
            return "no match";
        case TStudentMatch::Several:
            return "several students";
    }
    // Reached only for a value outside the named enumerators.
    return "";
}

}  // namespace tq
