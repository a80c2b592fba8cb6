// Commands and action bars: actions from a command table, menu bar, toolbar and popup menus
// built from a layout, layout files, the customization dialog, hints and shortcuts.

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>
#include <memory>

#include "action_bars.h"
#include "customize_dialog.h"
#include "platform/modal_handler.h"
#include "prompter.h"

using namespace tq;

// Registers the enum with Qt's meta-type system so it can be held in a QVariant.
Q_DECLARE_METATYPE(tq::TLayoutFileState)

namespace {

// Title of the menu the layout marks hidden; the layout, the popup and the visibility checks all
// use it.
const QString kPopup = QStringLiteral("&Popup");

// Hints have the form short|long. EnterNamesAction and MoveNamesAction are radio items of group 1,
// with EnterNamesAction checked at the start. CheckAction names an icon that does not exist and
// uses Ctrl+C, the key a line editor also uses for copying. ShowLettersAction is only checkable.
std::vector<TCommand> Commands() {
    std::vector<TCommand> commands = {
        {"NewAction", "New...", "Ctrl+N", "New|Create a new gradebook", "document-new"},
        {"OpenAction", "Open...", "Ctrl+O", "Open|Open an existing gradebook", "document-open"},
        {"Reopen1Action", "/home/ann/class.gbd", "", "", ""},
        {"SaveAction", "&Save", "Alt+S", "Save|Save the Tallyquill", "document-save"},
        {"EnterNamesAction", "Enter Names", "", "", "", true, true, 1},
        {"MoveNamesAction", "Move Names", "", "", "", true, false, 1},
        {"CheckAction", "Check Gradebook", "Ctrl+C", "Check gradebook", "tq-no-such-icon"},
        {"ShowLettersAction", "Show Letters", "", "", "", true},
    };
    return commands;
}

// A File menu with a Reopen submenu, an Edit menu with a separator, and the kPopup menu flagged
// true, which the tests show is kept out of sight in the menu bar. Entries given a caption of
// their own differ from the command's action; the toolbar holds four entries.
TActionLayout BuiltInLayout() {
    using I = TLayoutItem;
    TActionLayout layout;
    layout.Menus = {
        I::Menu("&File", {I::CommandItem("NewAction", "&New..."), I::CommandItem("OpenAction"),
                          I::Menu("&Reopen", {I::CommandItem("Reopen1Action")}),
                          I::CommandItem("SaveAction")}),
        I::Menu("&Edit", {I::CommandItem("EnterNamesAction", "En&ter Names"),
                          I::CommandItem("MoveNamesAction", "&Move Names"), I::Separator(),
                          I::CommandItem("CheckAction", "&Check Gradebook")}),
        I::Menu(kPopup,
                {I::CommandItem("NewAction", "&New..."), I::Separator(),
                 I::CommandItem("CheckAction", "&Check Gradebook"),
                 I::CommandItem("ShowLettersAction", "Show Lette&rs")},
                true),
    };
    layout.ToolBar = {I::CommandItem("NewAction"), I::CommandItem("OpenAction"), I::Separator(),
                      I::CommandItem("SaveAction")};
    return layout;
}

// The texts of a menu's or toolbar's entries, "-" for separators and "name>" for submenus.
QStringList EntryTexts(const QList<QAction*>& actions) {
    QStringList texts;
    for (QAction* action : actions) {
        if (action->isSeparator()) {
            texts << QStringLiteral("-");
        } else if (action->menu()) {
            texts << action->text() + QLatin1Char('>');
        } else {
            texts << action->text();
        }
    }
    return texts;
}

// The hidden menu stays in the menu bar as an invisible action, so only visible titles are
// collected.
QStringList VisibleMenuTitles(QMenuBar* bar) {
    QStringList titles;
    for (QAction* action : bar->actions()) {
        if (action->isVisible()) titles << action->text();
    }
    return titles;
}

// Matches the full text, including the tab and shortcut that a separate entry shows.
QAction* EntryWithText(QMenu* menu, const QString& text) {
    for (QAction* action : menu->actions()) {
        if (action->text() == text) return action;
    }
    return nullptr;
}

void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    file.write(bytes);
}

}  // namespace

class TestActionBars : public QObject {
    Q_OBJECT

  private slots:
    // Runs before every test, so each one starts from the built-in layout, an empty temporary
    // folder and a cleared prompter.
    void init();
    void cleanup();

