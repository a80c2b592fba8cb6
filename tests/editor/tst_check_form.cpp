// The "Check Results" window and locating its problems: the counters and the results list,
// Find and double click choosing a problem, Close and Help, and the main window going to a
// chosen problem, with and without averages shown, ignoring problems outside the table.

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTextBrowser>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>
#include <functional>
#include <memory>

#include "check_form.h"
#include "editor/editor_test_support.h"
#include "editor_help.h"
#include "editor_settings.h"
#include "grade_grid.h"
#include "gradebook.h"
#include "help.h"
#include "main_window.h"
#include "prompter.h"

using namespace tq;

// Tests the Check Results dialog and how the main window locates the problems it reports, against
// a three-student, three-grade book that has one invalid entry and one blank grade name. Before
// each test, init makes a fresh home and refills the book, and it installs a scripted prompter
// whose Shown list is checked to prove that no message appeared; cleanup uninstalls it. Dialog
// tests build a TCheckForm directly and drive it with clicks. Locate tests save the book, start
// the editor on it and call LocateProblem, using HandleDialogs whenever a modal window appears.
// The metatype declaration lets TErrorFinder serve as a data column and be read with QFETCH.
Q_DECLARE_METATYPE(tq::TErrorFinder)

namespace {

// Ann, Ben and Cid with grades Quiz 1, Quiz 2 and a third without a name. Cid's Quiz 2 entry
// is invalid, Ben's Quiz 1 entry blank.
void FillBook(TGradebookData& book) {
    // The third name is empty, which the check reports as the warning "Grade name number 3 is
    // blank".
    for (const char* name : {"Quiz 1", "Quiz 2", ""}) {
        book.Grades.Add(std::make_unique<TGrade>()).Name = name;
    }
    // One row per student and one column per grade, so 3 × 3 gives the 9 entries counted. Ben's ""
    // is the one blank, and Cid's "abc" is the invalid entry at student index 2, grade index 1.
    const std::vector<std::vector<std::string>> entries = {
        {"90", "85", "70"}, {"", "75", "80"}, {"60", "abc", "65"}};
    const char* names[] = {"Ann", "Ben", "Cid"};
    // j indexes entries and names together, and both have three members.
    for (std::size_t j = 0; j < entries.size(); ++j) {
        TStudent& student = book.Students.Add(std::make_unique<TStudent>());
        student.Name = names[j];
        student.Entries = entries[j];
    }
}

// The exact text of the error line, used both to find the line and to compare it.
const QString kInvalidEntry =
    QStringLiteral("Entry of \"abc\" for student \"Cid\" & grade \"Quiz 2\" is invalid");

// The match is exact and in the description column only. It returns null when no line matches, so
// ChooseLine can fail with the text it looked for.
QTreeWidgetItem* LineWithText(QTreeWidget* list, const QString& text) {
    const QList<QTreeWidgetItem*> found = list->findItems(text, Qt::MatchExactly, 0);
    return found.isEmpty() ? nullptr : found.front();
}

// Selects the line and chooses it with "&Find" or a double click.
void ChooseLine(TCheckForm& form, const QString& text, bool doubleClick) {
    QTreeWidget* list = form.ResultsList();
    QTreeWidgetItem* line = LineWithText(list, text);
    // On failure this returns from ChooseLine only, and the caller's own checks then fail.
    QVERIFY2(line, qPrintable("the list has the line " + text));
    // Making the line current first matters because Find acts on the current item.
    list->setCurrentItem(line);
    if (doubleClick) {
        // A double click as the window system delivers it: a click, then the double click.
        const QPoint centre = list->visualItemRect(line).center();
        // visualItemRect is in viewport coordinates, so both clicks go to the viewport and not to
        // the tree widget itself.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, centre);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, centre);
    } else {
        QTest::mouseClick(form.FindBtn(), Qt::LeftButton);
    }
}

}  // namespace

class TestCheckForm : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void init();
    void cleanup();

    void countersAndLines();
    void emptyBookGivesNoLines();
    void choosingALineYieldsItsFinder_data();
    void choosingALineYieldsItsFinder();
    void findWithoutASelectionKeepsTheWindowOpen();
    void closeChoosesNothing();
    void nextCheckForgetsTheChosenProblem();
    void helpShowsTheCheckingTopic();
    void severityColumnTakesTheRestOfTheWidth();

    void locate_data();
    void locate();
    void locateOpensTheProperties_data();
    void locateOpensTheProperties();
    void checkCommandGoesToTheChosenProblem();

  private:
    QString Path(const QString& name) const { return home_->Path(name); }
    // The editor started on a saved copy of the test book.
    std::unique_ptr<TGradebookForm> StartOnTheBook();

    // Replaced in init, which destroys the previous test's home before the new one exists.
    std::unique_ptr<TTestHome> home_;
    TScriptedPrompter prompter_;
    // Cleared and refilled for each test, because tests such as StartOnTheBook save it and the
    // editor may read it.
    TGradebookData book_;
};

