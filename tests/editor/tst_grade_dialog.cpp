// The grade properties dialog driven through its controls, the scripted message boxes and file
// dialogs: OK that keeps untouched properties exactly, the fields read back, Extra Grade, the
// page rule, the import question and file choice, the import-date rules, the gradebook-wide
// values and Cancel; and the main window's grade and student commands that open the dialogs.

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QtTest>
#include <memory>

#include "editor_help.h"
#include "editor_settings.h"
#include "file_dialogs.h"
#include "fixtures/test_home.h"
#include "grade_dialog.h"
#include "grade_grid.h"
#include "gradebook.h"
#include "help.h"
#include "main_window.h"
#include "platform/modal_handler.h"
#include "prompter.h"
#include "student_dialog.h"

using namespace tq;

Q_DECLARE_METATYPE(tq::TButton)

namespace {

// Tab indices in the order the Pages widget holds them; pageRule checks the four tab titles
// against this order, so a reordered tab list must change these values too.
enum { kAveragePage = 0, kInformationPage = 1, kImportPage = 2, kAllGradesPage = 3 };

// The exact text the prompter must show before an existing grade is switched to importing;
// importQuestion compares it word for word.
const QString kOverwriteQuestion =
    QStringLiteral("Importing will overwrite existing grades, do you want to continue");

// A book with two categories (unless told otherwise), two grades and two students.
std::unique_ptr<TGradebookData> MakeBook(bool categories = true, bool extras = false) {
    // Both students get the same entries, 8 for Quiz 1 and 90 for Test 1, so class averages in the
    // editor tests follow from one student's scores.
    auto book = std::make_unique<TGradebookData>();
    if (categories) {
        for (const char* name : {"Tests", "Quizzes"}) {
            book->Categories.Add(std::make_unique<TCategory>()).Name = name;
        }
    }
    for (const char* name : {"Quiz 1", "Test 1"}) {
        book->Grades.Add(std::make_unique<TGrade>()).Name = name;
    }
    for (const char* name : {"Ann", "Ben"}) {
        TStudent& student = book->Students.Add(std::make_unique<TStudent>());
        student.Name = name;
        student.Entries = {"8", "90"};
    }
    // Extras on sets OptionFlags to 1; the Extra Grade box and the student override both depend on
    // it in the tests below.
    book->OptionFlags = extras ? 1 : 0;
    return book;
}

// A grade whose properties a field would show rounded.
TGrade OddGrade() {
    // Every number carries more digits than its field shows, so a dialog that wrote back the shown
    // text instead of the stored value would fail ExpectSameProperties. For example, Points
    // 12.3456 appears as "12.3".
    TGrade grade;
    grade.Name = "Lab";
    grade.Points = 12.3456;
    grade.Weight = 0.33333;
    grade.CategoryIndex = 1;
    grade.ExtraCredit = true;
    grade.Curve = true;
    grade.CurveAmount = 1.23456;
    grade.OmitClassAverage = true;
    grade.Date = 45306.75;
    grade.Notes = "bring goggles";
    return grade;
}

// Compares every property except Name, so callers can rename the grade and still demand the rest
// is bit-for-bit unchanged.
void ExpectSameProperties(const TGrade& actual, const TGrade& expected) {
    QCOMPARE(actual.Points, expected.Points);
    QCOMPARE(actual.Weight, expected.Weight);
    QCOMPARE(actual.CategoryIndex, expected.CategoryIndex);
    QCOMPARE(actual.ExtraCredit, expected.ExtraCredit);
    QCOMPARE(actual.Curve, expected.Curve);
    QCOMPARE(actual.CurveAmount, expected.CurveAmount);
    QCOMPARE(actual.OmitClassAverage, expected.OmitClassAverage);
    QCOMPARE(actual.IsExtraGrade(), expected.IsExtraGrade());
    QCOMPARE(actual.Date, expected.Date);
    QCOMPARE(actual.Notes, expected.Notes);
}

// qFatal aborts the whole run rather than failing one test, so a renamed control is reported at
// once instead of crashing later on a null pointer.
template <class Control>
Control* Find(QWidget& dialog, const char* name) {
    auto* control = dialog.findChild<Control*>(QString::fromLatin1(name));
    if (!control) qFatal("the dialog has no control %s", name);
    return control;
}

// Selecting all first makes the keystrokes replace the field's text; without it they would be
// appended to the loaded value.
void Type(QLineEdit* field, const QString& text) {
    field->selectAll();
    QTest::keyClicks(field, text);
}

// Clicks the button with the mouse so the dialog's own accept path runs, not a direct call to
// accept().
void ClickOK(QWidget& dialog) {
    QTest::mouseClick(Find<QPushButton>(dialog, "OKBtn"), Qt::LeftButton);
}

// Gives the import tests a readable gradebook file to link to.
void WriteLinkedBook(const QString& path) {
    auto book = MakeBook();
    book->SaveToFile(path.toStdString());
}

}  // namespace

class TestGradeDialog : public QObject {
    Q_OBJECT

