#include "main_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <algorithm>

#include "action_bars.h"
#include "chart_form.h"
#include "check_form.h"
#include "checker.h"
#include "editor_commands.h"
#include "editor_help.h"
#include "explain_dialog.h"
#include "gb_reports.h"
#include "grade_dialog.h"
#include "grade_grid.h"
#include "gradebook.h"
#include "new_book_wizard.h"
#include "options_dialog.h"
#include "password_dialogs.h"
#include "paths.h"
#include "prompter.h"
#include "report_list.h"
#include "settings_store.h"
#include "student_dialog.h"
#include "undo_history.h"
#include "web_file_info.h"

namespace tq {

namespace {

const QString kProgramCaption = QStringLiteral("Tallyquill");
const QString kModifiedText = QStringLiteral("Modified");
// The window's design font stands for "MS Sans Serif" at 14 pixels.
constexpr int kDesignFontPoints = 11;
// Font sizes outside this range in the settings are taken as damaged.
constexpr int kMinFontPoints = 4;
constexpr int kMaxFontPoints = 72;
constexpr int kMinWindowWidth = 200;
constexpr int kMinWindowHeight = 150;

// A stored locate argument: a decimal integer, else nothing.
bool ReadArgument(const QString& text, int& value) {
    bool ok = false;
    value = text.toInt(&ok, 10);
    return ok;
}

}  // namespace

TGradebookForm::TGradebookForm(const QStringList& arguments, QWidget* parent)
    : QMainWindow(parent),
      arguments_(arguments),
      store_(std::make_unique<TSettingsStore>()),
      help_(CreateGradebookHelp()) {
    setObjectName(QStringLiteral("GradebookForm"));
    setWindowTitle(kProgramCaption);
    QFont designFont = QApplication::font();
    designFont.setPointSize(kDesignFontPoints);
    setFont(designFont);
    setGeometry(view_.Bounds);

    CreateGrid();
    bars_ = new TActionBars(this, GradebookCommands(), GradebookLayout());
    CreateStatusBar();
    ConnectGrid();
    history_ = new TBookHistory(*grid_, this);
    history_->ShowIn(Action(QStringLiteral("UndoAction")), Action(QStringLiteral("RedoAction")));
    ConnectCommands();

    QList<QAction*> reopen;
    for (const QString& name : ReopenCommandNames()) reopen << Action(name);
    recent_.SetReopenActions(reopen);
    recent_.UpdateMenu();

    // The dialogs are made once, in the order the program creates its windows.
    studentDlg_ = new TStudentDlg(*help_, this);
    gradeDlg_ = new TGradeDlg(*help_, this);
    optionsDlg_ = new TOptionsDlg(*help_, this);
    chartForm_ = new TChartForm(this);
    chartForm_->SetHelpSystem(help_.get());
    // A curve changed in the charts window changes the book: the table shows and saves it.
    chartForm_->OnBookChanged = [this] {
        grid_->SetModified(true);
        grid_->RecalcAndRefresh();
    };
    CreatePrinting();
    wizard_ = new TNewBookWizardForm(this);
    passwordDlg_ = new TPasswordDlg(this);
    newPasswordDlg_ = new TNewPasswordDlg(this);
    changePasswordDlg_ = new TChangePasswordDlg(this);
    checkForm_ = new TCheckForm(this);
    explainDlg_ = new TExplainAverageDlg(this);
    checkForm_->SetHelpSystem(help_.get());
    WebFileInfo1_ = new TWebFileInfo(this);
    WebFileInfo1_->setObjectName(QStringLiteral("WebFileInfo1"));
    wizard_->OnAskPassword = [this](const TGradebookData& book) {
        return passwordDlg_->AskPassword(book.Password);
    };

    connect(qApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) {
                if (state == Qt::ApplicationActive && shownBefore_) ApplicationActivated();
            });
    // Tooltips follow "Show Hints"; right clicks on the table open its popup menu.
    qApp->installEventFilter(this);
}

TGradebookForm::~TGradebookForm() { qApp->removeEventFilter(this); }

QAction* TGradebookForm::Action(const QString& name) const { return bars_->Action(name); }

// ---- layout

void TGradebookForm::CreateGrid() {
    grid_ = new TGradeGrid(this);
    grid_->setObjectName(QStringLiteral("GradeGrid1"));
    setCentralWidget(grid_);
    grid_->SetCurrentCell(0, 1);
}

