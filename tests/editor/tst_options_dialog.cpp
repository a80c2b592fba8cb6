// The Options dialog driven through its tables, buttons and the scripted message boxes and file
// dialogs: loading every page, the category table's keys, blank last row and total, New,
// Delete, Load and Save of categories with the grade copies renumbered, the weights panel
// across grade changes, the letter tables' commands and files, damaged files that change
// nothing, OK writing everything back, Cancel keeping only the font, and the main window's
// Options commands with the display settings that follow.

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>
#include <limits>
#include <memory>

#include "checker.h"
#include "editor_help.h"
#include "editor_settings.h"
#include "editor_test_support.h"
#include "file_dialogs.h"
#include "grade_dialog.h"
#include "grade_grid.h"
#include "gradebook.h"
#include "main_window.h"
#include "new_book_wizard.h"
#include "options_dialog.h"
#include "options_dialog_table.h"
#include "platform/modal_handler.h"
#include "prompter.h"

using namespace tq;

namespace {

// Four categories A to D and six grades, G0 to G5, in categories 0, 1, 2, 3, 1 and 3.
std::unique_ptr<TGradebookData> MakeBook() {
    // The four percents add up to 10 + 20.5 + 30 + 39.5 = 100, which is the total that
    // loadFillsEveryPage expects the dialog to show.
    auto book = std::make_unique<TGradebookData>();
    const std::pair<const char*, double> categories[] = {
        {"A", 10}, {"B", 20.5}, {"C", 30}, {"D", 39.5}};
    for (const auto& [name, percent] : categories) {
        TCategory& category = book->Categories.Add(std::make_unique<TCategory>());
        category.Name = name;
        category.Percent = percent;
    }
    // Category B drops one and C drops two. A and D are left unset and show blank in the drop
    // column, so each of the column's three display forms is covered.
    book->Categories[1].DropLowest = 1;
    book->Categories[2].DropLowest = 2;
    // Grade i goes to categoryOf[i]. Tests that delete, reset or reload categories compare
    // CategoryIndices against this starting list {0, 1, 2, 3, 1, 3}.
    const int categoryOf[] = {0, 1, 2, 3, 1, 3};
    for (int i = 0; i < 6; ++i) {
        TGrade& grade = book->Grades.Add(std::make_unique<TGrade>());
        grade.Name = "G" + std::to_string(i);
        grade.CategoryIndex = categoryOf[i];
        grade.Weight = 1;
        grade.Points = 10;
    }
    // LetterValues fills the Letters table (letter to number) and LetterScale fills the Numbers
    // table (number to letter), as the column headers checked in loadFillsEveryPage show.
    book->LetterValues.Add("A", 95);
    book->LetterValues.Add("B", 85);
    book->LetterScale.Add("A", 90);
    book->LetterScale.Add("B", 80);
    book->LetterScale.Add("C", 70);
    book->Teacher = "Ms Reed";
    book->ClassName = "Algebra";
    book->ClassNumber = "7b";
    book->School = "Hill School";
    return book;
}

// Reads column col from row 0 down. The header text therefore comes first, and the table's blank
// last row shows up as a trailing empty string.
QStringList Column(const TOptionTable* table, int col) {
    QStringList texts;
    for (int row = 0; row < table->RowCount(); ++row) texts << table->CellText(col, row);
    return texts;
}

// The category index of each grade, in grade order, used to check how grades are renumbered after
// OK.
std::vector<int> CategoryIndices(const TGradebookData& book) {
    std::vector<int> indices;
    for (const auto& grade : book.Grades) indices.push_back(grade->CategoryIndex);
    return indices;
}

// Types `text` over the cell's present text, keystroke by keystroke.
void TypeInto(TOptionTable* table, int col, int row, const QString& text) {
    // Passes either when SetCurrentCell succeeds or when the table already sits on that cell.
    // Selecting all first makes the keystrokes replace the cell's text instead of adding to it.
    QVERIFY2(table->SetCurrentCell(col, row) || (table->Col() == col && table->Row() == row),
             "the cell can be selected");
    table->InplaceEditor()->selectAll();
    QTest::keyClicks(table->InplaceEditor(), text);
}

// Finds any button under the dialog by object name. A missing button fails the test with that
// name; QVERIFY2 returns from this helper only, so the calling test goes on.
void Click(const TOptionsDlg& dialog, const char* objectName) {
    auto* button = dialog.findChild<QAbstractButton*>(QString::fromLatin1(objectName));
    QVERIFY2(button, objectName);
    button->click();
}

// Searches all of parent's descendants and returns null when no line edit has that object name.
QLineEdit* Field(const QWidget& parent, const char* objectName) {
    return parent.findChild<QLineEdit*>(QString::fromLatin1(objectName));
}

// Same search as Field, for check boxes.
QCheckBox* Box(const QWidget& parent, const char* objectName) {
    return parent.findChild<QCheckBox*>(QString::fromLatin1(objectName));
}

// A file of bytes that no reader accepts as a whole record.
void WriteDamaged(const QString& path) {
    // Writes three raw bytes. Both load tests expect a file like this to raise an error message
    // and to leave the tables untouched.
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray("\x05\x00\x01", 3));
}

}  // namespace

// Builds a fresh dialog, book and set of scripted prompts for each test. It installs the scripted
// prompter and file dialogs before the dialog exists and removes them again after it is destroyed.
class TestOptionsDialog : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void init();
    void cleanup();

    void loadFillsEveryPage();
    void gradePreselectionStaysInsideTheList_data();
    void gradePreselectionStaysInsideTheList();
    void categoryPreselectionIsUsedOnce();

    void percentageTotal_data();
    void percentageTotal();
    void percentageColumnTakesDigitsAndPointOnly();
    void dropColumnKeys_data();
    void dropColumnKeys();
    void doubleClickTogglesTheDropCell();
    void typingANewCategoryKeepsABlankLastRow();
    void deleteCategoryRenumbersTheGrades();
    void newCategoriesAsksAndResetsTheGrades();
    void categoryFilesRoundTrip();
    void damagedCategoryFileLeavesTheTableAsItWas();

    void weightsEditsAreKeptAcrossGradeChanges();
    void pointsAreWeightsHidesTheWeight();
    void categoriesTypedAMomentAgoAreOffered();

    void letterSortOrdersByNumber_data();
    void letterSortOrdersByNumber();
    void letterNewAndDeleteAskForTheCurrentTable();
    void letterFilesRoundTrip();
    void damagedLetterFileLeavesTheTablesAsTheyWere();

    void okWritesEverythingBack();
    void okWithoutChangesLeavesTheBookUnmodified();
    void cancelKeepsOnlyTheFont();
    void displaySettingsGiveTheDialogItsLook();

    void optionsCommandsOpenTheirPage_data();
    void optionsCommandsOpenTheirPage();
    void displaySettingsReachTheMainWindow();
    void locatingACategoryProblemOpensTheTableThere();

  private:
    // The dialog loaded on `page` for book_ and shown (not modally).
    void Open(int page, int gradeIndex = 0);
    // Resolves a name inside the current test's temporary home.
    QString Path(const QString& name) const { return home_->Path(name); }

    // Replaced in every init, so files written by one test never reach the next.
    std::unique_ptr<TTestHome> home_;
    // Created once for the whole run and handed to each new dialog by reference.
    std::unique_ptr<THelpSystem> help_;
    // Rebuilt in init and reset first in cleanup, so it is gone before the prompter and file
    // dialogs are uninstalled.
    std::unique_ptr<TOptionsDlg> dialog_;
    std::unique_ptr<TGradebookData> book_;
    // Message-box answers are queued here before the click that raises the box. cleanup fails any
    // test that leaves an answer unused.
    TScriptedPrompter prompter_;
    // A raw pointer owned by the fixture: created in init, installed with SetFileDialogs, and
    // deleted in cleanup only after being uninstalled.
    TScriptedFileDialogs* fileDialogs_ = nullptr;
};

