#pragma once
// TChartForm: the editor's "Chart & Statistics" window. It charts one series of the editor's
// own gradebook (every grade's class average, one grade's results, every student's average or
// one student's results) as bars, a line or an area with its count, mean and standard
// deviation, can turn it into a histogram over the letter ranges of the number-to-letter table,
// and lets the teacher change the curve of the charted grade.

#include <QDialog>
#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "chart_provider.h"
#include "chart_series.h"

class QAction;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QMenu;
class QToolBar;
class QWidget;

namespace tq {

class TGBReports;
class TGradebookData;
class THelpSystem;
class TMyGraph;
class TPrintChartDlg;

// The help context of the window.
constexpr int kChartsHelpContext = 50;

// A student's or grade's short label with its name.
struct TLabelledName {
    std::string Label;
    std::string Name;
};

class TChartForm : public QDialog, public TChartProvider {
    Q_OBJECT

  public:
    // Asks for a text: caption, prompt, the text offered; nothing when cancelled.
    using TInputQuery =
        std::function<std::optional<QString>(const QString&, const QString&, const QString&)>;

    explicit TChartForm(QWidget* parent = nullptr);
    ~TChartForm() override;

    // Fired after "&Change Curve" changed a grade of the gradebook, once the gradebook's
    // averages were recomputed: the editor marks its gradebook modified and repaints.
    std::function<void()> OnBookChanged;
    // The input box of "&Change Curve": a real one unless replaced (tests).
    TInputQuery InputQuery;
    // The program's help; "Help" and F1 show its context 50. Without one they show nothing.
    void SetHelpSystem(THelpSystem* help);
    // The report component chart printing runs on and the Print Chart dialog (made on first
    // use when none is given); "Print" stays disabled until a report component is set.
    void SetPrinting(TGBReports* reports, TPrintChartDlg* dialog = nullptr);

    // Prepares the window on `book`, which it uses (not a copy) until it closes: labels the
    // students and grades, refills both data boxes, shows the grade data, then selects the
    // grade and the student of the editor's current column and row when they exist.
    void Load(TGradebookData& book, int gradeIndex, int studentIndex);
    // Load, then shows the window maximised and modally.
    void ShowCharts(TGradebookData& book, int gradeIndex, int studentIndex);
    // Writes the current chart to ChartPicturePath(); false with `error` set when that failed.
    bool SaveChartPicture(QString* error = nullptr) const;

    // ---- What the chart reports read.
    // The book the window charts; null before the first Load.
    const TGradebookData* Book() const { return book_; }
    const TChartSeries& Series() const { return series_; }
    TChartDataType DataType() const;
    // The item chosen in the grade (student) box: 0 the class-wide series, k grade (student)
    // k - 1, -1 none.
    int GradeItem() const;
    int StudentItem() const;
    // 0 "2D bar", 1 "3D bar", 2 "Line", 3 "Area".
    int ChartTypeIndex() const;
    bool HorizontalChecked() const;
    bool InitialsDown() const;
    bool HistogramDown() const;
    bool SingleLetterDown() const;
    bool LetterStatsDown() const;
    // The text of the data box last used.
    const QString& ChartTitle() const { return chartTitle_; }
    // "A 2 dimensional bar chart of" and the like, with " histogram data derived from" in
    // histogram mode.
    QString ChartDescriptionStart() const;
    // The name of the grade (student) whose short label (initials) is `label` when the window
    // last opened; empty when none is (the last match wins).
    std::string GradeNameByLabel(std::string_view label) const;
    std::string StudentNameByLabel(std::string_view label) const;

    TMyGraph* Graph() const { return graph_; }
    // The popup menu of the graph and the top panel, its items updated as when it opens.
    QMenu* PreparedPopupMenu();

    // ---- What chart reports read (TChartProvider): histogram ranges in histogram mode, else
    // the charted values, highest first.
    TChartDescription Description() const override;
    int RowCount() const override;
    QString RowLabel(int row) const override;
    double RowValue(int row) const override;
    double RowLowerBound(int row) const override;
    // The names of the gradebook the window shows, not of the report's copy of some book.
    std::optional<QString> RowName(int row) const override;

  protected:
    void done(int result) override;

  private:
    QToolBar* BuildToolBar();
    QWidget* BuildTopPanel();
    void BuildPopupMenu();
    QAction* AddCommand(QWidget* bar, const QString& name, const QString& text,
                        const std::function<void()>& run);
    void PrintChart();
    void AddModeItem(const QString& name, const QString& text, QAction* button);
    QAction* AddModeButton(const QString& name, const QString& text);

    void FillDataBoxes();
    void ApplyDataType();
    void RedoData();
    void FillGraph();
    void ApplyTitlesAndStyle();
    void OnHistogramToggled(bool down);
    void OnHistogramShapeToggled();

    void ChangeCurve();
    void SavePicture();
    void ShowHelp();
    void ShowPopup(QWidget* source, const QPoint& position);

    TGradebookData* book_ = nullptr;
    THelpSystem* help_ = nullptr;
    TGBReports* reports_ = nullptr;
    TPrintChartDlg* printDlg_ = nullptr;
    std::vector<QAction*> printCommands_;
    TChartSeries series_;
    QString chartTitle_;
    std::vector<TLabelledName> gradeNames_;
    std::vector<TLabelledName> studentNames_;

    QButtonGroup* dataType_ = nullptr;
    QComboBox* gradeCombo_ = nullptr;
    QComboBox* studentCombo_ = nullptr;
    QComboBox* chartType_ = nullptr;
    QCheckBox* horizontal_ = nullptr;
    TMyGraph* graph_ = nullptr;
    QAction* initsButton_ = nullptr;
    QAction* histoButton_ = nullptr;
    QAction* singleButton_ = nullptr;
    QAction* letterButton_ = nullptr;
    QMenu* popup_ = nullptr;
    // The popup menu's mode items with the toolbar buttons they stand for.
    std::vector<std::pair<QAction*, QAction*>> modeItems_;
    QAction* changeCurveItem_ = nullptr;
};

}  // namespace tq