    void hints_data();
    void hints();
    void actionsFollowTheCommandTable();
    void menuBarAndToolBarFollowTheLayout();
    void entriesWithTheirOwnCaptionRunAndMirrorTheCommand();
    void popupMenuRefreshesCheckMarksAndRunsTheChoice();
    void layoutFileRoundTrip();
    void damagedLayoutFileFallsBackToTheBuiltInLayout_data();
    void damagedLayoutFileFallsBackToTheBuiltInLayout();
    void missingLayoutFileChangesNothing();
    void layoutFileOfAnEarlierVersionGetsTheNewCommands_data();
    void layoutFileOfAnEarlierVersionGetsTheNewCommands();
    void unwritableLayoutFileReportsFailure();
    void dialogMovesACommandToTheToolBar();
    void dialogRemovesAndResets();
    void customizeShowsTheHiddenMenuWhileOpen();
    void hoveredCommandReportsItsLongHint();
    void commandShortcutsComeBeforeTheEditor();

  private:
    std::unique_ptr<QMainWindow> window_;
    // Created with the window as its first argument and not deleted on its own in cleanup.
    TActionBars* bars_ = nullptr;
    std::unique_ptr<QTemporaryDir> folder_;
    // Scripted prompter whose shown messages the tests inspect and whose answers they set in
    // advance; usePrompter_ holds the scope that puts it in use.
    TScriptedPrompter prompter_;
    std::unique_ptr<TScopedPrompter> usePrompter_;
};

void TestActionBars::init() {
    window_ = std::make_unique<QMainWindow>();
    window_->setCentralWidget(new QLineEdit(window_.get()));
    bars_ = new TActionBars(window_.get(), Commands(), BuiltInLayout());
    folder_ = std::make_unique<QTemporaryDir>();
    QVERIFY(folder_->isValid());
    prompter_.Clear();
    usePrompter_ = std::make_unique<TScopedPrompter>(prompter_);
}

void TestActionBars::cleanup() {
    // The prompter scope is released first, then the window, then the temporary folder.
    usePrompter_.reset();
    window_.reset();
    folder_.reset();
}

// The tooltip is the text before the first bar and the long hint everything after it; with no bar,
// both are the whole hint. "a|b|c" gives "a" and "b|c", so only the first bar splits.
void TestActionBars::hints_data() {
    QTest::addColumn<QString>("hint");
    QTest::addColumn<QString>("tooltip");
    QTest::addColumn<QString>("longHint");
    QTest::newRow("both") << "New|Create a new gradebook"
                          << "New"
                          << "Create a new gradebook";
    QTest::newRow("no bar") << "New grade"
                            << "New grade"
                            << "New grade";
    QTest::newRow("only long") << "|Long"
                               << ""
                               << "Long";
    QTest::newRow("two bars") << "a|b|c"
                              << "a"
                              << "b|c";
    QTest::newRow("empty") << ""
                           << ""
                           << "";
}

void TestActionBars::hints() {
    QFETCH(QString, hint);
    QFETCH(QString, tooltip);
    QFETCH(QString, longHint);
    QCOMPARE(ShortHint(hint), tooltip);
    QCOMPARE(LongHint(hint), longHint);
}

void TestActionBars::actionsFollowTheCommandTable() {
    QAction* save = bars_->Action("SaveAction");
    QVERIFY(save);
    QCOMPARE(save->objectName(), QStringLiteral("SaveAction"));
    QCOMPARE(save->text(), QStringLiteral("&Save"));
    QCOMPARE(save->shortcut(), QKeySequence(Qt::ALT | Qt::Key_S));
    QCOMPARE(save->toolTip(), QStringLiteral("Save"));
    QCOMPARE(save->statusTip(), QStringLiteral("Save the Tallyquill"));
    // Each command's action is added to the window, so its shortcut works even when no menu or
    // toolbar holds it.
    QVERIFY2(window_->actions().contains(save), "shortcuts work without any menu entry");
    QVERIFY2(!bars_->Action("CheckAction")->icon().isNull(), "a drawn icon stands in");
    QVERIFY(!bars_->Action("Nothing"));
    // One action for each command in the table.
    QCOMPARE(bars_->Actions().size(), qsizetype(Commands().size()));

    QAction* enter = bars_->Action("EnterNamesAction");
    QAction* move = bars_->Action("MoveNamesAction");
    QVERIFY2(enter->isChecked() && !move->isChecked(), "checked at design");
    // Triggering MoveNamesAction clears EnterNamesAction because both belong to radio group 1.
    move->trigger();
    QVERIFY2(move->isChecked() && !enter->isChecked(), "one radio item of the group checked");
    QVERIFY2(bars_->Action("ShowLettersAction")->isCheckable(), "checkable command");
}

