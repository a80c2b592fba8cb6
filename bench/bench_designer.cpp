// The design view: dragging one framed text on a page of 500, one mouse step at a time, with
// the repaint the step causes (offscreen platform), and a whole drag with its drop.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMouseEvent>

#include "design_view.h"
#include "gb_report.h"

namespace {

// Counts the paint events a widget receives.
class TPaintCounter : public QObject {
  public:
    long paints = 0;

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

constexpr int kColumns = 20;
constexpr int kRows = 25;

// A letter page with page header, master data and page footer bands and 500 framed texts.
class TBusyPage {
  public:
    TBusyPage() {
        report.SetDesignMode(true);
        page = &report.AddPage();
        page->SetPaper(tq::kCustomPaper, 774, 1001, tq::TOrientation::orPortrait);
        page->SetMargins(QMargins(20, 20, 20, 20));
        page->AddBand(tq::TBandKind::bkPageHeader, QRect(20, 20, 734, 80));
        page->AddBand(tq::TBandKind::bkMasterData, QRect(20, 100, 734, 800));
        page->AddBand(tq::TBandKind::bkPageFooter, QRect(20, 900, 734, 80));
        for (int row = 0; row < kRows; ++row) {
            for (int column = 0; column < kColumns; ++column) {
                tq::TMemoView& memo =
                    page->AddMemo(QRect(24 + column * 36, 104 + row * 32, 34, 28));
                memo.FrameSides = tq::kFrameAll;
                memo.Lines = {QStringLiteral("[Grade %1]").arg(row * kColumns + column)};
            }
        }
        view.SetPage(&report, page);
        view.show();
        QApplication::processEvents();
    }

    void Mouse(QEvent::Type type, const QPoint& point, Qt::MouseButton button,
               Qt::MouseButtons buttons) {
        QMouseEvent event(type, QPointF(point), QPointF(view.mapToGlobal(point)), button, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(&view, &event);
    }
    void Hover(const QPoint& point) { Mouse(QEvent::MouseMove, point, Qt::NoButton, Qt::NoButton); }
    void Press(const QPoint& point) {
        Mouse(QEvent::MouseButtonPress, point, Qt::LeftButton, Qt::LeftButton);
    }
    void Step(const QPoint& point) {
        Mouse(QEvent::MouseMove, point, Qt::NoButton, Qt::LeftButton);
        QApplication::processEvents();  // the repaint of the changed region
    }
    void Release(const QPoint& point) {
        Mouse(QEvent::MouseButtonRelease, point, Qt::LeftButton, Qt::NoButton);
        QApplication::processEvents();
    }

    tq::TGBReport report;
    tq::TReportPage* page = nullptr;
    tq::TGRDesignView view;
};

// One mouse step of a drag: the object moves by one grid step and its outline is redrawn.
void BM_DragStep(benchmark::State& state) {
    TBusyPage busy;
    const QPoint start(24 + 10 * 36 + 17, 104 + 12 * 32 + 14);
    busy.Hover(start);
    busy.Press(start);
    TPaintCounter counter;
    busy.view.installEventFilter(&counter);
    int step = 0;
    for (auto _ : state) {
        step = (step + 1) % 20;
        // Forth and back across 10 grid steps.
        const int offset = 4 * (step < 10 ? step : 20 - step);
        busy.Step(start + QPoint(offset, offset));
    }
    state.counters["paints_per_step"] =
        benchmark::Counter(static_cast<double>(counter.paints) / state.iterations());
    busy.Release(start);
}

// A whole drag of one object: press, one step, drop (the repaint of its old and new place and
// the undo step).
void BM_DragAndDrop(benchmark::State& state) {
    TBusyPage busy;
    const QPoint start(24 + 10 * 36 + 17, 104 + 12 * 32 + 14);
    bool forth = true;
    for (auto _ : state) {
        const QPoint from = forth ? start : start + QPoint(8, 8);
        const QPoint to = forth ? start + QPoint(8, 8) : start;
        busy.Hover(from);
        busy.Press(from);
        busy.Step(to);
        busy.Release(to);
        forth = !forth;
    }
}

BENCHMARK(BM_DragStep)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DragAndDrop)->Unit(benchmark::kMillisecond);

}  // namespace
