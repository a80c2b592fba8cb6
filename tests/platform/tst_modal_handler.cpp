// The tests' modal dialog handler: it handles the next modal dialog once, and a handler whose
// dialog never showed stops waiting when it goes, so a later dialog is none of its business.

#include <QDialog>
#include <QtTest>
#include <memory>

#include "platform/modal_handler.h"

class TestModalHandler : public QObject {
    Q_OBJECT

  private slots:
    void handlesTheNextModalDialogOnce();
    void aHandlerGoneStopsWaiting();
};

void TestModalHandler::handlesTheNextModalDialogOnce() {
    int handled = 0;
    TModalHandler handler([&](QWidget*) { ++handled; });
    QDialog first;
    QCOMPARE(first.exec(), int{QDialog::Rejected});
    QVERIFY(handler.Ran());
    QCOMPARE(handled, 1);

    QDialog second;
    second.setModal(true);
    second.show();
    QTest::qWait(100);
    QVERIFY(second.isVisible());
    QCOMPARE(handled, 1);
}

void TestModalHandler::aHandlerGoneStopsWaiting() {
    bool handled = false;
    {
        auto handler = std::make_unique<TModalHandler>([&](QWidget*) { handled = true; });
        QTest::qWait(50);
        QVERIFY(!handler->Ran());
    }
    QDialog dialog;
    dialog.setModal(true);
    dialog.show();
    QTest::qWait(100);
    QVERIFY(!handled);
    QVERIFY(dialog.isVisible());
}

QTEST_MAIN(TestModalHandler)
#include "tst_modal_handler.moc"
