// The designer window's construction, start-up, settings, activation, keys and the design
// view's events that are not commands.

#include "report_form.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QColorDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStatusBar>
#include <QTimer>

#include "debug_bands_form.h"
#include "dump_view_form.h"
#include "formwright_help.h"
#include "gb_reports.h"
#include "gradebook.h"
#include "password_dialog.h"
#include "paths.h"
#include "print_options.h"
#include "report_list.h"
#include "report_options_dialog.h"
#include "report_variables.h"
#include "settings_store.h"

namespace tq {

namespace {

// Page Up and Page Down scroll by this many pixels.
constexpr int kPageScroll = 200;
// The grey border right of and below the page.
constexpr int kPageBorder = 10;
// The window never opens smaller than this, whatever the stored bounds say.
constexpr int kMinWindowWidth = 320;
constexpr int kMinWindowHeight = 240;
// How long a status message stays, in milliseconds.
constexpr int kStatusMessageTime = 15000;

// Exactly one gives the singular sentence; any other count, 0 included, takes the plural, e.g. 3
// gives "3 framed texts were moved back inside the printable area".
QString PulledInsideText(int count) {
    return count == 1 ? QStringLiteral("1 framed text was moved back inside the printable area")
                      : QStringLiteral("%1 framed texts were moved back inside the printable area")
                            .arg(count);
}

}  // namespace

TTQLReportForm::TTQLReportForm(const QStringList& arguments, QWidget* parent)
    : QMainWindow(parent),
      reports_(std::make_unique<TGBReports>()),
      reportList_(std::make_unique<TGBReportList>()),
      store_(std::make_unique<TSettingsStore>()),
      help_(CreateFormwrightHelp()),
      arguments_(arguments) {
    setObjectName(QStringLiteral("TTQLReportForm"));
    setWindowTitle(kDesignerTitle);
    setFocusPolicy(Qt::StrongFocus);
    resize(620, 400);
    // Registered before the dialogs are created, so they find it through FormwrightHelp().
    SetFormwrightHelp(help_.get());
    // A non-native dialog parented to this window; it returns an invalid QColor on Cancel, which
    // every caller treats as "change nothing".
    ChooseColor = [this](const QColor& start) {
        return QColorDialog::getColor(start, this, QString(), QColorDialog::DontUseNativeDialog);
    };
    CreateScrollBox();
    CreateToolBars();
    CreateMenus();
    CreateStatusBar();
    BuildFieldMenu();
    // preview_ starts null, so the view's signals can only be connected after the layout calls
    // above have set it.
    ConnectView();
    // Parented to the window so Qt deletes them with it; printOptions_ is the exception, deleted
    // in the destructor body.
    optionsDlg_ = new TGBROptionsDlg(this);
    debugBands_ = new TDebugBandsForm(this);
    dumpView_ = new TDumpViewForm(this);
    // Holds references to the report component, report list and store, which the window owns
    // through unique_ptr members.
    printOptions_ = new TPrintOptions(*reports_, *reportList_, *store_, this);
    passwordDlg_ = new TPasswordDlg(this);
    printOptions_->SetHelpSystem(help_.get());
    connect(qApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) {
                // Before the first showing nothing is loaded yet. Afterwards, becoming active
                // reloads the report list and gradebook, and every other state (inactive, hidden,
                // suspended) saves the settings, so they survive an abrupt end of the session.
                if (!shownBefore_) return;
                if (state == Qt::ApplicationActive) {
                    ApplicationActivated();
                } else {
                    SaveSettings();
                }
            });
    // Hints follow "Show &Hints"; a click into the page hands the keys back to the window.
    qApp->installEventFilter(this);
}

TTQLReportForm::~TTQLReportForm() {
    // Removed first so no event reaches the filter of a window being torn down.
    qApp->removeEventFilter(this);
    SetFormwrightHelp(nullptr);
    // The view and the dialogs refer to the report component, which goes first.
    preview_->disconnect(this);
    // The unique_ptr members are destroyed after this body but before the QMainWindow base deletes
    // the child widgets. So the view must drop its page and report pointers now, while they are
    // still valid.
    preview_->SetPage(nullptr, nullptr);
    // Deleted here, not by Qt's child cleanup, because that runs only after reports_, reportList_
    // and store_, which it references, are gone.
    delete printOptions_;
}

TGBReport& TTQLReportForm::Report() const { return reports_->Report(); }

