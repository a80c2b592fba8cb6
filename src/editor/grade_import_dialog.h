#pragma once
// TImportGradesDlg, the "Import Grades" dialog: the scores of a CSV file (an online quiz's or
// a school system's export), with the choice of the grade they go into (or a new one), the
// columns of names, IDs and scores, what the scores are out of, whether to replace entries
// already there and to add the students nobody matches; a preview shows every row with the
// student it matched and how (loose matches included), the rows that match nobody or several,
// and what each row writes.
//
// The dialog never changes the gradebook: the caller applies Plan(). Load (LoadFile, Load),
// exec and apply (accept) are separate, so tests drive the dialog without a modal loop.

#include <QDialog>

#include "grade_import.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace tq {

class THelpSystem;

class TImportGradesDlg : public QDialog {
    Q_OBJECT
  public:
    explicit TImportGradesDlg(THelpSystem& help, QWidget* parent = nullptr);

    // Reads the file at `path` and loads it for `book`. A file that cannot be read or is
    // damaged throws TGradebookError (TCsvError names the line) and leaves the dialog as it was.
    void LoadFile(const QString& path, const TGradebookData& book, int currentGrade);
    // Loads a table read from `source` for `book`, which must outlive the showing: the header
    // and columns guessed, `currentGrade` chosen (a new grade when there is none), the preview.
    void Load(TCsvTable table, const QString& source, const TGradebookData& book,
              int currentGrade);
    // Shows the dialog; true when closed with OK.
    bool Execute();

    // What OK takes: the plan to apply.
    const TGradeImportPlan& Plan() const { return plan_; }
    // The line telling what the import would do with the present choices.
    QString SummaryText() const;
    QTableWidget* Preview() const { return preview_; }

  private:
    void CreateControls();
    QLayout* CreateChoices();
    void FillGradeCombo(int currentGrade);
    void FillColumnCombos(const TGradeImportColumns& selected);
    TGradeImportOptions ChosenOptions() const;
    void UpdatePlan();
    void FillPreview();

    THelpSystem& help_;
    const TGradebookData* book_ = nullptr;
    TCsvTable table_;
    TGradeImportPlan plan_;
    // Names from a first and a last name column, as the header named them.
    TGradeImportColumns splitNames_;
    bool loading_ = false;

    QLabel* source_;
    QComboBox* grade_;
    QLineEdit* newGrade_;
    QLineEdit* outOf_;
    QCheckBox* header_;
    QComboBox* name_;
    QComboBox* id_;
    QComboBox* score_;
    QCheckBox* overwrite_;
    QCheckBox* addMissing_;
    QTableWidget* preview_;
    QLabel* summary_;
    QPushButton* ok_ = nullptr;
};

}  // namespace tq
