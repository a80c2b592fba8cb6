// The report engine on two synthetic class reports of 2,000 students:
// - a crosstab of 20 grade columns (student rows, grade columns, averages), page total in the
//   footer (two passes);
// - a progress report, one page per student with a row for each of 20 grades.
// Each is prepared, and prepared and written to PDF in memory (pages per second); the preview
// draws page n of the crosstab (1, the middle one, the last) at screen size.
//
// `bench_engine --samples DIR` writes both reports as PDF files into DIR for a look at what is
// measured, then runs the benchmarks.

#include <QDir>
#include <array>

#include "report_bench.h"

namespace {

using namespace tq;

constexpr int kStudents = 2000;
constexpr int kGrades = 20;
// kLeft and kRight bound the content horizontally; NewPage sets the right margin to 774 − 738 =
// 36, the same as the left, leaving 702 units for every row of both reports.
constexpr int kLeft = 36;
constexpr int kRight = 738;

// Builds a distinct name from the digits of the index: the last name comes from the units, the
// first name from the tens, and the number from the hundreds. Student 1234 gives last[4], first[3]
// and 13, so "Evans, Dev 13"; the 2,000 students get suffixes 1 to 20.
QString StudentName(int student) {
    static const std::array<const char*, 10> first = {"Ann",   "Ben",   "Carla", "Dev",  "Elena",
                                                      "Farid", "Grace", "Hugo",  "Iris", "Jonah"};
    static const std::array<const char*, 10> last = {"Adams",   "Brooks",  "Chen",   "Diaz",
                                                     "Evans",   "Fischer", "Garcia", "Hughes",
                                                     "Ivanova", "Jones"};
    return QStringLiteral("%1, %2 %3")
        .arg(QLatin1String(last[static_cast<std::size_t>(student % 10)]),
             QLatin1String(first[static_cast<std::size_t>(student / 10 % 10)]))
        .arg(student / 100 + 1);
}

// A fixed score in 60..100, since the modulo gives 0..40; student 1, grade 2 gives (37 + 22) % 41
// = 18, so 78.
int Points(int student, int grade) { return 60 + (student * 37 + grade * 11) % 41; }

// The class: students, grades, and (student, grade) pairs, students outer.
struct SyntheticClass {
    // The crosstab reads students and grades. The progress report reads only pairs, kStudents ×
    // kGrades = 40,000 records.
    TCountedDataset students{kStudents};
    TCountedDataset grades{kGrades};
    TCountedDataset pairs{kStudents * kGrades};
    // Chooses which datasets Student() and Grade() read their record numbers from; BuildProgress
    // sets it.
    bool byPairs = false;

    // In pair mode a record number r splits with students outer: r = 45 gives student 45 / 20 = 2
    // and grade 45 % 20 = 5.
    int Student() const { return byPairs ? pairs.RecNo() / kGrades : students.RecNo(); }
    int Grade() const { return byPairs ? pairs.RecNo() % kGrades : grades.RecNo(); }

