// Finding missing work: blank entries of grades dated before a day.

#include "missing_work.h"

#include <charconv>
#include <chrono>
#include <cmath>

namespace tq {

namespace {

// 1899-12-30, the day dates count from, is this many days before 1970-01-01.
constexpr double kDateEpochOffset = 25569;

bool ReadNumber(std::string_view text, int& value) {
    // Only plain digits pass, so signs, spaces and empty fields are rejected and every field read
    // is zero or more.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos)
        return false;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // A field too large for int makes from_chars report an error, and the result is then false.
    return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

}  // namespace

bool IsMissingWork(const TGradebookData& book, int i, int j, double before) {
    // Indices out of range give false rather than reading past either list.
    if (!book.Grades.InRange(i) || !book.Students.InRange(j)) return false;
    const TGrade& grade = book.Grades[i];
    // A grade's date may carry a time of day: the day is what counts.
    return !grade.ExtraCredit && std::floor(grade.Date) < before &&
           book.ParseEntry(book.Entry(i, j)).Kind == ekBlank;
}

// Students form the outer loop, so the result is in student order and each student's grade indices
// rise; only students with at least one missing grade are kept.
std::vector<TMissingWork> FindMissingWork(const TGradebookData& book, double before) {
    std::vector<TMissingWork> missing;
    for (int j = 0; j < book.Students.Count(); ++j) {
        TMissingWork student{j, {}};
        for (int i = 0; i < book.Grades.Count(); ++i)
            if (IsMissingWork(book, i, j, before)) student.Grades.push_back(i);
        if (!student.Grades.empty()) missing.push_back(std::move(student));
    }
    return missing;
}

std::optional<double> ParseIsoDate(std::string_view text) {
    int year = 0;
    int month = 0;
    int day = 0;
    if (text.size() != 10 || text[4] != '-' || text[7] != '-' ||
        !ReadNumber(text.substr(0, 4), year) || !ReadNumber(text.substr(5, 2), month) ||
        !ReadNumber(text.substr(8, 2), day))
        return std::nullopt;
    const std::chrono::year_month_day date{std::chrono::year(year),
                                           std::chrono::month(static_cast<unsigned>(month)),
                                           std::chrono::day(static_cast<unsigned>(day))};
    // ok() rejects month 0 or 13, day 0, and a day past the end of its month, such as the 30th of
    // February.
    if (!date.ok()) return std::nullopt;
    // sys_days counts days from the 1970 epoch, so its day 0 becomes day number 25569.
    const auto days = std::chrono::sys_days(date).time_since_epoch().count();
    return static_cast<double>(days) + kDateEpochOffset;
}

}  // namespace tq