  private slots:
    // Runs once before all tests, so the help system and application-wide settings are shared by
    // every test function.
    void initTestCase();
    // Runs before each test function: a fresh temporary home, default editor settings, and a
    // cleared prompter with a new file-dialog script.
    void init();
    // Runs after each test function and detaches the scripted objects.
    void cleanup();

    void okWithoutTouchingTheAverageKeepsEveryProperty();
    void editedFieldsAreRead_data();
    void editedFieldsAreRead();
    void gradeBoxReportsOnlyUserChanges();
    void extraGradeSetsWeightZeroAndOmitsTheClassAverage();
    void extraGradeBoxOnlyWithExtras();
    void newGradeStartsFresh();
    void pageRule();
    void pointsAreWeightsHidesWeightOnlyAfterOK();
    void okWritesTheGradebookWideValues();
    void cancelChangesNothing();

    void importQuestion_data();
    void importQuestion();
    void unreadableLinkedBookIsNotTaken();
    void importDateRules_data();
    void importDateRules();
    void helpPagesOfTheDialogsAndTheirFields();

    void gradeCommandsUseTheDialog();
    void studentCommandsUseTheDialog();
    void doubleClickOpensTheDialogOfTheCell();

  private:
    // Every dialog shares the one help system built in initTestCase.
    std::unique_ptr<TGradeDlg> NewDialog() { return std::make_unique<TGradeDlg>(*help_); }
    QString Path(const QString& name) const { return home_->Path(name); }
    std::unique_ptr<TGradebookForm> StartEditor(const QString& bookPath);

    std::unique_ptr<fixtures::TTestHome> home_;
    std::unique_ptr<THelpSystem> help_;
    TScriptedPrompter prompter_;
    // Rebuilt in every init so requests and queued answers never leak from one test into the next.
    std::unique_ptr<TScriptedFileDialogs> fileDialogs_;
};

void TestGradeDialog::initTestCase() {
    // Standard paths point into Qt's test locations, so the tests never touch the user's real
    // settings or files.
    QStandardPaths::setTestModeEnabled(true);
    // Closing a dialog or editor window must not end the application before the remaining tests
    // run.
    QApplication::setQuitOnLastWindowClosed(false);
    help_ = CreateGradebookHelp();
}

void TestGradeDialog::init() {
    home_ = std::make_unique<fixtures::TTestHome>();
    QVERIFY(home_->IsValid());
    // Settings are reset per test because several tests write DataSettings through OK, and later
    // tests expect the defaults again, such as DefaultPoints 100 and OmitZeros on.
    ProgramEditorSettings() = EditorSettings();
    // The file dialog's initial folder comes from this value; importQuestion checks it against the
    // home folder.
    DataSettings().DataFolder = home_->Folder().toStdString();
    prompter_.Clear();
    SetPrompter(&prompter_);
    fileDialogs_ = std::make_unique<TScriptedFileDialogs>();
    SetFileDialogs(fileDialogs_.get());
}

void TestGradeDialog::cleanup() {
    // The global pointers are cleared before fileDialogs_ is destroyed, so they never refer to a
    // deleted object.
    SetPrompter(nullptr);
    SetFileDialogs(nullptr);
    fileDialogs_.reset();
}

void TestGradeDialog::okWithoutTouchingTheAverageKeepsEveryProperty() {
    auto book = MakeBook();
    const TGrade original = OddGrade();
    auto dialog = NewDialog();
    dialog->LoadEdit(original, *book);
    dialog->show();
    // The field shows one decimal while the grade keeps 12.3456; the rest of this test proves OK
    // does not read the rounded text back.
    QCOMPARE(Find<QLineEdit>(*dialog, "PointsEdit")->text(), QStringLiteral("12.3"));
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Grade Properties"));
    // Only the name changes.
    Type(Find<QLineEdit>(*dialog, "NameEdit"), QStringLiteral("Lab 2"));
    ClickOK(*dialog);
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    QCOMPARE(dialog->Grade().Name, std::string("Lab 2"));
    ExpectSameProperties(dialog->Grade(), original);
    // OK on a single grade leaves the book-wide default points at 100.
    QCOMPARE(book->DefaultPoints, 100.0);
    // No message box appeared while the dialog was accepted.
    QVERIFY(prompter_.Shown().empty());
}

void TestGradeDialog::editedFieldsAreRead_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("points");
    QTest::addColumn<double>("weight");
    QTest::addColumn<double>("amount");
    // A change anywhere on the panel reads the edited fields only; untouched ones stay exact.
    QTest::newRow("points") << "PointsEdit"
                            << "20" << 20.0 << 0.33333 << 1.23456;
    // Text that is not a number reads as 0 rather than keeping the old value.
    QTest::newRow("points not a number") << "PointsEdit"
                                         << "ten" << 0.0 << 0.33333 << 1.23456;
    QTest::newRow("weight") << "WeightEdit"
                            << "2.5" << 12.3456 << 2.5 << 1.23456;
    QTest::newRow("curve amount") << "AmountEdit"
                                  << "3" << 12.3456 << 0.33333 << 3.0;
    // Only a point counts as the decimal separator, so "2,5" reads as 0.
    QTest::newRow("comma is no decimal point") << "AmountEdit"
                                               << "2,5" << 12.3456 << 0.33333 << 0.0;
}

