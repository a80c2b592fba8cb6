// The editor's main window, driven through its commands, its table and the scripted message
// boxes and file dialogs: start-up with the command line and the locate request, the
// save-changes question, backups, failed saves, Save As, Open and Reopen with the recent files,
// the password commands, closing with its settings, and the commands that drive the table.

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QToolBar>
#include <QTimer>
#include <QtTest>
#include <memory>

#include "chart_form.h"
#include "action_bars.h"
#include "editor_commands.h"
#include "editor_settings.h"
#include "file_dialogs.h"
#include "fileio.h"
#include "fixtures/test_home.h"
#include "grade_grid.h"
#include "gradebook.h"
#include "main_window.h"
#include "password.h"
#include "platform/modal_handler.h"
#include "prompter.h"
#include "settings_store.h"

using namespace tq;

// Registers TButton as a Qt metatype so that QTest::addColumn<TButton> and QFETCH can hold it in
// the data rows of saveChangesQuestion and deleteCommandsAsk.
Q_DECLARE_METATYPE(tq::TButton)

namespace {

// The name the grid reports when no file is loaded; tests compare FileName() with it after a start
// without a book, after New, or after a refused open.
const QString kUntitled = QStringLiteral("Untitled");

// Three students (Ann, Ben, Cid) and four grades, every entry filled.
void WriteBook(const QString& path, const std::string& password = {}) {
    // Grades are given only a name, so their points and weights keep the TGrade defaults; the
    // tests here look only at names, entries and counts.
    TGradebookData book;
    for (const char* name : {"Quiz 1", "Quiz 2", "Test", "Quiz 3"}) {
        book.Grades.Add(std::make_unique<TGrade>()).Name = name;
    }
    // The score keeps counting across students, so Ann gets 70 to 73, Ben 74 to 77 and Cid 78 to
    // 81. Averages therefore rise from Ann to Cid, which the sort test relies on when it expects
    // Cid first.
    int score = 70;
    for (const char* name : {"Ann", "Ben", "Cid"}) {
        TStudent& student = book.Students.Add(std::make_unique<TStudent>());
        student.Name = name;
        for (int i = 0; i < 4; ++i) student.Entries.push_back(std::to_string(score++));
    }
    // With the default argument the password is left empty;
    // refusedPasswordKeepsTheBookButListsTheFile passes a hash, while
    // olderClearPasswordIsSavedAsAHash passes clear text as stored by older books.
    book.Password = password;
    book.SaveToFile(path.toStdString());
}

// Returns an empty array when the file cannot be opened, so a missing backup compares as empty
// rather than failing; tests use it to see whether a save touched a file.
QByteArray Bytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Types `text` over the cell's present text, keystroke by keystroke.
void TypeInto(TGradeGrid* grid, int col, int row, const QString& text) {
    // SetCurrentCell can return false; the check still passes if the grid is already on that cell,
    // so typing into the current cell is allowed.
    QVERIFY2(grid->SetCurrentCell(col, row) || (grid->Col() == col && grid->Row() == row),
             "the cell can be selected");
    // selectAll first so that the key clicks replace the cell's present text instead of being
    // appended to it; typing "77" over "70" then gives "77", not "7077".
    QLineEdit* editor = grid->InplaceEditor();
    editor->selectAll();
    QTest::keyClicks(editor, text);
}

// Fills the fields of the next modal dialog (by object name) and presses OK, or Cancel when
// `ok` is false.
std::unique_ptr<TModalHandler> FillNextDialog(std::vector<std::pair<QString, QString>> fields,
                                              bool ok = true) {
    // The handler runs its callback on the next modal widget, after FillNextDialog has returned,
    // so fields and ok are captured by value. The caller must keep the returned handler alive
    // while it triggers the command that opens the dialog, then check Ran().
    return std::make_unique<TModalHandler>([fields, ok](QWidget* modal) {
        for (const auto& [name, text] : fields) {
            // Fields are found by object name. A failed QVERIFY2 here returns only from the
            // lambda, which records the failure and skips the rest of the fields and the button
            // click.
            auto* edit = modal->findChild<QLineEdit*>(name);
            QVERIFY2(edit, qPrintable(QStringLiteral("the dialog has the field ") + name));
            QTest::keyClicks(edit, text);
        }
        // OKBtn and CancelBtn are object names the dialogs give their buttons; a mouse click is
        // used so that the dialog's own button handling runs.
        const QString button = ok ? QStringLiteral("OKBtn") : QStringLiteral("CancelBtn");
        auto* push = modal->findChild<QWidget*>(button);
        QVERIFY2(push, "the dialog has the button");
        QTest::mouseClick(push, Qt::LeftButton);
    });
}

}  // namespace

// Drives TGradebookForm through its actions, its grid and the scripted prompter and file dialogs,
// so that no real message box or file dialog ever waits for a user.
class TestMainWindow : public QObject {
    Q_OBJECT

  private slots:
    // Runs once before all tests; init and cleanup run around every test function, including once
    // per data row of the _data tests.
    void initTestCase();
    void init();
    void cleanup();

    void startsWithTheCommandLineBook();
    // Each row gives the arguments added after the book path, whether averages are shown, and the
    // student and grade index expected to be current afterwards.
    void locateRequest_data();
    void locateRequest();
    void missingCommandLineFileStartsUntitled();
    void startsWithTheLastGradebookOnlyWhenAsked();

    // Rows pair the answer given to the save question with whether the file should change on disk
    // and whether the book should be replaced by a new Untitled one.
    void saveChangesQuestion_data();
    void saveChangesQuestion();
    void closingAnUnmodifiedBookAsksNothing();
    void closingUntitledRunsSaveAsAndCancelKeepsTheWindowOpen();
    void closingWritesTheSettingsEvenWhenCancelled();
    void settingsComeBackAtTheNextStart();

    void saveKeepsThePreviousFileAsBackup();
    void failedSaveLeavesBothFilesIntact();
    void saveAsAsksForANameInTheGradebookFolder();
    void openPutsTheFileAtTheTopOfTheRecentFiles();
    void unreadableFileKeepsTheBookAndTheRecentFiles();
    void reopenAsksToSaveFirst();

