// The password dialogs: what each accepts, the refusal messages with Retry and Cancel, fields
// emptied on every showing and at every close, and stored values that are hashes.

#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "password.h"
#include "password_dialogs.h"
#include "platform/modal_handler.h"
#include "prompter.h"

using namespace tq;

// Registering TButton as a metatype is what lets QTest::addColumn<TButton> and QFETCH carry button
// answers in the changePasswordClearsAfterConfirmation table.
Q_DECLARE_METATYPE(tq::TButton)

namespace {

// The hash of "Secret" is computed once and loaded into every dialog that needs a stored password,
// so typing "Secret" is the only accepted input, and olderClearPasswordsAreUpgraded uses it to
// check that an already hashed value comes back unchanged.
const std::string kStored = HashPassword("Secret");

// The field is cleared first so that typing again after a Retry replaces the old text instead of
// appending to it; keyClicks sends real key events, so the field's own input handling runs.
void Type(QLineEdit* field, const QString& text) {
    field->clear();
    QTest::keyClicks(field, text);
}

// A real mouse click on the OK button makes the dialog go through the same close-request checks a
// user's click would.
void ClickOK(TPasswordDialogBase& dialog) { QTest::mouseClick(dialog.OKBtn(), Qt::LeftButton); }

}  // namespace

// Each private slot is one test case; prompter_ records every message the dialogs show and returns
// the answers queued with Answer, and each test installs it with TScopedPrompter only for its own
// scope.
class TestPasswordDialogs : public QObject {
    Q_OBJECT

  private slots:
    // QtTest calls init before every test function and every data row; clearing the prompter keeps
    // messages recorded by an earlier case out of ShownTexts and Shown.
    void init();

    void passwordDialogAcceptsOnlyTheExactPassword_data();
    void passwordDialogAcceptsOnlyTheExactPassword();
    void passwordDialogRetryKeepsItOpen();
    void passwordDialogChecksEveryCloseRequest();
    void passwordDialogAcceptsAPasswordKeptInClear();
    void askPasswordRunsTheModalDialog();

    void newPasswordRefusals_data();
    void newPasswordRefusals();
    void newPasswordIsHandedOutAsAHash();
    void newPasswordCancelGivesNothing();

    void changePasswordRefusals_data();
    void changePasswordRefusals();
    void changePasswordClearsAfterConfirmation_data();
    void changePasswordClearsAfterConfirmation();
    void changePasswordSetsANewHash();
    void changePasswordWithoutStoredPasswordSkipsTheCurrentField();

    void olderClearPasswordsAreUpgraded();

  private:
    TScriptedPrompter prompter_;
};

void TestPasswordDialogs::init() { prompter_.Clear(); }

// Only a byte-for-byte match with the stored password is accepted: a different letter case, a
// trailing space and an empty field are all refused.
void TestPasswordDialogs::passwordDialogAcceptsOnlyTheExactPassword_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("exact") << "Secret" << true;
    QTest::newRow("other letter case") << "secret" << false;
    QTest::newRow("trailing space") << "Secret " << false;
    QTest::newRow("empty") << "" << false;
}

// An accepted password shows no message, so an answer is queued only for refused rows; answering
// Cancel to the error closes the dialog, which is why the dialog is hidden in every row.
void TestPasswordDialogs::passwordDialogAcceptsOnlyTheExactPassword() {
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    TScopedPrompter scoped(prompter_);
    TPasswordDlg dialog;
    dialog.Load(kStored);
    dialog.show();
    Type(dialog.PasswordEdit(), typed);
    if (!accepted) prompter_.Answer(TButton::btCancel);
    ClickOK(dialog);

    QCOMPARE(dialog.Accepted(), accepted);
    QVERIFY2(!dialog.isVisible(), "the dialog closed");
    const QStringList expected =
        accepted ? QStringList() : QStringList{QStringLiteral("Password is incorrect")};
    QCOMPARE(prompter_.ShownTexts(), expected);
    if (!accepted) {
        QCOMPARE(prompter_.Shown().front().Kind, TMessageKind::mkError);
        QCOMPARE(prompter_.Shown().front().Buttons, TButtonSet::bsRetryCancel);
    }
    // The field is emptied at close whether the password was accepted or refused.
    QVERIFY2(dialog.PasswordEdit()->text().isEmpty(), "the typed password is not kept");
}

