// Finding the student or grade a command line names.

#include <charconv>
#include <vector>

#include "cli_internal.h"

namespace tq {
namespace {

// Digits only: a sign, a space or empty text makes it a name, so "-1" is looked up as a name.
bool IsNumber(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// Shows 0-based indices as 1-based, so {0, 3} gives "1, 4".
std::string PositionList(const std::vector<int>& indices) {
    std::string list;
    for (const int j : indices) list += (list.empty() ? "" : ", ") + std::to_string(j + 1);
    return list;
}

// A 1-based position among `count` items, else the one item whose name is `text`; `noun` is
// "student" or "grade".
template <class Name>
int FindItem(std::string_view text, int count, Name nameOf, const std::string& noun) {
    const std::string given(text);
    // All-digit text is always taken as a position, so a student named "12" can be reached only by
    // position. Too many digits for long long make from_chars fail, which gives the same error as
    // a position out of range.
    if (IsNumber(text)) {
        long long position = 0;
        const auto result = std::from_chars(text.data(), text.data() + text.size(), position);
        if (result.ec == std::errc() && position >= 1 && position <= count)
            return static_cast<int>(position - 1);
        throw TUsageError("there is no " + noun + " " + given + "; the book has " +
                          std::to_string(count) + " " + noun + "s");
    }
    std::vector<int> matches;
    // An exact, case-sensitive comparison over every item, so all duplicates are found and
    // reported rather than the first one taken.
    for (int k = 0; k < count; ++k)
        if (nameOf(k) == text) matches.push_back(k);
    if (matches.empty()) throw TUsageError("no " + noun + " is named \"" + given + "\"");
    if (matches.size() > 1)
        throw TUsageError("several " + noun + "s are named \"" + given + "\", at positions " +
                          PositionList(matches) + "; give the position instead");
    return matches.front();
}

}  // namespace

int FindStudent(const TGradebookData& book, std::string_view student) {
    return FindItem(
        student, book.Students.Count(),
        [&book](int j) -> const std::string& { return book.Students[j].Name; }, "student");
}

int FindGrade(const TGradebookData& book, std::string_view grade) {
    return FindItem(
        grade, book.Grades.Count(),
        [&book](int i) -> const std::string& { return book.Grades[i].Name; }, "grade");
}

}  // namespace tq
