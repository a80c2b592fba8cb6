#include "render.h"

#include <QPaintEngine>
#include <QPainter>
#include <algorithm>

#include "prepared_report.h"
#include "report.h"
#include "text_layout.h"

namespace tq {

namespace {

constexpr double kScale = kTextScale;
constexpr int kMarkSize = 5;
const QColor kBandLineColor(160, 160, 160);
const QColor kBandTitleColor(110, 110, 110);
const QColor kAnchorMarkColor(0, 128, 128);

QRectF Scaled(const QRect& rect) {
    return QRectF(rect.x() * kScale, rect.y() * kScale, rect.width() * kScale,
                  rect.height() * kScale);
}

// Works in sub-units (design units times kTextScale) for the lifetime of the object.
class TScaledPainter {
  public:
    explicit TScaledPainter(QPainter& painter) : painter_(painter) {
        painter_.save();
        painter_.scale(1 / kScale, 1 / kScale);
    }
    ~TScaledPainter() { painter_.restore(); }
    TScaledPainter(const TScaledPainter&) = delete;
    TScaledPainter& operator=(const TScaledPainter&) = delete;

  private:
    QPainter& painter_;
};

double AlignedX(const TItemStyle& style, const QRectF& inner, double width) {
    switch (style.Alignment & kAlignHorzMask) {
        case kAlignRight:
            return inner.right() - width;
        case kAlignCenter:
            return inner.left() + (inner.width() - width) / 2;
        default:
            return inner.left();
    }
}

double AlignedTop(const TItemStyle& style, const QRectF& inner, double blockHeight) {
    if (style.Alignment & kAlignBottom) return inner.bottom() - blockHeight;
    if (style.Alignment & kAlignVCenter) return inner.top() + (inner.height() - blockHeight) / 2;
    return inner.top();
}

// Draws the lines into `box` (sub-units, already rotated when the text is).
void DrawLines(QPainter& painter, const TPreparedItem& item, const QRectF& box) {
    const TItemStyle& style = *item.Style;
    const QFontMetricsF& metrics = style.Metrics;
    const QRectF inner = box.adjusted(kTextPadX * kScale, kTextPadY * kScale, -kTextPadX * kScale,
                                      -kTextPadY * kScale);
    const double lineHeight = metrics.lineSpacing();
    const double blockHeight = lineHeight * static_cast<double>(item.Lines.size());
    const double top = AlignedTop(style, inner, blockHeight);
    std::vector<double> widths;
    widths.reserve(static_cast<std::size_t>(item.Lines.size()));
    bool overflows = blockHeight > inner.height() + lineHeight / 4;
    for (const QString& line : item.Lines) {
        widths.push_back(metrics.horizontalAdvance(line));
        overflows = overflows || widths.back() > inner.width();
    }
    if (overflows) {
        painter.save();
        painter.setClipRect(box, Qt::IntersectClip);
    }
    painter.setFont(style.Font);
    painter.setPen(style.FontColor);
    for (qsizetype i = 0; i < item.Lines.size(); ++i) {
        const QString& line = item.Lines.at(i);
        if (line.isEmpty()) continue;
        const double baseline = top + static_cast<double>(i) * lineHeight + metrics.ascent();
        painter.drawText(
            QPointF(AlignedX(style, inner, widths[static_cast<std::size_t>(i)]), baseline), line);
    }
    if (overflows) painter.restore();
}

void DrawText(QPainter& painter, const TPreparedItem& item, const QRectF& rect) {
    if (item.Lines.isEmpty()) return;
    if (!(item.Style->Alignment & kAlignRotated)) return DrawLines(painter, item, rect);
    // Rotated text reads from bottom to top.
    painter.save();
    painter.translate(rect.left(), rect.bottom());
    painter.rotate(-90);
    DrawLines(painter, item, QRectF(0, 0, rect.height(), rect.width()));
    painter.restore();
}

void DrawFrame(QPainter& painter, const TItemStyle& style, const QRectF& rect) {
    if (!(style.FrameSides & kFrameAll) || style.FrameWidth <= 0) return;
    QPen pen(style.FrameColor, style.FrameWidth * kScale, Qt::SolidLine, Qt::SquareCap);
    painter.setPen(pen);
    if (style.FrameSides & kFrameTop) painter.drawLine(rect.topLeft(), rect.topRight());
    if (style.FrameSides & kFrameBottom) painter.drawLine(rect.bottomLeft(), rect.bottomRight());
    if (style.FrameSides & kFrameLeft) painter.drawLine(rect.topLeft(), rect.bottomLeft());
    if (style.FrameSides & kFrameRight) painter.drawLine(rect.topRight(), rect.bottomRight());
}

void DrawScaledItem(QPainter& painter, const TPreparedItem& item) {
    const QRectF rect = Scaled(item.Rect);
    if (item.Fill.isValid()) painter.fillRect(rect, item.Fill);
    if (item.Picture) item.Picture->Draw(painter, rect, item.Style->KeepAspect);
    DrawText(painter, item, rect);
    DrawFrame(painter, *item.Style, rect);
}

bool CanInvert(const QPainter& painter) {
    return painter.paintEngine() && painter.paintEngine()->hasFeature(QPaintEngine::RasterOpModes);
}

// Switches the painter to inverting drawing where the device allows it.
void BeginInverting(QPainter& painter) {
    painter.save();
    if (CanInvert(painter)) painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
}

void DrawBandPart(QPainter& painter, const QRect& rect, const QString& title) {
    painter.setPen(QPen(kBandLineColor, 0, Qt::DashLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect);
    if (title.isEmpty()) return;
    QFont font = painter.font();
    font.setPixelSize(9);
    painter.setFont(font);
    painter.setPen(kBandTitleColor);
    painter.drawText(rect.adjusted(2, 1, -2, -1), Qt::AlignLeft | Qt::AlignTop, title);
}

void DrawDesignBand(QPainter& painter, const TBandView& band, const TReportPage& page,
                    const TReport& report) {
    painter.save();
    if (!band.IsCross()) {
        DrawBandPart(painter, band.Rect(), report.BandTitle(band.BandKind));
        painter.restore();
        return;
    }
    bool drawn = false;
    for (const TBandKind row :
         {TBandKind::bkMasterHeader, TBandKind::bkMasterData, TBandKind::bkMasterFooter}) {
        const TBandView* rowBand = page.FindBand(row);
        if (!rowBand) continue;
        const QRect part(band.x, rowBand->y, band.dx, rowBand->dy);
        DrawBandPart(painter, part, report.BandTitle(band.BandKind, row));
        drawn = true;
    }
    if (!drawn) DrawBandPart(painter, band.Rect(), report.BandTitle(band.BandKind));
    painter.restore();
}

// An item showing an object as designed: unexpanded lines, its own fill.
TPreparedItem DesignItem(const TView& view, const TItemStyle& style) {
    TPreparedItem item;
    item.Rect = view.Rect();
    item.Style = &style;
    item.Fill = view.FillColor;
    if (view.Kind() == TViewKind::vkMemo)
        item.Lines = LayoutLines(style, item.Rect, static_cast<const TMemoView&>(view).Lines);
    if (view.Kind() == TViewKind::vkPicture)
        item.Picture = static_cast<const TPictureView&>(view).Picture;
    return item;
}

void DrawEmptyPicture(QPainter& painter, const TView& view) {
    painter.save();
    painter.setPen(QPen(kBandLineColor, 0));
    painter.drawLine(view.Rect().topLeft(), view.Rect().bottomRight());
    painter.drawLine(view.Rect().topRight(), view.Rect().bottomLeft());
    painter.restore();
}

}  // namespace

void DrawPreparedPage(QPainter& painter, const TPreparedPage& page) {
    TScaledPainter scaled(painter);
    for (const TPreparedItem& item : page.Items) DrawScaledItem(painter, item);
}

void PaintPage(QPainter& painter, const TPreparedPage& page, const QRectF& target) {
    painter.save();
    painter.fillRect(target, Qt::white);
    painter.setClipRect(target, Qt::IntersectClip);
    painter.translate(target.topLeft());
    painter.scale(target.width() / std::max(page.Width, 1),
                  target.height() / std::max(page.Height, 1));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    DrawPreparedPage(painter, page);
    painter.restore();
}

void DrawPreparedItem(QPainter& painter, const TPreparedItem& item) {
    TScaledPainter scaled(painter);
    DrawScaledItem(painter, item);
}

void DrawDesignObject(QPainter& painter, const TView& view, const TReportPage& page,
                      const TReport& report) {
    if (view.IsBand())
        return DrawDesignBand(painter, static_cast<const TBandView&>(view), page, report);
    const TItemStyle style(view);
    DrawPreparedItem(painter, DesignItem(view, style));
    if (view.Kind() == TViewKind::vkPicture && !static_cast<const TPictureView&>(view).Picture)
        DrawEmptyPicture(painter, view);
}

void DrawSelectionMarks(QPainter& painter, const TView& view, bool edgeMarks, bool anchor) {
    BeginInverting(painter);
    const QRect r = view.Rect();
    std::vector<QPoint> points = {r.topLeft(), QPoint(view.Right(), view.y),
                                  QPoint(view.x, view.Bottom())};
    if (edgeMarks) {
        points.insert(
            points.end(),
            {QPoint(view.x + view.dx / 2, view.y), QPoint(view.x + view.dx / 2, view.Bottom()),
             QPoint(view.x, view.y + view.dy / 2), QPoint(view.Right(), view.y + view.dy / 2)});
    }
    const int half = kMarkSize / 2;
    for (const QPoint& p : points)
        painter.fillRect(p.x() - half, p.y() - half, kMarkSize, kMarkSize, Qt::white);
    painter.fillRect(view.Right() - half, view.Bottom() - half, kMarkSize, kMarkSize,
                     anchor ? kAnchorMarkColor : QColor(Qt::white));
    painter.restore();
}

void DrawOutline(QPainter& painter, const TView& view) {
    BeginInverting(painter);
    painter.setPen(QPen(Qt::white, 0, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(view.Rect());
    painter.restore();
}

}  // namespace tq
