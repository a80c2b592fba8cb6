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

// A plausible score in points on a grade worth `points`, for a student whose usual result is
// `ability` percent: halves on small grades, whole points on larger ones.
std::string RandomScoreText(double points, double ability, TSeededRandom& random);

}  // namespace tq
