// The editor's files when something is wrong with them: books whose linked gradebooks are
// damaged, truncated, of version 1 or missing (at start, on Reopen and on returning to the
// program), an open that fails half way, and saves through links and onto read-only books.

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QStandardPaths>
#include <QtTest>
#include <memory>

#include "editor_test_support.h"
#include "file_dialogs.h"
#include "grade_grid.h"
#include "gradebook.h"
#include "main_window.h"
#include "prompter.h"
#include "settings_store.h"
#include "undo_history.h"

using namespace tq;

namespace {

// Ann and Ben with one typed grade; Ann has 80 and 90, so her average is 85.
void WriteLinkedBook(const QString& path) {
    TGradebookData book;
    // Two grades worth 100 points each. Each student's Entries line up with the grades by
    // position, so Ann's "80" belongs to Unit 1 and her "90" to Unit 2.
    for (const char* name : {"Unit 1", "Unit 2"}) {
        TGrade& grade = book.Grades.Add(std::make_unique<TGrade>());
        grade.Name = name;
        grade.Points = 100;
    }
    for (const auto& [name, entries] :
         {std::pair{"Ann", std::vector<std::string>{"80", "90"}}, {"Ben", {"70", "70"}}}) {
        TStudent& student = book.Students.Add(std::make_unique<TStudent>());
        student.Name = name;
        student.Entries = entries;
    }
    book.SaveToFile(path.toStdString());
}

// Ann with a typed grade "Quiz" and the grade "Linked" imported from `linkPath`, whose stored
// entry is "stored".
void WriteLinkingBook(const QString& path, const QString& linkPath) {
    TGradebookData book;
    for (const char* name : {"Quiz", "Linked"}) {
        TGrade& grade = book.Grades.Add(std::make_unique<TGrade>());
        grade.Name = name;
        grade.Points = 100;
    }
    // Grades[1] is "Linked", the second grade added. Marking it imported with `linkPath` is what
    // makes the editor read that book when the linking book is opened or the program is activated
    // again.
    book.Grades[1].Import = true;
    book.Grades[1].ImportPath = linkPath.toStdString();
    TStudent& ann = book.Students.Add(std::make_unique<TStudent>());
    ann.Name = "Ann";
    // "stored" is the entry the book keeps for the linked grade. It stays while the linked book
    // cannot be read and gives way to Ann's average, such as 85, once it can be read.
    ann.Entries = {"75", "stored"};
    book.SaveToFile(path.toStdString());
}

void WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

QByteArray Bytes(const QString& path) {
    QFile file(path);
    // A file that cannot be opened yields an empty array instead of an error.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A file time an hour or more from now, so a rewritten file surely counts as changed.
void Touch(const QString& path, int hours) {
    QFile file(path);
    // QFile::setFileTime needs an open file, hence the ReadWrite open. Callers pass 1, 2 and 3
    // hours in turn, so each rewrite gets a later time than the one before.
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(3600 * hours),
                             QFileDevice::FileModificationTime));
}

// The ways a linked book can be beyond reading; an empty content means no file at all.
QByteArray DamagedContent(const QString& kind, const QString& validBook) {
    if (kind == QStringLiteral("damaged")) return "not a gradebook at all";
    // These are the first 40 bytes of a valid book, so `validBook` must already hold a whole book
    // when this is called; WriteBooks and the return-to-program loop both write one first.
    if (kind == QStringLiteral("truncated")) return Bytes(validBook).left(40);
    // The size 5 is given explicitly because the content begins with a zero byte, which would
    // otherwise end the array at once.
    if (kind == QStringLiteral("version 1")) return QByteArray("\x00\x03" "1.0", 5);
    // "missing" and any unknown kind land here; WriteBooks removes the file for "missing" before
    // this could be reached.
    return {};
}