void TGradebookForm::CreateStatusBar() {
    modifiedPanel_ = new QLabel(this);
    modifiedPanel_->setObjectName(QStringLiteral("ModifiedPanel"));
    hintPanel_ = new QLabel(this);
    hintPanel_->setObjectName(QStringLiteral("HintPanel"));
    for (QLabel* panel : {modifiedPanel_, hintPanel_}) {
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Sunken);
        panel->setContentsMargins(2, 0, 2, 0);
    }
    statusBar()->addWidget(modifiedPanel_);
    statusBar()->addWidget(hintPanel_, 1);
    statusBar()->setSizeGripEnabled(true);
    UpdateStatusMetrics();
    bars_->SetHintHandler(
        [this](const QString& hint) { hintPanel_->setText(hint.isEmpty() ? cellHint_ : hint); });
}

// Panel 0 is as wide as "Modified" and the bar as high as its text, each plus 4 pixels.
void TGradebookForm::UpdateStatusMetrics() {
    const QFontMetrics metrics(statusBar()->font());
    const int frame = 2 * modifiedPanel_->frameWidth() + 4;
    modifiedPanel_->setFixedWidth(metrics.horizontalAdvance(kModifiedText) + 4 + frame);
    statusBar()->setFixedHeight(metrics.height() + 4 + frame);
}

void TGradebookForm::ConnectGrid() {
    grid_->OnAskPassword = [this](const TGradebookData& book) {
        return passwordDlg_->AskPassword(book.Password);
    };
    // A new book or mode gives the current cell another hint without selecting another cell.
    grid_->OnEnterNamesModeChanged = [this](TGradeGrid&) {
        UpdateNamesCommands();
        ShowCurrentCellHint();
    };
    grid_->OnShowAveragesChanged = [this](TGradeGrid& grid) {
        Action(QStringLiteral("ShowAveragesAction"))->setChecked(grid.ShowAverages());
    };
    grid_->OnFileChanged = [this](TGradeGrid& grid) {
        UpdateCaption();
        ShowCurrentCellHint();
        studentDlg_->SetOverrideEnabled(grid.Gradebook().ExtrasEnabled());
    };
    grid_->OnDirtyChanged = [this](TGradeGrid& grid) {
        modifiedPanel_->setText(grid.Modified() ? kModifiedText : QString());
    };
    connect(grid_, &TDrawGrid::currentCellChanged, this,
            [this](int col, int row) { ShowCellHint(grid_->CellHint(col, row)); });
    connect(grid_, &TDrawGrid::cellDoubleClicked, this, &TGradebookForm::TableDoubleClicked);
}

void TGradebookForm::ShowCellHint(const QString& hint) {
    cellHint_ = hint;
    hintPanel_->setText(hint);
}

void TGradebookForm::ShowCurrentCellHint() {
    ShowCellHint(grid_->CellHint(grid_->Col(), grid_->Row()));
}

void TGradebookForm::UpdateCaption() {
    setWindowTitle(kProgramCaption + QStringLiteral(" - ") +
                   QFileInfo(grid_->FileName()).fileName());
}

void TGradebookForm::UpdateNamesCommands() {
    Action(QStringLiteral("EnterNamesAction"))->setChecked(grid_->EnterNamesMode());
    QAction* moveNames = Action(QStringLiteral("MoveNamesAction"));
    moveNames->setChecked(!grid_->EnterNamesMode());
    moveNames->setEnabled(grid_->CanMoveNames());
}

// ---- start-up

void TGradebookForm::showEvent(QShowEvent* event) {
    if (!shownBefore_) FirstShowing();
    QMainWindow::showEvent(event);
}

void TGradebookForm::FirstShowing() {
    shownBefore_ = true;
    help_->InstallHelpKey(this);
    help_->InstallPopupHelp();
    DataSettings().DataFolder = QDir::toNativeSeparators(DocumentsFolder()).toStdString();
    optionsDlg_->SetFileFolder(DocumentsFolder());
    UpdateNamesCommands();
    bars_->LoadLayoutFile(CustomizedLayoutPath());
    LoadSettings();
    ApplyDisplaySettings();
    recent_.UpdateMenu();
    firstActivation_ = true;
    // The platform may report the program active before the window shows, or not at all
    // (some window systems without a window manager): choose the gradebook at once then.
    QTimer::singleShot(0, this, [this] {
        if (firstActivation_) ApplicationActivated();
    });
}

