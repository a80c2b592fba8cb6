// The report component end to end: a report over a copied book, prepared by the engine.

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include "book_generator.h"
#include "paths.h"
#include "report_builder.h"
#include "reports/report_fixture.h"

using namespace tq;

namespace {

// Every printed line of the prepared report, page by page.
QList<QStringList> PageTexts(const TPreparedReport& prepared) {
    // Each page's item lines are flattened in item order, and pages stay separate so page-specific
    // lines can be checked.
    QList<QStringList> pages;
    for (const TPreparedPage& page : prepared.Pages) {
        QStringList lines;
        for (const TPreparedItem& item : page.Items) lines << item.Lines;
        pages.append(lines);
    }
    return pages;
}

TMemoView& AddText(TReportPage& page, TBandKind kind, int x, const QString& text) {
    const TBandView* band = page.FindBand(kind);
    // A 200 x 18 text placed `x` into the band and 2 below its top; the returned reference lets
    // callers resize it.
    TMemoView& memo = page.AddMemo(QRect(band->x + x, band->y + 2, 200, 18));
    memo.Lines = QStringList{text};
    return memo;
}

// A progress report: a header with the class, a group per student, one row per grade.
void MakeProgressReport(TGBReport& report) {
    report.SetGBReportType(gbprogress);
    report.SetBands(1u << kSlotGroupHeader | 1u << kSlotPageFooter);
    // Datasets are assigned once the bands exist and before any text is added.
    report.AssignBandSources();
    TReportPage& page = report.Page(0);
    AddText(page, TBandKind::bkPageHeader, 0, QStringLiteral("[Class Name] [Class Number]"));
    AddText(page, TBandKind::bkGroupHeader, 0, QStringLiteral("Student: [Student Name]"));
    AddText(page, TBandKind::bkMasterData, 0, QStringLiteral("[Grade Name]"));
    AddText(page, TBandKind::bkMasterData, 220, QStringLiteral("[Grade Entry Exact]"));
    AddText(page, TBandKind::bkPageFooter, 0,
            QStringLiteral("Page [Page Number] of [Total Pages]"));
    AddText(page, TBandKind::bkPageFooter, 300, QStringLiteral("Printed [DATE]"));
    report.EnsureTeacherAndSchool();
    // This runs after the footer text with total pages has been added, so TwoPass is on, as the
    // test checks.
    report.UpdateTotalPagesPass();
}

TPrepareOptions FixedDate() {
    TPrepareOptions options;
    // A fixed time makes the printed date predictable.
    options.Now = QDateTime(QDate(2026, 3, 14), QTime(9, 30));
    return options;
}

}  // namespace

class TestGBReports : public QObject {
    Q_OBJECT

  private slots:
    void init() { ResetDataSettings(); }

