#include "explain_dialog.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tq {

namespace {

const QString kCaption = QStringLiteral("Explain Average");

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
    layout->addWidget(buttons);
}

void TExplainAverageDlg::ShowExplanation(const TAverageExplanation& explanation) {
    Load(explanation);
    exec();
}

void TExplainAverageDlg::Load(const TAverageExplanation& explanation) {
    setWindowTitle(kCaption + QStringLiteral(" - ") +
                   QString::fromStdString(explanation.StudentName));
    text_->setPlainText(QString::fromStdString(ExplanationText(explanation)));
}

QString TExplainAverageDlg::Text() const { return text_->toPlainText(); }

void TExplainAverageDlg::CopyText() const { QApplication::clipboard()->setText(Text()); }

}  // namespace tq
