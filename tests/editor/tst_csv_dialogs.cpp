// The editor's Import Students and Export commands with their dialogs: a roster imported from
// a file (header, quotes, line breaks in fields, non-Latin names, byte order mark, CRLF) adds the
// missing students in order; a damaged roster changes nothing; both exports read back as the
// book holds them; a failed export keeps the previous file.

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTableWidget>
#include <QtTest>
#include <array>
#include <memory>
#include <string>

#include "csv.h"
#include "csv_export_dialog.h"
#include "csv_import_dialog.h"
#include "editor_help.h"
#include "editor_test_support.h"
#include "file_dialogs.h"
#include "fileio.h"
#include "grade_grid.h"
#include "gradebook.h"
#include "help.h"
#include "prompter.h"

using namespace tq;

namespace {

// Object names that form->Action() looks up; the tests trigger or check these actions directly
// instead of going through the menus.
const QString kImport = QStringLiteral("ImportStudentsAction");
const QString kExport = QStringLiteral("ExportAction");

// Ann (ID 1) and Ben (no ID) with a curved quiz (curve 5) and a test.
void WriteBook(const QString& path) {
    // Grades are added quiz first, then test, so Entries[0] holds the quiz and Entries[1] the
    // test; every test starts from this same saved file.
    TGradebookData book;
    TGrade& quiz = book.Grades.Add(std::make_unique<TGrade>());
    quiz.Name = "Quiz, first";
    quiz.Points = 10;
    quiz.Curve = true;
    quiz.CurveAmount = 1;
    TGrade& test = book.Grades.Add(std::make_unique<TGrade>());
    test.Name = "Test";
    test.Points = 100;
    // Each row is name, ID, quiz entry, test entry; Ben has an empty ID and a quiz entry with text
    // after the number.
    const char* rows[][4] = {{"Ann", "1", "8", "90"}, {"Ben", "", "6 late", "75"}};
    for (const auto& row : rows) {
        TStudent& student = book.Students.Add(std::make_unique<TStudent>());
        student.Name = row[0];
        student.ID = row[1];
        student.Entries = {row[2], row[3]};
    }
    book.SaveToFile(path.toStdString());
}

// Writes raw bytes so a test fixes the exact byte order mark, line ends and invalid UTF-8; a
// failed QVERIFY here returns only from this helper, and the failure is still recorded for the
// test.
void WriteFile(const QString& path, const std::string& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes.data(), static_cast<qint64>(bytes.size())),
             static_cast<qint64>(bytes.size()));
}

// Reads the whole file back as one byte string for exact comparisons.
std::string ReadFile(const QString& path) { return ReadWholeFile(path.toStdString()); }

// The book as a file holds it: what "nothing changed" is compared by.
std::string SavedBytes(const TGradebookData& book, const QString& path) {
    // Saves to a scratch path, not the book's own file, so two snapshots compare the in-memory
    // book without touching class.gbd.
    book.SaveToFile(path.toStdString());
    return ReadFile(path);
}

// Names are taken in the book's student order, so comparisons also check order.
QStringList StudentNames(const TGradebookData& book) {
    QStringList names;
    for (const auto& student : book.Students) names << QString::fromStdString(student->Name);
    return names;
}

// Looks a control up by object name; when none is found it returns null and logs the name first,
// so the name shows in the test log.
template <class Control>
Control* Find(QWidget* dialog, const char* name) {
    auto* control = dialog->findChild<Control*>(QString::fromLatin1(name));
    if (!control) qWarning("no control %s", name);
    return control;
}

}  // namespace

// QTest runs initTestCase once, init and cleanup around each test slot, and each _data slot to
// supply the rows of the test of the same name.
class TestCsvDialogs : public QObject {
    Q_OBJECT
  private slots:
    // Points standard locations at test folders so the editor does not read or write the user's
    // real ones.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init();
    void cleanup();

    void commandsAreInTheFileMenu();
    void importAddsTheRostersNewStudentsInOrder();
    void headerIsGuessedFromTheFirstRow_data();
    void headerIsGuessedFromTheFirstRow();
    void chosenColumnsAreImported();
    void moreThanAClassIsAskedAbout();
    void importThatChangesNothingSaysWhy_data();
    void importThatChangesNothingSaysWhy();
    void exportWritesWhatWasChosen_data();
    void exportWritesWhatWasChosen();
    void exportProposesTheBooksNameAndLeavesItUnmodified();
    void exportHasTheAverageOfWhatWasTyped();
    void failedExportKeepsThePreviousFile();
    void exportNeverReplacesTheGradebook();