    void progressReportOverACopiedBook() {
        TGradebookData book;
        GenerateBook(book, TGeneratorOptions{40, 6, 2, 7});
        book.Teacher = "Ms. Park";
        book.School = "Hillside";
        TGBReports reports;
        // The book is copied into the report, so the name changed on the next line must not appear
        // in the printout.
        reports.AssignGradebook(book);
        book.Students[0].Name = "Changed After Copy";
        MakeProgressReport(reports.Report());
        QVERIFY(reports.Report().TwoPass);

        const TPrepareResult result = PrepareReport(reports.Report(), FixedDate());
        QVERIFY2(result.Ok(), qPrintable(result.Error));
        const QList<QStringList> pages = PageTexts(*result.Prepared);
        QVERIFY(pages.size() > 1);
        const QString total = QString::number(pages.size());
        // The expected date is formatted in the default locale's short format, as the engine
        // prints it.
        const QString date = QLocale().toString(QDate(2026, 3, 14), QLocale::ShortFormat);
        const TGradebookData& copy = reports.ReportGradebook();
        for (int p = 0; p < pages.size(); ++p) {
            const QStringList& lines = pages[p];
            // Each page must carry its own number and the final page count, so two passes
            // happened.
            QVERIFY(lines.contains(QStringLiteral("Page %1 of %2").arg(p + 1).arg(total)));
            QVERIFY(lines.contains(QStringLiteral("Printed ") + date));
            QVERIFY(
                lines.contains(QString::fromStdString(copy.ClassName + " " + copy.ClassNumber)));
            QVERIFY(lines.contains(QStringLiteral("Teacher : Ms. Park")));
            QVERIFY(lines.contains(QStringLiteral("School : Hillside")));
            QVERIFY2(!lines.join(QLatin1Char('|')).contains(QLatin1String("Internal Error")),
                     qPrintable(lines.join(QLatin1Char('|'))));
        }

        // Every student's group, then each grade with that student's entry as typed.
        const QStringList all = [&] {
            QStringList lines;
            for (const QStringList& page : pages) lines << page;
            return lines;
        }();
        QVERIFY(!all.contains(QStringLiteral("Student: Changed After Copy")));
        // Each search starts where the last match was, which checks the order; the entry is
        // expected on the line right after its grade's name.
        int at = 0;
        for (int s = 0; s < copy.Students.Count(); ++s) {
            at = all.indexOf(QString::fromStdString("Student: " + copy.Students[s].Name), at);
            QVERIFY2(at >= 0, copy.Students[s].Name.c_str());
            for (int g = 0; g < copy.Grades.Count(); ++g) {
                at = all.indexOf(QString::fromStdString(copy.Grades[g].Name), at);
                QVERIFY(at >= 0);
                QCOMPARE(all[at + 1], QString::fromStdString(copy.Entry(g, s)));
            }
        }
    }

    // Two students who share a name are two report cards, not one.
    void studentsOfTheSameNameGetTheirOwnSections() {
        TGradebookData book;
        AddGrade(book, "Quiz");
        AddStudent(book, "Lee, Sam", {"12"});
        AddStudent(book, "Lee, Sam", {"17"});
        TGBReports reports;
        reports.AssignGradebook(book);
        MakeProgressReport(reports.Report());

        const TPrepareResult result = PrepareReport(reports.Report(), FixedDate());
        QVERIFY2(result.Ok(), qPrintable(result.Error));
        QStringList all;
        for (const QStringList& page : PageTexts(*result.Prepared)) all << page;
        // Two students with the same name each get their own group, and each group shows its own
        // entry.
        QCOMPARE(all.count(QStringLiteral("Student: Lee, Sam")), 2);
        const int second = all.lastIndexOf(QStringLiteral("Student: Lee, Sam"));
        QVERIFY(all.indexOf(QStringLiteral("12")) < second);
        QVERIFY(all.indexOf(QStringLiteral("17")) > second);
    }

    void crosstabOfSelectedStudents() {
        TGBReports reports;
        TGradebookData& book = reports.ReportGradebook();
        StartSyntheticBook(book, "3");
        AddGrade(book, "Quiz", 20);
        AddGrade(book, "Test", 100);
        AddStudent(book, "Ann", {"17", "88"}).PrintSelected = true;
        AddStudent(book, "Bob", {"12", "70"});
        AddStudent(book, "Cy", {"19", "95"}).PrintSelected = true;
        DataSettings().SelectedStudentsOnly = 1;

        TGBReport& report = reports.Report();
        // Only the master header and cross header are requested; the test finds the master data
        // and cross data bands as well.
        report.SetBands(1u << kSlotMasterHeader | 1u << kSlotCrossHeader);
        report.AssignBandSources();
        TReportPage& page = report.Page(0);
        AddText(page, TBandKind::bkCrossData, 0, QStringLiteral("[Grade Name]")).dx = 60;
        const TBandView* data = page.FindBand(TBandKind::bkMasterData);
        // The entry text sits where the grade column meets the student row, so it prints once per
        // student per grade.
        TMemoView& entry =
            page.AddMemo(QRect(page.FindBand(TBandKind::bkCrossData)->x, data->y + 2, 60, 18));
        entry.Lines = QStringList{QStringLiteral("[Grade Entry Exact]")};
        TMemoView& name =
            page.AddMemo(QRect(page.FindBand(TBandKind::bkCrossHeader)->x, data->y + 2, 60, 18));
        name.Lines = QStringList{QStringLiteral("[Student Name]")};
        // LinkObjectsToBands ties the three texts to the bands under them before printing.
        page.LinkObjectsToBands();

        const TPrepareResult result = PrepareReport(report, FixedDate());
        QVERIFY2(result.Ok(), qPrintable(result.Error));
        const QStringList lines = PageTexts(*result.Prepared).value(0);
        // The grade name prints once in the column header, not once per student.
        QCOMPARE(lines.count(QStringLiteral("Quiz")), 1);
        for (const char* text : {"Ann", "17", "88", "Cy", "19", "95"})
            QVERIFY2(lines.contains(QLatin1String(text)), qPrintable(lines.join(QLatin1Char('|'))));
        // Bob is not selected, so neither his name nor his entries appear.
        QVERIFY(!lines.contains(QStringLiteral("Bob")));
        QVERIFY(!lines.contains(QStringLiteral("70")));
    }

