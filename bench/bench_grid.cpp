// Full-screen repaint of the draw grid: a 1,600 x 1,000 viewport of cells with short texts,
// for a small table and for a very large one. The cost must not depend on the table's size.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QString>

#include "draw_grid.h"

namespace {

constexpr int kViewportWidth = 1600;
constexpr int kViewportHeight = 1000;
constexpr int kColumns = 500;

// Draws a short number in every cell, as a grade table shows entries.
class TextGrid : public tq::TDrawGrid {
  public:
    explicit TextGrid(int rows) {
        setFrameShape(QFrame::NoFrame);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        SetColCount(kColumns);
        SetRowCount(rows);
        SetOptions(tq::goEditing | tq::goRowMoving | tq::goColMoving);
        resize(kViewportWidth, kViewportHeight);
        show();
        SetDefaultRowHeight(fontMetrics().height() + 4);
        SetCurrentCell(3, rows / 2);
        SetTopRow(rows / 2 - 5);
    }

    long cellsDrawn = 0;

  protected:
    void DrawCell(QPainter& painter, int col, int row, const QRect& rect,
                  tq::TGridDrawState) override {
        ++cellsDrawn;
        painter.drawText(rect.adjusted(2, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop,
                         QString::number((row * 7 + col * 13) % 100));
    }
};

// The grid painted into an image through its painting entry point.
void BM_GridPaint(benchmark::State& state) {
    TextGrid grid(static_cast<int>(state.range(0)));
    QImage image(grid.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    const QRect all(QPoint(0, 0), grid.viewport()->size());
    for (auto _ : state) {
        QPainter painter(&image);
        grid.Paint(painter, all);
    }
    state.counters["cells"] =
        benchmark::Counter(static_cast<double>(grid.cellsDrawn) / state.iterations());
}

// The viewport widget rendered with its paint event and the in-place editor over the cell.
void BM_GridRender(benchmark::State& state) {
    TextGrid grid(static_cast<int>(state.range(0)));
    QImage image(grid.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        grid.viewport()->render(&image);
    }
    state.counters["cells"] =
        benchmark::Counter(static_cast<double>(grid.cellsDrawn) / state.iterations());
}

BENCHMARK(BM_GridPaint)->Arg(100)->Arg(2'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridRender)->Arg(100)->Arg(2'000'000)->Unit(benchmark::kMillisecond);

}  // namespace
