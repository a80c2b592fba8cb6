// The update check's windows: the progress window's texts, bar and Cancel, the "Please Wait"
// window, the "Read Me" window and the self-closing "No Update Found" window.

#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QtTest>

#include "web_dl_progress.h"
#include "web_file_info.h"

using namespace tq;

// Each slot builds its own window, so no test depends on state left by another. The progress
// window takes the shared component `wfi_`; the other windows take only its font.
class TestWebDlProgress : public QObject {
    Q_OBJECT

  private slots:
    void progressWindowLayout();
    void progressShowsBytesAndMovesForward();
    void progressWithoutTotalShowsBytesOnly();
    void cancelMarksTheWindowCancelled_data();
    void cancelMarksTheWindowCancelled();
    void loadEmptiesThePreviousProgress();
    void windowsUseTheComponentFont();

    void pleaseWaitShowsItsMessageAndIgnoresEscape();
    void readMeShowsTheTextUntilOK();
    void noUpdateWindowClosesOnClick();
    void noUpdateWindowClosesItselfAfterFiveSeconds();

  private:
    // A default component. It is handed to each progress window, which gives the same pointer back
    // through `FWFI()`, and its `UIFont()` feeds the Please Wait, Read Me and No Update windows.
    TWebFileInfo wfi_;
};

// The geometry checks pin exact pixel positions. Any change to the window's layout must be matched
// here. `Load` is what puts the caption into `lblDownloading`.
void TestWebDlProgress::progressWindowLayout() {
    TWebDlProgress window(&wfi_, nullptr);
    window.Load(QStringLiteral("Downloading Update"));
    QCOMPARE(window.windowTitle(), QStringLiteral("Download Progress"));
    QCOMPARE(window.size(), QSize(272, 123));
    QCOMPARE(window.FWFI(), &wfi_);
    QCOMPARE(window.lblDownloading()->text(), QStringLiteral("Downloading Update"));
    QCOMPARE(window.lblDownloading()->geometry(), QRect(2, 10, 268, 18));
    QCOMPARE(window.pbarProgress()->geometry(), QRect(36, 40, 200, 14));
    QCOMPARE(window.pbarProgress()->minimum(), 0);
    QCOMPARE(window.pbarProgress()->maximum(), 100);
    QCOMPARE(window.lblProgress()->geometry(), QRect(2, 60, 268, 22));
    QVERIFY(window.lblProgress()->text().isEmpty());
    QCOMPARE(window.btnCancel()->text(), QStringLiteral("&Cancel"));
    QCOMPARE(window.btnCancel()->geometry(), QRect(102, 94, 68, 22));
    // Clearing the close-button hint leaves the title bar without a close button.
    QVERIFY2(!(window.windowFlags() & Qt::WindowCloseButtonHint), "no title-bar buttons");
    QCOMPARE(window.cursor().shape(), Qt::WaitCursor);
}

// The bar shows the percentage with the fraction dropped, not rounded: 617283 * 100 / 1234567 is
// about 49.99996, which shows as 49. The text groups digits with commas.
void TestWebDlProgress::progressShowsBytesAndMovesForward() {
    TWebDlProgress window(&wfi_, nullptr);
    window.Load(QStringLiteral("Downloading Update"));
    window.ShowProgress(617283, 1234567);
    QCOMPARE(window.lblProgress()->text(), QStringLiteral("617,283 of 1,234,567 bytes received."));
    QCOMPARE(window.pbarProgress()->value(), 49);
    // A smaller count than before (1000 after 617283) leaves the bar at 49, so the bar never moves
    // back during one download.
    window.ShowProgress(1000, 1234567);
    QCOMPARE(window.pbarProgress()->value(), 49);
    window.ShowProgress(1234567, 1234567);
    QCOMPARE(window.lblProgress()->text(),
             QStringLiteral("1,234,567 of 1,234,567 bytes received."));
    QCOMPARE(window.pbarProgress()->value(), 100);
    // A count past the total (2000000 of 1234567) keeps the bar at 100 instead of going over the
    // maximum.
    window.ShowProgress(2000000, 1234567);
    QCOMPARE(window.pbarProgress()->value(), 100);
}

