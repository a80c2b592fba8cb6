// The seams for message boxes and file dialogs: scripted answers for tests, and the real
// message box and file dialog they stand in for.

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>

#include "file_dialogs.h"
#include "platform/modal_handler.h"
#include "prompter.h"

using namespace tq;

// These declarations let TButtonSet and TButton serve as test data columns.
Q_DECLARE_METATYPE(tq::TButtonSet)
Q_DECLARE_METATYPE(tq::TButton)

namespace {

// Styles differ in the access keys of the standard buttons.
QString WithoutAccessKey(QString text) { return text.remove(QLatin1Char('&')); }

}  // namespace

// Checks the scripted and real prompters and file dialogs, plus the filter and extension helpers
// they share.
class TestPrompter : public QObject {
    Q_OBJECT

  private slots:
    // Setting the application name gives the real message box the caption checked below.
    void initTestCase();

    void scriptedAnswersComeInOrderAndEveryMessageIsRecorded();
    void scriptedPrompterFailsLoudly();
    void currentPrompterIsInstalledAndRestored();
    void closeAnswers_data();
    void closeAnswers();
    void messageBoxOffersTheSetAndReturnsTheButton_data();
    void messageBoxOffersTheSetAndReturnsTheButton();
    void messageBoxShowsTextAsPlainLines();

    void nameFilters_data();
    void nameFilters();
    void defaultExtension_data();
    void defaultExtension();
    void scriptedFileDialogs();
    void saveDialogAddsTheSelectedFiltersExtension();
};

void TestPrompter::initTestCase() {
    QApplication::setApplicationName(QStringLiteral("Tallyquill"));
}

void TestPrompter::scriptedAnswersComeInOrderAndEveryMessageIsRecorded() {
    TScriptedPrompter prompter;
    // Queued answers are used in order, one per message.
    prompter.Answer(TButton::btNo);
    prompter.Answer(TButton::btRetry);

    QCOMPARE(
        prompter.Question(QStringLiteral("Save Changes to C:/a.gbd"), TButtonSet::bsYesNoCancel),
        TButton::btNo);
    QCOMPARE(prompter.Error(QStringLiteral("Password is incorrect"), TButtonSet::bsRetryCancel),
             TButton::btRetry);

    // Shown keeps each message's kind and buttons, while ShownTexts keeps only the texts.
    QCOMPARE(prompter.ShownTexts(), QStringList({QStringLiteral("Save Changes to C:/a.gbd"),
                                                 QStringLiteral("Password is incorrect")}));
    QCOMPARE(prompter.Shown()[0].Kind, TMessageKind::mkQuestion);
    QCOMPARE(prompter.Shown()[0].Buttons, TButtonSet::bsYesNoCancel);
    QCOMPARE(prompter.Shown()[1].Kind, TMessageKind::mkError);
    // Both answers were used.
    QCOMPARE(prompter.PendingAnswers(), std::size_t(0));
}

void TestPrompter::scriptedPrompterFailsLoudly() {
    TScriptedPrompter prompter;
    // With nothing queued the call throws, but the message is still recorded first.
    QVERIFY_THROWS_EXCEPTION(TUnscriptedPrompt, prompter.Warning(QStringLiteral("Unexpected")));
    QCOMPARE(prompter.ShownTexts(), QStringList{QStringLiteral("Unexpected")});

    // btNo is not among Yes and Cancel, so a queued answer must belong to the offered set or the
    // call throws.
    prompter.Answer(TButton::btNo);
    QVERIFY_THROWS_EXCEPTION(
        TUnscriptedPrompt,
        prompter.Question(QStringLiteral("Delete grade \"Quiz\""), TButtonSet::bsYesCancel));
}

void TestPrompter::currentPrompterIsInstalledAndRestored() {
    // The default prompter, when no scope has installed another, is the real message box one.
    TPrompter* messageBoxes = &Prompter();
    QVERIFY(dynamic_cast<TMessageBoxPrompter*>(messageBoxes));
    TScriptedPrompter outer;
    {
        // The scopes nest, and each restores the previous prompter when it ends.
        TScopedPrompter useOuter(outer);
        TScriptedPrompter inner;
        {
            TScopedPrompter useInner(inner);
            QCOMPARE(&Prompter(), static_cast<TPrompter*>(&inner));
        }
        QCOMPARE(&Prompter(), static_cast<TPrompter*>(&outer));
    }
    QCOMPARE(&Prompter(), messageBoxes);
}

