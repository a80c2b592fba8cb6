#pragma once
// TCheckForm: the "Check Results" window. It checks a gradebook (CheckGradebook), shows the
// counters and one line per problem with its severity, and lets the user pick the problem to
// go to with "&Find" or a double click.
//
// Load (LoadCheck), exec and the result (ChosenFinder) are separate so tests drive the window
// without a modal loop; ShowCheck runs them in turn.

#include <QDialog>
#include <optional>
#include <vector>

#include "checker.h"

class QGridLayout;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace tq {

class TGradebookData;
class THelpSystem;

// The help context of the window.
constexpr int kCheckHelpContext = 667;

class TCheckForm : public QDialog {
    Q_OBJECT
  public:
    explicit TCheckForm(QWidget* parent = nullptr);

    // The program's help (set once); "&Help" and F1 show context 667. Without one they show
    // nothing.
    void SetHelpSystem(THelpSystem* help);

    // Forgets the problem chosen before, checks the book (which may reset out-of-range
    // category indices of its grades) and fills the counters and the results list.
    void LoadCheck(TGradebookData& book);
    // Shows the window modally for the book; true when a problem was chosen.
    bool ShowCheck(TGradebookData& book);
    // The problem chosen with "&Find" or a double click; empty when the window was closed
    // without one.
    const std::optional<TErrorFinder>& ChosenFinder() const { return chosen_; }

    // Closing forgets the problems of the list (the chosen one stays).
    void done(int result) override;

    QLineEdit* ErrorsEdit() const { return errors_; }
    QLineEdit* WarningsEdit() const { return warnings_; }
    QLineEdit* EntriesEdit() const { return entries_; }
    QLineEdit* BlanksEdit() const { return blanks_; }
    QTreeWidget* ResultsList() const { return results_; }
    QPushButton* FindBtn() const { return findButton_; }
    QPushButton* CloseBtn() const { return closeButton_; }
    QPushButton* HelpBtn() const { return helpButton_; }

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    QLineEdit* AddCounter(const QString& label, const QString& objectName, QGridLayout* grid,
                          int column);
    void CreateButtons();
    void FillResults(const TCheckResult& result);
    void FindSelected();
    void ShowHelp();

    std::vector<TErrorFinder> finders_;
    std::optional<TErrorFinder> chosen_;
    THelpSystem* help_ = nullptr;

    QLineEdit* errors_ = nullptr;
    QLineEdit* warnings_ = nullptr;
    QLineEdit* entries_ = nullptr;
    QLineEdit* blanks_ = nullptr;
    QTreeWidget* results_ = nullptr;
    QPushButton* findButton_ = nullptr;
    QPushButton* closeButton_ = nullptr;
    QPushButton* helpButton_ = nullptr;
};

}  // namespace tq
