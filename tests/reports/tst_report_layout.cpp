// How the shipped reports lay out their pages: a term of grades on one page per student, the
// summary kept with the last grades, pages numbered within the student, headings and names
// wrapped between words and never cut, the subtitle naming the printed entry kind and the
// legend of curved shading. Checked through the prepared pages, whatever the fonts.

#include <QDir>
#include <QFileInfo>
#include <QtTest>
#include <algorithm>

#include "book_generator.h"
#include "gbglobals.h"
#include "prepared_report.h"
#include "report_builder.h"
#include "reports/report_fixture.h"
#include "text_layout.h"

using namespace tq;

namespace {

QString ItemText(const TPreparedItem& item) { return item.Lines.join(QLatin1Char(' ')); }

// The item whose text starts with `start`; null when none does.
const TPreparedItem* ItemStarting(const TPreparedPage& page, const QString& start) {
    for (const TPreparedItem& item : page.Items)
        if (ItemText(item).startsWith(start)) return &item;
    return nullptr;
}

// A generated class of `students` x `grades`.
void Generate(TGBReports& reports, int students, int grades) {
    TGradebookData book;
    GenerateBook(book, {students, grades, 3, 5});
    reports.AssignGradebook(book);
}

// Whether every line fits the width of its frame, and no word of `text` was broken.
bool WrappedWhole(const TPreparedItem& item, const QString& text) {
    if (ItemText(item) != text) return false;
    const double room = LineRoom(*item.Style, item.Rect);
    return std::all_of(item.Lines.begin(), item.Lines.end(), [&](const QString& line) {
        return TextWidth(item.Style->Metrics, line) <= room + 0.5;
    });
}

}  // namespace

class TestReportLayout : public QObject {
    Q_OBJECT

  private:
    // Loads the shipped template `fileName` into `reports` and prepares it.
    std::shared_ptr<TPreparedReport> Prepare(TGBReports& reports, const QString& fileName) {
        const QString path = QDir(QStringLiteral(TQ_PROGRAM_DIR)).filePath(fileName);
        if (!QFileInfo::exists(path)) {
            qWarning("%s is missing: build tq_report_templates", qPrintable(path));
            return nullptr;
        }
        reports.Report().LoadFromFile(path);
        const TPrepareResult result = PrepareReport(reports.Report());
        if (!result.Ok()) qWarning("%s", qPrintable(result.Error));
        return result.Prepared;
    }

  private slots:
    void init() { ResetDataSettings(); }

    void progressPagesPerStudent_data() {
        QTest::addColumn<int>("grades");
        QTest::addColumn<int>("pagesEach");
        QTest::newRow("a usual term") << 40 << 1;
        QTest::newRow("a long year") << 70 << 2;
    }

    // Up to 40 grades fit a student's page; a longer list continues on a page numbered within
    // the student, and its summary never stands there without grades.
    void progressPagesPerStudent() {
        QFETCH(int, grades);
        QFETCH(int, pagesEach);
        TGBReports reports;
        Generate(reports, 3, grades);
        const auto prepared = Prepare(reports, QStringLiteral("progress.tqr"));
        QVERIFY(prepared);
        QCOMPARE(prepared->PageCount(), 3 * pagesEach);
        for (int p = 0; p < prepared->PageCount(); ++p) {
            const TPreparedPage& page = prepared->Pages[static_cast<std::size_t>(p)];
            const TPreparedItem* number = ItemStarting(page, QStringLiteral("Page "));
            QVERIFY(number);
            QCOMPARE(ItemText(*number),
                     QStringLiteral("Page %1 of %2").arg(p % pagesEach + 1).arg(pagesEach));
            if (!ItemStarting(page, QStringLiteral("Current average"))) continue;
            const auto& gradeList = reports.ReportGradebook().Grades;
            const bool rows = std::any_of(page.Items.begin(), page.Items.end(), [&](const auto& item) {
                return std::any_of(gradeList.begin(), gradeList.end(), [&](const auto& grade) {
                    return ItemText(item) == QString::fromStdString(grade->Name);
                });
            });
            QVERIFY2(rows, "the summary stands with grades");
        }
    }

    // A name wider than the heading wraps between its words and is printed whole.
    void longStudentNameIsNeverCut() {
        TGBReports reports;
        TGradebookData& book = reports.ReportGradebook();
        StartSyntheticBook(book, "1");
        AddGrade(book, "Quiz", 10);
        const QString name = QStringLiteral(
            "Maria Guadalupe Fernanda Concepcion de los Angeles Villasenor-Montgomery y Castellanos");
        AddStudent(book, name.toStdString(), {"9"});
        const auto prepared = Prepare(reports, QStringLiteral("progress.tqr"));
        QVERIFY(prepared);
        const TPreparedItem* heading = ItemStarting(prepared->Pages[0], QStringLiteral("Maria"));
        QVERIFY(heading);
        QVERIFY2(WrappedWhole(*heading, name), qPrintable(heading->Lines.join('|')));
        QVERIFY(heading->Lines.size() > 1);
    }