// Qt's standard-paths test mode points settings and data locations at test folders. Keeping
// quit-on-last-window off stops a closed main window from ending the test run.
void TestOptionsDialog::initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    QApplication::setQuitOnLastWindowClosed(false);
    help_ = CreateGradebookHelp();
}

// The prompter and file dialogs are installed before the dialog is built. The Documents folder set
// here is what the file tests expect as the dialogs' initial folder.
void TestOptionsDialog::init() {
    home_ = std::make_unique<TTestHome>();
    QVERIFY(home_->IsValid());
    prompter_.Clear();
    SetPrompter(&prompter_);
    fileDialogs_ = new TScriptedFileDialogs;
    SetFileDialogs(fileDialogs_);
    book_ = MakeBook();
    dialog_ = std::make_unique<TOptionsDlg>(*help_);
    dialog_->SetFileFolder(Path(QStringLiteral("Documents")));
}

// Resetting the dialog first means the pending-answers check runs after it is gone. Uninstalling
// before the delete leaves no freed object installed.
void TestOptionsDialog::cleanup() {
    dialog_.reset();
    QCOMPARE(prompter_.PendingAnswers(), std::size_t{0});
    SetPrompter(nullptr);
    SetFileDialogs(nullptr);
    delete fileDialogs_;
    fileDialogs_ = nullptr;
}

// Load fills every page from the book and opens on `page`. Waiting until the window is active lets
// focus checks and simulated key clicks reach the dialog.
void TestOptionsDialog::Open(int page, int gradeIndex) {
    dialog_->Load(page, gradeIndex, *book_);
    dialog_->show();
    dialog_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(dialog_.get()));
}

// ---- loading

void TestOptionsDialog::loadFillsEveryPage() {
    // Set before loading, so the Show Letters button must come up checked.
    DataSettings().ShowLetters = true;
    Open(opLetters, 2);
    QCOMPARE(dialog_->Pages()->currentIndex(), int{opLetters});
    const TOptionTable* categories = dialog_->CategoryTable();
    // Row 0 is the header. The empty string at the end is the blank row kept for typing a new
    // category.
    QCOMPARE(Column(categories, ccName), QStringList({"Category", "A", "B", "C", "D", ""}));
    QCOMPARE(Column(categories, ccPercent),
             QStringList({"Percentage of Grade", "10", "20.5", "30", "39.5", ""}));
    // DropLowest 1 reads "Yes", 2 reads "2", and the unset A and D are blank.
    QCOMPARE(Column(categories, ccDrop), QStringList({"Drop the Lowest", "", "Yes", "2", "", ""}));
    // The total carries a leading space. 100 prints without decimals.
    QCOMPARE(dialog_->TotalPanel()->text(), QStringLiteral(" 100"));

    QCOMPARE(Column(dialog_->LettersTable(), 0), QStringList({"Letters", "A", "B", ""}));
    QCOMPARE(Column(dialog_->LettersTable(), 1), QStringList({"Numbers", "95", "85", ""}));
    QCOMPARE(Column(dialog_->NumbersTable(), 0), QStringList({"Numbers", "90", "80", "70", ""}));
    QCOMPARE(Column(dialog_->NumbersTable(), 1), QStringList({"Letters", "A", "B", "C", ""}));
    QCOMPARE(dialog_->CurrentLetterTable(), dialog_->LettersTable());
    QVERIFY2(dialog_->findChild<QToolButton*>(QStringLiteral("ShowLettersBtn"))->isChecked(),
             "Show follows ShowLetters");
    QVERIFY(!dialog_->findChild<QToolButton*>(QStringLiteral("PointsAreWeightsBtn"))->isChecked());

    QCOMPARE(Field(*dialog_, "TeacherEdit")->text(), QStringLiteral("Ms Reed"));
    QCOMPARE(Field(*dialog_, "ClassNameEdit")->text(), QStringLiteral("Algebra"));
    QCOMPARE(Field(*dialog_, "ClassNumberEdit")->text(), QStringLiteral("7b"));
    QCOMPARE(Field(*dialog_, "SchoolEdit")->text(), QStringLiteral("Hill School"));

    // Preselected grade index 2 is G2. Its category index 2 is C, so the category combo opens on
    // C.
    QCOMPARE(dialog_->GradeCombo()->count(), 6);
    QCOMPARE(dialog_->GradeCombo()->currentText(), QStringLiteral("G2"));
    const auto* categoryCombo = dialog_->GradeBox()->findChild<QComboBox*>("CategoryCombo");
    QCOMPARE(categoryCombo->count(), 4);
    QCOMPARE(categoryCombo->currentText(), QStringLiteral("C"));
    QVERIFY2(dialog_->findChild<QLabel*>("FontSample")->text().endsWith(" Points"),
             qPrintable(dialog_->findChild<QLabel*>("FontSample")->text()));
    // Loading alone must not count as a change.
    QVERIFY(!dialog_->OptionsChanged());
}

void TestOptionsDialog::gradePreselectionStaysInsideTheList_data() {
    QTest::addColumn<int>("preselected");
    QTest::addColumn<bool>("withGrades");
    QTest::addColumn<int>("selected");
    // Out-of-range indices are clamped: -1 goes to the first grade and 99 to the last (index 5 of
    // six). With no grades nothing is selected (-1) and the grade box is disabled.
    QTest::newRow("negative") << -1 << true << 0;
    QTest::newRow("too large") << 99 << true << 5;
    QTest::newRow("inside") << 3 << true << 3;
    QTest::newRow("no grades") << 2 << false << -1;
}

void TestOptionsDialog::gradePreselectionStaysInsideTheList() {
    QFETCH(int, preselected);
    QFETCH(bool, withGrades);
    QFETCH(int, selected);
    if (!withGrades) book_->Grades.Clear();
    Open(opWeights, preselected);
    QCOMPARE(dialog_->GradeCombo()->currentIndex(), selected);
    QCOMPARE(dialog_->GradeBox()->isEnabled(), withGrades);
    // The weights page gives focus to the grade combo whether or not it has items.
    QVERIFY(dialog_->GradeCombo()->hasFocus());
}