void TestGradeDialog::editedFieldsAreRead() {
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(double, points);
    QFETCH(double, weight);
    QFETCH(double, amount);
    auto book = MakeBook();
    auto dialog = NewDialog();
    dialog->LoadEdit(OddGrade(), *book);
    dialog->show();
    // qPrintable turns the row's field name into the char* that Find expects.
    Type(Find<QLineEdit>(*dialog, qPrintable(field)), typed);
    // The curve box and the category change are made in every row, so the panel always counts as
    // changed. The row's expected numbers then show which fields were re-read and which kept their
    // exact loaded values.
    Find<QCheckBox>(*dialog, "CurveBox")->click();
    Find<QComboBox>(*dialog, "CategoryCombo")->setCurrentIndex(0);
    ClickOK(*dialog);
    const TGrade& grade = dialog->Grade();
    QCOMPARE(grade.Points, points);
    QCOMPARE(grade.Weight, weight);
    QCOMPARE(grade.CurveAmount, amount);
    QVERIFY2(!grade.Curve, "the curve box was switched off");
    QCOMPARE(grade.CategoryIndex, 0);
}

// The Options dialog shows grade after grade in one panel: program changes are no edits.
void TestGradeDialog::gradeBoxReportsOnlyUserChanges() {
    // The options panel on its own, without a dialog, so its changed flag and edited signal can be
    // checked directly.
    TGradeBox box;
    QSignalSpy edited(&box, &TGradeBox::edited);
    // Loading with a longer list and then shrinking it keeps the selection at index 1, and neither
    // step counts as a user edit.
    box.SetCategoryNames({"Tests", "Quizzes", "Labs"});
    box.LoadGrade(OddGrade());
    box.SetCategoryNames({"Tests", "Quizzes"});
    QVERIFY(!box.Changed());
    QCOMPARE(edited.count(), 0);
    QCOMPARE(box.findChild<QComboBox*>(QStringLiteral("CategoryCombo"))->currentIndex(), 1);

    // The weight field shows 0.333 for 0.33333, and the keystroke lands after the text. The typed
    // "5" therefore makes 0.3335, which is exactly what ReadGrade returns.
    QTest::keyClicks(box.findChild<QLineEdit*>(QStringLiteral("WeightEdit")), QStringLiteral("5"));
    QVERIFY(box.Changed());
    QCOMPARE(edited.count(), 1);
    QCOMPARE(box.ReadGrade().Weight, 0.3335);

    TGrade other;
    // With the index outside the list the combo shows no selection, yet ReadGrade still returns 7
    // after another box is clicked.
    other.CategoryIndex = 7;  // outside the list: no selection, and the index is kept
    box.LoadGrade(other);
    // The flag set by the earlier typing is reset by the new load.
    QVERIFY2(!box.Changed(), "loading clears the changed flag");
    QCOMPARE(box.findChild<QComboBox*>(QStringLiteral("CategoryCombo"))->currentIndex(), -1);
    box.findChild<QCheckBox*>(QStringLiteral("ExtraCreditBox"))->click();
    QCOMPARE(box.ReadGrade().CategoryIndex, 7);
    QVERIFY(box.ReadGrade().ExtraCredit);
}

void TestGradeDialog::extraGradeSetsWeightZeroAndOmitsTheClassAverage() {
    auto book = MakeBook(true, true);
    TGrade grade;
    // A nonzero weight before the click shows that choosing Extra Grade forces it to 0.
    grade.Weight = 3;
    auto dialog = NewDialog();
    dialog->LoadEdit(grade, *book);
    dialog->show();
    auto* extra = Find<QCheckBox>(*dialog, "ExtraGradeBox");
    // isVisible needs the dialog shown; the other Extra Grade test checks isHidden instead, which
    // does not.
    QVERIFY2(extra->isVisible(), "the box shows while the book's extras are enabled");
    extra->click();
    ClickOK(*dialog);
    QVERIFY(dialog->Grade().IsExtraGrade());
    QCOMPARE(dialog->Grade().Weight, 0.0);
    QVERIFY(dialog->Grade().OmitClassAverage);
}

void TestGradeDialog::extraGradeBoxOnlyWithExtras() {
    auto book = MakeBook(true, false);
    auto dialog = NewDialog();
    dialog->LoadEdit(OddGrade(), *book);
    // isHidden is used because this dialog is never shown, and isVisible would be false either
    // way.
    QVERIFY(Find<QCheckBox>(*dialog, "ExtraGradeBox")->isHidden());
    auto extras = MakeBook(true, true);
    dialog->LoadEdit(OddGrade(), *extras);
    QVERIFY(!Find<QCheckBox>(*dialog, "ExtraGradeBox")->isHidden());
}

