#pragma once
// How a student's average came about: every category and grade as the averaging saw them,
// read from the computation's own fields, with a plain-text rendering for teachers.

#include <cstdint>
#include <string>
#include <vector>

#include "gradebook.h"

namespace tq {

// What the averaging did with one grade of the student.
enum class TGradeUse : std::uint8_t {
    Counted,   // in the category's sums
    Dropped,   // counted, then taken out again as one of the category's lowest
    Blank,     // no entry: left out
    Excused,   // an excusing letter: left out
    Invalid,   // neither a number nor a known letter: left out
    NoWeight,  // the grade weighs nothing (weight 0, or an extra grade)
    NoPoints,  // the grade has no points possible
    TooLow     // a percent of -1000 or less reads as excused: left out
};

struct TExplainedGrade {
    int GradeIndex = 0;
    std::string Name;
    std::string Entry;  // as typed
    std::string Note;
    TEntryKind Kind = ekBlank;
    TGradeUse Use = TGradeUse::Blank;
    double Percent = 0;  // the percent the averaging used (counted and dropped grades)
    double Weight = 0;   // the effective weight
    double Points = 0;
    bool ExtraCredit = false;
    bool Curve = false;         // the grade is curved
    double CurveAmount = 0;     // points added by the curve
    bool CurveApplied = false;  // curved and not exempted by a leading "/"
    // An invalid entry that marks the average with "*" (an unknown letter in a grade that is
    // not curved is ignored without the mark).
    bool MarksAverage = false;
    // Dropped grades: the counted grades of the category with the same percent that were
    // kept, and whether every one of them comes after this grade (the tie went to the
    // earlier grade).
    std::vector<int> TiedWith;
    bool TieWentToEarlier = false;
};

struct TExplainedCategory {
    std::string Name;
    double Percent = 0;  // share of the final grade, in percent
    int DropLowest = 0;
    std::vector<TExplainedGrade> Grades;  // in grade order
    // Positions in `Grades` of the dropped grades, in the order they left the sums.
    std::vector<int> DropOrder;
    int Count = 0;                  // counted grades that are not extra credit, before dropping
    double WeightedPercentSum = 0;  // sum of percent times weight, after dropping
    double WeightUsed = 0;          // sum of the weights, after dropping
    // The category takes part in the average: it has counted grades.
    bool Counts() const { return Count > 0; }
    // The category average; only meaningful when the category counts and WeightUsed > 0.
    double Average() const { return WeightedPercentSum / WeightUsed; }
};

struct TAverageExplanation {
    int StudentIndex = -1;
    std::string StudentName;
    std::string StudentID;
    bool HasGrades = false;
    std::vector<TExplainedCategory> Categories;
    double PercentTotal = 0;     // sum of the percents of the categories that count
    double ComputedAverage = 0;  // before any override
    bool ComputedAverageValid = false;
    bool HasOverride = false;
    std::string OverrideGrade;
    TEntryKind OverrideKind = ekBlank;
    double OverrideValue = 0;
    double Average = 0;  // the book's `Average` of the student
    bool AverageValid = false;
    bool HasInvalidEntries = false;
    std::string Letter;       // LetterFor(Average) when valid
    std::string AverageText;  // as the table shows it
};

// Runs the student's average computation and reads what it did. Afterwards the grades'
// and categories' per-student fields describe student j, as after ComputeStudentAverage.
// An index outside the students gives an explanation with StudentIndex -1.
TAverageExplanation ExplainStudentAverage(TGradebookData& book, int j);

// A category's two sums from its grades' own numbers, added and taken out in the order the
// averaging did.
struct TCategorySums {
    double WeightedPercentSum = 0;
    double WeightUsed = 0;
};
TCategorySums RecomputeCategorySums(const TExplainedCategory& category);

// The average from the explanation's own numbers, in the averaging's order of operations,
// so it equals the book's to the last bit.
struct TRecomputedAverage {
    double Computed = 0;  // before any override
    bool ComputedValid = false;
    double Average = 0;
    bool Valid = false;
};
TRecomputedAverage RecomputeAverage(const TAverageExplanation& explanation);

// Teacher-readable lines, numbers as FormatReal shows them.
std::string ExplanationText(const TAverageExplanation& explanation);

// Short names of the uses and kinds, for JSON and tests.
const char* GradeUseName(TGradeUse use);
const char* EntryKindName(TEntryKind kind);

}  // namespace tq