  private:
    std::unique_ptr<TGradebookForm> StartOnBook();
    // The book lives in the per-test home folder, so each test gets a fresh class.gbd.
    QString BookPath() const { return home_->Path(QStringLiteral("class.gbd")); }

    // init rebuilds all five objects for each test; each scope holds a reference to the scripted
    // object made just before it.
    std::unique_ptr<TTestHome> home_;
    std::unique_ptr<TScriptedPrompter> prompter_;
    std::unique_ptr<TScopedPrompter> prompterScope_;
    std::unique_ptr<TScriptedFileDialogs> dialogs_;
    std::unique_ptr<TScopedFileDialogs> dialogsScope_;
};

// The scripted prompter and file dialogs answer in place of real message boxes and file pickers;
// each scope is created after the object it refers to.
void TestCsvDialogs::init() {
    home_ = std::make_unique<TTestHome>();
    QVERIFY(home_->IsValid());
    prompter_ = std::make_unique<TScriptedPrompter>();
    prompterScope_ = std::make_unique<TScopedPrompter>(*prompter_);
    dialogs_ = std::make_unique<TScriptedFileDialogs>();
    dialogsScope_ = std::make_unique<TScopedFileDialogs>(*dialogs_);
}

void TestCsvDialogs::cleanup() {
    // Clears the write hook that failedExportKeepsThePreviousFile installs; cleanup runs even
    // after a failed check, so later tests write normally.
    SetWriteFaultHook(nullptr);
    // The scopes go before init replaces the scripted objects, so no scope is left referring to an
    // object that has already been replaced.
    dialogsScope_.reset();
    prompterScope_.reset();
}

std::unique_ptr<TGradebookForm> TestCsvDialogs::StartOnBook() {
    // Starts the editor on a freshly written book; a modified start only warns, since several
    // tests assert the modified flag themselves.
    WriteBook(BookPath());
    auto form = StartEditor({BookPath()});
    if (form->GradeGrid1()->Modified()) qWarning("the book starts modified");
    return form;
}

void TestCsvDialogs::commandsAreInTheFileMenu() {
    const auto form = StartOnBook();
    QMenu* file = nullptr;
    for (QAction* menu : form->menuBar()->actions()) {
        // The File menu is found by its caption, including the & mnemonic marker.
        if (menu->text() == QStringLiteral("&File")) file = menu->menu();
    }
    QVERIFY(file);
    QStringList captions;
    // section('\t', 0, 0) keeps the caption before the tab and drops the shortcut text that
    // follows it.
    for (const QAction* entry : file->actions()) captions << entry->text().section('\t', 0, 0);
    const qsizetype reopen = captions.indexOf(QStringLiteral("&Reopen"));
    // On failure the message lists every caption, joined by '|'.
    QVERIFY2(reopen >= 0, qPrintable(captions.join(QLatin1Char('|'))));
    // Both commands must come directly after Reopen, Import first.
    QCOMPARE(captions.mid(reopen + 1, 2),
             (QStringList{QStringLiteral("I&mport Students..."), QStringLiteral("&Export...")}));
    QVERIFY(form->Action(kImport)->isEnabled());
    QVERIFY(form->Action(kExport)->isEnabled());
    // Called for their effect: afterwards findChild below must find both dialogs under the form by
    // object name.
    form->ImportStudentsDlg();
    form->ExportDlg();
    // The dialogs' Help buttons show these topics; the pages ship with the program.
    const THelpSystem help(QStringLiteral(TQ_SOURCE_DIR "/resources/help/Gradebook"),
                           GradebookHelpTopics());
    // Each dialog's help context must map to a topic whose page path is not empty, that is, a page
    // exists in the help folder.
    for (const char* dialog : {"ImportStudentsDlg", "ExportDlg"}) {
        QWidget* window = form->findChild<QWidget*>(QString::fromLatin1(dialog));
        QVERIFY2(window, dialog);
        QVERIFY2(!help.PagePath(help.TopicOf(HelpContext(window))).isEmpty(), dialog);
    }
}

