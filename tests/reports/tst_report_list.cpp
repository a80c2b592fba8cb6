// The report list in the settings store and the Configure Reports dialog.

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <memory>

#include "configure_reports_dialog.h"
#include "file_dialogs.h"
#include "prompter.h"
#include "report_list.h"
#include "reports/print_fixture.h"
#include "settings_store.h"

using namespace tq;

namespace {

// Answers every message with OK and runs `onShow` while the message is open.
class TReentrantPrompter : public TPrompter {
  public:
    // Runs inside Show before it returns, so a test can call back into the code that raised the
    // message while that message is still open.
    std::function<void()> OnShow;
    // Every message text in the order shown; the reentrancy test compares it with a one-item list
    // to prove that only one message appeared.
    QStringList Texts;

    // Always answers OK, after recording the text and running OnShow; unlike the scripted
    // prompter, it needs no queued answers.
    TButton Show(const TMessage& message) override {
        Texts << message.Text;
        if (OnShow) OnShow();
        return TButton::btOK;
    }
};

// Reads the rows of the dialog's list box, found by the object name "ReportListBox"; the dialog
// must have built a child with that name, since the pointer is used directly.
QStringList ListBoxTexts(const TConfigureReportsDlg& dialog) {
    const auto* box = dialog.findChild<QListWidget*>(QStringLiteral("ReportListBox"));
    QStringList texts;
    for (int i = 0; i < box->count(); ++i) texts << box->item(i)->text();
    return texts;
}

}  // namespace

class TestReportList : public QObject {
    Q_OBJECT

  private slots:
    void init();
    void cleanup();

    void noStoredListGivesTheDefaults_data();
    void noStoredListGivesTheDefaults();
    void missingEntriesAreDroppedOnceWithOneMessage();
    void standardReportsListedAlreadyAreNotAddedAgain();
    void everyLoadReportsMissingFilesAgain();
    void reloadWhileTheMessageIsOpenDoesNotShowItAgain();
    void savedListComesBackInOrder();
    void stampsOfLaterChangesAreLater();
    void displayNames();
    void unquotedPath_data();
    void unquotedPath();

    void configureMoves_data();
    void configureMoves();
    void configureAddRemoveThenCancelChangesNothing();
    void configureOKSavesTheCopyAndStampsTheList();
    void configureShowsTitlesOrShortNames();

  private:
    // Joins `name` to this test's temporary folder; init makes a new folder for each test
    // function, so files never carry over between tests.
    QString Path(const QString& name) const { return dir_->filePath(name); }
    // A template file with `title` at `name` in the temporary folder; returns its path.
    QString Template(const QString& name, const QString& title = {}) {
        const QString path = Path(name);
        WriteTemplate(path, title);
        return path;
    }
    // The default list for a "program" folder inside the temporary folder, the same folder Load
    // passes, so the two can be compared item for item.
    QStringList Defaults() const { return DefaultReportList(Path(QStringLiteral("program"))); }
    // Fills list_ from the store, with the temporary "program" folder as the place of the standard
    // reports.
    void Load() { list_.LoadReportList(*store_, Path(QStringLiteral("program"))); }

    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<TSettingsStore> store_;
    std::unique_ptr<TScriptedPrompter> prompter_;
    // Installs *prompter_ for the test's messages; it refers to prompter_, so it must be made
    // after it and destroyed before it.
    std::unique_ptr<TScopedPrompter> scoped_;
    // Replaced by a fresh list in init so no items or stamp leak from the previous test.
    TGBReportList list_;
};

// Each test gets a new folder, a settings file inside it, a scripted prompter installed for its
// messages and an empty list.
void TestReportList::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    store_ = std::make_unique<TSettingsStore>(Path(QStringLiteral("settings.ini")));
    prompter_ = std::make_unique<TScriptedPrompter>();
    scoped_ = std::make_unique<TScopedPrompter>(*prompter_);
    list_ = TGBReportList();
}

// Tears down in reverse order of init: the scope before the prompter it refers to, the store
// before the folder that holds its file.
void TestReportList::cleanup() {
    scoped_.reset();
    prompter_.reset();
    store_.reset();
    dir_.reset();
}

// Three ways of having no list: the value absent, present but empty, and present with only CR-LF
// pairs; each must give the defaults.
void TestReportList::noStoredListGivesTheDefaults_data() {
    QTest::addColumn<bool>("stored");
    QTest::addColumn<QString>("value");
    QTest::newRow("no value") << false << QString();
    QTest::newRow("empty value") << true << QString();
    QTest::newRow("only line breaks") << true << QStringLiteral("\r\n\r\n");
}

