// What a printed report states about its own rows: the category footer of each group, excused
// entries, and chart reports printed without a chart. Checked through the prepared pages.

#include <QtTest>

#include "book_generator.h"
#include "gbglobals.h"
#include "report_builder.h"
#include "reports/report_fixture.h"

using namespace tq;

namespace {

// A framed text across the band of `kind`, wide enough that no line wraps.
void AddWideText(TReportPage& page, TBandKind kind, const QString& text) {
    const TBandView* band = page.FindBand(kind);
    page.AddMemo(QRect(band->x + 2, band->y + 2, 600, 18)).Lines = QStringList{text};
}

// Grades by category: each grade's name, and a footer naming the category of its group.
void MakeCategoryReport(TGBReport& report) {
    report.SetGBReportType(gbcriteria);
    report.SetGradeSort(0);
    report.SetBands(1u << kSlotGroupHeader | 1u << kSlotGroupFooter);
    report.AssignBandSources();
    TReportPage& page = report.Page(0);
    AddWideText(page, TBandKind::bkMasterData, QStringLiteral("[Grade Name]"));
    AddWideText(page, TBandKind::bkGroupFooter,
                QStringLiteral("End [Category Name]: [Category Percent of Grade] "
                               "[Category Drop the Lowest Text]"));
    page.LinkObjectsToBands();
}

// The text of every prepared item, lines joined, page after page.
QStringList PreparedTexts(const TPreparedReport& prepared) {
    QStringList texts;
    for (const TPreparedPage& page : prepared.Pages)
        for (const TPreparedItem& item : page.Items)
            texts << item.Lines.join(QLatin1Char(' ')).simplified();
    return texts;
}

}  // namespace

class TestReportFacts : public QObject {
    Q_OBJECT

  private slots:
    void init() { ResetDataSettings(); }

    void categoryFooterDescribesItsGroup_data() {
        QTest::addColumn<QList<int>>("categories");
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<QStringList>("footers");
        const QString homework = QStringLiteral("End Homework: 50% Drop the Lowest");
        const QString quizzes = QStringLiteral("End Quizzes: 30%");
        const QString tests = QStringLiteral("End Tests: 20%");
        QTest::newRow("all grades") << QList<int>{0, 0, 1, 1, 2} << QList<int>{}
                                    << QStringList{homework, quizzes, tests};
        QTest::newRow("first three grades") << QList<int>{0, 0, 1, 1, 2} << QList<int>{0, 1, 2}
                                            << QStringList{homework, quizzes};
        QTest::newRow("second and fourth") << QList<int>{0, 0, 1, 1, 2} << QList<int>{1, 3}
                                           << QStringList{homework, quizzes};
        QTest::newRow("one-grade groups first") << QList<int>{1, 0, 2, 2} << QList<int>{}
                                                << QStringList{quizzes, homework, tests};
    }

    // Whichever positions the grades of a group hold, its footer names its own category with
    // its share and drop rule.
    void categoryFooterDescribesItsGroup() {
        QFETCH(QList<int>, categories);
        QFETCH(QList<int>, selected);
        QFETCH(QStringList, footers);
        TGBReports reports;
        TGradebookData& book = reports.ReportGradebook();
        StartSyntheticBook(book, "1");
        AddCategory(book, "Homework", 50, 1);
        AddCategory(book, "Quizzes", 30);
        AddCategory(book, "Tests", 20);
        for (int i = 0; i < categories.size(); ++i)
            AddGrade(book, "G" + std::to_string(i + 1), 10, categories[i]);
        AddStudent(book, "Ann Lee");
        for (int i : selected) book.Grades[i].PrintSelected = true;
        DataSettings().SelectedGradesOnly = !selected.isEmpty();
        MakeCategoryReport(reports.Report());

        const TPrepareResult result = PrepareReport(reports.Report());
        QVERIFY2(result.Ok(), qPrintable(result.Error));
        const QStringList texts = PreparedTexts(*result.Prepared);
        QStringList printed;
        for (const QString& text : texts)
            if (text.startsWith(QLatin1String("End "))) printed << text;
        QCOMPARE(printed, footers);
    }

    void excusedEntries_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("printKind");
        QTest::addColumn<QString>("excused");
        QTest::addColumn<QString>("scored");
        QTest::newRow("percent") << "Grade Entry Percent" << 0 << "" << "85%";
        QTest::newRow("percent times weight") << "Grade Entry Percent * Weight" << 0 << "" << "1.7";
        QTest::newRow("number and letter") << "Grade Entry Number and Letter" << 0 << "EX illness"
                                           << "17=B";
        QTest::newRow("number") << "Grade Entry Number" << 0 << "EX illness" << "17";
        QTest::newRow("letter") << "Grade Entry Letter" << 0 << "EX illness" << "B";
        QTest::newRow("chosen: number and letter")
            << "Grade Entry" << int(efNumberAndLetter) << "EX illness" << "17=B";
        QTest::newRow("chosen: exact") << "Grade Entry" << int(efExact) << "EX illness" << "17";
    }

    // An excused entry prints as typed where the entry is shown, and blank in percent columns,
    // so that no parent reads it as a zero.
    void excusedEntries() {
        QFETCH(QString, name);
        QFETCH(int, printKind);
        QFETCH(QString, excused);
        QFETCH(QString, scored);
        TGBReports reports;
        TGradebookData& book = reports.ReportGradebook();
        StartSyntheticBook(book, "1");
        AddGrade(book, "Lab", 20).Weight = 2;
        AddStudent(book, "Ann Lee", {"EX illness"});
        AddStudent(book, "Bob Ray", {"17"});
        DataSettings().GradeEntryPrintKind = static_cast<std::uint8_t>(printKind);
        reports.StartReport();
        const auto value = [&](int student) {
            reports.Cursor.CurrentStudent = student;
            std::optional<QString> text;
            reports.GetValue(name, text);
            return text.value_or(QStringLiteral("<no answer>"));
        };
        QCOMPARE(value(0), excused);
        QCOMPARE(value(1), scored);
    }

    // A chart report run where no chart is shown (the command line) says why it has no rows.
    void chartRowsWithoutAChartAreExplained() {
        TGBReports reports;
        StartSyntheticBook(reports.ReportGradebook(), "1");
        TGBReport& report = reports.Report();
        report.SetGBReportType(gbnone);
        TReportPage& page = report.AddPage();
        page.AddBand(TBandKind::bkPageHeader, QRect(0, 40, 700, 30));
        page.AddMemo(QRect(10, 42, 600, 18)).Lines = QStringList{"[Chart Description]"};
        page.AddBand(TBandKind::bkMasterData, QRect(0, 80, 700, 24)).DataSet = "ChartSource";
        page.AddMemo(QRect(10, 82, 300, 18)).Lines = QStringList{"[Chart Name] [Chart Value]"};
        page.LinkObjectsToBands();

        const TPrepareResult result = PrepareReport(report);
        QVERIFY2(result.Ok(), qPrintable(result.Error));
        QCOMPARE(result.Prepared->Warnings,
                 QStringList{"No chart is shown, so the chart rows are left out: chart reports "
                             "print from the charts window."});
    }
};

QTEST_MAIN(TestReportFacts)
#include "tst_report_facts.moc"