    void passwordCommandsSetChangeAndClear();
    void refusedPasswordKeepsTheBookButListsTheFile();
    void olderClearPasswordIsSavedAsAHash();

    void modifiedPanelAndCaption();
    void editModeCommands();
    // Rows give the delete command, the exact question text, the answer, and the student and grade
    // counts expected afterwards.
    void deleteCommandsAsk_data();
    void deleteCommandsAsk();
    void viewAndSortCommands();
    void commandsAreEnabledWithTheirShortcuts();
    void chartsShowTheBookAndACurveChangeMarksItModified();
    void updateCheckWithoutHomeUrlExplainsWhatToSet();
    void menusAndPopupMenuFollowTheLayout();
    void customizedLayoutComesBackAtTheNextStart();
    void shippedDefaultLayoutIsTheBuiltInOne();

  private:
    // A started main window: shown, its settings read and its first gradebook chosen.
    std::unique_ptr<TGradebookForm> Start(const QStringList& arguments = {});
    // Every path lives in the per-test home folder, so files from one test never reach the next.
    QString Path(const QString& name) const { return home_->Path(name); }
    // Writes the three-student, four-grade book from WriteBook at that path and returns the path
    // for opening.
    QString BookPath(const QString& name) {
        const QString path = Path(name);
        WriteBook(path);
        return path;
    }
    // Looks the command up by its object name; QAction::trigger runs the command synchronously, as
    // choosing it from a menu would.
    static void Trigger(TGradebookForm& form, const QString& command) {
        form.Action(command)->trigger();
    }

    // Recreated in every init, so settings, documents and the layout file start fresh for each
    // test.
    std::unique_ptr<fixtures::TTestHome> home_;
    // Kept for the whole run; init clears its queued answers and recorded messages and installs it
    // again.
    TScriptedPrompter prompter_;
    // Owned by the test: created in init and deleted in cleanup after it has been unregistered.
    TScriptedFileDialogs* fileDialogs_ = nullptr;
};

// Test mode sends QStandardPaths to test locations, and quitOnLastWindowClosed is turned off so
// that closing a form in one test does not end the application's event loop.
void TestMainWindow::initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    QApplication::setQuitOnLastWindowClosed(false);
}

// Every test runs in its own home folder: settings, documents and layout files.
void TestMainWindow::init() {
    // A failed IsValid ends the test at once, before any form is built.
    home_ = std::make_unique<fixtures::TTestHome>();
    QVERIFY(home_->IsValid());
    // Resets the program settings object to defaults, so that a value set by an earlier test (such
    // as NeverShowWizard) does not leak into this one.
    ProgramEditorSettings() = EditorSettings();
    // Cleared before being installed, so answers left unused by the previous test cannot be
    // consumed here.
    prompter_.Clear();
    SetPrompter(&prompter_);
    fileDialogs_ = new TScriptedFileDialogs;
    SetFileDialogs(fileDialogs_);
}

void TestMainWindow::cleanup() {
    // Removes the write fault hook here as well, because a test that fails between setting the
    // hook and resetting it returns early and would leave every later save failing.
    SetWriteFaultHook({});
    // Unregistered before deletion so the program never keeps a pointer to a deleted dialog
    // provider.
    SetPrompter(nullptr);
    SetFileDialogs(nullptr);
    delete fileDialogs_;
    fileDialogs_ = nullptr;
}

// Starting means building the form with the arguments as its command line, showing it and waiting
// for it to pick its first book.
std::unique_ptr<TGradebookForm> TestMainWindow::Start(const QStringList& arguments) {
    auto form = std::make_unique<TGradebookForm>(arguments);
    form->show();
    const bool chosen =
        QTest::qWaitFor([&] { return form->windowTitle() != QStringLiteral("Tallyquill"); }, 5000);
    if (!chosen) qWarning("the first gradebook was not chosen");
    return form;
}

// A book named on the command line opens directly and, unlike Open, is not added to the recent
// files.
void TestMainWindow::startsWithTheCommandLineBook() {
    const QString path = BookPath(QStringLiteral("class.gbd"));
    const auto form = Start({path});
    TGradeGrid* grid = form->GradeGrid1();
    QCOMPARE(grid->FileName(), path);
    QCOMPARE(form->windowTitle(), QStringLiteral("Tallyquill - class.gbd"));
    QVERIFY2(form->RecentFiles().Files().isEmpty(), "the command line leaves the recent files");
    QVERIFY2(grid->ShowAverages() && grid->ShowLetters(), "first start shows both");
    // With a loaded book the grid starts in Move Names mode, whose action is both checked and
    // enabled.
    QVERIFY2(!grid->EnterNamesMode(), "the stored mode (Move Names) is set after opening");
    QVERIFY(form->Action(QStringLiteral("MoveNamesAction"))->isChecked());
    QVERIFY(form->Action(QStringLiteral("MoveNamesAction"))->isEnabled());
    QVERIFY(!grid->Modified());
}

void TestMainWindow::locateRequest_data() {
    QTest::addColumn<QStringList>("extra");
    QTest::addColumn<bool>("averages");
    QTest::addColumn<int>("student");
    QTest::addColumn<int>("grade");
    // Without a valid request the first entry (Ann, Quiz 1) stays current.
    QTest::newRow("entry") << QStringList{"Find", "0", "2", "3"} << true << 2 << 3;
    QTest::newRow("entry without averages")
        << QStringList{"Find", "0", "2", "3"} << false << 2 << 3;
    // Path plus three extra arguments is one short of a full request, so it is ignored and Ann's
    // Quiz 1 entry stays current.
    QTest::newRow("four arguments") << QStringList{"Find", "0", "2"} << true << 0 << 0;
    // The word "Find" is matched with its case, so "find" is ignored.
    QTest::newRow("lower-case find") << QStringList{"find", "0", "2", "3"} << true << 0 << 0;
    QTest::newRow("not a number") << QStringList{"Find", "0", "two", "3"} << true << 0 << 0;
    // Student index 3 is past the last of the three students (0 to 2), so the request is ignored.
    QTest::newRow("student outside") << QStringList{"Find", "0", "3", "1"} << true << 0 << 0;
    QTest::newRow("grade outside") << QStringList{"Find", "0", "1", "-1"} << true << 0 << 0;
    // Kind 2 selects the student's row only: row for student 1, while the column stays on the
    // first grade and the 5 is not used.
    QTest::newRow("student row") << QStringList{"Find", "2", "1", "5"} << true << 1 << 0;
    QTest::newRow("unknown kind") << QStringList{"Find", "9", "1", "1"} << true << 0 << 0;
}

