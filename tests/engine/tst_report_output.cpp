// Output of prepared reports: PDF (its text read back with pdftotext), printing page ranges
// and copies, the preview window, design drawing, and preparation with progress.

#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QScrollArea>
#include <QWheelEvent>
#include <QtTest>

#include "file_dialogs.h"
#include "platform/modal_handler.h"
#include "preview_window.h"
#include "prompter.h"
#include "render.h"
#include "report.h"
#include "report_output.h"
#include "report_printing.h"

using namespace tq;

namespace {

// A report of `rows` rows, 40 to a page, with the page number in the header.
struct RowReport {
    // The constructor's lambda captures this, so a copy of a RowReport would have a handler that
    // still reads the original's rows.
    TReport report;
    TCountedDataset rows;

    // At 40 rows to a page, 50 rows give 2 pages, 100 give 3 (40, 40 and 20) and 400 give 10, the
    // counts the tests below expect.
    explicit RowReport(int count) : rows(count) {
        report.Title = QStringLiteral("Row list");
        report.AddDataset(QStringLiteral("Rows"), &rows);
        // Only the name Row gets a value, built from the dataset's current record number, and
        // other names leave value empty. The PDF test expects Row 0 first, so the numbering starts
        // at 0.
        report.OnGetValue = [this](const QString& name, std::optional<QString>& value) {
            if (name == QLatin1String("Row")) value = QStringLiteral("Row %1").arg(rows.RecNo());
        };
        TReportPage& page = report.AddPage();
        auto& header = page.AddBand(TBandKind::bkPageHeader, QRect(30, 30, 700, 41));
        auto& title = page.AddMemo(QRect(30, 30, 400, 30));
        // The page number and total in each header let the print tests tell which report page came
        // out.
        title.Lines << QStringLiteral("Page [PAGE#] of [TOTALPAGES]");
        title.FontSize = 14;
        title.FontStyle = kFontBold;
        title.FrameSides = kFrameBottom;
        auto& data = page.AddBand(TBandKind::bkMasterData, QRect(30, header.Bottom(), 700, 22));
        data.DataSet = QStringLiteral("Rows");
        auto& cell = page.AddMemo(QRect(30, data.y, 300, 22));
        cell.Lines << QStringLiteral("[Row]");
        cell.FrameSides = kFrameAll;
        cell.FillColor = QColor(230, 230, 250);
        // Its centred text is looked for on the first page of the PDF.
        auto& rotated = page.AddMemo(QRect(340, data.y, 100, 22));
        rotated.Lines << QStringLiteral("centred");
        rotated.Alignment = kAlignCenter | kAlignVCenter;
    }

    // Only the prepared report is kept, and the rest of the result is dropped.
    std::shared_ptr<TPreparedReport> Prepared() {
        const TPrepareResult result = PrepareReport(report);
        return result.Prepared;
    }
};

// The text of each page of a PDF; empty when pdftotext is not installed.
QStringList PdfPages(const QString& path) {
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (tool.isEmpty()) return {};
    QProcess process;
    // The tool writes to standard output ("-") and keeps the layout. Pages are separated by form
    // feeds, and the empty piece after the last one is dropped so the count matches the page
    // count. A run longer than 30 seconds gives an empty list.
    process.start(tool, {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!process.waitForFinished(30000)) return {};
    QStringList pages = QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) pages.removeLast();
    return pages;
}

// Unlike PdfPages, this does not check the timeout. It returns whatever pdfinfo wrote, or an empty
// string when the tool is missing.
QString PdfInfo(const QString& path) {
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
    if (tool.isEmpty()) return {};
    QProcess process;
    process.start(tool, {path});
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

bool HavePdfTools() {
    return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty() &&
           !QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty();
}

// Finds an action by object name and gives null when none has that name. The callers trigger the
// result without a check.
QAction* Action(QWidget& window, const char* name) {
    return window.findChild<QAction*>(QLatin1String(name));
}

}  // namespace

class TestReportOutput : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void pdfHoldsTheTextOfEveryPage();
    void pdfPageSizeFollowsThePaper();
    void pdfIntoAMissingFolderFails();
    void printingPageRangesAndCopies_data();
    void printingPageRangesAndCopies();
    void printDialogStartsWithOneCollatedCopyOfAllPages();
    void previewPagesAndZooms();
    void previewOptionsAndExport();
    void previewShowsWarnings();
    void selectionMarksDrawnTwiceVanish();
    void designDrawingOfEveryKind();
    void progressShowsFailures();
    void progressCanBeCancelled();

