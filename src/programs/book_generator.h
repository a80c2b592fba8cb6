#pragma once
// Seeded synthetic gradebooks for benchmarks, fuzzing seeds and examples.

#include <cstdint>
#include <string>

#include "seeded_random.h"

namespace tq {

class TGradebookData;

struct TGeneratorOptions {
    int Students = 30;
    int Grades = 12;
    int Categories = 3;  // 0: no categories of its own
    std::uint32_t Seed = 1;
};

// Fills `book` (cleared first) with a realistic mix: numbers, letters, notes, blanks, a few
// invalid and excused entries; categories with drops; curves; extra credit. The same options
// always give the same book. Does not recompute.
void GenerateBook(TGradebookData& book, const TGeneratorOptions& options);

// Empties `book` and gives it what every synthetic book starts from: a biology class of the
// given number, no password, default points 100 and weight 1, students and grades in user
// order, and the standard letter tables.
void StartSyntheticBook(TGradebookData& book, const std::string& classNumber);

// A plausible score in points on a grade worth `points`, for a student whose usual result is
// `ability` percent: halves on small grades, whole points on larger ones.
std::string RandomScoreText(double points, double ability, TSeededRandom& random);

}  // namespace tq
