/*
 * Sizes fonts in sub-units, measures text in design units and wraps lines to a width given in
 * design units. A font's pixel size is the design size times kTextScale, so rounding to whole
 * pixels loses little. LineHeight and TextWidth divide the font metrics by kTextScale to get
 * design units again. WrapLines works the other way: it multiplies the width by kTextScale,
 * because the advance function measures in sub-units.
 */
#include "text_layout.h"

#include <cmath>

#include "report_types.h"

namespace tq {

namespace {

// A word wider than the line by itself keeps a line of its own: words are never broken.
void WrapLine(const QString& line, const TAdvanceFunction& advance, double limit,
              QStringList& out, bool& overflow) {
    QString current;
    double currentWidth = 0;
    qsizetype pos = 0;
    // Each token is measured by itself and its width added to the running total, so the width of
    // the joined line is a sum of parts.
    while (pos < line.size()) {
        // A token is the blanks before a word and the word.
        qsizetype end = pos;
        while (end < line.size() && line.at(end) == QLatin1Char(' ')) ++end;
        while (end < line.size() && line.at(end) != QLatin1Char(' ')) ++end;
        const QString token = line.mid(pos, end - pos);
        pos = end;
        const double tokenWidth = advance(token);
        // A fitting token keeps its leading blanks, so the spacing inside a line is kept as it was
        // written.
        if (currentWidth + tokenWidth <= limit) {
            current += token;
            currentWidth += tokenWidth;
            continue;
        }
        // The first token can already be too wide while `current` is still empty; the empty line
        // is then not emitted.
        if (!current.isEmpty()) out << current;
        // A token that starts a new line loses its leading blanks, and the new line starts with
        // that token's width.
        current = token.trimmed();
        currentWidth = advance(current);
        overflow = overflow || currentWidth > limit;
    }
    out << current;
}

}  // namespace

QFont ScaledFont(const QString& name, int pointSize, int style) {
    QFont font(name);
    // A point size below 1 is raised to 1, and the pixel size is never below 1. For example, 12.6
    // design units times 16 is 201.6, which rounds to 202.
    const double units = std::max(pointSize, 1) * kUnitsPerInch / 72.0;
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(units * kTextScale))));
    font.setBold(style & kFontBold);
    font.setItalic(style & kFontItalic);
    font.setUnderline(style & kFontUnderline);
    return font;
}

double LineHeight(const QFontMetricsF& metrics) { return metrics.lineSpacing() / kTextScale; }

double TextWidth(const QFontMetricsF& metrics, const QString& text) {
    return metrics.horizontalAdvance(text) / kTextScale;
}

QStringList WrapLines(const QStringList& lines, const TAdvanceFunction& advance, double width,
                      bool* overflow) {
    // The limit is in sub-units, to match what `advance` returns.
    const double limit = width * kTextScale;
    QStringList out;
    bool wide = false;
    for (const QString& line : lines) {
        // A line that fits is passed on unchanged, trailing blanks included.
        if (advance(line) <= limit) {
            out << line;
        } else {
            WrapLine(line, advance, limit, out, wide);
        }
    }
    if (overflow) *overflow = wide;
    return out;
}

int TextBlockHeight(const QFontMetricsF& metrics, int lineCount) {
    // The total is rounded up. For example, 3 lines of 12.5 units give 2 + 37.5 = 39.5, so the
    // result is 40.
    return static_cast<int>(std::ceil(2 * kTextPadY + lineCount * LineHeight(metrics)));
}

}  // namespace tq