// The roster has a byte order mark, CRLF line ends, a header in another order, a quoted name
// with a comma, notes with a line break, non-Latin names, a student already in the book and
// one listed twice.
void TestCsvDialogs::importAddsTheRostersNewStudentsInOrder() {
    const auto form = StartOnBook();
    const QString roster = home_->Path(QStringLiteral("roster.csv"));
    // The quoted notes field spans a CRLF and still counts as one row; the first row holds titles,
    // so the data rows are the five after it.
    WriteFile(roster,
              "\xEF\xBB\xBF"
              "Notes,Student Name,ID\r\n"
              "\"first line\r\nsecond line\",\"Lee, Min\",7\r\n"
              ",Ann,1\r\n"
              "x,\xC5\xBB"
              "aneta W\xC3\xB3jcik,8\r\n"
              ",\xD0\x9E\xD0\xBB\xD1\x8C\xD0\xB3\xD0\xB0,9\r\n"
              "again,\"Lee, Min\",7\r\n");
    // Ann and Ben are in order by name already: the sort only becomes the book's ordering.
    form->GradeGrid1()->SortStudents(soName);
    // Scripted answer for the open-file dialog that the Import command shows before its own
    // dialog.
    dialogs_->Answer(roster);
    QString summary;
    // HandleDialogs triggers the command and passes each modal window to the next handler in the
    // list; it returns how many windows were handled.
    const int handled =
        HandleDialogs([&] { form->Action(kImport)->trigger(); }, {[&](QWidget* window) {
                          auto* dialog = qobject_cast<TImportStudentsDlg*>(window);
                          QVERIFY2(dialog, "the Import Students dialog is open");
                          // Checked because the first row was recognised as titles.
                          QVERIFY(Find<QCheckBox>(dialog, "HeaderBox")->isChecked());
                          summary = dialog->SummaryText();
                          Find<QPushButton>(dialog, "OKBtn")->click();
                      }});
    // Exactly one dialog appeared: the Import Students dialog, with no message box in between.
    QCOMPARE(handled, 1);
    // Of the five data rows, Ann is already in the book and the second Lee, Min repeats the first,
    // which leaves three to add and two skipped.
    QCOMPARE(summary, QStringLiteral("3 students will be added; 2 rows skipped (1 already in the "
                                     "gradebook, 1 listed twice in the file)."));
    // No message box was shown; on failure the shown texts are printed.
    QVERIFY2(prompter_->Shown().empty(), qPrintable(prompter_->ShownTexts().join('\n')));

    const TGradebookData& book = form->GradeGrid1()->Gradebook();
    // The new students follow Ann and Ben in the file's order, with names read intact from UTF-8.
    QCOMPARE(StudentNames(book),
             (QStringList{QStringLiteral("Ann"), QStringLiteral("Ben"), QStringLiteral("Lee, Min"),
                          QString::fromUtf8("\xC5\xBB"
                                            "aneta W\xC3\xB3jcik"),
                          QString::fromUtf8("\xD0\x9E\xD0\xBB\xD1\x8C\xD0\xB3\xD0\xB0")}));
    // Students[2] is Lee, Min; the ID comes from the ID column even though the header puts it
    // last.
    QCOMPARE(book.Students[2].ID, std::string("7"));
    // Only the two parts are searched for, so the exact line break characters kept inside the
    // notes are not compared.
    QVERIFY2(book.Students[2].Notes.find("first line") == 0 &&
                 book.Students[2].Notes.find("second line") != std::string::npos,
             book.Students[2].Notes.c_str());
    // With two grades, index 4 can only be the last new student, whose test entry starts blank.
    QCOMPARE(book.Entry(1, 4), std::string());
    // Ann's existing test entry is left as it was.
    QCOMPARE(book.Students[0].Entries[1], std::string("90"));
    QVERIFY(form->GradeGrid1()->Modified());
    QCOMPARE(form->ModifiedPanel()->text(), QStringLiteral("Modified"));
    // The name sort chosen before the import stays the grid's sort.
    QCOMPARE(form->GradeGrid1()->StudentSortKind(), static_cast<int>(soName));
    // The grid's row for the last new student maps back to that same student object.
    QCOMPARE(form->GradeGrid1()->StudentAtRow(form->GradeGrid1()->RowOfStudent(4)),
             &book.Students[4]);
}