void TGradebookForm::LoadSettings() {
    view_.FontName = font().family();
    view_.FontSize = font().pointSize();
    view_.WindowState = isMaximized() ? wsMaximized : wsNormal;
    view_.Bounds = normalGeometry();
    const QString letterError = LoadEditorSettings(
        *store_, ProgramFolder(), {ProgramEditorSettings(), DataSettings(), view_, recent_});
    ApplyViewSettings();
    // The display font and the darken box live in the Options dialog from now on.
    QFont display = font();
    if (!view_.FontName.isEmpty()) display.setFamily(view_.FontName);
    if (view_.FontSize >= kMinFontPoints && view_.FontSize <= kMaxFontPoints) {
        display.setPointSize(view_.FontSize);
    }
    optionsDlg_->SetDisplayFont(display);
    optionsDlg_->SetDarkenLines(view_.DarkenLines);
    if (!letterError.isEmpty()) Prompter().Error(letterError);
}

void TGradebookForm::ApplyViewSettings() {
    grid_->SetCurveView(view_.CurveView);
    grid_->SetShowLetters(DataSettings().ShowLetters);
    grid_->SetShowAverages(view_.ShowAverages);
    grid_->SetDarkenLines(view_.DarkenLines);
    Action(QStringLiteral("ToolbarAction"))->setChecked(view_.ShowToolbar);
    bars_->ToolBar()->setVisible(view_.ShowToolbar);
    Action(QStringLiteral("StatusBarAction"))->setChecked(view_.ShowStatusBar);
    statusBar()->setVisible(view_.ShowStatusBar);
    ApplyWindowPlace();
}

void TGradebookForm::ApplyWindowPlace() {
    maximizeAtFirstActivation_ = view_.WindowState == wsMaximized;
    if (maximizeAtFirstActivation_) return;
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect desktop = screen ? screen->availableVirtualGeometry() : QRect();
    QRect bounds = view_.Bounds;
    bounds.setSize(bounds.size().expandedTo({kMinWindowWidth, kMinWindowHeight}));
    // Damaged or stale bounds (another screen, absurd sizes) fall back to a visible place.
    if (!desktop.isEmpty()) {
        bounds.setSize(bounds.size().boundedTo(desktop.size()));
        if (!desktop.intersects(bounds)) bounds.moveTopLeft(desktop.topLeft());
    }
    setGeometry(bounds);
}

// The Options dialog's display font, the tables' look and the darken box reach the window and
// the table; hints follow the setting by themselves (eventFilter).
void TGradebookForm::ApplyDisplaySettings() {
    const QFont display = optionsDlg_->DisplayFont();
    if (display.family() != font().family() || display.pointSize() != font().pointSize()) {
        setFont(display);
        // Windows do not take their owner's font: every dialog and window of the program gets
        // it, except the wizard, which keeps its own fonts.
        for (QWidget* window : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (window->isWindow() && window != wizard_ && !qobject_cast<QMenu*>(window)) {
                window->setFont(display);
            }
        }
        statusBar()->setFont(display);
        UpdateStatusMetrics();
        grid_->setFont(display);
    }
    const bool raised = !ProgramEditorSettings().Tables2D;
    if (grid_->Tables3D() != raised) grid_->Set3DTables(raised);
    grid_->SetDarkenLines(optionsDlg_->DarkenLines());
    grid_->RecalcAndRefresh();
}

// Runs from the platform's activation signal and a timer: each step reports its own failure,
// so the program keeps running with the book as it was.
void TGradebookForm::ApplicationActivated() {
    if (maximizeAtFirstActivation_) {
        maximizeAtFirstActivation_ = false;
        showMaximized();
    }
    if (firstActivation_) {
        firstActivation_ = false;
        RunReportingErrors([this] { ChooseFirstGradebook(); });
    }
    RunReportingErrors([this] { ReloadReportList(); });
    RunReportingErrors([this] { RefreshStaleImports(); });
}