void TestOptionsDialog::categoryPreselectionIsUsedOnce() {
    // Arguments are category index 2 and column 1. Category rows start at 1 below the header, so
    // the table should open on row 3.
    dialog_->SetCategoryPreselection(2, 1);
    Open(opCategories);
    QCOMPARE(dialog_->CategoryTable()->Row(), 3);
    QCOMPARE(dialog_->CategoryTable()->Col(), 1);
    // After reject, the next Open falls back to row 1, column 0, which shows that the preselection
    // was spent.
    dialog_->reject();
    Open(opCategories);
    QCOMPARE(dialog_->CategoryTable()->Row(), 1);
    QCOMPARE(dialog_->CategoryTable()->Col(), 0);
    // Category 0 is row 1 anyway: no preselection.
    dialog_->SetCategoryPreselection(0, 0);
    dialog_->reject();
    Open(opCategories);
    QCOMPARE(dialog_->CategoryTable()->Row(), 1);
}

// ---- category table

void TestOptionsDialog::percentageTotal_data() {
    QTest::addColumn<QStringList>("percents");
    QTest::addColumn<QString>("total");
    // The totals fit rounding to four significant digits. 99.999 shows as 100, 11.1111 + 22.2222 =
    // 33.3333 shows as 33.33, ".." counts 0 and "5." counts 5, and 12346 shows as 1.235E4.
    QTest::newRow("decimal") << QStringList{"10", "20.5", "70"} << " 100.5";
    QTest::newRow("four digits") << QStringList{"33.333", "33.333", "33.333"} << " 100";
    QTest::newRow("thirds") << QStringList{"11.1111", "22.2222", ""} << " 33.33";
    QTest::newRow("not a number counts 0") << QStringList{"50", "..", "5."} << " 55";
    QTest::newRow("large") << QStringList{"12346", "", ""} << " 1.235E4";
}

// With D deleted, the three category rows 1 to 3 line up with the three entries in percents.
void TestOptionsDialog::percentageTotal() {
    QFETCH(QStringList, percents);
    QFETCH(QString, total);
    book_->Categories.Delete(3);
    Open(opCategories);
    for (int row = 1; row <= 3; ++row) {
        TypeInto(dialog_->CategoryTable(), ccPercent, row, percents[row - 1]);
        // An empty entry types nothing and leaves the old text selected, so Backspace clears it.
        if (percents[row - 1].isEmpty()) {
            QTest::keyClick(dialog_->CategoryTable()->InplaceEditor(), Qt::Key_Backspace);
        }
    }
    QCOMPARE(dialog_->TotalPanel()->text(), total);
    QVERIFY(dialog_->OptionsChanged());
}

// Letters, comma, minus and percent are dropped: "1a2,-5.5%" keeps 1, 2, 5, the point and 5,
// giving "125.5". Backspace then removes the last 5.
void TestOptionsDialog::percentageColumnTakesDigitsAndPointOnly() {
    Open(opCategories);
    TypeInto(dialog_->CategoryTable(), ccPercent, 1, QStringLiteral("1a2,-5.5%"));
    QCOMPARE(dialog_->CategoryTable()->CellText(ccPercent, 1), QStringLiteral("125.5"));
    QTest::keyClick(dialog_->CategoryTable()->InplaceEditor(), Qt::Key_Backspace);
    QCOMPARE(dialog_->CategoryTable()->CellText(ccPercent, 1), QStringLiteral("125."));
    // Names take any key.
    TypeInto(dialog_->CategoryTable(), ccName, 1, QStringLiteral("Labs & 2%"));
    QCOMPARE(dialog_->CategoryTable()->CellText(ccName, 1), QStringLiteral("Labs & 2%"));
}

void TestOptionsDialog::dropColumnKeys_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("dropped");
    // Category B starts with "Yes".
    QTest::newRow("y") << "y"
                       << "Yes" << 1;
    QTest::newRow("T") << "T"
                       << "Yes" << 1;
    // Space flips B's "Yes" off. A second space flips it back on.
    QTest::newRow("space toggles Yes off") << " "
                                           << "" << 0;
    QTest::newRow("space twice") << "  "
                                 << "Yes" << 1;
    QTest::newRow("digits") << "2"
                            << "2" << 2;
    QTest::newRow("two digits") << "12"
                                << "12" << 12;
    // Any key other than a digit or a yes key empties the cell, even after digits were typed.
    QTest::newRow("other key empties") << "x"
                                       << "" << 0;
    QTest::newRow("digit then other key") << "3q"
                                          << "" << 0;
    // "0" stays visible but drops none.
    QTest::newRow("zero drops none") << "0"
                                     << "0" << 0;
    // The cell keeps "300" as typed, but after OK the stored DropLowest is 127.
    QTest::newRow("more than a category holds") << "300"
                                                << "300" << 127;
}

// Row 2 is category B. After OK, B must hold `dropped` while C, on row 3 and untouched, keeps its
// 2. The in-place editor must show the same text as the cell.
void TestOptionsDialog::dropColumnKeys() {
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(int, dropped);
    Open(opCategories);
    TypeInto(dialog_->CategoryTable(), ccDrop, 2, typed);
    QCOMPARE(dialog_->CategoryTable()->CellText(ccDrop, 2), shown);
    QCOMPARE(dialog_->CategoryTable()->InplaceEditor()->text(), shown);
    QVERIFY(dialog_->OptionsChanged());
    dialog_->accept();
    QCOMPARE(int{book_->Categories[1].DropLowest}, dropped);
    QCOMPARE(int{book_->Categories[2].DropLowest}, 2);
}

// The signal is emitted directly instead of a mouse double click. Row 1 is A, which starts blank:
// the first double click sets "Yes" and the second clears it.
void TestOptionsDialog::doubleClickTogglesTheDropCell() {
    Open(opCategories);
    TOptionTable* table = dialog_->CategoryTable();
    QVERIFY(table->SetCurrentCell(ccDrop, 1));
    emit table->cellDoubleClicked(ccDrop, 1);
    QCOMPARE(table->CellText(ccDrop, 1), QStringLiteral("Yes"));
    emit table->cellDoubleClicked(ccDrop, 1);
    QCOMPARE(table->CellText(ccDrop, 1), QString());
    // Not on the blank last row, nor on other columns.
    emit table->cellDoubleClicked(ccDrop, 5);
    emit table->cellDoubleClicked(ccPercent, 2);
    QCOMPARE(table->CellText(ccDrop, 5), QString());
    QCOMPARE(table->CellText(ccPercent, 2), QStringLiteral("20.5"));
}

