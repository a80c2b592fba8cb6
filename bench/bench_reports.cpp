// The gradebook report component on generated classes.
//
// A progress report (a page per student: a row per grade with its entry, percent, category and
// dropped flag, then the student's average) of 200 and of 2,000 students with 20 grades,
// prepared through TGBReports, alone and written to PDF (pages per second; budget 600 written
// to PDF at 2,000 students, and the cost of a page at 2,000 students within 15% of that at
// 200); and the preview of page n (the first, the middle and the last) drawn into an image at
// screen size (budget 50 ms whatever n).
//
// The shipped Class Grade Report (the crosstab "gradebook.tqr" beside the programs) of
// generated classes of 500 to 2,000 students and 125 to 500 grades, prepared and written to
// PDF, to show how its cost grows with students and with grades; its budget at 2,000 x 500 is
// 8 s and 200 MB. "peak_MB" is the process's peak resident size, so measure that budget alone:
// --benchmark_filter='ClassGradeReport/students:2000/grades:500'.
//
// `bench_reports --samples DIR` writes the progress report as DIR/progress.pdf for a look at
// what is measured, then runs the benchmarks.

#include <sys/resource.h>

#include <QCoreApplication>
#include <QDir>
#include <array>
#include <map>

#include "book_generator.h"
#include "gb_reports.h"
#include "gradebook.h"
#include "report_bench.h"