// Searches every descendant by object name on each call; returns null when nothing matches, which
// callers such as SetChecked tolerate.
QAction* TTQLReportForm::Action(const QString& name) const { return findChild<QAction*>(name); }

void TTQLReportForm::ConnectView() {
    connect(preview_, &TGRDesignView::OnMouseMove, this,
            [this](Qt::KeyboardModifiers, int x, int y) { PreviewMouseMove(x, y); });
    connect(preview_, &TGRDesignView::OnSelectField, this, &TTQLReportForm::PreviewSelectField);
    connect(preview_, &TGRDesignView::OnSelectionChanged, this,
            &TTQLReportForm::PreviewSelectionChanged);
    connect(preview_, &TGRDesignView::OnPageChanged, this, &TTQLReportForm::PreviewPageChanged);
    connect(preview_, &TGRDesignView::OnModeChanged, this, &TTQLReportForm::PreviewModeChanged);
    // Undo and redo change the page behind the toolbars' back.
    connect(preview_, &TGRDesignView::OnPageModified, this, [this] {
        // applying_ is raised while ApplyToSelection runs, and that method resyncs itself
        // afterwards. Skipping here avoids a second sync and a focus grab during a format command.
        if (!applying_) PreviewSelectionChanged();
    });
    connect(preview_, &TGRDesignView::OnObjectsPulledInside, this, [this](int count) {
        statusBar()->showMessage(PulledInsideText(count), kStatusMessageTime);
    });
}

// ---- start-up

void TTQLReportForm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // showEvent fires on every show, e.g. after restoring from minimized. shownBefore_ limits
    // start-up to the first one, and the resize and activation handlers also wait for it.
    if (shownBefore_) return;
    shownBefore_ = true;
    FirstShowing();
}

void TTQLReportForm::FirstShowing() {
    documentsFolder_ = EnsureDocumentsFolder();
    Action(QStringLiteral("DebugBandsItem"))->setVisible(true);
    Action(QStringLiteral("DumpViewItem"))->setVisible(true);
    frameWidthEdit_->setFixedWidth(48);
    SetHelpContext(this, fhMainWindow);
    SetHelpContext(preview_, fhDesignView);
    help_->InstallHelpKey(this);
    // While syncing_ is raised, CanFormat is false, so control change signals fired while the page
    // is set up do not write back into the report.
    syncing_ = true;
    Report().SetDesignMode(true);
    // The report's variable list is replaced by the names in the static GBReportVariables table.
    Report().Variables.clear();
    for (const TGBReportVariableRecord& row : GBReportVariables) {
        Report().Variables.append(QString::fromUtf8(row.Name));
    }
    // The view needs a page to show, so an empty report gets one before ShowPage(0).
    if (Report().PageCount() == 0) Report().AddPage();
    ShowPage(0);
    PreviewModeChanged();
    syncing_ = false;
    // Only the first argument counts, after stripping quotes. A path that is not an existing file
    // is dropped without a message.
    if (!arguments_.isEmpty()) {
        const QString path = UnquotedPath(arguments_.front());
        if (QFileInfo(path).isFile()) startupReport_ = path;
    }
    // Must follow the argument check: LoadSettings reads startupReport_ to override the last
    // report.
    LoadSettings();
    UpdateCaption();
    // Keys go to the window (and so to the page) until a toolbar control is clicked.
    setFocus();
    // Whichever comes first, the real activation or this zero-delay timer, clears
    // firstActivation_. The other then finds it false for the timer, so start-up activation work
    // runs once.
    firstActivation_ = true;
    // Some window systems report no activation for the first window: act on it at once.
    QTimer::singleShot(0, this, [this] {
        if (firstActivation_) ApplicationActivated();
    });
}

void TTQLReportForm::ApplicationActivated() {
    firstActivation_ = false;
    // Maximizing happens only once, at the first activation after ApplyWindowPlace asked for it.
    if (maximizeAtFirstActivation_) {
        maximizeAtFirstActivation_ = false;
        showMaximized();
    }
    // Runs on every activation, so report files and a gradebook changed while the program was in
    // the background are read again. The gradebook is reloaded only if its file still exists.
    reportList_->LoadReportList(*store_, ProgramFolder());
    const QString book = QString::fromStdString(reports_->ReportGradebook().FileName);
    if (QFileInfo(book).isFile()) {
        LoadGradebook(book);
        UpdateCaption();
    }
}

