#pragma once
// "What would it take?": the smallest score on one grade, or the smallest percent on every
// blank grade of a student, that brings the student's average to a target, found with the
// book's own averaging (categories, drops, curves, extra credit, overrides).

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "gradebook.h"

namespace tq {

enum class TWhatIfStatus : std::uint8_t {
    Needed,       // a score in range reaches the target; Needed is the smallest
    Unreachable,  // even full points fall short
    Always        // the target is reached with any score, 0 included
};

struct TWhatIfQuestion {
    int Student = -1;
    // One grade, or (when AllBlank) every grade whose entry is blank for the student.
    int Grade = -1;
    bool AllBlank = false;
    double TargetPercent = 0;
};

struct TWhatIfAnswer {
    TWhatIfStatus Status = TWhatIfStatus::Unreachable;
    // Points on the grade, or for AllBlank the percent given to every blank grade; a multiple
    // of 0.01 (or the grade's full points). Meaningful when Status is Needed.
    double Needed = 0;
    double AverageWithNeeded = 0;
    // The average with full points (100 % on every blank grade); AverageAtFullValid is clear
    // when there is no average even then.
    double AverageAtFull = 0;
    bool AverageAtFullValid = false;
    // The average with 0 points (0 % on every blank grade); set when Status is Always.
    double AverageAtZero = 0;
    // The grades the answer fills in, in grade order.
    std::vector<int> Grades;
    // The student's average is overridden, so no score changes it.
    bool Overridden = false;
};

// Why a question cannot be asked, for the caller to report.
class TWhatIfError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Answers by bisection over the scores in steps of 0.01 (the average never falls when one
// entry rises, drops included). The book's entries are put back as they were and the
// student's average is recomputed from them before returning; the grades' and categories'
// per-student fields then describe this student, as after ComputeStudentAverage. Throws
// TWhatIfError for a student or grade out of range, a grade without points possible, or a
// student without blank grades.
TWhatIfAnswer AnswerWhatIf(TGradebookData& book, const TWhatIfQuestion& question);

// The lowest percent that earns `letter` on the book's numbers-to-letters scale (compared
// ignoring case and surrounding spaces); nullopt when no line of the scale gives it.
std::optional<double> LetterCutoff(const TGradebookData& book, std::string_view letter);

// A target typed by the teacher: a letter of the scale, else a percent ("85", "85.5",
// "85%"). Throws TWhatIfError naming the scale's letters otherwise.
double ParseWhatIfTarget(const TGradebookData& book, std::string_view target);

// The entry text for a score: the shortest number that reads back as exactly `points`.
std::string ScoreEntryText(double points);

// An average for teachers: rounded to 0.01, but never rounded up onto `target` when it is
// below it; followed by "=" and its letter when the scale gives one.
std::string WhatIfAverageText(const TGradebookData& book, double average, double target);

// One sentence: "needs 83.5 of 100 on Final Exam (average 80.02=B)", or why not.
std::string WhatIfAnswerText(const TGradebookData& book, const TWhatIfQuestion& question,
                             const TWhatIfAnswer& answer);

}  // namespace tq