// CloseAnswer is the button a closed box counts as: Cancel when it is offered, else No for Yes/No,
// and OK for OK alone.
void TestPrompter::closeAnswers_data() {
    QTest::addColumn<TButtonSet>("set");
    QTest::addColumn<TButton>("answer");
    QTest::newRow("OK") << TButtonSet::bsOK << TButton::btOK;
    QTest::newRow("Yes/No/Cancel") << TButtonSet::bsYesNoCancel << TButton::btCancel;
    QTest::newRow("Yes/No") << TButtonSet::bsYesNo << TButton::btNo;
    QTest::newRow("Yes/Cancel") << TButtonSet::bsYesCancel << TButton::btCancel;
    QTest::newRow("OK/Cancel") << TButtonSet::bsOKCancel << TButton::btCancel;
    QTest::newRow("Retry/Cancel") << TButtonSet::bsRetryCancel << TButton::btCancel;
    QTest::newRow("OK/Cancel/Retry") << TButtonSet::bsOKCancelRetry << TButton::btCancel;
}

void TestPrompter::closeAnswers() {
    QFETCH(TButtonSet, set);
    QFETCH(TButton, answer);
    QCOMPARE(CloseAnswer(set), answer);
}

void TestPrompter::messageBoxOffersTheSetAndReturnsTheButton_data() {
    QTest::addColumn<TButtonSet>("set");
    QTest::addColumn<QStringList>("offered");
    // The button to click, or "Escape" to close the box with the key.
    QTest::addColumn<QString>("press");
    QTest::addColumn<TButton>("answer");
    QTest::newRow("Yes/No/Cancel: No")
        << TButtonSet::bsYesNoCancel << QStringList{"Yes", "No", "Cancel"} << "No" << TButton::btNo;
    QTest::newRow("Yes/No/Cancel: Escape")
        << TButtonSet::bsYesNoCancel << QStringList{"Yes", "No", "Cancel"} << "Escape"
        << TButton::btCancel;
    // Escape on a Yes/No box gives No, matching CloseAnswer.
    QTest::newRow("Yes/No: Escape")
        << TButtonSet::bsYesNo << QStringList{"Yes", "No"} << "Escape" << TButton::btNo;
    QTest::newRow("Retry/Cancel: Retry")
        << TButtonSet::bsRetryCancel << QStringList{"Retry", "Cancel"} << "Retry"
        << TButton::btRetry;
    QTest::newRow("OK/Cancel/Retry: OK")
        << TButtonSet::bsOKCancelRetry << QStringList{"OK", "Cancel", "Retry"} << "OK"
        << TButton::btOK;
}

void TestPrompter::messageBoxOffersTheSetAndReturnsTheButton() {
    QFETCH(TButtonSet, set);
    QFETCH(QStringList, offered);
    QFETCH(QString, press);
    QFETCH(TButton, answer);

    QStringList seen;
    QString caption;
    // The handler acts on the next modal widget, which is the box Question shows below.
    TModalHandler handler([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        QVERIFY2(box, "a message box is shown");
        caption = box->windowTitle();
        // Button labels are collected without access keys, so they compare across styles.
        for (QAbstractButton* button : box->buttons()) seen << WithoutAccessKey(button->text());
        if (press == QStringLiteral("Escape")) {
            QTest::keyClick(box, Qt::Key_Escape);
            return;
        }
        for (QAbstractButton* button : box->buttons()) {
            if (WithoutAccessKey(button->text()) == press) button->click();
        }
    });
    TMessageBoxPrompter prompter;
    // Blocks until the handler clicks a button or presses Escape.
    const TButton pressed = prompter.Question(QStringLiteral("Delete student \"Ann\""), set);

    QVERIFY2(handler.Ran(), "the message box was handled");
    // Button order depends on the style, so both lists are sorted before comparing.
    seen.sort();
    offered.sort();
    QCOMPARE(seen, offered);
    // The caption defaults to the application name set in initTestCase.
    QCOMPARE(caption, QStringLiteral("Tallyquill"));
    QCOMPARE(pressed, answer);
}

