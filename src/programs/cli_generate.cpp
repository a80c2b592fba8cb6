// tallyquill generate: a seeded synthetic gradebook.

#include <cstdint>

#include "book_generator.h"
#include "cli_internal.h"

namespace tq {
namespace {

// Bounds that keep a generated book within the file format and a few hundred megabytes.
constexpr long long kMaxStudents = 100000;
// 32767 is the largest value of a signed 16-bit integer.
constexpr long long kMaxGrades = 32767;  // entries per student are counted in 16 bits
// Caps students times grades: 100000 students with 100 grades make exactly 10000000 and pass,
// while one more grade fails.
constexpr long long kMaxEntries = 10000000;
constexpr long long kMaxCategories = 100;
// The top of the uint32_t range, so the cast of the seed in RunGenerate never wraps.
constexpr long long kMaxSeed = UINT32_MAX;

// Throws TUsageError when the option is absent or lies outside low to high inclusive; every bound
// here fits in int, so the callers' casts to int keep the value.
long long Bounded(const std::optional<long long>& value, const char* option, long long low,
                  long long high) {
    if (!value) throw TUsageError(std::string(option) + " is required");
    if (*value < low || *value > high)
        throw TUsageError(std::string(option) + " must be from " + std::to_string(low) + " to " +
                          std::to_string(high));
    return *value;
}

}  // namespace

int RunGenerate(const TCliArguments& args, std::ostream& out) {
    RequireOperands(args, 1,
                    "generate --students N --grades M [--categories C] [--seed S] OUT.gbd");
    TGeneratorOptions options;
    options.Students = static_cast<int>(Bounded(args.Students, "--students", 0, kMaxStudents));
    options.Grades = static_cast<int>(Bounded(args.Grades, "--grades", 0, kMaxGrades));
    // Multiplied in long long because 100000 times 32767 is about 3.3 billion, more than an int
    // holds.
    if (static_cast<long long>(options.Students) * options.Grades > kMaxEntries)
        throw TUsageError("--students times --grades must not exceed " +
                          std::to_string(kMaxEntries));
    // Without --categories or --seed the defaults of TGeneratorOptions stay.
    if (args.Categories)
        options.Categories =
            static_cast<int>(Bounded(args.Categories, "--categories", 0, kMaxCategories));
    if (args.Seed)
        options.Seed = static_cast<std::uint32_t>(Bounded(args.Seed, "--seed", 0, kMaxSeed));
    TGradebookData book;
    GenerateBook(book, options);
    const std::string& path = args.Operands[0];
    book.SaveToFile(path);
    out << "Wrote " << path << ": " << options.Students << " students, " << options.Grades
        << " grades\n";
    return kExitOk;
}

}  // namespace tq
