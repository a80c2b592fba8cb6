#pragma once
// TPrintOptions: the Print Options dialog of both programs. The user picks a report from the
// report list (fixed to the report being designed in the designer), a printer, what student
// and grade entries print as and which students and grades take part, then previews or
// prints. From the editor, "&Design" hands the chosen template to the report designer.
//
// Also the steps every report run shares: preparing the loaded report, then previewing or
// printing it (printing goes through a replaceable function, so tests print to PDF files).

#include <QDateTime>
#include <QDialog>
#include <functional>
#include <memory>

#include "gb_report.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace tq {

class TConfigureReportsDlg;
class TGBReportList;
class TGBReports;
class TGradebookData;
class THelpSystem;
class TPreparedReport;
class TSettingsStore;

// The help page of the dialog.
inline const QString kPrintOptionsHelpTopic = QStringLiteral("PrintingTheGradebook.htm");

// Prints a prepared report; false when cancelled or failed.
using TReportPrintFunction = std::function<bool(const TPreparedReport&, QWidget* parent)>;
// Prints through the system print dialog (PrintWithDialog) unless another function was
// installed.
bool PrintPreparedReport(const TPreparedReport& report, QWidget* parent);
// Installs `print` for PrintPreparedReport (an empty function restores the print dialog);
// returns the previous one.
TReportPrintFunction SetReportPrintFunction(TReportPrintFunction print);

// How a report run ended.
enum class TReportRunResult { rrFailed, rrClosed, rrOptions, rrPrinted };

// Prepares `report` (a failure is shown by the engine), then shows it in the preview window,
// captioned "Preview - <title>", or prints it. rrOptions when the preview was left with its
// "Options" button; rrClosed when the preview was closed or printing was cancelled.
TReportRunResult RunLoadedReport(TReport& report, bool preview, QWidget* parent);

class TPrintOptions : public QDialog {
    Q_OBJECT

  public:
    // `reports` receives the chosen template; `list` is the program's report list; "&Design"
    // writes the hand-over values to `store`.
    TPrintOptions(TGBReports& reports, TGBReportList& list, TSettingsStore& store,
                  QWidget* parent = nullptr);
    ~TPrintOptions() override;

    // The program's help; "&Help" shows PrintingTheGradebook.htm. Without one it shows nothing.
    void SetHelpSystem(THelpSystem* help) { help_ = help; }
    // The Configure Reports dialog "Configure" opens (the editor's).
    void SetConfigureDialog(TConfigureReportsDlg* dialog) { configure_ = dialog; }
    // The program "&Design" starts: Formwright in the program folder unless replaced.
    void SetDesignerProgram(const QString& program) { designer_ = program; }
    QString DesignerProgram() const;

    // Loads the dialog for `book`, shows it modally and applies the choices. True when the
    // caller may go on to preview or print (then PreviewChosen tells which); outside designing
    // the chosen template has then been loaded into the report of the report component.
    bool ShowPrintOptions(TGradebookData& book, bool designing);
    // True when the dialog was closed with "&Preview", false with "&Print".
    bool PreviewChosen = false;

    // ---- The steps of ShowPrintOptions, for tests.
    // Fills the controls from the print settings and the book's selection flags.
    void LoadOptions(TGradebookData& book, bool designing);
    // What "&Preview" (preview true) or "&Print" do before the dialog closes: stores the
    // selection flags and the print settings, loads the chosen template. Returns the result of
    // ShowPrintOptions.
    bool ApplyOptions(bool preview);
    // Refills the report box when the report list changed since its last refill.
    void RefreshReportBox();
    // Writes "Last Report" and "Last Gradebook" and starts the designer on the chosen
    // template. False (after a message) when the designer could not be started.
    bool Design();
    // The path of the chosen report; empty when none is chosen.
    QString ChosenReportPath() const;

  private:
    QWidget* BuildReportPage();
    // The controls of the Students or the Grades page.
    struct TSelectionPage {
        QButtonGroup* Print = nullptr;
        QButtonGroup* Range = nullptr;
        QListWidget* List = nullptr;
    };
    QWidget* BuildSelectionPage(const QString& kind, const QString& printTitle,
                                const QStringList& printItems, TSelectionPage& page);
    QWidget* BuildButtonRow();
    QButtonGroup* AddRadioGroup(QWidget* page, const QString& objectName, const QString& title,
                                const QStringList& items);
    QListWidget* AddCheckList(QWidget* page, const QString& objectName);
    void FillCheckLists();
    void FillPrinters();
    void ApplyVisibility();
    void CheckedItemChanged(QListWidgetItem* item, QButtonGroup* range);
    void Configure();
    void Setup();
    void ShowHelp();
    void Finish(bool preview);
    void StoreSelection();
    void StoreSettings() const;
    bool LoadChosenReport();

    TGBReports& reports_;
    TGBReportList& list_;
    TSettingsStore& store_;
    THelpSystem* help_ = nullptr;
    TConfigureReportsDlg* configure_ = nullptr;
    QString designer_;
    TGradebookData* book_ = nullptr;
    bool designing_ = false;
    // Check-box changes are ignored while the lists are filled.
    bool filling_ = false;
    bool result_ = false;
    // The report list's stamp at the last refill of the report box.
    QDateTime stamp_;
    // The chosen report's settings block.
    TReportSettingsBlock settings_{};

    QTabWidget* pages_ = nullptr;
    QComboBox* reportCombo_ = nullptr;
    QPushButton* configBtn_ = nullptr;
    QComboBox* printerCombo_ = nullptr;
    QCheckBox* shadeBox_ = nullptr;
    QCheckBox* omitBox_ = nullptr;
    TSelectionPage students_;
    TSelectionPage grades_;
    QPushButton* designBtn_ = nullptr;
};

}  // namespace tq