  private:
    // One folder serves every test. Data rows reuse the same file name, so each row overwrites the
    // previous file.
    QTemporaryDir dir_;
};

void TestReportOutput::initTestCase() {
    QVERIFY(dir_.isValid());
    // Test mode points Qt's writable standard locations at test folders, away from the user's own.
    QStandardPaths::setTestModeEnabled(true);
}

void TestReportOutput::pdfHoldsTheTextOfEveryPage() {
    if (!HavePdfTools()) QSKIP("pdftotext and pdfinfo (poppler-utils) are not installed");
    RowReport r(100);
    const auto prepared = r.Prepared();
    QVERIFY(prepared);
    const QString path = dir_.filePath(QStringLiteral("rows.pdf"));
    WritePdfFile(*prepared, path);
    const QStringList pages = PdfPages(path);
    QCOMPARE(pages.size(), prepared->PageCount());
    QCOMPARE(pages.size(), 3);
    int row = 0;
    for (int p = 0; p < pages.size(); ++p) {
        QVERIFY2(pages[p].contains(QStringLiteral("Page %1 of 3").arg(p + 1)),
                 qPrintable(pages[p]));
        // The counter moves on while this page holds the next row, so rows must appear in order
        // across the pages. \b keeps Row 1 from matching inside Row 10.
        while (row < 100 &&
               pages[p].contains(QRegularExpression(QStringLiteral("\\bRow %1\\b").arg(row))))
            ++row;
    }
    QCOMPARE(row, 100);
    QVERIFY(pages[0].contains(QLatin1String("centred")));
    // simplified collapses the padding that pdfinfo puts after each field name.
    QVERIFY(PdfInfo(path).simplified().contains(QLatin1String("Title: Row list")));
}

void TestReportOutput::pdfPageSizeFollowsThePaper() {
    if (!HavePdfTools()) QSKIP("pdfinfo (poppler-utils) is not installed");
    RowReport r(10);
    // Landscape puts the longer side, 910, across the page, so the PDF comes out wider than it is
    // high.
    r.report.Page(0).SetPaper(kCustomPaper, 455, 910, TOrientation::orLandscape);
    const QString path = dir_.filePath(QStringLiteral("landscape.pdf"));
    WritePdfFile(*r.Prepared(), path);
    // 910 x 455 units are 10 x 5 inches.
    QVERIFY2(PdfInfo(path).simplified().contains(QLatin1String("Page size: 720 x 360 pts")),
             qPrintable(PdfInfo(path)));
    // Letter, code 1, at 774 × 1001 units, is 8.5 × 11 inches, or 612 × 792 points.
    r.report.Page(0).SetPaper(1, 774, 1001, TOrientation::orPortrait);
    WritePdfFile(*r.Prepared(), path);
    QVERIFY2(PdfInfo(path).contains(QLatin1String("612 x 792 pts")), qPrintable(PdfInfo(path)));
}

void TestReportOutput::pdfIntoAMissingFolderFails() {
    RowReport r(1);
    const QString path = dir_.filePath(QStringLiteral("missing/out.pdf"));
    // Writing into a folder that does not exist throws TReportError rather than only leaving no
    // file.
    QVERIFY_THROWS_EXCEPTION(TReportError, WritePdfFile(*r.Prepared(), path));
}