namespace {

using namespace tq;

constexpr int kStudents = 2000;
constexpr int kGrades = 20;

struct TColumn {
    const char* Title;
    const char* Field;
    int Width;
    int Align;
};

constexpr std::array<TColumn, 6> kColumns = {{
    {"Grade", "[Grade Name]", 200, kAlignLeft},
    {"Category", "[Grade Category]", 130, kAlignLeft},
    {"Date", "[Grade Date Short]", 100, kAlignLeft},
    {"Entry", "[Grade Entry]", 90, kAlignRight},
    {"Percent", "[Grade Entry Percent]", 90, kAlignRight},
    {"", "[Grade Entry Dropped]", 92, kAlignRight},
}};

TBandView& SizeBand(TReportPage& page, TBandKind kind, int height) {
    TBandView& band = *page.FindBand(kind);
    band.dy = height;
    return band;
}

TMemoView& Text(TReportPage& page, const TBandView& band, int x, int width, const QString& text,
                int size, int style, int align, int frame = 0) {
    TMemoView& memo = page.AddMemo(QRect(band.x + x, band.y + 2, width, band.dy - 4));
    memo.Lines = QStringList{text};
    memo.FontSize = size;
    memo.FontStyle = style;
    memo.Alignment = align | kAlignVCenter;
    memo.FrameSides = frame;
    memo.FrameColor = QColor(190, 190, 190);
    return memo;
}

// The bands of a progress report, sized and stacked; then the texts inside them.
void BuildProgressReport(TGBReport& report) {
    report.Title = QStringLiteral("Progress Report");
    report.SetGBReportType(gbprogress);
    report.SetBands(1u << kSlotGroupHeader | 1u << kSlotGroupFooter | 1u << kSlotPageFooter);
    report.AssignBandSources();
    report.SetNewPageOnGroup(true);
    TReportPage& page = report.Page(0);
    const TBandView& header = SizeBand(page, TBandKind::bkPageHeader, 50);
    const TBandView& group = SizeBand(page, TBandKind::bkGroupHeader, 60);
    const TBandView& detail = SizeBand(page, TBandKind::bkMasterData, 18);
    const TBandView& footer = SizeBand(page, TBandKind::bkGroupFooter, 30);
    const TBandView& pageFooter = SizeBand(page, TBandKind::bkPageFooter, 20);
    report.ArrangeBands();
    const int width = header.dx;
    Text(page, header, 0, 400, QStringLiteral("[Class Name] [Class Number]"), 14, kFontBold,
         kAlignLeft);
    Text(page, header, width - 300, 300, QStringLiteral("Teacher: [Teacher]"), 9, 0, kAlignRight);
    Text(page, group, 0, 400, QStringLiteral("[Student Name]"), 12, kFontBold, kAlignLeft);
    Text(page, group, width - 200, 200, QStringLiteral("ID [Student ID]"), 9, 0, kAlignRight);
    int x = 0;
    for (const TColumn& column : kColumns) {
        TMemoView& title = Text(page, group, x, column.Width, QLatin1String(column.Title), 9,
                                kFontBold, column.Align, kFrameBottom);
        title.y = group.y + group.dy - 20;
        title.dy = 18;
        Text(page, detail, x, column.Width, QLatin1String(column.Field), 9, 0, column.Align,
             kFrameBottom);
        x += column.Width;
    }
    Text(page, footer, width - 300, 300,
         QStringLiteral("Average: [Student Average Number and Letter]"), 11, kFontBold, kAlignRight,
         kFrameTop);
    Text(page, pageFooter, 0, width, QStringLiteral("Page [Page Number]     [DATE]"), 8, 0,
         kAlignCenter, kFrameTop);
}

// A component holding a generated class of `students` x `grades`, recomputed.
std::unique_ptr<TGBReports> ClassComponent(int students, int grades) {
    auto reports = std::make_unique<TGBReports>();
    TGradebookData book;
    GenerateBook(book, {students, grades, 3, 7});
    book.RecalcAll();
    reports->AssignGradebook(book);
    return reports;
}

// The progress report over a class of `students` x 20 grades, one component per class size.
TGBReports& ProgressComponent(int students = kStudents) {
    static std::map<int, std::unique_ptr<TGBReports>> components;
    std::unique_ptr<TGBReports>& reports = components[students];
    if (!reports) {
        reports = ClassComponent(students, kGrades);
        BuildProgressReport(reports->Report());
    }
    return *reports;
}

void BM_ProgressReportPrepare(benchmark::State& state) {
    bench::MeasurePreparation(state, ProgressComponent(static_cast<int>(state.range(0))).Report(),
                              false);
}
void BM_ProgressReportToPdf(benchmark::State& state) {
    bench::MeasurePreparation(state, ProgressComponent(static_cast<int>(state.range(0))).Report(),
                              true);
}

void BM_ProgressReportPreviewPage(benchmark::State& state) {
    static std::shared_ptr<TPreparedReport> prepared;
    if (!prepared) prepared = PrepareReport(ProgressComponent().Report()).Prepared;
    if (!prepared) {
        state.SkipWithError("the report cannot be prepared");
        return;
    }
    bench::MeasurePreviewPage(state, *prepared);
}

// The shipped Class Grade Report of a generated class of range(0) students x range(1) grades,
// prepared and written to PDF.
void BM_ClassGradeReport(benchmark::State& state) {
    const QString path =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../bin/gradebook.tqr"));
    std::unique_ptr<TGBReports> reports =
        ClassComponent(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    try {
        reports->Report().LoadFromFile(path);
    } catch (const TReportError& e) {
        state.SkipWithError(("build tq_report_templates first: " + e.Message()).toUtf8().constData());
        return;
    }
    bench::MeasurePreparation(state, reports->Report(), true);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_MB"] = static_cast<double>(usage.ru_maxrss) / 1024;
}

BENCHMARK(BM_ProgressReportPrepare)->Arg(200)->Arg(kStudents)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_ProgressReportToPdf)->Arg(200)->Arg(kStudents)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_ProgressReportPreviewPage)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClassGradeReport)
    ->ArgNames({"students", "grades"})
    ->Args({500, 500})
    ->Args({1000, 500})
    ->Args({2000, 500})
    ->Args({2000, 250})
    ->Args({2000, 125})
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

void WriteSample(const QString& folder) {
    QDir().mkpath(folder);
    const TPrepareResult result = PrepareReport(ProgressComponent().Report());
    if (result.Ok()) WritePdfFile(*result.Prepared, QDir(folder).filePath("progress.pdf"));
}

}  // namespace

int main(int argc, char** argv) { return tq::bench::RunReportBenchmarks(argc, argv, WriteSample); }
