/*
 * Connects the report engine to the system's printers and to Qt's print and progress dialogs.
 * During static initialisation it registers SystemPrinterPapers and SystemPrinterMargins as the
 * engine's printer source, so paper lists and minimum margins come from QPrinterInfo.
 * PrintWithDialog takes the choices made on the shared QPrinter from ReportPrinter, puts them in a
 * TPrintJob and hands it to PrintPages. PrintPages turns the range and copies into a page order
 * for PaintPages. PrepareWithProgress runs PrepareReport with a progress callback that shows a
 * window only after a delay and stops the preparation on Cancel.
 */
#include "report_printing.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressDialog>
#include <algorithm>
#include <climits>
#include <map>

#include "paper.h"
#include "prepared_report.h"
#include "prompter.h"
#include "report_output.h"

namespace tq {

namespace {

// The progress window shows only for preparations that take longer.
constexpr int kProgressDelayMs = 500;

// An empty name selects the system's default printer. An unknown name gives a null QPrinterInfo,
// which both callers below report as no printer (nullopt).
QPrinterInfo PrinterNamed(const QString& name) {
    return name.isEmpty() ? QPrinterInfo::defaultPrinter() : QPrinterInfo::printerInfo(name);
}

// Papers keep the printer's order, and each code appears once. A printer that is not found gives
// nullopt rather than an empty list.
std::optional<std::vector<TPaperSize>> SystemPrinterPapers(const QString& name) {
    const QPrinterInfo printer = PrinterNamed(name);
    if (printer.isNull()) return std::nullopt;
    std::vector<TPaperSize> papers;
    for (const QPageSize& size : printer.supportedPageSizes()) {
        const TPaperSize paper = PaperSizeOf(size);
        // Code 0 and every code from kCustomPaper up are left out, so sizes of their own never
        // enter the list.
        const bool known = paper.Code > 0 && paper.Code < kCustomPaper;
        const bool listed = std::any_of(papers.begin(), papers.end(),
                                        [&](const TPaperSize& p) { return p.Code == paper.Code; });
        if (known && !listed) papers.push_back(paper);
    }
    return papers;
}

// Minimum margins are converted from points to design units and rounded to whole units. For
// example, 18 points is 18*91/72 = 22.75 units, which becomes 23.
std::optional<QMargins> SystemPrinterMargins(const QString& name) {
    const QPrinterInfo info = PrinterNamed(name);
    if (info.isNull()) return std::nullopt;
    // Asking a printer for its margins is slow: remember them per printer.
    static std::map<QString, QMargins> known;
    // The cache is keyed by the resolved printer name, so an empty name and the default printer's
    // own name share one entry.
    const auto found = known.find(info.printerName());
    if (found != known.end()) return found->second;
    QPrinter printer(info);
    QPageLayout layout = printer.pageLayout();
    // The units are set before reading so that the conversion below always gets point values,
    // whatever units the printer's layout was in.
    layout.setUnits(QPageLayout::Point);
    const QMarginsF points = layout.minimumMargins();
    const QMarginsF margins(PointsToUnits(points.left()), PointsToUnits(points.top()),
                            PointsToUnits(points.right()), PointsToUnits(points.bottom()));
    const QMargins rounded = margins.toMargins();
    known[info.printerName()] = rounded;
    return rounded;
}

// A program that prints on paper links this file; from its start the engine's papers and
// margins are those of the system's printers.
[[maybe_unused]] const bool kSystemPrintersKnown = [] {
    // Runs once during static initialisation; the boolean exists only so that the call happens.
    SetPrinterSource({&SystemPrinterPapers, &SystemPrinterMargins});
    return true;
}();

// The page indices to print: the range, repeated for copies the printer does not make.
std::vector<int> PrintOrder(const TPreparedReport& report, const TPrintJob& job, int copies) {
    // The job counts pages from 1 and the order counts from 0. FromPage is clamped to 1..last (1
    // for an empty report), and ToPage at or below 0 means the last page. With 5 pages, FromPage
    // 2, ToPage 0 and 2 copies, collated gives 1,2,3,4,1,2,3,4 and uncollated gives
    // 1,1,2,2,3,3,4,4. When to ends up below from, the order is empty.
    const int last = report.PageCount();
    const int from = std::clamp(job.FromPage, 1, std::max(last, 1));
    const int to = job.ToPage <= 0 ? last : std::min(job.ToPage, last);
    std::vector<int> order;
    if (job.Collate) {
        for (int copy = 0; copy < copies; ++copy)
            for (int page = from; page <= to; ++page) order.push_back(page - 1);
    } else {
        for (int page = from; page <= to; ++page)
            for (int copy = 0; copy < copies; ++copy) order.push_back(page - 1);
    }
    return order;
}

}  // namespace

QStringList InstalledPrinters() { return QPrinterInfo::availablePrinterNames(); }

void PrintPages(const TPreparedReport& report, QPrinter& printer, const TPrintJob& job) {
    // With full page, painting coordinates start at the paper's corner rather than at the
    // printable area.
    printer.setFullPage(true);
    // The copy count and collation are set on the printer in every case; a copy count below 1
    // counts as 1.
    printer.setCopyCount(std::max(job.Copies, 1));
    printer.setCollateCopies(job.Collate);
    // A printer that makes the copies itself gets each page once.
    const int copies = printer.supportsMultipleCopies() ? 1 : std::max(job.Copies, 1);
    PaintPages(printer, report, PrintOrder(report, job, copies), printer.resolution());
}

// The printer is made again only when CurrentPrinter's name differs from the one it was made for.
// A name Qt does not know gives a high-resolution printer with Qt's defaults. The static owns it,
// so the returned reference stays valid until the next change of printer.
QPrinter& ReportPrinter() {
    static std::unique_ptr<QPrinter> printer;
    static QString printerName;
    if (printer && printerName == CurrentPrinter()) return *printer;
    printerName = CurrentPrinter();
    const QPrinterInfo info = QPrinterInfo::printerInfo(printerName);
    printer = info.isNull() ? std::make_unique<QPrinter>(QPrinter::HighResolution)
                            : std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    return *printer;
}

bool PrintWithDialog(const TPreparedReport& report, QWidget* parent) {
    if (report.PageCount() == 0) return false;
    QPrinter* printer = &ReportPrinter();
    printer->setDocName(report.Title);
    // Copies, collation and range are reset on every call, so the dialog always opens on 1 copy of
    // all pages, whatever the shared printer kept from earlier use.
    printer->setCopyCount(1);
    printer->setCollateCopies(true);
    printer->setPrintRange(QPrinter::AllPages);
    printer->setFromTo(1, report.PageCount());
    QPrintDialog dialog(printer, parent);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog.setMinMax(1, report.PageCount());
    if (dialog.exec() != QDialog::Accepted) return false;
    TPrintJob job;
    // Only an explicit page range sets FromPage and ToPage; any other choice keeps the job's
    // defaults, page 1 to the last.
    if (printer->printRange() == QPrinter::PageRange) {
        job.FromPage = printer->fromPage();
        job.ToPage = printer->toPage();
    }
    // Copies and collation are read back from what the dialog left on the printer.
    job.Copies = printer->copyCount();
    job.Collate = printer->collateCopies();
    try {
        PrintPages(report, *printer, job);
    } catch (const TReportError& e) {
        Prompter().Error(e.Message());
        return false;
    }
    return true;
}

TPrepareResult PrepareWithProgress(TReport& report, QWidget* parent) {
    // A minimum and maximum of 0 make the dialog a busy indicator with no percentage.
    QProgressDialog progress(QStringLiteral("Preparing the report..."), QStringLiteral("Cancel"), 0,
                             0, parent);
    progress.setWindowTitle(QStringLiteral("Preparing"));
    progress.setWindowModality(Qt::WindowModal);
    // INT_MAX keeps Qt's own delayed showing from ever firing, so the callback alone decides when
    // the window appears.
    progress.setMinimumDuration(INT_MAX);
    progress.setAutoReset(false);
    progress.setAutoClose(false);
    progress.reset();
    QElapsedTimer clock;
    clock.start();
    TPrepareOptions options;
    // PrepareReport calls this with the pass (1 or 2) and the page number. Returning false, once
    // Cancel was pressed, stops the preparation. Events are processed only while the window is
    // visible, so a preparation shorter than kProgressDelayMs never re-enters the event loop.
    options.OnProgress = [&](int pass, int pageNo) {
        if (clock.elapsed() >= kProgressDelayMs && !progress.isVisible()) progress.show();
        if (progress.isVisible()) {
            progress.setLabelText(
                pass == 1 ? QStringLiteral("Preparing page %1...").arg(pageNo)
                          : QStringLiteral("Preparing page %1 (second pass)...").arg(pageNo));
            QCoreApplication::processEvents();
        }
        return !progress.wasCanceled();
    };
    TPrepareResult result = PrepareReport(report, options);
    progress.hide();
    // A cancelled preparation is returned as is, without an error box.
    if (!result.Ok() && !result.Cancelled)
        Prompter().Error(QStringLiteral("The report cannot be prepared: %1").arg(result.Error));
    return result;
}

}  // namespace tq