// from and to count from 1, and a to of 0 means through the last page. Collated copies repeat the
// whole range, while uncollated copies repeat each page in turn. A to beyond the 3 pages stops at
// the last page.
void TestReportOutput::printingPageRangesAndCopies_data() {
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("copies");
    QTest::addColumn<bool>("collate");
    QTest::addColumn<QList<int>>("pages");
    QTest::newRow("all") << 1 << 0 << 1 << true << QList<int>{1, 2, 3};
    QTest::newRow("range") << 2 << 3 << 1 << true << QList<int>{2, 3};
    QTest::newRow("collated copies") << 2 << 3 << 2 << true << QList<int>{2, 3, 2, 3};
    QTest::newRow("uncollated copies") << 2 << 3 << 2 << false << QList<int>{2, 2, 3, 3};
    QTest::newRow("range beyond the end") << 3 << 9 << 1 << true << QList<int>{3};
}

void TestReportOutput::printingPageRangesAndCopies() {
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(int, copies);
    QFETCH(bool, collate);
    QFETCH(QList<int>, pages);
    if (!HavePdfTools()) QSKIP("pdftotext (poppler-utils) is not installed");
    RowReport r(100);
    const auto prepared = r.Prepared();
    const QString path = dir_.filePath(QStringLiteral("printed.pdf"));
    // Printing into a PDF file lets the header of each printed page be read back to see which
    // report page it was.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    PrintPages(*prepared, printer, TPrintJob{from, to, copies, collate});
    const QStringList printed = PdfPages(path);
    QCOMPARE(printed.size(), pages.size());
    for (int i = 0; i < pages.size(); ++i)
        QVERIFY2(printed[i].contains(QStringLiteral("Page %1 of 3").arg(pages[i])),
                 qPrintable(printed[i]));
}

// The shared printer is left at 3 copies. The dialog still opens with one collated copy over pages
// 1 to 3, and the 3 PDF pages show that only one copy was printed.
void TestReportOutput::printDialogStartsWithOneCollatedCopyOfAllPages() {
    if (!HavePdfTools()) QSKIP("pdftotext (poppler-utils) is not installed");
    RowReport r(100);
    const auto prepared = r.Prepared();
    const QString path = dir_.filePath(QStringLiteral("dialog.pdf"));
    QPrinter& printer = ReportPrinter();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setCopyCount(3);
    // The handler gets the modal widget once it shows. A failed check here records the failure and
    // returns from the lambda only. Accepting the dialog lets the printing go on.
    TModalHandler handler([](QWidget* modal) {
        auto* dialog = qobject_cast<QPrintDialog*>(modal);
        QVERIFY2(dialog, "the print dialog shows");
        QCOMPARE(dialog->printer()->copyCount(), 1);
        QVERIFY(dialog->printer()->collateCopies());
        QCOMPARE(dialog->minPage(), 1);
        QCOMPARE(dialog->maxPage(), 3);
        QVERIFY(dialog->testOption(QAbstractPrintDialog::PrintPageRange));
        dialog->accept();
    });
    QVERIFY(PrintWithDialog(*prepared, nullptr));
    QVERIFY(handler.Ran());
    QCOMPARE(PdfPages(path).size(), 3);
}