// "SECRET" differs only in case, so the first OK is refused; answering Retry keeps the dialog up
// for a second try in the same showing.
void TestPasswordDialogs::passwordDialogRetryKeepsItOpen() {
    TScopedPrompter scoped(prompter_);
    TPasswordDlg dialog;
    dialog.Load(kStored);
    dialog.show();
    Type(dialog.PasswordEdit(), QStringLiteral("SECRET"));
    prompter_.Answer(TButton::btRetry);
    ClickOK(dialog);
    QVERIFY2(dialog.isVisible(), "Retry keeps the dialog open");
    // Retry puts the focus back into the password field so the user can type again at once.
    QCOMPARE(dialog.focusWidget(), dialog.PasswordEdit());

    Type(dialog.PasswordEdit(), QStringLiteral("Secret"));
    ClickOK(dialog);
    QVERIFY2(dialog.Accepted(), "the second try is accepted");
    // Only the first, wrong attempt produced a message; the right second attempt adds none.
    QCOMPARE(prompter_.ShownTexts().size(), 1);
}

// Cancel, Escape and the close button are close requests too: a wrong password is reported
// first; a right one followed by Cancel gives false without a message.
void TestPasswordDialogs::passwordDialogChecksEveryCloseRequest() {
    // No password is typed here, so the empty field counts as wrong; the Cancel answer is queued
    // before the click because Cancel is checked like OK.
    TScopedPrompter scoped(prompter_);
    TPasswordDlg dialog;
    dialog.Load(kStored);
    dialog.show();
    prompter_.Answer(TButton::btCancel);
    QTest::mouseClick(dialog.CancelBtn(), Qt::LeftButton);
    QCOMPARE(prompter_.ShownTexts(), QStringList{QStringLiteral("Password is incorrect")});
    QVERIFY(!dialog.Accepted());
    QVERIFY(!dialog.isVisible());

    // Load is called again before the second showing, and the field must then be empty even though
    // the dialog object is reused.
    prompter_.Clear();
    dialog.Load(kStored);
    dialog.show();
    QVERIFY2(dialog.PasswordEdit()->text().isEmpty(), "showing again starts empty");
    Type(dialog.PasswordEdit(), QStringLiteral("Secret"));
    // With the right password typed, Escape still closes the dialog as a cancel: Accepted stays
    // false and nothing is reported.
    QTest::keyClick(dialog.PasswordEdit(), Qt::Key_Escape);
    QVERIFY2(!dialog.isVisible(), "Escape closes");
    QVERIFY2(!dialog.Accepted(), "a right password and Cancel give false");
    QVERIFY2(prompter_.Shown().empty(), "no message for a right password");
}

// "plain" is not a hash, and the dialog still accepts typing exactly that text, so stored values
// that predate hashing keep working.
void TestPasswordDialogs::passwordDialogAcceptsAPasswordKeptInClear() {
    TScopedPrompter scoped(prompter_);
    TPasswordDlg dialog;
    dialog.Load("plain");
    dialog.show();
    Type(dialog.PasswordEdit(), QStringLiteral("plain"));
    ClickOK(dialog);
    QVERIFY2(dialog.Accepted(), "an older file's password is compared as it stands");
}

// TModalHandler calls the lambda with the modal widget that AskPassword opens; the field is found
// by its object name, and Return acts as OK, which ends the modal loop with the right password.
void TestPasswordDialogs::askPasswordRunsTheModalDialog() {
    TPasswordDlg dialog;
    TModalHandler handler([](QWidget* modal) {
        auto* edit = modal->findChild<QLineEdit*>(QStringLiteral("PasswordEdit"));
        QVERIFY2(edit, "the password field is there");
        QCOMPARE(modal->windowTitle(), QStringLiteral("Password Dialog"));
        QCOMPARE(edit->echoMode(), QLineEdit::Password);
        QTest::keyClicks(edit, QStringLiteral("Secret"));
        QTest::keyClick(edit, Qt::Key_Return);
    });
    // handler.Ran() is checked as well because a QVERIFY or QCOMPARE that fails inside the lambda
    // only returns from the lambda, and a handler that never ran would leave its checks unmade.
    QVERIFY2(dialog.AskPassword(kStored), "the right password typed and Enter pressed");
    QVERIFY(handler.Ran());
}

// The match check is exact, so "abc" and "ABC" are refused as different; a field of only spaces
// counts as blank, just like an empty one.
void TestPasswordDialogs::newPasswordRefusals_data() {
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("message");
    QTest::newRow("different") << "abc"
                               << "abd"
                               << "New passwords don't match";
    QTest::newRow("different case") << "abc"
                                    << "ABC"
                                    << "New passwords don't match";
    QTest::newRow("empty") << ""
                           << ""
                           << "Password can not be blank";
    QTest::newRow("three spaces") << "   "
                                  << "   "
                                  << "Password can not be blank";
}