void TestPrompter::messageBoxShowsTextAsPlainLines() {
    QString text;
    // Starting from RichText lets the check prove the box switched to PlainText.
    Qt::TextFormat format = Qt::RichText;
    QString caption;
    TModalHandler handler([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        QVERIFY2(box, "a message box is shown");
        text = box->text();
        format = box->textFormat();
        caption = box->windowTitle();
        // Clicks the first button to close the box.
        box->buttons().front()->click();
    });
    TMessageBoxPrompter().Warning(QStringLiteral("File <b>a.gbd</b>\rError unknown."),
                                  QStringLiteral("Download Error"));
    QVERIFY2(handler.Ran(), "the message box was handled");
    // A carriage return becomes a newline, and the markup stays as literal text.
    QCOMPARE(text, QStringLiteral("File <b>a.gbd</b>\nError unknown."));
    QCOMPARE(format, Qt::PlainText);
    // A caption passed in replaces the application name.
    QCOMPARE(caption, QStringLiteral("Download Error"));
}

// Each "description|patterns" pair becomes one Qt filter. A pattern gets its other-case twin after
// it, "*.*" becomes "*", the description's own brackets are replaced, and pairs with no patterns
// are dropped.
void TestPrompter::nameFilters_data() {
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("qtFilters");
    QTest::newRow("gradebooks") << "Grade Book Files|*.gbd|All Files (*.*)|*.*"
                                << QStringList{"Grade Book Files (*.gbd *.GBD)", "All Files (*)"};
    QTest::newRow("upper-case pattern")
        << "Grade Book Files|*.GBD" << QStringList{"Grade Book Files (*.GBD *.gbd)"};
    QTest::newRow("several patterns")
        << "Letter Files|*.gln;*.ltd" << QStringList{"Letter Files (*.gln *.GLN *.ltd *.LTD)"};
    QTest::newRow("description showing patterns")
        << "Application (*.EXE)|*.EXE|Zipped File|*.ZIP"
        << QStringList{"Application (*.EXE *.exe)", "Zipped File (*.ZIP *.zip)"};
    QTest::newRow("dangling description")
        << "Reports|*.tqr|Other" << QStringList{"Reports (*.tqr *.TQR)"};
    QTest::newRow("empty") << "" << QStringList{};
    QTest::newRow("no patterns") << "Reports||Other|" << QStringList{};
}

void TestPrompter::nameFilters() {
    QFETCH(QString, filter);
    QFETCH(QStringList, qtFilters);
    QCOMPARE(QtNameFilters(filter), qtFilters);
}

void TestPrompter::defaultExtension_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<int>("filterIndex");
    QTest::addColumn<QString>("defaultExtension");
    QTest::addColumn<QString>("result");
    const QString gradebooks = QStringLiteral("Grade Book Files|*.GBD|All Files (*.*)|*.*");
    const QString update =
        QStringLiteral("Application (*.EXE)|*.EXE|Zipped File|*.ZIP|All Files (*.*)|*.*");
    // A non-empty default extension wins over the filter's: index 0 selects *.GBD, yet the name
    // gets .gbd.
    QTest::newRow("gradebook") << "/d/class" << gradebooks << 0 << "gbd"
                               << "/d/class.gbd";
    QTest::newRow("all files") << "/d/class" << gradebooks << 1 << "gbd"
                               << "/d/class.gbd";
    QTest::newRow("has extension") << "/d/class.txt" << gradebooks << 0 << "gbd"
                                   << "/d/class.txt";
    // The dot in the folder name does not count as an extension.
    QTest::newRow("dotted folder") << "/d.x/class" << gradebooks << 0 << "gbd"
                                   << "/d.x/class.gbd";
    // A trailing dot gets the extension without a second dot.
    QTest::newRow("trailing dot") << "/d/class." << gradebooks << 0 << "gbd"
                                  << "/d/class.gbd";
    // With no default extension, the selected filter's pattern gives it, so index 0 adds .EXE and
    // index 1 adds .ZIP. "*.*" adds nothing.
    QTest::newRow("first filter") << "/d/setup" << update << 0 << ""
                                  << "/d/setup.EXE";
    QTest::newRow("second filter") << "/d/setup" << update << 1 << ""
                                   << "/d/setup.ZIP";
    QTest::newRow("third filter") << "/d/setup" << update << 2 << ""
                                  << "/d/setup";
    QTest::newRow("index outside") << "/d/class" << gradebooks << 7 << "gbd"
                                   << "/d/class.gbd";
    // A cancelled dialog's empty name stays empty.
    QTest::newRow("cancelled") << "" << gradebooks << 0 << "gbd"
                               << "";
}