void TestCsvDialogs::headerIsGuessedFromTheFirstRow_data() {
    // nameColumn and idColumn are the expected combo data, with -1 meaning no column; summary is
    // the dialog's text.
    QTest::addColumn<QByteArray>("roster");
    QTest::addColumn<bool>("header");
    QTest::addColumn<int>("nameColumn");
    QTest::addColumn<int>("idColumn");
    QTest::addColumn<QString>("summary");
    // A first row of titles turns the header on and picks Name as column 0 and ID as column 1.
    QTest::newRow("titles") << QByteArray("Name,ID\nCy,3\n") << true << 0 << 1
                            << QStringLiteral("1 student will be added.");
    // The titles are recognised in any order and with a semicolon separator: the names are in
    // column 1 and the IDs in column 0.
    QTest::newRow("titles in another order")
        << QByteArray("Student Number;Full Name;Comments\n4;Dee;x\n5;Eve;\n") << true << 1 << 0
        << QStringLiteral("2 students will be added.");
    // A first row of plain names leaves the header off; the name column falls to 0 and the ID
    // combo picks column 1.
    QTest::newRow("names only") << QByteArray("Ann\tfoo\nFay\tbar\n") << false << 0 << 1
                                << QStringLiteral("2 students will be added.");
    // Both rows name students already in the book, so nothing is added.
    QTest::newRow("already there") << QByteArray("Ann,1\nBen,\n") << false << 0 << 1
                                   << QStringLiteral(
                                          "No students will be added; 2 rows skipped "
                                          "(2 already in the gradebook).");
    // An empty file has no columns at all: -1 for both.
    QTest::newRow("empty file") << QByteArray("") << false << -1 << -1
                                << QStringLiteral("The file holds no students.");
}

void TestCsvDialogs::headerIsGuessedFromTheFirstRow() {
    QFETCH(QByteArray, roster);
    QFETCH(bool, header);
    QFETCH(int, nameColumn);
    QFETCH(int, idColumn);
    QFETCH(QString, summary);
    const auto form = StartOnBook();
    TImportStudentsDlg& dialog = form->ImportStudentsDlg();
    // Load is fed the parsed table directly, without the file prompt, and checks the roster
    // against the open book.
    dialog.Load(ReadCsv(roster.toStdString()), QStringLiteral("roster.csv"),
                form->GradeGrid1()->Gradebook());
    QCOMPARE(Find<QCheckBox>(&dialog, "HeaderBox")->isChecked(), header);
    // The name combo shows column 0 even when there is no column, so -1 is compared as 0.
    QCOMPARE(Find<QComboBox>(&dialog, "NameCombo")->currentData().toInt(),
             nameColumn < 0 ? 0 : nameColumn);
    QCOMPARE(Find<QComboBox>(&dialog, "IDCombo")->currentData().toInt(), idColumn);
    QCOMPARE(dialog.SummaryText(), summary);
    // OK is enabled only when a name column exists.
    QCOMPARE(Find<QPushButton>(&dialog, "OKBtn")->isEnabled(), nameColumn >= 0);
    // The preview leaves the header out of its rows and numbers them by their lines.
    auto* preview = Find<QTableWidget>(&dialog, "PreviewTable");
    // Table().Rows includes the header row: "titles" has 2 rows with a header, so the preview
    // shows 1 row, labelled "2".
    const int dataRows = static_cast<int>(dialog.Table().Rows.size()) - (header ? 1 : 0);
    QCOMPARE(preview->rowCount(), dataRows);
    if (dataRows > 0) {
        QCOMPARE(preview->verticalHeaderItem(0)->text(),
                 header ? QStringLiteral("2") : QStringLiteral("1"));
    }
}