// Row 5 is the blank row under the four categories. Naming a category there turns it into row 5
// and adds a new blank row 6, so the table has 7 rows.
void TestOptionsDialog::typingANewCategoryKeepsABlankLastRow() {
    Open(opCategories);
    TOptionTable* table = dialog_->CategoryTable();
    TypeInto(table, ccName, 5, QStringLiteral("Labs"));
    QCOMPARE(table->RowCount(), 7);
    QCOMPARE(Column(table, ccName).mid(5), QStringList({"Labs", ""}));
    // Typing in other columns of the last row adds nothing.
    TypeInto(table, ccPercent, 6, QStringLiteral("5"));
    QCOMPARE(table->RowCount(), 7);
    // 100 from the four categories plus the 5 typed in the blank row gives 105.
    QCOMPARE(dialog_->TotalPanel()->text(), QStringLiteral(" 105"));
    dialog_->accept();
    QCOMPARE(book_->Categories.Count(), 5);
    QCOMPARE(book_->Categories[4].Name, std::string("Labs"));
    // The 5 was typed in the blank row, not in Labs' row, so Labs keeps percent 0.
    QCOMPARE(book_->Categories[4].Percent, 0.0);
}

void TestOptionsDialog::deleteCategoryRenumbersTheGrades() {
    Open(opCategories);
    TOptionTable* table = dialog_->CategoryTable();
    QVERIFY(table->SetCurrentCell(ccName, 2));
    // The first delete is cancelled. Its OK/Cancel message names B, and the table keeps all six
    // rows.
    prompter_.Answer(TButton::btCancel);
    Click(*dialog_, "CategoryDeleteBtn");
    QCOMPARE(prompter_.ShownTexts(), QStringList({"Delete Category - B"}));
    QCOMPARE(prompter_.Shown().back().Buttons, TButtonSet::bsOKCancel);
    QCOMPARE(table->RowCount(), 6);

    prompter_.Answer(TButton::btOK);
    Click(*dialog_, "CategoryDeleteBtn");
    QCOMPARE(Column(table, ccName), QStringList({"Category", "A", "C", "D", ""}));
    // Removing B's 20.5 leaves 10 + 30 + 39.5 = 79.5.
    QCOMPARE(dialog_->TotalPanel()->text(), QStringLiteral(" 79.5"));
    // The shown grade's category list follows at once.
    QCOMPARE(dialog_->GradeBox()->findChild<QComboBox*>("CategoryCombo")->count(), 3);
    // The blank last row is no category.
    QVERIFY(table->SetCurrentCell(ccName, 4));
    // With three categories left, row 4 is the blank row. Deleting there shows no message, so the
    // count of shown messages stays at two.
    Click(*dialog_, "CategoryDeleteBtn");
    QCOMPARE(prompter_.Shown().size(), std::size_t{2});
    dialog_->accept();
    // Grades of the deleted B (old index 1) go to 0, and C and D shift down one, so {0, 1, 2, 3,
    // 1, 3} becomes {0, 0, 1, 2, 0, 2}.
    QCOMPARE(CategoryIndices(*book_), std::vector<int>({0, 0, 1, 2, 0, 2}));
    QCOMPARE(book_->Categories.Count(), 3);
    QCOMPARE(book_->Categories[1].Name, std::string("C"));
    QCOMPARE(int{book_->Categories[1].DropLowest}, 2);
}

// Opening on grade 3 shows a grade whose category D is about to disappear. The test then moves to
// the categories page.
void TestOptionsDialog::newCategoriesAsksAndResetsTheGrades() {
    Open(opWeights, 3);
    dialog_->Pages()->setCurrentIndex(opCategories);
    // Cancelled: the table keeps its six rows and no change is recorded.
    prompter_.Answer(TButton::btCancel);
    Click(*dialog_, "CategoryNewBtn");
    QCOMPARE(dialog_->CategoryTable()->RowCount(), 6);
    QVERIFY(!dialog_->OptionsChanged());

    prompter_.Answer(TButton::btOK);
    Click(*dialog_, "CategoryNewBtn");
    QCOMPARE(prompter_.ShownTexts(),
             QStringList({"Discard existing categories", "Discard existing categories"}));
    QCOMPARE(Column(dialog_->CategoryTable(), ccName), QStringList({"Category", ""}));
    QCOMPARE(dialog_->TotalPanel()->text(), QStringLiteral(" 0"));
    QVERIFY(dialog_->OptionsChanged());
    // Back on the weights page with no categories left, the shown grade's category combo is
    // hidden.
    dialog_->Pages()->setCurrentIndex(opWeights);
    QVERIFY2(!dialog_->GradeBox()->findChild<QComboBox*>("CategoryCombo")->isVisible(),
             "no categories, no category list");
    dialog_->accept();
    // With no categories left, every grade's category index becomes 0.
    QCOMPARE(CategoryIndices(*book_), std::vector<int>(6, 0));
    QCOMPARE(book_->Categories.Count(), 0);
}

void TestOptionsDialog::categoryFilesRoundTrip() {
    Open(opCategories);
    const QString path = Path(QStringLiteral("terms.gca"));
    // Queues the path the scripted save dialog will return.
    fileDialogs_->Answer(path);
    Click(*dialog_, "CategorySaveBtn");
    const auto& save = fileDialogs_->Requests().back();
    QCOMPARE(save.Kind, TFileDialogKind::fdSave);
    QCOMPARE(save.Request.Title, QStringLiteral("Save Category Options"));
    QCOMPARE(save.Request.Filter, QStringLiteral("Grade Book Category files|*.gca"));
    QCOMPARE(save.Request.DefaultExtension, QStringLiteral("gca"));
    QCOMPARE(save.Request.InitialFolder, Path(QStringLiteral("Documents")));
    QVERIFY(save.Request.ConfirmOverwrite);
    // Saving categories to a file does not count as a change to the book.
    QVERIFY(!dialog_->OptionsChanged());

    // A file with two categories: grades of categories 2 and 3 go to the first.
    TCategoryList two;
    // Add returns the new category, so its name is set in the same statement. No percents are set,
    // and the total after loading reads 0.
    for (const char* name : {"X", "Y"}) two.Add(std::make_unique<TCategory>()).Name = name;
    two[1].DropLowest = 3;
    SaveCategoryFile(Path(QStringLiteral("two.gca")).toStdString(), two);
    fileDialogs_->Answer(Path(QStringLiteral("two.gca")));
    Click(*dialog_, "CategoryLoadBtn");
    const auto& load = fileDialogs_->Requests().back();
    QCOMPARE(load.Kind, TFileDialogKind::fdOpen);
    QCOMPARE(load.Request.Title, QStringLiteral("Load Category Options"));
    QVERIFY(load.Request.MustExist);
    QCOMPARE(Column(dialog_->CategoryTable(), ccName), QStringList({"Category", "X", "Y", ""}));
    QCOMPARE(Column(dialog_->CategoryTable(), ccDrop),
             QStringList({"Drop the Lowest", "", "3", ""}));
    QCOMPARE(dialog_->TotalPanel()->text(), QStringLiteral(" 0"));
    QVERIFY(dialog_->OptionsChanged());

    // Back to the saved four.
    fileDialogs_->Answer(path);
    Click(*dialog_, "CategoryLoadBtn");
    QCOMPARE(Column(dialog_->CategoryTable(), ccName),
             QStringList({"Category", "A", "B", "C", "D", ""}));
    QCOMPARE(dialog_->TotalPanel()->text(), QStringLiteral(" 100"));
    dialog_->accept();
    // Reloading four categories does not restore the grades' old indices. They keep what the
    // two-category load gave them, so {0, 1, 0, 0, 1, 0}.
    QCOMPARE(CategoryIndices(*book_), std::vector<int>({0, 1, 0, 0, 1, 0}));
}

