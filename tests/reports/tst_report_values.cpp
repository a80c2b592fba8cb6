// The answers of the report component to the engine's value requests.

#include <QtTest>

#include "book_generator.h"
#include "chart_provider.h"
#include "report_variables.h"
#include "reports/report_fixture.h"

using namespace tq;

namespace {

// The component answered nothing when GetValue leaves the optional empty; this text stands for
// that in comparisons.
const QString kNoAnswer = QStringLiteral("<no answer>");

QString Value(TGBReports& reports, const QString& name) {
    std::optional<QString> value;
    // GetValue fills `value` only for names the report component answers.
    reports.GetValue(name, value);
    return value.value_or(kNoAnswer);
}

QString Letter(const TGBReports& reports, double percent) {
    // Reads the letter from the book's own scale, so the tests need not know that scale.
    return QString::fromStdString(reports.ReportGradebook().LetterFor(percent));
}

// Two students and three grades, the cursor on Ann's Quiz.
void FillBook(TGBReports& reports) {
    TGradebookData& book = reports.ReportGradebook();
    // Quizzes count 30 % and drop 1, Tests 60 % and drop 3, Labs 10 % with no grades; Ann's
    // entries are 17, 8 and 87.46, Bob's 18, 20 and 90.
    StartSyntheticBook(book, "7");
    AddCategory(book, "Quizzes", 30, 1);
    AddCategory(book, "Tests", 60, 3);
    AddCategory(book, "Labs", 10);
    TGrade& quiz = AddGrade(book, "Quiz", 20, 0);
    // Two-line notes let the "First Line Only" values be checked.
    quiz.Notes = "Chapter 1\r\nopen book";
    AddGrade(book, "Quiz 2", 20, 0);
    TGrade& test = AddGrade(book, "Test", 100, 1);
    test.Curve = true;
    // Ann's 87.46 on the test becomes 89.96 % once the 2.5 curve is added.
    test.CurveAmount = 2.5;
    TStudent& ann = AddStudent(book, "Ann Lee", {"17", "8", "87.46"});
    ann.ID = "A-17";
    ann.Notes = "Strong\r\nasks questions";
    AddStudent(book, "Bob Ray", {"18", "20", "90"});
    book.Teacher = "Ms. Park";
    // The report and its first page are started before any value is asked for.
    reports.StartReport();
    reports.StartPage(1);
    // A default cursor points at the first student, grade and category, which is Ann's Quiz.
    reports.Cursor = TReportCursor{};
    // 2 is the index of the last of the three grades.
    reports.Cursor.LastGrade = 2;
    // -1 means no student has been averaged yet; the tests check which requests change it.
    reports.Cursor.AveragedStudent = -1;
}

class Histogram : public TChartProvider {
  public:
    TChartDescription Description() const override {
        TChartDescription d;
        d.Histogram = true;
        return d;
    }
    int RowCount() const override { return 2; }
    QString RowLabel(int row) const override { return row == 0 ? "A" : "B"; }
    double RowValue(int row) const override { return row == 0 ? 4 : 7; }
    // Row A holds 4 entries from 90 on and row B 7 from 80 on; the report names rows from these
    // bounds, "Histogram >=90" and "Histogram >=80 and <90".
    double RowLowerBound(int row) const override { return row == 0 ? 90 : 80; }
};

// Two charted values, labelled with the initials of the fixture's students.
class StudentValues : public TChartProvider {
  public:
    TChartDescription Description() const override {
        TChartDescription d;
        d.Style = TChartStyle::csLine;
        d.ChosenName = QStringLiteral("Ann Lee");
        return d;
    }
    int RowCount() const override { return 2; }
    // "AL" is Ann Lee's initials; "ZZ" belongs to no student, so its row gets an empty name.
    QString RowLabel(int row) const override { return row == 0 ? "AL" : "ZZ"; }
    // Printed with three significant digits: 87.25 shows as "87.3".
    double RowValue(int) const override { return 87.25; }
    double RowLowerBound(int) const override { return 0; }
};

}  // namespace

