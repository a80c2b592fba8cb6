// The new-gradebook wizard, driven page by page through its buttons with scripted file
// dialogs and message boxes: file names, the folder items and the name check, the overwrite
// question, importing parts of an existing gradebook with the averaging presets, the summary,
// skipping the wizard for good, and the New command that uses it.

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QtTest>
#include <memory>

#include "editor/editor_test_support.h"
#include "editor_settings.h"
#include "file_dialogs.h"
#include "grade_grid.h"
#include "gradebook.h"
#include "main_window.h"
#include "new_book_wizard.h"
#include "prompter.h"

using namespace tq;

namespace {

// Tests drive TNewBookWizardForm page by page through its Next and Back buttons and check the page
// index at each step. Message boxes and file dialogs are answered from scripts, so each answer
// must be queued before the click that opens the window. Every test gets a fresh test home, a
// cleared prompter and new scripted file dialogs in init. Cleanup fails the test if any queued
// answer was never used. The New-command tests run the wizard modally through HandleDialogs, with
// one handler for each modal window in the order they appear.
const QString kNext = QStringLiteral("&Next");
// On the summary page the Next button reads this, and so does the first page when a skip choice is
// picked; the comparison includes the ampersand, so the mnemonic is checked too.
const QString kFinish = QStringLiteral("&Finish");

// Two students with entries, two grades (the second curved), the categories asked for and
// one line in each letter table.
void WriteSource(const QString& path, bool pointsAreWeights = false, int categories = 0,
                 const std::string& password = {}) {
    TGradebookData book;
    book.PointsAreWeights = pointsAreWeights;
    for (int k = 0; k < categories; ++k) {
        TCategory& category = book.Categories.Add(std::make_unique<TCategory>());
        category.Name = "Category " + std::to_string(k + 1);
        // Each category gets an equal share: 2 categories give 50 each and 1 gives 100. With 0 the
        // loop never runs, so nothing divides by zero.
        category.Percent = 100.0 / categories;
    }
    for (const char* name : {"Quiz", "Test"}) {
        TGrade& grade = book.Grades.Add(std::make_unique<TGrade>());
        grade.Name = name;
        // With two or more categories both grades point at index 1. importTakesTheCheckedParts
        // relies on this to see the index drop back to 0 when categories are not imported.
        grade.CategoryIndex = categories > 1 ? 1 : 0;
    }
    // Only the second grade is curved, so a test can check that importing clears the curve flag
    // and the amount.
    book.Grades[1].Curve = true;
    book.Grades[1].CurveAmount = 5;
    for (const char* name : {"Ann", "Ben"}) {
        TStudent& student = book.Students.Add(std::make_unique<TStudent>());
        student.Name = name;
        // One entry per grade, in grade order; importTakesTheCheckedParts expects students to
        // arrive without them.
        student.Entries = {"90", "80"};
    }
    book.LetterValues.Add("A", 95);
    book.LetterScale.Add("B", 80);
    book.Password = password;
    // A non-empty password here is what makes protectedImportNeedsItsPassword go through the
    // wizard's password callback.
    book.SaveToFile(path.toStdString());
}

// Visibility and enablement are checked first because QTest::mouseClick on a hidden or disabled
// button changes nothing, and the test would then fail later on a confusing page mismatch. A
// failed QVERIFY2 returns from this helper only; the caller goes on, but the test is already
// marked failed.
void Click(QAbstractButton* button) {
    QVERIFY2(button->isVisible(), qPrintable(button->objectName() + " is visible"));
    QVERIFY2(button->isEnabled(), qPrintable(button->objectName() + " is enabled"));
    QTest::mouseClick(button, Qt::LeftButton);
}

// The old text is cleared and the new text is typed key by key, so the wizard sees it arrive as
// typed input; the name check and the status line are expected to follow every change.
void TypeName(QLineEdit* edit, const QString& text) {
    edit->clear();
    QTest::keyClicks(edit, text);
}

// Finds a push button by object name anywhere under a plain QWidget, as handed over by
// HandleDialogs, where the form's accessors are not reachable. Unlike Click, it does not check
// visibility or enablement.
void Press(QWidget* dialog, const char* button) {
    auto* push = dialog->findChild<QPushButton*>(QString::fromLatin1(button));
    QVERIFY2(push, button);
    QTest::mouseClick(push, Qt::LeftButton);
}

// In the running wizard: "Math" from scratch in the default folder with points and weights,
// going on to the categories when asked.
void CreateMath(QWidget* wizard, bool categoriesNext) {
    // The first press leaves the welcome page on its from-scratch choice, which is checked by
    // default after loading.
    Press(wizard, "NextBtn");
    QTest::keyClicks(wizard->findChild<QLineEdit*>(QStringLiteral("NameEdit")), "Math");
    Press(wizard, "NextBtn");
    wizard->findChild<QRadioButton*>(QStringLiteral("WeightsRadio"))->click();
    wizard->findChild<QCheckBox*>(QStringLiteral("CategoriesCheck"))->setChecked(categoriesNext);
    Press(wizard, "NextBtn");
    // The fourth press is Finish on the summary page, which accepts and closes the modal wizard.
    Press(wizard, "NextBtn");
}

}  // namespace