void TestMainWindow::locateRequest() {
    QFETCH(QStringList, extra);
    QFETCH(bool, averages);
    QFETCH(int, student);
    QFETCH(int, grade);
    {
        // The store is written and synced inside its own block, so it is gone before the form
        // reads the settings at start-up.
        TSettingsStore store;
        store.WriteBool(QStringLiteral("View Menu"), QStringLiteral("Averages"), averages);
        QVERIFY(store.Sync());
    }
    const QString path = BookPath(QStringLiteral("class.gbd"));
    const auto form = Start(QStringList{path} + extra);
    const TGradeGrid* grid = form->GradeGrid1();
    QCOMPARE(grid->FileName(), path);
    QCOMPARE(grid->ShowAverages(), averages);
    // Showing averages adds one row and one column before the entries, on top of the one they
    // always have. Example: the "entry" row (student 2, grade 3) gives row 4 and column 5 with
    // averages, and row 3 and column 4 without.
    const int shift = averages ? 1 : 0;
    QCOMPARE(grid->Row(), student + shift + 1);
    QCOMPARE(grid->Col(), grade + shift + 1);
}

// A command-line file that does not exist is not reported as an error to the test; the form starts
// an empty Untitled book in Enter Names mode.
void TestMainWindow::missingCommandLineFileStartsUntitled() {
    const auto form = Start({Path(QStringLiteral("missing.gbd"))});
    QCOMPARE(form->GradeGrid1()->FileName(), kUntitled);
    QVERIFY(form->GradeGrid1()->EnterNamesMode());
    // With no names in the book, Move Names stays disabled.
    QVERIFY2(!form->Action(QStringLiteral("MoveNamesAction"))->isEnabled(),
             "an empty gradebook cannot move names");
    QCOMPARE(form->windowTitle(), QStringLiteral("Tallyquill - Untitled"));
}

void TestMainWindow::startsWithTheLastGradebookOnlyWhenAsked() {
    const QString path = BookPath(QStringLiteral("last.gbd"));
    // The same last-gradebook path is stored both times; only when "With Last" is true does the
    // start without arguments open it.
    for (const bool withLast : {false, true}) {
        {
            TSettingsStore store;
            store.WriteBool(QStringLiteral("Startup"), QStringLiteral("With Last"), withLast);
            store.WriteText(QStringLiteral("Startup"), QStringLiteral("Last Gradebook"), path);
            QVERIFY(store.Sync());
        }
        const auto form = Start();
        QCOMPARE(form->GradeGrid1()->FileName(), withLast ? path : kUntitled);
    }
}

void TestMainWindow::saveChangesQuestion_data() {
    QTest::addColumn<TButton>("answer");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<bool>("replaced");
    QTest::newRow("Yes saves, then goes on") << TButton::btYes << true << true;
    QTest::newRow("No goes on without saving") << TButton::btNo << false << true;
    QTest::newRow("Cancel stays") << TButton::btCancel << false << false;
}

void TestMainWindow::saveChangesQuestion() {
    QFETCH(TButton, answer);
    QFETCH(bool, saved);
    QFETCH(bool, replaced);
    const QString path = BookPath(QStringLiteral("class.gbd"));
    const QByteArray before = Bytes(path);
    const auto form = Start({path});
    TGradeGrid* grid = form->GradeGrid1();
    // Types 99 over Ann's Quiz 2 entry (grade 1, student 0); Entry takes the grade index first and
    // the student second, so the reread below checks Entry(1, 0).
    TypeInto(grid, grid->ColumnOfGrade(1), grid->RowOfStudent(0), QStringLiteral("99"));
    QVERIFY(grid->Modified());

    // Keeps New from opening its wizard once the question is answered, so the only modal UI is the
    // scripted question.
    ProgramEditorSettings().NeverShowWizard = true;
    prompter_.Answer(answer);
    Trigger(*form, QStringLiteral("NewAction"));

    // Exactly one message is shown, naming the full path, and it offers Yes, No and Cancel.
    QCOMPARE(prompter_.ShownTexts(), QStringList{QStringLiteral("Save Changes to ") + path});
    QCOMPARE(prompter_.Shown().front().Buttons, TButtonSet::bsYesNoCancel);
    // Yes and No both go on to the new Untitled book, which is unmodified; Cancel keeps the
    // modified book and its path.
    QCOMPARE(grid->FileName(), replaced ? kUntitled : path);
    QCOMPARE(grid->Modified(), !replaced);
    // The file changes on disk only for Yes; with No the typed 99 is lost.
    QCOMPARE(Bytes(path) != before, saved);
    if (saved) {
        TGradebookData reread;
        reread.LoadFromFile(path.toStdString());
        QCOMPARE(reread.Entry(1, 0), std::string("99"));
    }
}

void TestMainWindow::closingAnUnmodifiedBookAsksNothing() {
    const auto form = Start({BookPath(QStringLiteral("class.gbd"))});
    QVERIFY(form->close());
    QVERIFY(prompter_.Shown().empty());
}