    void savedReportPrintsTheSame() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("progress.tqr"));
        TGradebookData book;
        GenerateBook(book, TGeneratorOptions{5, 3, 1, 3});
        TGBReports reports;
        reports.AssignGradebook(book);
        MakeProgressReport(reports.Report());
        reports.Report().SaveToFile(path);
        // The printout before saving and the printout after loading are compared line by line.
        const auto before = PageTexts(*PrepareReport(reports.Report(), FixedDate()).Prepared);

        TGBReports loaded;
        loaded.AssignGradebook(book);
        loaded.Report().LoadFromFile(path);
        QCOMPARE(loaded.Report().GBReportType(), gbprogress);
        const auto after = PageTexts(*PrepareReport(loaded.Report(), FixedDate()).Prepared);
        QCOMPARE(after, before);
    }

    void curvedEntriesAreShaded() {
        TGBReports reports;
        TGradebookData& book = reports.ReportGradebook();
        TGrade& grade = AddGrade(book, "Test", 100);
        grade.Curve = true;
        AddStudent(book, "Ann", {"85", "/absent"});
        AddGrade(book, "Other", 100);
        book.Students[0].SetEntry(1, "/absent");
        TMemoView memo;
        memo.Lines = QStringList{QStringLiteral("[Grade Entry]")};

        // The cursor starts at grade 0, which is curved, so the entry text gets a fill.
        reports.EnterObject(memo);
        QVERIFY(memo.FillColor.isValid());
        // Grade 1 is not curved, so its entry has no fill.
        reports.Cursor.CurrentGrade = 1;
        reports.EnterObject(memo);
        QVERIFY(!memo.FillColor.isValid());
        reports.Cursor.CurrentGrade = 0;
        // GradeEntryPrintKind 0 turns shading off even for the curved grade.
        DataSettings().GradeEntryPrintKind = 0;
        reports.EnterObject(memo);
        QVERIFY(!memo.FillColor.isValid());
    }

    // A chart picture left in the private folder by an earlier chart print is not this
    // report's chart: without a chart (designer, command line) pictures stay empty.
    void chartPictureNeedsAChart() {
        QTemporaryDir runtime;
        // The runtime directory variable points at a fresh temporary directory before the stale
        // picture is written under PrivateTempFolder().
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
        QFile stale(QDir(PrivateTempFolder()).filePath(QStringLiteral("graphtmp.svg")));
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.write("<svg xmlns='http://www.w3.org/2000/svg' width='40' height='30'/>");
        stale.close();
        TGBReports reports;
        TPictureView picture;
        // With no chart set, the picture stays empty and a warning is recorded in the print state.
        reports.EnterObject(picture);
        QVERIFY(!picture.Picture);
        QCOMPARE(reports.Report().PrintState.Warnings,
                 QStringList{"No chart is shown, so the chart picture is left out."});
    }
};

QTEST_APPLESS_MAIN(TestGBReports)
#include "tst_gb_reports.moc"
