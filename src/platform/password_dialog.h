#pragma once
// Asking for the password of a protected gradebook, shared by the programs that open books,
// and the parts the other password dialogs build on.
//
// A book keeps its password as a salted hash (password.h). The dialogs compare what is typed
// against that stored value and hand out only stored values: the typed text lives in the
// fields while the dialog is open and is emptied when it closes.
//
// Each dialog separates load (Load), exec (exec, or clicking its buttons in tests) and apply
// (Accepted); the Ask operations run the three in turn.

#include <QDialog>
#include <string>

class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace tq {

// The text of a field as the bytes compared and hashed; wiped when it goes out of scope so
// the typed password does not linger in freed memory.
class TTypedText {
  public:
    explicit TTypedText(const QLineEdit* field);
    ~TTypedText();
    TTypedText(const TTypedText&) = delete;
    TTypedText& operator=(const TTypedText&) = delete;

    const std::string& Text() const { return text_; }

  private:
    std::string text_;
};

// What the password dialogs share: labelled password fields, "&OK" (default) and "&Cancel",
// a check result, and closing that empties every field.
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

}  // namespace tq