void TestMainWindow::closingUntitledRunsSaveAsAndCancelKeepsTheWindowOpen() {
    const auto form = Start();
    TGradeGrid* grid = form->GradeGrid1();
    // The names column, one row below the grade-name row, is where a new student's name is
    // entered.
    TypeInto(grid, grid->NamesColumn(), grid->GradeNameRow() + 1, QStringLiteral("Ann"));
    QVERIFY(grid->Modified());

    // Yes to the save question on an Untitled book opens Save As; the empty file name answered
    // next stands for a cancelled dialog, so close returns false.
    prompter_.Answer(TButton::btYes);
    fileDialogs_->Answer(QString());
    QVERIFY2(!form->close(), "cancelling Save As keeps the window open");
    QVERIFY(form->isVisible());
    // The cancelled attempt made exactly one file dialog request.
    QCOMPARE(fileDialogs_->Requests().size(), std::size_t(1));

    const QString chosen = Path(QStringLiteral("ann.gbd"));
    // A second close with a real file name saves the book there and lets the window close; the
    // reread file holds the one student typed.
    prompter_.Answer(TButton::btYes);
    fileDialogs_->Answer(chosen);
    QVERIFY2(form->close(), "a saved book lets the window close");
    TGradebookData reread;
    reread.LoadFromFile(chosen.toStdString());
    QCOMPARE(reread.Students.Count(), 1);
    QCOMPARE(reread.Students[0].Name, std::string("Ann"));
}

void TestMainWindow::closingWritesTheSettingsEvenWhenCancelled() {
    const QString path = BookPath(QStringLiteral("class.gbd"));
    const auto form = Start({path});
    TGradeGrid* grid = form->GradeGrid1();
    // Each changed setting differs from its default: darkened lines on, averages (on at first
    // start) turned off, and the book modified so that closing asks.
    grid->SetDarkenLines(true);
    Trigger(*form, QStringLiteral("ShowAveragesAction"));
    TypeInto(grid, grid->ColumnOfGrade(0), grid->RowOfStudent(0), QStringLiteral("1"));

    // The settings are already written when Cancel is given, since the test reads them after a
    // close that kept the window open.
    prompter_.Answer(TButton::btCancel);
    QVERIFY2(!form->close(), "Cancel keeps the window open");
    TSettingsStore store;
    QCOMPARE(store.ReadText(QStringLiteral("Start Up"), QStringLiteral("Darken Lines")),
             QStringLiteral("1"));
    QCOMPARE(store.ReadText(QStringLiteral("View Menu"), QStringLiteral("Averages")),
             QStringLiteral("0"));
    // The last gradebook is stored as the full path that was opened.
    QCOMPARE(store.ReadText(QStringLiteral("Startup"), QStringLiteral("Last Gradebook")), path);
    // The menu layout file and the letter tables are written at the same close as the other
    // settings.
    QVERIFY2(QFile::exists(CustomizedLayoutPath()), "the menu layout is written too");
    QVERIFY2(store.RootValueExists(QStringLiteral("Letters")), "the letter tables are written");
}

// The display switches, the mode and the recent files written at a close come back.
void TestMainWindow::settingsComeBackAtTheNextStart() {
    const QString path = BookPath(QStringLiteral("class.gbd"));
    {
        const auto form = Start();
        // Opening through the Open command, unlike the command line, adds the file to the recent
        // files.
        fileDialogs_->Answer(path);
        Trigger(*form, QStringLiteral("OpenAction"));
        Trigger(*form, QStringLiteral("ShowLettersAction"));
        Trigger(*form, QStringLiteral("CurveAction"));
        Trigger(*form, QStringLiteral("ToolbarAction"));
        // An Open from the empty Untitled book keeps the Enter Names mode that book had.
        QVERIFY2(form->GradeGrid1()->EnterNamesMode(), "opening kept Enter Names mode");
        QVERIFY(form->close());
    }
    // Set to true just before the second start; the test then expects letters off, as stored at
    // the close.
    DataSettings().ShowLetters = true;
    const auto form = Start({path});
    TGradeGrid* grid = form->GradeGrid1();
    // The mode stored at the close is set again even though the book comes from the command line,
    // where a first start would give Move Names.
    QVERIFY2(grid->EnterNamesMode(), "the mode at the close is set again");
    QVERIFY(!grid->ShowLetters());
    QVERIFY(!grid->CurveView());
    QVERIFY2(!form->Action(QStringLiteral("ToolbarAction"))->isChecked(), "toolbar hidden");
    QVERIFY(form->ActionBars().ToolBar()->isHidden());
    QCOMPARE(form->RecentFiles().Files(), QStringList{path});
    // One recent file means only the first Reopen command is visible.
    QVERIFY(form->Action(QStringLiteral("Reopen1Action"))->isVisible());
    QVERIFY(!form->Action(QStringLiteral("Reopen2Action"))->isVisible());
}

void TestMainWindow::saveKeepsThePreviousFileAsBackup() {
    const QString path = BookPath(QStringLiteral("class.gbd"));
    const QString backup = Path(QStringLiteral("class.Backup.gbd"));
    // The backup name puts ".Backup" before the extension: class.gbd gives class.Backup.gbd in the
    // same folder.
    QCOMPARE(BackupPathFor(path), backup);
    const QByteArray original = Bytes(path);
    const auto form = Start({path});
    TGradeGrid* grid = form->GradeGrid1();

    TypeInto(grid, grid->ColumnOfGrade(0), grid->RowOfStudent(0), QStringLiteral("77"));
    Trigger(*form, QStringLiteral("SaveAction"));
    // The first save copies the file as it was on disk into the backup before writing the new
    // content.
    QCOMPARE(Bytes(backup), original);
    const QByteArray firstSave = Bytes(path);
    QVERIFY(firstSave != original);

    TypeInto(grid, grid->ColumnOfGrade(0), grid->RowOfStudent(0), QStringLiteral("66"));
    Trigger(*form, QStringLiteral("SaveAction"));
    // The backup always holds the file as it was before the latest save, so after the second save
    // it equals the first save's content.
    QCOMPARE(Bytes(backup), firstSave);
    QVERIFY(!grid->Modified());
    // Started from the command line with no recent files, the book is listed after its save.
    QCOMPARE(form->RecentFiles().Files(), QStringList{path});
    QVERIFY(prompter_.Shown().empty());
}

