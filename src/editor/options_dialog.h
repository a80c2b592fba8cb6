#pragma once
// TOptionsDlg: the editor's "Options" dialog. Five pages edit the gradebook's categories, the
// averaging properties of every grade, the two letter tables, the gradebook's description and
// the program's display preferences. Nothing reaches the gradebook before OK: the dialog edits
// its own tables and grade copies and writes them all back when OK is pressed. The display
// font lives in the Display page's sample and outlasts every showing, also a cancelled one.
//
// Load, exec and apply are separate: Load fills the dialog from a gradebook, accept() (OK)
// writes it back, so tests drive a loaded dialog without a modal loop. ShowOptions runs all
// three.
//
// The layout and the OK steps are in options_dialog.cpp; each page's own work is in
// options_dialog_<page>.cpp.

#include <QDialog>
#include <QFont>
#include <QString>
#include <functional>
#include <utility>
#include <vector>

#include "gradebook.h"

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QFontComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QTabWidget;
class QToolButton;

namespace tq {

class TGradeBox;
class THelpSystem;
class TOptionTable;
struct TFileDialogRequest;

enum TOptionsPage {
    opCategories = 0,
    opWeights = 1,
    opLetters = 2,
    opDescription = 3,
    opDisplay = 4,
};

// Columns of the category table.
enum TCategoryColumn { ccName = 0, ccPercent = 1, ccDrop = 2 };

// The font chooser of the Display page: a font and a size from 8 to 12 points.
class TFontChooserDlg : public QDialog {
    Q_OBJECT
  public:
    explicit TFontChooserDlg(QWidget* parent = nullptr);

    // Shows `font` (a size outside 8 to 12 shows the nearest offered one).
    void Load(const QFont& font);
    // The chosen font and size, in the regular style.
    QFont ChosenFont() const;

    QFontComboBox* FontCombo() const { return fontCombo_; }
    QComboBox* SizeCombo() const { return sizeCombo_; }

  private:
    QFontComboBox* fontCombo_;
    QComboBox* sizeCombo_;
};

class TOptionsDlg : public QDialog {
    Q_OBJECT
  public:
    explicit TOptionsDlg(THelpSystem& help, QWidget* parent = nullptr);
    ~TOptionsDlg() override;

    // Loads the dialog for `book` on `page` (TOptionsPage) with grade `gradeIndex` selected
    // on the Weights page, then shows it modally; true when closed with OK. OptionsChanged
    // then tells whether the gradebook was changed.
    bool ShowOptions(int page, int gradeIndex, TGradebookData& book);
    // The loading steps of ShowOptions, without showing the dialog.
    void Load(int page, int gradeIndex, TGradebookData& book);
    bool OptionsChanged() const { return changed_; }

    // At the next opening the category table's row `index` + 1 becomes current when `index`
    // is above 0, and its column `column` when `column` is above 0 (the checker's locate
    // request). Both are forgotten after that opening.
    void SetCategoryPreselection(int index, int column);
    // The folder the category and letter file dialogs start in.
    void SetFileFolder(const QString& folder) { fileFolder_ = folder; }

    // The program's display font, shown in the Display page's sample.
    QFont DisplayFont() const { return displayFont_; }
    void SetDisplayFont(const QFont& font);
    // "Darken every other line of the grade table", set by the main window before every
    // showing and read by it after OK.
    bool DarkenLines() const;
    void SetDarkenLines(bool on);

    // OK: writes everything back into the gradebook and the program's settings.
    void accept() override;
    // Every close frees the grade copies.
    void done(int result) override;

    QTabWidget* Pages() const { return pages_; }
    TOptionTable* CategoryTable() const { return categoryTable_; }
    TOptionTable* LettersTable() const { return lettersTable_; }
    TOptionTable* NumbersTable() const { return numbersTable_; }
    // The letter table last entered (the letters-to-numbers table after loading).
    TOptionTable* CurrentLetterTable() const { return currentLetters_; }
    QLabel* TotalPanel() const { return total_; }
    QComboBox* GradeCombo() const { return gradeCombo_; }
    TGradeBox* GradeBox() const { return gradeBox_; }

  private:
    // The category and weights toolbars have buttons this high.
    static constexpr int kToolbarButtonHeight = 50;

