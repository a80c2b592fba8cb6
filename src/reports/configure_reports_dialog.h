#pragma once
// The Configure Reports dialog: adds, removes and orders the entries of the report list on a
// private copy, which "&OK" makes the program's list and saves.

#include <QDialog>

#include "report_list.h"

class QButtonGroup;
class QListWidget;

namespace tq {

class THelpSystem;
class TSettingsStore;

// The help context of the dialog.
constexpr int kConfigureReportsHelpContext = 362;

// The two display options of the entries.
enum TReportNameDisplay { rdFullPaths = 0, rdDisplayNames = 1 };

class TConfigureReportsDlg : public QDialog {
    Q_OBJECT

  public:
    TConfigureReportsDlg(TGBReportList& list, TSettingsStore& store, QWidget* parent = nullptr);

    // The program's help; "&Help" shows context 362. Without one it shows nothing.
    void SetHelpSystem(THelpSystem* help) { help_ = help; }

    // Loads the copy from the program's list and shows the dialog modally; true with "&OK".
    bool Execute();

    // ---- The steps, for tests.
    void LoadList();
    // What "&OK" does before the dialog closes.
    void ApplyList();
    // The list the dialog works on.
    const TGBReportList& Copy() const { return copy_; }
    void SetDisplay(TReportNameDisplay display);
    void SelectEntry(int index);
    void AddReport();
    void RemoveReport();
    void MoveUp();
    void MoveDown();

  private:
    QWidget* BuildSideButtons();
    QWidget* BuildButtonRow();
    void Refill();
    void SwapSelected(int offset);

    TGBReportList& list_;
    TSettingsStore& store_;
    THelpSystem* help_ = nullptr;
    TGBReportList copy_;
    QButtonGroup* display_ = nullptr;
    QListWidget* listBox_ = nullptr;
};

}  // namespace tq