void TTQLReportForm::LoadSettings() {
    // Seeded from the window's present state before the store is read.
    window_.WindowState = isMaximized() ? dwsMaximized : dwsNormal;
    LoadDesignerSettings(*store_, DesignerSettings(), window_);
    // Copies only as many colours as both the stored list and the dialog's custom slots hold.
    // Extra stored entries are ignored, and slots beyond the stored list keep their colours.
    for (int i = 0; i < window_.CustomColors.size() && i < QColorDialog::customCount(); ++i) {
        QColorDialog::setCustomColor(i, QColor(window_.CustomColors[i]));
    }
    preview_->SetGridSize(window_.GridSize);
    preview_->SetSnapToGrid(window_.SnapToGrid);
    preview_->SetAutoResizeEdges(DesignerSettings().AutoResizeEdges);
    preview_->SetAutoConstrain(DesignerSettings().AutoConstrain);
    ApplyWindowPlace();
    SetShowHints(window_.ShowHints);
    // A template from the command line overrides the remembered report. Clearing it keeps a later
    // LoadSettings from applying it again.
    if (!startupReport_.isEmpty()) {
        window_.LastReport = startupReport_;
        startupReport_.clear();
    }
    // Report first, then gradebook, each only if its file still exists, so a moved or deleted file
    // is skipped without an error.
    if (QFileInfo(window_.LastReport).isFile()) LoadReport(window_.LastReport);
    if (QFileInfo(window_.LastGradebook).isFile()) LoadGradebook(window_.LastGradebook);
}

void TTQLReportForm::ApplyWindowPlace() {
    // Remembered for ApplicationActivated; the geometry below is always the normal bounds.
    maximizeAtFirstActivation_ = window_.WindowState == dwsMaximized;
    QRect bounds = window_.Bounds;
    // Example: stored 100x50 at (5000,5000) on a 1920x1040 desktop at (0,0). The size grows to
    // 320x240, fits within the desktop size, and since it no longer touches the desktop it moves
    // to (0,0).
    bounds.setSize(bounds.size().expandedTo({kMinWindowWidth, kMinWindowHeight}));
    // Damaged or stale bounds (another screen, absurd sizes) fall back to a visible place.
    const QScreen* screen = QGuiApplication::primaryScreen();
    // With no primary screen the desktop rectangle is empty, so the stored bounds are used after
    // only the minimum-size step.
    const QRect desktop = screen ? screen->availableVirtualGeometry() : QRect();
    if (!desktop.isEmpty()) {
        bounds.setSize(bounds.size().boundedTo(desktop.size()));
        if (!desktop.intersects(bounds)) bounds.moveTopLeft(desktop.topLeft());
    }
    setGeometry(bounds);
}

void TTQLReportForm::SaveSettings() {
    window_.WindowState = isMaximized() ? dwsMaximized : isMinimized() ? dwsMinimized : dwsNormal;
    // normalGeometry keeps the restored bounds while maximized or minimized, so the next start can
    // return to them. When it is invalid, the current geometry is stored instead.
    window_.Bounds = normalGeometry().isValid() ? normalGeometry() : geometry();
    window_.CustomColors.clear();
    for (int i = 0; i < QColorDialog::customCount(); ++i) {
        window_.CustomColors.append(QColorDialog::customColor(i).name());
    }
    window_.LastReport = reportFileName_;
    window_.LastGradebook = QString::fromStdString(reports_->ReportGradebook().FileName);
    window_.ShowHints = showHints_;
    SaveDesignerSettings(*store_, DesignerSettings(), window_);
    // Flushed at once, since this also runs when the application loses activation and the session
    // may end without a close.
    store_->Sync();
}

void TTQLReportForm::SetShowHints(bool on) { showHints_ = on; }

void TTQLReportForm::closeEvent(QCloseEvent* event) {
    // Saved before the question as well, so the window place is stored even when the user cancels
    // and the close is refused.
    SaveSettings();
    if (!ConfirmSaveChanges()) {
        event->ignore();
        return;
    }
    // Saving may just have named the report: the next start opens it.
    SaveSettings();
    event->accept();
}

// ---- menus opening

void TTQLReportForm::UpdateFileMenu() {
    // Restore from Default appears only for a standard report. Restore from File appears only when
    // the report's file exists on disk, so an "Untitled" report normally shows neither.
    const bool standard = IsStandardReport(reportFileName_);
    QAction* restoreDefault = Action(QStringLiteral("RestoreDefaultItem"));
    restoreDefault->setVisible(standard);
    restoreDefault->setEnabled(standard);
    const bool saved = QFileInfo(reportFileName_).isFile();
    QAction* restoreFile = Action(QStringLiteral("RestoreFileItem"));
    restoreFile->setVisible(saved);
    restoreFile->setEnabled(saved);
}

