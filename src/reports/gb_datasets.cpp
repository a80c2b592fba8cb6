#include "gb_datasets.h"

#include "chart_provider.h"
#include "gb_reports.h"
#include "gradebook.h"

namespace tq {

void TStudentSource::First() {
    const TGradebookData& book = FParent.ReportGradebook();
    TReportCursor& c = FParent.Cursor;
    c.LastStudent = book.Students.Count() - 1;
    c.CurrentStudent = book.FirstPrintStudent();
    c.PreviousStudent = c.CurrentStudent;
}

void TStudentSource::Next() {
    TReportCursor& c = FParent.Cursor;
    c.PreviousStudent = c.CurrentStudent;
    c.CurrentStudent = FParent.ReportGradebook().NextPrintStudent(c.CurrentStudent);
}

void TStudentSource::Prior() { FParent.Cursor.CurrentStudent = FParent.Cursor.PreviousStudent; }

bool TStudentSource::Eof() const {
    return FParent.Cursor.CurrentStudent > FParent.Cursor.LastStudent;
}

// Every visited grade makes its category the current one, so that a category footer printed
// after the last grade of its group describes that group, wherever the grade stands.
void TGradeSource::TakeCategory() {
    const TGradebookData& book = FParent.ReportGradebook();
    TReportCursor& c = FParent.Cursor;
    if (c.CurrentGrade > c.LastGrade || !book.Grades.InRange(c.CurrentGrade)) return;
    c.CurrentCategory = book.Grades[c.CurrentGrade].CategoryIndex;
}

void TGradeSource::First() {
    const TGradebookData& book = FParent.ReportGradebook();
    TReportCursor& c = FParent.Cursor;
    c.LastGrade = book.Grades.Count() - 1;
    c.CurrentGrade = book.FirstPrintGrade();
    c.PreviousGrade = 0;
    TakeCategory();
}

void TGradeSource::Next() {
    TReportCursor& c = FParent.Cursor;
    c.PreviousGrade = c.CurrentGrade;
    c.CurrentGrade = FParent.ReportGradebook().NextPrintGrade(c.CurrentGrade);
    TakeCategory();
}

void TGradeSource::Prior() {
    FParent.Cursor.CurrentGrade = FParent.Cursor.PreviousGrade;
    TakeCategory();
}

bool TGradeSource::Eof() const { return FParent.Cursor.CurrentGrade > FParent.Cursor.LastGrade; }

void TProgressSource::First() {
    const TGradebookData& book = FParent.ReportGradebook();
    TReportCursor& c = FParent.Cursor;
    c.PreviousStudent = c.CurrentStudent;
    c.CurrentStudent = book.FirstPrintStudent();
    c.LastStudent = book.Students.Count() - 1;
    c.CurrentGrade = book.FirstPrintGrade();
    c.LastGrade = book.LastPrintGrade();
}

void TProgressSource::Next() {
    const TGradebookData& book = FParent.ReportGradebook();
    TReportCursor& c = FParent.Cursor;
    c.PreviousGrade = c.CurrentGrade;
    c.CurrentGrade = book.NextPrintGrade(c.CurrentGrade);
    if (c.CurrentGrade > c.LastGrade) {
        c.PreviousStudent = c.CurrentStudent;
        c.CurrentStudent = book.NextPrintStudent(c.CurrentStudent);
        c.CurrentGrade = book.FirstPrintGrade();
    }
}

void TProgressSource::Prior() {
    TReportCursor& c = FParent.Cursor;
    // A step back over the start of a student returns to the previous student; the grade stays
    // the same over that start when only one grade is visited.
    if (c.CurrentGrade <= c.PreviousGrade) c.CurrentStudent = c.PreviousStudent;
    c.CurrentGrade = c.PreviousGrade;
}

// Also at the end when no grade can be visited, so that no row has an empty grade.
bool TProgressSource::Eof() const {
    const TReportCursor& c = FParent.Cursor;
    return c.CurrentStudent >= FParent.ReportGradebook().Students.Count() ||
           c.CurrentGrade > c.LastGrade;
}

void TGradesSource::First() {
    const TGradebookData& book = FParent.ReportGradebook();
    TReportCursor& c = FParent.Cursor;
    c.PreviousStudent = c.CurrentStudent;
    c.CurrentStudent = book.FirstPrintStudent();
    c.LastStudent = book.Students.Count() - 1;
    c.CurrentGrade = c.PreviousGrade = book.FirstPrintGrade();
    c.LastGrade = book.LastPrintGrade();
}

void TGradesSource::Next() {
    const TGradebookData& book = FParent.ReportGradebook();
    TReportCursor& c = FParent.Cursor;
    c.PreviousStudent = c.CurrentStudent;
    c.CurrentStudent = book.NextPrintStudent(c.CurrentStudent);
    if (c.CurrentStudent > c.LastStudent) {
        c.PreviousGrade = c.CurrentGrade;
        c.CurrentGrade = book.NextPrintGrade(c.CurrentGrade);
        c.CurrentStudent = book.FirstPrintStudent();
    }
}

void TGradesSource::Prior() {
    TReportCursor& c = FParent.Cursor;
    // A step back over the start of a grade returns to the previous grade; the student stays
    // the same over that start when only one student is visited.
    if (c.CurrentStudent <= c.PreviousStudent) c.CurrentGrade = c.PreviousGrade;
    c.CurrentStudent = c.PreviousStudent;
}

// Also at the end when no student can be visited, so that no row has an empty student.
bool TGradesSource::Eof() const {
    const TReportCursor& c = FParent.Cursor;
    return c.CurrentGrade >= FParent.ReportGradebook().Grades.Count() ||
           c.CurrentStudent > c.LastStudent;
}

void TChartSource::Init() {
    FParent.Cursor.ChartRow = 0;
    FParent.Cursor.ChartNameTail.clear();
    if (!FParent.Chart()) FParent.WarnNoChartRows();
}

void TChartSource::Next() { ++FParent.Cursor.ChartRow; }

void TChartSource::Prior() {
    if (FParent.Cursor.ChartRow > 0) --FParent.Cursor.ChartRow;
}

bool TChartSource::Eof() const {
    const TChartProvider* chart = FParent.Chart();
    return !chart || FParent.Cursor.ChartRow >= chart->RowCount();
}

}  // namespace tq