    // Long grade names keep their start and whole words; the heading row grows to the tallest,
    // and the points line stays below its name.
    void crosstabHeadingsWrapBetweenWords() {
        TGBReports reports;
        TGradebookData& book = reports.ReportGradebook();
        StartSyntheticBook(book, "1");
        const QStringList names = {
            QStringLiteral("Midterm Examination: Cells, Genetics and Evolution"),
            QStringLiteral("Photosynthesis"), QStringLiteral("Lab 2 (resubmitted)")};
        for (const QString& name : names) AddGrade(book, name.toStdString(), 50);
        AddStudent(book, "Ann Lee", {"40", "45", "50"});
        const auto prepared = Prepare(reports, QStringLiteral("gradebook.tqr"));
        QVERIFY(prepared);
        const TPreparedPage& page = prepared->Pages[0];
        const TPreparedItem* student = ItemStarting(page, QStringLiteral("Student"));
        QVERIFY(student);
        for (const QString& name : names) {
            const TPreparedItem* heading = ItemStarting(page, name.left(5));
            QVERIFY2(heading, qPrintable(name));
            QVERIFY2(WrappedWhole(*heading, name), qPrintable(heading->Lines.join('|')));
            const TPreparedItem* points = nullptr;
            for (const TPreparedItem& item : page.Items)
                if (ItemText(item) == QLatin1String("50 pts") &&
                    item.Rect.left() == heading->Rect.left())
                    points = &item;
            QVERIFY(points);
            QVERIFY(points->Rect.top() >= heading->Rect.bottom());
            QCOMPARE(points->Rect.bottom(), student->Rect.bottom());
        }
    }

    void subtitleNamesTheEntryKind_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("subtitle");
        QTest::newRow("exact") << 0 << "Grade entries as entered,";
        QTest::newRow("curved") << 1 << "Grade entries curved,";
        QTest::newRow("numbers") << 2 << "Grade entries as numbers,";
        QTest::newRow("letters") << 3 << "Grade entries as letters,";
        QTest::newRow("both") << 4 << "Grade entries as numbers and letters,";
    }

    void subtitleNamesTheEntryKind() {
        QFETCH(int, kind);
        QFETCH(QString, subtitle);
        DataSettings().GradeEntryPrintKind = static_cast<std::uint8_t>(kind);
        TGBReports reports;
        Generate(reports, 3, 4);
        const auto prepared = Prepare(reports, QStringLiteral("gradebook.tqr"));
        QVERIFY(prepared);
        QVERIFY(ItemStarting(prepared->Pages[0], subtitle));
    }

    void curvedShadingHasALegend_data() {
        QTest::addColumn<bool>("shade");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("shown");
        QTest::newRow("shaded") << true << int(efCurved) << "45" << true;
        QTest::newRow("entries as typed") << true << int(efExact) << "40" << false;
        QTest::newRow("shading off") << false << int(efCurved) << "45" << false;
    }

    // The legend stands where curved entries are shaded, and the shade differs from white
    // enough to show on paper.
    void curvedShadingHasALegend() {
        QFETCH(bool, shade);
        QFETCH(int, kind);
        QFETCH(QString, entry);
        QFETCH(bool, shown);
        DataSettings().ShadeCurvedGrades = shade;
        DataSettings().GradeEntryPrintKind = static_cast<std::uint8_t>(kind);
        TGBReports reports;
        TGradebookData& book = reports.ReportGradebook();
        StartSyntheticBook(book, "1");
        TGrade& curved = AddGrade(book, "Test", 50);
        curved.Curve = true;
        curved.CurveAmount = 5;
        AddStudent(book, "Ann Lee", {"40"});
        const auto prepared = Prepare(reports, QStringLiteral("gradebook.tqr"));
        QVERIFY(prepared);
        const TPreparedPage& page = prepared->Pages[0];
        QCOMPARE(ItemStarting(page, QStringLiteral("Shaded entries are curved")) != nullptr, shown);
        const TPreparedItem* cell = nullptr;
        for (const TPreparedItem& item : page.Items)
            if (ItemText(item) == entry) cell = &item;
        QVERIFY(cell);
        QCOMPARE(cell->Fill.isValid(), shown);
        if (shown) QVERIFY(cell->Fill.lightness() < 225);
    }
};

QTEST_MAIN(TestReportLayout)
#include "tst_report_layout.moc"
