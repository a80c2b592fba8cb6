#include "explain_dialog.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "whatif.h"

namespace tq {

namespace {

const QString kCaption = QStringLiteral("Explain Average");
// The grade choice standing for every blank grade of the student.
constexpr int kAllBlank = -1;

QString FromStd(const std::string& text) { return QString::fromStdString(text); }

// The scale's letter just above the average: what the student would reach for next. The top
// letter when the average already earns it or there is none.
int NextLetterUp(const TRealList& scale, bool averageValid, double average) {
    int next = 0;
    for (int k = 0; k < scale.Count(); ++k)
        if (averageValid && scale.Value(k) > average && !scale.Text(k).empty()) next = k;
    return next;
}

}  // namespace

TExplainAverageDlg::TExplainAverageDlg(QWidget* parent)
    : QDialog(parent), text_(new QPlainTextEdit(this)) {
    setObjectName(QStringLiteral("ExplainAverageDlg"));
    setWindowTitle(kCaption);
    setModal(true);

    text_->setObjectName(QStringLiteral("ExplanationText"));
    text_->setReadOnly(true);
    // The explanation lines up its numbers in columns of characters.
    text_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    text_->setLineWrapMode(QPlainTextEdit::NoWrap);
    text_->setMinimumSize(560, 360);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* copy = buttons->addButton(tr("&Copy"), QDialogButtonBox::ActionRole);
    copy->setObjectName(QStringLiteral("CopyButton"));
    QPushButton* close = buttons->addButton(tr("C&lose"), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("CloseButton"));
    close->setDefault(true);
    connect(copy, &QPushButton::clicked, this, [this] { CopyText(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text_, 1);
    layout->addWidget(BuildWhatIfSection());
    layout->addWidget(buttons);
}

QGroupBox* TExplainAverageDlg::BuildWhatIfSection() {
    whatIf_ = new QGroupBox(tr("What would it take?"), this);
    whatIf_->setObjectName(QStringLiteral("WhatIfGroup"));
    gradeCombo_ = new QComboBox(whatIf_);
    gradeCombo_->setObjectName(QStringLiteral("WhatIfGradeCombo"));
    targetCombo_ = new QComboBox(whatIf_);
    targetCombo_->setObjectName(QStringLiteral("WhatIfTargetCombo"));
    targetCombo_->setEditable(true);  // a letter of the list, or any percent typed in
    targetCombo_->setInsertPolicy(QComboBox::NoInsert);
    answer_ = new QLabel(whatIf_);
    answer_->setObjectName(QStringLiteral("WhatIfAnswer"));
    answer_->setTextFormat(Qt::PlainText);  // names are the teacher's text, never markup
    answer_->setWordWrap(true);
    answer_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* form = new QFormLayout(whatIf_);
    form->addRow(tr("&Grade:"), gradeCombo_);
    form->addRow(tr("&Target (letter or percent):"), targetCombo_);
    form->addRow(answer_);
    connect(gradeCombo_, &QComboBox::currentIndexChanged, this, [this] { UpdateWhatIfAnswer(); });
    connect(targetCombo_, &QComboBox::currentTextChanged, this, [this] { UpdateWhatIfAnswer(); });
    whatIf_->hide();
    return whatIf_;
}

void TExplainAverageDlg::ShowExplanation(const TAverageExplanation& explanation) {
    Load(explanation);
    exec();
    // The book may be replaced once the window is closed.
    book_ = nullptr;
    whatIf_->hide();
}

void TExplainAverageDlg::LoadWhatIf(TGradebookData& book, int j) {
    book_ = nullptr;  // no answers while the choices are filled
    const bool hasStudent = book.Students.InRange(j);
    whatIf_->setVisible(hasStudent);
    if (!hasStudent) return;
    book_ = &book;
    student_ = j;
    {
        const QSignalBlocker gradeSignals(gradeCombo_);
        const QSignalBlocker targetSignals(targetCombo_);
        FillGradeChoices();
        FillTargetChoices();
    }
    UpdateWhatIfAnswer();
}

// "all blank grades", then every grade with points possible; the first blank one is chosen.
void TExplainAverageDlg::FillGradeChoices() {
    gradeCombo_->clear();
    gradeCombo_->addItem(tr("all blank grades"), kAllBlank);
    int firstBlank = -1;
    for (int i = 0; i < book_->Grades.Count(); ++i) {
        const TGrade& grade = book_->Grades[i];
        if (!(grade.Points > 0)) continue;
        gradeCombo_->addItem(
            tr("%1 (%2 points)").arg(FromStd(grade.Name), FromStd(FormatReal(grade.Points))), i);
        if (firstBlank < 0 && book_->ParseEntry(book_->Entry(i, student_)).Kind == ekBlank)
            firstBlank = gradeCombo_->count() - 1;
    }
    // Without blank grades, the first grade: all blank grades would have no answer.
    const int firstGrade = gradeCombo_->count() > 1 ? 1 : 0;
    gradeCombo_->setCurrentIndex(firstBlank >= 0 ? firstBlank : firstGrade);
}

void TExplainAverageDlg::FillTargetChoices() {
    targetCombo_->clear();
    const TRealList& scale = book_->LetterScale;
    for (int k = 0; k < scale.Count(); ++k)
        if (!scale.Text(k).empty() && LetterCutoff(*book_, scale.Text(k)))
            targetCombo_->addItem(FromStd(scale.Text(k)));
    const TStudent& student = book_->Students[student_];
    const int next = NextLetterUp(scale, student.AverageValid, student.Average);
    if (scale.Count() > 0)
        targetCombo_->setCurrentIndex(targetCombo_->findText(FromStd(scale.Text(next))));
}

// Every failure becomes the answer's text: nothing may leave the change handler.
void TExplainAverageDlg::UpdateWhatIfAnswer() {
    if (book_ == nullptr) return;
    const QString target = targetCombo_->currentText().trimmed();
    if (target.isEmpty()) {
        answer_->setText(tr("Choose a letter or type a percent."));
        return;
    }
    try {
        TWhatIfQuestion question;
        question.Student = student_;
        question.Grade = gradeCombo_->currentData().toInt();
        question.AllBlank = question.Grade == kAllBlank;
        question.TargetPercent = ParseWhatIfTarget(*book_, target.toStdString());
        const TWhatIfAnswer answer = AnswerWhatIf(*book_, question);
        answer_->setText(FromStd(book_->Students[student_].Name + " " +
                                 WhatIfAnswerText(*book_, question, answer)));
    } catch (const std::exception& e) {
        answer_->setText(FromStd(e.what()));
    }
}

QString TExplainAverageDlg::WhatIfAnswer() const { return answer_->text(); }

void TExplainAverageDlg::Load(const TAverageExplanation& explanation) {
    setWindowTitle(kCaption + QStringLiteral(" - ") +
                   QString::fromStdString(explanation.StudentName));
    text_->setPlainText(QString::fromStdString(ExplanationText(explanation)));
}

QString TExplainAverageDlg::Text() const { return text_->toPlainText(); }

void TExplainAverageDlg::CopyText() const { QApplication::clipboard()->setText(Text()); }

}  // namespace tq