// Types `text` over the first student's first entry.
void TypeInto(TGradeGrid& grid, const QString& text) {
    // This passes whether SetCurrentCell reports a move or the cursor already sat on that cell.
    // Grade 0 and student 0 go through ColumnOfGrade and RowOfStudent rather than being used as
    // grid coordinates.
    QVERIFY(grid.SetCurrentCell(grid.ColumnOfGrade(0), grid.RowOfStudent(0)) ||
            (grid.Col() == grid.ColumnOfGrade(0) && grid.Row() == grid.RowOfStudent(0)));
    // Selecting the editor's text first makes the typed keys replace the old entry, so "55" ends
    // up as Ann's whole first entry.
    grid.InplaceEditor()->selectAll();
    QTest::keyClicks(grid.InplaceEditor(), text);
}

QString LinkedMessagePrefix(const QString& linked) {
    // Callers match with startsWith only, since the reason after the colon differs between a
    // damaged, a truncated and a version 1 book.
    return QStringLiteral("Could not read the linked gradebook ") + linked +
           QStringLiteral(" for grade \"Linked\": ");
}

}  // namespace

class TestMainWindowFiles : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void init();
    void cleanup();

    void unreadableLinkedBookAtStart_data();
    void unreadableLinkedBookAtStart();
    void reopenOpensWholeOrChangesNothing();
    void returningWithADamagedLinkedBook();

    void saveThroughALinkKeepsTheBackupBesideTheTarget();
    void readOnlyBookIsNotReplaced();

  private:
    QString Path(const QString& name) const { return home_->Path(name); }
    // Books in the home folder: "linked.gbd" (when `linkedKind` is "good", else damaged in
    // that way) and "class.gbd" linking it.
    QString WriteBooks(const QString& linkedKind);

    // Holds the folder every Path() points into; it is rebuilt in init and dropped last in
    // cleanup.
    std::unique_ptr<TTestHome> home_;
    // Lives for the whole run and is emptied in init. Tests queue answers in the order prompts
    // will appear, then read Shown() to count and inspect the messages.
    TScriptedPrompter prompter_;
    std::unique_ptr<TScriptedFileDialogs> dialogs_;
    // While they live, the scoped objects install the scripted prompter and file dialogs for the
    // editor. They are created after the fakes they refer to and destroyed before them.
    std::unique_ptr<TScopedPrompter> scopedPrompter_;
    std::unique_ptr<TScopedFileDialogs> scopedDialogs_;
};

void TestMainWindowFiles::initTestCase() {
    // Test mode redirects Qt's standard locations to test folders, keeping anything written there
    // apart from the user's own files.
    QStandardPaths::setTestModeEnabled(true);
    // Keeps the application running when an editor window closes at the end of a test, so later
    // tests can start new ones.
    QApplication::setQuitOnLastWindowClosed(false);
}

void TestMainWindowFiles::init() {
    home_ = std::make_unique<TTestHome>();
    QVERIFY(home_->IsValid());
    prompter_.Clear();
    dialogs_ = std::make_unique<TScriptedFileDialogs>();
    scopedPrompter_ = std::make_unique<TScopedPrompter>(prompter_);
    scopedDialogs_ = std::make_unique<TScopedFileDialogs>(*dialogs_);
}

void TestMainWindowFiles::cleanup() {
    // Every queued answer must have been used, so a test that scripts a prompt that never appears
    // fails here.
    QCOMPARE(prompter_.PendingAnswers(), std::size_t(0));
    // The scoped wrappers go first while the dialogs fake they refer to is still alive; init
    // replaces dialogs_ only after this reset.
    scopedDialogs_.reset();
    scopedPrompter_.reset();
    home_.reset();
}

QString TestMainWindowFiles::WriteBooks(const QString& linkedKind) {
    const QString linked = Path(QStringLiteral("linked.gbd"));
    // The valid linked book is written even for the damaged kinds, because the "truncated" content
    // is cut from it.
    WriteLinkedBook(linked);
    if (linkedKind == QStringLiteral("missing")) {
        QFile::remove(linked);
    } else if (linkedKind != QStringLiteral("good")) {
        WriteBytes(linked, DamagedContent(linkedKind, linked));
    }
    const QString book = Path(QStringLiteral("class.gbd"));
    WriteLinkingBook(book, linked);
    return book;
}