void TestReportOutput::previewPagesAndZooms() {
    // 400 rows make 10 pages. CurrentPage counts from 0 while the label counts from 1. Next on the
    // last page and Prev on the first leave the page unchanged.
    RowReport r(400);
    TPreviewWindow window(r.Prepared());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.PageCount(), 10);
    auto* label = window.findChild<QLabel*>(QStringLiteral("PageLabel"));
    QCOMPARE(label->text(), QStringLiteral("Page 1 of 10"));
    Action(window, "NextAction")->trigger();
    QCOMPARE(window.CurrentPage(), 1);
    Action(window, "LastAction")->trigger();
    QCOMPARE(window.CurrentPage(), 9);
    Action(window, "NextAction")->trigger();
    QCOMPARE(window.CurrentPage(), 9);
    // Prev from index 9 gives index 8, which the label shows as Page 9 of 10.
    Action(window, "PrevAction")->trigger();
    QCOMPARE(label->text(), QStringLiteral("Page 9 of 10"));
    Action(window, "FirstAction")->trigger();
    QCOMPARE(window.CurrentPage(), 0);
    Action(window, "PrevAction")->trigger();
    QCOMPARE(window.CurrentPage(), 0);

    auto* page = window.findChild<QWidget*>(QStringLiteral("PreviewPage"));
    auto* scroll = window.findChild<QScrollArea*>(QStringLiteral("PreviewScroll"));
    // Fit keeps the whole page inside the viewport. Width fills most of the viewport's width,
    // checked loosely as more than 80 percent.
    Action(window, "FitAction")->trigger();
    QCOMPARE(window.ZoomMode(), TZoomMode::zmFit);
    QVERIFY(page->width() <= scroll->viewport()->width());
    QVERIFY(page->height() <= scroll->viewport()->height());
    Action(window, "WidthAction")->trigger();
    QVERIFY(page->width() > scroll->viewport()->width() * 0.8);
    Action(window, "ActualSizeAction")->trigger();
    QCOMPARE(window.Zoom(), window.ActualSizeZoom());
    const double before = window.Zoom();
    // One notch up (angle delta 120) with Ctrl held zooms in and switches the mode from actual
    // size to custom.
    QWheelEvent wheel(QPointF(5, 5), page->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(page, &wheel);
    QCOMPARE(window.ZoomMode(), TZoomMode::zmCustom);
    QVERIFY(window.Zoom() > before);
    // End reaches the last page from the keyboard, as LastAction does.
    QTest::keyClick(&window, Qt::Key_End);
    QCOMPARE(window.CurrentPage(), 9);
}

void TestReportOutput::previewOptionsAndExport() {
    if (!HavePdfTools()) QSKIP("pdftotext (poppler-utils) is not installed");
    RowReport r(50);
    TScriptedFileDialogs dialogs;
    TScopedFileDialogs scoped(dialogs);
    const QString path = dir_.filePath(QStringLiteral("exported.pdf"));
    // The scripted dialogs answer the save request with path. The request's suggested file name is
    // the report's title, and 50 rows give 2 pages.
    dialogs.Answer(path);
    TPreviewWindow window(r.Prepared());
    Action(window, "ExportPdfAction")->trigger();
    QCOMPARE(dialogs.Requests().size(), std::size_t(1));
    QCOMPARE(dialogs.Requests().front().Request.FileName, QStringLiteral("Row list"));
    QCOMPARE(PdfPages(path).size(), 2);

    // The Options action calls OnOptions, records peOptions as the way out and hides the window.
    bool options = false;
    window.OnOptions = [&] { options = true; };
    window.show();
    Action(window, "OptionsAction")->trigger();
    QVERIFY(options);
    QCOMPARE(window.Exit(), TPreviewExit::peOptions);
    QVERIFY(!window.isVisible());
    QCOMPARE(PreviewCaption(QStringLiteral("Row list")), QStringLiteral("Preview - Row list"));
    // An empty title gives the bare caption with no dash.
    QCOMPARE(PreviewCaption(QString()), QStringLiteral("Preview"));
}

void TestReportOutput::previewShowsWarnings() {
    // A prepared report with no pages still opens. It shows its warning in WarningsLabel and stays
    // at index 0 when Next is pressed.
    auto prepared = std::make_shared<TPreparedReport>();
    prepared->Warnings << QStringLiteral("Picture file graphtmp.svg is missing.");
    TPreviewWindow window(prepared);
    QCOMPARE(window.PageCount(), 0);
    auto* warnings = window.findChild<QLabel*>(QStringLiteral("WarningsLabel"));
    QVERIFY(warnings);
    QVERIFY(warnings->text().contains(QLatin1String("graphtmp.svg")));
    Action(window, "NextAction")->trigger();
    QCOMPARE(window.CurrentPage(), 0);
}

