#pragma once
// The grade properties: TGradeBox, the panel that edits the averaging properties of one grade
// (also on the Options dialog's Weights page), and TGradeDlg, the "Grade Properties" dialog
// with the grade's name, date, notes, import settings and the gradebook-wide defaults.
//
// Both work on their own TGrade copy; the caller takes the result over (InsertGrade,
// UpdateGrade). TGradeDlg separates load (LoadEdit, LoadNew), exec and apply (accept): tests
// load the dialog, drive its controls and press OK without a modal loop.

#include <QDate>
#include <QDialog>
#include <QWidget>
#include <string>
#include <vector>

#include "gradebook.h"
#include "help.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace tq {

// Controls of the property dialogs.
namespace dlg {
// Names `control` for tests and gives it its help context (0 for none).
template <class Control>
Control* Named(Control* control, const QString& objectName, int context) {
    control->setObjectName(objectName);
    SetHelpContext(control, context);
    return control;
}

// A caption for `buddy`.
QLabel* Label(const QString& caption, QWidget* buddy, QWidget* parent);
// The row "&OK" (default), "&Cancel", "&Help" at the right of `dialog`, with the contexts
// `firstContext` and the two numbers after it; Help shows the topic of `dialogContext`.
QHBoxLayout* Buttons(QDialog* dialog, THelpSystem& help, int firstContext, int dialogContext);
}  // namespace dlg

// What a field holds for a stored value: the value itself until the user edits the field,
// then the field's text. A field shows numbers rounded and text re-encoded, so reading back an
// untouched field would change the value.
double EditedNumber(const QLineEdit* field, double value);
std::string EditedText(const QLineEdit* field, const std::string& value);
std::string EditedText(const QPlainTextEdit* field, const std::string& value);

// The averaging properties of one grade: points, weight, category, extra credit, curve and
// its amount, omitting the class average, and (when shown) extra grade.
class TGradeBox : public QWidget {
    Q_OBJECT
  public:
    explicit TGradeBox(QWidget* parent = nullptr);

    // Shows or hides the Weight label and field, and the Category label and list.
    void ShowFields(bool weightVisible, bool categoryVisible);
    // Fills the category list; the loaded grade's category stays selected.
    void SetCategoryNames(const std::vector<std::string>& names);
    // Shows a copy of `grade`; the panel counts as unchanged afterwards.
    void LoadGrade(const TGrade& grade);
    // The panel's grade: as loaded while nothing changed, else with the controls read in.
    const TGrade& ReadGrade();
    // Empties Points and Weight and selects no category.
    void ClearFields();
    void ShowExtraGrade(bool visible);
    // Whether the user changed a control since the last LoadGrade.
    bool Changed() const { return changed_; }

  signals:
    // The user changed a control.
    void edited();

  private:
    void MarkChanged();

    TGrade grade_;
    bool loading_ = false;
    bool changed_ = false;
    QLabel* weightLabel_;
    QLabel* categoryLabel_;
    QLineEdit* points_;
    QLineEdit* weight_;
    QComboBox* category_;
    QCheckBox* extraCredit_;
    QCheckBox* curve_;
    QLineEdit* amount_;
    QCheckBox* omitClassAverage_;
    QCheckBox* extraGrade_;
};

// "Grade Properties": pages "Average", "Information", "Import" and "All Grades".
class TGradeDlg : public QDialog {
    Q_OBJECT
  public:
    TGradeDlg(THelpSystem& help, QWidget* parent = nullptr);

    // Loads and shows the dialog for `grade` of `book`; true when closed with OK, the result
    // then being Grade().
    bool EditGrade(const TGrade& grade, TGradebookData& book);
    // Loads and shows the dialog for a fresh grade of `book`; true when closed with OK.
    bool NewGrade(TGradebookData& book);
    // The loading steps of EditGrade and NewGrade, without showing the dialog.
    void LoadEdit(const TGrade& grade, TGradebookData& book);
    void LoadNew(TGradebookData& book);

    const TGrade& Grade() const { return grade_; }
    TGradeBox* GradeBox() const { return gradeBox_; }

    // OK: writes the gradebook-wide values into the book and the dialog into its grade.
    void accept() override;

  private:
    void CreateAveragePage();
    void CreateInformationPage();
    void CreateImportPage();
    void CreateAllGradesPage();
    void CreateLayout();
    void Load(TGradebookData& book, const QString& caption);
    void ApplyPageRule();
    void ImportClicked();
    bool ChooseLinkedBook();
    void ApplyImport();
    bool IsNewGrade() const;

    THelpSystem& help_;
    TGradebookData* book_ = nullptr;
    TGrade grade_;
    bool loading_ = false;
    // The date the picker showed after loading, and the file to import from.
    QDate shownDate_;
    std::string importPath_;
    QTabWidget* pages_;
    QWidget* nameRow_;
    QLineEdit* name_;
    TGradeBox* gradeBox_;
    QDateEdit* date_;
    QPlainTextEdit* notes_;
    QCheckBox* import_;
    QGroupBox* importGroup_;
    QLineEdit* fileName_;
    QCheckBox* asLetter_;
    QLineEdit* defaultPoints_;
    QLineEdit* defaultWeight_;
    QCheckBox* omitZeros_;
    QCheckBox* pointsAreWeights_;
};

}  // namespace tq