void TestActionBars::menuBarAndToolBarFollowTheLayout() {
    QMenuBar* bar = window_->menuBar();
    // The kPopup menu is flagged hidden, so only two titles show.
    QCOMPARE(VisibleMenuTitles(bar), QStringList({"&File", "&Edit"}));
    QMenu* file = bars_->Menu("&File");
    QVERIFY(file);
    // Entries with a caption of their own show the command's shortcut after a tab; "Open..." is
    // the command's action itself, so its text carries no shortcut.
    QCOMPARE(EntryTexts(file->actions()),
             QStringList({"&New...\tCtrl+N", "Open...", "&Reopen>", "&Save"}));
    QMenu* reopen = file->actions()[2]->menu();
    QCOMPARE(EntryTexts(reopen->actions()), QStringList{"/home/ann/class.gbd"});
    QVERIFY2(reopen->actions()[0] == bars_->Action("Reopen1Action"),
             "entries without a caption of their own are the command's action");
    // The toolbar shows the command texts, not the menu captions.
    QCOMPARE(EntryTexts(bars_->ToolBar()->actions()),
             QStringList({"New...", "Open...", "-", "&Save"}));
    QCOMPARE(bars_->ToolBar()->toolButtonStyle(), Qt::ToolButtonIconOnly);

    // The new layout drops the popup menu, adds an unknown command to File and replaces the
    // toolbar.
    TActionLayout layout = BuiltInLayout();
    layout.Menus.pop_back();
    layout.Menus[0].Items.push_back(TLayoutItem::CommandItem("NoSuchAction"));
    layout.ToolBar = {TLayoutItem::CommandItem("CheckAction")};
    bars_->SetLayout(layout);
    QCOMPARE(VisibleMenuTitles(bar), QStringList({"&File", "&Edit"}));
    // Exactly two actions, so the removed menu is gone from the bar and not merely hidden.
    QCOMPARE(bar->actions().size(), 2);
    // File still holds 4 entries: the entry for an unknown command is dropped from the layout that
    // is kept.
    QCOMPARE(bars_->Layout().Menus[0].Items.size(), std::size_t(4));
    QCOMPARE(EntryTexts(bars_->ToolBar()->actions()), QStringList{"Check Gradebook"});
}

// An entry with its own caption is a separate action that runs the command, has no shortcut, and
// follows the command's enabled and checked state.
void TestActionBars::entriesWithTheirOwnCaptionRunAndMirrorTheCommand() {
    QAction* check = bars_->Action("CheckAction");
    QAction* entry = EntryWithText(bars_->Menu("&Edit"), "&Check Gradebook\tCtrl+C");
    QVERIFY(entry);
    QVERIFY2(entry->shortcut().isEmpty(), "the shortcut stays the command's alone");
    QSignalSpy ran(check, &QAction::triggered);
    entry->trigger();
    QCOMPARE(ran.size(), 1);

    check->setEnabled(false);
    QVERIFY2(!entry->isEnabled(), "the entry follows the command's enabled state");

    QAction* enter = bars_->Action("EnterNamesAction");
    QAction* moveEntry = EntryWithText(bars_->Menu("&Edit"), "&Move Names");
    QAction* enterEntry = EntryWithText(bars_->Menu("&Edit"), "En&ter Names");
    QVERIFY(moveEntry && enterEntry);
    moveEntry->trigger();
    QVERIFY2(!enter->isChecked() && moveEntry->isChecked() && !enterEntry->isChecked(),
             "check marks follow the radio group");
    moveEntry->trigger();
    // Choosing the radio item that is already checked does not uncheck it.
    QVERIFY2(moveEntry->isChecked(), "choosing the checked radio item keeps it checked");
}