void TestWebDlProgress::progressWithoutTotalShowsBytesOnly() {
    TWebDlProgress window(&wfi_, nullptr);
    window.Load(QStringLiteral("Downloading Update"));
    // A total of -1 means the size is unknown. The text then drops the "of …" part and the bar
    // stays at 0.
    window.ShowProgress(1234567, -1);
    QCOMPARE(window.lblProgress()->text(), QStringLiteral("1,234,567 bytes received."));
    QCOMPARE(window.pbarProgress()->value(), 0);
    // A total of 0 also leaves the bar at 0 rather than dividing by it.
    window.ShowProgress(0, 0);
    QCOMPARE(window.pbarProgress()->value(), 0);
}

// Both rows run the same test body, once cancelling through the button and once through the Escape
// key.
void TestWebDlProgress::cancelMarksTheWindowCancelled_data() {
    QTest::addColumn<bool>("escape");
    QTest::newRow("Cancel button") << false;
    QTest::newRow("Escape key") << true;
}

void TestWebDlProgress::cancelMarksTheWindowCancelled() {
    QFETCH(bool, escape);
    TWebDlProgress window(&wfi_, nullptr);
    window.Load(QStringLiteral("Downloading Update"));
    // The window is shown so that the synthesized key and mouse events reach it.
    window.show();
    QVERIFY(!window.Cancelled());
    if (escape) {
        QTest::keyClick(&window, Qt::Key_Escape);
    } else {
        QTest::mouseClick(window.btnCancel(), Qt::LeftButton);
    }
    // Cancelling only raises the flag that the download loop reads. It does not close the window.
    QVERIFY(window.Cancelled());
    QVERIFY2(window.isVisible(), "only the end of the transfer closes the window");
}

// The same window can be loaded again for a later transfer. `Load` must then clear the old
// progress text, reset the bar and drop the earlier Cancel.
void TestWebDlProgress::loadEmptiesThePreviousProgress() {
    TWebDlProgress window(&wfi_, nullptr);
    window.Load(QStringLiteral("Downloading Update"));
    window.ShowProgress(50, 100);
    window.btnCancelClick();
    window.Load(QStringLiteral("Downloading ReadMe"));
    QCOMPARE(window.lblDownloading()->text(), QStringLiteral("Downloading ReadMe"));
    QVERIFY(window.lblProgress()->text().isEmpty());
    QCOMPARE(window.pbarProgress()->value(), 0);
    QVERIFY(!window.Cancelled());
}

// Without an owner widget, `SetUIFont` sets the component's own font and `UIOwnerFont()` stays
// false. The progress window then uses that font, 17 px here.
void TestWebDlProgress::windowsUseTheComponentFont() {
    QFont font(QStringLiteral("Sans Serif"));
    font.setPixelSize(17);
    TWebFileInfo wfi;
    wfi.SetUIFont(font);
    QVERIFY(!wfi.UIOwnerFont());
    TWebDlProgress window(&wfi, nullptr);
    QCOMPARE(window.font().pixelSize(), 17);

    // With an owner, the component follows the owner's font (23 px) until `SetUIFont` sets one
    // explicitly, after which the 17 px font wins.
    QWidget owner;
    QFont ownerFont = owner.font();
    ownerFont.setPixelSize(23);
    owner.setFont(ownerFont);
    TWebFileInfo owned(&owner);
    QVERIFY(owned.UIOwnerFont());
    QCOMPARE(owned.UIFont().pixelSize(), 23);
    owned.SetUIFont(font);
    QCOMPARE(owned.UIFont().pixelSize(), 17);
}