// QtTest runs each private slot as a test, calling init before it and cleanup after it. A slot
// ending in _data supplies the rows for the slot of the same name.
class TestNewBookWizard : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void init();
    void cleanup();

    void fileNames_data();
    void fileNames();
    void nameCheckAndStatusLine();
    void overwriteQuestion_data();
    void overwriteQuestion();
    void folderItems();
    void selectedFolderBrowsesAtOnce();
    void missingFolderKeepsNextDisabled();
    void backFollowsTheChosenPath();

    void importPresets_data();
    void importPresets();
    void importTakesTheCheckedParts();
    void unreadableImportStaysOnTheImportPage();
    void protectedImportNeedsItsPassword();
    void typedImportNameIsTakenInTheChosenFolder();

    void summaryLines();
    void summaryImportList_data();
    void summaryImportList();
    void summaryFolderTexts_data();
    void summaryFolderTexts();
    void pointsMethodHidesTheCategoriesBox();

    void skipAndNever_data();
    void skipAndNever();
    void choicesKeptBetweenRunsNamesReset();
    void runWizardCancelAndFinish();

    void newCommandWithTheWizard();
    void newCommandGoesOnToCategories();
    void newCommandSkippedAndNever();

  private:
    // Resolves a relative name inside this test's home. Native converts it to native separators,
    // which the wizard's own texts use, so expected strings are built with it.
    QString Path(const QString& name) const { return home_->Path(name); }
    QString Native(const QString& name) const { return QDir::toNativeSeparators(Path(name)); }
    // The default gradebook folder, written into DataSettings in init before any wizard is loaded.
    QString BookFolder() const { return Native(QStringLiteral("Documents/Tallyquill")); }
    // A loaded wizard, shown without a modal loop.
    std::unique_ptr<TNewBookWizardForm> Loaded();
    // From the first page to the naming page by "from scratch", with the name typed.
    void ToNaming(TNewBookWizardForm& wizard, const QString& name = {});
    // From the first page to the import page by "existing", choosing `source` in the dialog.
    void ToImport(TNewBookWizardForm& wizard, const QString& source);
    // On to the summary page and Finish; the wizard is then accepted and applied.
    void FinishFromNaming(TNewBookWizardForm& wizard);

    // Replaced in each init, so every test starts from its own folders and settings.
    std::unique_ptr<TTestHome> home_;
    // A single prompter kept across tests; init clears its answers and shown messages.
    TScriptedPrompter prompter_;
    // Recreated in each init, so its recorded requests cover only the current test.
    std::unique_ptr<TScriptedFileDialogs> fileDialogs_;
};

// Test mode points QStandardPaths at test locations, so settings written by the wizard stay away
// from the user's real ones.
void TestNewBookWizard::initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    // Closing a wizard or editor window must not end the application while later tests still have
    // to run.
    QApplication::setQuitOnLastWindowClosed(false);
}

// Every test has its own home: documents, the default gradebook folder and the settings.
void TestNewBookWizard::init() {
    home_ = std::make_unique<TTestHome>();
    QVERIFY(home_->IsValid());
    // The wizard's default folder item, its summary text and the import dialog's initial folder
    // all read this, as importPresets and folderItems check.
    DataSettings().DataFolder = BookFolder().toStdString();
    prompter_.Clear();
    // Installed before any widget exists, so every message box raised during the test goes to the
    // script.
    SetPrompter(&prompter_);
    fileDialogs_ = std::make_unique<TScriptedFileDialogs>();
    SetFileDialogs(fileDialogs_.get());
}

void TestNewBookWizard::cleanup() {
    // A leftover answer means a message or dialog the test expected never appeared.
    QCOMPARE(prompter_.PendingAnswers(), std::size_t(0));
    QCOMPARE(fileDialogs_->PendingAnswers(), std::size_t(0));
    // Both globals are unset before fileDialogs_ is freed, so neither is left pointing at a
    // deleted object.
    SetPrompter(nullptr);
    SetFileDialogs(nullptr);
    fileDialogs_.reset();
}

// show() instead of a modal run keeps control in the test, so each click is processed at once and
// the page can be checked right after it. LoadWizard puts the form back on the welcome page first.
std::unique_ptr<TNewBookWizardForm> TestNewBookWizard::Loaded() {
    auto wizard = std::make_unique<TNewBookWizardForm>();
    wizard->LoadWizard();
    wizard->show();
    return wizard;
}

// Relies on the default from-scratch choice to land on the naming page. An empty name leaves the
// field as it is.
void TestNewBookWizard::ToNaming(TNewBookWizardForm& wizard, const QString& name) {
    Click(wizard.NextBtn());
    QCOMPARE(wizard.CurrentPage(), int(wpNaming));
    if (!name.isEmpty()) TypeName(wizard.NameEdit(), name);
}

// Next on the welcome page with "existing" chosen and an empty import name opens the file dialog,
// so the answer is queued before the click.
void TestNewBookWizard::ToImport(TNewBookWizardForm& wizard, const QString& source) {
    wizard.StartChoice(wsExisting)->click();
    fileDialogs_->Answer(source);
    Click(wizard.NextBtn());
    QCOMPARE(wizard.CurrentPage(), int(wpImport));
}

