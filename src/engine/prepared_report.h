#pragma once
// A prepared report: pages of positioned items ready to be drawn on any painter.

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QRect>
#include <QStringList>
#include <memory>
#include <vector>

#include "report_types.h"
#include "report_view.h"

namespace tq {

// How an item looks: shared by all items printed from one object while it looks the same.
// Fonts are made at kTextScale times their size in design units, so that whole pixel sizes
// stay exact; lengths given here are in design units.
struct TItemStyle {
    explicit TItemStyle(const TView& view);
    // This style with its font at `pixelSize` (in sub-units).
    std::unique_ptr<TItemStyle> WithFontPixelSize(int pixelSize) const;
    // Whether `view` looks like this style (the fill colour is kept per item).
    bool Matches(const TView& view) const;
    // The width of `text` in sub-units. Remembered: a report prints the same texts (entries,
    // names, headings) many times in one style, and measuring shapes the text.
    double Advance(const QString& text) const;

    TViewKind Kind;
    // The text format of framed text (the defaults for other objects).
    TTextFormat Text;
    int FrameSides = 0;
    int FrameWidth = 0;
    QColor FrameColor;
    bool KeepAspect = true;
    QFont Font;
    QFontMetricsF Metrics;

  private:
    mutable QHash<QString, double> advances_;
};

struct TPreparedItem {
    QRect Rect;
    const TItemStyle* Style = nullptr;
    QColor Fill;
    // Framed text: the lines as printed (names expanded, wrapped).
    QStringList Lines;
    std::shared_ptr<const TPicture> Picture;
};

struct TPreparedPage {
    int Width = 0;
    int Height = 0;
    int PaperCode = 0;
    TOrientation Orientation = TOrientation::orPortrait;
    // In drawing order.
    std::vector<TPreparedItem> Items;
};

// The lines of a framed text as printed in `rect`: wrapped between words when the style asks
// for it; `overflow` (when given) tells that a single word is wider than the frame.
QStringList LayoutLines(const TItemStyle& style, const QRect& rect, const QStringList& lines,
                        bool* overflow = nullptr);
// The width in design units that the lines of a framed text have inside `rect`.
double LineRoom(const TItemStyle& style, const QRect& rect);
// The height a stretched framed text needs for `lineCount` lines.
int StretchedHeight(const TItemStyle& style, int lineCount);

class TPreparedReport {
  public:
    QString Title;
    std::vector<TPreparedPage> Pages;
    // Problems met while preparing that did not stop the report.
    QStringList Warnings;

    int PageCount() const { return static_cast<int>(Pages.size()); }
    // Keeps a style for the lifetime of the report.
    const TItemStyle* AddStyle(std::unique_ptr<TItemStyle> style);

  private:
    std::vector<std::unique_ptr<TItemStyle>> styles_;
};

}  // namespace tq
