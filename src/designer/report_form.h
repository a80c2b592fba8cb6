#pragma once
// TTQLReportForm: the designer's main window. It owns the report component, whose report is
// the one being designed and whose gradebook is used for previews; the page is edited in the
// design view `Preview` inside a grey scroll box; toolbars and menus format the selected
// framed text; the File commands load, save, restore and preview the template.
//
// The layout is built in report_form_layout.cpp, the window's start-up, settings and keys in
// report_form.cpp, the format and edit commands in report_form_commands.cpp and the file
// commands in report_form_files.cpp.

#include <QColor>
#include <QMainWindow>
#include <QStringList>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "design_view.h"
#include "designer_settings.h"

class QAction;
class QActionGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QScrollArea;
class QSpinBox;
class QToolBar;
class QToolButton;

namespace tq {

class TDebugBandsForm;
class TDumpViewForm;
class TGBROptionsDlg;
class TGBReport;
class TGBReportList;
class TGBReports;
class THelpSystem;
class TPasswordDlg;
class TPrintOptions;
class TSettingsStore;

// The caption of the designer window without a report.
inline const QString kDesignerTitle = QStringLiteral("Tallyquill Report Designer");

class TTQLReportForm : public QMainWindow {
    Q_OBJECT

  public:
    // `arguments` is the command line after the program's name: an optional template path,
    // possibly enclosed in double quotes.
    explicit TTQLReportForm(const QStringList& arguments = {}, QWidget* parent = nullptr);
    ~TTQLReportForm() override;

    TGBReports& GBReports1() const { return *reports_; }
    TGBReport& Report() const;
    TGRDesignView* Preview() const { return preview_; }
    TGBROptionsDlg& OptionsDlg() const { return *optionsDlg_; }
    TDebugBandsForm& DebugBandsForm() const { return *debugBands_; }
    TDumpViewForm& DumpViewForm() const { return *dumpView_; }
    TPrintOptions& PrintOptions() const { return *printOptions_; }
    TPasswordDlg& PasswordDlg() const { return *passwordDlg_; }
    TGBReportList& ReportList() const { return *reportList_; }
    THelpSystem& Help() const { return *help_; }

    // A command or control by its object name ("BoldBtn", "TextBoldItem"); null when unknown.
    QAction* Action(const QString& name) const;
    QLabel* StatusPanel() const { return statusPanel_; }
    QMenu* FieldMenu() const { return fieldMenu_; }

    // "Untitled" for a new report never saved; empty before any report was loaded.
    const QString& ReportFileName() const { return reportFileName_; }
    // The user's documents folder + "/Tallyquill": where every file dialog starts.
    const QString& DocumentsFolder() const { return documentsFolder_; }
    bool AppendFieldMode() const { return appendFieldMode_; }
    bool Syncing() const { return syncing_; }

    // The colour dialog; tests and scripts may replace it. Gets the starting colour and returns
    // the chosen one, or an invalid colour for Cancel.
    std::function<QColor(const QColor& start)> ChooseColor;

    // Where the default templates (".grt") are found: the program folder unless set (also for
    // the report options dialog).
    void SetTemplateFolder(const QString& folder);

    // ---- Settings.
    void LoadSettings();
    void SaveSettings();

    // ---- Files (report_form_files.cpp).
    void NewCommand();
    void OpenCommand();
    void OpenGradebookCommand();
    // Both true when the report was saved.
    bool SaveCommand();
    bool SaveAsCommand();
    void RestoreFromFileCommand();
    void RestoreFromDefaultCommand();
    void PreviewCommand();
    void PrintCommand();
    // Loads the template at `path` (nothing when it does not exist); a ".grt" default template
    // is taken as the ".tqr" of the same name. Errors of the engine are shown.
    void LoadReport(const QString& path);
    // Saves the template to `path`; a failure is shown and keeps the report modified.
    bool SaveReportTo(const QString& path);
    // Asks "Save Changes" when the report is modified; true when the caller may go on.
    bool ConfirmSaveChanges();
    // The default template (".grt" beside the program) of a report path; empty when missing.
    QString DefaultTemplateFor(const QString& path) const;
    // One of the three standard reports in DocumentsFolder with a default template.
    bool IsStandardReport(const QString& path) const;
    // Loads the gradebook at `path` into the report component; a damaged file is shown and
    // keeps the previous gradebook. With `askPassword` a protected book is taken only when its
    // password is typed (or was typed before for the same stored password); otherwise it is
    // asked for before the first preview or print. True when loaded.
    bool LoadGradebook(const QString& path, bool askPassword = false);
    void UpdateCaption();
    // Shows page n of the report in the design view (clears the selection).
    void ShowPage(int n);

    // ---- Format and edit commands (report_form_commands.cpp).
    // Runs `action` on every selected framed text as one undoable step named `undoText`, then
    // brings the toolbars in line (the report is marked modified); `dropFocus` hands the keys
    // back to the window; with `typing` consecutive steps of the same name make one.
    void ApplyToSelection(const QString& undoText, const TGRDesignView::TTextAction& action,
                          bool dropFocus, bool typing = false);
    void BringToFront();
    void SendToBack();
    // Stretches the selection to its band on the given sides (`sides` of the view).
    void StretchSelection(int sides);
    void ConstrainSelection();
    void ConstrainAll();
    // Report Options on tab 0 to 3.
    void ReportOptions(int tab);
    void SetEditMode(int mode);
    // Opens the field menu in append mode or not, at `globalPosition`.
    void OpenFieldMenu(bool append, const QPoint& globalPosition);
    // Puts the bracketed field name into the selected framed text (see AppendFieldMode).
    void InsertField(const QString& caption);