void TestActionBars::popupMenuRefreshesCheckMarksAndRunsTheChoice() {
    bool letters = false;
    int refreshes = 0;
    // The updater sets the check mark of ShowLettersAction from `letters`; the popup must call it
    // before it shows.
    bars_->SetStateUpdater([&] {
        ++refreshes;
        bars_->Action("ShowLettersAction")->setChecked(letters);
    });
    // The caller owns the returned menu.
    const std::unique_ptr<QMenu> popup(bars_->CreatePopupMenu(kPopup, window_.get()));
    QCOMPARE(EntryTexts(popup->actions()),
             QStringList({"&New...\tCtrl+N", "-", "&Check Gradebook\tCtrl+C", "Show Lette&rs"}));

    letters = true;
    popup->popup(QPoint(10, 10));
    QVERIFY2(refreshes > 0, "the check-mark rules ran before the menu showed");
    // Entry 3 is Show Letters; it was unchecked until the updater ran with `letters` true.
    QVERIFY2(popup->actions()[3]->isChecked(), "the entry carries the command's check mark");

    QSignalSpy ran(bars_->Action("NewAction"), &QAction::triggered);
    popup->actions()[0]->trigger();
    QCOMPARE(ran.size(), 1);
    popup->hide();

    QVERIFY2(!VisibleMenuTitles(window_->menuBar()).contains(kPopup), "hidden in the menu bar");
    // Showing hidden menus makes the kPopup menu appear in the menu bar.
    bars_->SetHiddenMenusShown(true);
    QVERIFY(VisibleMenuTitles(window_->menuBar()).contains(kPopup));
}

void TestActionBars::layoutFileRoundTrip() {
    TActionLayout layout = BuiltInLayout();
    layout.ToolBar.push_back(TLayoutItem::CommandItem("CheckAction", "Check"));
    TActionLayout read;
    QString error;
    QVERIFY2(LayoutFromJson(LayoutToJson(layout), read, error), qPrintable(error));
    // On failure, the JSON of what was read is printed.
    QVERIFY2(read == layout, LayoutToJson(read).constData());

    const QString path = folder_->filePath("Customize.cfg");
    bars_->SetLayout(layout);
    QVERIFY(bars_->SaveLayoutFile(path));
    QMainWindow other;
    TActionBars otherBars(&other, Commands(), BuiltInLayout());
    // A second set of bars, built from the built-in layout, takes the saved layout from the file.
    QCOMPARE(otherBars.LoadLayoutFile(path), TLayoutFileState::lfsRead);
    QVERIFY(otherBars.Layout() == layout);
    // The entry was saved with the caption "Check", yet the toolbar shows the command text.
    QCOMPARE(EntryTexts(otherBars.ToolBar()->actions()).last(), QStringLiteral("Check Gradebook"));
    QVERIFY(prompter_.Shown().empty());
}

// A layout file written before CheckAction and ShowLettersAction existed: the user took
// NewAction out of the File menu and Save off the toolbar.
void TestActionBars::layoutFileOfAnEarlierVersionGetsTheNewCommands_data() {
    // `known` is the list of commands the file says it knew; the other columns are the expected
    // entry texts after loading.
    QTest::addColumn<QStringList>("known");
    QTest::addColumn<QStringList>("fileMenu");
    QTest::addColumn<QStringList>("editMenu");
    QTest::addColumn<QStringList>("popupMenu");
    // CheckAction and ShowLettersAction are not in this list, so they count as new.
    const QStringList earlier = {"NewAction",  "OpenAction",       "Reopen1Action",
                                 "SaveAction", "EnterNamesAction", "MoveNamesAction"};
    // The file knew NewAction and MoveNamesAction, so they stay out; the new commands appear in
    // Edit and the popup menu.
    QTest::newRow("file names its commands")
        << earlier << QStringList{"Open...", "&Reopen>", "&Save"}
        << QStringList{"En&ter Names", "&Check Gradebook\tCtrl+C", "-"}
        << QStringList{"&Check Gradebook\tCtrl+C", "Show Lette&rs"};
    // Without the list every command the menus lack counts as new.
    QTest::newRow("file does not say")
        << QStringList{} << QStringList{"&New...\tCtrl+N", "Open...", "&Reopen>", "&Save"}
        << QStringList{"En&ter Names", "&Move Names", "&Check Gradebook\tCtrl+C", "-"}
        << QStringList{"&New...\tCtrl+N", "&Check Gradebook\tCtrl+C", "Show Lette&rs"};
}