void TestMainWindowFiles::unreadableLinkedBookAtStart_data() {
    QTest::addColumn<QString>("linkedKind");
    QTest::addColumn<bool>("startWithLast");
    // Each kind of unreadable book is paired with one of the two ways of opening at start: a path
    // on the command line, or the last gradebook from settings.
    QTest::newRow("damaged, command line") << "damaged" << false;
    QTest::newRow("truncated, start with last") << "truncated" << true;
    QTest::newRow("version 1, command line") << "version 1" << false;
    QTest::newRow("missing, start with last") << "missing" << true;
}

// The book opens with the stored entries of the grade whose linked book cannot be read, and
// the message names that book and the grade.
void TestMainWindowFiles::unreadableLinkedBookAtStart() {
    QFETCH(QString, linkedKind);
    QFETCH(bool, startWithLast);
    const QString book = WriteBooks(linkedKind);
    const bool missing = linkedKind == QStringLiteral("missing");
    // A missing linked book brings no message, so an OK answer is queued only for the other kinds;
    // an unused answer would fail cleanup.
    if (!missing) prompter_.Answer(TButton::btOK);
    if (startWithLast) {
        TSettingsStore store;
        // With "With Last" set and "Last Gradebook" naming class.gbd, starting with no arguments
        // opens that book. Sync must succeed so the editor sees the values.
        store.WriteBool(QStringLiteral("Startup"), QStringLiteral("With Last"), true);
        store.WriteText(QStringLiteral("Startup"), QStringLiteral("Last Gradebook"), book);
        QVERIFY(store.Sync());
    }
    const auto form = StartEditor(startWithLast ? QStringList() : QStringList{book});
    const TGradeGrid* grid = form->GradeGrid1();
    QCOMPARE(grid->FileName(), book);
    QCOMPARE(form->windowTitle(), QStringLiteral("Tallyquill - class.gbd"));
    // Ann keeps 75 for Quiz and "stored" for Linked, and the book counts as unmodified.
    QCOMPARE(grid->Gradebook().Students[0].Entries, (std::vector<std::string>{"75", "stored"}));
    QVERIFY(!grid->Modified());
    if (missing) {
        QVERIFY(prompter_.Shown().empty());
    } else {
        QCOMPARE(prompter_.Shown().size(), std::size_t(1));
        QCOMPARE(prompter_.Shown().front().Kind, TMessageKind::mkError);
        const QString text = prompter_.Shown().front().Text;
        QVERIFY2(text.startsWith(LinkedMessagePrefix(Path(QStringLiteral("linked.gbd")))),
                 qPrintable(text));
    }
}

