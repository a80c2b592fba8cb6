#pragma once
// Missing work: the grades dated before a day whose entry a student has left blank. Excused
// entries are not missing, and neither is extra credit, which nobody owes.

#include <optional>
#include <string_view>
#include <vector>

#include "gradebook.h"

namespace tq {

struct TMissingWork {
    int Student = 0;
    std::vector<int> Grades;  // in grade order
};

// Grade i dated before `before` (a day number, days since 30 December 1899) is missing for
// student j when the entry is blank; false for indices out of range.
bool IsMissingWork(const TGradebookData& book, int i, int j, double before);

// Every student with missing work before `before`, in student order, each with the grades.
std::vector<TMissingWork> FindMissingWork(const TGradebookData& book, double before);

// "YYYY-MM-DD" as a day number; nullopt for any other text or a day that does not exist.
std::optional<double> ParseIsoDate(std::string_view text);

}  // namespace tq
