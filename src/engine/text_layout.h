#pragma once
// Fonts, measuring and word wrapping of framed text, shared by preparation and drawing.

#include <QFont>
#include <QFontMetricsF>
#include <QStringList>
#include <functional>

namespace tq {

// Text is laid out and drawn at this many sub-units per design unit: fonts have whole pixel
// sizes, and a 10 point font is 12.6 design units but 202 sub-units.
constexpr int kTextScale = 16;
// Space between a frame and its text, in design units.
constexpr int kTextPadX = 2;
constexpr int kTextPadY = 1;

// The font of framed text, sized in sub-units.
QFont ScaledFont(const QString& name, int pointSize, int style);
// Height of one line in design units.
double LineHeight(const QFontMetricsF& metrics);
// Width of a text in design units.
double TextWidth(const QFontMetricsF& metrics, const QString& text);
// The width of a text in sub-units.
using TAdvanceFunction = std::function<double(const QString& text)>;
// Breaks every line that is wider than `width` design units at blanks, never inside a word: a
// word wider than `width` by itself gets a line of its own, and `overflow` (when given) tells
// that some did.
QStringList WrapLines(const QStringList& lines, const TAdvanceFunction& advance, double width,
                      bool* overflow = nullptr);
// The height in design units that `lineCount` lines need inside a frame.
int TextBlockHeight(const QFontMetricsF& metrics, int lineCount);

}  // namespace tq