void TestMainWindow::failedSaveLeavesBothFilesIntact() {
    const QString path = BookPath(QStringLiteral("class.gbd"));
    const QString backup = Path(QStringLiteral("class.Backup.gbd"));
    const auto form = Start({path});
    TGradeGrid* grid = form->GradeGrid1();
    TypeInto(grid, grid->ColumnOfGrade(0), grid->RowOfStudent(0), QStringLiteral("77"));
    Trigger(*form, QStringLiteral("SaveAction"));
    const QByteArray saved = Bytes(path);
    const QByteArray backedUp = Bytes(backup);
    // Listing the folder before the failing save lets the test show that the failed save leaves no
    // extra file behind.
    const QStringList filesBefore = QDir(home_->Folder()).entryList(QDir::Files);

    TypeInto(grid, grid->ColumnOfGrade(0), grid->RowOfStudent(0), QStringLiteral("55"));
    // A hook that returns false for any size makes the save fail; the error message is then
    // answered with OK.
    SetWriteFaultHook([](std::size_t) { return false; });
    prompter_.Answer(TButton::btOK);
    Trigger(*form, QStringLiteral("SaveAction"));
    // Reset straight after the command so that no later write in this test is affected.
    SetWriteFaultHook({});

    QCOMPARE(prompter_.Shown().size(), std::size_t(1));
    // The failure is shown as one error message, and both the book file and its backup keep their
    // bytes.
    QCOMPARE(prompter_.Shown().front().Kind, TMessageKind::mkError);
    QCOMPARE(Bytes(path), saved);
    QCOMPARE(Bytes(backup), backedUp);
    QCOMPARE(QDir(home_->Folder()).entryList(QDir::Files), filesBefore);
    QVERIFY2(grid->Modified(), "the changes are still unsaved");
    // The status bar panel still reads "Modified" because the changes are unsaved.
    QCOMPARE(form->ModifiedPanel()->text(), QStringLiteral("Modified"));
}

void TestMainWindow::saveAsAsksForANameInTheGradebookFolder() {
    const auto form = Start();
    TGradeGrid* grid = form->GradeGrid1();
    TypeInto(grid, grid->NamesColumn(), grid->GradeNameRow() + 1, QStringLiteral("Ann"));
    // The chosen name has no extension; Save As adds the default "gbd", giving new.gbd.
    const QString chosen = Path(QStringLiteral("new"));
    fileDialogs_->Answer(chosen);
    Trigger(*form, QStringLiteral("SaveAction"));

    QCOMPARE(fileDialogs_->Requests().size(), std::size_t(1));
    // The request describes the Save As dialog: filter, default extension, starting folder under
    // the test home's Documents, no proposed name for an Untitled book, and overwrite
    // confirmation.
    const TFileDialogRequest& request = fileDialogs_->Requests().front().Request;
    QCOMPARE(request.Filter, QStringLiteral("Grade Book Files|*.GBD|All Files (*.*)|*.*"));
    QCOMPARE(request.DefaultExtension, QStringLiteral("gbd"));
    QCOMPARE(request.InitialFolder,
             QDir::toNativeSeparators(Path(QStringLiteral("Documents/Tallyquill"))));
    QVERIFY(request.FileName.isEmpty());
    QVERIFY(request.ConfirmOverwrite);
    QCOMPARE(grid->FileName(), chosen + QStringLiteral(".gbd"));
    QVERIFY(QFile::exists(chosen + QStringLiteral(".gbd")));
    QCOMPARE(form->windowTitle(), QStringLiteral("Tallyquill - new.gbd"));
}

// Opening a, b and then a again moves a back to the top without listing it twice, so the list is
// {a, b}.
void TestMainWindow::openPutsTheFileAtTheTopOfTheRecentFiles() {
    const QString a = BookPath(QStringLiteral("a.gbd"));
    const QString b = BookPath(QStringLiteral("b.gbd"));
    const auto form = Start();
    fileDialogs_->Answer(a);
    Trigger(*form, QStringLiteral("OpenAction"));
    fileDialogs_->Answer(b);
    Trigger(*form, QStringLiteral("OpenAction"));
    fileDialogs_->Answer(a);
    Trigger(*form, QStringLiteral("OpenAction"));
    QCOMPARE(form->GradeGrid1()->FileName(), a);
    QCOMPARE(form->RecentFiles().Files(), QStringList({a, b}));
    // The second Reopen command is labelled with the full path of the second recent file.
    QCOMPARE(form->Action(QStringLiteral("Reopen2Action"))->text(), b);
    // The Open dialog's filter is compared as it stands; it differs from the Save As filter
    // checked above.
    QCOMPARE(fileDialogs_->Requests().back().Request.Filter,
             QStringLiteral("Gradebook Files|*.gbd|All Files (*.*)|*.*"));
}

void TestMainWindow::unreadableFileKeepsTheBookAndTheRecentFiles() {
    const QString good = BookPath(QStringLiteral("good.gbd"));
    const QString bad = Path(QStringLiteral("bad.gbd"));
    // A file with the right extension but content that is not a gradebook.
    QFile file(bad);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("not a gradebook at all");
    file.close();
    const auto form = Start();
    fileDialogs_->Answer(good);
    Trigger(*form, QStringLiteral("OpenAction"));
    fileDialogs_->Answer(bad);
    prompter_.Answer(TButton::btOK);
    Trigger(*form, QStringLiteral("OpenAction"));
    QCOMPARE(prompter_.Shown().size(), std::size_t(1));
    // Reading it fails with one error message; the book opened before stays, and the failing path
    // is not added to the recent files.
    QCOMPARE(prompter_.Shown().front().Kind, TMessageKind::mkError);
    QCOMPARE(form->GradeGrid1()->FileName(), good);
    QCOMPARE(form->RecentFiles().Files(), QStringList{good});
}