void TTQLReportForm::UpdateOptionsMenu() {
    SetChecked(QStringLiteral("ShowHintsItem"), showHints_);
    SetChecked(QStringLiteral("StretchWithBandsItem"), DesignerSettings().AutoResizeEdges);
    SetChecked(QStringLiteral("AlwaysConstrainItem"), DesignerSettings().AutoConstrain);
}

void TTQLReportForm::UpdateEditModeMenu() {
    // The position in this list equals the view's edit mode number: 0 select, 1 framed text, 2
    // framed field.
    const QStringList items = {QStringLiteral("SelectObjectsItem"),
                               QStringLiteral("AddFramedTextItem"),
                               QStringLiteral("AddFramedFieldItem")};
    for (int mode = 0; mode < items.size(); ++mode) {
        SetChecked(items[mode], preview_->EditMode() == mode);
    }
}

void TTQLReportForm::SetChecked(const QString& name, bool checked) {
    if (QAction* action = Action(name)) action->setChecked(checked);
}

void TTQLReportForm::SetCommandsEnabled(const QStringList& names, bool enabled) {
    // Each name is tried first as an action, then as any widget with that object name. Names
    // matching neither are skipped, so one list may mix menu items and toolbar controls.
    for (const QString& name : names) {
        if (QAction* action = Action(name)) {
            action->setEnabled(enabled);
        } else if (auto* control = findChild<QWidget*>(name)) {
            control->setEnabled(enabled);
        }
    }
}

// ---- page and view events

void TTQLReportForm::ShowPage(int n) {
    // Out-of-range page numbers are ignored. The scroll box returns to the top-left so the new
    // page does not appear at the old page's offset.
    if (n < 0 || n >= Report().PageCount()) return;
    scrollBox_->horizontalScrollBar()->setValue(0);
    scrollBox_->verticalScrollBar()->setValue(0);
    preview_->SetPage(&Report(), &Report().Page(n));
}

void TTQLReportForm::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    if (!shownBefore_) return;
    // Finds the page the view shows by address and shows it again. The page itself is unchanged;
    // only the scroll position resets. Nothing is done before the first showing, when the report
    // is not yet set up.
    for (int i = 0; i < Report().PageCount(); ++i) {
        if (&Report().Page(i) == preview_->Page()) ShowPage(i);
    }
}

void TTQLReportForm::PreviewPageChanged() {
    const QRect view = preview_->geometry();
    // The grey border panels sit kPageBorder below and right of the view, and the holder grows to
    // the view's extent plus the border plus one pixel. Example: view at (10,10) sized 800x1000
    // puts bPanel at (10,1020), rPanel at (820,10) and sizes the holder 821x1021.
    bPanel_->move(view.left(), view.top() + view.height() + kPageBorder);
    rPanel_->move(view.left() + view.width() + kPageBorder, view.top());
    pageHolder_->resize(view.left() + view.width() + kPageBorder + 1,
                        view.top() + view.height() + kPageBorder + 1);
}

void TTQLReportForm::PreviewModeChanged() {
    // Every mode change shows Select in both the toolbar and the menu, whatever mode the view
    // reports.
    SetChecked(QStringLiteral("SelectBtn"), true);
    SetChecked(QStringLiteral("SelectObjectsItem"), true);
}

void TTQLReportForm::SetEditMode(int mode) {
    preview_->SetEditMode(mode);
    const QList<QAction*> buttons = modeButtons_->actions();
    // The mode number doubles as the button's index in modeButtons_. An out-of-range mode still
    // reaches the view but checks no button.
    if (mode >= 0 && mode < buttons.size()) buttons[mode]->setChecked(true);
    UpdateEditModeMenu();
}

QString TTQLReportForm::CoordinatesText(int x, int y) const {
    QString xText;
    QString yText;
    // Example: x=91, y=45 gives "x=1.00 y=0.49" in inches, and "x=25.4 y=12.6" in millimetres.
    // With no band the text keeps a trailing space.
    if (DesignerSettings().MillimeterUnits) {
        xText = QString::number(x * 25.4 / 91, 'f', 1);
        yText = QString::number(y * 25.4 / 91, 'f', 1);
    } else {
        xText = QString::number(x / 91.0, 'f', 2);
        yText = QString::number(y / 91.0, 'f', 2);
    }
    QString band = preview_->BandTextAt(x, y);
    if (!band.isEmpty()) band.prepend(QStringLiteral("Band="));
    return QStringLiteral("x=%1 y=%2 %3").arg(xText, yText, band);
}