// Acceptance alone does not fill the results; ApplyWizard must run before ResultGradebook,
// WizardSkipped or ContinueWithCategories are read.
void TestNewBookWizard::FinishFromNaming(TNewBookWizardForm& wizard) {
    Click(wizard.NextBtn());
    QCOMPARE(wizard.CurrentPage(), int(wpMethod));
    Click(wizard.NextBtn());
    QCOMPARE(wizard.CurrentPage(), int(wpSummary));
    QCOMPARE(wizard.NextBtn()->text(), kFinish);
    Click(wizard.NextBtn());
    QCOMPARE(wizard.result(), int(QDialog::Accepted));
    wizard.ApplyWizard();
}

// A .gbd extension is kept in whatever case it was typed. Any other ending gets .gbd appended, so
// "Math.txt" becomes "Math.txt.gbd".
void TestNewBookWizard::fileNames_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("fileName");
    QTest::newRow("lower-case extension") << "Math.gbd"
                                          << "Math.gbd";
    QTest::newRow("upper-case extension") << "Math.GBD"
                                          << "Math.GBD";
    QTest::newRow("other extension") << "Math.txt"
                                     << "Math.txt.gbd";
    QTest::newRow("no extension") << "Math"
                                  << "Math.gbd";
}

void TestNewBookWizard::fileNames() {
    QFETCH(QString, typed);
    QFETCH(QString, fileName);
    const auto wizard = Loaded();
    ToNaming(*wizard, typed);
    const QString expected = BookFolder() + QDir::separator() + fileName;
    QCOMPARE(wizard->FullFileName(), expected);
    FinishFromNaming(*wizard);
    QCOMPARE(QString::fromStdString(wizard->ResultGradebook().FileName), expected);
    // The wizard only fixes the name. The file appears on the first save, as
    // newCommandWithTheWizard shows.
    QVERIFY2(!QFile::exists(expected), "the wizard writes no file");
    QVERIFY(!wizard->WizardSkipped());
}

void TestNewBookWizard::nameCheckAndStatusLine() {
    const auto wizard = Loaded();
    ToNaming(*wizard);
    QCOMPARE(wizard->StatusLabel()->text(),
             QStringLiteral("Enter a name in the blank on the top line"));
    // The status line and the disabled Next come from the same check, run as each key is typed.
    QVERIFY2(!wizard->NextBtn()->isEnabled(), "an empty name is not valid");

    TypeName(wizard->NameEdit(), QStringLiteral("Math"));
    QCOMPARE(wizard->StatusLabel()->text(), QString());
    QVERIFY(wizard->NextBtn()->isEnabled());

    // The file is made after the naming page is shown; typing the name afterwards is what makes
    // the check see it.
    QFile existing(BookFolder() + QStringLiteral("/Art.gbd"));
    QVERIFY(existing.open(QIODevice::WriteOnly));
    existing.close();
    TypeName(wizard->NameEdit(), QStringLiteral("Art"));
    QCOMPARE(wizard->StatusLabel()->text(), QStringLiteral("The file name already exits"));
    // The real decision on an existing file comes later, as the overwrite question on Next, which
    // overwriteQuestion covers.
    QVERIFY2(wizard->NextBtn()->isEnabled(), "an existing file is only a warning");
}

void TestNewBookWizard::overwriteQuestion_data() {
    QTest::addColumn<TButton>("answer");
    QTest::addColumn<int>("page");
    // OK moves on to the method page. Cancel keeps the naming page, so the old book is not
    // replaced.
    QTest::newRow("OK goes on") << TButton::btOK << int(wpMethod);
    QTest::newRow("Cancel stays") << TButton::btCancel << int(wpNaming);
}

void TestNewBookWizard::overwriteQuestion() {
    QFETCH(TButton, answer);
    QFETCH(int, page);
    const QString path = BookFolder() + QDir::separator() + QStringLiteral("Art.gbd");
    const auto wizard = Loaded();
    // Written after loading but before the name is typed, so the file-exists check runs against
    // it.
    WriteSource(path);
    ToNaming(*wizard, QStringLiteral("Art"));
    // The question comes from the Next click, so its answer must already be queued.
    prompter_.Answer(answer);
    Click(wizard->NextBtn());
    QCOMPARE(prompter_.ShownTexts(),
             QStringList{path + " already exists, do you want to overwrite it and lose all of "
                                "it's contents"});
    // The test expects the question with OK and Cancel buttons; the OK or Cancel answer then picks
    // the page.
    QCOMPARE(prompter_.Shown().front().Buttons, TButtonSet::bsOKCancel);
    QCOMPARE(wizard->CurrentPage(), page);

    // A new name goes on without a question.
    prompter_.Clear();
    // After OK the wizard is on the method page, so Back returns to naming to type the new name.
    // After Cancel it is still there.
    if (page == wpMethod) Click(wizard->BackBtn());
    TypeName(wizard->NameEdit(), QStringLiteral("Music"));
    Click(wizard->NextBtn());
    QCOMPARE(wizard->CurrentPage(), int(wpMethod));
    QVERIFY(prompter_.Shown().empty());
}