void TestCheckForm::initTestCase() {
    // Test mode points QStandardPaths at test locations, so the user's own settings stay
    // untouched.
    QStandardPaths::setTestModeEnabled(true);
    // Tests close and open windows in turn, and the application must not quit between them.
    QApplication::setQuitOnLastWindowClosed(false);
}

void TestCheckForm::init() {
    home_ = std::make_unique<TTestHome>();
    QVERIFY(home_->IsValid());
    book_.Clear();
    FillBook(book_);
    prompter_.Clear();
    SetPrompter(&prompter_);
}

void TestCheckForm::cleanup() { SetPrompter(nullptr); }

void TestCheckForm::countersAndLines() {
    TCheckForm form;
    form.LoadCheck(book_);
    QCOMPARE(form.windowTitle(), QStringLiteral("Check Results"));
    // Counters traced: 1 error (Cid's "abc"), 1 warning (the blank third grade name), 9 entries, 1
    // blank (Ben's Quiz 1).
    QCOMPARE(form.ErrorsEdit()->text(), QStringLiteral("1"));
    QCOMPARE(form.WarningsEdit()->text(), QStringLiteral("1"));
    QCOMPARE(form.EntriesEdit()->text(), QStringLiteral("9"));
    QCOMPARE(form.BlanksEdit()->text(), QStringLiteral("1"));
    for (const QLineEdit* counter :
         {form.ErrorsEdit(), form.WarningsEdit(), form.EntriesEdit(), form.BlanksEdit()}) {
        QVERIFY2(counter->isReadOnly(), qPrintable(counter->objectName()));
    }

    QTreeWidget* list = form.ResultsList();
    QCOMPARE(list->headerItem()->text(0), QStringLiteral("Description"));
    QCOMPARE(list->headerItem()->text(1), QStringLiteral("Severity"));
    QCOMPARE(list->columnWidth(0), 500);
    // Only two lines: the blank entry is counted but not listed, and the warning line comes before
    // the error.
    QCOMPARE(list->topLevelItemCount(), 2);
    QCOMPARE(list->topLevelItem(0)->text(0), QStringLiteral("Grade name number 3 is blank"));
    QCOMPARE(list->topLevelItem(0)->text(1), QStringLiteral("Warning"));
    QCOMPARE(list->topLevelItem(1)->text(0), kInvalidEntry);
    QCOMPARE(list->topLevelItem(1)->text(1), QStringLiteral("Error"));
    QVERIFY(form.FindBtn()->isDefault());
    QCOMPARE(HelpContext(&form), kCheckHelpContext);
}

void TestCheckForm::emptyBookGivesNoLines() {
    TCheckForm form;
    form.LoadCheck(book_);
    TGradebookData empty;
    // Loading an empty book after a full one shows that LoadCheck replaces the lines and counters
    // rather than adding to them.
    form.LoadCheck(empty);
    QCOMPARE(form.ResultsList()->topLevelItemCount(), 0);
    for (const QLineEdit* counter :
         {form.ErrorsEdit(), form.WarningsEdit(), form.EntriesEdit(), form.BlanksEdit()}) {
        QCOMPARE(counter->text(), QStringLiteral("0"));
    }
}

void TestCheckForm::choosingALineYieldsItsFinder_data() {
    QTest::addColumn<bool>("doubleClick");
    QTest::addColumn<QString>("line");
    QTest::addColumn<TErrorFinder>("finder");
    // The fields are kind, then two indices. For the entry they are student 2 (Cid) and grade 1
    // (Quiz 2); for the blank grade name, the grade index 2 sits in the second field.
    const TErrorFinder entry{fkEntry, 2, 1};
    const TErrorFinder grade{fkGrade, 2, 0};
    QTest::newRow("Find on the invalid entry") << false << kInvalidEntry << entry;
    QTest::newRow("double click on the invalid entry") << true << kInvalidEntry << entry;
    QTest::newRow("Find on the blank grade name")
        << false << "Grade name number 3 is blank" << grade;
}

void TestCheckForm::choosingALineYieldsItsFinder() {
    QFETCH(bool, doubleClick);
    QFETCH(QString, line);
    QFETCH(TErrorFinder, finder);
    TCheckForm form;
    form.LoadCheck(book_);
    form.show();
    // The window must be exposed before mouse clicks reach its widgets.
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    ChooseLine(form, line, doubleClick);
    QVERIFY2(!form.isVisible(), "choosing a line closes the window");
    QCOMPARE(form.result(), int(QDialog::Accepted));
    QVERIFY(form.ChosenFinder().has_value());
    QCOMPARE(*form.ChosenFinder(), finder);
    // Choosing a line also empties the list.
    QCOMPARE(form.ResultsList()->topLevelItemCount(), 0);
}

