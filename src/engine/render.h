#pragma once
// Drawing of prepared pages and of design objects on any QPainter: screen, preview, printer,
// PDF and images share this one path.

#include <QRectF>

class QPainter;

namespace tq {

class TReport;
class TReportPage;
class TView;
struct TPreparedItem;
struct TPreparedPage;

// Draws the page's items, all fills and pictures first, then all text, then all frames; the
// painter's coordinates are design units.
void DrawPreparedPage(QPainter& painter, const TPreparedPage& page);
// Draws the page on white, scaled so that the whole page fills `target` (device coordinates).
void PaintPage(QPainter& painter, const TPreparedPage& page, const QRectF& target);
// Draws one item; the painter's coordinates are design units.
void DrawPreparedItem(QPainter& painter, const TPreparedItem& item);

// Draws an object as the designer shows it: framed text with its unexpanded lines, pictures,
// and bands as titled outlines (cross bands in three parts level with the master bands of
// `page`, titled by the report's band-title function).
void DrawDesignObject(QPainter& painter, const TView& view, const TReportPage& page,
                      const TReport& report);
// Selection marks in inverting mode (drawing them twice removes them): a 5-unit mark at each
// corner, at the middle of each edge too when `edgeMarks`; the bottom-right mark in teal for
// the anchor object.
void DrawSelectionMarks(QPainter& painter, const TView& view, bool edgeMarks, bool anchor);
// The object's outline in inverting mode (drag feedback).
void DrawOutline(QPainter& painter, const TView& view);

}  // namespace tq
