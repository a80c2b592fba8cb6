#pragma once
// Grades from CSV: the scores of an online quiz or a school system, matched to the book's
// students by ID, else by exact name, else by name ignoring case, accents, extra spaces and
// "Last, First" order, and written into one grade. Planning reads the table and changes
// nothing, so a caller can show the plan before applying it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "csv.h"
#include "gradebook.h"

namespace tq {

// A table, a column list or a grade that cannot be imported; nothing was changed.
class TGradeImportError : public TGradebookError {
  public:
    using TGradebookError::TGradebookError;
};

// Which columns (0-based; -1 for none) hold what. The name is one column, or a first and a
// last name column.
struct TGradeImportColumns {
    int Name = -1;
    int First = -1;
    int Last = -1;
    int ID = -1;
    int Score = -1;
};

// Whether the first row names the columns ("Name", "Student ID", "Score", ...).
bool HasGradeImportHeader(const TCsvTable& table);
// The columns a header row names (the score in the last column when no title names it);
// without a header name, ID and score in the first three columns (name and score when there
// are two). Throws TGradeImportError when there is no column of names or of scores.
TGradeImportColumns GuessGradeImportColumns(const TCsvTable& table, bool hasHeader);
// "name,id,score": the roles of the columns in order (name, first, last, id, score; "-" or
// nothing skips one). Throws TGradeImportError for an unknown or repeated role, or a list
// without names or scores.
TGradeImportColumns ParseGradeImportColumns(std::string_view list);

// A name for loose matching: lower case, Latin accents removed, spaces collapsed, and
// "Last, First" turned into "first last".
std::string LooseName(std::string_view name);

enum class TStudentMatch : std::uint8_t {
    ByID,
    ByName,
    ByLooseName,  // case, accents, spaces or "Last, First" order differ
    None,
    Several
};

struct TGradeImportOptions {
    int Grade = -1;           // the grade written into, when NewGrade is empty
    std::string NewGrade;     // else a grade of this name appended to the book
    // What the scores are out of; they are scaled to the grade's points. For a new grade,
    // its points (default: the book's default points), and the scores are written as they are.
    std::optional<double> Points;
    bool Overwrite = false;   // replace entries that are not blank
    bool AddMissing = false;  // append the students of rows that match nobody
    bool HasHeader = true;
    TGradeImportColumns Columns;
};

enum class TImportOutcome : std::uint8_t { Written, Kept, Skipped };

struct TGradeImportRow {
    int Line = 0;
    std::string Name;  // as in the table (first and last joined), trimmed
    std::string ID;
    std::string Score;
    TStudentMatch Match = TStudentMatch::None;
    int Student = -1;             // the matched student, or the position an added one gets
    std::vector<int> Candidates;  // the students a row matched several of
    bool AddsStudent = false;
    std::string Entry;  // the entry written
    TImportOutcome Outcome = TImportOutcome::Skipped;
    std::string Reason;  // why an entry was kept or a row skipped
};

struct TGradeImportPlan {
    int Grade = -1;  // the grade's position, also for a new grade (the end of the list)
    bool NewGrade = false;
    std::string GradeName;
    double GradePoints = 0;
    std::vector<TGradeImportRow> Rows;  // every row but the header and blank rows

    int Count(TImportOutcome outcome) const;
    int AddedStudents() const;
};

// Matches every row and works out each entry; the book is not changed. Throws
// TGradeImportError for a grade out of range or without points, a new grade named like an
// existing one, or columns outside the table.
TGradeImportPlan PlanGradeImport(const TGradebookData& book, const TCsvTable& table,
                                 const TGradeImportOptions& options);
// Appends the new grade and students of the plan, writes its entries and recomputes.
void ApplyGradeImport(TGradebookData& book, const TGradeImportPlan& plan);

// "ID", "name", "loose name", "no match", "several students".
const char* StudentMatchName(TStudentMatch match);

}  // namespace tq