void TestNewBookWizard::folderItems() {
    const auto wizard = Loaded();
    ToNaming(*wizard, QStringLiteral("Math"));
    // Until the selected-folder item is chosen, the select button and the folder label stay
    // hidden.
    QVERIFY2(wizard->FolderChoice(wfDefault)->isChecked(), "item 0 is chosen initially");
    QVERIFY(!wizard->FolderSelectBtn()->isVisible());
    QVERIFY(!wizard->FolderLabel()->isVisible());
    QCOMPARE(wizard->FolderChoice(wfDefault)->accessibleName(),
             "Save the gradebook in the default (" + BookFolder() + ") folder");
    QCOMPARE(wizard->FolderChoice(wfDocuments)->accessibleName(),
             QStringLiteral("Save the gradebook in the \"My Documents\" folder."));
    QCOMPARE(wizard->FolderChoice(wfSelected)->accessibleName(),
             QStringLiteral("Let me a select a folder for the gradebook."));

    wizard->FolderChoice(wfDocuments)->click();
    QCOMPARE(wizard->FullFileName(),
             Native(QStringLiteral("Documents")) + QDir::separator() + "Math.gbd");
    QVERIFY(wizard->NextBtn()->isEnabled());
    // Picking the documents item uses a known folder and opens no browse dialog.
    QVERIFY(fileDialogs_->Requests().empty());
}

void TestNewBookWizard::selectedFolderBrowsesAtOnce() {
    const auto wizard = Loaded();
    ToNaming(*wizard, QStringLiteral("Math"));
    // Choosing the selected item opens a folder browse at once, so an answer is queued before the
    // click.
    fileDialogs_->Answer(QString());
    wizard->FolderChoice(wfSelected)->click();
    QCOMPARE(fileDialogs_->Requests().size(), std::size_t(1));
    const auto& browse = fileDialogs_->Requests().front();
    QCOMPARE(browse.Kind, TFileDialogKind::fdFolder);
    QCOMPARE(browse.Request.Title, QStringLiteral("Select a folder for the new gradebook"));
    QCOMPARE(wizard->FolderLabel()->text(),
             QStringLiteral("Use select button to select desired folder"));
    QVERIFY(wizard->FolderSelectBtn()->isVisible() && wizard->FolderSelectBtn()->isEnabled());
    // The first browse gave no folder, so the label asks for one and Next stays disabled until the
    // select button brings one.
    QVERIFY2(!wizard->NextBtn()->isEnabled(), "no folder was selected");

    const QString folder = Native(QStringLiteral("Classes"));
    QVERIFY(QDir().mkpath(folder));
    fileDialogs_->Answer(folder);
    Click(wizard->FolderSelectBtn());
    QCOMPARE(wizard->FolderLabel()->text(), "Selected Folder : " + folder);
    QVERIFY(wizard->NextBtn()->isEnabled());
    QCOMPARE(wizard->FullFileName(), folder + QDir::separator() + "Math.gbd");

    // Once a folder was selected, choosing the item again does not browse.
    wizard->FolderChoice(wfDefault)->click();
    wizard->FolderChoice(wfSelected)->click();
    QCOMPARE(fileDialogs_->Requests().size(), std::size_t(2));
}

void TestNewBookWizard::missingFolderKeepsNextDisabled() {
    const QString folder = Native(QStringLiteral("Gone"));
    QVERIFY(QDir().mkpath(folder));
    const auto wizard = Loaded();
    ToNaming(*wizard, QStringLiteral("Math"));
    fileDialogs_->Answer(folder);
    wizard->FolderChoice(wfSelected)->click();
    QVERIFY(wizard->NextBtn()->isEnabled());
    // The folder goes away after it was accepted. Retyping the name runs the check again, which
    // shows validity is rechecked on name changes and not only when a folder is chosen.
    QVERIFY(QDir(folder).removeRecursively());
    TypeName(wizard->NameEdit(), QStringLiteral("Mathematics"));
    QVERIFY2(!wizard->NextBtn()->isEnabled(), "a missing folder is not valid");
}

void TestNewBookWizard::backFollowsTheChosenPath() {
    const QString source = Path(QStringLiteral("source.gbd"));
    WriteSource(source);
    const auto wizard = Loaded();
    // The welcome page is the start of both paths, so Back is disabled there.
    QVERIFY2(!wizard->BackBtn()->isEnabled(), "no Back on the first page");
    ToNaming(*wizard);
    Click(wizard->BackBtn());
    QCOMPARE(wizard->CurrentPage(), int(wpWelcome));

    ToImport(*wizard, source);
    // On the import path, Back from naming returns to the import page rather than to welcome.
    Click(wizard->NextBtn());
    QCOMPARE(wizard->CurrentPage(), int(wpNaming));
    Click(wizard->BackBtn());
    QCOMPARE(wizard->CurrentPage(), int(wpImport));
    // The import name is still filled in, so Next stays enabled on the way back.
    QVERIFY(wizard->NextBtn()->isEnabled());
    Click(wizard->BackBtn());
    QCOMPARE(wizard->CurrentPage(), int(wpWelcome));
    // Coming back to the welcome page restores the Next caption.
    QCOMPARE(wizard->NextBtn()->text(), kNext);
}

