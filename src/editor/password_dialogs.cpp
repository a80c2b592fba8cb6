/*
 * Implements the OK checks of the two editor password dialogs on top of TPasswordDialogBase. Each
 * dialog's Load resets its result and fields, its Ask method runs the modal loop, and its
 * overridden done decides whether OK closes the dialog, keeps it open for another try, or closes
 * it as cancelled. A confirmed password is kept only as the result of HashPassword. The change
 * dialog checks the typed current password against the stored one, and it lets a blank new
 * password clear the password after a question.
 */
#include "password_dialogs.h"

#include <QLineEdit>

#include "gbutils.h"
#include "password.h"
#include "prompter.h"

namespace tq {

namespace {

// Compares the raw texts, so "abc" and "abc " count as different.
bool SameText(const QLineEdit* a, const QLineEdit* b) { return a->text() == b->text(); }

}  // namespace

// ---- "New Password"

TNewPasswordDlg::TNewPasswordDlg(QWidget* parent)
    : TPasswordDialogBase(tr("New Password"), parent) {
    setObjectName(QStringLiteral("NewPasswordDlg"));
    new_ = AddField(tr("Enter new password:"), QStringLiteral("NewPasswordEdit"));
    reenter_ = AddField(tr("Reenter new password:"), QStringLiteral("ReenterPasswordEdit"));
}

void TNewPasswordDlg::Load() {
    // Cleared on every load so a password confirmed in an earlier run is never handed back after a
    // refusal.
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
    // Cancel and closing skip every check and pass their result straight to Close.
    if (result != QDialog::Accepted) return Close(result);
    StartCheck();
    const TTypedText typed(new_);
    QString refusal;
    // The mismatch is tested before blankness, so two different fields report a mismatch even when
    // one of them is blank.
    if (!SameText(new_, reenter_)) {
        refusal = tr("New passwords don't match");
    } else if (IsBlank(typed.Text())) {
        refusal = tr("Password can not be blank");
    }
    if (!refusal.isEmpty()) {
        // When RetryAfter returns true, Close is not called, so the dialog stays open with focus
        // on the first field; otherwise it closes as rejected.
        if (RetryAfter(refusal, true, new_)) return;
        return Close(QDialog::Rejected);
    }
    // Only the hash is kept; on any refusal entered_ stays empty because Load cleared it.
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
    // When no password is stored, Load disables current_, so focus and retries go to the first
    // new-password field.
    return current_->isEnabled() ? current_ : new_;
}

void TChangePasswordDlg::Load(const std::string& storedPassword) {
    stored_ = storedPassword;
    entered_.clear();
    Refuse();
    // A blank stored password leaves nothing to confirm, which turns off the check in CheckChange.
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
        // The typed current password is verified only while its field is enabled; a mismatch of
        // the new fields is reported only after that check passes.
        if (current_->isEnabled() && !VerifyPassword(stored_, current.Text())) {
            refusal = tr("Current Password is incorrect");
        } else if (!SameText(new_, reenter_)) {
            refusal = tr("New passwords don't match");
        }
    }
    if (!refusal.isEmpty()) {
        // A retry returns to FirstField, which is the current-password field whenever it is
        // enabled, even when it was the new fields that did not match.
        return RetryAfter(refusal, true, FirstField()) ? TCheck::ckStay : TCheck::ckCancel;
    }
    const TTypedText typed(new_);
    if (!IsBlank(typed.Text())) {
        entered_ = HashPassword(typed.Text());
        return TCheck::ckConfirm;
    }
    // Reached only when all checks passed and the new password is blank: OK confirms with an empty
    // entered_, which the header defines as clearing the password.
    switch (Prompter().Question(tr("Clear the password"), TButtonSet::bsOKCancelRetry)) {
        case TButton::btOK:
            entered_.clear();
            return TCheck::ckConfirm;
        case TButton::btRetry:
            FirstField()->setFocus();
            return TCheck::ckStay;
        // Any other answer, such as Cancel, refuses and closes the dialog as rejected.
        default:
            Refuse();
            return TCheck::ckCancel;
    }
}

void TChangePasswordDlg::done(int result) {
    if (result != QDialog::Accepted) return Close(result);
    switch (CheckChange()) {
        // Returning without Close leaves the dialog open for another try.
        case TCheck::ckStay:
            return;
        case TCheck::ckCancel:
            return Close(QDialog::Rejected);
        case TCheck::ckConfirm:
            return Close(QDialog::Accepted);
    }
}

}  // namespace tq
