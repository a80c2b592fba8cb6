#pragma once
// TGBROptionsDlg, the "Report Options" dialog: everything about a report that is not an object
// on its page - type and sort orders, optional bands, paper, orientation, margins and columns,
// title, and the unit lengths are shown in.
//
// Loading (LoadReport), showing and applying (Apply) are separate, so tests drive the dialog
// without a modal loop; ShowReportOptions composes them.

#include <QDialog>
#include <QMargins>
#include <QSize>
#include <cstdint>

#include "gb_report.h"

class QButtonGroup;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QCheckBox;
class QHBoxLayout;
class QLabel;
class QToolButton;

namespace tq {

class TBandDiagram;

// The tabs, in the order StartTab counts them.
enum TReportOptionsTab { rotTypeSort = 0, rotBands = 1, rotPage = 2, rotOther = 3 };

class TGBROptionsDlg : public QDialog {
    Q_OBJECT
  public:
    explicit TGBROptionsDlg(QWidget* parent = nullptr);

    // The tab shown on opening; set by the caller before ShowReportOptions.
    int StartTab = rotTypeSort;
    // Where the default templates of the types lie; empty for the program's folder.
    QString TemplateFolder;

    // New-report mode: the type can be chosen (loading the type's default template) and the
    // values are applied also when the dialog is cancelled.
    void SetNewReportMode(bool on);
    bool NewReportMode() const { return newReportMode_; }

    // Fills the dialog from `report`, shows it modally and applies it on OK (and always in
    // new-report mode). True when closed with OK.
    bool ShowReportOptions(TGBReport& report);

    // The steps of ShowReportOptions: remember and load the report (running the type change),
    // and write the dialog's values into it.
    void LoadReport(TGBReport& report);
    void Apply();

    // The chosen type (a TGBReportType), the optional band slots wanted (bit n = slot n) and
    // whether a margin field was changed since loading.
    int ChosenType() const { return type_; }
    std::uint16_t WantedBands() const { return wantedBands_; }
    bool MarginsEdited() const { return marginsEdited_; }

    // "&Help": the topic on creating a report in new-report mode, else the one on its options.
    void ShowHelp();

    // The refusal of margins that leave no printable width or height on the chosen paper:
    // the text names the field to change; empty when the margins fit.
    QString MarginProblem() const;

    // OK is refused (the dialog stays open on the offending field) while MarginProblem holds.
    void done(int result) override;

  private:
    QWidget* CreateTypeSortPage();
    QWidget* CreateBandsPage();
    QWidget* CreatePagePage();
    QWidget* CreateOtherPage();
    QLayout* CreateButtons();
    QLineEdit* CreateLengthEdit(const QString& name, QWidget* parent, int* value, bool margin);

    void ChangeType(int type);
    void LoadDefaultTemplate(int type);
    void FillFromReport();
    void FillPaperSizes(int code);
    void RebuildBandButtons();
    void UpdateBandBars();
    void ToggleBand(int slot, bool wanted);
    void PaperChosen();
    void UnitsChosen();
    void ShowLengths();
    void ReadAllLengths();
    bool IsCustomPaper() const;
    // The chosen paper as it will print (orientation applied), in design units.
    QSize ChosenPageSize() const;
    // The margins that applying will leave in effect, each side's printer margin standing in
    // for 0; left, top, right and bottom as sizes.
    QMargins EffectiveMargins() const;
    // The margin field to change and the refusal naming it; no field when the margins fit.
    struct TMarginCheck {
        QLineEdit* Field = nullptr;
        QString Message;
    };
    TMarginCheck CheckMargins() const;
    bool Millimeters() const;

    TGBReport* report_ = nullptr;
    bool newReportMode_ = false;
    bool helpKeyInstalled_ = false;
    bool loading_ = false;
    int type_ = gbgradebook;
    std::uint16_t wantedBands_ = 0;
    bool marginsEdited_ = false;
    // Edited lengths in design units: margin edges (left, top) and margin sizes (right,
    // bottom); the custom paper's width and height (0 unless the paper is custom).
    int left_ = 0;
    int top_ = 0;
    int right_ = 0;
    int bottom_ = 0;
    int width_ = 0;
    int height_ = 0;

    QTabWidget* tabs_;
    QComboBox* typeBox_;
    QPlainTextEdit* descMemo_;
    QButtonGroup* studentSort_;
    QButtonGroup* gradeSort_;
    QWidget* bandsBar_;
    QHBoxLayout* bandsBarLayout_;
    QCheckBox* newPageBox_;
    TBandDiagram* bandDiagram_;
    QComboBox* pageSizeCombo_;
    QLineEdit* widthEdit_;
    QLineEdit* heightEdit_;
    QLineEdit* leftEdit_;
    QLineEdit* topEdit_;
    QLineEdit* rightEdit_;
    QLineEdit* bottomEdit_;
    QLabel* unitNote_;
    QButtonGroup* orientGroup_;
    QSpinBox* colSpin_;
    QLineEdit* titleEdit_;
    QButtonGroup* unitGroup_;
};

// Length texts of the dialog: design units shown as inches ("0.00") or millimetres ("0.0"),
// and typed text read back, rounding halves to the even neighbour. Text that is not a plain
// non-negative decimal number (or is absurdly large) reads as 0.
QString LengthText(int units, bool millimeters);
int ParseLength(const QString& text, bool millimeters);

}  // namespace tq
