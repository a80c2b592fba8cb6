#pragma once
// TImportStudentsDlg, the "Import Students" dialog: a roster read from a CSV or tab-separated
// file, shown in a preview of its first rows, with the choice of the columns that hold the
// students' names, IDs and notes, whether the first row is a header, and a line saying how many
// students the import adds and which rows it skips.
//
// The dialog never changes the gradebook: the caller imports the chosen Table() with Columns()
// and HasHeader(). Load (LoadFile, Load), exec and apply (accept) are separate, so tests drive
// the dialog without a modal loop.

#include <QDialog>
#include <string>
#include <utility>
#include <vector>

#include "csv.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace tq {

class TGradebookData;
class THelpSystem;

// What the CSV exchange dialogs set up alike: object name, caption, modality, the main window's
// display font, and the help context with its F1 key.
void SetUpExchangeDialog(QDialog& dialog, THelpSystem& help, const QString& objectName,
                         const QString& caption, int context);
// Their read-only parts: a wrapping label of plain text (names a file, sums up a choice), and a
// preview table that cannot be edited or selected.
QLabel* NewExchangeLabel(QDialog& dialog, const QString& objectName);
QTableWidget* NewExchangePreview(QDialog& dialog, const QString& objectName);

class TImportStudentsDlg : public QDialog {
    Q_OBJECT
  public:
    explicit TImportStudentsDlg(THelpSystem& help, QWidget* parent = nullptr);

    // Reads the roster at `path` and loads it for `book`. A file that cannot be read or is
    // damaged throws TGradebookError (TCsvError names the line) and leaves the dialog as it was.
    void LoadFile(const QString& path, const TGradebookData& book);
    // Loads a roster read from `source` for `book`: the header guess, the columns guessed for
    // it, the preview and the count of students to add.
    void Load(TCsvTable table, const QString& source, const TGradebookData& book);
    // Shows the dialog; true when closed with OK.
    bool Execute();

    // The roster and the choices taken by OK.
    const TCsvTable& Table() const { return table_; }
    const TRosterColumns& Columns() const { return columns_; }
    bool HasHeader() const { return hasHeader_; }
    // The line telling what the import would do with the present choices.
    QString SummaryText() const;

    // OK: takes over the choices of the controls, after asking when the import would add more
    // than a class's worth of students.
    void accept() override;

  private:
    void CreateControls();
    QLayout* CreateColumnChoices();
    void FillColumnCombos(const TRosterColumns& selected);
    void FillPreview();
    void UpdateSummary();
    TRosterColumns ChosenColumns() const;

    THelpSystem& help_;
    TCsvTable table_;
    TRosterColumns columns_;
    bool hasHeader_ = false;
    std::size_t adding_ = 0;  // the students the present choices add
    // The book's students by name and ID, for counting what the import would add.
    std::vector<std::pair<std::string, std::string>> present_;
    bool loading_ = false;

    QLabel* source_;
    QTableWidget* preview_;
    QCheckBox* header_;
    QComboBox* name_;
    QComboBox* id_;
    QComboBox* notes_;
    QLabel* summary_;
    QPushButton* ok_ = nullptr;
};

}  // namespace tq