void TestGradeDialog::newGradeStartsFresh() {
    auto book = MakeBook();
    DataSettings().DefaultPointsSetting = 25;
    auto dialog = NewDialog();
    // Editing first fills every field, so LoadNew must clear what the earlier load left behind.
    dialog->LoadEdit(OddGrade(), *book);
    dialog->LoadNew(*book);
    dialog->show();
    QCOMPARE(dialog->windowTitle(), QStringLiteral("New Grade Properties"));
    QCOMPARE(Find<QLineEdit>(*dialog, "NameEdit")->text(), QString());
    // A new grade takes its points from the program's default points setting, 25 here, not from
    // the book.
    QCOMPARE(Find<QLineEdit>(*dialog, "PointsEdit")->text(), QStringLiteral("25"));
    QCOMPARE(Find<QDateEdit>(*dialog, "DatePicker")->date(), QDate::currentDate());
    QCOMPARE(Find<QPlainTextEdit>(*dialog, "NotesMemo")->toPlainText(), QString());
    QVERIFY(!Find<QCheckBox>(*dialog, "ImportBox")->isChecked());
    // Focus starts in the name field, so the user can type the new grade's name at once.
    QCOMPARE(dialog->focusWidget(), Find<QLineEdit>(*dialog, "NameEdit"));

    Find<QDateEdit>(*dialog, "DatePicker")->setDate(QDate(2024, 1, 15));
    ClickOK(*dialog);
    // OK stores the picked day as the whole number 45306, with no fractional part.
    QCOMPARE(dialog->Grade().Date, 45306.0);
    QCOMPARE(dialog->Grade().Points, 25.0);
}

void TestGradeDialog::pageRule() {
    auto book = MakeBook();
    auto dialog = NewDialog();
    dialog->LoadEdit(OddGrade(), *book);
    dialog->show();
    auto* pages = Find<QTabWidget>(*dialog, "Pages");
    auto* name = Find<QLineEdit>(*dialog, "NameEdit");
    const QStringList titles = {pages->tabText(0), pages->tabText(1), pages->tabText(2),
                                pages->tabText(3)};
    QCOMPARE(titles, QStringList({"Average", "Information", "Import", "All Grades"}));
    // Average is visited last so the category and weight checks below run on the Average page.
    for (const int page : {kInformationPage, kImportPage, kAllGradesPage, kAveragePage}) {
        pages->setCurrentIndex(page);
        // The name field sits outside the All Grades page, or is hidden there, so it is visible on
        // every other tab.
        QCOMPARE(name->isVisible(), page != kAllGradesPage);
    }
    QVERIFY(Find<QComboBox>(*dialog, "CategoryCombo")->isVisible());
    QVERIFY(Find<QLineEdit>(*dialog, "WeightEdit")->isVisible());

    // Loading again starts on "Average"; without categories the list is hidden.
    pages->setCurrentIndex(kAllGradesPage);
    // A book without categories hides the category list on the next load.
    auto plain = MakeBook(false);
    dialog->LoadEdit(OddGrade(), *plain);
    QCOMPARE(pages->currentIndex(), int(kAveragePage));
    QVERIFY(name->isVisible());
    QVERIFY(!Find<QComboBox>(*dialog, "CategoryCombo")->isVisible());
}

void TestGradeDialog::pointsAreWeightsHidesWeightOnlyAfterOK() {
    auto book = MakeBook();
    auto dialog = NewDialog();
    dialog->LoadEdit(OddGrade(), *book);
    dialog->show();
    auto* pages = Find<QTabWidget>(*dialog, "Pages");
    pages->setCurrentIndex(kAllGradesPage);
    Find<QCheckBox>(*dialog, "PointsAreWeightsBox")->click();
    // The box only changes the dialog's view; the book flag is written on OK.
    QVERIFY2(!book->PointsAreWeights, "nothing reaches the book before OK");
    pages->setCurrentIndex(kAveragePage);
    // Points-are-weights hides the weight field and leaves points as the only value.
    QVERIFY(!Find<QLineEdit>(*dialog, "WeightEdit")->isVisible());
    QVERIFY(Find<QLineEdit>(*dialog, "PointsEdit")->isVisible());
    ClickOK(*dialog);
    QVERIFY(book->PointsAreWeights);

    // The next showing starts from the book's flag.
    dialog->LoadEdit(OddGrade(), *book);
    QVERIFY(Find<QCheckBox>(*dialog, "PointsAreWeightsBox")->isChecked());
    QVERIFY(!Find<QLineEdit>(*dialog, "WeightEdit")->isVisible());
}

void TestGradeDialog::okWritesTheGradebookWideValues() {
    auto book = MakeBook();
    book->DefaultWeight = 1.23456;
    auto dialog = NewDialog();
    dialog->LoadEdit(OddGrade(), *book);
    dialog->show();
    Find<QTabWidget>(*dialog, "Pages")->setCurrentIndex(kAllGradesPage);
    // The field shows two decimals, yet the unedited 1.23456 survives OK exactly, as the checks
    // below show.
    QCOMPARE(Find<QLineEdit>(*dialog, "DefaultWeightEdit")->text(), QStringLiteral("1.23"));
    Type(Find<QLineEdit>(*dialog, "DefaultPointsEdit"), QStringLiteral("50"));
    auto* omitZeros = Find<QCheckBox>(*dialog, "OmitZerosBox");
    // Checked because init reset the settings to their defaults.
    QVERIFY(omitZeros->isChecked());
    omitZeros->click();
    ClickOK(*dialog);
    // OK writes the default points to both the book and the program settings.
    QCOMPARE(book->DefaultPoints, 50.0);
    QCOMPARE(DataSettings().DefaultPointsSetting, 50.0);
    QCOMPARE(book->DefaultWeight, 1.23456);
    QCOMPARE(DataSettings().DefaultWeightSetting, 1.23456);
    QVERIFY(!DataSettings().OmitZeros);
}

