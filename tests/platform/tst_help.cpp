// The help system: topic table lookup, pages in the help window, links, contents, popup
// texts and the F1 key.

#include <QDialog>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHelpEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <QWhatsThis>
#include <QtTest>
#include <memory>

#include "help.h"
#include "prompter.h"

using namespace tq;

namespace {

// Context numbers map to topic names, and context 3 has two rows so the test can show which row
// wins. MISSING names a page that init never writes, which lets the test check the missing-page
// message. The topic names differ in letter case from the page files, for example MAINWINDOW and
// MainWindow.htm.
const std::vector<THelpTopic> kTopics = {
    {1, QStringLiteral("MAINWINDOW")}, {3, QStringLiteral("OPEN")},
    {7, QStringLiteral("PRINT")},      {3, QStringLiteral("SECONDOPEN")},
    {9, QStringLiteral("MISSING")},    {669, QStringLiteral("EditingGradeProperties")},
};

// Popup texts are keyed by context plus kPopupTextOffset. Only contexts 1 and 3 have one, so
// context 669 has a topic but no popup text.
const THelpTexts kPopupTexts = {
    {1 + kPopupTextOffset, QStringLiteral("The grade table.")},
    {3 + kPopupTextOffset, QStringLiteral("Opens a gradebook.")},
};

// Writes a minimal page whose title the help window title is checked against. A failed open is
// recorded as a test failure and returns from this helper only.
void WritePage(const QString& path, const QString& title, const QString& body) {
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    // Both placeholders are filled in one arg call, so a percent sign inside the title cannot be
    // replaced again by the body.
    file.write(QStringLiteral("<html><head><title>%1</title></head><body>%2</body></html>")
                   .arg(title, body)
                   .toUtf8());
}

// The What's This popup is a private Qt class with no public type, so it is found by class name
// among the visible top-level widgets. Returns null when no popup is showing.
QWidget* VisibleWhatsThisPopup() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && QString::fromLatin1(widget->metaObject()->className()) ==
                                       QStringLiteral("QWhatsThat")) {
            return widget;
        }
    }
    return nullptr;
}

}  // namespace

// One TestHelp object runs every test function. init and cleanup rebuild the folder, the help
// system and the prompter hookup around each test, so the pages each test sees are exactly the
// ones init writes.
class TestHelp : public QObject {
    Q_OBJECT

  private slots:
    void init();
    void cleanup();

    void topicOfContext_data();
    void topicOfContext();
    void unknownContextShowsNothing();
    void contextShowsItsPageWhateverTheLetterCase();
    void linksBetweenPagesWorkAndStayInsideTheFolder();
    void contentsPageOrIndex();
    void missingFolderOrPageGivesAMessage();
    void popupTextIsTheContextPlus666();
    void whatsThisClickShowsTheControlsPopup();
    void helpFromAModalDialogIsUsable();
    void helpKeyShowsTheFocusedControlsTopicElseTheContents();

  private:
    // The help folder is "help" inside the temporary root. This leaves outside.htm in the root one
    // level above, where a "../" link would reach it.
    QString Folder() const { return root_->filePath(QStringLiteral("help")); }
    QString PagePath(const QString& name) const { return QDir(Folder()).filePath(name); }
    // Gives the file name of the page the help window shows, or an empty string when there is no
    // window or it is hidden.
    QString ShownPage() const;

    std::unique_ptr<QTemporaryDir> root_;
    std::unique_ptr<THelpSystem> help_;
    // prompter_ records every message the help system shows and answers from a queue. A test
    // queues btOK before each message it expects, because a prompt with no queued answer throws.
    TScriptedPrompter prompter_;
    // While this object exists, prompter_ is the current prompter, so no real message box opens.
    std::unique_ptr<TScopedPrompter> usePrompter_;
};