void TestReportList::noStoredListGivesTheDefaults() {
    QFETCH(bool, stored);
    QFETCH(QString, value);
    // The "no value" row writes nothing, so the key stays absent.
    if (stored) store_->WriteText(kReportsSection, kReportListValue, value);
    Load();
    QCOMPARE(list_.Items, Defaults());
    QVERIFY(list_.Items.first().endsWith(QStringLiteral("gradebook.tqr")));
    QVERIFY2(prompter_->Shown().empty(), "the defaults need no message");
    // The stamp is set even when the defaults were used, so a listener sees a change.
    QVERIFY(list_.Changed.isValid());
}

// Of four stored entries the second names no file; loading keeps the other three in order, appends
// the defaults and shows one error.
void TestReportList::missingEntriesAreDroppedOnceWithOneMessage() {
    const QStringList stored = {
        Template(QStringLiteral("one.tqr")), Path(QStringLiteral("gone.tqr")),
        Template(QStringLiteral("three.tqr")), Template(QStringLiteral("four.tqr"))};
    // Entries are stored as one text, joined by CR-LF.
    store_->WriteText(kReportsSection, kReportListValue, stored.join(QStringLiteral("\r\n")));
    // Queues the answer for the one message the load must show.
    prompter_->Answer(TButton::btOK);
    Load();
    QCOMPARE(prompter_->ShownTexts(), QStringList{kMissingReportsMessage});
    QCOMPARE(prompter_->Shown().front().Kind, TMessageKind::mkError);
    // Worked case: [one, gone, three, four] becomes [one, three, four] followed by Defaults(); the
    // dropped entry leaves no gap.
    QCOMPARE(list_.Items, QStringList({stored[0], stored[2], stored[3]}) + Defaults());
    // The store still holds all four entries, because loading never writes the pruned list back.
    QCOMPARE(store_->ReadText(kReportsSection, kReportListValue),
             stored.join(QStringLiteral("\r\n")));
}

// A missing entry brings back only the standard reports the list lacks, so none is offered
// twice.
void TestReportList::standardReportsListedAlreadyAreNotAddedAgain() {
    // The "program" folder must exist before a default template can be written into it.
    QVERIFY(QDir().mkpath(Path(QStringLiteral("program"))));
    const QStringList defaults = Defaults();
    // Making defaults[1] a real template keeps it as a stored entry instead of being dropped.
    WriteTemplate(defaults[1], QString());
    const QStringList stored = {defaults[1], Path(QStringLiteral("gone.tqr")),
                                Template(QStringLiteral("own.tqr"))};
    store_->WriteText(kReportsSection, kReportListValue, stored.join(QStringLiteral("\r\n")));
    prompter_->Answer(TButton::btOK);
    Load();
    QCOMPARE(prompter_->ShownTexts(), QStringList{kMissingReportsMessage});
    // Worked case: [d1, gone, own] keeps [d1, own], then appends only the defaults it lacks, d0
    // and d2, giving [d1, own, d0, d2].
    QCOMPARE(list_.Items, QStringList({defaults[1], stored[2], defaults[0], defaults[2]}));
}

// Loading does not write back: the next activation finds the file missing again.
void TestReportList::everyLoadReportsMissingFilesAgain() {
    store_->WriteText(
        kReportsSection, kReportListValue,
        Path(QStringLiteral("gone.tqr")) + "\r\n" + Template(QStringLiteral("a.tqr")));
    prompter_->Answer(TButton::btOK);
    // One OK answer for each of the two loads, since each shows the message.
    prompter_->Answer(TButton::btOK);
    Load();
    Load();
    // Two messages, one per load, because the missing file is still listed in the store.
    QCOMPARE(prompter_->Shown().size(), std::size_t{2});
    QCOMPARE(list_.Items, QStringList{Path(QStringLiteral("a.tqr"))} + Defaults());
}

// While the missing-file message is open, OnShow reloads the list; the nested loads must show
// nothing further.
void TestReportList::reloadWhileTheMessageIsOpenDoesNotShowItAgain() {
    store_->WriteText(kReportsSection, kReportListValue, Path(QStringLiteral("gone.tqr")));
    TReentrantPrompter prompter;
    TScopedPrompter scoped(prompter);
    int reloads = 0;
    prompter.OnShow = [&] {
        // The counter stops the nesting after three reloads, so the test ends even if each reload
        // raises a message again.
        if (reloads++ < 3) Load();
    };
    Load();
    QCOMPARE(prompter.Texts, QStringList{kMissingReportsMessage});
    // The outer load ends with the missing entry dropped and the defaults in place.
    QCOMPARE(list_.Items, Defaults());
}