// Tries a damaged file and a file that does not exist. Each must raise exactly one error message
// and leave the table as it was.
void TestOptionsDialog::damagedCategoryFileLeavesTheTableAsItWas() {
    Open(opCategories);
    const QStringList before = Column(dialog_->CategoryTable(), ccName);
    const QString damaged = Path(QStringLiteral("damaged.gca"));
    WriteDamaged(damaged);
    for (const QString& path : {damaged, Path(QStringLiteral("missing.gca"))}) {
        // Cleared each round so the counts below cover one load only. The single OK answers the
        // error box.
        prompter_.Clear();
        fileDialogs_->Answer(path);
        prompter_.Answer(TButton::btOK);
        Click(*dialog_, "CategoryLoadBtn");
        QCOMPARE(prompter_.Shown().size(), std::size_t{1});
        QCOMPARE(prompter_.Shown().front().Kind, TMessageKind::mkError);
        QVERIFY(!prompter_.Shown().front().Text.isEmpty());
        QCOMPARE(Column(dialog_->CategoryTable(), ccName), before);
    }
    QVERIFY(!dialog_->OptionsChanged());
    dialog_->accept();
    // The grades keep their original categories because neither load took effect.
    QCOMPARE(CategoryIndices(*book_), std::vector<int>({0, 1, 2, 3, 1, 3}));
    QCOMPARE(book_->Categories.Count(), 4);
}

// ---- weights

void TestOptionsDialog::weightsEditsAreKeptAcrossGradeChanges() {
    // Opens on grade 1 (G1) and gives it weight 2.5.
    Open(opWeights, 1);
    QLineEdit* weight = Field(*dialog_->GradeBox(), "WeightEdit");
    weight->selectAll();
    QTest::keyClicks(weight, QStringLiteral("2.5"));
    // Switching to G4 shows that grade's own weight of 1. The dialog keeps the 2.5 typed for G1.
    dialog_->GradeCombo()->setCurrentIndex(4);
    QCOMPARE(weight->text(), QStringLiteral("1"));
    QLineEdit* points = Field(*dialog_->GradeBox(), "PointsEdit");
    points->selectAll();
    QTest::keyClicks(points, QStringLiteral("20"));
    // Back to the first: its edit is there.
    dialog_->GradeCombo()->setCurrentIndex(1);
    QCOMPARE(weight->text(), QStringLiteral("2.5"));
    dialog_->GradeCombo()->setCurrentIndex(0);
    // Weight and points edits are only counted as changes when OK writes them back.
    QVERIFY2(!dialog_->OptionsChanged(), "grade edits count at OK");
    dialog_->accept();
    QVERIFY(dialog_->OptionsChanged());
    QCOMPARE(book_->Grades[1].Weight, 2.5);
    QCOMPARE(book_->Grades[4].Points, 20.0);
    // Grade 0 was shown but not edited, so its values stay as loaded.
    QCOMPARE(book_->Grades[0].Weight, 1.0);
    QCOMPARE(book_->Grades[0].Points, 10.0);
}

// Pressing Points Are Weights hides the weight field at once, and the book takes the flag on OK.
void TestOptionsDialog::pointsAreWeightsHidesTheWeight() {
    Open(opWeights);
    QLineEdit* weight = Field(*dialog_->GradeBox(), "WeightEdit");
    QVERIFY(weight->isVisible());
    Click(*dialog_, "PointsAreWeightsBtn");
    QVERIFY2(!weight->isVisible(), "points are the weights");
    QVERIFY(dialog_->OptionsChanged());
    dialog_->accept();
    QVERIFY(book_->PointsAreWeights);
}

// Starts with no categories, so the combo is hidden. Names typed on the categories page must
// appear in it on returning to the weights page, before OK.
void TestOptionsDialog::categoriesTypedAMomentAgoAreOffered() {
    book_->Categories.Clear();
    Open(opWeights);
    auto* categoryCombo = dialog_->GradeBox()->findChild<QComboBox*>("CategoryCombo");
    QVERIFY2(!categoryCombo->isVisible(), "no categories, no category list");
    dialog_->Pages()->setCurrentIndex(opCategories);
    TypeInto(dialog_->CategoryTable(), ccName, 1, QStringLiteral("Tests"));
    TypeInto(dialog_->CategoryTable(), ccName, 2, QStringLiteral("Labs"));
    dialog_->Pages()->setCurrentIndex(opWeights);
    QVERIFY(categoryCombo->isVisible());
    QCOMPARE(categoryCombo->count(), 2);
    QCOMPARE(categoryCombo->itemText(1), QStringLiteral("Labs"));
}

// ---- letters

void TestOptionsDialog::letterSortOrdersByNumber_data() {
    QTest::addColumn<bool>("numbersTable");
    QTest::newRow("letters to numbers") << false;
    QTest::newRow("numbers to letters") << true;
}

void TestOptionsDialog::letterSortOrdersByNumber() {
    QFETCH(bool, numbersTable);
    // Both lists are emptied, so each table holds only the header and one blank row.
    book_->LetterValues.Clear();
    book_->LetterScale.Clear();
    Open(opLetters);
    TOptionTable* table = numbersTable ? dialog_->NumbersTable() : dialog_->LettersTable();
    // The letter column is 0 in the Letters table and 1 in the Numbers table, as their headers
    // show.
    const int letterCol = numbersTable ? 1 : 0;
    // Focus decides which letter table the shared buttons act on.
    table->setFocus();
    QCOMPARE(dialog_->CurrentLetterTable(), table);
    // Typed in the order C, A, B. Sorting by number, highest first, gives A 90, B 80, C 70 in
    // either table.
    const std::pair<const char*, const char*> lines[] = {{"C", "70"}, {"A", "90"}, {"B", "80"}};
    int row = 1;
    for (const auto& [letter, number] : lines) {
        TypeInto(table, letterCol, row, QString::fromLatin1(letter));
        TypeInto(table, 1 - letterCol, row, QString::fromLatin1(number));
        ++row;
    }
    Click(*dialog_, "LetterSortBtn");
    QCOMPARE(Column(table, letterCol).mid(1), QStringList({"A", "B", "C", ""}));
    QCOMPARE(Column(table, 1 - letterCol).mid(1), QStringList({"90", "80", "70", ""}));
    dialog_->accept();
    const TRealList& list = numbersTable ? book_->LetterScale : book_->LetterValues;
    QCOMPARE(list.Count(), 3);
    QCOMPARE(list.Text(0), std::string("A"));
}