void TestMainWindow::reopenAsksToSaveFirst() {
    const QString a = BookPath(QStringLiteral("a.gbd"));
    const QString b = BookPath(QStringLiteral("b.gbd"));
    const auto form = Start();
    // After the two opens the recent files are {b, a}, so Reopen2 refers to a.
    for (const QString& path : {a, b}) {
        fileDialogs_->Answer(path);
        Trigger(*form, QStringLiteral("OpenAction"));
    }
    TGradeGrid* grid = form->GradeGrid1();
    TypeInto(grid, grid->ColumnOfGrade(0), grid->RowOfStudent(0), QStringLiteral("5"));

    // The save question names the open book b; answering No drops the edit and a is opened, which
    // moves it to the top: {a, b}.
    prompter_.Answer(TButton::btNo);
    Trigger(*form, QStringLiteral("Reopen2Action"));
    QCOMPARE(prompter_.ShownTexts(), QStringList{QStringLiteral("Save Changes to ") + b});
    QCOMPARE(grid->FileName(), a);
    QCOMPARE(form->RecentFiles().Files(), QStringList({a, b}));
}

void TestMainWindow::passwordCommandsSetChangeAndClear() {
    const QString path = BookPath(QStringLiteral("class.gbd"));
    const auto form = Start({path});
    TGradeGrid* grid = form->GradeGrid1();
    {
        // Action1 on a book without a password shows the New Password dialog; both fields must
        // hold the same text.
        const auto handler = FillNextDialog({{QStringLiteral("NewPasswordEdit"), "Blue"},
                                             {QStringLiteral("ReenterPasswordEdit"), "Blue"}});
        Trigger(*form, QStringLiteral("Action1"));
        QVERIFY2(handler->Ran(), "the New Password dialog was shown");
    }
    // The stored password is a hash that verifies against the typed text, and setting it marks the
    // book modified.
    QVERIFY(IsPasswordHash(grid->Gradebook().Password));
    QVERIFY(VerifyPassword(grid->Gradebook().Password, "Blue"));
    QVERIFY(grid->Modified());
    Trigger(*form, QStringLiteral("SaveAction"));

    // The next opening asks for it.
    ProgramEditorSettings().NeverShowWizard = true;
    Trigger(*form, QStringLiteral("NewAction"));
    {
        const auto handler = FillNextDialog({{QStringLiteral("PasswordEdit"), "Blue"}});
        // Called directly rather than through the Open command, so no file dialog answer is
        // needed; the password dialog is handled by the handler in this scope.
        form->OpenPath(path);
        QVERIFY2(handler->Ran(), "the password was asked for");
    }
    QCOMPARE(grid->FileName(), path);

    // Changing with empty new fields clears it after the confirmation.
    prompter_.Answer(TButton::btOK);
    {
        // On a book with a password Action1 shows Change Password; only the current password is
        // filled and the new fields are left empty.
        const auto handler = FillNextDialog({{QStringLiteral("CurrentPasswordEdit"), "Blue"}});
        Trigger(*form, QStringLiteral("Action1"));
        QVERIFY2(handler->Ran(), "the Change Password dialog was shown");
    }
    QCOMPARE(prompter_.ShownTexts(), QStringList{QStringLiteral("Clear the password")});
    QVERIFY(grid->Gradebook().Password.empty());
    QVERIFY(grid->Modified());
}

// The recent files list a file whose password was refused; the open book stays.
void TestMainWindow::refusedPasswordKeepsTheBookButListsTheFile() {
    const QString locked = Path(QStringLiteral("locked.gbd"));
    // The file holds the hash of "Blue"; the dialog is given "blue", so the differing case makes
    // it wrong.
    WriteBook(locked, HashPassword("Blue"));
    const auto form = Start();
    // The answer to the "Password is incorrect" message; after it only that one message is shown
    // and no further password dialog is handled.
    prompter_.Answer(TButton::btCancel);
    const auto handler = FillNextDialog({{QStringLiteral("PasswordEdit"), "blue"}});
    fileDialogs_->Answer(locked);
    Trigger(*form, QStringLiteral("OpenAction"));
    QVERIFY(handler->Ran());
    QCOMPARE(prompter_.ShownTexts(), QStringList{QStringLiteral("Password is incorrect")});
    QCOMPARE(form->GradeGrid1()->FileName(), kUntitled);
    // Although the book is not opened and the form stays Untitled, the file is still put in the
    // recent files.
    QCOMPARE(form->RecentFiles().Files(), QStringList{locked});
}

void TestMainWindow::olderClearPasswordIsSavedAsAHash() {
    const QString path = Path(QStringLiteral("old.gbd"));
    // The password is stored in clear text, as in older books.
    WriteBook(path, "plain");
    // Installed before Start because the command-line book is opened, and its password asked for,
    // while the form starts.
    const auto handler = FillNextDialog({{QStringLiteral("PasswordEdit"), "plain"}});
    const auto form = Start({path});
    QVERIFY(handler->Ran());
    TGradeGrid* grid = form->GradeGrid1();
    QCOMPARE(grid->FileName(), path);
    TypeInto(grid, grid->ColumnOfGrade(0), grid->RowOfStudent(0), QStringLiteral("1"));
    // The edit makes the book modified so that the save writes the file; the reread password is
    // then a hash that still verifies against "plain".
    Trigger(*form, QStringLiteral("SaveAction"));

    TGradebookData reread;
    reread.LoadFromFile(path.toStdString());
    QVERIFY2(IsPasswordHash(reread.Password), "the saved password is a hash");
    QVERIFY(VerifyPassword(reread.Password, "plain"));
}

