#pragma once
// What reports read of the chart shown in the charts window: its rows and the settings that
// describe it. The charts window implements it; without one (the designer) charts have no rows.

#include <QString>
#include <optional>

namespace tq {

enum class TChartStyle { cs2DBar, cs2DBarHorizontal, cs3DBar, cs3DBarHorizontal, csLine, csArea };

// The charts window's settings that the chart description sentence is built from.
struct TChartDescription {
    TChartStyle Style = TChartStyle::cs2DBar;
    bool Histogram = false;
    // Student data (averages or one student's entries), else grade data.
    bool StudentData = true;
    // The chosen student's or grade's name; empty when all are charted.
    QString ChosenName;
    bool SingleLetterRanges = false;
    bool LetterStatistics = false;
    // The rows' labels are grades' short labels, else students' initials (one grade's results
    // are grade data labelled with students' initials).
    bool GradeLabels = false;
};

class TChartProvider {
  public:
    virtual ~TChartProvider() = default;

    virtual TChartDescription Description() const = 0;
    // Histogram ranges (highest bound first), else charted values.
    virtual int RowCount() const = 0;
    // Histogram: the range's letter label; otherwise the value's label (a student's initials
    // or a grade's short label, as Description().StudentData says).
    virtual QString RowLabel(int row) const = 0;
    // Histogram: the count of the range; otherwise the value.
    virtual double RowValue(int row) const = 0;
    // Histogram: the lower bound of the range.
    virtual double RowLowerBound(int row) const = 0;
    // Not histogram: the name of the student or grade the row's label stands for, as the chart
    // knows it; nothing when the report is to look the label up in its own gradebook.
    virtual std::optional<QString> RowName(int) const { return std::nullopt; }
};

}  // namespace tq
