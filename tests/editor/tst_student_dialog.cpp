// The student properties dialog: new and existing students, the fields read back at OK, and
// the Grade Override page that only the gradebook's extras offer.

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest>
#include <memory>

#include "editor_help.h"
#include "gradebook.h"
#include "help.h"
#include "student_dialog.h"

using namespace tq;

namespace {

// Entries, order and the override are set as well as the edited fields, so the tests can check
// that the dialog keeps what it does not show.
TStudent Ann() {
    TStudent student;
    student.Name = "Ann";
    student.ID = "A-1";
    student.Notes = "first row\nwindow seat";
    student.Entries = {"90", "", "B"};
    student.UserOrder = 4;
    student.SetOverride(true);
    student.OverrideGrade = "B+";
    return student;
}

// qFatal ends the whole run when a control is missing, so a renamed control fails loudly instead
// of crashing later on null.
template <class Control>
Control* Find(QWidget& dialog, const char* name) {
    auto* control = dialog.findChild<Control*>(QString::fromLatin1(name));
    if (!control) qFatal("the dialog has no control %s", name);
    return control;
}

void Press(QWidget& dialog, const char* button) {
    QTest::mouseClick(Find<QPushButton>(dialog, button), Qt::LeftButton);
}

}  // namespace

class TestStudentDialog : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();

    void newStudentStartsEmptyWithTheCursorInName();
    void existingStudentOpensWithTheCursorInID();
    void okReadsTheFieldsAndKeepsTheRest();
    void cancelChangesNothing();
    void overridePageOnlyWithExtras();
    void overrideIsStoredAsTyped();

  private:
    // SetOverrideEnabled decides whether the Grade Override page is offered; it is set before any
    // student is loaded.
    std::unique_ptr<TStudentDlg> NewDialog(bool overrideEnabled) {
        auto dialog = std::make_unique<TStudentDlg>(*help_);
        dialog->SetOverrideEnabled(overrideEnabled);
        return dialog;
    }

    std::unique_ptr<THelpSystem> help_;
};

// One help system is created for the whole run and shared by every dialog built through NewDialog.
void TestStudentDialog::initTestCase() { help_ = CreateGradebookHelp(); }

void TestStudentDialog::newStudentStartsEmptyWithTheCursorInName() {
    auto dialog = NewDialog(true);
    // Ann is loaded for editing first, so LoadNew must visibly drop her data rather than just
    // start from an untouched dialog.
    dialog->LoadEdit(Ann());
    dialog->LoadNew();
    dialog->show();
    // Waiting until the window is active makes the focus checks meaningful, since
    // QApplication::focusWidget is only set for the active window.
    QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
    QCOMPARE(dialog->windowTitle(), QStringLiteral("New Student Properties"));
    QCOMPARE(Find<QLineEdit>(*dialog, "NameEdit")->text(), QString());
    QCOMPARE(Find<QLineEdit>(*dialog, "IDEdit")->text(), QString());
    QCOMPARE(Find<QPlainTextEdit>(*dialog, "NotesMemo")->toPlainText(), QString());
    QVERIFY(!Find<QCheckBox>(*dialog, "OverrideBox")->isChecked());
    QCOMPARE(QApplication::focusWidget(), Find<QLineEdit>(*dialog, "NameEdit"));

    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Dee"));
    Press(*dialog, "OKBtn");
    // A new student gets only the typed name: no entries and no override.
    QCOMPARE(dialog->Student().Name, std::string("Dee"));
    QVERIFY(dialog->Student().Entries.empty());
    QVERIFY(!dialog->Student().HasOverride());
}

void TestStudentDialog::existingStudentOpensWithTheCursorInID() {
    auto dialog = NewDialog(false);
    dialog->LoadEdit(Ann());
    dialog->show();
    QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Student Properties"));
    QCOMPARE(Find<QTabWidget>(*dialog, "Pages")->currentIndex(), 0);
    QCOMPARE(Find<QLineEdit>(*dialog, "NameEdit")->text(), QStringLiteral("Ann"));
    QCOMPARE(Find<QPlainTextEdit>(*dialog, "NotesMemo")->toPlainText(),
             QStringLiteral("first row\nwindow seat"));
    // For an existing student the cursor starts in the ID field, not the name.
    QCOMPARE(QApplication::focusWidget(), Find<QLineEdit>(*dialog, "IDEdit"));
}

