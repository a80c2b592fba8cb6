#include "paper.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>
#include <algorithm>
#include <map>

#include "report_types.h"

namespace tq {

namespace {

QString& CurrentPrinterName() {
    static QString name;
    return name;
}

QPrinterInfo CurrentPrinterInfo() {
    const QString& name = CurrentPrinterName();
    return name.isEmpty() ? QPrinterInfo::defaultPrinter() : QPrinterInfo::printerInfo(name);
}

TPaperSize PaperOf(const QPageSize& size) {
    const QSizeF points = size.size(QPageSize::Point);
    return {size.windowsId(), size.name(), qRound(PointsToUnits(points.width())),
            qRound(PointsToUnits(points.height()))};
}

std::vector<TPaperSize> StandardPapers() {
    std::vector<TPaperSize> papers;
    for (const auto id :
         {QPageSize::Letter, QPageSize::Legal, QPageSize::Executive, QPageSize::Tabloid,
          QPageSize::A3, QPageSize::A4, QPageSize::A5, QPageSize::B5})
        papers.push_back(PaperOf(QPageSize(id)));
    return papers;
}

std::vector<TPaperSize> PrinterPapers(const QPrinterInfo& printer) {
    std::vector<TPaperSize> papers;
    for (const QPageSize& size : printer.supportedPageSizes()) {
        const TPaperSize paper = PaperOf(size);
        const bool known = paper.Code > 0 && paper.Code < kCustomPaper;
        const bool listed = std::any_of(papers.begin(), papers.end(),
                                        [&](const TPaperSize& p) { return p.Code == paper.Code; });
        if (known && !listed) papers.push_back(paper);
    }
    return papers;
}

}  // namespace

std::vector<TPaperSize> PaperSizes() {
    const QPrinterInfo printer = CurrentPrinterInfo();
    std::vector<TPaperSize> papers = printer.isNull() ? StandardPapers() : PrinterPapers(printer);
    if (papers.empty()) papers = StandardPapers();
    papers.push_back({kCustomPaper, QStringLiteral("Custom"), 0, 0});
    return papers;
}

bool FindPaperSize(int code, TPaperSize* paper) {
    for (const TPaperSize& candidate : PaperSizes()) {
        if (candidate.Code == code && code != kCustomPaper) {
            *paper = candidate;
            return true;
        }
    }
    return false;
}

QStringList InstalledPrinters() { return QPrinterInfo::availablePrinterNames(); }

QString CurrentPrinter() { return CurrentPrinterName(); }

void SetCurrentPrinter(const QString& name) { CurrentPrinterName() = name; }

QMargins PrinterMargins() {
    const int quarterInch = qRound(kUnitsPerInch / 4.0);
    const QMargins fallback(quarterInch, quarterInch, quarterInch, quarterInch);
    const QPrinterInfo info = CurrentPrinterInfo();
    if (info.isNull()) return fallback;
    // Asking a printer for its margins is slow: remember them per printer.
    static std::map<QString, QMargins> known;
    const auto found = known.find(info.printerName());
    if (found != known.end()) return found->second;
    QPrinter printer(info);
    QPageLayout layout = printer.pageLayout();
    layout.setUnits(QPageLayout::Point);
    const QMarginsF points = layout.minimumMargins();
    const QMarginsF margins(PointsToUnits(points.left()), PointsToUnits(points.top()),
                            PointsToUnits(points.right()), PointsToUnits(points.bottom()));
    const QMargins rounded = margins.toMargins();
    known[info.printerName()] = rounded;
    return rounded;
}

}  // namespace tq