void TestGradeDialog::cancelChangesNothing() {
    auto book = MakeBook();
    auto dialog = NewDialog();
    const TGrade original = OddGrade();
    dialog->LoadEdit(original, *book);
    dialog->show();
    Type(Find<QLineEdit>(*dialog, "NameEdit"), QStringLiteral("Other"));
    // Every kind of change is made before Cancel: grade fields, book-wide values and both
    // book-wide boxes.
    Type(Find<QLineEdit>(*dialog, "PointsEdit"), QStringLiteral("1"));
    Type(Find<QLineEdit>(*dialog, "DefaultPointsEdit"), QStringLiteral("7"));
    Find<QCheckBox>(*dialog, "OmitZerosBox")->click();
    Find<QCheckBox>(*dialog, "PointsAreWeightsBox")->click();
    QTest::mouseClick(Find<QPushButton>(*dialog, "CancelBtn"), Qt::LeftButton);
    QCOMPARE(dialog->result(), int(QDialog::Rejected));
    // Cancel leaves the book, the settings and the returned grade as they were loaded.
    QCOMPARE(book->DefaultPoints, 100.0);
    QCOMPARE(DataSettings().DefaultPointsSetting, 100.0);
    QVERIFY(DataSettings().OmitZeros);
    QVERIFY(!book->PointsAreWeights);
    QCOMPARE(dialog->Grade().Name, original.Name);
    ExpectSameProperties(dialog->Grade(), original);
}

void TestGradeDialog::importQuestion_data() {
    QTest::addColumn<bool>("newGrade");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<TButton>("answer");
    QTest::addColumn<bool>("fileChosen");
    QTest::addColumn<bool>("checked");
    // Columns: a new or existing grade, whether the overwrite question appears, the answer given,
    // whether a file is picked, and whether the import box ends up checked.
    QTest::newRow("existing, No") << false << true << TButton::btNo << false << false;
    QTest::newRow("existing, Yes, file") << false << true << TButton::btYes << true << true;
    QTest::newRow("existing, Yes, cancelled") << false << true << TButton::btYes << false << false;
    // A new grade has no grades to overwrite, so the file dialog opens without a question.
    QTest::newRow("new, file") << true << false << TButton::btYes << true << true;
    QTest::newRow("new, cancelled") << true << false << TButton::btYes << false << false;
}

void TestGradeDialog::importQuestion() {
    QFETCH(bool, newGrade);
    QFETCH(bool, asked);
    QFETCH(TButton, answer);
    QFETCH(bool, fileChosen);
    QFETCH(bool, checked);
    const QString linked = Path(QStringLiteral("other.gbd"));
    // The linked file exists before the click, so choosing it gives a readable book.
    WriteLinkedBook(linked);
    auto book = MakeBook();
    auto dialog = NewDialog();
    if (newGrade) {
        dialog->LoadNew(*book);
    } else {
        dialog->LoadEdit(OddGrade(), *book);
    }
    dialog->show();
    auto* group = Find<QGroupBox>(*dialog, "ImportGroup");
    Find<QTabWidget>(*dialog, "Pages")->setCurrentIndex(kImportPage);
    // The import group stays hidden until the box is checked.
    QVERIFY(!group->isVisible());
    if (asked) prompter_.Answer(answer);
    // The file dialog opens when no question is asked or the answer is Yes; after No it must not
    // open.
    const bool dialogShown = !asked || answer == TButton::btYes;
    // An empty path scripts a cancelled file dialog.
    if (dialogShown) fileDialogs_->Answer(fileChosen ? linked : QString());

    // The answers are queued before this click because the question and the file dialog come from
    // inside it.
    Find<QCheckBox>(*dialog, "ImportBox")->click();

    QCOMPARE(prompter_.ShownTexts(), asked ? QStringList{kOverwriteQuestion} : QStringList{});
    if (asked) QCOMPARE(prompter_.Shown().front().Buttons, TButtonSet::bsYesNo);
    QCOMPARE(fileDialogs_->Requests().size(), std::size_t(dialogShown ? 1 : 0));
    if (dialogShown) {
        const TFileDialogRequest& request = fileDialogs_->Requests().front().Request;
        QCOMPARE(request.Title, QStringLiteral("Select Gradebook"));
        QCOMPARE(request.Filter, QStringLiteral("Grade Book Files|*.gbd|All Files (*.*)|*.*"));
        // The initial folder is the data folder that init set to the home folder.
        QCOMPARE(request.InitialFolder, home_->Folder());
        QVERIFY(request.MustExist);
    }
    // The box stays checked only when a file was chosen; No or a cancelled dialog leaves it
    // unchecked.
    QCOMPARE(Find<QCheckBox>(*dialog, "ImportBox")->isChecked(), checked);
    QCOMPARE(group->isVisible(), checked);
    // The chosen path is shown with the platform's native separators.
    QCOMPARE(Find<QLineEdit>(*dialog, "FilenameEdit")->text(),
             checked ? QDir::toNativeSeparators(linked) : QString());
    ClickOK(*dialog);
    QCOMPARE(dialog->Grade().Import, checked);
}

