#pragma once
// The three password dialogs of a gradebook: asking for the password when a protected book is
// opened, setting a new one, and changing or clearing it.
//
// A book keeps its password as a salted hash (platform/password.h). The dialogs compare what
// is typed against that stored value and hand out only stored values: the typed text lives in
// the fields while the dialog is open and is emptied when it closes.
//
// Each dialog separates load (Load), exec (exec, or clicking its buttons in tests) and apply
// (Accepted, EnteredPassword); the Ask operations run the three in turn.

#include <QDialog>
#include <string>

#include "password.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace tq {

enum class TButtonSet;

// What the dialogs share: labelled password fields, "&OK" (default) and "&Cancel", a check
// result, and closing that empties every field.
class TPasswordDialogBase : public QDialog {
    Q_OBJECT
  public:
    // True when the dialog was closed with OK and its check result stayed accepted.
    bool Accepted() const { return result() == QDialog::Accepted && accepted_; }
    QPushButton* OKBtn() const { return okButton_; }
    QPushButton* CancelBtn() const { return cancelButton_; }

  protected:
    TPasswordDialogBase(const QString& caption, QWidget* parent);

    // A field showing its characters as "*", below its label.
    QLineEdit* AddField(const QString& label, const QString& objectName);
    // Empties every field.
    void ClearFields();
    // Shows a refusal; true when the user chose Retry (the dialog stays open, `focus` gets
    // the focus). Otherwise the check result becomes not accepted.
    bool RetryAfter(const QString& text, bool warning, QLineEdit* focus);
    // Closes the dialog for good: empties the fields first.
    void Close(int result);
    // Starts a check: the result is accepted until a refusal says otherwise.
    void StartCheck() { accepted_ = true; }
    void Refuse() { accepted_ = false; }

  private:
    QVBoxLayout* fields_;
    QPushButton* okButton_;
    QPushButton* cancelButton_;
    bool accepted_ = false;
};

// "Password Dialog": asks for the password of a protected gradebook.
class TPasswordDlg : public TPasswordDialogBase {
    Q_OBJECT
  public:
    explicit TPasswordDlg(QWidget* parent = nullptr);

    // Empties the field and focuses it; typed text will be checked against `storedPassword`.
    void Load(const std::string& storedPassword);
    // True when the typed password matched and the dialog was closed with OK.
    bool AskPassword(const std::string& storedPassword);

    // Every close request (OK, Cancel, Escape, the close button) checks the typed password.
    void done(int result) override;

    QLineEdit* PasswordEdit() const { return password_; }

  private:
    QLineEdit* password_;
    std::string stored_;
};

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