void TestOptionsDialog::letterNewAndDeleteAskForTheCurrentTable() {
    Open(opLetters);
    TOptionTable* letters = dialog_->LettersTable();
    TOptionTable* numbers = dialog_->NumbersTable();
    // Row 2 of the Letters table is B, 85. The message names that pair.
    QVERIFY(letters->SetCurrentCell(0, 2));
    prompter_.Answer(TButton::btOK);
    Click(*dialog_, "LetterDeleteBtn");
    QCOMPARE(Column(letters, 0), QStringList({"Letters", "A", ""}));

    // Focus on the Numbers table makes it the one that Delete and New act on.
    numbers->setFocus();
    QVERIFY(numbers->SetCurrentCell(1, 1));
    // Cancelled delete of 90 to A: the table keeps its header, three pairs and blank row, which is
    // 5 rows.
    prompter_.Answer(TButton::btCancel);
    Click(*dialog_, "LetterDeleteBtn");
    QCOMPARE(numbers->RowCount(), 5);
    // New empties only the Numbers table. The Letters table keeps A.
    prompter_.Answer(TButton::btOK);
    Click(*dialog_, "LetterNewBtn");
    QCOMPARE(prompter_.ShownTexts(),
             QStringList({"Delete Letter B to Number 85", "Delete Number 90 to Letter A",
                          "Discard Number to Letter table"}));
    QCOMPARE(Column(numbers, 0), QStringList({"Numbers", ""}));
    QCOMPARE(Column(letters, 0), QStringList({"Letters", "A", ""}));
    // The blank row is no pair.
    QVERIFY(numbers->SetCurrentCell(0, 1));
    Click(*dialog_, "LetterDeleteBtn");
    QCOMPARE(prompter_.Shown().size(), std::size_t{3});
    dialog_->accept();
    QCOMPARE(book_->LetterScale.Count(), 0);
    QCOMPARE(book_->LetterValues.Count(), 1);
}

void TestOptionsDialog::letterFilesRoundTrip() {
    Open(opLetters);
    // Row 4 is the blank row under 90, 80 and 70, so this adds a fourth pair.
    TypeInto(dialog_->NumbersTable(), 0, 4, QStringLiteral("87.666"));
    TypeInto(dialog_->NumbersTable(), 1, 4, QStringLiteral("B+"));
    const QString path = Path(QStringLiteral("scale.gln"));
    fileDialogs_->Answer(path);
    Click(*dialog_, "LetterSaveBtn");
    const auto& save = fileDialogs_->Requests().back();
    QCOMPARE(save.Request.Title, QStringLiteral("Save Letter Options"));
    QCOMPARE(save.Request.Filter, QStringLiteral("Grade Book Letter Option files|*.gln"));
    QCOMPARE(save.Request.DefaultExtension, QStringLiteral("gln"));
    QCOMPARE(save.Request.InitialFolder, Path(QStringLiteral("Documents")));

    prompter_.Answer(TButton::btOK);
    // New empties the Letters table, and loading the saved file then refills both tables.
    Click(*dialog_, "LetterNewBtn");
    QCOMPARE(Column(dialog_->LettersTable(), 0), QStringList({"Letters", ""}));
    fileDialogs_->Answer(path);
    Click(*dialog_, "LetterLoadBtn");
    QCOMPARE(fileDialogs_->Requests().back().Request.Title, QStringLiteral("Load Letter Options"));
    QCOMPARE(Column(dialog_->LettersTable(), 0), QStringList({"Letters", "A", "B", ""}));
    // 87.666 comes back placed between 90 and 80 and shown as 87.7.
    QCOMPARE(Column(dialog_->NumbersTable(), 0),
             QStringList({"Numbers", "90", "87.7", "80", "70", ""}));
    QCOMPARE(Column(dialog_->NumbersTable(), 1), QStringList({"Letters", "A", "B+", "B", "C", ""}));
}

void TestOptionsDialog::damagedLetterFileLeavesTheTablesAsTheyWere() {
    Open(opLetters);
    const QStringList letters = Column(dialog_->LettersTable(), 0);
    const QStringList numbers = Column(dialog_->NumbersTable(), 0);
    // The first record is whole, the second cut short.
    TMemoryStream bytes;
    TRealList values;
    values.Add("Z", 1);
    values.SaveToStream(bytes);
    const QString path = Path(QStringLiteral("cut.gln"));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Writes one whole record, then two more bytes that do not make a full record.
        file.write(bytes.Bytes().data(), static_cast<qint64>(bytes.Size()));
        file.write("\x03\x00", 2);
    }
    fileDialogs_->Answer(path);
    prompter_.Answer(TButton::btOK);
    Click(*dialog_, "LetterLoadBtn");
    QString readerMessage;
    try {
        // Calls the reader directly on the same file to get its error text. The dialog must show
        // exactly that message.
        LoadLetterFile(path.toStdString(), values, values);
    } catch (const TGradebookError& error) {
        readerMessage = QString::fromUtf8(error.what());
    }
    QVERIFY(!readerMessage.isEmpty());
    QCOMPARE(prompter_.ShownTexts(), QStringList({readerMessage}));
    QCOMPARE(Column(dialog_->LettersTable(), 0), letters);
    QCOMPARE(Column(dialog_->NumbersTable(), 0), numbers);
    QVERIFY(!dialog_->OptionsChanged());
}

// ---- OK and Cancel

