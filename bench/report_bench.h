#pragma once
// What the report benchmarks share: preparing a report (and writing its PDF) counted in pages
// per second, drawing one prepared page as the preview shows it, and a main() that can first
// write sample PDFs for a look at what is measured.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <cstring>
#include <functional>

#include "render.h"
#include "report.h"
#include "report_builder.h"
#include "report_output.h"

namespace tq::bench {

// Prepares `report` in every iteration, and writes it as PDF into memory when `toPdf`.
inline void MeasurePreparation(benchmark::State& state, TReport& report, bool toPdf) {
    int pages = 0;
    for (auto _ : state) {
        const TPrepareResult result = PrepareReport(report);
        if (!result.Ok()) {
            state.SkipWithError(result.Error.toUtf8().constData());
            return;
        }
        pages = result.Prepared->PageCount();
        if (toPdf) {
            QBuffer buffer;
            buffer.open(QIODevice::WriteOnly);
            WritePdf(*result.Prepared, buffer);
            state.counters["pdf_MB"] = static_cast<double>(buffer.size()) / 1e6;
        }
    }
    state.counters["pages"] = pages;
    state.counters["pages_per_second"] =
        benchmark::Counter(static_cast<double>(pages) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
}

// Draws page n of `prepared` at 850 x 1100 pixels: the first page for the argument 0, the
// middle one for 1, the last for 2.
inline void MeasurePreviewPage(benchmark::State& state, const TPreparedReport& prepared) {
    const int count = prepared.PageCount();
    const int index = state.range(0) == 0 ? 0 : state.range(0) == 1 ? count / 2 : count - 1;
    QImage image(850, 1100, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&image);
        PaintPage(painter, prepared.Pages[static_cast<std::size_t>(index)], QRectF(image.rect()));
    }
    state.SetLabel(QStringLiteral("page %1 of %2").arg(index + 1).arg(count).toStdString());
}

// Runs the benchmarks on the offscreen platform; `--samples DIR` first calls `writeSamples`
// with DIR.
inline int RunReportBenchmarks(int argc, char** argv,
                               const std::function<void(const QString&)>& writeSamples) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--samples") == 0)
            writeSamples(QString::fromLocal8Bit(argv[i + 1]));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace tq::bench