// The file removes NewAction from File, MoveNamesAction and CheckAction from Edit, every entry
// from the popup menu, and all but Open from the toolbar.
void TestActionBars::layoutFileOfAnEarlierVersionGetsTheNewCommands() {
    QFETCH(QStringList, known);
    using I = TLayoutItem;
    TActionLayout earlier;
    earlier.Menus = {
        I::Menu("&File", {I::CommandItem("OpenAction"),
                          I::Menu("&Reopen", {I::CommandItem("Reopen1Action")}),
                          I::CommandItem("SaveAction")}),
        I::Menu("&Edit", {I::CommandItem("EnterNamesAction", "En&ter Names"), I::Separator()}),
        I::Menu(kPopup, {}, true),
    };
    earlier.ToolBar = {I::CommandItem("OpenAction")};
    earlier.Commands = known;
    const QString path = folder_->filePath("Customize.cfg");
    WriteFile(path, LayoutToJson(earlier));

    QCOMPARE(bars_->LoadLayoutFile(path), TLayoutFileState::lfsRead);
    QTEST(EntryTexts(bars_->Menu("&File")->actions()), "fileMenu");
    QTEST(EntryTexts(bars_->Menu("&Edit")->actions()), "editMenu");
    QTEST(EntryTexts(bars_->Menu(kPopup)->actions()), "popupMenu");
    // In both rows the toolbar is left as the file has it: new commands go into menus only.
    QCOMPARE(EntryTexts(bars_->ToolBar()->actions()), QStringList{"Open..."});

    // Saved again, the file names every command, so what the user takes out stays out.
    QVERIFY(bars_->SaveLayoutFile(path));
    TActionLayout saved;
    QString error;
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY2(LayoutFromJson(file.readAll(), saved, error), qPrintable(error));
    // One name for each command in the table, so a later load treats none of them as new.
    QCOMPARE(saved.Commands.size(), qsizetype(Commands().size()));
}

// Each row is file content that must be treated as damaged.
void TestActionBars::damagedLayoutFileFallsBackToTheBuiltInLayout_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("not JSON") << QByteArray("{\"Menus\": [");
    QTest::newRow("binary") << QByteArray("\xFD\x00\x01\xFF", 4);
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("array") << QByteArray("[]");
    QTest::newRow("no menus") << QByteArray("{\"ToolBar\": []}");
    QTest::newRow("entry not an object")
        << QByteArray("{\"Menus\": [{\"Menu\": \"&File\", \"Items\": [7]}], \"ToolBar\": []}");
    QTest::newRow("menu without entries")
        << QByteArray("{\"Menus\": [{\"Menu\": \"&File\", \"Items\": 3}], \"ToolBar\": []}");
    QTest::newRow("separator in the menu bar")
        << QByteArray("{\"Menus\": [{\"Separator\": true}], \"ToolBar\": []}");
    // Forty menus nested inside one another, deeper than the loader accepts.
    QByteArray deep = "{\"Menus\": [";
    for (int i = 0; i < 40; ++i) deep += "{\"Menu\": \"m\", \"Items\": [";
    // Each ']' becomes "]}", closing one Items array and its menu object.
    deep += QByteArray(40, ']').replace("]", "]}") + "], \"ToolBar\": []}";
    QTest::newRow("nested too deeply") << deep;
    // Two MiB of spaces: too large, even though it holds nothing but whitespace.
    QTest::newRow("too large") << QByteArray(2 * 1024 * 1024, ' ');
}

// Starts from a customized layout with an empty toolbar and an OK answer ready for the message.
void TestActionBars::damagedLayoutFileFallsBackToTheBuiltInLayout() {
    QFETCH(QByteArray, content);
    const QString path = folder_->filePath("Default.cfg");
    WriteFile(path, content);
    TActionLayout customized = BuiltInLayout();
    customized.ToolBar.clear();
    bars_->SetLayout(customized);
    prompter_.Answer(TButton::btOK);

    QCOMPARE(bars_->LoadLayoutFile(path), TLayoutFileState::lfsDamaged);
    // The fallback is the built-in layout, not the customized one in use before the load.
    QVERIFY2(bars_->Layout() == BuiltInLayout(), "the built-in layout is used");
    QCOMPARE(bars_->ToolBar()->actions().size(), 4);
    // Exactly one message is shown for a damaged file.
    QCOMPARE(prompter_.Shown().size(), std::size_t(1));
    QVERIFY2(prompter_.ShownTexts()[0].contains("could not be read"),
             qPrintable(prompter_.ShownTexts()[0]));
}

