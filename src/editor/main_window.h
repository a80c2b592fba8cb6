#pragma once
// TGradebookForm: the editor's main window. The grade table fills it; the menu bar, toolbar
// and the table's popup menu run the window's commands; the status bar shows "Modified" and
// the hint of the selected cell. The window chooses the first gradebook, offers to save before
// the book is replaced or the window closes, keeps backups when saving, and reads its settings
// when first shown and writes them at every close request.
//
// The layout and the start-up and closing steps are in main_window.cpp, the commands in
// main_window_commands.cpp and the file handling in main_window_files.cpp.

#include <QMainWindow>
#include <QStringList>
#include <functional>
#include <memory>

#include "editor_settings.h"

class QLabel;

namespace tq {

class TActionBars;
class TBookHistory;
class TChangePasswordDlg;
class TConfigureReportsDlg;
class TChartForm;
class TCheckForm;
class TExplainAverageDlg;
class TExportDlg;
class TGBReportList;
class TGBReports;
class TGradeDlg;
class TGradeGrid;
class THelpSystem;
class TImportStudentsDlg;
class TImportGradesDlg;
struct TGradeImportPlan;
class TNewBookWizardForm;
class TNewPasswordDlg;
class TOptionsDlg;
class TPasswordDlg;
class TPrintChartDlg;
class TPrintOptions;
class TSettingsStore;
class TStudentDlg;
class TWebFileInfo;
struct TCsvTable;
struct TErrorFinder;
struct TRosterColumns;
struct TRosterResult;

class TGradebookForm : public QMainWindow {
    Q_OBJECT
  public:
    // `arguments` is the command line after the program's name: a gradebook path, optionally
    // followed by "Find" and three integers.
    explicit TGradebookForm(const QStringList& arguments, QWidget* parent = nullptr);
    ~TGradebookForm() override;

    TGradeGrid* GradeGrid1() const { return grid_; }
    TActionBars& ActionBars() const { return *bars_; }
    // The action of a command, e.g. "SaveAction"; null for an unknown name.
    QAction* Action(const QString& name) const;
    const TRecentFiles& RecentFiles() const { return recent_; }
    TStudentDlg& StudentDlg() const { return *studentDlg_; }
    TGradeDlg& GradeDlg() const { return *gradeDlg_; }
    TOptionsDlg& OptionsDlg() const { return *optionsDlg_; }
    TPasswordDlg& PasswordDlg() const { return *passwordDlg_; }
    TNewPasswordDlg& NewPasswordDlg() const { return *newPasswordDlg_; }
    TChangePasswordDlg& ChangePasswordDlg() const { return *changePasswordDlg_; }
    TNewBookWizardForm& NewBookWizard() const { return *wizard_; }
    TCheckForm& CheckForm() const { return *checkForm_; }
    TChartForm& ChartForm() const { return *chartForm_; }
    TExplainAverageDlg& ExplainAverageDlg() const { return *explainDlg_; }
    // Undo and redo of the open gradebook's changes; a command that changes the book outside
    // the table's own operations runs that change through History().Record.
    TBookHistory& History() const { return *history_; }
    // ---- Printing (main_window_print.cpp): the report component with its private copy of the
    // book, the report list and the printing dialogs.
    TGBReports& Reports() const { return *reports_; }
    TGBReportList& ReportList() const { return *reportList_; }
    TPrintChartDlg& PrintChartDlg() const { return *printChartDlg_; }
    TPrintOptions& PrintOptions() const { return *printOptions_; }
    TConfigureReportsDlg& ConfigureReportsDlg() const { return *configureDlg_; }
    THelpSystem& Help() const { return *help_; }
    // Status panel 0 ("Modified") and panel 1 (the cell hint).
    QLabel* ModifiedPanel() const { return modifiedPanel_; }
    QLabel* HintPanel() const { return hintPanel_; }

    // ---- File handling (the File commands run these).
    // Asks "Save Changes to ..." when the book is modified; true when the caller may go on.
    bool OfferToSave();
    // Saves under the present name, or asks for one for "Untitled"; true when saved.
    bool Save();
    // Asks for a name and saves under it; true when saved.
    bool SaveAs();
    // Saves to `path`, the previous file becoming its ".Backup" file; a failure is shown and
    // changes nothing. True when saved.
    bool SaveToPath(const QString& path);
    // Opens `path` and puts it at the top of the recent files (unless it could not be read).
    void OpenPath(const QString& path);
    // The commands New, Open and Reopen of recent entry `index` (0 to 5).
    void NewCommand();
    void OpenCommand();
    void ReopenCommand(int index);
    // Sets, changes or clears the gradebook's password through its dialogs.
    void PasswordCommand();

    // Makes the located problem's cell current (and later opens its dialog); indices outside
    // the table are ignored.
    void LocateProblem(const TErrorFinder& finder);