void TestMainWindow::modifiedPanelAndCaption() {
    const auto form = Start();
    QCOMPARE(form->windowTitle(), QStringLiteral("Tallyquill - Untitled"));
    QVERIFY(form->ModifiedPanel()->text().isEmpty());
    // The hint panel follows the current cell: the new-student row first, then the grade-name row
    // one column right of the names.
    QCOMPARE(form->HintPanel()->text(),
             QStringLiteral("Enter a new student name, then press tab or enter"));
    TGradeGrid* grid = form->GradeGrid1();
    TypeInto(grid, grid->NamesColumn(), grid->GradeNameRow() + 1, QStringLiteral("A"));
    QCOMPARE(form->ModifiedPanel()->text(), QStringLiteral("Modified"));
    QVERIFY(grid->SetCurrentCell(grid->NamesColumn() + 1, grid->GradeNameRow()));
    QCOMPARE(form->HintPanel()->text(),
             QStringLiteral("Enter a new grade name, then press tab or enter"));
    fileDialogs_->Answer(Path(QStringLiteral("x.gbd")));
    Trigger(*form, QStringLiteral("SaveAsAction"));
    // A successful Save As clears the Modified panel and puts the new file name in the title.
    QVERIFY(form->ModifiedPanel()->text().isEmpty());
    QCOMPARE(form->windowTitle(), QStringLiteral("Tallyquill - x.gbd"));
}

// Move Names is enabled only by a mode change notification; Toggle Edit Mode still switches.
void TestMainWindow::editModeCommands() {
    const auto form = Start();
    TGradeGrid* grid = form->GradeGrid1();
    QAction* moveNames = form->Action(QStringLiteral("MoveNamesAction"));
    TypeInto(grid, grid->NamesColumn(), grid->GradeNameRow() + 1, QStringLiteral("Ann"));
    // Typing a grade name one column right of the names column in the grade-name row adds a grade.
    TypeInto(grid, grid->NamesColumn() + 1, grid->GradeNameRow(), QStringLiteral("Quiz"));
    // The grid can move names now, but the action's enabled state only changes at the next mode
    // change.
    QVERIFY(grid->CanMoveNames());
    QVERIFY2(!moveNames->isEnabled(), "not enabled until the next mode change");

    // Toggle Edit Mode switches to Move Names, which then becomes enabled and checked while Enter
    // Names is unchecked.
    Trigger(*form, QStringLiteral("ToggleAction"));
    QVERIFY(!grid->EnterNamesMode());
    QVERIFY(moveNames->isEnabled() && moveNames->isChecked());
    QVERIFY(!form->Action(QStringLiteral("EnterNamesAction"))->isChecked());

    Trigger(*form, QStringLiteral("EnterNamesAction"));
    QVERIFY(grid->EnterNamesMode());
    QVERIFY(form->Action(QStringLiteral("EnterNamesAction"))->isChecked());
}

void TestMainWindow::deleteCommandsAsk_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("question");
    QTest::addColumn<TButton>("answer");
    QTest::addColumn<int>("students");
    QTest::addColumn<int>("grades");
    QTest::newRow("student, Yes") << "DeleteStudentAction"
                                  << "Delete student \"Ben\"" << TButton::btYes << 2 << 4;
    QTest::newRow("student, Cancel") << "DeleteStudentAction"
                                     << "Delete student \"Ben\"" << TButton::btCancel << 3 << 4;
    QTest::newRow("grade, Yes") << "DeleteGradeAction"
                                << "Delete grade \"Test\"" << TButton::btYes << 3 << 3;
    QTest::newRow("grade, Cancel") << "DeleteGradeAction"
                                   << "Delete grade \"Test\"" << TButton::btCancel << 3 << 4;
}

void TestMainWindow::deleteCommandsAsk() {
    QFETCH(QString, command);
    QFETCH(QString, question);
    QFETCH(TButton, answer);
    QFETCH(int, students);
    QFETCH(int, grades);
    const auto form = Start({BookPath(QStringLiteral("class.gbd"))});
    TGradeGrid* grid = form->GradeGrid1();
    // The current cell decides which student or grade the delete command names in its question.
    QVERIFY(grid->SetCurrentCell(grid->ColumnOfGrade(2), grid->RowOfStudent(1)));
    prompter_.Answer(answer);
    Trigger(*form, command);
    QCOMPARE(prompter_.ShownTexts(), QStringList{question});
    // The delete question offers only Yes and Cancel; the book is modified only when Yes removes
    // something.
    QCOMPARE(prompter_.Shown().front().Buttons, TButtonSet::bsYesCancel);
    QCOMPARE(grid->Gradebook().Students.Count(), students);
    QCOMPARE(grid->Gradebook().Grades.Count(), grades);
    QCOMPARE(grid->Modified(), answer == TButton::btYes);
}

void TestMainWindow::viewAndSortCommands() {
    const auto form = Start({BookPath(QStringLiteral("class.gbd"))});
    TGradeGrid* grid = form->GradeGrid1();
    QAction* averages = form->Action(QStringLiteral("ShowAveragesAction"));
    // Averages are shown by default; the command turns them off and unchecks the action.
    QVERIFY(averages->isChecked());
    Trigger(*form, QStringLiteral("ShowAveragesAction"));
    QVERIFY(!grid->ShowAverages());
    QVERIFY(!averages->isChecked());

    Trigger(*form, QStringLiteral("StatusBarAction"));
    QVERIFY(form->statusBar()->isHidden());

    Trigger(*form, QStringLiteral("SortAverageAction"));
    // The checked states of the sort actions are updated by RefreshStates, which is called
    // explicitly after each sort.
    form->ActionBars().RefreshStates();
    QCOMPARE(grid->StudentSortKind(), 3);
    QVERIFY(form->Action(QStringLiteral("SortAverageAction"))->isChecked());
    QVERIFY(!form->Action(QStringLiteral("SortNameAction"))->isChecked());
    // Sorting by average puts Cid, whose entries 78 to 81 are the highest, first.
    QCOMPARE(grid->Gradebook().Students[0].Name, std::string("Cid"));

    Trigger(*form, QStringLiteral("GradesbyNameAction"));
    form->ActionBars().RefreshStates();
    QVERIFY(form->Action(QStringLiteral("GradesbyNameAction"))->isChecked());
    // Sorting grades by name puts "Quiz 1" first and "Test" last, after "Quiz 2" and "Quiz 3".
    QCOMPARE(grid->Gradebook().Grades[0].Name, std::string("Quiz 1"));
    QCOMPARE(grid->Gradebook().Grades[3].Name, std::string("Test"));
    // Reordering students or grades does not mark the book modified.
    QVERIFY2(!grid->Modified(), "sorting does not modify the gradebook");
}

