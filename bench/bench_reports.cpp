// The gradebook report component on a generated class of 2,000 students and 20 grades: a
// progress report (a page per student: a row per grade with its entry, percent, category and
// dropped flag, then the student's average) prepared through TGBReports, alone and written to
// PDF (pages per second; budget 200); and the preview of page n (the first, the middle and the
// last) drawn into an image at screen size (budget 50 ms whatever n).
//
// `bench_reports --samples DIR` writes the report as DIR/progress.pdf for a look at what is
// measured, then runs the benchmarks.

#include <QDir>
#include <array>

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

// The component holding the generated class and the report.
TGBReports& ProgressComponent() {
    static TGBReports reports;
    if (reports.Report().PageCount() == 0 || reports.ReportGradebook().Students.Count() == 0) {
        TGradebookData book;
        GenerateBook(book, {kStudents, kGrades, 3, 7});
        book.RecalcAll();
        reports.AssignGradebook(book);
        BuildProgressReport(reports.Report());
    }
    return reports;
}

void BM_ProgressReportPrepare(benchmark::State& state) {
    bench::MeasurePreparation(state, ProgressComponent().Report(), false);
}
void BM_ProgressReportToPdf(benchmark::State& state) {
    bench::MeasurePreparation(state, ProgressComponent().Report(), true);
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

BENCHMARK(BM_ProgressReportPrepare)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_ProgressReportToPdf)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_ProgressReportPreviewPage)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void WriteSample(const QString& folder) {
    QDir().mkpath(folder);
    const TPrepareResult result = PrepareReport(ProgressComponent().Report());
    if (result.Ok()) WritePdfFile(*result.Prepared, QDir(folder).filePath("progress.pdf"));
}

}  // namespace

int main(int argc, char** argv) { return tq::bench::RunReportBenchmarks(argc, argv, WriteSample); }
