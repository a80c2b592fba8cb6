#pragma once
// TExplainAverageDlg, the "Explain Average" window: how one student's average came about,
// category by category and grade by grade, in a fixed-width read-only text with Copy and
// Close, and below it "What would it take?": the smallest score on a chosen grade (or percent
// on all blank grades) that reaches a chosen letter or percent, answered as the choices
// change. Loading (Load, LoadWhatIf) and showing (ShowExplanation) are separate, so tests read
// the window without a modal loop.

#include <QDialog>

#include "explain.h"

class QComboBox;
class QGroupBox;
class QLabel;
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

    // Fills "What would it take?" for student j of `book`, which must outlive the showing;
    // the answers put the book's entries back as they were. Without a student the section
    // is hidden.
    void LoadWhatIf(TGradebookData& book, int j);
    // The answer shown for the current choices.
    QString WhatIfAnswer() const;

    QString Text() const;
    // Puts the whole explanation on the clipboard.
    void CopyText() const;

  private:
    QGroupBox* BuildWhatIfSection();
    void FillGradeChoices();
    void FillTargetChoices();
    void UpdateWhatIfAnswer();

    QPlainTextEdit* text_;
    QGroupBox* whatIf_ = nullptr;
    QComboBox* gradeCombo_ = nullptr;
    QComboBox* targetCombo_ = nullptr;
    QLabel* answer_ = nullptr;
    TGradebookData* book_ = nullptr;
    int student_ = -1;
};

}  // namespace tq
