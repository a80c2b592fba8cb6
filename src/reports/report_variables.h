#pragma once
// The list of report variables the designer offers: headings and the variables under them.

#include <QString>
#include <array>

namespace tq {

enum TVariableScope {
    vsHeading = 0,
    vsStudent = 1,
    vsGrade = 2,
    vsGradeEntry = 3,
    vsCategory = 4,
    vsGeneral = 6,
    vsChart = 7,
};

// A heading's name has no leading blank; a variable's name begins with exactly one blank,
// which is not part of the variable's name.
struct TGBReportVariableRecord {
    const char* Name;
    int Scope;
};

// The 58 variables every gradebook report knows, and the page numbers within a group (a
// student's section of a progress report).
constexpr int kGBReportVariableCount = 60;
extern const std::array<TGBReportVariableRecord, kGBReportVariableCount> GBReportVariables;

// Whether `name` (without brackets) is one of the listed variables.
bool IsListedVariable(const QString& name);

}  // namespace tq
