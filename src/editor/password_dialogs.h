#pragma once
// The editor's password dialogs: setting a new password and changing or clearing it. Asking
// for the password of a protected book (TPasswordDlg) is shared with the designer and lives
// in the platform library; these dialogs build on its base.

#include <string>

#include "password.h"
#include "password_dialog.h"

namespace tq {

// "New Password": sets a password on a gradebook that has none.
class TNewPasswordDlg : public TPasswordDialogBase {
    Q_OBJECT
  public:
    explicit TNewPasswordDlg(QWidget* parent = nullptr);

    // Empties both fields and focuses the first.
    void Load();
    // True when a new password was confirmed; EnteredPassword then gives it.
    bool AskNewPassword();
    // The stored form (salted hash) of the confirmed password.
    const std::string& EnteredPassword() const { return entered_; }

    void done(int result) override;

    QLineEdit* NewEdit() const { return new_; }
    QLineEdit* ReenterEdit() const { return reenter_; }

  private:
    QLineEdit* new_;
    QLineEdit* reenter_;
    std::string entered_;
};

// "Change Password": changes or clears the password of a gradebook.
class TChangePasswordDlg : public TPasswordDialogBase {
    Q_OBJECT
  public:
    explicit TChangePasswordDlg(QWidget* parent = nullptr);

    // Empties the fields; the current-password field is enabled and focused unless the
    // stored password is blank, then the first new-password field is focused.
    void Load(const std::string& storedPassword);
    // True when the change was confirmed; EnteredPassword then gives the new stored value
    // (empty: clear the password).
    bool AskChangePassword(const std::string& storedPassword);
    const std::string& EnteredPassword() const { return entered_; }

    void done(int result) override;

    QLineEdit* CurrentEdit() const { return current_; }
    QLineEdit* NewEdit() const { return new_; }
    QLineEdit* ReenterEdit() const { return reenter_; }

  private:
    enum class TCheck { ckStay, ckCancel, ckConfirm };

    QLineEdit* FirstField() const;
    // Runs the checks of OK: stay open (Retry), close cancelled, or close with the change.
    TCheck CheckChange();

    QLineEdit* current_;
    QLineEdit* new_;
    QLineEdit* reenter_;
    std::string stored_;
    std::string entered_;
};

}  // namespace tq