    // ---- CSV exchange (main_window_csv.cpp); the dialogs are made at their first use.
    TImportStudentsDlg& ImportStudentsDlg();
    TExportDlg& ExportDlg();
    // Adds the roster's students the book lacks, in one change of the book that refreshes the
    // table once; the book becomes modified when any was added. An error changes nothing.
    TRosterResult ImportRosterRows(const TCsvTable& table, const TRosterColumns& columns,
                                   bool hasHeader);
    // Writes what the Export dialog chose to `path`; a failure is shown and keeps a previous
    // file. True when written.
    bool ExportToPath(const QString& path);

    // ---- Grades from CSV (main_window_grades.cpp); the dialog is made at its first use.
    TImportGradesDlg& ImportGradesDlg();
    // Applies the plan to a copy of the book, which then replaces the table's book: one step
    // to undo, one refresh, and an error leaves the book as it was.
    void ApplyGradeImportPlan(const TGradeImportPlan& plan);

    // What happens every time the application becomes active: the first time the gradebook is
    // chosen; every time imported grades are refreshed.
    void ApplicationActivated();

    // The right-click menu of the menu bar and the toolbar: Customize and Restore Default
    // Menus and Toolbars, which the standard menus do not hold.
    QMenu* createPopupMenu() override;

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // ---- layout (main_window.cpp)
    void CreateStatusBar();
    void CreateGrid();
    void ConnectGrid();
    void ShowCellHint(const QString& hint);
    void ShowCurrentCellHint();
    void UpdateStatusMetrics();
    void UpdateCaption();
    void UpdateNamesCommands();

    // ---- start-up and closing (main_window.cpp)
    void FirstShowing();
    void LoadSettings();
    void ApplyViewSettings();
    void ApplyDisplaySettings();
    void ApplyWindowPlace();
    void ChooseFirstGradebook();
    void RefreshStaleImports();
    void LocateFromArguments();
    TViewSettings CurrentViewSettings() const;
    void WriteSettingsAtClose();

    // ---- commands (main_window_commands.cpp)
    void ConnectCommands();
    void CheckCommand();
    void ExplainAverageCommand();
    void ImportStudentsCommand();
    void ImportGradesCommand();
    void ExportCommand();
    void OnCommand(const QString& name, std::function<void()> handler);
    void RefreshCommandStates();
    void ToggleEditMode();
    void SetNamesMode(bool enterNames);
    void NewGradeCommand();
    void GradePropertiesCommand();
    void NewStudentCommand();
    void StudentPropertiesCommand();
    void OptionsCommand(int page);
    void DeleteGradeCommand();
    void DeleteStudentCommand();
    void RestoreDefaultLayout();
    void TableDoubleClicked(int col, int row);
    void ExplainAverageAt(int row);
    void ShowTablePopup(const QPoint& globalPosition);

    // ---- printing (main_window_print.cpp)
    void CreatePrinting();
    void ReloadReportList();
    void PrintCommand();

    QStringList arguments_;
    TGradeGrid* grid_ = nullptr;
    TActionBars* bars_ = nullptr;
    TBookHistory* history_ = nullptr;
    QLabel* modifiedPanel_ = nullptr;
    QLabel* hintPanel_ = nullptr;
    QString cellHint_;
    TRecentFiles recent_;
    TViewSettings view_;
    std::unique_ptr<TSettingsStore> store_;
    std::unique_ptr<THelpSystem> help_;
    TStudentDlg* studentDlg_ = nullptr;
    TGradeDlg* gradeDlg_ = nullptr;
    TOptionsDlg* optionsDlg_ = nullptr;
    TChartForm* chartForm_ = nullptr;
    TExplainAverageDlg* explainDlg_ = nullptr;
    TImportStudentsDlg* importDlg_ = nullptr;
    TImportGradesDlg* importGradesDlg_ = nullptr;
    TExportDlg* exportDlg_ = nullptr;
    std::unique_ptr<TGBReports> reports_;
    std::unique_ptr<TGBReportList> reportList_;
    TPrintChartDlg* printChartDlg_ = nullptr;
    TPrintOptions* printOptions_ = nullptr;
    TConfigureReportsDlg* configureDlg_ = nullptr;
    TPasswordDlg* passwordDlg_ = nullptr;
    TNewPasswordDlg* newPasswordDlg_ = nullptr;
    TChangePasswordDlg* changePasswordDlg_ = nullptr;
    TNewBookWizardForm* wizard_ = nullptr;
    TCheckForm* checkForm_ = nullptr;
    TWebFileInfo* WebFileInfo1_ = nullptr;
    bool shownBefore_ = false;
    bool firstActivation_ = false;
    bool maximizeAtFirstActivation_ = false;
};

// Runs `handler`; an error it raises is shown in the error box and abandons it, so no error
// leaves an event handler, timer or signal.
void RunReportingErrors(const std::function<void()>& handler);

// A gradebook's backup name: ".Backup" before the extension ("class.gbd" gives
// "class.Backup.gbd").
QString BackupPathFor(const QString& path);

}  // namespace tq
