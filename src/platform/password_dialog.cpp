/*
 * Builds the modal password dialogs: a base with the fields, OK and Cancel and an accepted flag,
 * and the gradebook password dialog on top of it. OK and Cancel call accept and reject, which end
 * in the overridden done; it reads the field into a TTypedText, checks it with VerifyPassword, and
 * either keeps the dialog open for Retry or closes through Close, which empties the fields before
 * QDialog::done. Accepted() needs both the QDialog result and the flag.
 */
#include "password_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "password.h"
#include "prompter.h"

namespace tq {

namespace {

// Every field shows "*" for each character, whatever the style's own password character.
const QString kStarEcho = QStringLiteral("QLineEdit { lineedit-password-character: 42; }");

}  // namespace

TTypedText::TTypedText(const QLineEdit* field) {
    // These UTF-8 bytes are what VerifyPassword hashes or compares.
    const QByteArray bytes = field->text().toUtf8();
    text_.assign(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

TTypedText::~TTypedText() {
    // Writing through a volatile pointer keeps the zeroing from being optimised away before the
    // string frees its buffer.
    volatile char* bytes = text_.data();
    for (std::size_t k = 0; k < text_.size(); ++k) bytes[k] = 0;
}

// ---- shared part

TPasswordDialogBase::TPasswordDialogBase(const QString& caption, QWidget* parent)
    : QDialog(parent), fields_(new QVBoxLayout) {
    setWindowTitle(caption);
    setModal(true);
    okButton_ = new QPushButton(tr("&OK"), this);
    okButton_->setObjectName(QStringLiteral("OKBtn"));
    // As the default button, OK is pressed by Enter.
    okButton_->setDefault(true);
    cancelButton_ = new QPushButton(tr("&Cancel"), this);
    cancelButton_->setObjectName(QStringLiteral("CancelBtn"));
    // accept and reject both reach done, which TPasswordDlg overrides to run the check.
    connect(okButton_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(okButton_);
    buttons->addWidget(cancelButton_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields_);
    layout->addSpacing(6);
    layout->addLayout(buttons);
}

QLineEdit* TPasswordDialogBase::AddField(const QString& label, const QString& objectName) {
    auto* field = new QLineEdit(this);
    field->setObjectName(objectName);
    field->setEchoMode(QLineEdit::Password);
    field->setStyleSheet(kStarEcho);
    field->setMinimumWidth(220);
    auto* caption = new QLabel(label, this);
    caption->setBuddy(field);
    fields_->addWidget(caption);
    fields_->addWidget(field);
    return field;
}

void TPasswordDialogBase::ClearFields() {
    // findChildren finds every QLineEdit below the dialog, not only those made by AddField.
    for (QLineEdit* field : findChildren<QLineEdit*>()) field->clear();
}

bool TPasswordDialogBase::RetryAfter(const QString& text, bool warning, QLineEdit* focus) {
    const TButton answer = warning ? Prompter().Warning(text, TButtonSet::bsRetryCancel)
                                   : Prompter().Error(text, TButtonSet::bsRetryCancel);
    if (answer == TButton::btRetry) {
        // Retry keeps the dialog open; selecting the text lets the next typing replace it.
        focus->setFocus();
        focus->selectAll();
        return true;
    }
    // Any other answer, Cancel included, leaves the check refused.
    Refuse();
    return false;
}

void TPasswordDialogBase::Close(int result) {
    // The fields are emptied before QDialog::done so no typed text stays in the hidden dialog.
    ClearFields();
    QDialog::done(result);
}

// ---- "Password Dialog"

TPasswordDlg::TPasswordDlg(QWidget* parent) : TPasswordDialogBase(tr("Password Dialog"), parent) {
    setObjectName(QStringLiteral("PasswordDlg"));
    password_ = AddField(tr("Enter password:"), QStringLiteral("PasswordEdit"));
}

void TPasswordDlg::Load(const std::string& storedPassword) {
    stored_ = storedPassword;
    // Refused until a check passes, so an earlier run's result cannot make Accepted true.
    Refuse();
    ClearFields();
    password_->setFocus();
}

bool TPasswordDlg::AskPassword(const std::string& storedPassword) {
    Load(storedPassword);
    exec();
    return Accepted();
}

void TPasswordDlg::done(int result) {
    StartCheck();
    bool matches = false;
    {
        const TTypedText typed(password_);
        matches = VerifyPassword(stored_, typed.Text());
    }
    // Any close with a wrong password, Cancel included, offers Retry and Cancel.
    if (!matches) {
        if (RetryAfter(tr("Password is incorrect"), false, password_)) return;
        // A wrong password never closes as Accepted, even when OK was pressed.
        result = QDialog::Rejected;
    }
    Close(result);
}

}  // namespace tq
