/*
 * Paints a vertical strip of tabs, one per ordinary band of a report page, each level with its
 * band and labelled with the band's title. SetPage stores the report and page pointers and
 * schedules a repaint. Every paint rebuilds the title list from the page, so page changes show
 * after the next update. Mouse events pass through the strip to whatever lies beneath.
 */
#include "band_title_gutter.h"

#include <QPaintEvent>
#include <QPainter>
#include <algorithm>

#include "report.h"

namespace tq {

namespace {

constexpr int kTitlePixelSize = 9;
constexpr int kTabPadding = 3;
const QColor kTabColor(250, 250, 240);
const QColor kTitleColor(90, 90, 90);

}  // namespace

TBandTitleGutter::TBandTitleGutter(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("BandTitleGutter"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TBandTitleGutter::SetPage(const TReport* report, const TReportPage* page) {
    report_ = report;
    page_ = page;
    update();
}

std::vector<TBandTitleGutter::TTitle> TBandTitleGutter::Titles() const {
    std::vector<TTitle> titles;
    // With no report or page set, nothing but the background is painted.
    if (!report_ || !page_) return titles;
    for (int i = 0; i < page_->Count(); ++i) {
        const TView& view = page_->Object(i);
        if (!view.IsBand()) continue;
        const auto& band = static_cast<const TBandView&>(view);
        // Cross bands and overlay bands get no tab.
        if (band.IsCross() || band.BandKind == TBandKind::bkOverlay) continue;
        QString text = report_->BandTitle(band.BandKind);
        // A crosstab row is named by its middle part, the grade columns.
        if (text.isEmpty() && page_->HasBand(TBandKind::bkCrossData))
            text = report_->BandTitle(TBandKind::bkCrossData, band.BandKind);
        titles.push_back({text, band.y, band.Bottom()});
    }
    // Stable sorting keeps page order among bands with equal tops.
    std::stable_sort(titles.begin(), titles.end(),
                     [](const TTitle& a, const TTitle& b) { return a.Top < b.Top; });
    return titles;
}

// Each title is a tab beside its band, right-aligned against the page and wrapped to the
// band's height; what does not fit is elided.
void TBandTitleGutter::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.fillRect(event->rect(), palette().color(QPalette::Dark));
    QFont font = painter.font();
    font.setPixelSize(kTitlePixelSize);
    painter.setFont(font);
    const QFontMetrics metrics(font);
    for (const TTitle& title : Titles()) {
        // Band y and bottom are used directly as gutter coordinates, so the gutter must share the
        // page's vertical origin.
        const QRect tab(kTabPadding, title.Top, width() - kTabPadding, title.Bottom - title.Top);
        // Bands of zero or negative height, and tabs outside the repaint area, are skipped.
        if (tab.height() <= 0 || !tab.intersects(event->rect())) continue;
        painter.fillRect(tab, kTabColor);
        painter.setPen(QPen(kTitleColor, 0, Qt::DashLine));
        painter.drawLine(tab.topLeft(), tab.topRight());
        painter.setPen(kTitleColor);
        const QRect text = tab.adjusted(kTabPadding, 1, -kTabPadding, -1);
        // At least one line is allowed even for a band shorter than a line. Eliding to the width
        // times the line count approximates the space the wrapped text can fill.
        const int lines = std::max(1, text.height() / metrics.lineSpacing());
        QString shown = title.Text;
        if (metrics.boundingRect(text, Qt::TextWordWrap, shown).height() > text.height())
            shown = metrics.elidedText(shown, Qt::ElideRight, text.width() * lines);
        painter.drawText(text, Qt::AlignRight | Qt::AlignTop | Qt::TextWordWrap, shown);
    }
}

}  // namespace tq
