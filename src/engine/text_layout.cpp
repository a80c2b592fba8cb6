#include "text_layout.h"

#include <cmath>

#include "report_types.h"

namespace tq {

namespace {

// The number of leading characters of `word` that fit into `limit` sub-units: at least one
// character, never half of a surrogate pair.
int FittingLength(const QFontMetricsF& metrics, const QString& word, double limit) {
    int low = 1;
    int high = static_cast<int>(word.size());
    while (low < high) {
        const int middle = (low + high + 1) / 2;
        if (metrics.horizontalAdvance(word.left(middle)) <= limit) {
            low = middle;
        } else {
            high = middle - 1;
        }
    }
    if (low < word.size() && word.at(low).isLowSurrogate()) ++low;
    return low;
}

// Adds the pieces of a word too wide for a line; returns the last piece, which starts the next
// line.
QString BreakWord(QString word, const QFontMetricsF& metrics, double limit, QStringList& out) {
    while (word.size() > 1 && metrics.horizontalAdvance(word) > limit) {
        const int length = FittingLength(metrics, word, limit);
        if (length >= word.size()) break;
        out << word.left(length);
        word = word.mid(length);
    }
    return word;
}

void WrapLine(const QString& line, const QFontMetricsF& metrics, double limit, QStringList& out) {
    QString current;
    double currentWidth = 0;
    qsizetype pos = 0;
    while (pos < line.size()) {
        // A token is the blanks before a word and the word.
        qsizetype end = pos;
        while (end < line.size() && line.at(end) == QLatin1Char(' ')) ++end;
        while (end < line.size() && line.at(end) != QLatin1Char(' ')) ++end;
        const QString token = line.mid(pos, end - pos);
        pos = end;
        const double tokenWidth = metrics.horizontalAdvance(token);
        if (currentWidth + tokenWidth <= limit) {
            current += token;
            currentWidth += tokenWidth;
            continue;
        }
        if (!current.isEmpty()) out << current;
        current = BreakWord(token.trimmed(), metrics, limit, out);
        currentWidth = metrics.horizontalAdvance(current);
    }
    out << current;
}

}  // namespace

QFont ScaledFont(const QString& name, int pointSize, int style) {
    QFont font(name);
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

QStringList WrapLines(const QStringList& lines, const QFontMetricsF& metrics, double width) {
    const double limit = width * kTextScale;
    QStringList out;
    for (const QString& line : lines) {
        if (metrics.horizontalAdvance(line) <= limit) {
            out << line;
        } else {
            WrapLine(line, metrics, limit, out);
        }
    }
    return out;
}

int TextBlockHeight(const QFontMetricsF& metrics, int lineCount) {
    return static_cast<int>(std::ceil(2 * kTextPadY + lineCount * LineHeight(metrics)));
}

}  // namespace tq