// The message label is centred in a fixed 240 × 100 window.
void TestWebDlProgress::pleaseWaitShowsItsMessageAndIgnoresEscape() {
    TPleaseWaitWindow window(QStringLiteral("Checking For Update..."), wfi_.UIFont(), nullptr);
    QCOMPARE(window.windowTitle(), QStringLiteral("Please Wait"));
    QCOMPARE(window.size(), QSize(240, 100));
    QCOMPARE(window.MessageLabel()->text(), QStringLiteral("Checking For Update..."));
    QCOMPARE(window.MessageLabel()->geometry(), QRect(0, 27, 232, 23));
    QCOMPARE(window.MessageLabel()->alignment(), Qt::AlignCenter);
    window.show();
    // Escape must not close this window: it stays up until the transfer it covers ends.
    QTest::keyClick(&window, Qt::Key_Escape);
    QVERIFY2(window.isVisible(), "only the end of the transfer closes the window");
}

// The window is sized to four fifths of the screen's available area. The memo keeps a 10 px margin
// at the top left and leaves room for the button below. For example, a 1000 × 800 window gives a
// memo of 975 × 700 at (10, 10).
void TestWebDlProgress::readMeShowsTheTextUntilOK() {
    TReadMeWindow window(QStringLiteral("Line one\nLine two"), wfi_.UIFont(), nullptr);
    QCOMPARE(window.windowTitle(), QStringLiteral("Read Me"));
    const QRect screen = window.screen()->availableGeometry();
    QCOMPARE(window.size(), QSize(screen.width() * 4 / 5, screen.height() * 4 / 5));
    QCOMPARE(window.Memo()->toPlainText(), QStringLiteral("Line one\nLine two"));
    QVERIFY(window.Memo()->isReadOnly());
    QCOMPARE(window.Memo()->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    QCOMPARE(window.Memo()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(window.Memo()->geometry(), QRect(10, 10, window.width() - 25, window.height() - 100));
    QCOMPARE(window.OKBtn()->text(), QStringLiteral("&OK"));
    QCOMPARE(window.OKBtn()->size(), QSize(100, 28));
    window.show();
    // The OK button accepts the dialog, which hides it and sets the result to Accepted.
    QTest::mouseClick(window.OKBtn(), Qt::LeftButton);
    QVERIFY(!window.isVisible());
    QCOMPARE(window.result(), int(QDialog::Accepted));
}

// A QPointer goes null once the widget is destroyed. `QTRY_VERIFY2` keeps the event loop running
// until then, so a deletion that happens after the click is still seen.
void TestWebDlProgress::noUpdateWindowClosesOnClick() {
    QPointer<TNoUpdateWindow> window = new TNoUpdateWindow(wfi_.UIFont(), nullptr);
    window->show();
    QCOMPARE(window->windowTitle(), QStringLiteral("No Update Found"));
    QCOMPARE(window->height(), 100);
    QCOMPARE(window->Panel()->text(), QStringLiteral("The program is up to date"));
    // The panel covers the whole client area, so a click anywhere in the window lands on it.
    QCOMPARE(window->Panel()->geometry(), window->rect());
    QTest::mouseClick(window->Panel(), Qt::LeftButton);
    QTRY_VERIFY2(window.isNull(), "the window closes and deletes itself");
}

// The close timer is already running once the window is shown: a single shot of 5000 ms.
void TestWebDlProgress::noUpdateWindowClosesItselfAfterFiveSeconds() {
    QPointer<TNoUpdateWindow> window = new TNoUpdateWindow(wfi_.UIFont(), nullptr);
    window->show();
    QTimer* timer = window->CloseTimer();
    QVERIFY(timer->isActive());
    QVERIFY(timer->isSingleShot());
    QCOMPARE(timer->interval(), 5000);
    // Restarting the same timer shorter shows what its end does without waiting 5 seconds.
    timer->start(1);
    QTRY_VERIFY2(window.isNull(), "the window closes and deletes itself when the time is up");
}

QTEST_MAIN(TestWebDlProgress)
#include "tst_web_dl_progress.moc"