void TestMainWindow::commandsAreEnabledWithTheirShortcuts() {
    const auto form = Start();
    // These commands are enabled even on the empty Untitled book of a start without arguments.
    for (const char* name : {"NewAction", "OpenAction", "SaveAction", "Action1", "ToggleAction",
                             "DeleteGradeAction", "DeleteStudentAction", "HelpContents1",
                             "PrintAction"}) {
        QVERIFY2(form->Action(QString::fromLatin1(name))->isEnabled(), name);
    }
    // Save uses Alt+S, because Ctrl+S belongs to Student Properties.
    QCOMPARE(form->Action(QStringLiteral("SaveAction"))->shortcut(), QKeySequence("Alt+S"));
    QCOMPARE(form->Action(QStringLiteral("StudentPropertiesAction"))->shortcut(),
             QKeySequence("Ctrl+S"));
}

void TestMainWindow::chartsShowTheBookAndACurveChangeMarksItModified() {
    const auto form = Start({BookPath(QStringLiteral("class.gbd"))});
    TGradeGrid* grid = form->GradeGrid1();
    QAction* charts = form->Action(QStringLiteral("ChartsAction"));
    QVERIFY(charts->isEnabled());
    bool shown = false;
    bool modifiedBefore = true;
    // The charts window is modal: act inside its own event loop, then close it.
    QTimer::singleShot(0, form.get(), [&] {
        TChartForm& chartForm = form->ChartForm();
        shown = chartForm.isVisible();
        modifiedBefore = grid->Modified();
        // A change reported by the charts window, such as a curve change, marks the book modified.
        chartForm.OnBookChanged();
        chartForm.reject();
    });
    charts->trigger();
    QVERIFY2(shown, "the command opens the charts window");
    QVERIFY(!modifiedBefore);
    QVERIFY2(grid->Modified(), "a changed curve is an unsaved change of the book");
}

void TestMainWindow::updateCheckWithoutHomeUrlExplainsWhatToSet() {
    const auto form = Start();
    prompter_.Answer(TButton::btOK);
    // With no Home URL set, the update check only shows one message saying what to set.
    form->Action(QStringLiteral("CheckUpdateAction"))->trigger();
    const QStringList shown = prompter_.ShownTexts();
    QVERIFY2(shown.size() == 1 && shown.first().contains(QStringLiteral("Home URL")),
             qPrintable(shown.join('\n')));
}

void TestMainWindow::menusAndPopupMenuFollowTheLayout() {
    const auto form = Start();
    QStringList titles;
    for (QAction* menu : form->menuBar()->actions()) {
        // Only visible top-level menus are collected, in menu bar order.
        if (menu->isVisible()) titles << menu->text();
    }
    QCOMPARE(titles, QStringList({"&File", "&Edit", "&View", "&Options", "&Help"}));

    // The popup is built from the layout's popup menu entry; the unique_ptr deletes it when the
    // test ends.
    const std::unique_ptr<QMenu> popup(
        form->ActionBars().CreatePopupMenu(kPopupMenuTitle, form.get()));
    QStringList entries;
    for (QAction* entry : popup->actions()) {
        // Separators are written as "-", and the text after a tab (the shortcut) is cut off,
        // keeping the accelerator ampersands.
        entries << (entry->isSeparator() ? QStringLiteral("-") : entry->text().section('\t', 0, 0));
    }
    QCOMPARE(entries, QStringList({"&New...",
                                   "&Open...",
                                   "&Save",
                                   "&Print...",
                                   "-",
                                   "N&ew Grade",
                                   "&Grade Properties",
                                   "&Delete Grade",
                                   "-",
                                   "Ne&w Student",
                                   "St&udent Properties",
                                   "De&lete Student",
                                   "-",
                                   "&Toggle Edit Mode",
                                   "&Check Gradebook",
                                   "Ch&arts and Statistics",
                                   "E&xplain Average",
                                   "-",
                                   "Show Lette&rs",
                                   "S&how Averages",
                                   "Cur&ve"}));
    // Without a customized layout file the action bars use the built-in gradebook layout.
    QVERIFY2(form->ActionBars().Layout() == GradebookLayout(), "no customized layout yet");
}

// "Customize.cfg" is written at every close and read at the next start.
void TestMainWindow::customizedLayoutComesBackAtTheNextStart() {
    TActionLayout customized = GradebookLayout();
    // The customized layout keeps only the first three toolbar entries and adds one more command
    // to the first menu.
    customized.ToolBar.resize(3);
    customized.Menus.front().Items.push_back(
        TLayoutItem::CommandItem(QStringLiteral("CustomizeActionBars1")));
    {
        const auto form = Start();
        form->ActionBars().SetLayout(customized);
        // Closing writes the customized layout; the next start reads it back and shows three
        // toolbar actions.
        QVERIFY(form->close());
    }
    const auto form = Start();
    QVERIFY2(form->ActionBars().Layout() == customized, "the customized layout is used");
    QCOMPARE(form->ActionBars().ToolBar()->actions().size(), 3);
}

void TestMainWindow::shippedDefaultLayoutIsTheBuiltInOne() {
    TActionLayout shipped;
    QString error;
    // TQ_PROGRAM_DIR is joined to the file name by string-literal concatenation; the file must be
    // read fully (lfsRead) and equal the built-in layout.
    QCOMPARE(ReadLayoutFile(QStringLiteral(TQ_PROGRAM_DIR "/Default.cfg"), shipped, error),
             TLayoutFileState::lfsRead);
    QVERIFY2(shipped == GradebookLayout(), "Default.cfg is written from the built-in layout");
}

// QTEST_MAIN supplies main() with a QApplication; the .moc include is needed because the Q_OBJECT
// test class is declared in this .cpp file.
QTEST_MAIN(TestMainWindow)
#include "tst_main_window.moc"