void TestHelp::init() {
    root_ = std::make_unique<QTemporaryDir>();
    QVERIFY(root_->isValid());
    QVERIFY(QDir().mkpath(Folder()));
    // contents.htm is the page ShowContents picks, and the one F1 falls back to.
    WritePage(PagePath("contents.htm"), "Contents", "<a href=\"MainWindow.htm\">Main window</a>");
    // Three links: one valid link with a fragment, one that leaves the folder, and one to a page
    // that does not exist.
    WritePage(PagePath("MainWindow.htm"), "The main window",
              "<a href=\"open.html#dialog\">Open</a> <a href=\"../outside.htm\">Out</a> "
              "<a href=\"gone.htm\">Gone</a>");
    WritePage(PagePath("open.html"), "Opening a gradebook", "<a name=\"dialog\">Dialog</a>");
    WritePage(PagePath("EditingGradeProperties.htm"), "Grade properties", "Grades");
    // outside.htm really exists on disk. A refusal of "../outside.htm" therefore comes from the
    // folder rule and not from a missing file.
    WritePage(root_->filePath("outside.htm"), "Outside", "Not help");
    // The help system is built only after its pages are written.
    help_ = std::make_unique<THelpSystem>(Folder(), kTopics, kPopupTexts);
    // prompter_ is a member and outlives each test, so records and unused answers from the
    // previous test are dropped here.
    prompter_.Clear();
    usePrompter_ = std::make_unique<TScopedPrompter>(prompter_);
}

// Uninstalls the scripted prompter, then drops the help system before the folder it reads from is
// deleted. Any What's This popup a test left open is also closed.
void TestHelp::cleanup() {
    usePrompter_.reset();
    help_.reset();
    root_.reset();
    QWhatsThis::hideText();
}

QString TestHelp::ShownPage() const {
    // Returning an empty string here makes a comparison fail, instead of dereferencing a window
    // that was never made.
    if (!help_->Window() || !help_->Window()->isVisible()) return {};
    // Only the file name is kept. For example, a source of .../help/open.html#dialog gives
    // "open.html", because toLocalFile drops the fragment.
    return QFileInfo(help_->Window()->Browser()->source().toLocalFile()).fileName();
}

void TestHelp::topicOfContext_data() {
    QTest::addColumn<int>("context");
    QTest::addColumn<QString>("topic");
    QTest::newRow("first row") << 1 << "MAINWINDOW";
    // Context 3 has rows for OPEN and SECONDOPEN, and the result is OPEN, so the first matching
    // row wins.
    QTest::newRow("first of two rows") << 3 << "OPEN";
    QTest::newRow("large number") << 669 << "EditingGradeProperties";
    // A context with no row gives an empty QString. Zero and negative numbers behave the same way.
    QTest::newRow("unknown") << 2 << "";
    QTest::newRow("zero") << 0 << "";
    QTest::newRow("negative") << -1 << "";
}

void TestHelp::topicOfContext() {
    QFETCH(int, context);
    QFETCH(QString, topic);
    QCOMPARE(help_->TopicOf(context), topic);
}

void TestHelp::unknownContextShowsNothing() {
    // An unknown context fails quietly: no window and no message. A known topic whose page is
    // missing (context 9) shows a message instead.
    QVERIFY2(!help_->ShowContext(2), "no topic, nothing shown");
    QVERIFY2(!help_->Window(), "no help window was made");
    QVERIFY2(prompter_.Shown().empty(), "and no message either");
}

void TestHelp::contextShowsItsPageWhateverTheLetterCase() {
    // Topic MAINWINDOW finds MainWindow.htm, so matching the page name ignores letter case.
    QVERIFY(help_->ShowContext(1));
    QCOMPARE(ShownPage(), QStringLiteral("MainWindow.htm"));
    QVERIFY2(help_->Window()->windowTitle().endsWith(QStringLiteral("The main window")),
             qPrintable(help_->Window()->windowTitle()));
    QVERIFY(help_->Window()->Browser()->toPlainText().contains(QStringLiteral("Open")));

    // OPEN has no .htm page, so the lookup also tries .html and finds open.html.
    QVERIFY2(help_->ShowContext(3), "a topic found as .html");
    QCOMPARE(ShownPage(), QStringLiteral("open.html"));
    // A lower-case name that already carries its extension still finds EditingGradeProperties.htm.
    QVERIFY2(help_->ShowTopic(QStringLiteral("editinggradeproperties.htm")),
             "a topic given with its extension");
    QCOMPARE(ShownPage(), QStringLiteral("EditingGradeProperties.htm"));
    // On failure, the diagnostic lists every message that was shown.
    QVERIFY2(prompter_.Shown().empty(), qPrintable(prompter_.ShownTexts().join('\n')));
}

