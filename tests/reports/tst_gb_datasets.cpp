// The five datasets over the shared cursor: selection, the last grade, stepping back and the
// category kept by "GradeSource".

#include <QtTest>

#include "chart_provider.h"
#include "reports/report_fixture.h"

using namespace tq;

namespace {

using Rows = QList<QPair<int, int>>;

// Rows of every pair of `students` x `grades`, students outer.
Rows Pairs(const QList<int>& students, const QList<int>& grades) {
    Rows rows;
    for (int s : students)
        for (int g : grades) rows.append({s, g});
    return rows;
}

// Inclusive at both ends: Range(0, 3) gives 0, 1, 2, 3, and a `from` greater than `to` gives an
// empty list.
QList<int> Range(int from, int to) {
    QList<int> list;
    for (int i = from; i <= to; ++i) list.append(i);
    return list;
}

// Keeps only the grade column of walked rows, in order and with repeats, so a compare checks the
// order of grades without the students.
QList<int> Grades(const Rows& rows) {
    QList<int> grades;
    for (const auto& row : rows) grades.append(row.second);
    return grades;
}

// Keeps only the student column of walked rows, in order and with repeats; the StudentSource walk
// is checked through this column.
QList<int> Students(const Rows& rows) {
    QList<int> students;
    for (const auto& row : rows) students.append(row.first);
    return students;
}

// Seven students, ten grades, entries in grades 0-3 only.
void FillBook(TGradebookData& book) {
    for (int g = 0; g < 10; ++g) AddGrade(book, "G" + std::to_string(g));
    // Every student gets the same four entries with the third blank, so the last entry of anyone
    // is at grade 3 and grades 4 to 9 have none; the blank at grade 2 does not end the run.
    for (int s = 0; s < 7; ++s) AddStudent(book, "S" + std::to_string(s), {"15", "16", "", "12"});
}

// Minimal provider with two rows whose labels and values are empty or zero, so ChartSource can
// only take its row count from RowCount.
class TwoRowChart : public TChartProvider {
  public:
    TChartDescription Description() const override { return {}; }
    int RowCount() const override { return 2; }
    QString RowLabel(int) const override { return {}; }
    double RowValue(int) const override { return 0; }
    double RowLowerBound(int) const override { return 0; }
};

}  // namespace

class TestGBDatasets : public QObject {
    Q_OBJECT

  private slots:
    // DataSettings() is shared by all tests and several change its flags, so it is reset before
    // each slot to keep one test's selection or omission out of the next.
    void init() { ResetDataSettings(); }

    // With no students and no grades, each of the five datasets yields no row at all.
    void emptyBookHasNoRows() {
        TGBReports reports;
        for (const char* name :
             {"StudentSource", "GradeSource", "ProgressSource", "GradesSource", "ChartSource"})
            QVERIFY2(Walk(reports, name).isEmpty(), name);
    }

    void selectedStudentsOnly() {
        TGBReports reports;
        FillBook(reports.ReportGradebook());
        reports.ReportGradebook().Students[2].PrintSelected = true;
        reports.ReportGradebook().Students[5].PrintSelected = true;
        DataSettings().SelectedStudentsOnly = 1;

        QCOMPARE(Students(Walk(reports, "StudentSource")), (QList<int>{2, 5}));
        // ProgressSource keeps students outer: each selected student runs through all ten grades
        // before the next.
        QCOMPARE(Walk(reports, "ProgressSource"), Pairs({2, 5}, Range(0, 9)));
        const Rows grades = Walk(reports, "GradesSource");
        // GradesSource turns the order round, grades outer and students inner: 2 selected students
        // x 10 grades = 20 rows, beginning (2,0), (5,0), (2,1).
        QCOMPARE(grades.size(), 20);
        QCOMPARE(grades.mid(0, 3), (Rows{{2, 0}, {5, 0}, {2, 1}}));
    }

    // With the selection flag on and no student marked, the sources yield nothing rather than
    // falling back to every student.
    void nothingSelectedGivesNoRows() {
        TGBReports reports;
        FillBook(reports.ReportGradebook());
        DataSettings().SelectedStudentsOnly = 1;
        QVERIFY(Walk(reports, "StudentSource").isEmpty());
        QVERIFY(Walk(reports, "ProgressSource").isEmpty());
        QVERIFY(Walk(reports, "GradesSource").isEmpty());
        DataSettings().SelectedStudentsOnly = 0;
        // Grade selection with no grade marked empties GradeSource and also ProgressSource, so
        // ProgressSource obeys both selection flags.
        DataSettings().SelectedGradesOnly = 1;
        QVERIFY(Walk(reports, "GradeSource").isEmpty());
        QVERIFY(Walk(reports, "ProgressSource").isEmpty());
    }

    void omitGradesAfterLastEntry() {
        TGBReports reports;
        FillBook(reports.ReportGradebook());
        DataSettings().OmitGradesAfterLastEntry = true;
        // Only ProgressSource drops the trailing grades: 7 students x grades 0 to 3 = 28 rows,
        // grades 4 to 9 being after every last entry.
        QCOMPARE(Walk(reports, "ProgressSource"), Pairs(Range(0, 6), Range(0, 3)));
        QCOMPARE(Grades(Walk(reports, "GradeSource")), Range(0, 9));
        // GradesSource ignores the omission and still gives 7 x 10 = 70 rows.
        QCOMPARE(Walk(reports, "GradesSource").size(), 70);
    }