void TestCheckForm::findWithoutASelectionKeepsTheWindowOpen() {
    TCheckForm form;
    form.LoadCheck(book_);
    form.show();
    // No line is current, so Find neither chooses nor closes.
    QTest::mouseClick(form.FindBtn(), Qt::LeftButton);
    QVERIFY(form.isVisible());
    QVERIFY(!form.ChosenFinder().has_value());
}

void TestCheckForm::closeChoosesNothing() {
    TCheckForm form;
    form.LoadCheck(book_);
    form.show();
    // A line is current, yet Close still yields no finder.
    form.ResultsList()->setCurrentItem(form.ResultsList()->topLevelItem(1));
    QTest::mouseClick(form.CloseBtn(), Qt::LeftButton);
    QVERIFY(!form.isVisible());
    QVERIFY(!form.ChosenFinder().has_value());
    QCOMPARE(form.ResultsList()->topLevelItemCount(), 0);
}

void TestCheckForm::nextCheckForgetsTheChosenProblem() {
    TCheckForm form;
    form.LoadCheck(book_);
    form.show();
    ChooseLine(form, kInvalidEntry, false);
    QVERIFY(form.ChosenFinder().has_value());
    // Reloading drops the earlier choice and lists the lines again.
    form.LoadCheck(book_);
    QVERIFY(!form.ChosenFinder().has_value());
    QCOMPARE(form.ResultsList()->topLevelItemCount(), 2);
}

// The shipped page of context 667.
void TestCheckForm::helpShowsTheCheckingTopic() {
    // Reads the help pages from the source tree, with TQ_SOURCE_DIR defined at build time.
    THelpSystem help(QStringLiteral(TQ_SOURCE_DIR "/resources/help/Gradebook"),
                     GradebookHelpTopics());
    TCheckForm form;
    form.SetHelpSystem(&help);
    form.LoadCheck(book_);
    form.show();
    QTest::mouseClick(form.HelpBtn(), Qt::LeftButton);
    QVERIFY2(help.Window(), "the help window opened");
    QCOMPARE(help.Window()->Browser()->documentTitle(), QStringLiteral("Checking the Gradebook"));
    QVERIFY2(form.isVisible(), "help keeps the window open");
    // No message was recorded, so no "not found" prompt appeared.
    QVERIFY2(prompter_.Shown().empty(), "the page was found");
}

void TestCheckForm::severityColumnTakesTheRestOfTheWidth() {
    TCheckForm form;
    form.LoadCheck(book_);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QTreeWidget* list = form.ResultsList();
    // The severity column fills the list's width less the first column's 500 and 4 more.
    QCOMPARE(list->columnWidth(1), list->width() - 500 - 4);
}

std::unique_ptr<TGradebookForm> TestCheckForm::StartOnTheBook() {
    const QString path = Path(QStringLiteral("class.gbd"));
    // Saved into the test's home and passed as the editor's first argument so that it opens as the
    // first gradebook.
    book_.SaveToFile(path.toStdString());
    auto form = StartEditor({path});
    // Only warns; the comparisons that follow then fail with their own message.
    if (form->GradeGrid1()->FileName() != path) qWarning("the gradebook was not opened");
    return form;
}

void TestCheckForm::locate_data() {
    QTest::addColumn<TErrorFinder>("finder");
    QTest::addColumn<bool>("averages");
    // The student and grade of the cell made current; -1 leaves the current cell.
    QTest::addColumn<int>("student");
    QTest::addColumn<int>("grade");
    // Every case runs with and without averages, because averages shift the data cells.
    for (const bool averages : {true, false}) {
        const QByteArray shown = averages ? " with averages" : " without averages";
        // Example: with averages the entry {2, 1} puts the current cell at row 2+1+1 = 4 and
        // column 1+1+1 = 3; without them, at row 3 and column 2.
        QTest::newRow("entry" + shown) << TErrorFinder{fkEntry, 2, 1} << averages << 2 << 1;
        // A student finder moves only the row, so the column stays where it was.
        QTest::newRow("student row" + shown)
            << TErrorFinder{fkStudent, 1, 1} << averages << 1 << -1;
        // Index 3 is past the three students, so nothing moves; the same holds for grade index 3,
        // negative indices and grade 7.
        QTest::newRow("student outside" + shown)
            << TErrorFinder{fkStudent, 3, 1} << averages << -1 << -1;
        QTest::newRow("entry of a student outside" + shown)
            << TErrorFinder{fkEntry, 3, 0} << averages << -1 << -1;
        QTest::newRow("entry of a grade outside" + shown)
            << TErrorFinder{fkEntry, 0, 3} << averages << -1 << -1;
        QTest::newRow("negative indices" + shown)
            << TErrorFinder{fkEntry, -1, -1} << averages << -1 << -1;
        QTest::newRow("grade outside" + shown)
            << TErrorFinder{fkGrade, 7, 0} << averages << -1 << -1;
        // Category grades and the unknown kind 9 also leave the current cell alone.
        QTest::newRow("category grades" + shown)
            << TErrorFinder{fkCategoryGrades, 0, 0} << averages << -1 << -1;
        QTest::newRow("unknown kind" + shown) << TErrorFinder{9, 1, 1} << averages << -1 << -1;
    }
}