void TestHelp::helpFromAModalDialogIsUsable() {
    QDialog dialog;
    dialog.setModal(true);
    dialog.show();
    // show does not make the dialog the active modal widget at once, so the test waits for it.
    QTRY_COMPARE(QApplication::activeModalWidget(), &dialog);
    QVERIFY(help_->ShowContext(1));
    QVERIFY2(help_->Window()->windowModality() == Qt::ApplicationModal,
             "over a modal dialog the help window is modal itself, so it takes clicks");
    dialog.hide();
    // The help window is hidden before it is shown again, because Qt applies a new modality only
    // when a window is shown. The second check proves the modality is chosen on each show.
    help_->Window()->hide();
    QVERIFY(help_->ShowContext(1));
    QVERIFY2(help_->Window()->windowModality() == Qt::NonModal, "otherwise it is an ordinary window");
}

void TestHelp::linksBetweenPagesWorkAndStayInsideTheFolder() {
    QVERIFY(help_->ShowContext(1));
    QTextBrowser* browser = help_->Window()->Browser();
    // The Back button is found by its object name, BackBtn.
    auto* back = help_->Window()->findChild<QPushButton*>(QStringLiteral("BackBtn"));
    QVERIFY(back);
    QVERIFY2(!back->isEnabled(), "nothing to go back to yet");

    // The click is simulated by emitting the signal. The link uses upper case (OPEN.html) and
    // still opens open.html with its fragment kept.
    emit browser->anchorClicked(QUrl(QStringLiteral("OPEN.html#dialog")));
    QCOMPARE(ShownPage(), QStringLiteral("open.html"));
    QCOMPARE(browser->source().fragment(), QStringLiteral("dialog"));
    QVERIFY2(back->isEnabled(), "back leads to the previous page");
    back->click();
    QCOMPARE(ShownPage(), QStringLiteral("MainWindow.htm"));

    // Each refused link shows one message, so one OK is queued before each.
    prompter_.Answer(TButton::btOK);
    emit browser->anchorClicked(QUrl(QStringLiteral("../outside.htm")));
    QCOMPARE(ShownPage(), QStringLiteral("MainWindow.htm"));
    prompter_.Answer(TButton::btOK);
    emit browser->anchorClicked(QUrl(QStringLiteral("gone.htm")));
    QCOMPARE(ShownPage(), QStringLiteral("MainWindow.htm"));
    // Both messages are recorded in order and quote the link exactly as written.
    QCOMPARE(prompter_.ShownTexts(),
             QStringList({QStringLiteral("The help page \"../outside.htm\" was not found."),
                          QStringLiteral("The help page \"gone.htm\" was not found.")}));
}

void TestHelp::contentsPageOrIndex() {
    QVERIFY(help_->ShowContents());
    QCOMPARE(ShownPage(), QStringLiteral("contents.htm"));

    // With contents.htm gone, the contents page falls back to index.html.
    QFile::remove(PagePath("contents.htm"));
    WritePage(PagePath("index.html"), "Index", "All topics");
    // The window is closed so the next ShowContents shows it again.
    help_->Window()->close();
    QVERIFY(help_->ShowContents());
    QCOMPARE(ShownPage(), QStringLiteral("index.html"));

    QVERIFY(help_->ShowContext(1));
    // The ContentsBtn button leads to the same page ShowContents picks, which is index.html here.
    auto* contents = help_->Window()->findChild<QPushButton*>(QStringLiteral("ContentsBtn"));
    QVERIFY(contents);
    contents->click();
    QCOMPARE(ShownPage(), QStringLiteral("index.html"));
}

void TestHelp::missingFolderOrPageGivesAMessage() {
    prompter_.Answer(TButton::btOK);
    // Context 9 has a topic, MISSING, but no page file, so the call fails and shows a message.
    QVERIFY2(!help_->ShowContext(9), "the topic's page is missing");
    prompter_.Answer(TButton::btOK);
    // This is refused with a message even though root/outside.htm exists.
    QVERIFY2(!help_->ShowTopic(QStringLiteral("../outside")), "no paths out of the folder");
    QCOMPARE(prompter_.Shown().size(), std::size_t(2));
    // The message quotes the topic as it is spelled in the table.
    QVERIFY2(prompter_.ShownTexts()[0].startsWith(QStringLiteral("The help page \"MISSING\"")),
             qPrintable(prompter_.ShownTexts()[0]));

    prompter_.Clear();
    // This help system points at a folder that was never created.
    THelpSystem nowhere(root_->filePath(QStringLiteral("absent")), kTopics, kPopupTexts);
    prompter_.Answer(TButton::btOK);
    prompter_.Answer(TButton::btOK);
    // Each call fails with its own message saying the folder does not exist.
    QVERIFY(!nowhere.ShowContext(1));
    QVERIFY(!nowhere.ShowContents());
    QCOMPARE(prompter_.Shown().size(), std::size_t(2));
    QVERIFY2(prompter_.ShownTexts()[0].contains(QStringLiteral("does not exist")),
             qPrintable(prompter_.ShownTexts()[0]));
    QVERIFY2(!nowhere.Window(), "no window for nothing to show");
}