void TestReportList::savedListComesBackInOrder() {
    // "a b.tqr" holds a blank, to show that blanks survive the save and load.
    list_.Items = {Template(QStringLiteral("b.tqr")), Template(QStringLiteral("a b.tqr"))};
    list_.SaveReportList(*store_);
    // Saved in list order, joined by CR-LF.
    QCOMPARE(store_->ReadText(kReportsSection, kReportListValue), list_.Items.join("\r\n"));
    TGBReportList loaded;
    loaded.LoadReportList(*store_, Path(QStringLiteral("program")));
    QCOMPARE(loaded.Items, list_.Items);
}

// The Print Options dialog refills its report box only when the stamp differs, also for two
// changes within one clock tick.
void TestReportList::stampsOfLaterChangesAreLater() {
    Load();
    QDateTime previous = list_.Changed;
    for (int i = 0; i < 5; ++i) {
        // Alternates Load (even i) and Touch (odd i) with no pause, so several changes can fall in
        // one clock tick; each must still give a strictly later stamp.
        i % 2 ? list_.Touch() : Load();
        // The message names the iteration that failed.
        QVERIFY2(list_.Changed > previous, qPrintable(QString::number(i)));
        previous = list_.Changed;
    }
}

void TestReportList::displayNames() {
    // A .tqr file that is plain text, not a template, still gets a name from its file name.
    QFile notTemplate(Path(QStringLiteral("Notes.tqr")));
    QVERIFY(notTemplate.open(QIODevice::WriteOnly));
    notTemplate.write("just text");
    notTemplate.close();
    list_.Items = {Template(QStringLiteral("grades.tqr"), QStringLiteral("Grade Summary")),
                   Template(QStringLiteral("Term Grades.tqr")),
                   Path(QStringLiteral("Gone.Old.tqr")), notTemplate.fileName()};
    // A title when the template has one, otherwise the file name without its last suffix:
    // "Gone.Old.tqr" is missing and gives "Gone.Old".
    QCOMPARE(list_.ReportDisplayNames(),
             QStringList({"Grade Summary", "Term Grades", "Gone.Old", "Notes"}));
}

void TestReportList::unquotedPath_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("path");
    // Blanks and tabs around the text are removed, and quotes only when both ends have one; a lone
    // or opening-only quote stays.
    QTest::newRow("quoted") << "\"/home/a b/r.tqr\""
                            << "/home/a b/r.tqr";
    QTest::newRow("plain") << "/home/r.tqr"
                           << "/home/r.tqr";
    QTest::newRow("quoted with blanks around") << " \"C:\\r.tqr\"\t"
                                               << "C:\\r.tqr";
    QTest::newRow("one quote") << "\""
                               << "\"";
    QTest::newRow("opening quote only") << "\"/r.tqr"
                                        << "\"/r.tqr";
    QTest::newRow("empty quotes") << "\"\""
                                  << "";
    QTest::newRow("empty") << ""
                           << "";
}

void TestReportList::unquotedPath() {
    QFETCH(QString, stored);
    QFETCH(QString, path);
    QCOMPARE(UnquotedPath(stored), path);
    // For a non-empty path without quotes, quoting then unquoting must give the path back.
    if (!path.isEmpty() && !path.contains('"')) QCOMPARE(UnquotedPath(QuotedPath(path)), path);
}

void TestReportList::configureMoves_data() {
    QTest::addColumn<int>("selected");
    QTest::addColumn<bool>("up");
    QTest::addColumn<QString>("order");
    QTest::addColumn<int>("selectedAfter");
    // Worked case: with "b" (row 1) selected, Up gives "bac" and the selection follows the entry
    // to row 0.
    QTest::newRow("up from the middle") << 1 << true << "bac" << 0;
    QTest::newRow("down from the middle") << 1 << false << "acb" << 2;
    // At the first row Up, at the last row Down, or with nothing selected, neither the order nor
    // the selection changes.
    QTest::newRow("up from the first") << 0 << true << "abc" << 0;
    QTest::newRow("down from the last") << 2 << false << "abc" << 2;
    QTest::newRow("down with none selected") << -1 << false << "abc" << -1;
    QTest::newRow("up with none selected") << -1 << true << "abc" << -1;
}

void TestReportList::configureMoves() {
    QFETCH(int, selected);
    QFETCH(bool, up);
    QFETCH(QString, order);
    QFETCH(int, selectedAfter);
    // Plain strings instead of file paths, since moving entries needs no files.
    list_.Items = {"a", "b", "c"};
    TConfigureReportsDlg dialog(list_, *store_);
    dialog.LoadList();
    // A freshly loaded dialog starts with nothing selected.
    QCOMPARE(dialog.Copy().Selected, -1);
    dialog.SelectEntry(selected);
    dialog.findChild<QPushButton*>(up ? "UpBtn" : "DownBtn")->click();
    QCOMPARE(dialog.Copy().Items.join(QString()), order);
    QCOMPARE(dialog.Copy().Selected, selectedAfter);
    const auto* box = dialog.findChild<QListWidget*>(QStringLiteral("ReportListBox"));
    // The list box's current row tracks the copy's selection.
    QCOMPARE(box->currentRow(), selectedAfter);
    QCOMPARE(ListBoxTexts(dialog).join(QString()), order);
    // Moves change only the dialog's copy; the program's list keeps its order until OK.
    QCOMPARE(list_.Items, QStringList({"a", "b", "c"}));
}

