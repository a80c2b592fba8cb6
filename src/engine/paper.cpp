/*
 * Keeps the engine's printer state in function-local statics: the chosen printer's name and a
 * replaceable source of paper lists and margins. PaperSizes asks the source for the current
 * printer's papers, uses a fixed list of Qt page sizes when there is no source or it gives nothing
 * or an empty list, and always appends the custom entry. FindPaperSize searches that list, and
 * PrinterMargins uses the source or a quarter inch per side.
 */
#include "paper.h"

#include <QPageSize>
#include <QSizeF>

#include "report_types.h"

namespace tq {

namespace {

// Starts empty, which the source reads as the system's default printer.
QString& CurrentPrinterName() {
    static QString name;
    return name;
}

TPrinterSource& Printers() {
    static TPrinterSource source;
    return source;
}

std::vector<TPaperSize> StandardPapers() {
    std::vector<TPaperSize> papers;
    for (const auto id :
         {QPageSize::Letter, QPageSize::Legal, QPageSize::Executive, QPageSize::Tabloid,
          QPageSize::A3, QPageSize::A4, QPageSize::A5, QPageSize::B5})
        papers.push_back(PaperSizeOf(QPageSize(id)));
    return papers;
}

}  // namespace

TPaperSize PaperSizeOf(const QPageSize& size) {
    const QSizeF points = size.size(QPageSize::Point);
    return {size.windowsId(), size.name(), qRound(PointsToUnits(points.width())),
            qRound(PointsToUnits(points.height()))};
}

void SetPrinterSource(TPrinterSource source) { Printers() = std::move(source); }

std::vector<TPaperSize> PaperSizes() {
    const TPrinterSource& printers = Printers();
    std::optional<std::vector<TPaperSize>> papers;
    if (printers.Papers) papers = printers.Papers(CurrentPrinterName());
    // An empty list counts as no printer, so the result is never the custom entry alone.
    if (!papers || papers->empty()) papers = StandardPapers();
    papers->push_back({kCustomPaper, QStringLiteral("Custom"), 0, 0});
    return *papers;
}

bool FindPaperSize(int code, TPaperSize* paper) {
    for (const TPaperSize& candidate : PaperSizes()) {
        // The custom entry appended by PaperSizes is never matched, so asking for kCustomPaper
        // returns false and leaves *paper unchanged.
        if (candidate.Code == code && code != kCustomPaper) {
            *paper = candidate;
            return true;
        }
    }
    return false;
}

QString CurrentPrinter() { return CurrentPrinterName(); }

void SetCurrentPrinter(const QString& name) { CurrentPrinterName() = name; }

QMargins PrinterMargins() {
    const TPrinterSource& printers = Printers();
    if (printers.Margins)
        if (const std::optional<QMargins> margins = printers.Margins(CurrentPrinterName()))
            return *margins;
    // Rounded to whole design units before use on all four sides.
    const int quarterInch = qRound(kUnitsPerInch / 4.0);
    return QMargins(quarterInch, quarterInch, quarterInch, quarterInch);
}

}  // namespace tq