void TestOptionsDialog::okWritesEverythingBack() {
    // Edits one field on each page, then presses OK once.
    Open(opDescription);
    Field(*dialog_, "TeacherEdit")->setFocus();
    // The field's text was not selected, so the keys add to the end: "Ms Reed" becomes "Ms Reed
    // Jr".
    QTest::keyClicks(Field(*dialog_, "TeacherEdit"), QStringLiteral(" Jr"));
    QVERIFY(dialog_->OptionsChanged());
    Click(*dialog_, "ShowLettersBtn");
    Click(*dialog_, "PointsAreWeightsBtn");
    // Unchecking Show Wizard sets NeverShowWizard, and checking 3D tables clears Tables2D.
    Box(*dialog_, "ShowWizardBox")->setChecked(false);
    Box(*dialog_, "StartWithLastBox")->setChecked(true);
    Box(*dialog_, "ShowHintsBox")->setChecked(false);
    Box(*dialog_, "FlatToolbarsBox")->setChecked(false);
    Box(*dialog_, "Tables3DBox")->setChecked(true);
    // Row 3 is the blank row under A and B, so "c" becomes a third letter with no number typed.
    TypeInto(dialog_->LettersTable(), 0, 3, QStringLiteral("c"));
    Click(*dialog_, "OKBtn");

    QCOMPARE(dialog_->result(), int{QDialog::Accepted});
    QCOMPARE(book_->Teacher, std::string("Ms Reed Jr"));
    QCOMPARE(book_->School, std::string("Hill School"));
    // OK also stores teacher and school as the defaults in the data settings.
    QCOMPARE(DataSettings().DefaultTeacher, std::string("Ms Reed Jr"));
    QCOMPARE(DataSettings().DefaultSchool, std::string("Hill School"));
    QVERIFY(DataSettings().ShowLetters);
    QVERIFY(book_->PointsAreWeights);
    // The letters table is read back ordered by letter; "c" has no number.
    QCOMPARE(book_->LetterValues.Count(), 3);
    QCOMPARE(book_->LetterValues.Text(2), std::string("c"));
    QCOMPARE(book_->LetterValues.Value(2), 0.0);
    const EditorSettings& settings = ProgramEditorSettings();
    QVERIFY(settings.NeverShowWizard);
    QVERIFY(settings.StartWithLast);
    QVERIFY(!settings.ShowHints);
    QVERIFY(!settings.FlatToolbars);
    QVERIFY(!settings.Tables2D);
}

void TestOptionsDialog::okWithoutChangesLeavesTheBookUnmodified() {
    book_->Teacher = "caf\xe9";  // not UTF-8: an older file's text
    // A percent with no short decimal form, used to check that loading and OK without edits do not
    // round it.
    book_->Categories[0].Percent = 100.0 / 3;
    Open(opCategories, 2);
    // The cell's text parses back to exactly 100/3, so showing the value loses nothing.
    QCOMPARE(ParseReal(dialog_->CategoryTable()->Cell(ccPercent, 1)), 100.0 / 3);
    QCOMPARE(dialog_->CategoryTable()->CellText(ccPercent, 2), QStringLiteral("20.5"));
    // Visiting other pages without editing must not count as a change.
    dialog_->Pages()->setCurrentIndex(opWeights);
    dialog_->Pages()->setCurrentIndex(opDescription);
    dialog_->accept();
    QVERIFY(!dialog_->OptionsChanged());
    const auto expected = MakeBook();
    // Text that is not valid UTF-8 must come back byte for byte when nothing was edited.
    QCOMPARE(book_->Teacher, std::string("caf\xe9"));
    QCOMPARE(CategoryIndices(*book_), CategoryIndices(*expected));
    QCOMPARE(book_->Categories.Count(), 4);
    expected->Categories[0].Percent = 100.0 / 3;
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(book_->Categories[i].Name, expected->Categories[i].Name);
        QCOMPARE(book_->Categories[i].Percent, expected->Categories[i].Percent);
        QCOMPARE(book_->Categories[i].DropLowest, expected->Categories[i].DropLowest);
    }
    QVERIFY(book_->LetterScale == expected->LetterScale);
    QCOMPARE(book_->Grades[2].Weight, 1.0);
}

void TestOptionsDialog::cancelKeepsOnlyTheFont() {
    Open(opDisplay);
    const QFont before = dialog_->DisplayFont();
    // Picks a size different from the current one: 9 if the font is already 12, otherwise 12.
    const int newSize = before.pointSize() == 12 ? 9 : 12;
    {
        // The handler runs on the font chooser that Change Font opens modally. Index newSize - 8
        // assumes the sizes run up by one from 8, so 9 is index 1 and 12 is index 4.
        TModalHandler chooser([newSize](QWidget* modal) {
            auto* size = modal->findChild<QComboBox*>(QStringLiteral("FontSizeCombo"));
            QVERIFY(size);
            QCOMPARE(size->count(), 5);
            QCOMPARE(size->itemText(0), QStringLiteral("8"));
            size->setCurrentIndex(newSize - 8);
            QTest::mouseClick(modal->findChild<QPushButton*>(QStringLiteral("OKBtn")),
                              Qt::LeftButton);
        });
        Click(*dialog_, "FontChangeBtn");
        QVERIFY(chooser.Ran());
    }
    QCOMPARE(dialog_->DisplayFont().pointSize(), newSize);
    QCOMPARE(dialog_->findChild<QLabel*>("FontSample")->text(),
             dialog_->DisplayFont().family() + QStringLiteral(" %1 Points").arg(newSize));
    Box(*dialog_, "ShowHintsBox")->setChecked(false);
    Box(*dialog_, "ShowWizardBox")->setChecked(false);
    TypeInto(dialog_->CategoryTable(), ccName, 1, QStringLiteral("Z"));
    // Cancel after changing boxes, a category name and the font.
    Click(*dialog_, "CancelBtn");

    QCOMPARE(dialog_->result(), int{QDialog::Rejected});
    QCOMPARE(book_->Categories[0].Name, std::string("A"));
    QVERIFY(ProgramEditorSettings().ShowHints);
    QVERIFY(!ProgramEditorSettings().NeverShowWizard);
    // Only the font survives Cancel. The book and the editor settings are unchanged.
    QCOMPARE(dialog_->DisplayFont().pointSize(), newSize);
    // Reopening reloads the boxes from the settings and the table from the book.
    Open(opDisplay);
    QVERIFY2(Box(*dialog_, "ShowHintsBox")->isChecked(), "the boxes show the settings again");
    QCOMPARE(dialog_->CategoryTable()->CellText(ccName, 1), QStringLiteral("A"));
}

// Default look: flat tool buttons, 2D tables, hints shown as tool tips, and 50-pixel-high toolbar
// buttons.
void TestOptionsDialog::displaySettingsGiveTheDialogItsLook() {
    Open(opCategories);
    auto* newButton = dialog_->findChild<QToolButton*>(QStringLiteral("CategoryNewBtn"));
    QVERIFY2(newButton->autoRaise(), "flat toolbars at first");
    QVERIFY2(!dialog_->CategoryTable()->Fixed3D(), "2D tables at first");
    QCOMPARE(newButton->toolTip(), QStringLiteral("New empty category table"));
    QCOMPARE(dialog_->TotalPanel()->toolTip(),
             QStringLiteral("Displays the current total percent of grade"));
    QCOMPARE(newButton->height(), 50);

    Box(*dialog_, "FlatToolbarsBox")->setChecked(false);
    Box(*dialog_, "Tables3DBox")->setChecked(true);
    Box(*dialog_, "ShowHintsBox")->setChecked(false);
    // OK applies the new look to the dialog itself: raised buttons, 3D letter tables and no tool
    // tips.
    dialog_->accept();
    QVERIFY(!newButton->autoRaise());
    QVERIFY(dialog_->LettersTable()->Fixed3D());
    QVERIFY(dialog_->NumbersTable()->Fixed3D());
    QVERIFY2(newButton->toolTip().isEmpty(), "no hints");
    QVERIFY(dialog_->findChild<QToolButton*>(QStringLiteral("LetterSortBtn"))->toolTip().isEmpty());
}

