/*
 * Defines the designer's variable table and the lookup that checks a bare name against it. Rows
 * are grouped under headings, with each variable's stored name carrying one leading blank.
 * IsListedVariable adds that blank and scans every row, so only names stored with the blank can
 * match. The heading rows "Student", "Grade", "Grade Entry" and "Category" carry no blank and are
 * therefore never found by the lookup.
 */
#include "report_variables.h"

namespace tq {

// The array length is fixed by kGBReportVariableCount, so a row added here needs that constant
// raised as well; more initializers than the length do not compile.
const std::array<TGBReportVariableRecord, kGBReportVariableCount> GBReportVariables = {{
    {"Student", vsHeading},
    {" Student", vsStudent},
    {" Student Name", vsStudent},
    {" Student ID", vsStudent},
    {" Student Initials", vsStudent},
    {" Student Index", vsStudent},
    {" Student Notes", vsStudent},
    {" Student Notes First Line Only", vsStudent},
    {" Student Average Number", vsStudent},
    {" Student Average Letter", vsStudent},
    {" Student Average Number and Letter", vsStudent},
    {"Grade", vsHeading},
    {" Grade Name", vsGrade},
    {" Grade Points", vsGrade},
    {" Grade Weight", vsGrade},
    {" Grade Category", vsGrade},
    {" Grade Curved Yes Only", vsGrade},
    {" Grade Curved Yes or No", vsGrade},
    {" Grade Curve Amount", vsGrade},
    {" Grade Extra Credit Yes Only", vsGrade},
    {" Grade Extra Credit Yes or No", vsGrade},
    {" Grade Date Short", vsGrade},
    {" Grade Date Long", vsGrade},
    {" Grade Notes", vsGrade},
    {" Grade Notes First Line Only", vsGrade},
    {" Grade Percent of Grade", vsGrade},
    {" Class Average Number", vsGrade},
    {" Class Average Letter", vsGrade},
    {" Class Average Number and Letter", vsGrade},
    {"Grade Entry", vsHeading},
    {" Grade Entry", vsGradeEntry},
    {" Grade Entry Exact", vsGradeEntry},
    {" Grade Entry Curved", vsGradeEntry},
    {" Grade Entry Letter", vsGradeEntry},
    {" Grade Entry Number", vsGradeEntry},
    {" Grade Entry Number and Letter", vsGradeEntry},
    {" Grade Entry Note", vsGradeEntry},
    {" Grade Entry Percent", vsGradeEntry},
    {" Grade Entry Percent * Weight", vsGradeEntry},
    {" Grade Entry Dropped", vsGradeEntry},
    {"Category", vsHeading},
    {" Category Name", vsCategory},
    {" Category Percent of Grade", vsCategory},
    {" Category Drop the Lowest Text", vsCategory},
    {" Category Total Weights", vsCategory},
    {" Category Total Points", vsCategory},
    {"General", vsGeneral},
    {" Teacher", vsGeneral},
    {" School", vsGeneral},
    {" Class Name", vsGeneral},
    {" Class Number", vsGeneral},
    {" Page Number", vsGeneral},
    {" Total Pages", vsGeneral},
    {" Chart Description", vsChart},
    {" Chart Number", vsChart},
    {" Chart Inits", vsChart},
    {" Chart Value", vsChart},
    {" Chart Name", vsChart},
    // Page numbers within a group (a student's pages of a progress report), after the rows
    // every report knows.
    {" Group Page Number", vsGeneral},
    {" Group Total Pages", vsGeneral},
}};

bool IsListedVariable(const QString& name) {
    // Prefixing the blank is what lets "Teacher" match " Teacher" while heading rows never match.
    // A name that already starts with a blank, such as " Teacher", becomes "  Teacher" and is not
    // found.
    const QString listed = QLatin1Char(' ') + name;
    for (const TGBReportVariableRecord& row : GBReportVariables)
        if (listed == QLatin1String(row.Name)) return true;
    return false;
}

}  // namespace tq