void TestNewBookWizard::importPresets_data() {
    QTest::addColumn<bool>("pointsAreWeights");
    QTest::addColumn<int>("categories");
    QTest::addColumn<bool>("importCategories");
    QTest::addColumn<int>("method");
    // How the source averages and whether categories are imported pick the preset method. Without
    // points as weights the preset is weights. With points as weights and 0 or 1 category it is
    // points. With 2 categories imported it is points with categories.
    QTest::newRow("weights") << false << 2 << false << int(wmWeights);
    QTest::newRow("points, no categories") << true << 0 << false << int(wmPoints);
    QTest::newRow("points, one category") << true << 1 << true << int(wmPoints);
    QTest::newRow("points with two categories") << true << 2 << true << int(wmPointsWithCategories);
}

void TestNewBookWizard::importPresets() {
    QFETCH(bool, pointsAreWeights);
    QFETCH(int, categories);
    QFETCH(bool, importCategories);
    QFETCH(int, method);
    const QString source = Path(QStringLiteral("source.gbd"));
    WriteSource(source, pointsAreWeights, categories);
    const auto wizard = Loaded();
    ToImport(*wizard, source);
    // The import field shows only the file name, not the path the dialog returned.
    QCOMPARE(wizard->ImportNameEdit()->text(), QStringLiteral("source.gbd"));
    // The first recorded request is the import dialog opened by ToImport.
    const auto& request = fileDialogs_->Requests().front().Request;
    QCOMPARE(request.Title, QStringLiteral("Select gradebook to import into new gradebook"));
    QCOMPARE(request.Filter, QStringLiteral("Grade Book Files|*.gbd|All Files (*.*)|*.*"));
    QCOMPARE(request.InitialFolder, BookFolder());
    QVERIFY(request.MustExist);

    wizard->ImportCategoriesCheck()->setChecked(importCategories);
    Click(wizard->NextBtn());
    QCOMPARE(wizard->CurrentPage(), int(wpNaming));
    QVERIFY(wizard->MethodChoice(TWizardMethod(method))->isChecked());
    // The box that goes on to editing categories is preset to the opposite of importing them:
    // imported categories need no editing.
    QCOMPARE(wizard->CategoriesCheck()->isChecked(), !importCategories);
}

void TestNewBookWizard::importTakesTheCheckedParts() {
    const QString source = Path(QStringLiteral("source.gbd"));
    // A source with points as weights and two categories, so the preset is points with categories
    // even though categories are not imported here.
    WriteSource(source, true, 2);
    const auto wizard = Loaded();
    ToImport(*wizard, source);
    wizard->ImportStudentsCheck()->setChecked(true);
    wizard->ImportGradesCheck()->setChecked(true);
    wizard->ImportCategoriesCheck()->setChecked(false);
    wizard->ImportLettersCheck()->setChecked(false);
    Click(wizard->NextBtn());
    TypeName(wizard->NameEdit(), QStringLiteral("Math"));
    FinishFromNaming(*wizard);

    const TGradebookData& book = wizard->ResultGradebook();
    QCOMPARE(book.Students.Count(), 2);
    QCOMPARE(book.Students[1].Name, std::string("Ben"));
    // Students are taken without entries, since the grade columns of the new book start empty.
    QVERIFY2(book.Students[0].Entries.empty(), "students come without their entries");
    QCOMPARE(book.Grades.Count(), 2);
    QVERIFY2(!book.Grades[1].Curve && book.Grades[1].CurveAmount == 0, "curves are cleared");
    // The source grade pointed at category 1. Without imported categories the index falls back to
    // 0.
    QCOMPARE(book.Grades[1].CategoryIndex, 0);
    QCOMPARE(book.Categories.Count(), 0);
    QCOMPARE(book.LetterValues.Count(), 0);
    QVERIFY2(book.PointsAreWeights, "points with categories uses points as weights");
    // Categories were unchecked for import, so the box was preset to go on to them.
    QVERIFY2(wizard->ContinueWithCategories(), "the categories box was preset");
}

void TestNewBookWizard::unreadableImportStaysOnTheImportPage() {
    const QString good = Path(QStringLiteral("good.gbd"));
    WriteSource(good, true, 2);
    const QString bad = Path(QStringLiteral("bad.gbd"));
    QFile file(bad);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("not a gradebook at all");
    file.close();

    const auto wizard = Loaded();
    ToImport(*wizard, good);
    // Going to naming and back once lets the good file set the method preset, which is recorded
    // for comparison after the bad file fails.
    Click(wizard->NextBtn());
    Click(wizard->BackBtn());
    const bool presetBefore = wizard->MethodChoice(wmPointsWithCategories)->isChecked();

    fileDialogs_->Answer(bad);
    // The bad file is chosen through the select button on the import page; its dialog answer was
    // queued just before.
    Click(wizard->ImportSelectBtn());
    // The error box raised on Next needs its own queued answer.
    prompter_.Answer(TButton::btOK);
    Click(wizard->NextBtn());
    QCOMPARE(prompter_.Shown().size(), std::size_t(1));
    QCOMPARE(prompter_.Shown().front().Kind, TMessageKind::mkError);
    QCOMPARE(wizard->CurrentPage(), int(wpImport));
    // A file that cannot be read must leave the earlier preset untouched.
    QCOMPARE(wizard->MethodChoice(wmPointsWithCategories)->isChecked(), presetBefore);
}