    // Computes each value from the current record numbers on every call, so it follows wherever
    // the engine stands; a name not listed leaves `value` as it was.
    void Answer(const QString& name, std::optional<QString>& value) const {
        const int s = Student();
        const int g = Grade();
        if (name == QLatin1String("Student")) {
            value = StudentName(s);
        } else if (name == QLatin1String("Student ID")) {
            // The student number is zero-padded to four digits after a fixed prefix: s = 6 gives
            // "0007".
            value = QStringLiteral("2024-%1").arg(s + 1, 4, 10, QLatin1Char('0'));
        } else if (name == QLatin1String("Grade Name")) {
            // Every fourth grade is a test: index 3 gives "Test 4", index 0 gives "Quiz 1".
            value = QStringLiteral("%1 %2")
                        .arg(g % 4 == 3 ? QStringLiteral("Test") : QStringLiteral("Quiz"))
                        .arg(g + 1);
        } else if (name == QLatin1String("Grade Date")) {
            // Grade dates fall a week apart from a fixed start, g × 7 days.
            value = QDate(2024, 9, 2).addDays(g * 7).toString(QStringLiteral("M/d/yyyy"));
        } else if (name == QLatin1String("Grade Points")) {
            value = QStringLiteral("100");
        } else if (name == QLatin1String("Grade Entry")) {
            value = QString::number(Points(s, g));
        } else if (name == QLatin1String("Grade Entry Percent")) {
            value = QStringLiteral("%1%").arg(Points(s, g));
        } else if (name == QLatin1String("Student Average")) {
            // The averages follow fixed patterns rather than Points(): 80..96 for students and
            // 78..86 for grades.
            value = QStringLiteral("%1%").arg(80 + s % 17);
        } else if (name == QLatin1String("Class Average")) {
            value = QStringLiteral("%1%").arg(78 + g % 9);
        }
    }
};

// Adds one memo with the given bounds. The text is split on newlines into Lines, and the defaults
// are 9 pt, left and vertically centred, with no frame. It returns the memo so callers can set
// FillColor or FrameColor afterwards.
TMemoView& Text(TReportPage& page, const QRect& rect, const QString& text, int size = 9,
                int style = 0, int align = kAlignLeft | kAlignVCenter, int frame = 0) {
    auto& memo = page.AddMemo(rect);
    memo.Lines = text.split(QLatin1Char('\n'));
    memo.SetFontName(QStringLiteral("Arial"));
    memo.FontSize = size;
    memo.FontStyle = style;
    memo.Alignment = align;
    memo.FrameSides = frame;
    memo.FrameColor = QColor(90, 90, 90);
    return memo;
}

TReportPage& NewPage(TReport& report) {
    TReportPage& page = report.AddPage();
    page.SetMargins(QMargins(kLeft, 36, 774 - kRight, 36));
    return page;
}

// The texts end at 62 + 16 = 78. With the height of 50 both reports pass, the band ends at 86,
// exactly where their next band begins.
void PageHeader(TReportPage& page, const QString& title, int height) {
    page.AddBand(TBandKind::bkPageHeader, QRect(kLeft, 36, kRight - kLeft, height));
    Text(page, QRect(kLeft, 36, 450, 26), title, 15, kFontBold);
    Text(page, QRect(kRight - 200, 36, 200, 26), QStringLiteral("[DATE]"), 9, 0,
         kAlignRight | kAlignVCenter);
    Text(page, QRect(kLeft, 62, kRight - kLeft, 16),
         QStringLiteral("Teacher: R. Okafor     School: Central High     Class: Biology 7B"), 9, 0,
         kAlignLeft | kAlignVCenter, kFrameBottom);
}

void PageFooter(TReportPage& page, const QString& text) {
    // 1001 − 36 − 20 = 945, so the 20-unit band ends 36 units above the page height of 1001,
    // matching the bottom margin.
    const int top = 1001 - 36 - 20;
    page.AddBand(TBandKind::bkPageFooter, QRect(kLeft, top, kRight - kLeft, 20));
    Text(page, QRect(kLeft, top, kRight - kLeft, 20), text, 8, 0, kAlignCenter | kAlignBottom,
         kFrameTop);
}

// Student rows, grade columns: 140 units of names, 20 columns of 25, 60 of averages.
void BuildCrosstab(TReport& report, SyntheticClass& data) {
    report.Title = QStringLiteral("Gradebook");
    report.AddDataset(QStringLiteral("StudentSource"), &data.students);
    report.AddDataset(QStringLiteral("GradeSource"), &data.grades);
    report.OnGetValue = [&data](const QString& name, std::optional<QString>& value) {
        data.Answer(name, value);
    };
    TReportPage& page = NewPage(report);
    PageHeader(page, QStringLiteral("Gradebook"), 50);
    // Vertical layout: the master header runs 86..156, the data row 156..170 and the footer
    // 170..186. The cross bands span all three, so height = 186 − 86 = 100.
    const int headerTop = 86;
    const int dataTop = headerTop + 70;
    const int footerTop = dataTop + 14;
    page.AddBand(TBandKind::bkMasterHeader, QRect(kLeft, headerTop, kRight - kLeft, 70));
    page.AddBand(TBandKind::bkMasterData, QRect(kLeft, dataTop, kRight - kLeft, 14)).DataSet =
        QStringLiteral("StudentSource");
    page.AddBand(TBandKind::bkMasterFooter, QRect(kLeft, footerTop, kRight - kLeft, 16));
    const int height = footerTop + 16 - headerTop;
    page.AddBand(TBandKind::bkCrossHeader, QRect(kLeft, headerTop, 140, height));
    page.AddBand(TBandKind::bkCrossData, QRect(kLeft + 140, headerTop, 25, height)).DataSet =
        QStringLiteral("GradeSource");
    page.AddBand(TBandKind::bkCrossFooter, QRect(kLeft + 165, headerTop, 60, height));
    // The grade column starts at 36 + 140 = 176 and the average column at 36 + 165 = 201. These x
    // positions must match the cross band rectangles above, or the memos fall outside their bands.
    const int left = kLeft + 140;
    const int right = kLeft + 165;
    Text(page, QRect(kLeft, headerTop, 140, 70), QStringLiteral("Student"), 9, kFontBold,
         kAlignLeft | kAlignBottom, kFrameAll);
    Text(page, QRect(left, headerTop, 25, 70), QStringLiteral("[Grade Name]"), 8, 0,
         kAlignLeft | kAlignVCenter | kAlignRotated, kFrameAll);
    Text(page, QRect(right, headerTop, 60, 70), QStringLiteral("Average"), 9, kFontBold,
         kAlignCenter | kAlignBottom, kFrameAll);
    Text(page, QRect(kLeft, dataTop, 140, 14), QStringLiteral("[Student]"), 8, 0,
         kAlignLeft | kAlignVCenter, kFrameAll);
    Text(page, QRect(left, dataTop, 25, 14), QStringLiteral("[Grade Entry]"), 8, 0,
         kAlignCenter | kAlignVCenter, kFrameAll);
    Text(page, QRect(right, dataTop, 60, 14), QStringLiteral("[Student Average]"), 8, kFontBold,
         kAlignRight | kAlignVCenter, kFrameAll);
    Text(page, QRect(kLeft, footerTop, 140, 16), QStringLiteral("Class average"), 8, kFontBold,
         kAlignLeft | kAlignVCenter, kFrameAll);
    // Uses 6 pt so the class average fits the 25-unit column; the returned memo gets a grey fill.
    auto& mean = Text(page, QRect(left, footerTop, 25, 16), QStringLiteral("[Class Average]"), 6, 0,
                      kAlignCenter | kAlignVCenter, kFrameAll);
    mean.FillColor = QColor(235, 235, 235);
    PageFooter(page, QStringLiteral("Page [PAGE#] of [TOTALPAGES]"));
}

// One page per student: a heading, a row per grade, the average.
void BuildProgress(TReport& report, SyntheticClass& data) {
    // Must be set before the engine asks for any value; otherwise Answer() would read the unused
    // students and grades datasets.
    data.byPairs = true;
    report.Title = QStringLiteral("Progress report");
    report.AddDataset(QStringLiteral("ProgressSource"), &data.pairs);
    report.OnGetValue = [&data](const QString& name, std::optional<QString>& value) {
        data.Answer(name, value);
    };
    TReportPage& page = NewPage(report);
    PageHeader(page, QStringLiteral("Progress Report"), 50);
    const int groupTop = 86;
    auto& group =
        page.AddBand(TBandKind::bkGroupHeader, QRect(kLeft, groupTop, kRight - kLeft, 56));
    // The group is keyed by the [Student] field rather than a dataset name. Because pairs run
    // students outer, each student's 20 records are consecutive, and NewPageAfter closes each
    // group with a page break.
    group.DataSet = QStringLiteral("[Student]");
    group.NewPageAfter = true;
    Text(page, QRect(kLeft, groupTop + 6, 400, 20), QStringLiteral("[Student]"), 12, kFontBold);
    Text(page, QRect(kRight - 200, groupTop + 6, 200, 20), QStringLiteral("ID [Student ID]"), 9, 0,
         kAlignRight | kAlignVCenter);
    // The widths add to 240 + 120 + 110 + 110 + 122 = 702 = kRight − kLeft, so the row spans the
    // content width exactly.
    const std::array<std::pair<const char*, int>, 5> columns = {
        {{"Grade", 240}, {"Date", 120}, {"Possible", 110}, {"Score", 110}, {"Percent", 122}}};
    const std::array<const char*, 5> fields = {"[Grade Name]", "[Grade Date]", "[Grade Points]",
                                               "[Grade Entry]", "[Grade Entry Percent]"};
    const int dataTop = groupTop + 56;
    page.AddBand(TBandKind::bkMasterData, QRect(kLeft, dataTop, kRight - kLeft, 16)).DataSet =
        QStringLiteral("ProgressSource");
    int x = kLeft;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        // Grade and date are left-aligned; the three number columns are right-aligned.
        const int align = (i < 2 ? kAlignLeft : kAlignRight) | kAlignVCenter;
        // Column captions sit at 122..142, inside the group header band (86..142); the matching
        // fields go on the data row, with a lighter frame.
        Text(page, QRect(x, groupTop + 36, columns[i].second, 20), QLatin1String(columns[i].first),
             9, kFontBold, align, kFrameBottom);
        Text(page, QRect(x, dataTop, columns[i].second, 16), QLatin1String(fields[i]), 9, 0, align,
             kFrameBottom)
            .FrameColor = QColor(210, 210, 210);
        x += columns[i].second;
    }
    const int footerTop = dataTop + 16;
    page.AddBand(TBandKind::bkGroupFooter, QRect(kLeft, footerTop, kRight - kLeft, 34));
    // Right-aligned in the last 300 units, under the score and percent columns.
    Text(page, QRect(kRight - 300, footerTop + 8, 300, 20),
         QStringLiteral("Average: [Student Average]"), 11, kFontBold, kAlignRight | kAlignVCenter,
         kFrameTop);
    PageFooter(page, QStringLiteral("Page [PAGE#]"));
}

