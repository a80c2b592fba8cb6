#include "password_dialogs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "gbutils.h"
#include "password.h"
#include "prompter.h"

namespace tq {

namespace {

// Every field shows "*" for each character, whatever the style's own password character.
const QString kStarEcho = QStringLiteral("QLineEdit { lineedit-password-character: 42; }");

// The text of a field as the bytes compared and hashed; wiped when it goes out of scope so
// the typed password does not linger in freed memory.
class TTypedText {
  public:
    explicit TTypedText(const QLineEdit* field) {
        const QByteArray bytes = field->text().toUtf8();
        text_.assign(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    }
    ~TTypedText() {
        volatile char* bytes = text_.data();
        for (std::size_t k = 0; k < text_.size(); ++k) bytes[k] = 0;
    }
    TTypedText(const TTypedText&) = delete;
    TTypedText& operator=(const TTypedText&) = delete;

    const std::string& Text() const { return text_; }

  private:
    std::string text_;
};

bool SameText(const QLineEdit* a, const QLineEdit* b) { return a->text() == b->text(); }

}  // namespace

// ---- shared part

TPasswordDialogBase::TPasswordDialogBase(const QString& caption, QWidget* parent)
    : QDialog(parent), fields_(new QVBoxLayout) {
    setWindowTitle(caption);
    setModal(true);
    okButton_ = new QPushButton(tr("&OK"), this);
    okButton_->setObjectName(QStringLiteral("OKBtn"));
    okButton_->setDefault(true);
    cancelButton_ = new QPushButton(tr("&Cancel"), this);
    cancelButton_->setObjectName(QStringLiteral("CancelBtn"));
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
    for (QLineEdit* field : findChildren<QLineEdit*>()) field->clear();
}

bool TPasswordDialogBase::RetryAfter(const QString& text, bool warning, QLineEdit* focus) {
    const TButton answer = warning ? Prompter().Warning(text, TButtonSet::bsRetryCancel)
                                   : Prompter().Error(text, TButtonSet::bsRetryCancel);
    if (answer == TButton::btRetry) {
        focus->setFocus();
        focus->selectAll();
        return true;
    }
    Refuse();
    return false;
}

void TPasswordDialogBase::Close(int result) {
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
    if (!matches) {
        if (RetryAfter(tr("Password is incorrect"), false, password_)) return;
        result = QDialog::Rejected;
    }
    Close(result);
}

// ---- "New Password"

TNewPasswordDlg::TNewPasswordDlg(QWidget* parent)
    : TPasswordDialogBase(tr("New Password"), parent) {
    setObjectName(QStringLiteral("NewPasswordDlg"));
    new_ = AddField(tr("Enter new password:"), QStringLiteral("NewPasswordEdit"));
    reenter_ = AddField(tr("Reenter new password:"), QStringLiteral("ReenterPasswordEdit"));
}

void TNewPasswordDlg::Load() {
    entered_.clear();
    Refuse();
    ClearFields();
    new_->setFocus();
}

bool TNewPasswordDlg::AskNewPassword() {
    Load();
    exec();
    return Accepted();
}

void TNewPasswordDlg::done(int result) {
    if (result != QDialog::Accepted) return Close(result);
    StartCheck();
    const TTypedText typed(new_);
    QString refusal;
    if (!SameText(new_, reenter_)) {
        refusal = tr("New passwords don't match");
    } else if (IsBlank(typed.Text())) {
        refusal = tr("Password can not be blank");
    }
    if (!refusal.isEmpty()) {
        if (RetryAfter(refusal, true, new_)) return;
        return Close(QDialog::Rejected);
    }
    entered_ = HashPassword(typed.Text());
    Close(result);
}

// ---- "Change Password"

TChangePasswordDlg::TChangePasswordDlg(QWidget* parent)
    : TPasswordDialogBase(tr("Change Password"), parent) {
    setObjectName(QStringLiteral("ChangePasswordDlg"));
    current_ = AddField(tr("Enter current password:"), QStringLiteral("CurrentPasswordEdit"));
    new_ = AddField(tr("Enter new password:"), QStringLiteral("NewPasswordEdit"));
    reenter_ = AddField(tr("Reenter new password:"), QStringLiteral("ReenterPasswordEdit"));
}

QLineEdit* TChangePasswordDlg::FirstField() const {
    return current_->isEnabled() ? current_ : new_;
}

void TChangePasswordDlg::Load(const std::string& storedPassword) {
    stored_ = storedPassword;
    entered_.clear();
    Refuse();
    current_->setEnabled(!IsBlank(storedPassword));
    ClearFields();
    FirstField()->setFocus();
}

bool TChangePasswordDlg::AskChangePassword(const std::string& storedPassword) {
    Load(storedPassword);
    exec();
    return Accepted();
}

TChangePasswordDlg::TCheck TChangePasswordDlg::CheckChange() {
    StartCheck();
    QString refusal;
    {
        // A disabled current-password field means there is no password to confirm.
        const TTypedText current(current_);
        if (current_->isEnabled() && !VerifyPassword(stored_, current.Text())) {
            refusal = tr("Current Password is incorrect");
        } else if (!SameText(new_, reenter_)) {
            refusal = tr("New passwords don't match");
        }
    }
    if (!refusal.isEmpty()) {
        return RetryAfter(refusal, true, FirstField()) ? TCheck::ckStay : TCheck::ckCancel;
    }
    const TTypedText typed(new_);
    if (!IsBlank(typed.Text())) {
        entered_ = HashPassword(typed.Text());
        return TCheck::ckConfirm;
    }
    switch (Prompter().Question(tr("Clear the password"), TButtonSet::bsOKCancelRetry)) {
        case TButton::btOK:
            entered_.clear();
            return TCheck::ckConfirm;
        case TButton::btRetry:
            FirstField()->setFocus();
            return TCheck::ckStay;
        default:
            Refuse();
            return TCheck::ckCancel;
    }
}

void TChangePasswordDlg::done(int result) {
    if (result != QDialog::Accepted) return Close(result);
    switch (CheckChange()) {
        case TCheck::ckStay:
            return;
        case TCheck::ckCancel:
            return Close(QDialog::Rejected);
        case TCheck::ckConfirm:
            return Close(QDialog::Accepted);
    }
}

}  // namespace tq