// The mend of a damaged link: the reader's message, and the grade keeps its settings.
void TestGradeDialog::unreadableLinkedBookIsNotTaken() {
    // The file is written and closed inside the block, so it is complete on disk before the dialog
    // tries to read it.
    const QString damaged = Path(QStringLiteral("damaged.gbd"));
    {
        QFile file(damaged);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a gradebook at all");
    }
    auto book = MakeBook();
    DataSettings().DefaultTeacher = "Ms Reed";
    auto dialog = NewDialog();
    dialog->LoadNew(*book);
    dialog->show();
    fileDialogs_->Answer(damaged);
    // Acknowledges the error message the failed read is expected to show.
    prompter_.Answer(TButton::btOK);
    Find<QCheckBox>(*dialog, "ImportBox")->click();
    QCOMPARE(prompter_.Shown().size(), std::size_t(1));
    QCOMPARE(prompter_.Shown().front().Kind, TMessageKind::mkError);
    QVERIFY2(prompter_.Shown().front().Text.startsWith(
                 "Could not read the linked gradebook " + QDir::toNativeSeparators(damaged)),
             qPrintable(prompter_.Shown().front().Text));
    // After the read fails the box is unchecked again and no filename is kept.
    QVERIFY(!Find<QCheckBox>(*dialog, "ImportBox")->isChecked());
    QCOMPARE(Find<QLineEdit>(*dialog, "FilenameEdit")->text(), QString());
    ClickOK(*dialog);
    QVERIFY(!dialog->Grade().Import);
    QCOMPARE(dialog->Grade().ImportPath, std::string());
    // The failed read leaves the program's default teacher setting unchanged.
    QCOMPARE(DataSettings().DefaultTeacher, std::string("Ms Reed"));
}

void TestGradeDialog::importDateRules_data() {
    // cleared means OK resets ImportDate to 0; imported means the grade still imports after OK.
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("cleared");
    QTest::addColumn<bool>("imported");
    QTest::newRow("nothing changed") << "none" << false << true;
    QTest::newRow("only as letter") << "letter" << true << true;
    QTest::newRow("another file") << "change" << true << true;
    // Answering Yes but cancelling the file dialog switches import off and keeps the old path and
    // date.
    QTest::newRow("change cancelled") << "cancel" << false << false;
    QTest::newRow("import switched off") << "off" << false << false;
    // The linked file is deleted before OK; import is switched off, but the path and date stay.
    QTest::newRow("linked file gone") << "gone" << false << false;
}

// An imported grade edited in the dialog: what makes the next refresh import again.
void TestGradeDialog::importDateRules() {
    QFETCH(QString, action);
    QFETCH(bool, cleared);
    QFETCH(bool, imported);
    const QString linked = Path(QStringLiteral("linked.gbd"));
    const QString other = Path(QStringLiteral("other.gbd"));
    WriteLinkedBook(linked);
    WriteLinkedBook(other);
    TGrade grade = OddGrade();
    grade.SetImport(true);
    grade.ImportPath = QDir::toNativeSeparators(linked).toStdString();
    // A nonzero import date lets each row show whether OK cleared it.
    grade.ImportDate = 45000.5;
    auto book = MakeBook();
    auto dialog = NewDialog();
    dialog->LoadEdit(grade, *book);
    dialog->show();
    QCOMPARE(Find<QLineEdit>(*dialog, "FilenameEdit")->text(), QDir::toNativeSeparators(linked));
    QVERIFY(!Find<QGroupBox>(*dialog, "ImportGroup")->isHidden());
    if (action == QStringLiteral("letter")) {
        Find<QCheckBox>(*dialog, "AsLetterBox")->click();
    } else if (action == QStringLiteral("change") || action == QStringLiteral("cancel")) {
        // The Change button asks the overwrite question before opening the file dialog, so both
        // answers are queued first.
        prompter_.Answer(TButton::btYes);
        fileDialogs_->Answer(action == QStringLiteral("change") ? other : QString());
        Find<QPushButton>(*dialog, "ChangeBtn")->click();
    } else if (action == QStringLiteral("off")) {
        Find<QCheckBox>(*dialog, "ImportBox")->click();
    } else if (action == QStringLiteral("gone")) {
        QVERIFY(QFile::remove(linked));
    }
    ClickOK(*dialog);
    const TGrade& result = dialog->Grade();
    // Only a new choice of format or file clears the date. Switching import off, cancelling or
    // losing the file keeps it.
    QCOMPARE(result.ImportDate, cleared ? 0.0 : 45000.5);
    QCOMPARE(result.Import, imported);
    QCOMPARE(result.ImportAsLetter, action == QStringLiteral("letter"));
    const QString expectedPath = action == QStringLiteral("change") ? other : linked;
    QCOMPARE(QString::fromStdString(result.ImportPath), QDir::toNativeSeparators(expectedPath));
}

