#pragma once
// The series the charts window shows, taken from a gradebook: every grade's class average, one
// grade's results, every student's average or one student's results; its histogram over the
// letter ranges of the gradebook's number-to-letter table, and its statistics.

#include <string>
#include <string_view>

#include "reallist.h"

namespace tq {

class TGradebookData;

// The "Data Type" choice of the charts window.
enum TChartDataType { cdGrade = 0, cdStudent = 1 };

// The toolbar modes that shape the histogram.
struct THistogramModes {
    bool Histogram = false;
    bool SingleLetter = false;
    bool LetterStats = false;
};

// The first `count` characters of a UTF-8 text (never a part of a character).
std::string FirstCharacters(std::string_view text, int count);

class TChartSeries {
  public:
    // The charted values with their labels, highest value first.
    TRealList ChartData;
    // Label = letter, value = lower bound, highest bound first.
    TRealList HistogramRanges;
    // The labels and order of the ranges; value = how many charted values fall in the range.
    TRealList HistogramCounts;
    // True when the labels of ChartData are grade short labels, false for student initials.
    bool LabelsOfGrades = false;
    double SeriesMean = 0;
    double SeriesStdDev = 0;

    // Rebuilds everything from the gradebook. Item 0 of a data type is the class-wide series
    // ("Class Averages", "Student Averages"); item k is grade (student) k - 1, whose statistics
    // (average) the gradebook computes first; any other item gives an empty series.
    void Rebuild(TGradebookData& book, TChartDataType type, int item, const THistogramModes& modes);

    // HistogramCounts in histogram mode, else ChartData: what the graph shows.
    const TRealList& DisplayedList() const { return histogramShown_ ? HistogramCounts : ChartData; }
    bool HistogramShown() const { return histogramShown_; }

    // "Count 12, Mean 81.3, Std Dev 9.25"; with letter ranks the mean reads "... of 4".
    std::string StatisticsLine() const;

  private:
    void BuildGradeSeries(TGradebookData& book, int item);
    void BuildStudentSeries(TGradebookData& book, int item);
    void BuildHistogram(const TRealList& letterScale, const THistogramModes& modes);
    void ComputeStatistics();

    bool histogramShown_ = false;
    bool letterRanks_ = false;
};

}  // namespace tq
