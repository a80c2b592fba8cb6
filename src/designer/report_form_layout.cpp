// The designer window's controls: the four toolbar rows, the menus, the grey scroll box with
// the design view, the status bar and the field menu.

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QUndoStack>

#include "debug_bands_form.h"
#include "dump_view_form.h"
#include "gb_report.h"
#include "help.h"
#include "report_form.h"
#include "report_form_icons.h"
#include "report_variables.h"

namespace tq {

namespace {

// The band titles stand in a gutter this wide left of the page.
constexpr int kTitleGutterWidth = 96;

// The sizes the editable font size box lists, in the order shown; a size typed into the box is
// applied as well, whether or not it is in this list.
const QStringList kFontSizes = {
    QStringLiteral("5"),  QStringLiteral("6"),  QStringLiteral("7"),  QStringLiteral("8"),
    QStringLiteral("9"),  QStringLiteral("10"), QStringLiteral("11"), QStringLiteral("12"),
    QStringLiteral("14"), QStringLiteral("16"), QStringLiteral("18"), QStringLiteral("20"),
    QStringLiteral("22"), QStringLiteral("24"), QStringLiteral("26"), QStringLiteral("28"),
    QStringLiteral("36"), QStringLiteral("48"), QStringLiteral("72"), QStringLiteral(" ")};

// The text the font name box offers after the installed fonts.
const QString kCalendarDefault = QStringLiteral("Calendar Default");

// Every toolbar is fixed in place, uses 16-pixel icons and joins the top area; the toolbar breaks
// added by CreateToolBars decide which row each bar lands on.
QToolBar* NewToolBar(QMainWindow* window, const QString& name, const QString& title) {
    auto* bar = new QToolBar(title, window);
    bar->setObjectName(name);
    bar->setMovable(false);
    bar->setIconSize(QSize(16, 16));
    window->addToolBar(Qt::TopToolBarArea, bar);
    return bar;
}

// The small mark beside each font name; the hint text is what a badge shows for a name with no
// drawing of its own.
QIcon FontKindIcon(bool scalable) {
    return DesignerIcon(scalable ? QStringLiteral("FontScalable") : QStringLiteral("FontBitmap"),
                        scalable ? QStringLiteral("True Type") : QStringLiteral("Raster"));
}

}  // namespace

// Every action is a child of the form, whatever widget shows it. Only toolbar actions get an icon
// (looked up by the object name) and a tooltip; menus show the text alone. The callback is copied
// into the connection, so the caller's std::function need not outlive this call, and an empty one
// leaves the action unconnected.
QAction* TTQLReportForm::AddAction(QWidget* owner, const QString& name, const QString& text,
                                   const std::function<void()>& run, const QKeySequence& shortcut) {
    auto* action = new QAction(text, this);
    action->setObjectName(name);
    action->setShortcut(shortcut);
    // qobject_cast returns null for a QMenu owner, so menu items skip the icon.
    if (qobject_cast<QToolBar*>(owner)) {
        action->setToolTip(text);
        action->setIcon(DesignerIcon(name, text));
    }
    owner->addAction(action);
    if (run) connect(action, &QAction::triggered, this, [run] { run(); });
    return action;
}

// The callbacks take no argument, so they never see the new check state. Each one toggles or sets
// its own model state, and the check mark only mirrors it.
QAction* TTQLReportForm::AddCheckAction(QWidget* owner, const QString& name, const QString& text,
                                        const std::function<void()>& run,
                                        const QKeySequence& shortcut) {
    QAction* action = AddAction(owner, name, text, run, shortcut);
    action->setCheckable(true);
    return action;
}

// Exclusive keeps exactly one action checked once one has been checked, because clicking the
// checked action leaves it on. ExclusiveOptional allows at most one, and clicking the checked
// action clears it. An item's shortcut string converts to an empty key sequence when blank, giving
// no shortcut.
QActionGroup* TTQLReportForm::AddCheckGroup(QWidget* owner, const std::vector<TCheckItem>& items,
                                            bool oneChecked) {
    auto* group = new QActionGroup(this);
    group->setExclusionPolicy(oneChecked ? QActionGroup::ExclusionPolicy::Exclusive
                                         : QActionGroup::ExclusionPolicy::ExclusiveOptional);
    for (const TCheckItem& item : items) {
        group->addAction(
            AddCheckAction(owner, item.Name, item.Text, item.Run, QKeySequence(item.Shortcut)));
    }
    return group;
}

// The panel starts with the crossed-out swatch of an invalid colour, and other code must replace
// the icon once a colour is known. `run` must not be empty, because calling an empty std::function
// throws.
QToolButton* TTQLReportForm::AddColorPanel(QToolBar* bar, const QString& name, const QString& hint,
                                           const std::function<void()>& run) {
    auto* panel = new QToolButton(bar);
    panel->setObjectName(name);
    panel->setToolTip(hint);
    panel->setAutoRaise(true);
    panel->setIcon(SwatchIcon(QColor()));
    connect(panel, &QToolButton::clicked, this, [run] { run(); });
    bar->addWidget(panel);
    return panel;
}

// Each addToolBarBreak starts a new row, which gives four rows in this order. Dropping a break
// would put two bars side by side on one row.
void TTQLReportForm::CreateToolBars() {
    CreateMainToolBar();
    addToolBarBreak();
    CreateFrameToolBar();
    addToolBarBreak();
    CreateTextRow();
    addToolBarBreak();
    CreateFormatToolBar();
}

void TTQLReportForm::CreateMainToolBar() {
    QToolBar* bar = NewToolBar(this, QStringLiteral("MainToolBar"), QStringLiteral("Report"));
    AddAction(bar, QStringLiteral("NewBtn"), QStringLiteral("New Report"),
              [this] { NewCommand(); });
    AddAction(bar, QStringLiteral("OpenBtn"), QStringLiteral("Open Report"),
              [this] { OpenCommand(); });
    AddAction(bar, QStringLiteral("SaveBtn"), QStringLiteral("Save Report"),
              [this] { SaveCommand(); });
    AddAction(bar, QStringLiteral("PreviewBtn"), QStringLiteral("Preview Report"),
              [this] { PreviewCommand(); });
    bar->addSeparator();
    AddAction(bar, QStringLiteral("CutBtn"), QStringLiteral("Cut"), [this] { CutCommand(); });
    AddAction(bar, QStringLiteral("CopyBtn"), QStringLiteral("Copy"), [this] { CopyCommand(); });
    AddAction(bar, QStringLiteral("PasteBtn"), QStringLiteral("Paste"), [this] { PasteCommand(); });
    bar->addSeparator();
    AddAction(bar, QStringLiteral("ToFrontBtn"), QStringLiteral("Bring To Front"),
              [this] { BringToFront(); });
    AddAction(bar, QStringLiteral("ToBackBtn"), QStringLiteral("Send To Back"),
              [this] { SendToBack(); });
    bar->addSeparator();
    // All three buttons join one exclusive group, so once one is checked, exactly one edit mode
    // button stays down.
    modeButtons_ =
        AddCheckGroup(bar,
                      {{QStringLiteral("SelectBtn"), QStringLiteral("Select Objects"),
                        [this] { SetEditMode(kEditSelect); }},
                       {QStringLiteral("AddFrameBtn"), QStringLiteral("Add Framed Text"),
                        [this] { SetEditMode(kEditAddText); }},
                       {QStringLiteral("AddFieldBtn"), QStringLiteral("Add Gradebook Field"),
                        [this] { SetEditMode(kEditAddField); }}},
                      true);
    // setChecked emits toggled, not triggered, so SetEditMode is not called here; only the Select
    // button's look is set.
    modeButtons_->actions().front()->setChecked(true);
    bar->addSeparator();
    // Argument 1 is the same tab index the Options menu's "Bands..." item passes.
    AddAction(bar, QStringLiteral("EditBandsBtn"), QStringLiteral("Report Bands Options"),
              [this] { ReportOptions(1); });
}

void TTQLReportForm::CreateFrameToolBar() {
    QToolBar* bar = NewToolBar(this, QStringLiteral("FrameToolBar"), QStringLiteral("Frame"));
    // The entries in `sides` and `bits` pair up by index; reordering one array without the other
    // would wire a button to the wrong border.
    const std::pair<const char*, const char*> sides[] = {{"FrameTopBtn", "Top Border"},
                                                         {"FrameLeftBtn", "Left Border"},
                                                         {"FrameBottomBtn", "Bottom Border"},
                                                         {"FrameRightBtn", "Right Border"}};
    const int bits[] = {kFrameTop, kFrameLeft, kFrameBottom, kFrameRight};
    for (int i = 0; i < 4; ++i) {
        // `bit` is captured by value, so each of the four buttons keeps its own side.
        const int bit = bits[i];
        AddCheckAction(bar, QLatin1String(sides[i].first), QLatin1String(sides[i].second),
                       [this, bit] { ToggleFrameSide(bit); });
    }
    AddAction(bar, QStringLiteral("FrameAllBtn"), QStringLiteral("All Borders"),
              [this] { SetFrameSides(kFrameAll); });
    // Zero clears every side, the opposite of kFrameAll.
    AddAction(bar, QStringLiteral("FrameNoneBtn"), QStringLiteral("No Borders"),
              [this] { SetFrameSides(0); });
    frameColorPanel_ =
        AddColorPanel(bar, QStringLiteral("FrameColorPanel"), QStringLiteral("Border Color"),
                      [this] { ChooseFrameColor(); });
    frameWidthEdit_ = new QSpinBox(bar);
    frameWidthEdit_->setObjectName(QStringLiteral("FrameWidthEdit"));
    frameWidthEdit_->setToolTip(QStringLiteral("Border Width"));
    // The value is set before the signal is connected, so building the bar never calls
    // SetFrameWidth.
    frameWidthEdit_->setRange(1, 100);
    frameWidthEdit_->setValue(1);
    // valueChanged fires on every arrow step and every typed digit, so each intermediate width
    // reaches SetFrameWidth.
    connect(frameWidthEdit_, &QSpinBox::valueChanged, this, &TTQLReportForm::SetFrameWidth);
    bar->addWidget(frameWidthEdit_);
    bgColorPanel_ =
        AddColorPanel(bar, QStringLiteral("BGColorPanel"), QStringLiteral("Background Color"),
                      [this] { ChooseFillColor(); });
    bar->addSeparator();
    AddAction(bar, QStringLiteral("StretchAllBtn"), QStringLiteral("Stretch to Band"),
              [this] { StretchSelection(kStretchAll); });
    AddAction(bar, QStringLiteral("StretchHorzBtn"), QStringLiteral("Stretch to Band Horizontally"),
              [this] { StretchSelection(kStretchHorizontal); });
    AddAction(bar, QStringLiteral("StretchVertBtn"), QStringLiteral("Stretch to Band Vertically"),
              [this] { StretchSelection(kStretchVertical); });
    AddAction(bar, QStringLiteral("ConstrainBtn"), QStringLiteral("Constrain to Band"),
              [this] { ConstrainSelection(); });
}

void TTQLReportForm::CreateTextRow() {
    QToolBar* bar = NewToolBar(this, QStringLiteral("TextToolBar"), QStringLiteral("Frame Text"));
    auto* label = new QLabel(QStringLiteral("Frame Text"), bar);
    label->setContentsMargins(4, 0, 6, 0);
    bar->addWidget(label);
    frameTextEdit_ = new QLineEdit(bar);
    frameTextEdit_->setObjectName(QStringLiteral("FrameTextEdit"));
    frameTextEdit_->setToolTip(QStringLiteral("Frame Text"));
    frameTextEdit_->setMinimumWidth(320);
    // The line edit's standard context menu is replaced by the field menu; appendFieldMode_
    // decides whether a right-click appends or selects.
    frameTextEdit_->setContextMenuPolicy(Qt::CustomContextMenu);
    label->setBuddy(frameTextEdit_);
    // textEdited fires only for user typing, not for setText, so filling the box from the
    // selection does not call FrameTextTyped again.
    connect(frameTextEdit_, &QLineEdit::textEdited, this, &TTQLReportForm::FrameTextTyped);
    // The popup position must be in screen coordinates, hence mapToGlobal of the click point.
    connect(frameTextEdit_, &QLineEdit::customContextMenuRequested, this, [this](const QPoint& at) {
        OpenFieldMenu(appendFieldMode_, frameTextEdit_->mapToGlobal(at));
    });
    bar->addWidget(frameTextEdit_);
    selectFieldBtn_ = new QPushButton(QStringLiteral("Select Field"), bar);
    selectFieldBtn_->setObjectName(QStringLiteral("SelectFieldBtn"));
    selectFieldBtn_->setToolTip(QStringLiteral("Select Field"));
    // The menu opens at the button's top-left corner. This button always selects, and the next one
    // always appends.
    connect(selectFieldBtn_, &QPushButton::clicked, this,
            [this] { OpenFieldMenu(false, selectFieldBtn_->mapToGlobal(QPoint(0, 0))); });
    bar->addWidget(selectFieldBtn_);
    appendFieldBtn_ = new QPushButton(QStringLiteral("Append Field"), bar);
    appendFieldBtn_->setObjectName(QStringLiteral("AppendFieldBtn"));
    appendFieldBtn_->setToolTip(QStringLiteral("Append Field"));
    connect(appendFieldBtn_, &QPushButton::clicked, this,
            [this] { OpenFieldMenu(true, appendFieldBtn_->mapToGlobal(QPoint(0, 0))); });
    bar->addWidget(appendFieldBtn_);
}

void TTQLReportForm::CreateFormatToolBar() {
    QToolBar* bar = NewToolBar(this, QStringLiteral("FormatToolBar"), QStringLiteral("Format"));
    fontNameCombo_ = new QComboBox(bar);
    fontNameCombo_->setObjectName(QStringLiteral("FontNameCombo"));
    fontNameCombo_->setToolTip(QStringLiteral("Font Name"));
    fontNameCombo_->setMinimumContentsLength(18);
    // Each installed family gets a mark for whether it scales smoothly.
    for (const QString& family : QFontDatabase::families()) {
        fontNameCombo_->addItem(FontKindIcon(QFontDatabase::isSmoothlyScalable(family)), family);
    }
    // The extra entry comes last, after every installed family.
    fontNameCombo_->addItem(kCalendarDefault);
    // No entry is shown until code selects the current font.
    fontNameCombo_->setCurrentIndex(-1);
    // textActivated fires only for a user's choice, so selecting the current font in code does not
    // call FontNameChosen.
    connect(fontNameCombo_, &QComboBox::textActivated, this, &TTQLReportForm::FontNameChosen);
    bar->addWidget(fontNameCombo_);
    fontSizeCombo_ = new QComboBox(bar);
    fontSizeCombo_->setObjectName(QStringLiteral("FontSizeCombo"));
    fontSizeCombo_->setToolTip(QStringLiteral("Font Size"));
    fontSizeCombo_->setEditable(true);
    // NoInsert keeps typed sizes out of the list, so it always holds exactly the kFontSizes
    // entries.
    fontSizeCombo_->setInsertPolicy(QComboBox::NoInsert);
    // Every typed character applies: completing "1" to "10" would apply a size not typed.
    fontSizeCombo_->setCompleter(nullptr);
    fontSizeCombo_->addItems(kFontSizes);
    fontSizeCombo_->setMinimumContentsLength(3);
    // Picking a list entry changes the edit text and then activates the entry, so one pick can
    // reach FontSizeTyped twice with the same text; FontSizeTyped must accept repeats.
    connect(fontSizeCombo_, &QComboBox::editTextChanged, this, &TTQLReportForm::FontSizeTyped);
    connect(fontSizeCombo_, &QComboBox::textActivated, this, &TTQLReportForm::FontSizeTyped);
    bar->addWidget(fontSizeCombo_);
    fontColorPanel_ = AddColorPanel(bar, QStringLiteral("FontColorPanel"),
                                    QStringLiteral("Font Color"), [this] { ChooseFontColor(); });
    bar->addSeparator();
    // On the toolbar the three styles are separate check buttons, so several can be down at once.
    AddCheckAction(bar, QStringLiteral("BoldBtn"), QStringLiteral("Toggle Font Bold"),
                   [this] { ToggleFontStyle(kFontBold); });
    AddCheckAction(bar, QStringLiteral("ItalicBtn"), QStringLiteral("Toggle Font Italic"),
                   [this] { ToggleFontStyle(kFontItalic); });
    AddCheckAction(bar, QStringLiteral("UnderlineBtn"), QStringLiteral("Toggle Font Underline"),
                   [this] { ToggleFontStyle(kFontUnderline); });
    bar->addSeparator();
    // The returned group is not kept. It lives on as the form's child and allows at most one of
    // the three justify buttons to be checked.
    AddCheckGroup(bar, {{QStringLiteral("LeftJustifyBtn"), QStringLiteral("Left Justify"),
                         [this] { SetHorizontalAlignment(kAlignLeft); }},
                        {QStringLiteral("CenterJustifyBtn"), QStringLiteral("Center Justify"),
                         [this] { SetHorizontalAlignment(kAlignCenter); }},
                        {QStringLiteral("RightJustifyBtn"), QStringLiteral("Right Justify"),
                         [this] { SetHorizontalAlignment(kAlignRight); }}});
    bar->addSeparator();
    AddCheckGroup(bar,
                  {{QStringLiteral("TopJustifyBtn"), QStringLiteral("Top Justify"),
                    [this] { SetVerticalAlignment(kAlignTop); }},
                   {QStringLiteral("VCenterJustifyBtn"), QStringLiteral("Vertical Center Justify"),
                    [this] { SetVerticalAlignment(kAlignVCenter); }},
                   {QStringLiteral("BottomJustifyBtn"), QStringLiteral("Bottom Justify"),
                    [this] { SetVerticalAlignment(kAlignBottom); }}});
    bar->addSeparator();
    // Rotation and wrapping are independent checks, not a group.
    AddCheckAction(bar, QStringLiteral("RotateBtn"), QStringLiteral("Rotate Text"),
                   [this] { ToggleRotation(); });
    AddCheckAction(bar, QStringLiteral("wordwrapbtn"), QStringLiteral("Word Wrap"),
                   [this] { ToggleWordWrap(); });
}

// The menus appear on the bar in call order: File, Edit, Text, Options, then Help. help_ is read
// only when Topics is chosen, so it must be set by then, not by now.
void TTQLReportForm::CreateMenus() {
    CreateFileMenu();
    CreateEditMenu();
    CreateTextMenu();
    CreateOptionsMenu();
    QMenu* help = menuBar()->addMenu(QStringLiteral("Help"));
    help->setObjectName(QStringLiteral("HelpMenu"));
    AddAction(help, QStringLiteral("TopicsItem"), QStringLiteral("Topics..."),
              [this] { help_->ShowContents(); });
}

void TTQLReportForm::CreateFileMenu() {
    fileMenu_ = menuBar()->addMenu(QStringLiteral("&File"));
    fileMenu_->setObjectName(QStringLiteral("FileMenu"));
    QMenu* menu = fileMenu_;
    AddAction(
        menu, QStringLiteral("NewItem"), QStringLiteral("&New"), [this] { NewCommand(); },
        QKeySequence(QStringLiteral("Ctrl+N")));
    AddAction(
        menu, QStringLiteral("OpenItem"), QStringLiteral("&Open..."), [this] { OpenCommand(); },
        QKeySequence(QStringLiteral("Ctrl+O")));
    AddAction(
        menu, QStringLiteral("OpenGradebookItem"), QStringLiteral("Open &Gradebook..."),
        [this] { OpenGradebookCommand(); }, QKeySequence(QStringLiteral("Ctrl+G")));
    AddAction(
        menu, QStringLiteral("SaveItem"), QStringLiteral("&Save"), [this] { SaveCommand(); },
        QKeySequence(QStringLiteral("Ctrl+S")));
    AddAction(menu, QStringLiteral("SaveAsItem"), QStringLiteral("Save &As..."),
              [this] { SaveAsCommand(); });
    AddAction(menu, QStringLiteral("RestoreFileItem"),
              QStringLiteral("&Restore from Last Saved File"),
              [this] { RestoreFromFileCommand(); });
    AddAction(menu, QStringLiteral("RestoreDefaultItem"),
              QStringLiteral("Restore From Default File"), [this] { RestoreFromDefaultCommand(); });
    menu->addSeparator();
    AddAction(
        menu, QStringLiteral("PreviewItem"), QStringLiteral("Preview..."),
        [this] { PreviewCommand(); }, QKeySequence(QStringLiteral("Ctrl+P")));
    AddAction(menu, QStringLiteral("PrintItem"), QStringLiteral("&Print..."),
              [this] { PrintCommand(); });
    menu->addSeparator();
    AddAction(menu, QStringLiteral("ExitItem"), QStringLiteral("E&xit"), [this] { close(); });
    // UpdateFileMenu runs every time before the File menu opens.
    connect(menu, &QMenu::aboutToShow, this, &TTQLReportForm::UpdateFileMenu);
}

void TTQLReportForm::CreateEditMenu() {
    QMenu* menu = menuBar()->addMenu(QStringLiteral("&Edit"));
    menu->setObjectName(QStringLiteral("EditMenu"));
    // preview_ is created in CreateScrollBox, so that must run before this menu is built.
    QUndoStack* undo = preview_->UndoStack();
    // A QUndoStack action follows the stack: it is disabled when there is nothing to undo, and its
    // text adds the next command's name after the prefix.
    QAction* undoItem = undo->createUndoAction(this, QStringLiteral("&Undo"));
    undoItem->setObjectName(QStringLiteral("UndoItem"));
    undoItem->setShortcut(QKeySequence::Undo);
    menu->addAction(undoItem);
    QAction* redoItem = undo->createRedoAction(this, QStringLiteral("&Redo"));
    redoItem->setObjectName(QStringLiteral("RedoItem"));
    // A fixed Ctrl+Y, rather than the platform's standard redo key.
    redoItem->setShortcut(QKeySequence(QStringLiteral("Ctrl+Y")));
    menu->addAction(redoItem);
    menu->addSeparator();
    AddAction(
        menu, QStringLiteral("CutItem"), QStringLiteral("Cu&t"), [this] { CutCommand(); },
        QKeySequence(QStringLiteral("Ctrl+X")));
    AddAction(
        menu, QStringLiteral("CopyItem"), QStringLiteral("&Copy"), [this] { CopyCommand(); },
        QKeySequence(QStringLiteral("Ctrl+C")));
    AddAction(
        menu, QStringLiteral("PasteItem"), QStringLiteral("&Paste"), [this] { PasteCommand(); },
        QKeySequence(QStringLiteral("Ctrl+V")));
    AddAction(menu, QStringLiteral("DeleteItem"), QStringLiteral("&Delete"),
              [this] { DeleteCommand(); });
    AddAction(
        menu, QStringLiteral("SelectAllItem"), QStringLiteral("Select &All"),
        [this] { preview_->SelectAllObjects(); }, QKeySequence(QStringLiteral("Ctrl+A")));
    AddAction(menu, QStringLiteral("ClearSelectedItem"), QStringLiteral("Clear &Selected"),
              [this] { preview_->ClearSelection(); });
    menu->addSeparator();
    AddAction(
        menu, QStringLiteral("BringToFrontItem"), QStringLiteral("Bring to &Front"),
        [this] { BringToFront(); }, QKeySequence(QStringLiteral("Ctrl+F")));
    AddAction(menu, QStringLiteral("SendToBackItem"), QStringLiteral("Send to &Back"),
              [this] { SendToBack(); });
    menu->addSeparator();
    // This submenu has its own exclusive group, separate from the toolbar's mode buttons.
    // UpdateEditModeMenu runs before each opening.
    editModeMenu_ = menu->addMenu(QStringLiteral("Edit &Mode"));
    editModeMenu_->setObjectName(QStringLiteral("EditModeMenu"));
    AddCheckGroup(
        editModeMenu_,
        {{QStringLiteral("SelectObjectsItem"), QStringLiteral("Select &Objects"),
          [this] { SetEditMode(kEditSelect); }},
         {QStringLiteral("AddFramedTextItem"), QStringLiteral("Add Framed &Text"),
          [this] { SetEditMode(kEditAddText); }},
         {QStringLiteral("AddFramedFieldItem"), QStringLiteral("Add Framed Field from &Gradebook"),
          [this] { SetEditMode(kEditAddField); }}},
        true);
    connect(editModeMenu_, &QMenu::aboutToShow, this, &TTQLReportForm::UpdateEditModeMenu);
    menu->addSeparator();
    // The three stretch modes are the toolbar's stretch buttons again.
    QMenu* stretch = menu->addMenu(QStringLiteral("&Stretch to Band"));
    stretch->setObjectName(QStringLiteral("StretchMenu"));
    AddAction(stretch, QStringLiteral("StretchAllItem"), QStringLiteral("&All Sides"),
              [this] { StretchSelection(kStretchAll); });
    AddAction(stretch, QStringLiteral("StretchHorzItem"), QStringLiteral("&Horizontally"),
              [this] { StretchSelection(kStretchHorizontal); });
    AddAction(stretch, QStringLiteral("StretchVertItem"), QStringLiteral("&Vertically"),
              [this] { StretchSelection(kStretchVertical); });
    AddAction(menu, QStringLiteral("ConstrainSelectedItem"),
              QStringLiteral("Constrain Selected to Band(s)"), [this] { ConstrainSelection(); });
    AddAction(menu, QStringLiteral("ConstrainAllItem"), QStringLiteral("Constrain All To Band(s)"),
              [this] { ConstrainAll(); });
}

void TTQLReportForm::CreateTextMenu() {
    QMenu* menu = menuBar()->addMenu(QStringLiteral("&Text"));
    menu->setObjectName(QStringLiteral("TextMenu"));
    // The menu shows one choice of each group; the toolbar shows every style by itself.
    AddCheckGroup(menu, {{QStringLiteral("BoldItem"), QStringLiteral("&Bold"),
                          [this] { ToggleFontStyle(kFontBold); }, QStringLiteral("Ctrl+B")},
                         {QStringLiteral("ItalicItem"), QStringLiteral("&Italic"),
                          [this] { ToggleFontStyle(kFontItalic); }, QStringLiteral("Ctrl+I")},
                         {QStringLiteral("UnderlineItem"), QStringLiteral("&Underline"),
                          [this] { ToggleFontStyle(kFontUnderline); }, QStringLiteral("Ctrl+U")}});
    // Vertical Center and Bottom Justify below have no shortcut string, so only Top Justify has a
    // key.
    menu->addSeparator();
    AddCheckGroup(menu,
                  {{QStringLiteral("LeftJustifyItem"), QStringLiteral("&Left Justify"),
                    [this] { SetHorizontalAlignment(kAlignLeft); }, QStringLiteral("Ctrl+L")},
                   {QStringLiteral("CenterJustifyItem"), QStringLiteral("&Center Justify"),
                    [this] { SetHorizontalAlignment(kAlignCenter); }, QStringLiteral("Ctrl+J")},
                   {QStringLiteral("RightJustifyItem"), QStringLiteral("&Right Justify"),
                    [this] { SetHorizontalAlignment(kAlignRight); }, QStringLiteral("Ctrl+R")}});
    menu->addSeparator();
    AddCheckGroup(
        menu, {{QStringLiteral("TopJustifyItem"), QStringLiteral("&Top Justify"),
                [this] { SetVerticalAlignment(kAlignTop); }, QStringLiteral("Ctrl+T")},
               {QStringLiteral("VCenterJustifyItem"), QStringLiteral("&Vertical Center Justify"),
                [this] { SetVerticalAlignment(kAlignVCenter); }},
               {QStringLiteral("BottomJustifyItem"), QStringLiteral("Bottom &Justify"),
                [this] { SetVerticalAlignment(kAlignBottom); }}});
    menu->addSeparator();
    AddCheckAction(menu, QStringLiteral("RotatedItem"), QStringLiteral("&Rotated"),
                   [this] { ToggleRotation(); });
    AddCheckAction(menu, QStringLiteral("WrappedItem"), QStringLiteral("&Wrapped"),
                   [this] { ToggleWordWrap(); });
}

void TTQLReportForm::CreateOptionsMenu() {
    optionsMenu_ = menuBar()->addMenu(QStringLiteral("&Options"));
    optionsMenu_->setObjectName(QStringLiteral("OptionsMenu"));
    QMenu* menu = optionsMenu_;
    // `names` and `captions` pair up by index, and that index is the tab number handed to
    // ReportOptions. Type/Sort 0, Bands 1, Page 2 and Other 3 follow the order in which the
    // options dialog adds its tabs.
    const QStringList names = {QStringLiteral("TypeSortItem"), QStringLiteral("BandsItem"),
                               QStringLiteral("PageItem"), QStringLiteral("OtherItem")};
    const QStringList captions = {QStringLiteral("&Type/Sort..."), QStringLiteral("&Bands..."),
                                  QStringLiteral("&Page..."), QStringLiteral("Other...")};
    for (int tab = 0; tab < names.size(); ++tab) {
        AddAction(menu, names[tab], captions[tab], [this, tab] { ReportOptions(tab); });
    }
    menu->addSeparator();
    AddCheckAction(menu, QStringLiteral("StretchWithBandsItem"),
                   QStringLiteral("Stretch Framed Text with Bands"), [this] {
                       // The setting is flipped first and then pushed to the design view, so the
                       // preview always gets the value just stored.
                       DesignerSettings().AutoResizeEdges = !DesignerSettings().AutoResizeEdges;
                       preview_->SetAutoResizeEdges(DesignerSettings().AutoResizeEdges);
                   });
    AddCheckAction(menu, QStringLiteral("AlwaysConstrainItem"),
                   QStringLiteral("Always Constrain Framed Text to Bands"), [this] {
                       // The same flip-then-push order as the item above, for automatic
                       // constraining.
                       DesignerSettings().AutoConstrain = !DesignerSettings().AutoConstrain;
                       preview_->SetAutoConstrain(DesignerSettings().AutoConstrain);
                   });
    menu->addSeparator();
    AddCheckAction(menu, QStringLiteral("ShowHintsItem"), QStringLiteral("Show &Hints"),
                   [this] { SetShowHints(!showHints_); });
    AddAction(menu, QStringLiteral("DebugBandsItem"), QStringLiteral("Debug Bands"),
              [this] { debugBands_->ShowBands(Report()); });
    AddAction(menu, QStringLiteral("DumpViewItem"), QStringLiteral("Dump View"), [this] {
        // The dump needs a selected object and at least one report page; it always shows the top
        // selected object against page 0.
        if (preview_->SelectedCount() > 0 && Report().PageCount() > 0) {
            dumpView_->ShowObject(preview_->TopSelected(), Report().Page(0));
        }
    });
    // UpdateOptionsMenu runs before each opening of this menu.
    connect(menu, &QMenu::aboutToShow, this, &TTQLReportForm::UpdateOptionsMenu);
}

void TTQLReportForm::CreateScrollBox() {
    scrollBox_ = new QScrollArea(this);
    scrollBox_->setObjectName(QStringLiteral("ScrollBox1"));
    scrollBox_->setFocusPolicy(Qt::NoFocus);
    scrollBox_->setBackgroundRole(QPalette::Dark);
    // The holder keeps its own size instead of being stretched to the viewport, so a page larger
    // than the window gets scroll bars.
    scrollBox_->setWidgetResizable(false);
    // Created without a parent; setWidget below makes the scroll area its owner.
    pageHolder_ = new QWidget;
    pageHolder_->setObjectName(QStringLiteral("PageHolder"));
    pageHolder_->setAutoFillBackground(false);
    // The design view is a child of the holder, and its band titles draw in a
    // kTitleGutterWidth-wide gutter left of the page.
    preview_ = new TGRDesignView(pageHolder_);
    preview_->setObjectName(QStringLiteral("Preview"));
    preview_->setFocusPolicy(Qt::NoFocus);
    preview_->SetTitleGutter(kTitleGutterWidth);
    bPanel_ = new QWidget(pageHolder_);
    bPanel_->setObjectName(QStringLiteral("BPanel"));
    bPanel_->resize(1, 1);
    rPanel_ = new QWidget(pageHolder_);
    rPanel_->setObjectName(QStringLiteral("RPanel"));
    rPanel_->resize(1, 1);
    scrollBox_->setWidget(pageHolder_);
    setCentralWidget(scrollBox_);
}

void TTQLReportForm::CreateStatusBar() {
    statusPanel_ = new QLabel(statusBar());
    statusPanel_->setObjectName(QStringLiteral("StatusPanel"));
    statusPanel_->setMinimumWidth(100);
    // Stretch 1 lets the label take all spare status bar width.
    statusBar()->addWidget(statusPanel_, 1);
}

// Rows come in order. A row whose name does not start with a space opens a new submenu, and each
// later space-led row becomes an item of the latest submenu, with the space removed. Space-led
// rows before any heading are dropped, as are chart-scope rows. For example, rows "Totals", " Sum"
// give a Totals submenu whose Sum item calls InsertField("Sum").
void TTQLReportForm::BuildFieldMenu() {
    fieldMenu_ = new QMenu(this);
    fieldMenu_->setObjectName(QStringLiteral("FieldMenu"));
    QMenu* heading = nullptr;
    for (const TGBReportVariableRecord& row : GBReportVariables) {
        const QString name = QString::fromUtf8(row.Name);
        if (!name.startsWith(QLatin1Char(' '))) {
            heading = fieldMenu_->addMenu(name);
        } else if (heading && row.Scope != vsChart) {
            const QString caption = name.mid(1);
            QAction* item = heading->addAction(caption);
            // `caption` is captured by value, so each item inserts its own field name.
            connect(item, &QAction::triggered, this, [this, caption] { InsertField(caption); });
        }
    }
}

}  // namespace tq