void TestNewBookWizard::protectedImportNeedsItsPassword() {
    const QString source = Path(QStringLiteral("secret.gbd"));
    WriteSource(source, false, 0, "stored");
    const auto wizard = Loaded();
    int asked = 0;
    bool accept = false;
    // The callback is counted and accepts only once accept is set, and only if the password the
    // wizard passes is the stored one.
    wizard->OnAskPassword = [&](const TGradebookData& book) {
        ++asked;
        return accept && book.Password == "stored";
    };
    ToImport(*wizard, source);
    Click(wizard->NextBtn());
    // One refusal keeps the import page; asked is checked before the second attempt, so it counts
    // only the first.
    QCOMPARE(asked, 1);
    QCOMPARE(wizard->CurrentPage(), int(wpImport));
    accept = true;
    // With accept set, the same Next passes the check and reaches naming.
    Click(wizard->NextBtn());
    QCOMPARE(wizard->CurrentPage(), int(wpNaming));
}

void TestNewBookWizard::typedImportNameIsTakenInTheChosenFolder() {
    QVERIFY(QDir().mkpath(BookFolder()));
    const QString first = BookFolder() + QStringLiteral("/first.gbd");
    const QString second = BookFolder() + QStringLiteral("/second.gbd");
    WriteSource(first, false, 0);
    // The second book uses points as weights with no categories, so a points preset after Next
    // shows that it, and not the first book with the weights preset, was read.
    WriteSource(second, true, 0);
    const auto wizard = Loaded();
    ToImport(*wizard, first);
    TypeName(wizard->ImportNameEdit(), QStringLiteral("missing.gbd"));
    // A typed name that does not exist in the chosen folder disables Next.
    QVERIFY(!wizard->NextBtn()->isEnabled());
    TypeName(wizard->ImportNameEdit(), QStringLiteral("second.gbd"));
    QVERIFY(wizard->NextBtn()->isEnabled());
    // The typed name is resolved against the folder of the file chosen earlier, giving a full
    // native path.
    QCOMPARE(wizard->ImportFileName(), QDir::toNativeSeparators(second));
    Click(wizard->NextBtn());
    QVERIFY2(wizard->MethodChoice(wmPoints)->isChecked(), "the typed book was read");
}

void TestNewBookWizard::summaryLines() {
    const auto wizard = Loaded();
    ToNaming(*wizard, QStringLiteral("Math"));
    Click(wizard->NextBtn());
    wizard->MethodChoice(wmWeights)->click();
    wizard->CategoriesCheck()->setChecked(true);
    Click(wizard->NextBtn());
    // Six lines: the create line and the full name, a blank, the method, a blank and the
    // categories line. The last appears because the box was checked along with the weights method.
    const QStringList expected = {
        "Create a new gradebook named \"Math\" in the default (Tallyquill program) folder.",
        "Full Name : " + BookFolder() + QDir::separator() + "Math.gbd",
        "",
        "Compute the average using points, weights and categories.",
        "",
        "Start editing categories.",
    };
    QCOMPARE(wizard->SummaryLines(), expected);
    QCOMPARE(wizard->SummaryMemo()->toPlainText(), expected.join('\n'));
    QVERIFY(wizard->SummaryMemo()->isReadOnly());
}

void TestNewBookWizard::summaryImportList_data() {
    QTest::addColumn<QList<bool>>("checks");
    QTest::addColumn<QString>("line");
    // Parts are listed in a fixed order, with "and" before the last: one part stands alone, two
    // are joined by "and", four take commas and a final "and". No parts gives "nothing". The line
    // ends with "from ", and the source path follows on the next line.
    QTest::newRow("none") << QList<bool>{false, false, false, false} << "Import nothing from ";
    QTest::newRow("students and categories")
        << QList<bool>{true, false, true, false} << "Import students and categories from ";
    QTest::newRow("all") << QList<bool>{true, true, true, true}
                         << "Import students, grades, categories and letter/number tables from ";
    QTest::newRow("tables") << QList<bool>{false, false, false, true}
                            << "Import letter/number tables from ";
}

void TestNewBookWizard::summaryImportList() {
    QFETCH(QList<bool>, checks);
    QFETCH(QString, line);
    const QString source = Path(QStringLiteral("source.gbd"));
    WriteSource(source, true, 2);
    const auto wizard = Loaded();
    ToImport(*wizard, source);
    const QList<QCheckBox*> boxes = {wizard->ImportStudentsCheck(), wizard->ImportGradesCheck(),
                                     wizard->ImportCategoriesCheck(), wizard->ImportLettersCheck()};
    for (int k = 0; k < boxes.size(); ++k) boxes[k]->setChecked(checks[k]);
    Click(wizard->NextBtn());
    TypeName(wizard->NameEdit(), QStringLiteral("Math"));
    Click(wizard->NextBtn());
    Click(wizard->NextBtn());
    const QStringList lines = wizard->SummaryLines();
    QCOMPARE(lines.mid(3, 4), QStringList({line, QDir::toNativeSeparators(source), QString(),
                                           "Compute the average using points as weights, but "
                                           "also use categories."}));
    // The categories line appears just when categories were not imported, following the preset
    // from importPresets.
    QCOMPARE(lines.contains("Start editing categories."), !checks[2]);
}