// Retry keeps the dialog open with the first field focused; Cancel closes it without a
// password.
void TestPasswordDialogs::newPasswordRefusals() {
    // Two answers are used in turn: Retry on the first OK and Cancel on the second; the fields are
    // unchanged between clicks, so the same message appears twice.
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QString, message);
    TScopedPrompter scoped(prompter_);
    TNewPasswordDlg dialog;
    dialog.Load();
    dialog.show();
    Type(dialog.NewEdit(), first);
    Type(dialog.ReenterEdit(), second);
    prompter_.Answer(TButton::btRetry);
    ClickOK(dialog);
    QVERIFY2(dialog.isVisible(), "Retry keeps the dialog open");
    // After Retry the focus goes back to the first new-password field, not the re-enter field.
    QCOMPARE(dialog.focusWidget(), dialog.NewEdit());

    prompter_.Answer(TButton::btCancel);
    ClickOK(dialog);
    QVERIFY2(!dialog.isVisible(), "Cancel in the warning closes the dialog");
    QVERIFY(!dialog.Accepted());
    QVERIFY(dialog.EnteredPassword().empty());
    QCOMPARE(prompter_.ShownTexts(), QStringList({message, message}));
    QCOMPARE(prompter_.Shown().front().Buttons, TButtonSet::bsRetryCancel);
}

// "Blue Moon" contains a space, which shows that only all-blank input is refused; the password the
// dialog hands out is a salted hash that verifies against the typed text, never the text itself.
void TestPasswordDialogs::newPasswordIsHandedOutAsAHash() {
    TScopedPrompter scoped(prompter_);
    TNewPasswordDlg dialog;
    dialog.Load();
    dialog.show();
    Type(dialog.NewEdit(), QStringLiteral("Blue Moon"));
    Type(dialog.ReenterEdit(), QStringLiteral("Blue Moon"));
    ClickOK(dialog);
    QVERIFY(dialog.Accepted());
    QVERIFY2(IsPasswordHash(dialog.EnteredPassword()), "the stored form is a salted hash");
    QVERIFY(VerifyPassword(dialog.EnteredPassword(), "Blue Moon"));
    // Both fields are emptied after a successful OK, so the clear text is not left behind in the
    // widgets.
    QVERIFY(dialog.NewEdit()->text().isEmpty() && dialog.ReenterEdit()->text().isEmpty());
}

// Unlike TPasswordDlg, Cancel here runs no check and shows nothing, even with half-typed input.
void TestPasswordDialogs::newPasswordCancelGivesNothing() {
    TScopedPrompter scoped(prompter_);
    TNewPasswordDlg dialog;
    dialog.Load();
    dialog.show();
    Type(dialog.NewEdit(), QStringLiteral("abc"));
    QTest::mouseClick(dialog.CancelBtn(), Qt::LeftButton);
    QVERIFY(!dialog.Accepted());
    QVERIFY(dialog.EnteredPassword().empty());
    QVERIFY2(prompter_.Shown().empty(), "Cancel asks nothing");
}

// "secret" differs from the stored "Secret" only in case, so the current password is refused
// first; in the second row the current password is right and the new ones differ only in case.
void TestPasswordDialogs::changePasswordRefusals_data() {
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("message");
    QTest::newRow("wrong current") << "secret"
                                   << "new"
                                   << "new"
                                   << "Current Password is incorrect";
    QTest::newRow("new ones differ") << "Secret"
                                     << "new"
                                     << "New"
                                     << "New passwords don't match";
}

// The current password is typed even though the stored one exists, and the current field must be
// enabled for that.
void TestPasswordDialogs::changePasswordRefusals() {
    QFETCH(QString, current);
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QString, message);
    TScopedPrompter scoped(prompter_);
    TChangePasswordDlg dialog;
    dialog.Load(kStored);
    dialog.show();
    QVERIFY(dialog.CurrentEdit()->isEnabled());
    Type(dialog.CurrentEdit(), current);
    Type(dialog.NewEdit(), first);
    Type(dialog.ReenterEdit(), second);
    prompter_.Answer(TButton::btRetry);
    ClickOK(dialog);
    QVERIFY2(dialog.isVisible(), "Retry keeps the dialog open");
    // After Retry the focus goes to the current-password field in both rows, even when the fault
    // lies in the new-password fields.
    QCOMPARE(dialog.focusWidget(), dialog.CurrentEdit());

    prompter_.Answer(TButton::btCancel);
    ClickOK(dialog);
    QVERIFY(!dialog.isVisible());
    QVERIFY(!dialog.Accepted());
    QCOMPARE(prompter_.ShownTexts(), QStringList({message, message}));
}

