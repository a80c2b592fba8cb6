/*
 * Draws prepared pages and objects in the designer with a QPainter. TItemPainter draws items in
 * sub-units, remembering the last pen and font so unchanged state is not set again; a whole page
 * goes in three layers, merging frame sides that share colour, width, direction and position and
 * touch or overlap into single lines, while a single item gets background, text and frame in turn.
 * PaintPage fits a page onto a target rectangle. The designer helpers outline bands with their
 * titles, draw objects through the same item painter, and draw selection marks and outlines in
 * inverting mode where the paint engine supports raster operations.
 */
#include "render.h"

#include <QPaintEngine>
#include <QPainter>
#include <algorithm>
#include <optional>
#include <tuple>
#include <vector>

#include "prepared_report.h"
#include "report.h"
#include "text_layout.h"

namespace tq {

namespace {

constexpr double kScale = kTextScale;
constexpr int kMarkSize = 5;
const QColor kBandLineColor(160, 160, 160);
const QColor kBandTitleColor(110, 110, 110);
// Drawn in inverting mode, so that the anchor's mark shows teal on white.
const QColor kAnchorMarkColor(255 ^ 0, 255 ^ 128, 255 ^ 128);

// Multiplies each coordinate by kScale; the painter is scaled by its inverse, so the rectangle
// lands in the same place. With a scale of 4, a rectangle at (10, 20) of 100 × 30 becomes (40, 80)
// of 400 × 120.
QRectF Scaled(const QRect& rect) {
    return QRectF(rect.x() * kScale, rect.y() * kScale, rect.width() * kScale,
                  rect.height() * kScale);
}

// Only the horizontal bits count, and anything but right or centre is left; e.g. an inner box from
// 0 to 100 and a width of 40 centre at 30.
double AlignedX(const TItemStyle& style, const QRectF& inner, double width) {
    switch (style.Text.Alignment & kAlignHorzMask) {
        case kAlignRight:
            return inner.right() - width;
        case kAlignCenter:
            return inner.left() + (inner.width() - width) / 2;
        default:
            return inner.left();
    }
}

double AlignedTop(const TItemStyle& style, const QRectF& inner, double blockHeight) {
    // Bottom wins when both vertical bits are set; neither means top.
    if (style.Text.Alignment & kAlignBottom) return inner.bottom() - blockHeight;
    if (style.Text.Alignment & kAlignVCenter)
        return inner.top() + (inner.height() - blockHeight) / 2;
    return inner.top();
}

// Draws items in sub-units (design units times kTextScale) for its lifetime; a font is set
// only when it changes, which keeps PDF output small.
class TItemPainter {
  public:
    explicit TItemPainter(QPainter& painter) : painter_(painter) {
        // Saved here and restored in the destructor, so the scale and any pen or font set while
        // drawing end with this object; copying is deleted to keep one restore per save.
        painter_.save();
        painter_.scale(1 / kScale, 1 / kScale);
    }
    ~TItemPainter() { painter_.restore(); }
    TItemPainter(const TItemPainter&) = delete;
    TItemPainter& operator=(const TItemPainter&) = delete;

    void Draw(const TPreparedItem& item) {
        DrawBackground(item);
        DrawText(item, Scaled(item.Rect));
        DrawFrame(*item.Style, Scaled(item.Rect));
    }

    // A whole page in three layers: fills and pictures, then text, then frames. The page then
    // changes pen and font rarely, which keeps PDF pages small and quick to write, and frame
    // sides that continue each other along a row are drawn as one line.
    void DrawPage(const TPreparedPage& page) {
        for (const TPreparedItem& item : page.Items) DrawBackground(item);
        for (const TPreparedItem& item : page.Items) DrawText(item, Scaled(item.Rect));
        DrawFrameLines(page.Items);
    }

  private:
    void DrawBackground(const TPreparedItem& item) {
        // A picture is drawn over the fill.
        if (!item.Fill.isValid() && !item.Picture) return;
        const QRectF rect = Scaled(item.Rect);
        if (item.Fill.isValid()) painter_.fillRect(rect, item.Fill);
        if (item.Picture) item.Picture->Draw(painter_, rect, item.Style->KeepAspect);
    }

    // One side of a frame: along x (horizontal) at `At`, or along y, from `From` to `To`.
    struct TFrameLine {
        QRgb Color;
        int Width;
        bool Horizontal;
        double At;
        double From;
        double To;
    };

    static void AddFrameLines(const TItemStyle& style, const QRectF& rect,
                              std::vector<TFrameLine>& lines) {
        // Frames with no sides or no width add no lines.
        if (!(style.FrameSides & kFrameAll) || style.FrameWidth <= 0) return;
        const QRgb color = style.FrameColor.rgba();
        const int width = style.FrameWidth;
        if (style.FrameSides & kFrameTop)
            lines.push_back({color, width, true, rect.top(), rect.left(), rect.right()});
        if (style.FrameSides & kFrameBottom)
            lines.push_back({color, width, true, rect.bottom(), rect.left(), rect.right()});
        if (style.FrameSides & kFrameLeft)
            lines.push_back({color, width, false, rect.left(), rect.top(), rect.bottom()});
        if (style.FrameSides & kFrameRight)
            lines.push_back({color, width, false, rect.right(), rect.top(), rect.bottom()});
    }

