#pragma once
// Looks a gradebook over for likely mistakes: blank names, zero weights or points, unreadable
// entries, missing import files and inconsistent categories.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tq {

class TGradebookData;

enum TFinderKind : std::uint8_t {
    fkEntry = 0,
    fkGrade = 1,
    fkStudent = 2,
    fkCategoryTable = 3,
    fkCategoryGrades = 5
};

// Where a problem is.
struct TErrorFinder {
    std::uint8_t Kind = fkEntry;
    std::int32_t Index = 0;
    std::int32_t SubIndex = 0;
    bool operator==(const TErrorFinder&) const = default;
};

enum class TSeverity : std::uint8_t { Warning, Error };

struct TCheckProblem {
    std::string Message;
    TSeverity Severity = TSeverity::Warning;
    TErrorFinder Finder;
};

// "Warning" or "Error".
const char* SeverityText(TSeverity severity);

struct TCheckResult {
    std::vector<TCheckProblem> Problems;
    int Errors = 0;
    int Warnings = 0;
    int Entries = 0;  // entries examined
    int Blanks = 0;
};

// Runs the grade, student, entry and category checks in that order. Resets out-of-range
// category indices of grades to 0 (the only change it makes).
TCheckResult CheckGradebook(TGradebookData& book);

// Receives each problem as the check finds it.
using TProblemSink = std::function<void(const TCheckProblem&)>;
// The same check handing every problem to `sink` instead of keeping it, so that a book of many
// problems never holds them all: the result has the counters and no problems.
TCheckResult CheckGradebook(TGradebookData& book, const TProblemSink& sink);
// Only the counters, without the work of writing the problems' messages.
TCheckResult CountProblems(TGradebookData& book);

}  // namespace tq