// Reopening a book that cannot be read keeps the present book, its file name, its changes and
// the table; reopening a book whose linked book cannot be read opens it whole.
void TestMainWindowFiles::reopenOpensWholeOrChangesNothing() {
    const QString other = Path(QStringLiteral("other.gbd"));
    WriteLinkedBook(other);
    const QString book = WriteBooks(QStringLiteral("missing"));
    const QString current = Path(QStringLiteral("current.gbd"));
    WriteLinkedBook(current);
    const auto form = StartEditor();
    // Opening three books in turn fills the recent list newest first, so Reopen3 names other.gbd
    // and Reopen2 names class.gbd.
    for (const QString& path : {other, book, current}) {
        dialogs_->Answer(path);
        form->Action(QStringLiteral("OpenAction"))->trigger();
    }
    QCOMPARE(form->RecentFiles().Files(), (QStringList{current, book, other}));
    // Both files are damaged only after being opened, so the earlier opens succeed and only the
    // reopens meet the damage.
    WriteBytes(other, "not a gradebook at all");
    WriteBytes(Path(QStringLiteral("linked.gbd")), QByteArray("\x00\x03" "1.0", 5));

    TGradeGrid* grid = form->GradeGrid1();
    // Typing marks current.gbd modified, and each reopen below is then expected to show two
    // prompts.
    TypeInto(*grid, QStringLiteral("55"));
    const std::vector<std::string> typed = grid->Gradebook().Students[0].Entries;
    const int cols = grid->ColCount();
    const int rows = grid->RowCount();
    // Answers are used in order: No for the first of the two prompts, OK for the second.
    prompter_.Answer(TButton::btNo);
    prompter_.Answer(TButton::btOK);
    // other.gbd is no longer a gradebook, so this open fails, and everything checked below must
    // match what was there before.
    form->Action(QStringLiteral("Reopen3Action"))->trigger();
    QCOMPARE(prompter_.Shown().size(), std::size_t(2));
    QCOMPARE(grid->FileName(), current);
    QCOMPARE(form->windowTitle(), QStringLiteral("Tallyquill - current.gbd"));
    QVERIFY(grid->Modified());
    QCOMPARE(form->ModifiedPanel()->text(), QStringLiteral("Modified"));
    QCOMPARE(grid->Gradebook().Students[0].Entries, typed);
    QCOMPARE(grid->ColCount(), cols);
    QCOMPARE(grid->RowCount(), rows);

    // Shown() still holds the first reopen's two messages; clearing it lets the count below start
    // from zero.
    prompter_.Clear();
    prompter_.Answer(TButton::btNo);
    prompter_.Answer(TButton::btOK);
    // class.gbd itself is readable and only its linked book is now version 1. The book therefore
    // opens whole with its stored entries, and the second message names linked.gbd.
    form->Action(QStringLiteral("Reopen2Action"))->trigger();
    QCOMPARE(prompter_.Shown().size(), std::size_t(2));
    QVERIFY(prompter_.Shown()[1].Text.startsWith(
        LinkedMessagePrefix(Path(QStringLiteral("linked.gbd")))));
    QCOMPARE(grid->FileName(), book);
    QCOMPARE(form->windowTitle(), QStringLiteral("Tallyquill - class.gbd"));
    QCOMPARE(grid->Gradebook().Students[0].Entries, (std::vector<std::string>{"75", "stored"}));
    QVERIFY(!grid->Modified());
}

// Coming back to the program after the linked book was damaged reports it once and changes
// nothing; once the linked book is whole again its averages come in as one undo step.
void TestMainWindowFiles::returningWithADamagedLinkedBook() {
    const QString book = WriteBooks(QStringLiteral("good"));
    const QString linked = Path(QStringLiteral("linked.gbd"));
    const auto form = StartEditor({book});
    TGradeGrid* grid = form->GradeGrid1();
    // Opening imports Ann's average from linked.gbd, (80 + 90) / 2 = 85, in place of "stored". It
    // also brings in Ben as a second student, which leaves the book modified.
    QCOMPARE(grid->Gradebook().Students[0].Entries, (std::vector<std::string>{"75", "85"}));
    QCOMPARE(grid->Gradebook().Students.Count(), 2);
    QVERIFY(grid->Modified());
    // The step count is recorded to show that the damaged returns add no undo step.
    const int steps = form->History().Count();

    for (const QString& kind : {QStringLiteral("truncated"), QStringLiteral("version 1")}) {
        prompter_.Clear();
        WriteLinkedBook(linked);
        WriteBytes(linked, DamagedContent(kind, linked));
        // A different hour for each kind keeps the file time moving forward, so the second damage
        // also counts as a change.
        Touch(linked, kind == QStringLiteral("truncated") ? 1 : 2);
        prompter_.Answer(TButton::btOK);
        // Activating twice with no change to the file between the calls must still give only one
        // message.
        form->ApplicationActivated();
        form->ApplicationActivated();
        QCOMPARE(prompter_.Shown().size(), std::size_t(1));
        QVERIFY2(prompter_.Shown().front().Text.startsWith(LinkedMessagePrefix(linked)),
                 qPrintable(prompter_.Shown().front().Text));
        QCOMPARE(grid->Gradebook().Students[0].Entries, (std::vector<std::string>{"75", "85"}));
        QCOMPARE(grid->Gradebook().Students.Count(), 2);
        QCOMPARE(form->History().Count(), steps);
        QCOMPARE(form->windowTitle(), QStringLiteral("Tallyquill - class.gbd"));
    }

    prompter_.Clear();
    WriteLinkedBook(linked);
    {
        TGradebookData whole;
        whole.LoadFromFile(linked.toStdString());
        // Ann's entries in the linked book become 100 and 90, so her imported average should be
        // (100 + 90) / 2 = 95.
        whole.Students[0].Entries = {"100", "90"};
        whole.SaveToFile(linked.toStdString());
    }
    Touch(linked, 3);
    // With the linked book readable again, the import runs without a message and adds exactly one
    // step to the history.
    form->ApplicationActivated();
    QVERIFY(prompter_.Shown().empty());
    QCOMPARE(grid->Gradebook().Students[0].Entries, (std::vector<std::string>{"75", "95"}));
    QCOMPARE(form->History().Count(), steps + 1);
    QVERIFY(grid->Modified());
}