    void DrawFrameLines(const std::vector<TPreparedItem>& items) {
        std::vector<TFrameLine> lines;
        for (const TPreparedItem& item : items)
            AddFrameLines(*item.Style, Scaled(item.Rect), lines);
        const auto key = [](const TFrameLine& l) {
            // Sorting by colour, width, direction, position and start puts the lines that can join
            // next to each other, ordered along their run.
            return std::tie(l.Color, l.Width, l.Horizontal, l.At, l.From);
        };
        std::sort(lines.begin(), lines.end(),
                  [&key](const TFrameLine& a, const TFrameLine& b) { return key(a) < key(b); });
        // The inner loop advances i; each outer pass draws one joined run. Horizontal lines at the
        // same y from 0 to 100 and from 100 to 250 join into 0 to 250; one starting at 260 begins
        // a new run.
        for (std::size_t i = 0; i < lines.size();) {
            TFrameLine joined = lines[i];
            for (++i; i < lines.size(); ++i) {
                const TFrameLine& next = lines[i];
                if (next.Color != joined.Color || next.Width != joined.Width ||
                    next.Horizontal != joined.Horizontal || next.At != joined.At ||
                    next.From > joined.To)
                    break;
                // max, because an earlier line of the run can reach beyond a later one's end.
                joined.To = std::max(joined.To, next.To);
            }
            UsePen(FramePen(QColor::fromRgba(joined.Color), joined.Width));
            if (joined.Horizontal) {
                painter_.drawLine(QPointF(joined.From, joined.At), QPointF(joined.To, joined.At));
            } else {
                painter_.drawLine(QPointF(joined.At, joined.From), QPointF(joined.At, joined.To));
            }
        }
    }