using TBuildFunction = void (*)(TReport&, SyntheticClass&);

// `data` is declared before `report`, so it is destroyed after it. The dataset pointers and the
// OnGetValue lambda, which captures `data` by reference, therefore stay valid for the whole
// measurement.
void Prepare(benchmark::State& state, TBuildFunction build, bool toPdf) {
    SyntheticClass data;
    TReport report;
    build(report, data);
    bench::MeasurePreparation(state, report, toPdf);
}

void BM_CrosstabPrepare(benchmark::State& state) { Prepare(state, BuildCrosstab, false); }
void BM_CrosstabToPdf(benchmark::State& state) { Prepare(state, BuildCrosstab, true); }
void BM_ProgressPrepare(benchmark::State& state) { Prepare(state, BuildProgress, false); }
void BM_ProgressToPdf(benchmark::State& state) { Prepare(state, BuildProgress, true); }

// Drawing page n of the prepared crosstab as the preview shows it, 850 x 1100 pixels.
void BM_PreviewPage(benchmark::State& state) {
    // Static so that the crosstab is built and prepared only once, on the first call, and reused
    // for all three page arguments. The report and its data live as long as the prepared result.
    static SyntheticClass data;
    static TReport report;
    static std::shared_ptr<TPreparedReport> prepared;
    if (!prepared) {
        BuildCrosstab(report, data);
        prepared = PrepareReport(report).Prepared;
    }
    bench::MeasurePreviewPage(state, *prepared);
}

// Each preparation case keeps running for at least 2 seconds of measured time.
BENCHMARK(BM_CrosstabPrepare)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_CrosstabToPdf)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_ProgressPrepare)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_ProgressToPdf)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_PreviewPage)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// Builds a fresh class and report for each sample, since BuildProgress switches `byPairs` and each
// report holds pointers into its own data. mkpath also creates any missing parent folders.
void WriteSamples(const QString& folder) {
    QDir().mkpath(folder);
    const std::array<std::pair<TBuildFunction, const char*>, 2> samples = {
        {{BuildCrosstab, "crosstab.pdf"}, {BuildProgress, "progress.pdf"}}};
    for (const auto& [build, name] : samples) {
        SyntheticClass data;
        TReport report;
        build(report, data);
        WritePdfFile(*PrepareReport(report).Prepared, QDir(folder).filePath(QLatin1String(name)));
    }
}

}  // namespace

// Passes the arguments and WriteSamples through unchanged; the shared runner does all the work.
int main(int argc, char** argv) { return tq::bench::RunReportBenchmarks(argc, argv, WriteSamples); }
