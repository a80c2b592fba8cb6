/*
 * Turns prepared pages into output on a paged device. PaintPages sets each page's paper on the
 * device and draws the page through DrawPreparedPage, scaled from design units to device dots.
 * WritePdf paints every page through a PDF writer at a fixed resolution, and WritePdfFile does the
 * same through a save file. Any failure throws TReportError.
 */
#include "report_output.h"

#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include "paper.h"
#include "prepared_report.h"
#include "render.h"

namespace tq {

namespace {

// Points of PDF coordinates per inch used by the PDF writer.
constexpr int kPdfResolution = 1200;

QPageSize PageSizeOf(const TPreparedPage& page) {
    // Codes between 0 and kCustomPaper are looked up as Windows paper ids through QPageSize; a
    // code Qt does not know falls through to the exact size below.
    if (page.PaperCode > 0 && page.PaperCode < kCustomPaper) {
        const QPageSize::PageSizeId id = QPageSize::id(page.PaperCode);
        if (id != QPageSize::Custom) return QPageSize(id);
    }
    // Prepared pages hold the size as printed, so landscape swaps it back to portrait and the
    // layout's orientation turns it again. ExactMatch keeps Qt from snapping to a nearby standard
    // size.
    const bool landscape = page.Orientation == TOrientation::orLandscape;
    const QSizeF points(UnitsToPoints(landscape ? page.Height : page.Width),
                        UnitsToPoints(landscape ? page.Width : page.Height));
    return QPageSize(points, QPageSize::Point, QString(), QPageSize::ExactMatch);
}

QPageLayout LayoutOf(const TPreparedPage& page) {
    const auto orientation = page.Orientation == TOrientation::orLandscape ? QPageLayout::Landscape
                                                                           : QPageLayout::Portrait;
    // Zero margins put the painter's origin at the paper corner, which matches positions that
    // already include the page margins.
    return QPageLayout(PageSizeOf(page), orientation, QMarginsF(), QPageLayout::Point);
}

std::vector<int> AllPages(const TPreparedReport& report) {
    std::vector<int> order;
    for (int i = 0; i < report.PageCount(); ++i) order.push_back(i);
    return order;
}

}  // namespace

void PaintPages(QPagedPaintDevice& device, const TPreparedReport& report,
                const std::vector<int>& order, int resolution) {
    if (order.empty()) throw TReportError(QStringLiteral("The report has no pages to print."));
    // The first page's layout is set before the painter begins, because begin opens that page;
    // later pages set theirs before newPage, so each page can have its own paper.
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
        // Saving and restoring around each page keeps the scale from compounding from one page to
        // the next.
        painter.save();
        painter.scale(scale, scale);
        painter.setRenderHint(QPainter::Antialiasing);
        DrawPreparedPage(painter, page);
        painter.restore();
    }
    if (!painter.end())
        throw TReportError(QStringLiteral("The printer or file cannot be written."));
}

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
    // If WritePdf throws, commit is never reached and QSaveFile discards the partial output when
    // it is destroyed.
    WritePdf(report, file);
    if (!file.commit())
        throw TReportError(
            QStringLiteral("%1 cannot be written: %2").arg(path, file.errorString()));
}

}  // namespace tq