    static QPen FramePen(const QColor& color, int width) {
        // Square caps extend each end by half the width, so sides meeting at a corner close it;
        // the width in design units becomes sub-units.
        return QPen(color, width * kScale, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
    }

    void DrawText(const TPreparedItem& item, const QRectF& rect) {
        if (item.Lines.isEmpty()) return;
        // Items sharing a style share its font, so comparing style pointers skips unchanged fonts.
        if (font_ != item.Style) {
            painter_.setFont(item.Style->Font);
            font_ = item.Style;
        }
        UsePen(QPen(item.Style->Text.FontColor));
        if (!(item.Style->Text.Alignment & kAlignRotated)) return DrawLines(item, rect);
        // Rotated text reads from bottom to top.
        painter_.save();
        // The origin moves to the bottom left and turns by -90°, so x runs up the item and the box
        // becomes height by width.
        painter_.translate(rect.left(), rect.bottom());
        painter_.rotate(-90);
        DrawLines(item, QRectF(0, 0, rect.height(), rect.width()));
        painter_.restore();
    }

    // Draws the lines into `box` (already rotated when the text is).
    void DrawLines(const TPreparedItem& item, const QRectF& box) {
        const TItemStyle& style = *item.Style;
        const QFontMetricsF& metrics = style.Metrics;
        const QRectF inner = box.adjusted(kTextPadX * kScale, kTextPadY * kScale,
                                          -kTextPadX * kScale, -kTextPadY * kScale);
        const double lineHeight = metrics.lineSpacing();
        const double blockHeight = lineHeight * static_cast<double>(item.Lines.size());
        const double top = AlignedTop(style, inner, blockHeight);
        // Kept as a member so its storage is reused from item to item.
        widths_.clear();
        // A block may exceed the inner height by a quarter line before it counts as overflowing;
        // with a line height of 40 that is 10.
        bool overflows = blockHeight > inner.height() + lineHeight / 4;
        for (const QString& line : item.Lines) {
            widths_.push_back(style.Advance(line));
            overflows = overflows || widths_.back() > inner.width();
        }
        // Clipping, to the whole box including padding, is added only when something overflows.
        if (overflows) {
            painter_.save();
            painter_.setClipRect(box, Qt::IntersectClip);
        }
        for (qsizetype i = 0; i < item.Lines.size(); ++i) {
            const QString& line = item.Lines.at(i);
            // Empty lines keep their height but draw nothing.
            if (line.isEmpty()) continue;
            const double x = AlignedX(style, inner, widths_[static_cast<std::size_t>(i)]);
            const double baseline = top + static_cast<double>(i) * lineHeight + metrics.ascent();
            painter_.drawText(QPointF(x, baseline), line);
        }
        if (overflows) painter_.restore();
    }

    void DrawFrame(const TItemStyle& style, const QRectF& rect) {
        if (!(style.FrameSides & kFrameAll) || style.FrameWidth <= 0) return;
        UsePen(FramePen(style.FrameColor, style.FrameWidth));
        // All four sides as one rectangle without a brush, so the fill drawn earlier stays
        // visible.
        if ((style.FrameSides & kFrameAll) == kFrameAll) {
            painter_.setBrush(Qt::NoBrush);
            painter_.drawRect(rect);
            return;
        }
        if (style.FrameSides & kFrameTop) painter_.drawLine(rect.topLeft(), rect.topRight());
        if (style.FrameSides & kFrameBottom)
            painter_.drawLine(rect.bottomLeft(), rect.bottomRight());
        if (style.FrameSides & kFrameLeft) painter_.drawLine(rect.topLeft(), rect.bottomLeft());
        if (style.FrameSides & kFrameRight) painter_.drawLine(rect.topRight(), rect.bottomRight());
    }

    // Sets the pen only when it changes: every change is a state change of a PDF page.
    void UsePen(const QPen& pen) {
        if (pen_ && *pen_ == pen) return;
        painter_.setPen(pen);
        pen_ = pen;
    }

    QPainter& painter_;
    const TItemStyle* font_ = nullptr;
    std::optional<QPen> pen_;
    std::vector<double> widths_;
};

bool CanInvert(const QPainter& painter) {
    // Without the paint engine's raster operations, drawing stays in normal mode and the marks are
    // plainly white.
    return painter.paintEngine() && painter.paintEngine()->hasFeature(QPaintEngine::RasterOpModes);
}

// Switches the painter to inverting drawing where the device allows it.
void BeginInverting(QPainter& painter) {
    painter.save();
    // The save here is matched by restore in DrawSelectionMarks and DrawOutline.
    if (CanInvert(painter)) painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
}

void DrawBandPart(QPainter& painter, const QRect& rect, const QString& title) {
    // A pen width of 0 draws one device pixel whatever the scale.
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
    // A cross band is drawn as one part across each master header, data and footer band present,
    // with the cross band's x and width and the row band's y and height; with none present, its
    // own rectangle.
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
    TItemPainter(painter).DrawPage(page);
}

void PaintPage(QPainter& painter, const TPreparedPage& page, const QRectF& target) {
    painter.save();
    painter.fillRect(target, Qt::white);
    // The white fill comes first; the clip keeps the page's drawing inside the target.
    painter.setClipRect(target, Qt::IntersectClip);
    painter.translate(target.topLeft());
    // Maps design units onto the target, e.g. a page 2000 units wide into a 500-pixel target gives
    // 0.25.
    painter.scale(target.width() / std::max(page.Width, 1),
                  target.height() / std::max(page.Height, 1));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    DrawPreparedPage(painter, page);
    painter.restore();
}

void DrawPreparedItem(QPainter& painter, const TPreparedItem& item) {
    // A fresh painter object per item, so the painter is saved and restored around each item and
    // nothing is remembered between calls.
    TItemPainter(painter).Draw(item);
}

void DrawDesignObject(QPainter& painter, const TView& view, const TReportPage& page,
                      const TReport& report) {
    if (view.IsBand())
        return DrawDesignBand(painter, static_cast<const TBandView&>(view), page, report);
    // Built on the stack for this call; the item points to it only while DrawPreparedItem runs.
    const TItemStyle style(view);
    DrawPreparedItem(painter, DesignItem(view, style));
    // A picture object without a picture shows a cross instead.
    if (view.Kind() == TViewKind::vkPicture && !static_cast<const TPictureView&>(view).Picture)
        DrawEmptyPicture(painter, view);
}

void DrawSelectionMarks(QPainter& painter, const TView& view, bool edgeMarks, bool anchor) {
    BeginInverting(painter);
    const QRect r = view.Rect();
    // Three corners; the bottom-right mark is drawn separately so it can take the anchor colour.
    std::vector<QPoint> points = {r.topLeft(), QPoint(view.Right(), view.y),
                                  QPoint(view.x, view.Bottom())};
    if (edgeMarks) {
        points.insert(
            points.end(),
            {QPoint(view.x + view.dx / 2, view.y), QPoint(view.x + view.dx / 2, view.Bottom()),
             QPoint(view.x, view.y + view.dy / 2), QPoint(view.Right(), view.y + view.dy / 2)});
    }
    // Each mark is a 5-pixel square centred on its point, starting 2 pixels before it.
    const int half = kMarkSize / 2;
    for (const QPoint& p : points)
        painter.fillRect(p.x() - half, p.y() - half, kMarkSize, kMarkSize, Qt::white);
    painter.fillRect(view.Right() - half, view.Bottom() - half, kMarkSize, kMarkSize,
                     anchor ? kAnchorMarkColor : QColor(Qt::white));
    painter.restore();
}

void DrawOutline(QPainter& painter, const TView& view) {
    BeginInverting(painter);
    // A dotted one-pixel outline, inverted against the drawing below where the device allows.
    painter.setPen(QPen(Qt::white, 0, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(view.Rect());
    painter.restore();
}

}  // namespace tq