// The link stays a link; the book it points to is written, and its backup lies beside it.
void TestMainWindowFiles::saveThroughALinkKeepsTheBackupBesideTheTarget() {
    QVERIFY(QDir().mkpath(Path(QStringLiteral("real"))));
    const QString target = Path(QStringLiteral("real/class.gbd"));
    WriteLinkedBook(target);
    const QByteArray original = Bytes(target);
    const QString link = Path(QStringLiteral("class.gbd"));
    // On Unix this makes class.gbd a symbolic link to real/class.gbd; the editor opens the book by
    // the link's path.
    QVERIFY(QFile::link(target, link));
    const auto form = StartEditor({link});
    TGradeGrid* grid = form->GradeGrid1();
    TypeInto(*grid, QStringLiteral("55"));
    // No answer is queued, so the save must finish without any prompt.
    form->Action(QStringLiteral("SaveAction"))->trigger();
    QVERIFY(prompter_.Shown().empty());
    QVERIFY(QFileInfo(link).isSymLink());
    // The backup is named after the book with ".Backup" before the extension, and it holds the
    // target's content from before the save.
    QCOMPARE(Bytes(Path(QStringLiteral("real/class.Backup.gbd"))), original);
    // No backup appears in the link's own folder.
    QVERIFY(!QFileInfo::exists(Path(QStringLiteral("class.Backup.gbd"))));
    TGradebookData saved;
    saved.LoadFromFile(target.toStdString());
    // The new entry is found by reading the target directly, so the save went through the link to
    // the book it points to.
    QCOMPARE(saved.Students[0].Entries[0], std::string("55"));
    QVERIFY(!grid->Modified());
}

void TestMainWindowFiles::readOnlyBookIsNotReplaced() {
    const QString path = Path(QStringLiteral("class.gbd"));
    WriteLinkedBook(path);
    // The file gets read permission only, for owner, group and others, so the save cannot write
    // it.
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    const QByteArray original = Bytes(path);
    const auto form = StartEditor({path});
    TGradeGrid* grid = form->GradeGrid1();
    TypeInto(*grid, QStringLiteral("55"));
    prompter_.Answer(TButton::btOK);
    form->Action(QStringLiteral("SaveAction"))->trigger();
    QCOMPARE(prompter_.Shown().size(), std::size_t(1));
    QVERIFY2(prompter_.Shown().front().Text.startsWith(QStringLiteral("The file is read-only")),
             qPrintable(prompter_.Shown().front().Text));
    // The book's bytes are untouched, no backup was made, and the edit stays pending as a
    // modification.
    QCOMPARE(Bytes(path), original);
    QVERIFY(!QFileInfo::exists(Path(QStringLiteral("class.Backup.gbd"))));
    QVERIFY(grid->Modified());
    QCOMPARE(form->ModifiedPanel()->text(), QStringLiteral("Modified"));
}

// QTEST_MAIN supplies main() and runs each private slot. The .moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestMainWindowFiles)
#include "tst_main_window_files.moc"
