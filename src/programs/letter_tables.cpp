/*
 * Builds the four letter tables as TRealList values, each made fresh on every call by MakeList
 * from a fixed list of letter and number pairs. The two scale tables run from the highest number
 * down to F at 0. The two value tables give each letter a number and add EX at kExcusedValue.
 */
#include "letter_tables.h"

#include <initializer_list>
#include <utility>

namespace tq {
namespace {

// The excused letter: a value of -1000 or less makes every average skip the entry.
constexpr double kExcusedValue = -1000;

// Calls Add once per pair, in the order the pairs are written.
TRealList MakeList(std::initializer_list<std::pair<const char*, double>> lines) {
    TRealList list;
    for (const auto& [letter, value] : lines) list.Add(letter, value);
    return list;
}

}  // namespace

TRealList StandardLetterScale() {
    return MakeList({{"A", 90}, {"B", 80}, {"C", 70}, {"D", 60}, {"F", 0}});
}

TRealList StandardLetterValues() {
    return MakeList({{"A", 95}, {"B", 85}, {"C", 75}, {"D", 65}, {"F", 50}, {"EX", kExcusedValue}});
}

TRealList PlusMinusLetterScale() {
    return MakeList({{"A", 93},
                     {"A-", 90},
                     {"B+", 87},
                     {"B", 83},
                     {"B-", 80},
                     {"C+", 77},
                     {"C", 73},
                     {"C-", 70},
                     {"D+", 67},
                     {"D", 63},
                     {"D-", 60},
                     {"F", 0}});
}

// Each letter is worth the middle of its band on the plus/minus scale.
TRealList PlusMinusLetterValues() {
    // For example, B- is 81.5, halfway between B- at 80 and B at 83 on the plus/minus scale.
    return MakeList({{"A+", 98},
                     {"A", 96},
                     {"A-", 91.5},
                     {"B+", 88.5},
                     {"B", 85},
                     {"B-", 81.5},
                     {"C+", 78.5},
                     {"C", 75},
                     {"C-", 71.5},
                     {"D+", 68.5},
                     {"D", 65},
                     {"D-", 61.5},
                     {"F", 50},
                     {"EX", kExcusedValue}});
}

}  // namespace tq