// A list of more than 5,000 students is more likely a school's than a class's: OK asks, and No
// keeps the dialog open with nothing taken.
void TestCsvDialogs::moreThanAClassIsAskedAbout() {
    const auto form = StartOnBook();
    TImportStudentsDlg& dialog = form->ImportStudentsDlg();
    // The header plus 5001 names makes 5002 rows, one more student than a class of 5000.
    std::string roster = "Name\n";
    for (int k = 0; k < 5001; ++k) roster += "Student " + std::to_string(k) + "\n";
    dialog.Load(ReadCsv(roster), QStringLiteral("school.csv"), form->GradeGrid1()->Gradebook());
    QCOMPARE(dialog.SummaryText(), QStringLiteral("5001 students will be added."));
    // Set first, so a refused accept is seen as the result staying Rejected rather than as a value
    // left over from before.
    dialog.setResult(QDialog::Rejected);
    // The scripted No answers the size question that accept asks.
    prompter_->Answer(TButton::btNo);
    dialog.accept();
    // After No the dialog is still not accepted.
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(prompter_->ShownTexts(),
             QStringList{QStringLiteral("This file would add 5001 students, more than a class of "
                                        "5000. Is it really the roster of this class?\n\nAdd all "
                                        "5001 students?")});
    // After Yes the dialog accepts and keeps all 5002 rows, header included.
    prompter_->Answer(TButton::btYes);
    dialog.accept();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.Table().Rows.size(), std::size_t{5002});

    // A class's worth goes in without a question.
    prompter_->Clear();
    // Erasing from "Student 5000" to the end leaves Student 0 to Student 4999, exactly 5000, at
    // the limit, so no question is asked.
    roster.erase(roster.find("Student 5000"));
    dialog.Load(ReadCsv(roster), QStringLiteral("class.csv"), form->GradeGrid1()->Gradebook());
    dialog.accept();
    QVERIFY(prompter_->Shown().empty());
}

// Without a header the second column holds the names: choosing it imports the right texts;
// switching the header on leaves the first row out.
void TestCsvDialogs::chosenColumnsAreImported() {
    const auto form = StartOnBook();
    TImportStudentsDlg& dialog = form->ImportStudentsDlg();
    // Column 1 holds the names, column 0 the IDs and column 2 the notes; Hal's notes are empty.
    dialog.Load(ReadCsv("12,Gus,likes maths\n13,Hal,\n"), QStringLiteral("roster.csv"),
                form->GradeGrid1()->Gradebook());
    auto* name = Find<QComboBox>(&dialog, "NameCombo");
    auto* id = Find<QComboBox>(&dialog, "IDCombo");
    auto* notes = Find<QComboBox>(&dialog, "NotesCombo");
    // Combo items carry their column index as item data, so they are chosen by data, not by
    // position.
    name->setCurrentIndex(name->findData(1));
    id->setCurrentIndex(id->findData(0));
    notes->setCurrentIndex(notes->findData(2));
    // Header on: the first row becomes titles, leaving only Hal to add.
    Find<QCheckBox>(&dialog, "HeaderBox")->setChecked(true);
    QCOMPARE(dialog.SummaryText(), QStringLiteral("1 student will be added."));
    // Captions number columns from 1 and show a sample from the first row, which stays Gus even
    // while that row is the header.
    QCOMPARE(name->currentText(), QStringLiteral("Column 2: Gus"));
    Find<QCheckBox>(&dialog, "HeaderBox")->setChecked(false);
    QCOMPARE(dialog.SummaryText(), QStringLiteral("2 students will be added."));
    dialog.accept();

    // Applies the dialog's table, columns and header flag to the book without the file prompt, so
    // the choices made above decide what is added.
    const TRosterResult result =
        form->ImportRosterRows(dialog.Table(), dialog.Columns(), dialog.HasHeader());
    QCOMPARE(result.Added.size(), std::size_t{2});
    const TGradebookData& book = form->GradeGrid1()->Gradebook();
    // mid(2) skips Ann and Ben, who were in the book before the import.
    QCOMPARE(StudentNames(book).mid(2),
             (QStringList{QStringLiteral("Gus"), QStringLiteral("Hal")}));
    QCOMPARE(book.Students[2].ID, std::string("12"));
    // Notes come from column index 2, chosen in NotesCombo.
    QCOMPARE(book.Students[2].Notes, std::string("likes maths"));
}