// Help shows each dialog's page; every field with a context has a page of its own.
void TestGradeDialog::helpPagesOfTheDialogsAndTheirFields() {
    // TQ_SOURCE_DIR points at the source tree, so the real help pages are used.
    THelpSystem help(QStringLiteral(TQ_SOURCE_DIR "/resources/help/Gradebook"),
                     GradebookHelpTopics(), GradebookPopupTexts());
    auto book = MakeBook(true, true);
    TGradeDlg gradeDialog(help);
    gradeDialog.LoadEdit(OddGrade(), *book);
    TStudentDlg studentDialog(help);
    // Override is enabled so the override fields exist and their help contexts are checked too.
    studentDialog.SetOverrideEnabled(true);
    studentDialog.LoadNew();
    const std::vector<std::pair<QDialog*, QString>> dialogs = {
        {&gradeDialog, QStringLiteral("Grade Properties")},
        {&studentDialog, QStringLiteral("Student Properties")}};
    for (const auto& [dialog, title] : dialogs) {
        QTest::mouseClick(Find<QPushButton>(*dialog, "HelpBtn"), Qt::LeftButton);
        QVERIFY(help.Window());
        QCOMPARE(help.Window()->Browser()->documentTitle(), title);
        for (const QWidget* control : dialog->findChildren<QWidget*>()) {
            const int context = HelpContext(control);
            // Controls without a context, and buttons, are skipped; only fields are checked for a
            // page of their own.
            if (context == 0 || qobject_cast<const QPushButton*>(control)) continue;
            QVERIFY2(!help.PagePath(help.TopicOf(context)).isEmpty(),
                     qPrintable(control->objectName()));
        }
    }
    // The prompter records nothing, so no help page was reported missing.
    QVERIFY2(prompter_.Shown().empty(), "no page was missing");
}

// ---- the main window's commands

std::unique_ptr<TGradebookForm> TestGradeDialog::StartEditor(const QString& bookPath) {
    auto form = std::make_unique<TGradebookForm>(QStringList{bookPath});
    form->show();
    // Polls the event loop for up to five seconds until the grid reports the book's path. On
    // timeout it only warns, so the test's own checks then fail.
    const bool chosen =
        QTest::qWaitFor([&] { return form->GradeGrid1()->FileName() == bookPath; }, 5000);
    if (!chosen) qWarning("the gradebook was not opened");
    return form;
}

void TestGradeDialog::gradeCommandsUseTheDialog() {
    const QString path = Path(QStringLiteral("class.gbd"));
    MakeBook()->SaveToFile(path.toStdString());
    const auto form = StartEditor(path);
    TGradeGrid* grid = form->GradeGrid1();
    // Grade index 1 is Test 1, the name the handler expects.
    QVERIFY(grid->SetCurrentCell(grid->ColumnOfGrade(1), grid->RowOfStudent(0)));
    QVERIFY(form->Action(QStringLiteral("GradePropertiesAction"))->isEnabled());
    {
        // The handler works the modal dialog that trigger opens; its braces destroy it before the
        // next command runs.
        TModalHandler handler([](QWidget* modal) {
            QCOMPARE(modal->windowTitle(), QStringLiteral("Grade Properties"));
            QCOMPARE(Find<QLineEdit>(*modal, "NameEdit")->text(), QStringLiteral("Test 1"));
            Type(Find<QLineEdit>(*modal, "PointsEdit"), QStringLiteral("40"));
            ClickOK(*modal);
        });
        form->Action(QStringLiteral("GradePropertiesAction"))->trigger();
        QVERIFY(handler.Ran());
    }
    QCOMPARE(grid->Gradebook().Grades[1].Points, 40.0);
    QVERIFY(grid->Modified());
    // Both students scored 90 on Test 1, so at 40 points the class average in row 0 reads 225,
    // since 90 / 40 is 2.25.
    QVERIFY2(grid->CellText(grid->ColumnOfGrade(1), 0).startsWith(QStringLiteral("225")),
             "the class average follows the new points");

    // New Grade inserts at the current column; Cancel inserts nothing.
    {
        TModalHandler handler([](QWidget* modal) {
            QCOMPARE(modal->windowTitle(), QStringLiteral("New Grade Properties"));
            QTest::keyClicks(Find<QLineEdit>(*modal, "NameEdit"), QStringLiteral("Quiz 2"));
            ClickOK(*modal);
        });
        form->Action(QStringLiteral("NewGradeAction"))->trigger();
        QVERIFY(handler.Ran());
    }
    QCOMPARE(grid->Gradebook().Grades.Count(), 3);
    QCOMPARE(grid->Gradebook().Grades[1].Name, std::string("Quiz 2"));
    // The new grade goes in at the current column, index 1. Test 1's entry of 90 is now at index
    // 2, so existing entries moved with their grade.
    QCOMPARE(grid->Gradebook().Entry(2, 0), std::string("90"));
    {
        TModalHandler handler([](QWidget* modal) {
            QTest::mouseClick(Find<QPushButton>(*modal, "CancelBtn"), Qt::LeftButton);
        });
        form->Action(QStringLiteral("NewGradeAction"))->trigger();
        QVERIFY(handler.Ran());
    }
    // Cancel in the New Grade dialog inserts nothing.
    QCOMPARE(grid->Gradebook().Grades.Count(), 3);
}

