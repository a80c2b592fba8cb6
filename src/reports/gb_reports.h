#pragma once
// The report component of both programs: a private gradebook, the report, the five datasets
// with their shared cursor, and the answers to the engine's events.

#include <QString>
#include <memory>
#include <optional>

#include "gb_datasets.h"
#include "gb_report.h"

namespace tq {

class TChartProvider;
class TGradebookData;
class TView;

// The position the datasets share, as 0-based indices into the private gradebook's lists.
struct TReportCursor {
    int CurrentStudent = 0;
    int LastStudent = 0;
    int PreviousStudent = 0;
    int CurrentGrade = 0;
    int LastGrade = 0;
    int PreviousGrade = 0;
    // The category of the current grade, kept by "GradeSource" only.
    int CurrentCategory = 0;
    // The student whose average and dropped flags were computed last; -1 for none.
    int AveragedStudent = 0;
    int ChartRow = 0;
    // Appended to the next histogram row name.
    QString ChartNameTail;
};

// Where the charts window writes the chart picture that chart templates print: "graphtmp.svg"
// in the user's private scratch folder; empty when there is no such folder.
QString ChartPicturePath();

class TGBReports {
  public:
    TGBReports();
    ~TGBReports();
    TGBReports(const TGBReports&) = delete;
    TGBReports& operator=(const TGBReports&) = delete;

    TGradebookData& ReportGradebook() { return *book_; }
    const TGradebookData& ReportGradebook() const { return *book_; }
    TGBReport& Report() { return report_; }
    // Copies the book to print into the private gradebook, whole.
    void AssignGradebook(const TGradebookData& source);

    TReportCursor Cursor;

    // The chart the chart dataset and variables read; null (no rows) when there is none.
    void SetChart(const TChartProvider* chart) { chart_ = chart; }
    const TChartProvider* Chart() const { return chart_; }
    // Tells the running report that its chart rows and values are left out because no chart
    // is shown (chart reports print from the charts window).
    void WarnNoChartRows();

    // The engine's events, connected to the report at construction.
    // Stores the text of `name` in `value`, or leaves it empty for the engine.
    void GetValue(const QString& name, std::optional<QString>& value);
    void StartReport();
    void StartPage(int pageNo);
    void GroupKey(const QString& condition, QString& key) const;
    void EnterObject(TView& view);

  private:
    std::optional<QString> StudentValue(const QString& name);
    std::optional<QString> EntryValue(const QString& name);
    std::optional<QString> GradeValue(const QString& name) const;
    std::optional<QString> CategoryValue(const QString& name);
    std::optional<QString> GeneralValue(const QString& name) const;
    std::optional<QString> ChartValue(const QString& name);
    void AverageCurrentStudent();
    void ShadeEntry(TView& view) const;
    // Whether grade-entry cells of curved entries are shaded in this report.
    bool ShadesCurvedEntries() const;

    std::unique_ptr<TGradebookData> book_;
    TGBReport report_;
    const TChartProvider* chart_ = nullptr;
    TStudentSource studentSource_{*this};
    TGradeSource gradeSource_{*this};
    TProgressSource progressSource_{*this};
    TGradesSource gradesSource_{*this};
    TChartSource chartSource_{*this};
};

}  // namespace tq
