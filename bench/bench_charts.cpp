// Charts of a 2,000-student class: repainting the graph in every style at the size of a
// maximised window (budget: 10 ms), and rebuilding the series behind it.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include "book_generator.h"
#include "chart_series.h"
#include "gradebook.h"
#include "my_graph.h"

namespace {

constexpr int kStudents = 2000;
constexpr QSize kWindow(1600, 1000);

// A graph holding the averages of a generated class, as the charts window fills it.
void FillWithClass(tq::TMyGraph& graph, const tq::TChartSeries& series) {
    const tq::TRealList& data = series.ChartData;
    for (int i = 0; i < data.Count(); ++i) {
        graph.SetItemLabel(i + 1, QString::fromStdString(data.Text(i)));
        graph.SetItemValue(i + 1, data.Value(i));
    }
    graph.Title = QStringLiteral("Student Averages");
    graph.Subtitle = QString::fromStdString(series.StatisticsLine());
    graph.Mean = series.SeriesMean;
    graph.StdDev = series.SeriesStdDev;
}

tq::TGradebookData& ClassBook() {
    static tq::TGradebookData book;
    if (book.Students.Count() == 0) {
        tq::GenerateBook(book, {kStudents, 40, 3, 7});
        tq::AssignInitials(book.Students);
        tq::AssignInitials(book.Grades);
        book.RecalcAll();
    }
    return book;
}

// Arguments: the style, and 1 for horizontal bars.
void BM_GraphRepaint(benchmark::State& state) {
    tq::TChartSeries series;
    series.Rebuild(ClassBook(), tq::cdStudent, 0, {});
    tq::TMyGraph graph;
    FillWithClass(graph, series);
    graph.Style = static_cast<tq::TGraphStyle>(state.range(0));
    graph.Horizontal = state.range(1) != 0;
    QImage image(kWindow, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&image);
        painter.fillRect(image.rect(), Qt::white);
        graph.Draw(painter, kWindow.width(), kWindow.height());
    }
    state.counters["items"] = graph.Items.Count() - 1;
}

// A change of data box or mode: the series of every student's average, sorted, with its
// histogram and statistics.
void BM_SeriesRebuild(benchmark::State& state) {
    tq::TGradebookData& book = ClassBook();
    tq::TChartSeries series;
    for (auto _ : state) {
        series.Rebuild(book, tq::cdStudent, 0, {true, true, true});
        benchmark::DoNotOptimize(series.SeriesMean);
    }
}

BENCHMARK(BM_GraphRepaint)
    ->ArgNames({"style", "horizontal"})
    ->Args({tq::gs2DBar, 0})
    ->Args({tq::gs2DBar, 1})
    ->Args({tq::gs3DBar, 0})
    ->Args({tq::gs3DBar, 1})
    ->Args({tq::gsLine, 0})
    ->Args({tq::gsArea, 0})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SeriesRebuild)->Unit(benchmark::kMillisecond);

}  // namespace