void TestCsvDialogs::importThatChangesNothingSaysWhy_data() {
    QTest::addColumn<QByteArray>("roster");
    QTest::addColumn<bool>("dialogOpens");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("said");
    // Ann and Ben are already in the book and the ",," row has no name, so the dialog opens but
    // adding changes nothing and an information message explains it.
    QTest::newRow("every student present") << QByteArray("Name,ID\nAnn,1\nBen,\n,\n") << true
                                           << static_cast<int>(TMessageKind::mkInformation)
                                           << QStringList{QStringLiteral("No students were added")};
    // A damaged roster opens no dialog; the message names the file and the line.
    QTest::newRow("unterminated quote")
        << QByteArray("Name,ID\r\nNed,5\r\n\"Oda,6\r\nPia,7\r\n") << false
        << static_cast<int>(TMessageKind::mkError)
        << QStringList{QStringLiteral("roster.csv"), QStringLiteral("line 3")};
    QTest::newRow("not UTF-8") << QByteArray("Name\nQu\xE9ntin\n") << false
                               << static_cast<int>(TMessageKind::mkError)
                               << QStringList{QStringLiteral("roster.csv"),
                                              QStringLiteral("line 2")};
}

// The book, as its saved bytes, and its modified flag stay as they were.
void TestCsvDialogs::importThatChangesNothingSaysWhy() {
    QFETCH(QByteArray, roster);
    QFETCH(bool, dialogOpens);
    QFETCH(int, kind);
    QFETCH(QStringList, said);
    const auto form = StartOnBook();
    // Snapshot of the book before the attempt, to compare with a second one at the end.
    const std::string before =
        SavedBytes(form->GradeGrid1()->Gradebook(), home_->Path(QStringLiteral("before.gbd")));
    const QString path = home_->Path(QStringLiteral("roster.csv"));
    WriteFile(path, roster.toStdString());
    dialogs_->Answer(path);
    // The one message box expected is answered with OK.
    prompter_->Answer(TButton::btOK);
    const int handled =
        HandleDialogs([&] { form->Action(kImport)->trigger(); },
                      {[](QWidget* dialog) { Find<QPushButton>(dialog, "OKBtn")->click(); }});
    QCOMPARE(handled, dialogOpens ? 1 : 0);
    // Exactly one message, whichever case ran.
    QCOMPARE(prompter_->Shown().size(), std::size_t{1});
    const TMessage& message = prompter_->Shown()[0];
    QCOMPARE(static_cast<int>(message.Kind), kind);
    // Every expected fragment must be in the text; on failure the whole text is printed.
    for (const QString& part : said)
        QVERIFY2(message.Text.contains(part), qPrintable(message.Text));
    QVERIFY(!form->GradeGrid1()->Modified());
    // Neither the flag nor the saved bytes changed.
    QCOMPARE(SavedBytes(form->GradeGrid1()->Gradebook(), home_->Path(QStringLiteral("after.gbd"))),
             before);
}

void TestCsvDialogs::exportWritesWhatWasChosen_data() {
    QTest::addColumn<bool>("entries");
    // form is the EntryFormCombo index (0 as typed, 1 curved) and separator the SeparatorCombo
    // index, matching the array checked below: 0 comma, 1 semicolon, 2 tab.
    QTest::addColumn<int>("form");
    QTest::addColumn<int>("separator");
    QTest::addColumn<QStringList>("header");
    QTest::addColumn<QStringList>("ben");
    // The four average columns end both layouts; the entries table puts the grade names between ID
    // and them.
    const QStringList averageTitles = {QStringLiteral("Average"), QStringLiteral("Letter"),
                                       QStringLiteral("Override"),
                                       QStringLiteral("Invalid entries")};
    const QStringList tableTitles =
        QStringList{QStringLiteral("Name"), QStringLiteral("ID"), QStringLiteral("Quiz, first"),
                    QStringLiteral("Test")} +
        averageTitles;
    QTest::newRow("averages, comma")
        << false << 0 << 0
        << (QStringList{QStringLiteral("Name"), QStringLiteral("ID")} + averageTitles)
        << QStringList{QStringLiteral("Ben"), QString()};
    // As typed, Ben's quiz entry is read back unchanged, text after the number included.
    QTest::newRow("table as typed, semicolon")
        << true << 0 << 1 << tableTitles
        << QStringList{QStringLiteral("Ben"), QString(), QStringLiteral("6 late"),
                       QStringLiteral("75")};
    // Curved, the quiz's curve amount of 1 is added to Ben's 6, giving "7 late" with the text
    // kept; the test has no curve, so it stays 75.
    QTest::newRow("table curved, tab")
        << true << 1 << 2 << tableTitles
        << QStringList{QStringLiteral("Ben"), QString(), QStringLiteral("7 late"),
                       QStringLiteral("75")};
}