    // ---- Design view events.
    void PreviewSelectionChanged();
    void PreviewMouseMove(int x, int y);
    void PreviewPageChanged();
    void PreviewModeChanged();
    void PreviewSelectField(TMemoView* memo);

    // The status bar text of design point (x, y): "x=1.00 y=0.49" plus " Band=..." when the
    // point lies in a band.
    QString CoordinatesText(int x, int y) const;

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // ---- layout (report_form_layout.cpp)
    void CreateToolBars();
    void CreateMainToolBar();
    void CreateFrameToolBar();
    void CreateTextRow();
    void CreateFormatToolBar();
    void CreateMenus();
    void CreateFileMenu();
    void CreateEditMenu();
    void CreateTextMenu();
    void CreateOptionsMenu();
    void CreateScrollBox();
    void CreateStatusBar();
    void BuildFieldMenu();
    QAction* AddAction(QWidget* owner, const QString& name, const QString& text,
                       const std::function<void()>& run, const QKeySequence& shortcut = {});
    QAction* AddCheckAction(QWidget* owner, const QString& name, const QString& text,
                            const std::function<void()>& run, const QKeySequence& shortcut = {});
    // One entry of a group of check items.
    struct TCheckItem {
        QString Name;
        QString Text;
        std::function<void()> Run;
        QString Shortcut = {};
    };
    // Check items of which at most one (or, with `oneChecked`, exactly one) is checked.
    QActionGroup* AddCheckGroup(QWidget* owner, const std::vector<TCheckItem>& items,
                                bool oneChecked = false);
    QToolButton* AddColorPanel(QToolBar* bar, const QString& name, const QString& hint,
                               const std::function<void()>& run);
    void ConnectView();

    // ---- start-up (report_form.cpp)
    void FirstShowing();
    void ApplicationActivated();
    void ApplyWindowPlace();
    void UpdateFileMenu();
    void UpdateOptionsMenu();
    void UpdateEditModeMenu();
    void SetShowHints(bool on);
    bool HandleKey(QKeyEvent* event);

    // ---- commands (report_form_commands.cpp)
    bool CanFormat() const;
    TMemoView* TopSelectedMemo() const;
    void ToggleFontStyle(int bit);
    void SetHorizontalAlignment(int value);
    void SetVerticalAlignment(int value);
    void ToggleRotation();
    void ToggleWordWrap();
    void ToggleFrameSide(int bit);
    void SetFrameSides(int sides);
    void SetFrameWidth(int width);
    void ChooseFrameColor();
    void ChooseFillColor();
    void ChooseFontColor();
    void FontNameChosen(const QString& name);
    void FontSizeTyped(const QString& text);
    void FrameTextTyped(const QString& text);
    void SyncControls();
    void SyncFormat(const TMemoView& memo);
    void SyncEnabledState();
    void ShowSwatch(QToolButton* panel, const QColor& color);
    void CutCommand();
    void CopyCommand();
    void PasteCommand();
    void DeleteCommand();
    void RedrawPage();

    // ---- files (report_form_files.cpp)
    bool AskForGradebook();
    // True when the book of `storedPassword` has no password or the user typed it (now, or
    // before for the same stored value).
    bool Unlock(const std::string& storedPassword);
    void RunReport(bool startWithPreview);
    QString AskForReportName(bool open);
    QString AskForGradebookName() const;
    void SetCommandsEnabled(const QStringList& names, bool enabled);
    void SetChecked(const QString& name, bool checked);

    std::unique_ptr<TGBReports> reports_;
    std::unique_ptr<TGBReportList> reportList_;
    std::unique_ptr<TSettingsStore> store_;
    std::unique_ptr<THelpSystem> help_;
    TGRDesignView* preview_ = nullptr;
    TGBROptionsDlg* optionsDlg_ = nullptr;
    TDebugBandsForm* debugBands_ = nullptr;
    TDumpViewForm* dumpView_ = nullptr;
    TPrintOptions* printOptions_ = nullptr;
    TPasswordDlg* passwordDlg_ = nullptr;

    QStringList arguments_;
    QString reportFileName_;
    QString startupReport_;
    QString documentsFolder_;
    QString templateFolder_;
    // The stored password of the gradebook whose password was typed; the book is not asked
    // for again while it keeps that value.
    std::string unlockedPassword_;
    TDesignerWindowSettings window_;
    bool appendFieldMode_ = false;
    bool syncing_ = false;
    bool shownBefore_ = false;
    bool maximizeAtFirstActivation_ = false;
    bool firstActivation_ = false;
    // While a format command applies its value the view's selection events keep the focus.
    bool applying_ = false;
    bool showHints_ = true;

    QScrollArea* scrollBox_ = nullptr;
    QWidget* pageHolder_ = nullptr;
    QWidget* bPanel_ = nullptr;
    QWidget* rPanel_ = nullptr;
    QLabel* statusPanel_ = nullptr;
    QMenu* fieldMenu_ = nullptr;
    QMenu* fileMenu_ = nullptr;
    QMenu* editModeMenu_ = nullptr;
    QMenu* optionsMenu_ = nullptr;
    QLineEdit* frameTextEdit_ = nullptr;
    QPushButton* selectFieldBtn_ = nullptr;
    QPushButton* appendFieldBtn_ = nullptr;
    QComboBox* fontNameCombo_ = nullptr;
    QComboBox* fontSizeCombo_ = nullptr;
    QSpinBox* frameWidthEdit_ = nullptr;
    QToolButton* frameColorPanel_ = nullptr;
    QToolButton* bgColorPanel_ = nullptr;
    QToolButton* fontColorPanel_ = nullptr;
    QActionGroup* modeButtons_ = nullptr;
};

}  // namespace tq