// The rows pair each answer to the "Clear the password" question with its outcome: OK accepts and
// closes, Cancel closes without accepting, Retry keeps the dialog open.
void TestPasswordDialogs::changePasswordClearsAfterConfirmation_data() {
    QTest::addColumn<TButton>("answer");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<bool>("open");
    QTest::newRow("OK clears") << TButton::btOK << true << false;
    QTest::newRow("Cancel changes nothing") << TButton::btCancel << false << false;
    QTest::newRow("Retry stays") << TButton::btRetry << false << true;
}

// Only the right current password is typed and both new fields stay empty, which this dialog takes
// as a request to remove the password; it asks for confirmation instead of refusing a blank
// password as TNewPasswordDlg does.
void TestPasswordDialogs::changePasswordClearsAfterConfirmation() {
    QFETCH(TButton, answer);
    QFETCH(bool, accepted);
    QFETCH(bool, open);
    TScopedPrompter scoped(prompter_);
    TChangePasswordDlg dialog;
    dialog.Load(kStored);
    dialog.show();
    Type(dialog.CurrentEdit(), QStringLiteral("Secret"));
    prompter_.Answer(answer);
    ClickOK(dialog);
    QCOMPARE(prompter_.ShownTexts(), QStringList{QStringLiteral("Clear the password")});
    QCOMPARE(prompter_.Shown().front().Buttons, TButtonSet::bsOKCancelRetry);
    QCOMPARE(dialog.Accepted(), accepted);
    QCOMPARE(dialog.isVisible(), open);
    if (accepted) QVERIFY2(dialog.EnteredPassword().empty(), "an empty value clears it");
    if (open) QCOMPARE(dialog.focusWidget(), dialog.CurrentEdit());
}

// The new hash verifies against "Other" and no longer against "Secret", and a valid change shows
// no message at all.
void TestPasswordDialogs::changePasswordSetsANewHash() {
    TScopedPrompter scoped(prompter_);
    TChangePasswordDlg dialog;
    dialog.Load(kStored);
    dialog.show();
    Type(dialog.CurrentEdit(), QStringLiteral("Secret"));
    Type(dialog.NewEdit(), QStringLiteral("Other"));
    Type(dialog.ReenterEdit(), QStringLiteral("Other"));
    ClickOK(dialog);
    QVERIFY(dialog.Accepted());
    QVERIFY(VerifyPassword(dialog.EnteredPassword(), "Other"));
    QVERIFY(!VerifyPassword(dialog.EnteredPassword(), "Secret"));
    QVERIFY(prompter_.Shown().empty());
}

// With an empty stored value there is no password to check, so the current field is disabled and
// the focus starts in the first new-password field.
void TestPasswordDialogs::changePasswordWithoutStoredPasswordSkipsTheCurrentField() {
    TScopedPrompter scoped(prompter_);
    TChangePasswordDlg dialog;
    dialog.Load("");
    dialog.show();
    QVERIFY2(!dialog.CurrentEdit()->isEnabled(), "no current password to type");
    QCOMPARE(dialog.focusWidget(), dialog.NewEdit());
    Type(dialog.NewEdit(), QStringLiteral("abc"));
    Type(dialog.ReenterEdit(), QStringLiteral("xyz"));
    // "abc" and "xyz" do not match, so the first OK is refused; Retry puts the focus back on the
    // first new field.
    prompter_.Answer(TButton::btRetry);
    ClickOK(dialog);
    QCOMPARE(dialog.focusWidget(), dialog.NewEdit());
    // Only the re-enter field is typed again; the dialog then accepts "abc", which shows that
    // Retry kept the text in the first new field.
    Type(dialog.ReenterEdit(), QStringLiteral("abc"));
    ClickOK(dialog);
    QVERIFY(dialog.Accepted());
    QVERIFY(VerifyPassword(dialog.EnteredPassword(), "abc"));
}

// UpgradedStoredPassword turns clear text into a hash that verifies against the same text, leaves
// a hash unchanged and keeps an empty value empty, so a file with no password stays without one.
void TestPasswordDialogs::olderClearPasswordsAreUpgraded() {
    const std::string upgraded = UpgradedStoredPassword("plain");
    QVERIFY(IsPasswordHash(upgraded));
    QVERIFY(VerifyPassword(upgraded, "plain"));
    QCOMPARE(UpgradedStoredPassword(kStored), kStored);
    QCOMPARE(UpgradedStoredPassword(""), std::string());
}

// QTEST_MAIN creates the application and runs every private slot in order; the .moc include is
// needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestPasswordDialogs)
#include "tst_password_dialogs.moc"
