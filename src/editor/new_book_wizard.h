#pragma once
// TNewBookWizardForm: the "New Gradebook Wizard" the New command runs. Five pages: what kind
// of new gradebook (from scratch, based on an existing one, or no wizard), which parts of an
// existing gradebook to import, the new gradebook's name and folder, the averaging method, and
// a summary. The wizard writes no file: it prepares its result gradebook, named after the
// chosen file, and the first Save writes it.
//
// Load (LoadWizard), exec and apply (ApplyWizard) are separate so tests drive the pages by
// their buttons without a modal loop; RunWizard runs the three in turn.

#include <QDialog>
#include <QStringList>
#include <functional>
#include <memory>

class QBoxLayout;
class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;

namespace tq {

class TGradebookData;

// The choices of the first page.
enum TWizardStart { wsScratch = 0, wsExisting = 1, wsDontCare = 2, wsNever = 3 };
// The folder items of the naming page.
enum TWizardFolder { wfDefault = 0, wfDocuments = 1, wfSelected = 2 };
// The averaging methods of the fourth page.
enum TWizardMethod { wmWeights = 0, wmPoints = 1, wmPointsWithCategories = 2 };

// The pages, in the order Next walks them.
enum TWizardPage {
    wpWelcome = 0,
    wpImport = 1,
    wpNaming = 2,
    wpMethod = 3,
    wpSummary = 4,
};

class TNewBookWizardForm : public QDialog {
    Q_OBJECT
  public:
    // Asks for the password of a protected gradebook chosen for import; true when accepted.
    using TPasswordRequest = std::function<bool(const TGradebookData&)>;

    explicit TNewBookWizardForm(QWidget* parent = nullptr);
    ~TNewBookWizardForm() override;

    // Supplied by the main window; without it a protected gradebook is never imported.
    TPasswordRequest OnAskPassword;

    // Runs the wizard: true when it was finished (or skipped from its first page) and the
    // result gradebook is ready; false when cancelled.
    bool RunWizard();
    // Prepares a run: the first page with "from scratch" chosen, both name fields and the
    // chosen import file emptied, the categories box cleared.
    void LoadWizard();
    // Builds the result gradebook from the finished pages.
    void ApplyWizard();

    // True when the run chose not to use the wizard ("don't care" or "never").
    bool WizardSkipped() const { return skipped_; }
    // True when the Categories page of the Options dialog should open next.
    bool ContinueWithCategories() const { return continueWithCategories_; }
    const TGradebookData& ResultGradebook() const { return *result_; }

    // ---- What the pages show.
    int CurrentPage() const;
    // The folder of the present folder item, the name field and ".gbd" unless the name
    // already ends in it (any letter case).
    QString FullFileName() const;
    // The gradebook the import page names: the file chosen in the file dialog, or a name typed
    // by hand, taken in the folder of the last chosen file (else the default gradebook folder).
    QString ImportFileName() const;
    // The lines of the summary page for the present choices.
    QStringList SummaryLines() const;

    // ---- Controls, for tests and the main window.
    QPushButton* BackBtn() const { return backButton_; }
    QPushButton* NextBtn() const { return nextButton_; }
    QPushButton* CancelBtn() const { return cancelButton_; }
    QRadioButton* StartChoice(TWizardStart choice) const;
    QRadioButton* FolderChoice(TWizardFolder item) const;
    QRadioButton* MethodChoice(TWizardMethod method) const;
    QLineEdit* ImportNameEdit() const { return importName_; }
    QPushButton* ImportSelectBtn() const { return importSelect_; }
    QCheckBox* ImportStudentsCheck() const { return importStudents_; }
    QCheckBox* ImportGradesCheck() const { return importGrades_; }
    QCheckBox* ImportCategoriesCheck() const { return importCategories_; }
    QCheckBox* ImportLettersCheck() const { return importLetters_; }
    QLineEdit* NameEdit() const { return bookName_; }
    QPushButton* FolderSelectBtn() const { return folderSelect_; }
    QLabel* FolderLabel() const { return folderLine_; }
    QLabel* StatusLabel() const { return status_; }
    QCheckBox* CategoriesCheck() const { return categoriesNext_; }
    QPlainTextEdit* SummaryMemo() const { return summary_; }

  private:
    // ---- building the pages
    QWidget* CreateWelcomePage();
    QWidget* CreateImportPage();
    QWidget* CreateNamingPage();
    QWidget* CreateMethodPage();
    QWidget* CreateSummaryPage();
    void CreateButtons();
    // A radio button of `group` with a wrapping caption; returns the caption.
    QLabel* AddChoice(QButtonGroup* group, int id, const QString& text, const QString& objectName,
                      QBoxLayout* layout);

    // ---- the naming page
    TWizardFolder Folder() const;
    QString FolderOfChoice() const;
    void RebuildDefaultFolderItem();
    void FolderChoiceChanged();
    void BrowseForFolder();
    void UpdateFolderLine();
    void CheckName();

    // ---- the import page
    void ChooseImportFile();
    bool LoadImportSource();
    void PresetMethodFrom(const TGradebookData& source);
    QString ImportList() const;

    // ---- moving between pages
    TWizardStart Start() const;
    TWizardMethod Method() const;
    bool Skipping() const;
    void GoTo(int page);
    void UpdateButtons();
    void NextClicked();
    void BackClicked();
    void WriteSummary();

    std::unique_ptr<TGradebookData> result_;
    std::unique_ptr<TGradebookData> source_;
    QString sourcePath_;
    QString selectedFolder_;
    QString chosenImportFile_;
    bool nameValid_ = false;
    bool skipped_ = false;
    bool continueWithCategories_ = false;

    QStackedWidget* pages_ = nullptr;
    QButtonGroup* startGroup_ = nullptr;
    QButtonGroup* folderGroup_ = nullptr;
    QButtonGroup* methodGroup_ = nullptr;
    QLineEdit* importName_ = nullptr;
    QPushButton* importSelect_ = nullptr;
    QCheckBox* importStudents_ = nullptr;
    QCheckBox* importGrades_ = nullptr;
    QCheckBox* importCategories_ = nullptr;
    QCheckBox* importLetters_ = nullptr;
    QLineEdit* bookName_ = nullptr;
    QPushButton* folderSelect_ = nullptr;
    QLabel* defaultFolderText_ = nullptr;
    QLabel* folderLine_ = nullptr;
    QLabel* status_ = nullptr;
    QCheckBox* categoriesNext_ = nullptr;
    QWidget* categoriesRow_ = nullptr;
    QPlainTextEdit* summary_ = nullptr;
    QPushButton* backButton_ = nullptr;
    QPushButton* nextButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
};

}  // namespace tq
