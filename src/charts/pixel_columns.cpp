/*
 * Collects one-pixel-wide columns keyed by x. Add merges a column into the one already held at its
 * x when they touch or overlap. Fill draws each run of consecutive x values as one polygon and
 * then empties the map, so each colour needs its own round of Add calls followed by one Fill.
 */
#include "pixel_columns.h"

#include <QPainter>
#include <algorithm>
#include <iterator>

namespace tq {

bool PixelColumns::Add(const QRect& column) {
    const auto [found, added] =
        columns_.try_emplace(column.x(), Span{column.top(), column.bottom()});
    if (added) return true;
    Span& span = found->second;
    // The margins of one let touching columns merge. Example: with 10..20 held, adding 21..30
    // gives 10..30, but adding 22..30 leaves a gap and returns false.
    if (column.top() > span.Bottom + 1 || column.bottom() < span.Top - 1) return false;
    span.Top = std::min(span.Top, column.top());
    span.Bottom = std::max(span.Bottom, column.bottom());
    return true;
}

void PixelColumns::Fill(QPainter& painter, const QColor& color) {
    if (columns_.empty()) return;
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    for (auto first = columns_.cbegin(); first != columns_.cend();) {
        auto end = std::next(first);
        while (end != columns_.cend() && end->first == std::prev(end)->first + 1) ++end;
        painter.drawPolygon(RunShape(first, end), Qt::WindingFill);
        first = end;
    }
    painter.restore();
    columns_.clear();
}

// The outline of neighbouring columns: along their tops left to right, back along their
// bottoms. Corners on pixel edges make the shape cover exactly the columns' pixels.
QPolygon PixelColumns::RunShape(Iterator first, Iterator end) {
    QPolygon shape;
    for (auto column = first; column != end; ++column)
        shape << QPoint(column->first, column->second.Top)
              << QPoint(column->first + 1, column->second.Top);
    for (auto column = std::make_reverse_iterator(end); column != std::make_reverse_iterator(first);
         ++column)
        shape << QPoint(column->first + 1, column->second.Bottom + 1)
              << QPoint(column->first, column->second.Bottom + 1);
    return shape;
}

}  // namespace tq
