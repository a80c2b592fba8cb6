#pragma once
// Columns of pixels in one colour, gathered and filled as one shape per run of neighbouring
// columns.

#include <QColor>
#include <QPolygon>
#include <QRect>
#include <map>

class QPainter;

namespace tq {

// A 3D bar chart of a long series has thousands of bars too thin for an inside, which leave
// only such columns; one shape per run costs far less than a fill per column.
class PixelColumns {
  public:
    // Takes the column of pixels `column` when it meets or overlaps the one already held at its
    // x, or when none is; false when the caller must fill it itself.
    bool Add(const QRect& column);
    // Fills every column held in `color` and forgets them.
    void Fill(QPainter& painter, const QColor& color);

  private:
    struct Span {
        int Top;
        int Bottom;  // inclusive
    };
    using Iterator = std::map<int, Span>::const_iterator;
    static QPolygon RunShape(Iterator first, Iterator end);

    std::map<int, Span> columns_;  // by x
};

}  // namespace tq
