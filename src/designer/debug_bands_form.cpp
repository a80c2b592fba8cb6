/*
 * Fills the "Debug Bands" window's list with the report's own band listing, followed by one line
 * per object of the first page that lies in no band. The caption for that second part is added
 * only when at least one such object exists. Refill rebuilds the whole list on each call, and
 * ShowBands refills it before bringing the window forward.
 */
#include "debug_bands_form.h"

#include <QListWidget>
#include <QStringList>
#include <QVBoxLayout>

#include "gb_report.h"

namespace tq {

namespace {

constexpr int kWindowWidth = 544;
constexpr int kWindowHeight = 375;

// The objects of the first page that no band holds: they never print.
QStringList OutsideEveryBand(const TGBReport& report) {
    QStringList lines;
    // A report without pages adds nothing here, not even the caption.
    if (report.PageCount() == 0) return lines;
    TReportPage& page = report.Page(0);
    // The band links are refreshed first because HorzBand is read below to tell whether a band
    // holds the object.
    page.LinkObjectsToBands();
    for (int i = 0; i < page.Count(); ++i) {
        const TView& view = page.Object(i);
        // Bands themselves and objects linked to a horizontal band are skipped.
        if (view.IsBand() || view.HorzBand) continue;
        QString line = QStringLiteral("  at x %1, y %2, %3 x %4")
                           .arg(view.x)
                           .arg(view.y)
                           .arg(view.dx)
                           .arg(view.dy);
        if (view.Kind() == TViewKind::vkMemo) {
            const QStringList& text = static_cast<const TMemoView&>(view).Lines;
            // Only the first line of a framed text is shown; an empty text adds nothing after its
            // position and size.
            if (!text.isEmpty()) line += QStringLiteral(": ") + text.front();
        }
        lines.append(line);
    }
    if (!lines.isEmpty()) lines.prepend(QStringLiteral("Outside every band (never printed):"));
    return lines;
}

}  // namespace

TDebugBandsForm::TDebugBandsForm(QWidget* parent)
    : QWidget(parent, Qt::Window), listBox_(new QListWidget(this)) {
    setObjectName(QStringLiteral("DebugBandsForm"));
    setWindowTitle(QStringLiteral("Debug Bands"));
    listBox_->setObjectName(QStringLiteral("ListBox1"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(listBox_);
    resize(kWindowWidth, kWindowHeight);
}

void TDebugBandsForm::Refill(const TGBReport& report) {
    QStringList lines;
    report.ListBands(lines);
    lines.append(OutsideEveryBand(report));
    listBox_->clear();
    listBox_->addItems(lines);
}

void TDebugBandsForm::ShowBands(const TGBReport& report) {
    Refill(report);
    show();
    raise();
    activateWindow();
}

}  // namespace tq