void TTQLReportForm::PreviewMouseMove(int x, int y) {
    const QString text = CoordinatesText(x, y);
    // Compared first so plain mouse movement inside the same reading does not reset the label.
    if (statusPanel_->text() != text) statusPanel_->setText(text);
}

void TTQLReportForm::UpdateCaption() {
    // Example: report "Grades.tqr" with gradebook "Class1" gives "Tallyquill Report Designer -
    // Grades.tqr (Gradebook: Class1)". Before any report or book, only the title remains.
    QString caption = kDesignerTitle;
    const QString reportName = QFileInfo(reportFileName_).fileName();
    if (!reportName.isEmpty()) caption += QStringLiteral(" - ") + reportName;
    const QString book = QString::fromStdString(reports_->ReportGradebook().FileName);
    if (!book.isEmpty()) {
        caption += QStringLiteral(" (Gradebook: ") + QFileInfo(book).fileName() + QLatin1Char(')');
    }
    setWindowTitle(caption);
}

// ---- keys and events

bool TTQLReportForm::eventFilter(QObject* watched, QEvent* event) {
    auto* widget = qobject_cast<QWidget*>(watched);
    // The filter sits on the whole application, so it sees every object's events. Tooltips are
    // swallowed only for widgets of this window while hints are off, and other windows keep
    // theirs.
    const bool mine = widget && widget->window() == this;
    if (event->type() == QEvent::ToolTip && mine && !showHints_) return true;
    // Clicking into the page gives the keys back to the window.
    if (event->type() == QEvent::MouseButtonPress && watched == preview_) setFocus();
    return QMainWindow::eventFilter(watched, event);
}

void TTQLReportForm::keyPressEvent(QKeyEvent* event) {
    if (HandleKey(event)) {
        event->accept();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

bool TTQLReportForm::HandleKey(QKeyEvent* event) {
    // Reduced to Shift, Ctrl and Alt, so keypad or meta flags (arrow keys on the keypad carry the
    // keypad flag) don't break the exact comparisons below.
    const Qt::KeyboardModifiers modifiers =
        event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    const int key = event->key();
    if (key == Qt::Key_PageUp || key == Qt::Key_PageDown) {
        QScrollBar* bar = scrollBox_->verticalScrollBar();
        // Works with any modifiers; the scroll bar clamps values past either end.
        bar->setValue(bar->value() + (key == Qt::Key_PageUp ? -kPageScroll : kPageScroll));
        return true;
    }
    if (key == Qt::Key_Insert && modifiers == Qt::ControlModifier) {
        if (preview_->HasSelection()) preview_->CopySelection();
        return true;
    }
    if (key == Qt::Key_Insert && modifiers == Qt::ShiftModifier) {
        if (preview_->CanPaste()) preview_->PasteClipboard();
        return true;
    }
    if (key == Qt::Key_Delete && modifiers == Qt::NoModifier) {
        // With nothing selected, Delete returns false and goes on to the base class.
        if (!preview_->HasSelection()) return false;
        preview_->DeleteSelection();
        return true;
    }
    int dx = 0;
    int dy = 0;
    switch (key) {
        case Qt::Key_Left:
            dx = -1;
            break;
        case Qt::Key_Right:
            dx = 1;
            break;
        case Qt::Key_Up:
            dy = -1;
            break;
        case Qt::Key_Down:
            dy = 1;
            break;
        default:
            return false;
    }
    const int selected = preview_->SelectedCount();
    // Ctrl+arrow and Shift+arrow both nudge the selection, differing only in the flag passed. A
    // plain arrow moves to a neighbour only when exactly one object is selected. Every arrow is
    // consumed either way, even Alt+arrow, which does nothing.
    if (modifiers == Qt::ControlModifier || modifiers == Qt::ShiftModifier) {
        if (selected > 0) preview_->NudgeSelection(dx, dy, modifiers == Qt::ShiftModifier);
    } else if (modifiers == Qt::NoModifier && selected == 1) {
        preview_->SelectNeighbour(dx, dy);
    }
    return true;
}

}  // namespace tq