void TestReportOutput::selectionMarksDrawnTwiceVanish() {
    // Drawing the same marks or outline twice gives back the original pixels. The first block must
    // change the image. The second draws the marks again and the outline twice, which leaves the
    // starting picture.
    QImage image(200, 200, QImage::Format_RGB32);
    image.fill(QColor(200, 180, 160));
    const QImage original = image;
    TMemoView memo;
    memo.SetRect(QRect(20, 30, 100, 50));
    {
        QPainter painter(&image);
        DrawSelectionMarks(painter, memo, true, true);
    }
    QVERIFY(image != original);
    {
        QPainter painter(&image);
        DrawSelectionMarks(painter, memo, true, true);
        DrawOutline(painter, memo);
        DrawOutline(painter, memo);
    }
    QVERIFY(image == original);
}

void TestReportOutput::designDrawingOfEveryKind() {
    RowReport r(1);
    TReportPage& page = r.report.Page(0);
    page.AddBand(TBandKind::bkMasterHeader, QRect(30, 100, 700, 20));
    page.AddBand(TBandKind::bkCrossData, QRect(200, 100, 50, 40));
    // The picture view is added so that a picture also goes through DrawDesignObject alongside
    // bands and memos.
    page.Add(std::make_unique<TPictureView>()).SetRect(QRect(10, 10, 30, 30));
    QList<QPair<int, int>> titles;
    // The handler records each pair of kinds it is asked for. The cross data band asks once for
    // each master row it crosses, header and data. The page header asks with bkNone as its second
    // kind.
    r.report.OnBandTitle = [&](TBandKind first, TBandKind second) {
        titles << qMakePair(static_cast<int>(first), static_cast<int>(second));
        return QStringLiteral("title");
    };
    QImage image(page.Width(), page.Height(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    for (int i = 0; i < page.Count(); ++i)
        DrawDesignObject(painter, page.Object(i), page, r.report);
    painter.end();
    // The cell memo spans x 30 to 330 from the data band's top, just under the header, so (100,
    // 80) falls on its fill.
    const auto cross = static_cast<int>(TBandKind::bkCrossData);
    QVERIFY(titles.contains(qMakePair(cross, static_cast<int>(TBandKind::bkMasterHeader))));
    QVERIFY(titles.contains(qMakePair(cross, static_cast<int>(TBandKind::bkMasterData))));
    QVERIFY(titles.contains(
        qMakePair(static_cast<int>(TBandKind::bkPageHeader), static_cast<int>(TBandKind::bkNone))));
    // The framed row is filled.
    QCOMPARE(image.pixelColor(100, 80), QColor(230, 230, 250));
}

void TestReportOutput::progressShowsFailures() {
    RowReport r(10);
    // A throw from OnStartPage ends preparation. PrepareWithProgress shows the message through the
    // prompter, answered with OK, and returns a failed result instead of throwing.
    r.report.OnStartPage = [](int) { throw TReportError(QStringLiteral("No gradebook")); };
    TScriptedPrompter prompter;
    TScopedPrompter scoped(prompter);
    prompter.Answer(TButton::btOK);
    const TPrepareResult result = PrepareWithProgress(r.report, nullptr);
    QVERIFY(!result.Ok());
    QCOMPARE(prompter.ShownTexts(),
             QStringList({QStringLiteral("The report cannot be prepared: No gradebook")}));
    // With the handler cleared, the same report prepares again, so the failure leaves it usable.
    r.report.OnStartPage = nullptr;
    QVERIFY(PrepareWithProgress(r.report, nullptr).Ok());
}

void TestReportOutput::progressCanBeCancelled() {
    // 4000 rows at 40 a page are 100 pages, and 20 ms each adds about two seconds.
    RowReport r(4000);
    // Slow pages, so that the progress window appears.
    r.report.OnStartPage = [](int) { QThread::msleep(20); };
    // Cancelling from the progress window sets Cancelled on the result, and a cancelled result is
    // also not Ok.
    TModalHandler handler([](QWidget* modal) {
        auto* progress = qobject_cast<QProgressDialog*>(modal);
        QVERIFY2(progress, "the progress window shows");
        progress->cancel();
    });
    const TPrepareResult result = PrepareWithProgress(r.report, nullptr);
    QVERIFY(handler.Ran());
    QVERIFY(result.Cancelled);
    QVERIFY(!result.Ok());
}

QTEST_MAIN(TestReportOutput)
#include "tst_report_output.moc"