void TestCheckForm::locate() {
    QFETCH(TErrorFinder, finder);
    QFETCH(bool, averages);
    QFETCH(int, student);
    QFETCH(int, grade);
    const auto form = StartOnTheBook();
    TGradeGrid* grid = form->GradeGrid1();
    // Averages are set before the starting cell is read, so row and col are those of the grid as
    // tested.
    grid->SetShowAverages(averages);
    const int col = grid->Col();
    const int row = grid->Row();
    QVERIFY(grid->CanSelectCell(col, row));

    form->LocateProblem(finder);
    // One extra row and column precede the data when averages show, and one always does, as the
    // expected values add.
    const int shift = averages ? 1 : 0;
    QCOMPARE(grid->Row(), student < 0 ? row : student + shift + 1);
    QCOMPARE(grid->Col(), grade < 0 ? col : grade + shift + 1);
    QVERIFY2(grid->CanSelectCell(grid->Col(), grid->Row()), "the selection stays valid");
    QVERIFY(prompter_.Shown().empty());
}

void TestCheckForm::locateOpensTheProperties_data() {
    QTest::addColumn<TErrorFinder>("finder");
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<int>("student");
    QTest::addColumn<int>("grade");
    // A grade finder carries its grade index in the second field, so {fkGrade, 1, 0} expects
    // column 1 while the student is not checked.
    QTest::newRow("grade") << TErrorFinder{fkGrade, 1, 0} << "GradeDlg" << -1 << 1;
    QTest::newRow("student") << TErrorFinder{fkStudent, 2, 0} << "StudentDlg" << 2 << -1;
}

// The dialog opens on the located grade or student, which is current while it shows.
void TestCheckForm::locateOpensTheProperties() {
    QFETCH(TErrorFinder, finder);
    QFETCH(QString, dialog);
    QFETCH(int, student);
    QFETCH(int, grade);
    const auto form = StartOnTheBook();
    const TGradeGrid* grid = form->GradeGrid1();
    // The checks run inside the handler while the dialog is still modal, and HandleDialogs then
    // closes it without accepting.
    const int shown = HandleDialogs([&] { form->LocateProblem(finder); }, {[&](QWidget* modal) {
                                        QCOMPARE(modal->objectName(), dialog);
                                        if (student >= 0) {
                                            QCOMPARE(grid->Row(), grid->RowOfStudent(student));
                                        }
                                        if (grade >= 0) {
                                            QCOMPARE(grid->Col(), grid->ColumnOfGrade(grade));
                                        }
                                    }});
    // Exactly one dialog appeared, and it was handled.
    QCOMPARE(shown, 1);
    // Closing the dialog rather than accepting it must leave the grid unmodified.
    QVERIFY2(!grid->Modified(), "closing the dialog changes nothing");
}

void TestCheckForm::checkCommandGoesToTheChosenProblem() {
    const auto form = StartOnTheBook();
    TGradeGrid* grid = form->GradeGrid1();
    // Triggers the command through its action, as the menu would.
    const auto check = [&] { form->Action(QStringLiteral("CheckAction"))->trigger(); };
    // The handler chooses Cid's invalid entry in the Check Results window, and the main window
    // must then go to that entry.
    QCOMPARE(HandleDialogs(check, {[](QWidget* modal) {
                               auto* results = qobject_cast<TCheckForm*>(modal);
                               QVERIFY2(results, "the Check Results window is shown");
                               QCOMPARE(results->ErrorsEdit()->text(), QStringLiteral("1"));
                               ChooseLine(*results, kInvalidEntry, false);
                           }}),
             1);
    // Finder {fkEntry, 2, 1} resolves to grade 1's column and student 2's row.
    QCOMPARE(grid->Col(), grid->ColumnOfGrade(1));
    QCOMPARE(grid->Row(), grid->RowOfStudent(2));
    QVERIFY2(!grid->Modified(), "checking changes nothing the teacher typed");
}

// QTEST_MAIN creates the application and runs every private slot; the moc include is needed
// because the Q_OBJECT class lives in this file.
QTEST_MAIN(TestCheckForm)
#include "tst_check_form.moc"