void TestReportList::configureAddRemoveThenCancelChangesNothing() {
    const QString added = Template(QStringLiteral("added.tqr"));
    list_.Items = {"a", "b"};
    // Saving puts "a\r\nb" in the store and sets the stamp the cancel must leave untouched.
    list_.SaveReportList(*store_);
    const QDateTime stamp = list_.Changed;
    TScriptedFileDialogs files;
    TScopedFileDialogs scopedFiles(files);
    // The scripted file dialog answers the Add button's request with this path.
    files.Answer(added);

    TConfigureReportsDlg dialog(list_, *store_);
    dialog.LoadList();
    dialog.findChild<QPushButton*>(QStringLiteral("AddBtn"))->click();
    QCOMPARE(files.Requests().size(), std::size_t{1});
    const TFileDialogRequest& request = files.Requests().front().Request;
    QCOMPARE(request.Title, QStringLiteral("Select Report"));
    QCOMPARE(request.Filter, QStringLiteral("Tallyquill Reports|*.tqr"));
    QVERIFY(request.MustExist);
    // The added path is appended in native separators and becomes the selection at row 2.
    QCOMPARE(dialog.Copy().Items, QStringList({"a", "b", QDir::toNativeSeparators(added)}));
    QCOMPARE(dialog.Copy().Selected, 2);
    dialog.SelectEntry(0);
    dialog.findChild<QPushButton*>(QStringLiteral("RemoveBtn"))->click();
    QCOMPARE(dialog.Copy().Items, QStringList({"b", QDir::toNativeSeparators(added)}));
    // Removing the selected entry leaves nothing selected.
    QCOMPARE(dialog.Copy().Selected, -1);
    dialog.findChild<QPushButton*>(QStringLiteral("RemoveBtn"))->click();
    // With nothing selected, a second Remove click removes nothing.
    QCOMPARE(dialog.Copy().Items.size(), 2);

    // Cancel rejects the dialog, so the list, its stamp and the stored text must all stay as they
    // were.
    dialog.findChild<QPushButton*>(QStringLiteral("CancelBtn"))->click();
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(list_.Items, QStringList({"a", "b"}));
    QCOMPARE(list_.Changed, stamp);
    QCOMPARE(store_->ReadText(kReportsSection, kReportListValue), QStringLiteral("a\r\nb"));
}

void TestReportList::configureOKSavesTheCopyAndStampsTheList() {
    list_.Items = {"a", "b"};
    // Gives the list a stamp for the OK to be compared against.
    list_.Touch();
    const QDateTime stamp = list_.Changed;
    TConfigureReportsDlg dialog(list_, *store_);
    dialog.LoadList();
    dialog.SelectEntry(1);
    // Calls MoveUp directly, the same action as the Up button.
    dialog.MoveUp();
    dialog.findChild<QPushButton*>(QStringLiteral("OKBtn"))->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(list_.Items, QStringList({"b", "a"}));
    // OK copies the edited order back, stamps the list later and saves it to the store.
    QVERIFY(list_.Changed > stamp);
    QCOMPARE(store_->ReadText(kReportsSection, kReportListValue), QStringLiteral("b\r\na"));
    // Showing again starts from the program's list with nothing selected.
    dialog.LoadList();
    QCOMPARE(dialog.Copy().Selected, -1);
}

void TestReportList::configureShowsTitlesOrShortNames() {
    list_.Items = {Template(QStringLiteral("Term Grades.tqr")),
                   Template(QStringLiteral("x.tqr"), QStringLiteral("Progress"))};
    TConfigureReportsDlg dialog(list_, *store_);
    dialog.LoadList();
    // By default the box shows the full paths as stored.
    QCOMPARE(ListBoxTexts(dialog), list_.Items);
    dialog.SelectEntry(1);
    dialog.SetDisplay(rdDisplayNames);
    QCOMPARE(ListBoxTexts(dialog), QStringList({"Term Grades", "Progress"}));
    // Switching to display names keeps the selected row.
    QCOMPARE(dialog.findChild<QListWidget*>(QStringLiteral("ReportListBox"))->currentRow(), 1);
}

QTEST_MAIN(TestReportList)
#include "tst_report_list.moc"
