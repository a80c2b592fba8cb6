#pragma once
// TExportDlg, the "Export" dialog: what to write to a CSV file for a spreadsheet or a school
// information system (the averages and letters, or the whole grade table with its entries in a
// chosen form) and the separator between the fields.
//
// The dialog only chooses; the caller asks for the file and writes Rows() with WriteOptions().
// Load, exec and apply (accept) are separate, so tests drive the dialog without a modal loop.
// The choices stay from one export to the next.

#include <QDialog>

#include "csv.h"

class QComboBox;
class QRadioButton;

namespace tq {

class TGradebookData;
class THelpSystem;

enum TExportWhat { ewAverages = 0, ewEntries = 1 };

class TExportDlg : public QDialog {
    Q_OBJECT
  public:
    explicit TExportDlg(THelpSystem& help, QWidget* parent = nullptr);

    // Shows the choices of the last export.
    void Load();
    // Loads and shows the dialog; true when closed with OK.
    bool Execute();

    TExportWhat What() const { return what_; }
    // The form of the entries in the grade table (0 as typed to 4 numbers and letters).
    int EntryForm() const { return entryForm_; }
    char Separator() const { return separator_; }

    // The chosen table of `book`, header row first.
    TCsvRows Rows(const TGradebookData& book) const;
    TCsvWriteOptions WriteOptions() const;

    // OK: takes over the choices of the controls.
    void accept() override;

  private:
    void CreateControls();
    void UpdateEnabled();

    THelpSystem& help_;
    TExportWhat what_ = ewAverages;
    int entryForm_ = 0;  // as typed
    char separator_ = ',';

    QRadioButton* averages_;
    QRadioButton* entries_;
    QComboBox* form_;
    QComboBox* separatorCombo_;
};

}  // namespace tq
