#pragma once
// TExplainAverageDlg, the "Explain Average" window: how one student's average came about,
// category by category and grade by grade, in a fixed-width read-only text with Copy and
// Close. Loading (Load) and showing (ShowExplanation) are separate, so tests read the window
// without a modal loop.

#include <QDialog>

#include "explain.h"

class QPlainTextEdit;
class QPushButton;

namespace tq {

class TExplainAverageDlg : public QDialog {
    Q_OBJECT
  public:
    explicit TExplainAverageDlg(QWidget* parent = nullptr);

    // Loads and shows the window for `explanation` until it is closed.
    void ShowExplanation(const TAverageExplanation& explanation);
    // The loading step of ShowExplanation: caption with the student's name, and the text.
    void Load(const TAverageExplanation& explanation);

    QString Text() const;
    // Puts the whole explanation on the clipboard.
    void CopyText() const;

  private:
    QPlainTextEdit* text_;
};

}  // namespace tq