// Linked books are read, and the book kept for undo, only when one of them changed.
void TGradebookForm::RefreshStaleImports() {
    const TGradebookData& book = grid_->Gradebook();
    if (std::any_of(book.Grades.begin(), book.Grades.end(),
                    [&](const auto& grade) { return book.ImportIsStale(*grade); })) {
        history_->Record(tr("imported grades"), [this] { grid_->RefreshImports(); });
    }
}

void TGradebookForm::ChooseFirstGradebook() {
    const QString lastGradebook = ProgramEditorSettings().LastGradebook;
    TOpenResult opened = TOpenResult::orReadError;
    if (!arguments_.isEmpty() && IsExistingFile(arguments_.front())) {
        opened = grid_->OpenFile(QFileInfo(arguments_.front()).absoluteFilePath());
        if (opened == TOpenResult::orOpened) LocateFromArguments();
    } else if (ProgramEditorSettings().StartWithLast && IsExistingFile(lastGradebook)) {
        opened = grid_->OpenFile(QFileInfo(lastGradebook).absoluteFilePath());
    }
    // A book that could not be opened leaves a fresh "Untitled" one, as if none was named.
    if (opened != TOpenResult::orOpened) grid_->NewGradebook();
    grid_->SetEnterNamesMode(view_.EnterNames);
}

// "Find" and three integers after the path: the kind, index and sub-index of a problem.
void TGradebookForm::LocateFromArguments() {
    if (arguments_.size() != 5 || arguments_[1] != QStringLiteral("Find")) return;
    int kind = 0;
    int index = 0;
    int subIndex = 0;
    if (!ReadArgument(arguments_[2], kind) || !ReadArgument(arguments_[3], index) ||
        !ReadArgument(arguments_[4], subIndex) || kind < 0 || kind > UINT8_MAX) {
        return;
    }
    LocateProblem({static_cast<std::uint8_t>(kind), index, subIndex});
}

// ---- closing

void TGradebookForm::closeEvent(QCloseEvent* event) {
    const bool mayClose = OfferToSave();
    WriteSettingsAtClose();
    if (mayClose) {
        event->accept();
    } else {
        event->ignore();
    }
}

TViewSettings TGradebookForm::CurrentViewSettings() const {
    TViewSettings view;
    view.CurveView = grid_->CurveView();
    view.ShowToolbar = Action(QStringLiteral("ToolbarAction"))->isChecked();
    view.ShowStatusBar = Action(QStringLiteral("StatusBarAction"))->isChecked();
    view.ShowAverages = grid_->ShowAverages();
    view.DarkenLines = grid_->DarkenLines();
    view.FontName = optionsDlg_->DisplayFont().family();
    view.FontSize = optionsDlg_->DisplayFont().pointSize();
    view.WindowState = isMaximized() ? wsMaximized : isMinimized() ? wsMinimized : wsNormal;
    view.Bounds = normalGeometry();
    view.EnterNames = grid_->EnterNamesMode();
    return view;
}

void TGradebookForm::WriteSettingsAtClose() {
    const bool folderMade = QDir().mkpath(DocumentsFolder());
    const bool layoutSaved = folderMade && bars_->SaveLayoutFile(CustomizedLayoutPath());
    view_ = CurrentViewSettings();
    const TGradebookData& book = grid_->Gradebook();
    const bool settingsSaved =
        SaveEditorSettings(*store_, {ProgramEditorSettings(), DataSettings(), view_, recent_},
                           {grid_->FileName(), book.LetterValues, book.LetterScale});
    if (!layoutSaved || !settingsSaved) Prompter().Error(tr("Unable to save settings"));
}

// ---- events

bool TGradebookForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ToolTip && !ProgramEditorSettings().ShowHints) {
        const auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && widget->window() == this) return true;
    }
    if (event->type() == QEvent::ContextMenu &&
        (watched == grid_->viewport() || watched == grid_->InplaceEditor())) {
        ShowTablePopup(static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void RunReportingErrors(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const std::exception& error) {
        Prompter().Error(QString::fromUtf8(error.what()));
    }
}

QString BackupPathFor(const QString& path) {
    const QFileInfo file(path);
    const QString suffix = file.suffix();
    const QString base = suffix.isEmpty() ? file.fileName() : file.completeBaseName();
    QString name = base + QStringLiteral(".Backup");
    if (!suffix.isEmpty()) name += QLatin1Char('.') + suffix;
    return file.dir().filePath(name);
}

}  // namespace tq