    void omitAfterLastEntryWithoutEntriesShowsTheFirstGrade() {
        TGBReports reports;
        TGradebookData& book = reports.ReportGradebook();
        for (int g = 0; g < 3; ++g) AddGrade(book, "G" + std::to_string(g));
        AddStudent(book, "Ann");
        AddStudent(book, "Bob");
        DataSettings().OmitGradesAfterLastEntry = true;
        // A book with no entries at all still gets grade 0 for each student, not an empty report.
        QCOMPARE(Walk(reports, "ProgressSource"), (Rows{{0, 0}, {1, 0}}));
    }

    void gradesWithoutStudentsGiveNoEntryRows() {
        TGBReports reports;
        AddGrade(reports.ReportGradebook(), "Quiz");
        QVERIFY(Walk(reports, "GradesSource").isEmpty());
        QVERIFY(Walk(reports, "ProgressSource").isEmpty());
        // The entry sources need students, but GradeSource lists the one grade anyway.
        QCOMPARE(Walk(reports, "GradeSource").size(), 1);
    }

    // Every grade, the first two included, makes its category current; stepping back takes the
    // category of the grade returned to.
    void categoryFollowsEveryGrade() {
        TGBReports reports;
        TGradebookData& book = reports.ReportGradebook();
        AddCategory(book, "A", 50);
        AddCategory(book, "B", 50);
        for (int category : {1, 0, 1, 1}) AddGrade(book, "G", 10, category);
        // 7 is no grade's category, so the check after First shows that First sets the category
        // itself instead of keeping a stale value.
        reports.Cursor.CurrentCategory = 7;
        TReportDataset& source = *reports.Report().FindDataset(QStringLiteral("GradeSource"));
        source.First();
        QCOMPARE(reports.Cursor.CurrentCategory, 1);
        source.Next();
        QCOMPARE(reports.Cursor.CurrentCategory, 0);
        source.Next();
        QCOMPARE(reports.Cursor.CurrentCategory, 1);
        // Prior from grade 2 (category 1) to grade 1 must reset the category to 0, the category of
        // the grade returned to.
        source.Prior();
        QCOMPARE(reports.Cursor.CurrentGrade, 1);
        QCOMPARE(reports.Cursor.CurrentCategory, 0);
    }

    void priorAfterAStudentChange() {
        TGBReports reports;
        FillBook(reports.ReportGradebook());
        TReportDataset& source = *reports.Report().FindDataset(QStringLiteral("ProgressSource"));
        source.First();
        // Steps to student 3's last grade, the last row before ProgressSource moves on to the next
        // student.
        while (reports.Cursor.CurrentStudent != 3 || reports.Cursor.CurrentGrade != 9)
            source.Next();
        source.Next();
        QCOMPARE((QPair<int, int>{reports.Cursor.CurrentStudent, reports.Cursor.CurrentGrade}),
                 (QPair<int, int>{4, 0}));
        // Prior has to cross the student boundary backwards, from (4,0) to (3,9).
        source.Prior();
        QCOMPARE((QPair<int, int>{reports.Cursor.CurrentStudent, reports.Cursor.CurrentGrade}),
                 (QPair<int, int>{3, 9}));
        source.Next();
        source.Next();
        // After (4,0), Next twice reaches (4,1) and then (4,2), and Prior lands on (4,1), where
        // the next line checks the cursor.
        source.Prior();
        QCOMPARE((QPair<int, int>{reports.Cursor.CurrentStudent, reports.Cursor.CurrentGrade}),
                 (QPair<int, int>{4, 0}));
    }

    void priorAfterAGradeChange() {
        TGBReports reports;
        FillBook(reports.ReportGradebook());
        TReportDataset& source = *reports.Report().FindDataset(QStringLiteral("GradesSource"));
        source.First();
        // GradesSource runs students inner: seven Next calls from (0,0) pass students 1 to 6 of
        // grade 0 and reach student 0 of grade 1.
        for (int n = 0; n < 7; ++n) source.Next();
        QCOMPARE((QPair<int, int>{reports.Cursor.CurrentStudent, reports.Cursor.CurrentGrade}),
                 (QPair<int, int>{0, 1}));
        // Prior across a grade change goes back to the last student of the previous grade, (6,0).
        source.Prior();
        QCOMPARE((QPair<int, int>{reports.Cursor.CurrentStudent, reports.Cursor.CurrentGrade}),
                 (QPair<int, int>{6, 0}));

        TReportDataset& students = *reports.Report().FindDataset(QStringLiteral("StudentSource"));
        students.First();
        students.Next();
        students.Prior();
        QCOMPARE(reports.Cursor.CurrentStudent, 0);
    }

    void chartRowsComeFromTheChart() {
        TGBReports reports;
        TwoRowChart chart;
        reports.SetChart(&chart);
        // A tail is set first, so the check below shows that Init clears it.
        reports.Cursor.ChartNameTail = QStringLiteral(" and <90");
        TReportDataset& source = *reports.Report().FindDataset(QStringLiteral("ChartSource"));
        source.Init();
        QVERIFY(reports.Cursor.ChartNameTail.isEmpty());
        int rows = 0;
        // The cap of ten ends a walk that never reaches Eof with a failed compare instead of a
        // hang; the expected 2 is TwoRowChart's RowCount.
        for (; !source.Eof() && rows < 10; source.Next()) ++rows;
        QCOMPARE(rows, 2);
    }
};

QTEST_APPLESS_MAIN(TestGBDatasets)
#include "tst_gb_datasets.moc"