void TestGradeDialog::studentCommandsUseTheDialog() {
    const QString path = Path(QStringLiteral("class.gbd"));
    MakeBook(true, true)->SaveToFile(path.toStdString());
    const auto form = StartEditor(path);
    TGradeGrid* grid = form->GradeGrid1();
    // The book is built with extras, which turns on the student dialog's override.
    QVERIFY2(form->StudentDlg().OverrideEnabled(), "the book's extras reach the dialog");
    QVERIFY(grid->SetCurrentCell(grid->ColumnOfGrade(0), grid->RowOfStudent(1)));
    {
        TModalHandler handler([](QWidget* modal) {
            QCOMPARE(modal->windowTitle(), QStringLiteral("Student Properties"));
            QCOMPARE(Find<QLineEdit>(*modal, "NameEdit")->text(), QStringLiteral("Ben"));
            // keyClicks does not select first, so this works only while the ID is empty.
            QTest::keyClicks(Find<QLineEdit>(*modal, "IDEdit"), QStringLiteral("B-7"));
            Find<QCheckBox>(*modal, "OverrideBox")->click();
            QTest::keyClicks(Find<QLineEdit>(*modal, "OverrideGradeEdit"), QStringLiteral("A"));
            ClickOK(*modal);
        });
        form->Action(QStringLiteral("StudentPropertiesAction"))->trigger();
        QVERIFY(handler.Ran());
    }
    const TStudent& ben = grid->Gradebook().Students[1];
    QCOMPARE(ben.ID, std::string("B-7"));
    QVERIFY(ben.HasOverride());
    QCOMPARE(ben.OverrideGrade, std::string("A"));
    // Editing the student's properties leaves the grade entries untouched.
    QCOMPARE(ben.Entries, std::vector<std::string>({"8", "90"}));
    QVERIFY(grid->Modified());

    {
        TModalHandler handler([](QWidget* modal) {
            QCOMPARE(modal->windowTitle(), QStringLiteral("New Student Properties"));
            QTest::keyClicks(Find<QLineEdit>(*modal, "NameEdit"), QStringLiteral("Cid"));
            ClickOK(*modal);
        });
        form->Action(QStringLiteral("NewStudentAction"))->trigger();
        QVERIFY(handler.Ran());
    }
    QCOMPARE(grid->Gradebook().Students.Count(), 3);
    // The new student is inserted at the current row, index 1, and gets one entry per grade.
    QCOMPARE(grid->Gradebook().Students[1].Name, std::string("Cid"));
    QCOMPARE(grid->Gradebook().Students[1].Entries.size(), std::size_t(2));
}

void TestGradeDialog::doubleClickOpensTheDialogOfTheCell() {
    const QString path = Path(QStringLiteral("class.gbd"));
    MakeBook()->SaveToFile(path.toStdString());
    const auto form = StartEditor(path);
    TGradeGrid* grid = form->GradeGrid1();
    const int names = grid->NamesColumn();
    const int row = grid->RowOfStudent(0);
    // Tries the names column first and the next column if the names cell cannot be current.
    QVERIFY(grid->SetCurrentCell(names, row) || grid->SetCurrentCell(names + 1, row));
    QString caption;
    // Records the caption and cancels, so both double-clicks leave the book unchanged.
    const auto captureAndCancel = [&caption](QWidget* modal) {
        caption = modal->windowTitle();
        QTest::mouseClick(Find<QPushButton>(*modal, "CancelBtn"), Qt::LeftButton);
    };
    {
        TModalHandler handler(captureAndCancel);
        // Emitting the signal runs the double-click handler without simulating a real mouse event.
        emit grid->cellDoubleClicked(names, row);
        QVERIFY(handler.Ran());
    }
    QCOMPARE(caption, QStringLiteral("Student Properties"));
    QVERIFY(grid->SetCurrentCell(grid->ColumnOfGrade(0), row));
    {
        TModalHandler handler(captureAndCancel);
        emit grid->cellDoubleClicked(grid->ColumnOfGrade(0), row);
        QVERIFY(handler.Ran());
    }
    QCOMPARE(caption, QStringLiteral("Grade Properties"));
    // Both dialogs were cancelled, so the book is still unmodified.
    QVERIFY2(!grid->Modified(), "Cancel changes nothing");
}

// Generates main, which creates the application and runs each private slot in turn.
QTEST_MAIN(TestGradeDialog)
#include "tst_grade_dialog.moc"