// The file reads back with the header first and each student's row as the book holds it; the
// averages come from the book's own computation.
void TestCsvDialogs::exportWritesWhatWasChosen() {
    QFETCH(bool, entries);
    QFETCH(int, form);
    QFETCH(int, separator);
    QFETCH(QStringList, header);
    QFETCH(QStringList, ben);
    const auto editor = StartOnBook();
    TExportDlg& dialog = editor->ExportDlg();
    dialog.Load();
    // The radio button picks the layout; the entry form combo applies only to the entries table.
    Find<QRadioButton>(&dialog, entries ? "EntriesButton" : "AveragesButton")->setChecked(true);
    QCOMPARE(Find<QComboBox>(&dialog, "EntryFormCombo")->isEnabled(), entries);
    Find<QComboBox>(&dialog, "EntryFormCombo")->setCurrentIndex(form);
    Find<QComboBox>(&dialog, "SeparatorCombo")->setCurrentIndex(separator);
    // accept stores the choices that ExportToPath then uses.
    dialog.accept();

    const QString path = home_->Path(QStringLiteral("out.csv"));
    // Writes straight to the given path, without the save dialog.
    QVERIFY(editor->ExportToPath(path));
    QVERIFY2(prompter_->Shown().empty(), qPrintable(prompter_->ShownTexts().join('\n')));
    const TCsvTable table = ReadCsv(ReadFile(path));
    // Reading the file back detects its separator, which must be the one chosen.
    QCOMPARE(table.Separator, (std::array<char, 3>{',', ';', '\t'}[separator]));
    // A header row and one row each for Ann and Ben.
    QCOMPARE(table.Rows.size(), std::size_t{3});
    const auto row = [&table](std::size_t r) {
        QStringList fields;
        for (const std::string& field : table.Rows[r].Fields)
            fields << QString::fromStdString(field);
        return fields;
    };
    QCOMPARE(row(0), header);
    // Only Ben's leading fields are compared; the averages that follow are checked on Ann's row.
    QCOMPARE(row(2).mid(0, ben.size()), ben);
    const TGradebookData& book = editor->GradeGrid1()->Gradebook();
    // Ann's average and letter are found by column title, so both layouts share the check, and
    // compared with the book's own values formatted the same way.
    QCOMPARE(row(1).at(header.indexOf(QStringLiteral("Average"))),
             QString::fromStdString(FormatReal(book.Students[0].Average)));
    QCOMPARE(row(1).at(header.indexOf(QStringLiteral("Letter"))),
             QString::fromStdString(book.LetterFor(book.Students[0].Average)));
    // Exporting leaves the book unmodified.
    QVERIFY(!editor->GradeGrid1()->Modified());
}

// The save dialog proposes "class.csv" beside the book; exporting leaves the book unmodified.
void TestCsvDialogs::exportProposesTheBooksNameAndLeavesItUnmodified() {
    const auto form = StartOnBook();
    TGradeGrid* grid = form->GradeGrid1();
    const std::string before = SavedBytes(grid->Gradebook(), home_->Path(QStringLiteral("a.gbd")));
    const QString path = home_->Path(QStringLiteral("chosen.csv"));
    // Scripted answer for the save dialog that the Export command shows after its own dialog.
    dialogs_->Answer(path);
    const int handled =
        HandleDialogs([&] { form->Action(kExport)->trigger(); }, {[](QWidget* dialog) {
                          QVERIFY(qobject_cast<TExportDlg*>(dialog));
                          Find<QRadioButton>(dialog, "AveragesButton")->setChecked(true);
                          Find<QPushButton>(dialog, "OKBtn")->click();
                      }});
    QCOMPARE(handled, 1);
    // One save request was made, and it is checked for the proposed name, folder and extension.
    QCOMPARE(dialogs_->Requests().size(), std::size_t{1});
    const TFileDialogRequest& request = dialogs_->Requests()[0].Request;
    QCOMPARE(dialogs_->Requests()[0].Kind, TFileDialogKind::fdSave);
    QCOMPARE(request.FileName, QStringLiteral("class.csv"));
    // Canonical paths, so different spellings of the same folder compare equal.
    QCOMPARE(QDir(request.InitialFolder).canonicalPath(),
             QDir(home_->Path(QStringLiteral("."))).canonicalPath());
    QCOMPARE(request.DefaultExtension, QStringLiteral("csv"));
    // The file was written where the save dialog answered.
    QVERIFY(QFile::exists(path));
    QVERIFY(!grid->Modified());
    QCOMPARE(SavedBytes(grid->Gradebook(), home_->Path(QStringLiteral("b.gbd"))), before);
}