class TestReportValues : public QObject {
    Q_OBJECT

  private slots:
    // Tests change the print kinds in DataSettings, so each starts from the reset values.
    void init() { ResetDataSettings(); }

    // The 58 rows every report knows, then the page numbers within a group.
    void theListHas58RowsAndGroupPages() {
        // 60 rows in all; index 57 is " Chart Name" and 59 " Group Total Pages", both with a
        // leading blank.
        QCOMPARE(GBReportVariables.size(), std::size_t{60});
        QCOMPARE(QString::fromLatin1(GBReportVariables[59].Name), " Group Total Pages");
        QCOMPARE(QString::fromLatin1(GBReportVariables[0].Name), "Student");
        QCOMPARE(QString::fromLatin1(GBReportVariables[57].Name), " Chart Name");
        QVERIFY(IsListedVariable(QStringLiteral("Grade Entry Percent * Weight")));
        QVERIFY(IsListedVariable(QStringLiteral("Student")));
        QVERIFY(!IsListedVariable(QStringLiteral("General")));
    }

    void values_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        QTest::newRow("student") << "Student"
                                 << "Ann Lee";
        QTest::newRow("id") << "Student ID"
                            << "A-17";
        QTest::newRow("index") << "Student Index"
                               << "1";
        QTest::newRow("initials") << "Student Initials"
                                  << "AL";
        QTest::newRow("notes first line") << "Student Notes First Line Only"
                                          << "Strong";
        QTest::newRow("grade name") << "Grade Name"
                                    << "Quiz";
        QTest::newRow("grade points") << "Grade Points"
                                      << "20";
        QTest::newRow("grade notes first line") << "Grade Notes First Line Only"
                                                << "Chapter 1";
        QTest::newRow("not curved") << "Grade Curve Amount"
                                    << "";
        QTest::newRow("curved yes or no") << "Grade Curved Yes or No"
                                          << "No";
        QTest::newRow("curved yes only") << "Grade Curved Yes Only"
                                         << "";
        QTest::newRow("entry exact") << "Grade Entry Exact"
                                     << "17";
        // Ann's 17 of the Quiz's 20 points is 85 %.
        QTest::newRow("entry percent") << "Grade Entry Percent"
                                       << "85%";
        QTest::newRow("grade category") << "Grade Category"
                                        << "Quizzes";
        QTest::newRow("category name") << "Category Name"
                                       << "Quizzes";
        QTest::newRow("category percent") << "Category Percent of Grade"
                                          << "30%";
        QTest::newRow("drop one") << "Category Drop the Lowest Text"
                                  << "Drop the Lowest";
        // Quiz 2 at 8 of 20 (40 %) is the lowest quiz and is dropped, leaving only the Quiz's 20
        // points.
        QTest::newRow("total points without the dropped") << "Category Total Points"
                                                          << "20";
        QTest::newRow("teacher") << "Teacher"
                                 << "Ms. Park";
        QTest::newRow("class number") << "Class Number"
                                      << "7";
        QTest::newRow("chart number without chart") << "Chart Number"
                                                    << "";
        QTest::newRow("chart without chart") << "Chart Name"
                                             << "";
        QTest::newRow("entry kind for a subtitle") << "Entry Print Kind"
                                                   << "curved";
        QTest::newRow("legend of the shaded curve") << "Curved Shading Legend"
                                                    << "Shaded entries are curved: they include "
                                                       "their grade's curve.";
        QTest::newRow("page within the group") << "Group Page Number"
                                               << "0";
        // Names the component does not list, including the engine's own and a differently cased
        // "Student", get no answer at all.
        QTest::newRow("engine's own") << "DATE" << kNoAnswer;
        QTest::newRow("unknown") << "No Such Thing" << kNoAnswer;
        QTest::newRow("case matters") << "student name" << kNoAnswer;
    }
    void values() {
        QFETCH(QString, name);
        QFETCH(QString, value);
        TGBReports reports;
        FillBook(reports);
        QCOMPARE(Value(reports, name), value);
    }

    void internalErrorOutsideTheLists() {
        TGBReports reports;
        FillBook(reports);
        // Index 2 lies past the two students, so values that need a student answer "Internal
        // Error", while the grade name still answers.
        reports.Cursor.CurrentStudent = 2;
        QCOMPARE(Value(reports, "Student Name"), "Internal Error");
        QCOMPARE(Value(reports, "Grade Entry"), "Internal Error");
        QCOMPARE(Value(reports, "Grade Name"), "Quiz");
        // Index 3 lies past the three grades; "Grade Data Short" gives no answer rather than an
        // error text.
        reports.Cursor.CurrentGrade = 3;
        QCOMPARE(Value(reports, "Grade Name"), "Internal Error");
        QCOMPARE(Value(reports, "Grade Category"), "Internal Error");
        QCOMPARE(Value(reports, "Grade Data Short"), kNoAnswer);
        reports.Cursor.CurrentCategory = 3;
        QCOMPARE(Value(reports, "Category Name"), "Internal Error");
    }

    void entryKinds() {
        TGBReports reports;
        FillBook(reports);
        // Kind 4 prints the entry, "=" and its letter; kind 0 prints the entry alone.
        DataSettings().GradeEntryPrintKind = 4;
        QCOMPARE(Value(reports, "Grade Entry"), "17=" + Letter(reports, 85));
        DataSettings().GradeEntryPrintKind = 0;
        QCOMPARE(Value(reports, "Grade Entry"), "17");
        // Grade 2 is the curved Test: Ann's 87.46 plus 2.5 is 89.96, printed as "90" with three
        // significant digits.
        reports.Cursor.CurrentGrade = 2;
        QCOMPARE(Value(reports, "Grade Entry Number"), "90");
        QCOMPARE(Value(reports, "Grade Curve Amount"), "2.5");
        QCOMPARE(Value(reports, "Grade Curved Yes Only"), "Yes");
    }

    void averageTexts() {
        TGBReports reports;
        FillBook(reports);
        // Quizzes 85 % (the 40 % dropped) at 30, the curved test 89.96 % at 60, no labs.
        const double ann = (30 * 85 + 60 * 89.96) / 90;
        QCOMPARE(Value(reports, "Student Average Number"), "88.3%");
        QCOMPARE(Value(reports, "Student Average Number and Letter"),
                 "88.3%=" + Letter(reports, ann));
        reports.Cursor.CurrentStudent = 1;
        // Bob: quizzes 90 % and 100 %, the 90 dropped; test 90 + 2.5 = 92.5; (30 × 100 + 60 ×
        // 92.5) / 90 = 95.
        QCOMPARE(Value(reports, "Student Average Letter"), Letter(reports, 95));
        // Asking for Bob's letter averaged him, and the cursor records it.
        QCOMPARE(reports.Cursor.AveragedStudent, 1);
    }

    void averageWithThreeSignificantDigits() {
        TGBReports reports;
        TGradebookData& book = reports.ReportGradebook();
        StartSyntheticBook(book, "1");
        AddGrade(book, "Final", 100);
        AddStudent(book, "Ann", {"87.46"});
        AddStudent(book, "Bob", {"90"});
        reports.StartReport();
        reports.Cursor.AveragedStudent = -1;
        // With one grade and no categories the average is the entry itself: 87.46 shows as
        // "87.5%", and 90 as "90%" with no trailing zeros.
        QCOMPARE(Value(reports, "Student Average Number and Letter"),
                 "87.5%=" + Letter(reports, 87.46));
        reports.Cursor.CurrentStudent = 1;
        QCOMPARE(Value(reports, "Student Average Number and Letter"), "90%=" + Letter(reports, 90));
        reports.StartPage(1);
        // The class average (87.46 + 90) / 2 = 88.73 shows as "88.7%"; it is asked after
        // StartPage(1).
        QCOMPARE(Value(reports, "Class Average Number"), "88.7%");
    }

    void droppedGradesAndDropTexts() {
        TGBReports reports;
        FillBook(reports);
        // Ann's Quiz at 85 % is kept, so the text is empty.
        QCOMPARE(Value(reports, "Grade Entry Dropped"), "");
        reports.Cursor.CurrentGrade = 1;
        QCOMPARE(Value(reports, "Grade Entry Dropped"), "Dropped");
        reports.Cursor.CurrentCategory = 1;
        QCOMPARE(Value(reports, "Category Drop the Lowest Text"), "Drop the Lowest 3");
        reports.Cursor.CurrentCategory = 2;
        QCOMPARE(Value(reports, "Category Drop the Lowest Text"), "");
        // Labs drop nothing and hold no grades, so the text is empty and the weights total "0".
        QCOMPARE(Value(reports, "Category Total Weights"), "0");
        // None of these requests averaged a student.
        QCOMPARE(reports.Cursor.AveragedStudent, -1);
    }

    void gradeDateAliases() {
        TGBReports reports;
        FillBook(reports);
        reports.ReportGradebook().Grades[0].Date = 46000;
        const QString date = Value(reports, "Grade Date Short");
        QVERIFY(date.contains(QLatin1String("25")));
        // Each "Grade Data" name answers exactly as the matching "Grade Date" name.
        QCOMPARE(Value(reports, "Grade Data Short"), date);
        QCOMPARE(Value(reports, "Grade Data Long"), Value(reports, "Grade Date Long"));
    }

    void studentLabelFollowsThePrintKind() {
        TGBReports reports;
        FillBook(reports);
        // Kind 1 prints the student's ID, kind 3 the index counted from 1.
        DataSettings().StudentPrintKind = 1;
        QCOMPARE(Value(reports, "Student"), "A-17");
        DataSettings().StudentPrintKind = 3;
        QCOMPARE(Value(reports, "Student"), "1");
    }

    void histogramRowNames() {
        TGBReports reports;
        Histogram chart;
        reports.SetChart(&chart);
        // The report holds a dataset named "ChartSource"; Init puts it on the first chart row and
        // Next moves on by one.
        TReportDataset& source = *reports.Report().FindDataset(QStringLiteral("ChartSource"));
        source.Init();
        QCOMPARE(Value(reports, "Chart Name"), "Histogram >=90");
        QCOMPARE(Value(reports, "Chart Inits"), "A");
        source.Next();
        QCOMPARE(Value(reports, "Chart Name"), "Histogram >=80 and <90");
        QCOMPARE(Value(reports, "Chart Value"), "7");
        // Chart Number counts rows from 1, so the second row is "2".
        QCOMPARE(Value(reports, "Chart Number"), "2");
        QVERIFY(Value(reports, "Chart Description")
                    .startsWith("A 2 dimensional bar chart of histogram data derived from valid "
                                "weighted averages for students. The ranges"));
    }

    void chartedValuesNameTheirStudents() {
        TGBReports reports;
        FillBook(reports);
        StudentValues chart;
        reports.SetChart(&chart);
        reports.Report().FindDataset(QStringLiteral("ChartSource"))->Init();
        // Row 0's label "AL" matches Ann's initials and gives her name.
        QCOMPARE(Value(reports, "Chart Name"), "Ann Lee");
        QCOMPARE(Value(reports, "Chart Value"), "87.3");
        QCOMPARE(Value(reports, "Chart Description"),
                 "An line graph of valid grade entries for Ann Lee. The average and other "
                 "statistics are completely unweighted and do not compare to the weighted "
                 "average for a student.");
        // Row 1's "ZZ" matches no student and gives an empty name; row 2 lies past the two rows
        // and gives empty initials.
        reports.Cursor.ChartRow = 1;
        QCOMPARE(Value(reports, "Chart Name"), "");
        reports.Cursor.ChartRow = 2;
        QCOMPARE(Value(reports, "Chart Inits"), "");
    }
};

QTEST_APPLESS_MAIN(TestReportValues)
#include "tst_report_values.moc"
