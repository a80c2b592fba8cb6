#include "chart_series.h"

#include <cmath>
#include <utility>
#include <vector>

#include "gradebook.h"

namespace tq {

namespace {

using Entry = std::pair<std::string, double>;

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Highest value first: every entry is exchanged with a later one whose value is greater, so
// equal values end in the order this exchange sort leaves them.
void SortHighestFirst(std::vector<Entry>& entries) {
    for (std::size_t a = 0; a + 1 < entries.size(); ++a)
        for (std::size_t b = a + 1; b < entries.size(); ++b)
            if (entries[b].second > entries[a].second) std::swap(entries[a], entries[b]);
}

void FillHighestFirst(TRealList& list, std::vector<Entry> entries) {
    SortHighestFirst(entries);
    list.Clear();
    for (auto& [label, value] : entries) list.Add(std::move(label), value);
}

// Groups every run of ranges whose letters share their first character into the lowest range
// of the run, then keeps only the first character of every letter. A range without a letter
// ends a run.
void MergeSingleLetters(TRealList& ranges) {
    std::string remembered;
    for (int i = ranges.Count() - 1; i >= 0; --i) {
        const std::string& label = ranges.Text(i);
        if (label.empty()) {
            remembered.clear();
        } else if (!remembered.empty() && label.starts_with(remembered)) {
            ranges.Delete(i);
        } else {
            remembered = FirstCharacters(label, 1);
        }
    }
    for (int i = 0; i < ranges.Count(); ++i) ranges.SetText(i, FirstCharacters(ranges.Text(i), 1));
}

}  // namespace

std::string FirstCharacters(std::string_view text, int count) {
    std::size_t end = 0;
    for (int n = 0; n < count && end < text.size(); ++n) {
        ++end;
        while (end < text.size() && IsContinuationByte(text[end])) ++end;
    }
    return std::string(text.substr(0, end));
}

void TChartSeries::Rebuild(TGradebookData& book, TChartDataType type, int item,
                           const THistogramModes& modes) {
    if (type == cdGrade)
        BuildGradeSeries(book, item);
    else
        BuildStudentSeries(book, item);
    BuildHistogram(book.LetterScale, modes);
    ComputeStatistics();
}

void TChartSeries::BuildGradeSeries(TGradebookData& book, int item) {
    std::vector<Entry> entries;
    if (item == 0) {
        for (const auto& grade : book.Grades)
            if (grade->ClassAverageValid)
                entries.emplace_back(grade->Initials, grade->ClassAverage);
    } else if (book.Grades.InRange(item - 1)) {
        book.ComputeGradeStatistics(item - 1);
        for (const auto& student : book.Students)
            if (student->HasGradeResult)
                entries.emplace_back(student->Initials, student->GradePercent);
    }
    LabelsOfGrades = item == 0;
    FillHighestFirst(ChartData, std::move(entries));
}

void TChartSeries::BuildStudentSeries(TGradebookData& book, int item) {
    std::vector<Entry> entries;
    if (item == 0) {
        for (const auto& student : book.Students)
            if (student->AverageValid) entries.emplace_back(student->Initials, student->Average);
    } else if (book.Students.InRange(item - 1)) {
        book.ComputeStudentAverage(item - 1);
        for (const auto& grade : book.Grades)
            if (grade->Counted) entries.emplace_back(grade->Initials, grade->StudentPercent);
    }
    LabelsOfGrades = item != 0;
    FillHighestFirst(ChartData, std::move(entries));
}

// The ranges and counts are kept up to date in every mode (the chart reports read them); the
// charted values become letter ranks only in histogram mode.
void TChartSeries::BuildHistogram(const TRealList& letterScale, const THistogramModes& modes) {
    HistogramRanges.Assign(letterScale);
    if (modes.SingleLetter) MergeSingleLetters(HistogramRanges);
    HistogramCounts.Assign(HistogramRanges);
    const int ranges = HistogramRanges.Count();
    for (int r = 0; r < ranges; ++r) HistogramCounts.SetValue(r, 0);
    histogramShown_ = modes.Histogram;
    letterRanks_ = modes.Histogram && modes.LetterStats;
    // Without ranges there is nothing to count into and no rank to give.
    if (ranges == 0) return;
    for (int k = 0; k < ChartData.Count(); ++k) {
        const int range = HistogramRanges.IndexFor(ChartData.Value(k));
        HistogramCounts.SetValue(range, HistogramCounts.Value(range) + 1);
        if (letterRanks_) ChartData.SetValue(k, ranges - range - 1);
    }
}

// The population deviation; both are 0 for an empty series.
void TChartSeries::ComputeStatistics() {
    SeriesMean = 0;
    SeriesStdDev = 0;
    const int count = ChartData.Count();
    if (count == 0) return;
    double sum = 0;
    for (int k = 0; k < count; ++k) sum += ChartData.Value(k);
    SeriesMean = sum / count;
    double squares = 0;
    for (int k = 0; k < count; ++k) {
        const double difference = ChartData.Value(k) - SeriesMean;
        squares += difference * difference;
    }
    SeriesStdDev = std::sqrt(squares / count);
}

std::string TChartSeries::StatisticsLine() const {
    std::string line =
        "Count " + std::to_string(ChartData.Count()) + ", Mean " + FormatReal(SeriesMean);
    if (letterRanks_) line += " of " + std::to_string(HistogramRanges.Count() - 1);
    return line + ", Std Dev " + FormatReal(SeriesStdDev);
}

}  // namespace tq