// ---- the main window's commands

void TestOptionsDialog::optionsCommandsOpenTheirPage_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("page");
    QTest::newRow("Categories") << "CategoryOptionsAction" << int{opCategories};
    QTest::newRow("Weights") << "WeightsAction" << int{opWeights};
    QTest::newRow("Letters") << "LettersAction" << int{opLetters};
    QTest::newRow("Description") << "DescriptionAction" << int{opDescription};
    QTest::newRow("Display") << "DisplayAction" << int{opDisplay};
}

void TestOptionsDialog::optionsCommandsOpenTheirPage() {
    QFETCH(QString, command);
    QFETCH(int, page);
    const QString path = Path(QStringLiteral("class.gbd"));
    {
        const auto book = MakeBook();
        TStudent& student = book->Students.Add(std::make_unique<TStudent>());
        student.Name = "Ann";
        student.Entries.assign(6, "9");
        book->SaveToFile(path.toStdString());
    }
    const auto started = StartEditor({path});
    TGradebookForm& form = *started;
    TGradeGrid* grid = form.GradeGrid1();
    QCOMPARE(grid->FileName(), path);
    // The current cell is on grade 3's column, which is why the dialog must preselect G3.
    QVERIFY(grid->SetCurrentCell(grid->ColumnOfGrade(3), grid->RowOfStudent(0)));
    QVERIFY(form.Action(command)->isEnabled());

    // Cancel changes nothing.
    {
        TModalHandler handler([page](QWidget* modal) {
            auto* dialog = qobject_cast<TOptionsDlg*>(modal);
            QVERIFY(dialog);
            QCOMPARE(dialog->Pages()->currentIndex(), page);
            // Typing into the school field and then rejecting must leave the book unmodified.
            QTest::keyClicks(dialog->findChild<QLineEdit*>("SchoolEdit"), QStringLiteral("X"));
            dialog->reject();
        });
        form.Action(command)->trigger();
        QVERIFY(handler.Ran());
    }
    QVERIFY(!grid->Modified());
    // OK with a change marks the book modified.
    {
        TModalHandler handler([](QWidget* modal) {
            auto* dialog = qobject_cast<TOptionsDlg*>(modal);
            QVERIFY(dialog);
            QCOMPARE(dialog->GradeCombo()->currentText(), QStringLiteral("G3"));
            QTest::keyClicks(dialog->findChild<QLineEdit*>("SchoolEdit"), QStringLiteral("X"));
            dialog->accept();
        });
        form.Action(command)->trigger();
        QVERIFY(handler.Ran());
    }
    QVERIFY(grid->Modified());
    // The typed "X" was added after the existing school name.
    QCOMPARE(grid->Gradebook().School, std::string("Hill SchoolX"));
}

void TestOptionsDialog::displaySettingsReachTheMainWindow() {
    const auto started = StartEditor();
    TGradebookForm& form = *started;
    TOptionsDlg& options = form.OptionsDlg();
    QCOMPARE(options.DisplayFont().family(), form.font().family());
    QCOMPARE(options.DisplayFont().pointSize(), form.font().pointSize());
    // A size different from the main window's current one: 8 if it is already 12, otherwise 12.
    const int newSize = form.font().pointSize() == 12 ? 8 : 12;
    QFont chosen = form.font();
    chosen.setPointSize(newSize);
    // The font is set on the options dialog before it opens. OK on the Display page must pass it
    // on to the window.
    options.SetDisplayFont(chosen);
    QVERIFY(!form.GradeGrid1()->DarkenLines());
    const QFont wizardFont = form.NewBookWizard().font();
    {
        TModalHandler handler([](QWidget* modal) {
            auto* dialog = qobject_cast<TOptionsDlg*>(modal);
            QVERIFY(dialog);
            dialog->findChild<QCheckBox*>("DarkenLinesBox")->setChecked(true);
            dialog->findChild<QCheckBox*>("Tables3DBox")->setChecked(true);
            dialog->accept();
        });
        form.Action(QStringLiteral("DisplayAction"))->trigger();
        QVERIFY(handler.Ran());
    }
    // Display-only settings do not mark the book modified.
    QVERIFY(!form.GradeGrid1()->Modified());
    QCOMPARE(form.font().pointSize(), newSize);
    QCOMPARE(form.GradeGrid1()->font().pointSize(), newSize);
    QCOMPARE(options.font().pointSize(), newSize);
    QCOMPARE(form.GradeDlg().font().pointSize(), newSize);
    // The new-book wizard is left out when the font is passed on.
    QVERIFY2(form.NewBookWizard().font() == wizardFont, "the wizard keeps its own fonts");
    QVERIFY(form.GradeGrid1()->DarkenLines());
    QVERIFY(form.GradeGrid1()->Tables3D());

    // The font is saved at close.
    prompter_.Clear();
    form.close();
    // Reads back the native per-user settings store to check that the chosen size was written
    // there.
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope,
                       QStringLiteral("Brackenridge"), QStringLiteral("Tallyquill"));
    QCOMPARE(settings.value(QStringLiteral("Display Font/Size")).toString(),
             QString::number(newSize));
}

void TestOptionsDialog::locatingACategoryProblemOpensTheTableThere() {
    const auto form = StartEditor();
    // Gives the empty book the four categories A to D so problems can point at their rows.
    form->GradeGrid1()->Gradebook().Categories.Assign(MakeBook()->Categories);
    // Runs `open` and checks the Options dialog it shows.
    const auto expectCell = [](int row, int col, const std::function<void()>& open) {
        TModalHandler handler([row, col](QWidget* modal) {
            auto* dialog = qobject_cast<TOptionsDlg*>(modal);
            QVERIFY(dialog);
            QCOMPARE(dialog->Pages()->currentIndex(), int{opCategories});
            QCOMPARE(dialog->CategoryTable()->Row(), row);
            QCOMPARE(dialog->CategoryTable()->Col(), col);
            dialog->reject();
        });
        open();
        QVERIFY(handler.Ran());
    };
    // Category index 2 with column ccDrop must open the table on row 3, in the drop column.
    expectCell(3, ccDrop, [&] { form->LocateProblem({fkCategoryTable, 2, ccDrop}); });
    // The preselection is used once.
    expectCell(1, ccName,
               [&] { form->Action(QStringLiteral("CategoryOptionsAction"))->trigger(); });
    // A row outside the table leaves the first one current.
    for (const int index : {5, std::numeric_limits<std::int32_t>::max()}) {
        expectCell(1, ccPercent, [&] { form->LocateProblem({fkCategoryTable, index, ccPercent}); });
    }
}

QTEST_MAIN(TestOptionsDialog)
#include "tst_options_dialog.moc"