void TestPrompter::defaultExtension() {
    QFETCH(QString, name);
    QFETCH(QString, filter);
    QFETCH(int, filterIndex);
    QFETCH(QString, defaultExtension);
    QFETCH(QString, result);
    QCOMPARE(WithDefaultExtension(name, filter, filterIndex, defaultExtension), result);
}

void TestPrompter::scriptedFileDialogs() {
    TScriptedFileDialogs dialogs;
    TScopedFileDialogs useScripted(dialogs);
    // One answer per dialog, used in order. The empty string stands for Cancel.
    dialogs.Answer(QStringLiteral("/d/class"));
    dialogs.Answer(QString());
    dialogs.Answer(QStringLiteral("/d/folder"));

    TFileDialogRequest save;
    save.Title = QStringLiteral("Save As");
    save.Filter = QStringLiteral("Grade Book Files|*.GBD|All Files (*.*)|*.*");
    save.DefaultExtension = QStringLiteral("gbd");
    save.InitialFolder = QStringLiteral("/d");
    const TFileDialogResult saved = FileDialogs().GetSaveFileName(save);
    // Even a scripted save gets the default extension, so "/d/class" becomes "/d/class.gbd".
    QCOMPARE(saved.FileName, QStringLiteral("/d/class.gbd"));

    const TFileDialogResult opened = FileDialogs().GetOpenFileName(save);
    QVERIFY2(!opened.Accepted(), "an empty answer is Cancel");
    QCOMPARE(FileDialogs().BrowseForFolder(QStringLiteral("Folder"), QStringLiteral("/d")),
             QStringLiteral("/d/folder"));

    // Every request is recorded with its kind and request.
    QCOMPARE(dialogs.Requests().size(), std::size_t(3));
    QCOMPARE(dialogs.Requests()[0].Kind, TFileDialogKind::fdSave);
    QCOMPARE(dialogs.Requests()[0].Request.InitialFolder, QStringLiteral("/d"));
    QCOMPARE(dialogs.Requests()[2].Kind, TFileDialogKind::fdFolder);
    // No answers are left, so this throws like an unscripted prompt.
    QVERIFY_THROWS_EXCEPTION(TUnscriptedPrompt, FileDialogs().GetOpenFileName(save));
}

void TestPrompter::saveDialogAddsTheSelectedFiltersExtension() {
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QStringList filters;
    TModalHandler handler([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        QVERIFY2(dialog, "a file dialog is shown");
        filters = dialog->nameFilters();
        // These are child widgets of Qt's own file dialog, found by object name.
        auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY2(types && name, "the dialog has its file type and name fields");
        // setCurrentIndex does not emit the user signals, so both are emitted by hand.
        types->setCurrentIndex(1);
        emit types->activated(1);
        emit types->textActivated(types->currentText());
        name->setText(QStringLiteral("setup"));
        static_cast<QDialog*>(dialog)->accept();
    });
    TQtFileDialogs dialogs;
    TFileDialogRequest request;
    request.Filter =
        QStringLiteral("Application (*.EXE)|*.EXE|Zipped File|*.ZIP|All Files (*.*)|*.*");
    request.InitialFolder = folder.path();
    const TFileDialogResult result = dialogs.GetSaveFileName(request);

    QVERIFY2(handler.Ran(), "the file dialog was handled");
    QCOMPARE(filters.size(), 3);
    // Index 1 is "Zipped File", the second of the three filters.
    QCOMPARE(result.FilterIndex, 1);
    // The request has no default extension, so the selected filter's extension, ZIP, is added.
    QCOMPARE(result.FileName, folder.filePath(QStringLiteral("setup.ZIP")));
}

QTEST_MAIN(TestPrompter)
#include "tst_prompter.moc"
