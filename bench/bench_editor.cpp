// The grade table on a generated book (offscreen platform): one typed character from the key
// event to the repaint of the four average cells, and a full-screen repaint of the table. Both
// are measured on a 2,000 x 500 book and on a 30 x 12 class: their cost must not depend on the
// book's size.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>

#include "book_generator.h"
#include "grade_grid.h"
#include "gradebook.h"

namespace {

constexpr int kViewportWidth = 1600;
constexpr int kViewportHeight = 1000;

// The real table, counting the cells it draws.
class CountingGrid : public tq::TGradeGrid {
  public:
    long cellsDrawn = 0;

  protected:
    void DrawCell(QPainter& painter, int col, int row, const QRect& rect,
                  tq::TGridDrawState state) override {
        ++cellsDrawn;
        TGradeGrid::DrawCell(painter, col, row, rect, state);
    }
};

// A shown table in Move Names mode with averages and letters, the current cell on an entry in
// the middle of the book.
struct ShownBook {
    explicit ShownBook(int students, int grades) {
        tq::TGradebookData book;
        tq::GenerateBook(book, {students, grades, 3, 7});
        grid.setFrameShape(QFrame::NoFrame);
        grid.resize(kViewportWidth, kViewportHeight);
        grid.show();
        grid.AssignGradebook(book);
        grid.SetEnterNamesMode(false);
        grid.SetShowLetters(true);
        grid.SetShowAverages(true);
        grid.SetCurrentCell(grid.ColumnOfGrade(grades / 2), grid.RowOfStudent(students / 2));
        QApplication::processEvents();
        grid.cellsDrawn = 0;
    }

    CountingGrid grid;
};

void SendKey(QWidget* target, int key, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &release);
}

// Each iteration is one keystroke, alternately a digit typed at the end of the entry and the
// Backspace that takes it away, and the repaint it asks for.
void BM_TypedCharacter(benchmark::State& state) {
    ShownBook shown(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    QLineEdit* editor = shown.grid.InplaceEditor();
    editor->end(false);
    bool typed = false;
    for (auto _ : state) {
        if (typed) {
            SendKey(editor, Qt::Key_Backspace, {});
        } else {
            SendKey(editor, Qt::Key_7, QStringLiteral("7"));
        }
        typed = !typed;
        QApplication::processEvents();
    }
    state.counters["cells"] = benchmark::Counter(static_cast<double>(shown.grid.cellsDrawn) /
                                                 static_cast<double>(state.iterations()));
}

// The whole viewport rendered through its paint event, editor included.
void BM_FullRepaint(benchmark::State& state) {
    ShownBook shown(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    QImage image(shown.grid.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        shown.grid.viewport()->render(&image);
    }
    state.counters["cells"] = benchmark::Counter(static_cast<double>(shown.grid.cellsDrawn) /
                                                 static_cast<double>(state.iterations()));
}

BENCHMARK(BM_TypedCharacter)->Args({30, 12})->Args({2000, 500})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FullRepaint)->Args({30, 12})->Args({2000, 500})->Unit(benchmark::kMillisecond);

}  // namespace