void TestStudentDialog::okReadsTheFieldsAndKeepsTheRest() {
    auto dialog = NewDialog(false);
    dialog->LoadEdit(Ann());
    dialog->show();
    auto* id = Find<QLineEdit>(*dialog, "IDEdit");
    // selectAll makes the typing replace the old ID; the notes editor is not selected, so "!" is
    // inserted at the cursor in front of the old text.
    id->selectAll();
    QTest::keyClicks(id, QStringLiteral("A-2"));
    QTest::keyClicks(Find<QPlainTextEdit>(*dialog, "NotesMemo"), QStringLiteral("!"));
    Press(*dialog, "OKBtn");
    const TStudent& student = dialog->Student();
    QCOMPARE(student.ID, std::string("A-2"));
    QCOMPARE(student.Notes, std::string("!first row\nwindow seat"));
    // Name, entries and user order are not touched in the test and come back unchanged from Ann.
    QCOMPARE(student.Name, std::string("Ann"));
    QCOMPARE(student.Entries, Ann().Entries);
    QCOMPARE(student.UserOrder, 4);
}

void TestStudentDialog::cancelChangesNothing() {
    auto dialog = NewDialog(true);
    dialog->LoadEdit(Ann());
    dialog->show();
    QTest::keyClicks(Find<QLineEdit>(*dialog, "NameEdit"), QStringLiteral("x"));
    Find<QCheckBox>(*dialog, "OverrideBox")->click();
    Press(*dialog, "CancelBtn");
    // Cancel rejects the dialog and Student() still holds Ann as loaded, with the name typing and
    // the override click both dropped.
    QCOMPARE(dialog->result(), int(QDialog::Rejected));
    QCOMPARE(dialog->Student().Name, std::string("Ann"));
    QVERIFY(dialog->Student().HasOverride());
}

void TestStudentDialog::overridePageOnlyWithExtras() {
    auto dialog = NewDialog(false);
    dialog->LoadEdit(Ann());
    dialog->show();
    auto* pages = Find<QTabWidget>(*dialog, "Pages");
    // Without extras the tab bar is hidden and the override page is not shown, so only the
    // properties are editable.
    QVERIFY2(!pages->tabBar()->isVisible(), "no tabs without extras");
    QVERIFY(!pages->isTabVisible(1));
    QTest::keyClicks(Find<QLineEdit>(*dialog, "NameEdit"), QStringLiteral("e"));
    Press(*dialog, "OKBtn");
    QCOMPARE(dialog->Student().Name, std::string("Anne"));
    // With the page hidden, OK still keeps the student's override flag and grade as they were.
    QVERIFY2(dialog->Student().HasOverride(), "the override stays as it was");
    QCOMPARE(dialog->Student().OverrideGrade, std::string("B+"));

    // The same dialog is switched to extras and reloaded, which shows the page can be turned on
    // between showings.
    dialog->SetOverrideEnabled(true);
    dialog->LoadEdit(Ann());
    dialog->show();
    QVERIFY(pages->tabBar()->isVisible());
    QCOMPARE(pages->tabText(0), QStringLiteral("Properties"));
    QCOMPARE(pages->tabText(1), QStringLiteral("Grade Override"));
    QCOMPARE(pages->currentIndex(), 0);
    pages->setCurrentIndex(1);
    auto* box = Find<QCheckBox>(*dialog, "OverrideBox");
    QVERIFY(box->isChecked());
    QCOMPARE(Find<QLineEdit>(*dialog, "OverrideGradeEdit")->text(), QStringLiteral("B+"));
    box->click();
    Press(*dialog, "OKBtn");
    QVERIFY(!dialog->Student().HasOverride());
    // Unchecking the box switches the override off but keeps the grade text, so checking it again
    // later brings "B+" back.
    QCOMPARE(dialog->Student().OverrideGrade, std::string("B+"));
}

void TestStudentDialog::overrideIsStoredAsTyped() {
    auto dialog = NewDialog(true);
    TStudent student = Ann();
    student.SetOverride(false);
    student.OverrideGrade.clear();
    dialog->LoadEdit(student);
    dialog->show();
    Find<QCheckBox>(*dialog, "OverrideBox")->click();
    QTest::keyClicks(Find<QLineEdit>(*dialog, "OverrideGradeEdit"), QStringLiteral(" b- "));
    Press(*dialog, "OKBtn");
    QVERIFY(dialog->Student().HasOverride());
    // The override grade is stored exactly as typed: lower case and the spaces around it are kept.
    QCOMPARE(dialog->Student().OverrideGrade, std::string(" b- "));
}

QTEST_MAIN(TestStudentDialog)
#include "tst_student_dialog.moc"