    // ---- layout and OK (options_dialog.cpp)
    QWidget* CreatePage(const QString& title, int helpContext);
    QToolButton* CreateToolButton(const QString& caption, const QString& objectName,
                                  const QString& hint);
    void AddHint(QWidget* control, const QString& hint);
    void CreateButtons(QWidget* pages);
    void CreateDescriptionPage();
    void LoadDescription();
    void ApplyDescription();
    void FocusPageControl();
    void ShowPageHelp();
    void SetChanged() { changed_ = true; }
    // A category or letter file dialog, starting in the file folder; load dialogs take only
    // existing files.
    TFileDialogRequest FileRequest(const QString& title, const QString& filter,
                                   const QString& extension, bool save) const;

    // ---- Categories page (options_dialog_categories.cpp)
    void CreateCategoriesPage();
    void FillCategoryTable(const TCategoryList& categories);
    void ReadCategoryTable(TCategoryList& categories) const;
    int CategoryRowCount() const;
    std::vector<std::string> CategoryTableNames() const;
    bool CategoryKey(int col, int row, const QKeyEvent& key);
    void CategoryCellEdited(int col, int row);
    void ToggleDropCell(int row);
    void DropCellDoubleClicked(int col, int row);
    void UpdatePercentTotal();
    void ApplyCategoryPreselection();
    void NewCategories();
    void DeleteCategory();
    void LoadCategories();
    void SaveCategories();

    // ---- Weights page (options_dialog_weights.cpp)
    void CreateWeightsPage();
    void LoadGradeCopies(int gradeIndex);
    void GradeSelected(int index);
    void StorePanel();
    void ShowSelectedCopy();
    void RefreshWeights();
    void ShowWeightsPanel();
    // Changes the category of every grade copy to what `renumber` gives for it.
    void RenumberGradeCategories(const std::function<int(int)>& renumber);
    void ApplyGradeCopies();

    // ---- Letters page (options_dialog_letters.cpp)
    void CreateLettersPage();
    TOptionTable* CreateLetterTable(const QString& objectName, int helpContext);
    bool IsNumbersTable(const TOptionTable* table) const { return table == numbersTable_; }
    void LoadLetterTables();
    void ApplyLetterTables();
    void LetterCellEdited(TOptionTable* table, int col, int row);
    void NewLetterTable();
    void DeleteLetterRow();
    void SortLetterTable();
    void LoadLetters();
    void SaveLetters();

    // ---- Display page (options_dialog_display.cpp)
    void CreateDisplayPage();
    void LoadDisplay();
    void ApplyDisplay();
    void ChangeFont();
    void ShowFontSample();
    void ApplyToolbarLook(bool flat);
    void ApplyTableLook(bool tables3D);
    void ApplyHints(bool show);
    void FitToFont();

    THelpSystem& help_;
    TGradebookData* book_ = nullptr;
    std::vector<TGrade> copies_;
    int shownCopy_ = -1;
    bool changed_ = false;
    bool copiesEdited_ = false;
    bool loadingGrades_ = false;
    int preselectedIndex_ = 0;
    int preselectedCol_ = 0;
    QString fileFolder_;
    QFont displayFont_;
    // Controls with their hints, shown as tooltips only while "Show Hints" is set.
    std::vector<std::pair<QWidget*, QString>> hints_;
    std::vector<QToolButton*> toolButtons_;

    QTabWidget* pages_ = nullptr;
    TOptionTable* categoryTable_ = nullptr;
    QLabel* total_ = nullptr;
    QToolButton* pointsAreWeights_ = nullptr;
    QLabel* gradeNameLabel_ = nullptr;
    QComboBox* gradeCombo_ = nullptr;
    TGradeBox* gradeBox_ = nullptr;
    TOptionTable* lettersTable_ = nullptr;
    TOptionTable* numbersTable_ = nullptr;
    TOptionTable* currentLetters_ = nullptr;
    std::vector<QLabel*> letterHeadings_;
    QToolButton* showLetters_ = nullptr;
    QLineEdit* teacher_ = nullptr;
    QLineEdit* className_ = nullptr;
    QLineEdit* classNumber_ = nullptr;
    QLineEdit* school_ = nullptr;
    QCheckBox* flatToolbars_ = nullptr;
    QCheckBox* tables3D_ = nullptr;
    QCheckBox* showHints_ = nullptr;
    QLabel* fontSample_ = nullptr;
    QCheckBox* showWizard_ = nullptr;
    QCheckBox* startWithLast_ = nullptr;
    QCheckBox* darkenLines_ = nullptr;
    TFontChooserDlg* fontChooser_ = nullptr;
};

}  // namespace tq