void TestNewBookWizard::summaryFolderTexts_data() {
    QTest::addColumn<int>("item");
    QTest::addColumn<QString>("folderText");
    QTest::newRow("default") << int(wfDefault) << "default (Tallyquill program) folder";
    QTest::newRow("documents") << int(wfDocuments) << "\"My Documents\" folder";
    QTest::newRow("selected") << int(wfSelected) << "\"<selected>\" folder";
}

void TestNewBookWizard::summaryFolderTexts() {
    QFETCH(int, item);
    QFETCH(QString, folderText);
    const QString selected = Native(QStringLiteral("Classes"));
    QVERIFY(QDir().mkpath(selected));
    // The selected folder's native path is quoted in the expected text; the other two items use
    // fixed wording.
    folderText.replace(QStringLiteral("<selected>"), selected);
    const auto wizard = Loaded();
    ToNaming(*wizard, QStringLiteral("Math"));
    // Only the selected item browses, so only it needs a queued folder.
    if (item == wfSelected) fileDialogs_->Answer(selected);
    wizard->FolderChoice(TWizardFolder(item))->click();
    Click(wizard->NextBtn());
    Click(wizard->NextBtn());
    QCOMPARE(wizard->SummaryLines().front(),
             "Create a new gradebook named \"Math\" in the " + folderText + ".");
}

void TestNewBookWizard::pointsMethodHidesTheCategoriesBox() {
    const auto wizard = Loaded();
    ToNaming(*wizard, QStringLiteral("Math"));
    Click(wizard->NextBtn());
    wizard->MethodChoice(wmWeights)->click();
    wizard->CategoriesCheck()->setChecked(true);
    QVERIFY(wizard->CategoriesCheck()->isVisible());

    // Clicking the text of the points choice selects it.
    QLabel* caption = nullptr;
    // The caption is found by its leading text; if several labels matched, the last one found
    // would be used.
    for (QLabel* label : wizard->findChildren<QLabel*>()) {
        if (label->text().startsWith(QStringLiteral("I want to compute the average"))) {
            caption = label;
        }
    }
    QVERIFY(caption);
    // The click lands on the label, not the radio button, so this checks that the caption itself
    // picks the points choice.
    QTest::mouseClick(caption, Qt::LeftButton);
    QVERIFY(wizard->MethodChoice(wmPoints)->isChecked());
    // The categories box only applies to the other methods and is hidden for points.
    QVERIFY(!wizard->CategoriesCheck()->isVisible());

    Click(wizard->NextBtn());
    // mid(3) leaves the method line and its trailing blank; no categories line follows for points.
    QCOMPARE(wizard->SummaryLines().mid(3),
             QStringList({"Compute the average as the sum of the points entered for a student "
                          "divided by the total possible points.",
                          ""}));
    Click(wizard->NextBtn());
    wizard->ApplyWizard();
    // The points method also stores points as weights, as points with categories does in
    // importTakesTheCheckedParts.
    QVERIFY(wizard->ResultGradebook().PointsAreWeights);
    QVERIFY2(!wizard->ContinueWithCategories(), "points never goes on to categories");
}

void TestNewBookWizard::skipAndNever_data() {
    QTest::addColumn<int>("choice");
    QTest::addColumn<bool>("never");
    QTest::newRow("don't care") << int(wsDontCare) << false;
    QTest::newRow("never") << int(wsNever) << true;
}

void TestNewBookWizard::skipAndNever() {
    QFETCH(int, choice);
    QFETCH(bool, never);
    const auto wizard = Loaded();
    wizard->StartChoice(TWizardStart(choice))->click();
    // A skip choice makes the first page final, so its button turns into Finish; picking
    // "existing" turns it back to Next.
    QCOMPARE(wizard->NextBtn()->text(), kFinish);
    wizard->StartChoice(wsExisting)->click();
    QCOMPARE(wizard->NextBtn()->text(), kNext);
    wizard->StartChoice(TWizardStart(choice))->click();
    Click(wizard->NextBtn());
    QCOMPARE(wizard->result(), int(QDialog::Accepted));
    // The never setting is stored when Finish is pressed, before ApplyWizard runs.
    QCOMPARE(ProgramEditorSettings().NeverShowWizard, never);
    wizard->ApplyWizard();
    QVERIFY(wizard->WizardSkipped());
    QVERIFY(!wizard->ContinueWithCategories());
    // A skipped wizard yields an empty book named "Untitled", with no students.
    QCOMPARE(wizard->ResultGradebook().FileName, std::string("Untitled"));
    QCOMPARE(wizard->ResultGradebook().Students.Count(), 0);
}

