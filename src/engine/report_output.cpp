#include "report_output.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressDialog>
#include <QSaveFile>
#include <climits>

#include "paper.h"
#include "prepared_report.h"
#include "prompter.h"
#include "render.h"

namespace tq {

namespace {

// Points of PDF coordinates per inch used by the PDF writer.
constexpr int kPdfResolution = 1200;
// The progress window shows only for preparations that take longer.
constexpr int kProgressDelayMs = 500;

QPageSize PageSizeOf(const TPreparedPage& page) {
    if (page.PaperCode > 0 && page.PaperCode < kCustomPaper) {
        const QPageSize::PageSizeId id = QPageSize::id(page.PaperCode);
        if (id != QPageSize::Custom) return QPageSize(id);
    }
    const bool landscape = page.Orientation == TOrientation::orLandscape;
    const QSizeF points(UnitsToPoints(landscape ? page.Height : page.Width),
                        UnitsToPoints(landscape ? page.Width : page.Height));
    return QPageSize(points, QPageSize::Point, QString(), QPageSize::ExactMatch);
}

QPageLayout LayoutOf(const TPreparedPage& page) {
    const auto orientation = page.Orientation == TOrientation::orLandscape ? QPageLayout::Landscape
                                                                           : QPageLayout::Portrait;
    return QPageLayout(PageSizeOf(page), orientation, QMarginsF(), QPageLayout::Point);
}

// Paints the pages of `order` (indices) one per device page; the painter maps design units to
// the device's resolution.
void PaintPages(QPagedPaintDevice& device, const TPreparedReport& report,
                const std::vector<int>& order, int resolution) {
    if (order.empty()) throw TReportError(QStringLiteral("The report has no pages to print."));
    device.setPageLayout(LayoutOf(report.Pages[static_cast<std::size_t>(order.front())]));
    QPainter painter;
    if (!painter.begin(&device))
        throw TReportError(QStringLiteral("The printer or file cannot be written."));
    const double scale = static_cast<double>(resolution) / kUnitsPerInch;
    for (std::size_t i = 0; i < order.size(); ++i) {
        const TPreparedPage& page = report.Pages[static_cast<std::size_t>(order[i])];
        if (i > 0) {
            device.setPageLayout(LayoutOf(page));
            if (!device.newPage())
                throw TReportError(QStringLiteral("A new page cannot be started."));
        }
        painter.save();
        painter.scale(scale, scale);
        painter.setRenderHint(QPainter::Antialiasing);
        DrawPreparedPage(painter, page);
        painter.restore();
    }
    if (!painter.end())
        throw TReportError(QStringLiteral("The printer or file cannot be written."));
}

std::vector<int> AllPages(const TPreparedReport& report) {
    std::vector<int> order;
    for (int i = 0; i < report.PageCount(); ++i) order.push_back(i);
    return order;
}

// The page indices to print: the range, repeated for copies the printer does not make.
std::vector<int> PrintOrder(const TPreparedReport& report, const TPrintJob& job, int copies) {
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

void WritePdf(const TPreparedReport& report, QIODevice& device) {
    QPdfWriter writer(&device);
    writer.setResolution(kPdfResolution);
    writer.setTitle(report.Title);
    writer.setCreator(QStringLiteral("Tallyquill"));
    PaintPages(writer, report, AllPages(report), kPdfResolution);
}

void WritePdfFile(const TPreparedReport& report, const QString& path) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw TReportError(
            QStringLiteral("%1 cannot be written: %2").arg(path, file.errorString()));
    WritePdf(report, file);
    if (!file.commit())
        throw TReportError(
            QStringLiteral("%1 cannot be written: %2").arg(path, file.errorString()));
}

void PrintPages(const TPreparedReport& report, QPrinter& printer, const TPrintJob& job) {
    printer.setFullPage(true);
    printer.setCopyCount(std::max(job.Copies, 1));
    printer.setCollateCopies(job.Collate);
    // A printer that makes the copies itself gets each page once.
    const int copies = printer.supportsMultipleCopies() ? 1 : std::max(job.Copies, 1);
    PaintPages(printer, report, PrintOrder(report, job, copies), printer.resolution());
}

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
    printer->setCopyCount(1);
    printer->setCollateCopies(true);
    printer->setPrintRange(QPrinter::AllPages);
    printer->setFromTo(1, report.PageCount());
    QPrintDialog dialog(printer, parent);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog.setMinMax(1, report.PageCount());
    if (dialog.exec() != QDialog::Accepted) return false;
    TPrintJob job;
    if (printer->printRange() == QPrinter::PageRange) {
        job.FromPage = printer->fromPage();
        job.ToPage = printer->toPage();
    }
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
    QProgressDialog progress(QStringLiteral("Preparing the report..."), QStringLiteral("Cancel"), 0,
                             0, parent);
    progress.setWindowTitle(QStringLiteral("Preparing"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(INT_MAX);
    progress.setAutoReset(false);
    progress.setAutoClose(false);
    progress.reset();
    QElapsedTimer clock;
    clock.start();
    TPrepareOptions options;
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
    if (!result.Ok() && !result.Cancelled)
        Prompter().Error(QStringLiteral("The report cannot be prepared: %1").arg(result.Error));
    return result;
}

}  // namespace tq