// With the averages hidden, typing recomputes nothing; the export still has the new average.
void TestCsvDialogs::exportHasTheAverageOfWhatWasTyped() {
    const auto form = StartOnBook();
    TGradeGrid* grid = form->GradeGrid1();
    // Averages are hidden, so typing does not update them on screen.
    grid->SetShowAverages(false);
    // Accepts the dialog's default choices, which export the averages with Ann's average in field
    // 2.
    form->ExportDlg().Load();
    form->ExportDlg().accept();
    const QString path = home_->Path(QStringLiteral("out.csv"));
    // Row 1 is Ann and field 2 follows Name and ID; a failed write gives a text no average can
    // equal.
    const auto annAverage = [&] {
        if (!form->ExportToPath(path)) return std::string("(not written)");
        return ReadCsv(ReadFile(path)).Field(1, 2);
    };
    const std::string before = annAverage();
    // Moves to Ann's test cell, the grade at index 1.
    QVERIFY(grid->SetCurrentCell(grid->ColumnOfGrade(1), grid->RowOfStudent(0)));
    // Selecting first makes the typed 40 replace 90 instead of adding to it.
    grid->InplaceEditor()->selectAll();
    QTest::keyClicks(grid->InplaceEditor(), QStringLiteral("40"));
    // The typed text reaches the book at once, without leaving the cell.
    QCOMPARE(grid->Gradebook().Students[0].Entries[1], std::string("40"));
    const std::string after = annAverage();

    // A saved and reloaded copy computes Ann's average afresh, giving the value the export must
    // match.
    const QString saved = home_->Path(QStringLiteral("typed.gbd"));
    grid->Gradebook().SaveToFile(saved.toStdString());
    TGradebookData reloaded;
    reloaded.LoadFromFile(saved.toStdString());
    QCOMPARE(after, FormatReal(reloaded.Students[0].Average));
    // Going from 90 to 40 on the test must change Ann's average; on failure the old value is
    // printed.
    QVERIFY2(after != before, before.c_str());
}

void TestCsvDialogs::failedExportKeepsThePreviousFile() {
    const auto form = StartOnBook();
    const QString path = home_->Path(QStringLiteral("out.csv"));
    // The previous content that a failed export must leave in place.
    WriteFile(path, "previous export\r\n");
    form->ExportDlg().Load();
    form->ExportDlg().accept();
    // The hook refuses every write, whatever its size.
    SetWriteFaultHook([](std::size_t) { return false; });
    // Answers the one error message.
    prompter_->Answer(TButton::btOK);
    QVERIFY(!form->ExportToPath(path));
    QCOMPARE(prompter_->Shown().size(), std::size_t{1});
    QCOMPARE(prompter_->Shown()[0].Kind, TMessageKind::mkError);
    // The error names the file; on failure the whole text is printed.
    QVERIFY2(prompter_->Shown()[0].Text.contains(QStringLiteral("out.csv")),
             qPrintable(prompter_->Shown()[0].Text));
    QCOMPARE(ReadFile(path), std::string("previous export\r\n"));
    // The pattern also matches names such as out.csv followed by a suffix, so no other file with
    // .csv in its name is left beside out.csv.
    QCOMPARE(
        QDir(home_->Path(QStringLiteral("."))).entryList({QStringLiteral("*.csv*")}, QDir::Files),
        QStringList{QStringLiteral("out.csv")});
}

void TestCsvDialogs::exportNeverReplacesTheGradebook() {
    const auto form = StartOnBook();
    const std::string before = ReadFile(BookPath());
    form->ExportDlg().Load();
    form->ExportDlg().accept();
    prompter_->Answer(TButton::btOK);
    // Exporting over the open book's own file is refused with one message, and the book's bytes
    // stay as they were.
    QVERIFY(!form->ExportToPath(BookPath()));
    QCOMPARE(prompter_->Shown().size(), std::size_t{1});
    QCOMPARE(ReadFile(BookPath()), before);
}

// Creates the application object and runs the slots above in order.
QTEST_MAIN(TestCsvDialogs)
#include "tst_csv_dialogs.moc"