void TestNewBookWizard::choicesKeptBetweenRunsNamesReset() {
    const QString source = Path(QStringLiteral("source.gbd"));
    WriteSource(source, true, 2);
    const auto wizard = Loaded();
    ToImport(*wizard, source);
    wizard->ImportGradesCheck()->setChecked(true);
    Click(wizard->NextBtn());
    TypeName(wizard->NameEdit(), QStringLiteral("Math"));
    wizard->FolderChoice(wfDocuments)->click();
    FinishFromNaming(*wizard);

    // The same form is loaded again. The page, the start choice, both names and the categories box
    // reset, while the import parts, the folder item and the method carry over.
    wizard->LoadWizard();
    wizard->show();
    QCOMPARE(wizard->CurrentPage(), int(wpWelcome));
    QVERIFY(wizard->StartChoice(wsScratch)->isChecked());
    QVERIFY(wizard->ImportNameEdit()->text().isEmpty());
    QVERIFY(wizard->NameEdit()->text().isEmpty());
    QVERIFY(!wizard->CategoriesCheck()->isChecked());
    QVERIFY(!wizard->ContinueWithCategories());
    QVERIFY(wizard->ImportGradesCheck()->isChecked());
    QVERIFY(wizard->FolderChoice(wfDocuments)->isChecked());
    QVERIFY(wizard->MethodChoice(wmPointsWithCategories)->isChecked());

    // Existing again: the cleared name field opens the file dialog once more.
    ToImport(*wizard, source);
    // Two requests: the first run's import dialog and this one, opened again because the import
    // name field was cleared.
    QCOMPARE(fileDialogs_->Requests().size(), std::size_t(2));
}

void TestNewBookWizard::runWizardCancelAndFinish() {
    TNewBookWizardForm wizard;
    bool finished = true;
    // RunWizard is modal. HandleDialogs passes each modal window that appears to the next handler
    // and returns how many appeared, here 1.
    QCOMPARE(HandleDialogs([&] { finished = wizard.RunWizard(); },
                           {[](QWidget* modal) { Press(modal, "CancelBtn"); }}),
             1);
    QVERIFY2(!finished, "Cancel gives false");
    // The same form runs a second time; picking "don't care" makes Next finish straight from the
    // first page.
    QCOMPARE(HandleDialogs([&] { finished = wizard.RunWizard(); }, {[](QWidget* modal) {
                               modal->findChild<QRadioButton*>("DontCareRadio")->click();
                               Press(modal, "NextBtn");
                           }}),
             1);
    QVERIFY2(finished, "Finish from the first page gives true");
    QVERIFY(wizard.WizardSkipped());
}

void TestNewBookWizard::newCommandWithTheWizard() {
    const auto form = StartEditor();
    const QString expected = BookFolder() + QDir::separator() + QStringLiteral("Math.gbd");
    const auto newCommand = [&] { form->Action(QStringLiteral("NewAction"))->trigger(); };
    // A single modal window, the wizard, is expected; CreateMath fills it in without going on to
    // categories.
    QCOMPARE(HandleDialogs(newCommand, {[](QWidget* modal) { CreateMath(modal, false); }}), 1);
    TGradeGrid* grid = form->GradeGrid1();
    QCOMPARE(grid->FileName(), expected);
    // The new book takes the wizard's file name but is marked modified, because nothing has been
    // written yet.
    QCOMPARE(form->ModifiedPanel()->text(), QStringLiteral("Modified"));
    QCOMPARE(form->windowTitle(), QStringLiteral("Tallyquill - Math.gbd"));

    QVERIFY(form->Save());
    // An empty request list shows that no save dialog was asked for.
    QVERIFY2(fileDialogs_->Requests().empty(), "Save writes straight to the wizard's name");
    QVERIFY(QFile::exists(expected));
    QVERIFY(!grid->Modified());
}

void TestNewBookWizard::newCommandGoesOnToCategories() {
    const auto form = StartEditor();
    const auto newCommand = [&] { form->Action(QStringLiteral("NewAction"))->trigger(); };
    int page = -1;
    // With the categories box checked, a second modal window follows the wizard: the options
    // dialog, which is expected to open on its first tab.
    QCOMPARE(HandleDialogs(newCommand, {[](QWidget* modal) { CreateMath(modal, true); },
                                        [&page](QWidget* modal) {
                                            QCOMPARE(modal->objectName(), "OptionsDlg");
                                            // The tab index is captured and compared after
                                            // HandleDialogs returns, so the check happens in the
                                            // test body rather than inside the handler.
                                            page = modal->findChild<QTabWidget*>()->currentIndex();
                                        }}),
             2);
    QCOMPARE(page, 0);
}

void TestNewBookWizard::newCommandSkippedAndNever() {
    const auto form = StartEditor();
    TGradeGrid* grid = form->GradeGrid1();
    // The grid starts unmodified, so the later unmodified check reflects only the New command.
    grid->SetModified(false);
    const auto newCommand = [&] { form->Action(QStringLiteral("NewAction"))->trigger(); };
    QCOMPARE(HandleDialogs(newCommand, {[](QWidget* modal) {
                               modal->findChild<QRadioButton*>("NeverRadio")->click();
                               Press(modal, "NextBtn");
                           }}),
             1);
    QCOMPARE(grid->FileName(), QStringLiteral("Untitled"));
    QVERIFY2(!grid->Modified(), "a skipped wizard leaves the new book unmodified");
    QCOMPARE(form->ModifiedPanel()->text(), QString());
    // The never choice is stored in the program settings, which the next New command reads.
    QVERIFY(ProgramEditorSettings().NeverShowWizard);

    // The next New starts without the wizard (one shown by mistake is closed).
    QCOMPARE(HandleDialogs(newCommand, {[](QWidget*) {}}), 0);
    QCOMPARE(grid->FileName(), QStringLiteral("Untitled"));
}

// QTEST_MAIN supplies main, creates the application object and runs the slots. The moc include
// that follows is needed because the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(TestNewBookWizard)
#include "tst_new_book_wizard.moc"
