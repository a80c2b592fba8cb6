#pragma once
// Seeded synthetic gradebooks for benchmarks, fuzzing seeds and examples.

#include <cstdint>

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

}  // namespace tq