void TestActionBars::missingLayoutFileChangesNothing() {
    TActionLayout customized = BuiltInLayout();
    customized.ToolBar.clear();
    bars_->SetLayout(customized);
    QCOMPARE(bars_->LoadLayoutFile(folder_->filePath("Default.cfg")), TLayoutFileState::lfsMissing);
    // A missing file keeps the customized layout in use.
    QVERIFY(bars_->Layout() == customized);
    QVERIFY2(prompter_.Shown().empty(), "no message for a missing file");
}

void TestActionBars::unwritableLayoutFileReportsFailure() {
    // A folder named like the file makes writing it fail.
    QVERIFY(QDir(folder_->path()).mkdir("Customize.cfg"));
    QVERIFY(!bars_->SaveLayoutFile(folder_->filePath("Customize.cfg")));
    // A file inside a folder that does not exist cannot be written either.
    QVERIFY(!bars_->SaveLayoutFile(folder_->filePath("missing/Customize.cfg")));
}

void TestActionBars::dialogMovesACommandToTheToolBar() {
    TCustomizeDialog dialog;
    // Takes the actions, the current layout and the built-in layout, which Reset goes back to.
    dialog.Load(bars_->Actions(), bars_->Layout(), bars_->BuiltInLayout());
    auto* barCombo = dialog.findChild<QComboBox*>("BarCombo");
    auto* barItems = dialog.findChild<QListWidget*>("BarItemsList");
    auto* commands = dialog.findChild<QListWidget*>("CommandsList");
    auto* add = dialog.findChild<QPushButton*>("AddBtn");
    auto* up = dialog.findChild<QPushButton*>("UpBtn");
    QVERIFY(barCombo && barItems && commands && add && up);

    // The combo lists File, File › Reopen, Edit, the popup marked hidden, and the toolbar at index
    // 4.
    const int toolBar = barCombo->findText("Toolbar");
    QCOMPARE(toolBar, 4);
    QCOMPARE(barCombo->itemText(1), QStringLiteral("File \u203A Reopen"));
    QCOMPARE(barCombo->itemText(3), QStringLiteral("Popup (hidden)"));
    barCombo->setCurrentIndex(toolBar);
    QCOMPARE(barItems->count(), 4);
    // With row 0 selected, Add puts the command after it, at row 1.
    barItems->setCurrentRow(0);
    commands->setCurrentItem(commands->findItems("Check Gradebook", Qt::MatchExactly).front());
    QTest::mouseClick(add, Qt::LeftButton);
    QCOMPARE(barItems->item(1)->text(), QStringLiteral("Check Gradebook"));
    QTest::mouseClick(up, Qt::LeftButton);
    // Up moves the new entry to the top and keeps it selected.
    QCOMPARE(barItems->currentRow(), 0);
    QVERIFY2(!up->isEnabled(), "nothing above the first entry");

    QTest::mouseClick(dialog.findChild<QPushButton*>("OKBtn"), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    bars_->SetLayout(dialog.Layout());
    QCOMPARE(EntryTexts(bars_->ToolBar()->actions()),
             QStringList({"Check Gradebook", "New...", "Open...", "-", "&Save"}));
}

void TestActionBars::dialogRemovesAndResets() {
    TCustomizeDialog dialog;
    dialog.Load(bars_->Actions(), bars_->Layout(), bars_->BuiltInLayout());
    auto* barCombo = dialog.findChild<QComboBox*>("BarCombo");
    auto* barItems = dialog.findChild<QListWidget*>("BarItemsList");
    auto* remove = dialog.findChild<QPushButton*>("RemoveBtn");
    auto* down = dialog.findChild<QPushButton*>("DownBtn");
    QVERIFY(barCombo && barItems && remove && down);

    barCombo->setCurrentIndex(barCombo->findText("File"));
    barItems->setCurrentRow(2);
    QCOMPARE(barItems->currentItem()->text(), QStringLiteral("Reopen \u25B8"));
    // Removing the Reopen submenu also removes its entry from the combo.
    QTest::mouseClick(remove, Qt::LeftButton);
    QCOMPARE(barCombo->findText("File \u203A Reopen"), -1);
    // File keeps its three other entries.
    QCOMPARE(dialog.Layout().Menus[0].Items.size(), std::size_t(3));

    barCombo->setCurrentIndex(barCombo->findText("Edit"));
    barItems->setCurrentRow(0);
    QTest::mouseClick(down, Qt::LeftButton);
    // Down moves Enter Names below Move Names.
    QCOMPARE(dialog.Layout().Menus[1].Items[1].Command, QStringLiteral("EnterNamesAction"));

    QTest::mouseClick(dialog.findChild<QPushButton*>("ResetBtn"), Qt::LeftButton);
    QVERIFY2(dialog.Layout() == BuiltInLayout(), "Reset brings back the built-in layout");
    // Reset also brings back the submenu's combo entry.
    QVERIFY(barCombo->findText("File \u203A Reopen") >= 0);
}

void TestActionBars::customizeShowsTheHiddenMenuWhileOpen() {
    bool popupShownWhileOpen = false;
    // The handler runs once the modal dialog shows and drives it like a user: it records whether
    // the hidden menu is visible, adds command row 0 to the toolbar and clicks OK.
    TModalHandler handler([&](QWidget* modal) {
        popupShownWhileOpen = VisibleMenuTitles(window_->menuBar()).contains(kPopup);
        auto* barCombo = modal->findChild<QComboBox*>("BarCombo");
        auto* commands = modal->findChild<QListWidget*>("CommandsList");
        barCombo->setCurrentIndex(barCombo->findText("Toolbar"));
        commands->setCurrentRow(0);
        QTest::mouseClick(modal->findChild<QPushButton*>("AddBtn"), Qt::LeftButton);
        QTest::mouseClick(modal->findChild<QPushButton*>("OKBtn"), Qt::LeftButton);
    });
    // Customize runs the dialog modally and returns true here, after OK.
    QVERIFY(bars_->Customize());
    QVERIFY2(handler.Ran(), "the dialog was handled");
    QVERIFY2(popupShownWhileOpen, "the hidden menu shows while the dialog is open");
    QVERIFY2(!VisibleMenuTitles(window_->menuBar()).contains(kPopup), "and hides afterwards");
    // The only new toolbar entry is a separator after New..., so row 0 of the command list is the
    // separator entry.
    QCOMPARE(EntryTexts(bars_->ToolBar()->actions()),
             QStringList({"New...", "-", "Open...", "-", "&Save"}));
}

void TestActionBars::hoveredCommandReportsItsLongHint() {
    QStringList hints;
    // The handler receives the long hint on hover and an empty hint when the pointer leaves.
    bars_->SetHintHandler([&](const QString& hint) { hints << hint; });
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    QWidget* button = bars_->ToolBar()->widgetForAction(bars_->Action("OpenAction"));
    QVERIFY(button);
    // Local, scene and global positions of a point just inside the toolbar button.
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), button->mapToGlobal(QPointF(2, 2)));
    QApplication::sendEvent(button, &enter);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(button, &leave);
    QCOMPARE(hints, QStringList({"Open an existing gradebook", ""}));
}

// Ctrl+C is a command shortcut and the editor's copy key; the editor gets it until
// PreferCommandShortcuts is called.
void TestActionBars::commandShortcutsComeBeforeTheEditor() {
    auto* editor = qobject_cast<QLineEdit*>(window_->centralWidget());
    window_->show();
    QApplication::setActiveWindow(window_.get());
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    editor->setFocus();
    QSignalSpy checks(bars_->Action("CheckAction"), &QAction::triggered);

    QTest::keyClick(editor, Qt::Key_C, Qt::ControlModifier);
    // The editor took the key, so the command did not run.
    QCOMPARE(checks.size(), 0);
    bars_->PreferCommandShortcuts(editor);
    QTest::keyClick(editor, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(checks.size(), 1);
    // Alt+P matches the access key of "&Popup", but that menu is hidden.
    QTest::keyClick(editor, Qt::Key_P, Qt::AltModifier);
    QVERIFY2(!bars_->Menu(kPopup)->isVisible(), "the hidden menu's access key opens nothing");
    // Keys that are no shortcut still reach the editor.
    QTest::keyClicks(editor, "87");
    QCOMPARE(editor->text(), QStringLiteral("87"));
}

QTEST_MAIN(TestActionBars)
#include "tst_action_bars.moc"