void TestHelp::popupTextIsTheContextPlus666() {
    // PopupText(3) reads the entry keyed 3 + kPopupTextOffset.
    QCOMPARE(help_->PopupText(3), QStringLiteral("Opens a gradebook."));
    // Context 669 has a topic but no popup text, so the result is empty and ShowPopup shows
    // nothing.
    QCOMPARE(help_->PopupText(669), QString());
    QVERIFY2(!help_->ShowPopup(669), "no text, no popup");
    QVERIFY(!VisibleWhatsThisPopup());
}

void TestHelp::whatsThisClickShowsTheControlsPopup() {
    help_->InstallPopupHelp();
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* withContext = new QLineEdit(&window);
    // The child button has no context of its own, so any popup it gives comes from its parent.
    auto* child = new QPushButton(QStringLiteral("Inner"), withContext);
    auto* without = new QLineEdit(&window);
    layout->addWidget(withContext);
    layout->addWidget(without);
    // Context 3 is the one with popup text.
    SetHelpContext(withContext, 3);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // A new event starts out accepted, so it is ignored first. It can then only end up accepted if
    // the help system takes it.
    QHelpEvent query(QEvent::QueryWhatsThis, QPoint(1, 1), child->mapToGlobal(QPoint(1, 1)));
    query.ignore();
    QApplication::sendEvent(child, &query);
    QVERIFY2(query.isAccepted(), "a control inside one with a context offers popup help");

    QHelpEvent click(QEvent::WhatsThis, QPoint(1, 1), child->mapToGlobal(QPoint(1, 1)));
    QApplication::sendEvent(child, &click);
    QWidget* popup = VisibleWhatsThisPopup();
    QVERIFY2(popup, "the popup shows");
    // The expected anchor is the middle of the top edge of the control that owns the context, not
    // the point clicked in the child. The checks allow a few pixels either way.
    const QPoint top = withContext->mapToGlobal(QPoint(withContext->width() / 2, 0));
    // The popup hangs centred below the point it is shown at.
    QVERIFY2(qAbs(popup->geometry().center().x() - top.x()) <= 4 &&
                 qAbs(popup->geometry().top() - top.y()) <= 10,
             "at the middle of the control's top edge");
    // The popup is closed so it does not stay open into later tests.
    QWhatsThis::hideText();

    QHelpEvent other(QEvent::QueryWhatsThis, QPoint(1, 1), QPoint(1, 1));
    other.ignore();
    QApplication::sendEvent(without, &other);
    QVERIFY2(!other.isAccepted(), "a control without a context offers none");
}

void TestHelp::helpKeyShowsTheFocusedControlsTopicElseTheContents() {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* openField = new QLineEdit(&window);
    auto* plainField = new QLineEdit(&window);
    layout->addWidget(openField);
    layout->addWidget(plainField);
    // Only openField has a context.
    SetHelpContext(openField, 3);
    help_->InstallHelpKey(&window);
    window.show();
    // Focus and key clicks reach a widget only in the active window, so the test waits for
    // activation.
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));

    openField->setFocus();
    QTest::keyClick(openField, Qt::Key_F1);
    QCOMPARE(ShownPage(), QStringLiteral("open.html"));

    // The help window took activation, so it is closed and the main window made active again
    // before focus moves.
    help_->Window()->close();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    plainField->setFocus();
    QTest::keyClick(plainField, Qt::Key_F1);
    // The field without a context falls back to the contents page.
    QCOMPARE(ShownPage(), QStringLiteral("contents.htm"));
}

QTEST_MAIN(TestHelp)
#include "tst_help.moc"
