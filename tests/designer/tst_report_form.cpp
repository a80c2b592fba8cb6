// The designer window: start-up report choice, default and standard reports, format commands
// following the topmost selected framed text, fields, keys, the status bar, New with Cancel,
// saving and reopening, closing with changes and the settings store.

#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSpinBox>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QUndoStack>
#include <QtTest>
#include <memory>

#include "designer_settings.h"
#include "file_dialogs.h"
#include "fixtures/test_home.h"
#include "gb_report.h"
#include "gb_reports.h"
#include "gradebook.h"
#include "password.h"
#include "password_dialog.h"
#include "platform/modal_handler.h"
#include "print_options.h"
#include "prompter.h"
#include "report_form.h"
#include "report_page.h"
#include "settings_store.h"

using namespace tq;

namespace {

// A home of the test's own (see fixtures::TTestHome) with empty "Documents/Tallyquill" and
// "templates" folders; the designer switches at their start values.
class TTestHome : public fixtures::TTestHome {
  public:
    TTestHome()
        : made_(MakeFolder(QStringLiteral("Documents/Tallyquill")) &&
                MakeFolder(QStringLiteral("templates"))) {
        // The designer settings are global and some tests change them (millimetre units, the
        // option switches), so each test starts from a default-constructed TDesignerSettings and
        // none leaks into the next.
        DesignerSettings() = TDesignerSettings();
    }

    // Valid only when the base home is valid and both folders were made; init() checks this before
    // every test.
    bool IsValid() const { return fixtures::TTestHome::IsValid() && made_; }
    // An empty name gives the folder itself, which documentsFolderMadeAtStart removes and later
    // compares through QDir.
    QString Documents(const QString& name) const {
        return Path(QStringLiteral("Documents/Tallyquill/") + name);
    }
    // StartForm hands this folder to every form, and standardReports writes its default .grt files
    // here, so a report counts as standard only against files the test wrote.
    QString Templates() const { return Path(QStringLiteral("templates")); }

  private:
    // Result of making both folders in the constructor; the && there skips the templates folder
    // when the documents folder fails.
    bool made_;
};

// A progress report with its required bands, grade sort 3 and one framed text "Class".
void WriteTemplate(const QString& path) {
    // Tests read this report back: GBReportType gbprogress is checked after New with Cancel and
    // after the options dialog, and GradeSort 3 after Save As.
    TGBReport report;
    report.SetGBReportType(gbprogress);
    report.SetGradeSort(3);
    report.SetBands(0);
    // The framed text is the one memo saveAndReopenKeepsSettingsBlock searches for and clicks at
    // its centre, (160, 212).
    report.Page(0).AddMemo(QRect(100, 200, 120, 24)).Lines = QStringList{QStringLiteral("Class")};
    report.SaveToFile(path);
}

// A file that cannot be opened gives an empty array, so it compares equal only to another empty
// result; defaultTemplateOpensAsReport uses it to prove the .grt bytes are unchanged.
QByteArray FileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

std::unique_ptr<TTQLReportForm> StartForm(const TTestHome& home,
                                          const QStringList& arguments = {}) {
    // The caller owns the form, so it is destroyed when the test function returns.
    auto form = std::make_unique<TTQLReportForm>(arguments);
    // The template folder is set after construction, so only code that runs later sees the test's
    // templates folder.
    form->SetTemplateFolder(home.Templates());
    form->show();
    // Handles the events queued by show() before the test inspects the form.
    QCoreApplication::processEvents();
    return form;
}

// Sends a move with no button held; sendEvent delivers it synchronously, so the status bar already
// shows the coordinates when this returns.
void Hover(QWidget* widget, const QPoint& point) {
    QMouseEvent event(QEvent::MouseMove, QPointF(point), QPointF(widget->mapToGlobal(point)),
                      Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// Press then release, in that order; the buttons state is LeftButton on the press and NoButton on
// the release, and both carry the modifiers, so a Shift click extends the selection as in
// frontAndBackOrders.
void Click(QWidget* widget, const QPoint& point, Qt::KeyboardModifiers modifiers = {}) {
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, QPointF(point), QPointF(widget->mapToGlobal(point)), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                          modifiers);
        QApplication::sendEvent(widget, &event);
    }
}

// A page of the form's report without bands holding two framed texts, A below B in the list;
// both selected when asked.
struct TTwoMemos {
    TMemoView* A = nullptr;
    TMemoView* B = nullptr;
};

// Clearing page 0 drops any bands or objects of the started or loaded report, so each test sees
// exactly two framed texts of 120 by 30 at x 100 and 300. The returned pointers address the page's
// objects; after an undo rebuilds them, tests read page.Object(i) instead.
TTwoMemos ShowTwoMemos(TTQLReportForm& form, bool selectBoth) {
    TReportPage& page = form.Report().Page(0);
    page.Clear();
    TTwoMemos memos;
    memos.A = &page.AddMemo(QRect(100, 100, 120, 30));
    memos.B = &page.AddMemo(QRect(300, 100, 120, 30));
    // ShowPage comes after the objects are added, so the preview holds the new objects and clicks
    // at their centres hit them.
    form.ShowPage(0);
    if (selectBoth) form.Preview()->SelectAllObjects();
    return memos;
}

// Searches two levels: top-level actions without a submenu are skipped, and the first item whose
// text equals the caption exactly is returned; nullptr when none matches.
QAction* FieldItem(const TTQLReportForm& form, const QString& caption) {
    for (QAction* heading : form.FieldMenu()->actions()) {
        if (!heading->menu()) continue;
        for (QAction* item : heading->menu()->actions()) {
            if (item->text() == caption) return item;
        }
    }
    return nullptr;
}

}  // namespace

// Qt Test runs each private slot as one test, with init() before it and cleanup() after it; the
// _data slots feed rows to the slot of the same name.
class TestReportForm : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void init();
    void cleanup();
    void startupReport_data();
    void startupReport();
    void defaultTemplateOpensAsReport();
    void standardReports_data();
    void standardReports();
    void restoreFromDefaultKeepsNameAndModifies();
    void boldFollowsTopSelected();
    void menuAlignmentPressesButtonOnReselect();
    void insertField_data();
    void insertField();
    void typedFontSizes();
    void arrowKeysWithTwoSelected();
    void coordinatesInStatusBar_data();
    void coordinatesInStatusBar();
    void frontAndBackOrders();
    void newThenCancelRestoresSavedReport();
    void saveAndReopenKeepsSettingsBlock();
    void failedSaveKeepsReportModified();
    void closeAsksToSaveChanges();
    void yesWithCancelledSaveStops();
    void gradebookForPreviews();
    void optionsMenuSwitches();
    void bandsButtonOpensBandsTab();
    void reportOptionsAreOneUndoStep();
    void protectedGradebookAsksForPassword();
    void documentsFolderMadeAtStart();
    void settingsRoundTripAndDamagedValues();

  private:
    std::unique_ptr<TTestHome> home_;
    // Answers are queued with Answer() before the command that asks, and Shown()/ShownTexts()
    // record every message in order.
    TScriptedPrompter prompter_;
    TScriptedFileDialogs dialogs_;
    // Created after the scripts are cleared in init() and released first in cleanup(), so no form
    // ever reaches a real message box or file dialog.
    std::unique_ptr<TScopedPrompter> scopedPrompter_;
    std::unique_ptr<TScopedFileDialogs> scopedDialogs_;
};

// Test mode makes QStandardPaths return test locations, so settings and folders never touch the
// user's real ones.
void TestReportForm::initTestCase() { QStandardPaths::setTestModeEnabled(true); }

// The home is made and checked first; the prompter is cleared and the dialogs replaced with a
// fresh object before they are installed, so no queued answer or recorded request carries over.
void TestReportForm::init() {
    home_ = std::make_unique<TTestHome>();
    QVERIFY(home_->IsValid());
    prompter_.Clear();
    dialogs_ = TScriptedFileDialogs();
    scopedPrompter_ = std::make_unique<TScopedPrompter>(prompter_);
    scopedDialogs_ = std::make_unique<TScopedFileDialogs>(dialogs_);
}

// Releases in reverse order of init(): the scoped installs before the home they were used in.
void TestReportForm::cleanup() {
    scopedDialogs_.reset();
    scopedPrompter_.reset();
    home_.reset();
}

// "%1" is replaced by the path of given.tqr; the quoted row gives the path in quotes, and the
// "%1.none" row gives a path that doesn't exist, so the form falls back to the stored last report.
void TestReportForm::startupReport_data() {
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QString>("expected");
    QTest::newRow("quoted argument beats last report")
        << QStringLiteral("\"%1\"") << QStringLiteral("given.tqr");
    QTest::newRow("missing argument falls back")
        << QStringLiteral("%1.none") << QStringLiteral("last report.tqr");
    QTest::newRow("no argument") << QString() << QStringLiteral("last report.tqr");
}

void TestReportForm::startupReport() {
    QFETCH(QString, argument);
    QFETCH(QString, expected);
    const QString given = home_->Path(QStringLiteral("given.tqr"));
    const QString last = home_->Path(QStringLiteral("last report.tqr"));
    WriteTemplate(given);
    WriteTemplate(last);
    {
        TSettingsStore store;
        // The last report is stored in quotes, as in settingsRoundTripAndDamagedValues, and must
        // still resolve to the plain path.
        store.WriteText(QStringLiteral("Files"), QStringLiteral("Last Report"),
                        QStringLiteral("\"%1\"").arg(last));
    }
    // Empty argument means no arguments at all; otherwise one argument, e.g. the path of given.tqr
    // followed by ".none" for the second row.
    const QStringList arguments =
        argument.isEmpty() ? QStringList() : QStringList{argument.arg(given)};
    auto form = StartForm(*home_, arguments);
    // Expected names are relative to the home, and the window title ends with " - " and the bare
    // file name.
    QCOMPARE(form->ReportFileName(), home_->Path(expected));
    QVERIFY2(form->windowTitle().endsWith(QStringLiteral(" - ") + expected),
             qPrintable(form->windowTitle()));
    QVERIFY(!form->Report().Modified());
}

// A .grt given at start opens under the same name with a .tqr extension; after being marked
// modified, Save writes gradebook.tqr beside it, leaves the .grt byte for byte unchanged and shows
// no message.
void TestReportForm::defaultTemplateOpensAsReport() {
    const QString grt = home_->Path(QStringLiteral("gradebook.grt"));
    WriteTemplate(grt);
    const QByteArray original = FileBytes(grt);
    auto form = StartForm(*home_, {grt});
    QCOMPARE(form->windowTitle(), QStringLiteral("Tallyquill Report Designer - gradebook.tqr"));
    form->Report().SetModified(true);
    QVERIFY(form->SaveCommand());
    QVERIFY(QFileInfo::exists(home_->Path(QStringLiteral("gradebook.tqr"))));
    QCOMPARE(FileBytes(grt), original);
    QVERIFY(prompter_.Shown().empty());
}

// Rows: a report in the documents folder whose name matches a default template, in any letter
// case, is standard; the same name elsewhere, the name grades, and a report without a default
// template are not.
void TestReportForm::standardReports_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("defaultTemplate");
    QTest::addColumn<bool>("standard");
    QTest::newRow("progress in documents") << QStringLiteral("Documents/Tallyquill/progress.tqr")
                                           << QStringLiteral("progress.grt") << true;
    QTest::newRow("letter case ignored") << QStringLiteral("Documents/Tallyquill/Criteria.TQR")
                                         << QStringLiteral("criteria.grt") << true;
    QTest::newRow("standard name elsewhere")
        << QStringLiteral("gradebook.tqr") << QStringLiteral("gradebook.grt") << false;
    QTest::newRow("grades is no standard report")
        << QStringLiteral("Documents/Tallyquill/grades.tqr") << QStringLiteral("grades.grt")
        << false;
    QTest::newRow("no default template")
        << QStringLiteral("Documents/Tallyquill/progress.tqr") << QString() << false;
}

void TestReportForm::standardReports() {
    QFETCH(QString, path);
    QFETCH(QString, defaultTemplate);
    QFETCH(bool, standard);
    // Rows with an empty defaultTemplate write no template, leaving the templates folder empty.
    if (!defaultTemplate.isEmpty()) {
        WriteTemplate(QDir(home_->Templates()).filePath(defaultTemplate));
    }
    const QString report = home_->Path(path);
    WriteTemplate(report);
    auto form = StartForm(*home_, {report});
    QCOMPARE(form->IsStandardReport(report), standard);
    QMenu* fileMenu = form->findChild<QMenu*>(QStringLiteral("FileMenu"));
    // Emitting aboutToShow runs the menu's update without opening it, so item visibility can be
    // read right away.
    emit fileMenu->aboutToShow();
    QCOMPARE(form->Action(QStringLiteral("RestoreDefaultItem"))->isVisible(), standard);
    QVERIFY(form->Action(QStringLiteral("RestoreFileItem"))->isVisible());
}

// Clears the page to make a change, restores from the default after Yes, then checks that the name
// is kept, the objects came back and the report counts as modified; closing then asks to save,
// naming the full path.
void TestReportForm::restoreFromDefaultKeepsNameAndModifies() {
    WriteTemplate(QDir(home_->Templates()).filePath(QStringLiteral("progress.grt")));
    const QString report = home_->Documents(QStringLiteral("progress.tqr"));
    WriteTemplate(report);
    auto form = StartForm(*home_, {report});
    form->Report().Page(0).Clear();
    // Queued before the command, since the scripted prompter answers in order.
    prompter_.Answer(TButton::btYes);
    form->RestoreFromDefaultCommand();
    QCOMPARE(prompter_.ShownTexts().value(0),
             QStringLiteral("Discard all changes to progress.tqr and restore from the default "
                            "file"));
    QCOMPARE(prompter_.Shown()[0].Caption, QStringLiteral("Tallyquill Report Designer"));
    QCOMPARE(form->ReportFileName(), report);
    QVERIFY(form->windowTitle().endsWith(QStringLiteral(" - progress.tqr")));
    QVERIFY(form->Report().Page(0).Count() > 0);
    QVERIFY(form->Report().Modified());
    prompter_.Answer(TButton::btNo);
    QVERIFY(form->close());
    QCOMPARE(prompter_.ShownTexts().value(1), QStringLiteral("Save Changes to ") + report);
}

// B is the topmost selected, so its bold decides the toggle: the button clears bold on both while
// B is bold, then the menu item sets it on both.
void TestReportForm::boldFollowsTopSelected() {
    auto form = StartForm(*home_);
    const TTwoMemos memos = ShowTwoMemos(*form, true);
    memos.B->FontStyle = kFontBold;
    form->Action(QStringLiteral("BoldBtn"))->trigger();
    QCOMPARE(memos.A->FontStyle, 0);
    QCOMPARE(memos.B->FontStyle, 0);
    form->Action(QStringLiteral("BoldItem"))->trigger();
    QCOMPARE(memos.A->FontStyle, kFontBold);
    QCOMPARE(memos.B->FontStyle, kFontBold);
    QVERIFY(form->Action(QStringLiteral("BoldBtn"))->isChecked());
    QVERIFY(form->Report().Modified());
    // One undo step per command; undoing rebuilds the page's objects.
    form->Preview()->UndoStack()->undo();
    const TReportPage& page = form->Report().Page(0);
    QCOMPARE(static_cast<const TMemoView&>(page.Object(0)).FontStyle, 0);
    QCOMPARE(static_cast<const TMemoView&>(page.Object(1)).FontStyle, 0);
}

// After the selection is cleared the buttons are disabled; selecting A again must set both the
// button and the menu item from A's centred alignment, not from the menu command alone.
void TestReportForm::menuAlignmentPressesButtonOnReselect() {
    auto form = StartForm(*home_);
    const TTwoMemos memos = ShowTwoMemos(*form, false);
    Click(form->Preview(), memos.A->Rect().center());
    QCOMPARE(form->Preview()->SelectedCount(), 1);
    form->Action(QStringLiteral("CenterJustifyItem"))->trigger();
    // kAlignHorzMask keeps only the horizontal bits, so vertical alignment does not affect the
    // check.
    QCOMPARE(memos.A->Alignment & kAlignHorzMask, kAlignCenter);
    form->Preview()->ClearSelection();
    QVERIFY(!form->Action(QStringLiteral("CenterJustifyBtn"))->isEnabled());
    Click(form->Preview(), memos.A->Rect().center());
    QVERIFY(form->Action(QStringLiteral("CenterJustifyBtn"))->isChecked());
    QVERIFY(!form->Action(QStringLiteral("LeftJustifyBtn"))->isChecked());
    QVERIFY(form->Action(QStringLiteral("CenterJustifyItem"))->isChecked());
}

// Append adds the field after a space at the end of the last line, or as the only line when there
// are none; Select replaces all lines with the field alone.
void TestReportForm::insertField_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("expected");
    const QString teacher = QStringLiteral("[Teacher]");
    QTest::newRow("append to empty")
        << QStringLiteral("AppendFieldBtn") << QStringList() << QStringList{teacher};
    QTest::newRow("append to a word")
        << QStringLiteral("AppendFieldBtn") << QStringList{QStringLiteral("Class")}
        << QStringList{QStringLiteral("Class [Teacher]")};
    QTest::newRow("append to the last of two lines")
        << QStringLiteral("AppendFieldBtn")
        << QStringList{QStringLiteral("One"), QStringLiteral("Two")}
        << QStringList{QStringLiteral("One"), QStringLiteral("Two [Teacher]")};
    QTest::newRow("select replaces")
        << QStringLiteral("SelectFieldBtn")
        << QStringList{QStringLiteral("One"), QStringLiteral("Two")} << QStringList{teacher};
}

void TestReportForm::insertField() {
    QFETCH(QString, button);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, expected);
    auto form = StartForm(*home_);
    const TTwoMemos memos = ShowTwoMemos(*form, false);
    memos.A->Lines = lines;
    Click(form->Preview(), memos.A->Rect().center());
    auto* pushButton = form->findChild<QPushButton*>(button);
    QVERIFY(pushButton->isEnabled());
    // The button opens the field menu; QTRY_VERIFY polls until it shows, and closing it before
    // triggering the item keeps the test from waiting on the menu.
    QTest::mouseClick(pushButton, Qt::LeftButton);
    QTRY_VERIFY(form->FieldMenu()->isVisible());
    form->FieldMenu()->close();
    QAction* item = FieldItem(*form, QStringLiteral("Teacher"));
    QVERIFY(item);
    item->trigger();
    QCOMPARE(memos.A->Lines, expected);
    // The edit shows the first line, e.g. "One" for the two-line append row.
    QCOMPARE(form->findChild<QLineEdit*>(QStringLiteral("FrameTextEdit"))->text(), expected[0]);
}

// Each keystroke is applied at once: "1" gives size 1, then "14" gives 14 and sets the view's
// default size too; "14x" and "0" are ignored, so 14 stays.
void TestReportForm::typedFontSizes() {
    auto form = StartForm(*home_);
    const TTwoMemos memos = ShowTwoMemos(*form, false);
    Click(form->Preview(), memos.A->Rect().center());
    // The size box is an editable combo box, so typing goes to its line edit.
    QLineEdit* sizeEdit = form->findChild<QComboBox*>(QStringLiteral("FontSizeCombo"))->lineEdit();
    sizeEdit->setFocus();
    sizeEdit->selectAll();
    QTest::keyClick(sizeEdit, Qt::Key_Delete);
    QTest::keyClicks(sizeEdit, QStringLiteral("1"));
    QCOMPARE(memos.A->FontSize, 1);
    QTest::keyClicks(sizeEdit, QStringLiteral("4"));
    QCOMPARE(memos.A->FontSize, 14);
    QCOMPARE(form->Preview()->DefaultFontSize(), 14);
    QTest::keyClicks(sizeEdit, QStringLiteral("x"));
    QCOMPARE(memos.A->FontSize, 14);
    // Sizes below 1 are ignored too.
    sizeEdit->selectAll();
    QTest::keyClicks(sizeEdit, QStringLiteral("0"));
    QCOMPARE(memos.A->FontSize, 14);
    QVERIFY2(form->focusWidget() == form->findChild<QComboBox*>(QStringLiteral("FontSizeCombo")),
             "typing keeps the focus in the box");
    // The typed sizes make one undo step.
    form->Preview()->UndoStack()->undo();
    // One undo takes back all typed sizes and returns the first text to its starting size of 10.
    QCOMPARE(static_cast<const TMemoView&>(form->Report().Page(0).Object(0)).FontSize, 10);
}

// With two selected, Right alone keeps both selected and moves nothing; Ctrl+Left takes x from 100
// to 99 and from 300 to 299; Shift+Down makes dy 31 on both.
void TestReportForm::arrowKeysWithTwoSelected() {
    auto form = StartForm(*home_);
    const TTwoMemos memos = ShowTwoMemos(*form, true);
    form->setFocus();
    QTest::keyClick(form.get(), Qt::Key_Right);
    QCOMPARE(form->Preview()->SelectedCount(), 2);
    QCOMPARE(memos.A->x, 100);
    QTest::keyClick(form.get(), Qt::Key_Left, Qt::ControlModifier);
    QCOMPARE(memos.A->x, 99);
    QCOMPARE(memos.B->x, 299);
    QTest::keyClick(form.get(), Qt::Key_Down, Qt::ShiftModifier);
    QCOMPARE(memos.A->dy, 31);
    QCOMPARE(memos.B->dy, 31);
    // With one selected the arrow moves the selection to the neighbour.
    form->Preview()->ClearSelection();
    Click(form->Preview(), memos.A->Rect().center());
    form->setFocus();
    QTest::keyClick(form.get(), Qt::Key_Right);
    QCOMPARE(form->Preview()->TopSelected(), memos.B);
    // After Right moved the selection to B, Delete removes B, leaving one object on the page.
    QTest::keyClick(form.get(), Qt::Key_Delete);
    QCOMPARE(form->Report().Page(0).Count(), 1);
}

// Both rows hover the same point, (91, 45); the texts end with a space.
void TestReportForm::coordinatesInStatusBar_data() {
    QTest::addColumn<bool>("millimetres");
    QTest::addColumn<QString>("expected");
    QTest::newRow("inches") << false << QStringLiteral("x=1.00 y=0.49 ");
    QTest::newRow("millimetres") << true << QStringLiteral("x=25.4 y=12.6 ");
}

void TestReportForm::coordinatesInStatusBar() {
    QFETCH(bool, millimetres);
    QFETCH(QString, expected);
    auto form = StartForm(*home_);
    ShowTwoMemos(*form, false);
    // Changed after start-up and before the hover, so the unit is read when the text is built, not
    // at start.
    DesignerSettings().MillimeterUnits = millimetres;
    Hover(form->Preview(), QPoint(91, 45));
    QCOMPARE(form->StatusPanel()->text(), expected);
    // The hover path and CoordinatesText must give the same string.
    QCOMPARE(form->CoordinatesText(91, 45), expected);
}

// From band, m0, m1, m2, m3 with m1 and m3 selected, SendToBack gives band, m1, m3, m0, m2: the
// band stays first and the selected keep their order. BringToFront then gives band, m0, m2, m1,
// m3.
void TestReportForm::frontAndBackOrders() {
    auto form = StartForm(*home_);
    TReportPage& page = form->Report().Page(0);
    page.Clear();
    TView* band = &page.AddBand(TBandKind::bkPageHeader, QRect(0, 0, 700, 60));
    std::vector<TView*> memos;
    for (int i = 0; i < 4; ++i) memos.push_back(&page.AddMemo(QRect(10 + 100 * i, 100, 80, 20)));
    form->ShowPage(0);
    Click(form->Preview(), memos[1]->Rect().center());
    Click(form->Preview(), memos[3]->Rect().center(), Qt::ShiftModifier);
    QCOMPARE(form->Preview()->SelectedCount(), 2);
    // Collects the page's objects in index order; comparing pointers shows reordering moves the
    // same objects rather than rebuilding them.
    const auto order = [&page] {
        std::vector<TView*> views;
        for (int i = 0; i < page.Count(); ++i) views.push_back(&page.Object(i));
        return views;
    };
    form->SendToBack();
    QCOMPARE(order(), (std::vector<TView*>{band, memos[1], memos[3], memos[0], memos[2]}));
    form->BringToFront();
    QCOMPARE(order(), (std::vector<TView*>{band, memos[0], memos[2], memos[1], memos[3]}));
}

void TestReportForm::newThenCancelRestoresSavedReport() {
    const QString report = home_->Path(QStringLiteral("mine.tqr"));
    WriteTemplate(report);
    auto form = StartForm(*home_, {report});
    const int objects = form->Report().Page(0).Count();
    // Rejects whatever modal dialog New opens; Ran() confirms it was shown.
    const TModalHandler cancel([](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); });
    form->NewCommand();
    QVERIFY(cancel.Ran());
    QCOMPARE(form->ReportFileName(), report);
    QCOMPARE(form->Report().Page(0).Count(), objects);
    QCOMPARE(form->Report().GBReportType(), gbprogress);
    QVERIFY(!form->Report().Modified());
    // The preview must still point at the report's own page after the cancelled New.
    QVERIFY(form->Preview()->Page() == &form->Report().Page(0));
}

void TestReportForm::saveAndReopenKeepsSettingsBlock() {
    const QString report = home_->Path(QStringLiteral("mine.tqr"));
    WriteTemplate(report);
    auto form = StartForm(*home_, {report});
    // Captured before the edit, so the reopened file must carry the same settings block.
    const TReportSettingsBlock settings = form->Report().Settings();
    TReportPage& page = form->Report().Page(0);
    TMemoView* memo = nullptr;
    // Takes the first framed text, skipping the template's bands.
    for (int i = 0; i < page.Count() && !memo; ++i) {
        if (page.Object(i).Kind() == TViewKind::vkMemo)
            memo = static_cast<TMemoView*>(&page.Object(i));
    }
    QVERIFY(memo);
    Click(form->Preview(), memo->Rect().center());
    form->Action(QStringLiteral("UnderlineBtn"))->trigger();
    const QString copy = home_->Path(QStringLiteral("copy.tqr"));
    dialogs_.Answer(copy);
    QVERIFY(form->SaveAsCommand());
    QVERIFY(!form->Report().Modified());
    QCOMPARE(form->ReportFileName(), copy);

    // A separate report object loads the copy, so the checks read the file, not the form's memory.
    TGBReport reopened;
    reopened.LoadFromFile(copy);
    QCOMPARE(reopened.Settings(), settings);
    QCOMPARE(reopened.GradeSort(), 3);
    bool underlined = false;
    for (int i = 0; i < reopened.Page(0).Count(); ++i) {
        const TView& view = reopened.Page(0).Object(i);
        if (view.Kind() == TViewKind::vkMemo) {
            // Any framed text with the underline bit counts.
            underlined |= static_cast<const TMemoView&>(view).FontStyle & kFontUnderline;
        }
    }
    QVERIFY(underlined);
}

// Saving into a folder that doesn't exist fails with exactly one message; the file name and the
// modified flag stay as they were.
void TestReportForm::failedSaveKeepsReportModified() {
    const QString report = home_->Path(QStringLiteral("mine.tqr"));
    WriteTemplate(report);
    auto form = StartForm(*home_, {report});
    form->Report().SetModified(true);
    prompter_.Answer(TButton::btOK);
    QVERIFY(!form->SaveReportTo(home_->Path(QStringLiteral("no such folder/x.tqr"))));
    QCOMPARE(prompter_.Shown().size(), std::size_t(1));
    QCOMPARE(form->ReportFileName(), report);
    QVERIFY(form->Report().Modified());
}

// Cancel keeps the window open, yet Last Report is already written. An unnamed form answered Yes
// gets its name from the save dialog, closes, and that name becomes Last Report.
void TestReportForm::closeAsksToSaveChanges() {
    const QString report = home_->Path(QStringLiteral("mine.tqr"));
    WriteTemplate(report);
    auto form = StartForm(*home_, {report});
    form->Report().SetModified(true);
    prompter_.Answer(TButton::btCancel);
    QVERIFY(!form->close());
    QCOMPARE(prompter_.ShownTexts().value(0), QStringLiteral("Save Changes to ") + report);
    // Settings were saved although the close was cancelled.
    QCOMPARE(TSettingsStore().ReadText(QStringLiteral("Files"), QStringLiteral("Last Report")),
             report);

    // A report first named while closing is the one the next start opens.
    TSettingsStore().WriteText(QStringLiteral("Files"), QStringLiteral("Last Report"), {});
    // The first form stays open; only the new form is closed.
    auto unnamed = StartForm(*home_);
    unnamed->Report().SetModified(true);
    const QString named = home_->Path(QStringLiteral("named.tqr"));
    prompter_.Answer(TButton::btYes);
    dialogs_.Answer(named);
    QVERIFY(unnamed->close());
    QVERIFY(QFileInfo::exists(named));
    QCOMPARE(TSettingsStore().ReadText(QStringLiteral("Files"), QStringLiteral("Last Report")),
             named);
}

// An unnamed report's question has no file name; cancelling the save dialog after Yes stops the
// close and keeps the report modified.
void TestReportForm::yesWithCancelledSaveStops() {
    auto form = StartForm(*home_);
    form->Report().SetModified(true);
    prompter_.Answer(TButton::btYes);
    dialogs_.Answer(QString());
    QVERIFY(!form->ConfirmSaveChanges());
    QCOMPARE(prompter_.ShownTexts().value(0), QStringLiteral("Save Changes"));
    QCOMPARE(dialogs_.Requests().size(), std::size_t(1));
    QCOMPARE(dialogs_.Requests()[0].Request.Filter, QStringLiteral("Gradebook Report Files|*.tqr"));
    QVERIFY(form->Report().Modified());
}

void TestReportForm::gradebookForPreviews() {
    auto form = StartForm(*home_);
    // Without a gradebook a preview asks for one; Cancel ends it silently.
    dialogs_.Answer(QString());
    // Cancelling the gradebook dialog ends the preview with no message, and the report stays in
    // design mode.
    form->PreviewCommand();
    QCOMPARE(dialogs_.Requests().size(), std::size_t(1));
    QCOMPARE(dialogs_.Requests()[0].Request.Filter, QStringLiteral("Tallyquill Files|*.gbd"));
    QVERIFY(prompter_.Shown().empty());
    QVERIFY(form->Report().DesignMode());

    const QString book = home_->Path(QStringLiteral("class.gbd"));
    // TQ_SOURCE_DIR joins with the literal into one path in the source tree.
    QVERIFY(QFile::copy(QStringLiteral(TQ_SOURCE_DIR "/examples/sample.gbd"), book));
    dialogs_.Answer(book);
    form->OpenGradebookCommand();
    QVERIFY2(form->windowTitle().endsWith(QStringLiteral(" (Gradebook: class.gbd)")),
             qPrintable(form->windowTitle()));

    // A damaged file is reported and the loaded gradebook stays.
    const QString damaged = home_->Path(QStringLiteral("damaged.gbd"));
    QFile file(damaged);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("not a gradebook at all");
    file.close();
    prompter_.Answer(TButton::btOK);
    // Loading a damaged file fails with one message and keeps class.gbd, which SaveSettings then
    // records as the last gradebook.
    QVERIFY(!form->LoadGradebook(damaged));
    QCOMPARE(prompter_.Shown().size(), std::size_t(1));
    QCOMPARE(QString::fromStdString(form->GBReports1().ReportGradebook().FileName), book);
    form->SaveSettings();
    QCOMPARE(TSettingsStore().ReadText(QStringLiteral("Files"), QStringLiteral("Last Gradebook")),
             book);
}

void TestReportForm::optionsMenuSwitches() {
    auto form = StartForm(*home_);
    QMenu* menu = form->findChild<QMenu*>(QStringLiteral("OptionsMenu"));
    // All three switches start checked because each test begins with default settings.
    emit menu->aboutToShow();
    QVERIFY(form->Action(QStringLiteral("StretchWithBandsItem"))->isChecked());
    QVERIFY(form->Action(QStringLiteral("AlwaysConstrainItem"))->isChecked());
    QVERIFY(form->Action(QStringLiteral("ShowHintsItem"))->isChecked());
    // Each trigger toggles its switch; the second aboutToShow refreshes the checks, and both the
    // settings and the preview must follow.
    form->Action(QStringLiteral("StretchWithBandsItem"))->trigger();
    form->Action(QStringLiteral("AlwaysConstrainItem"))->trigger();
    form->Action(QStringLiteral("ShowHintsItem"))->trigger();
    emit menu->aboutToShow();
    QVERIFY(!form->Action(QStringLiteral("StretchWithBandsItem"))->isChecked());
    QVERIFY(!DesignerSettings().AutoResizeEdges);
    QVERIFY(!form->Preview()->AutoResizeEdges());
    QVERIFY(!DesignerSettings().AutoConstrain);
    QVERIFY(!form->Preview()->AutoConstrain());
    QVERIFY(!form->Action(QStringLiteral("ShowHintsItem"))->isChecked());
    // Switched-off values are written as "0".
    form->SaveSettings();
    const TSettingsStore store;
    QCOMPARE(store.ReadText(QStringLiteral("Report"), QStringLiteral("Show Hints")),
             QStringLiteral("0"));
    QCOMPARE(store.ReadText(QStringLiteral("Report"), QStringLiteral("Auto Constrain")),
             QStringLiteral("0"));
    // The edit mode menu checks the view's mode; the toolbar button follows the menu.
    form->Action(QStringLiteral("AddFramedTextItem"))->trigger();
    QCOMPARE(form->Preview()->EditMode(), kEditAddText);
    QVERIFY(form->Action(QStringLiteral("AddFrameBtn"))->isChecked());
    QVERIFY(!form->Action(QStringLiteral("SelectBtn"))->isChecked());
}

void TestReportForm::bandsButtonOpensBandsTab() {
    const QString report = home_->Path(QStringLiteral("mine.tqr"));
    WriteTemplate(report);
    auto form = StartForm(*home_, {report});
    // A framed text beyond the right margin is moved back inside when the options are applied.
    TMemoView& outside = form->Report().Page(0).AddMemo(QRect(5000, 200, 50, 20));
    form->ShowPage(0);
    const int objects = form->Report().Page(0).Count();
    int tab = -1;
    // QVERIFY inside the lambda only leaves the lambda; a missing tab widget then leaves tab at -1
    // and the comparison below fails.
    const TModalHandler accept([&tab](QWidget* modal) {
        auto* tabs = modal->findChild<QTabWidget*>();
        QVERIFY(tabs);
        tab = tabs->currentIndex();
        qobject_cast<QDialog*>(modal)->accept();
    });
    form->Action(QStringLiteral("EditBandsBtn"))->trigger();
    QVERIFY(accept.Ran());
    QCOMPARE(tab, 1);
    // The count is unchanged: the framed text is moved, not removed, and ends at the page's right
    // edge.
    QCOMPARE(form->Report().Page(0).Count(), objects);
    QCOMPARE(outside.Right(), form->Report().Page(0).RightEdge());
    QCOMPARE(form->statusBar()->currentMessage(),
             QStringLiteral("1 framed text was moved back inside the printable area"));
    QVERIFY(form->Preview()->Page() == &form->Report().Page(0));
    QCOMPARE(form->Report().GBReportType(), gbprogress);
}

namespace {

// Serializes the whole report into memory, so two states compare byte for byte.
QByteArray StoredReport(const TGBReport& report) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    report.SaveToStream(buffer);
    return buffer.data();
}

}  // namespace

// Paper, margins, columns, title, bands and the constraining after OK are one step that Undo
// takes back exactly; earlier steps stay undoable.
void TestReportForm::reportOptionsAreOneUndoStep() {
    // The nudge makes an earlier undo step, so the test can show the options step sits on top of
    // it; the bytes and step count are taken after it.
    const QString report = home_->Path(QStringLiteral("mine.tqr"));
    WriteTemplate(report);
    auto form = StartForm(*home_, {report});
    TGRDesignView* view = form->Preview();
    view->SelectAllObjects();
    view->NudgeSelection(4, 0, false);
    const QByteArray before = StoredReport(form->Report());
    const int steps = view->UndoStack()->count();
    // ReportOptions blocks in the dialog, so a timer fills it in: every 10 ms it looks for the
    // active modal dialog and returns until one exists.
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        dialog->findChild<QLineEdit*>(QStringLiteral("TitleEdit"))->setText(QStringLiteral("New"));
        dialog->findChild<QLineEdit*>(QStringLiteral("LeftEdit"))->setText(QStringLiteral("2"));
        dialog->findChild<QLineEdit*>(QStringLiteral("RightEdit"))->setText(QStringLiteral("5"));
        dialog->findChild<QSpinBox*>(QStringLiteral("ColSpin"))->setValue(3);
        // Clicks every checkable tool button, toggling each band's state.
        for (QRadioButton* radio : dialog->findChildren<QRadioButton*>())
            if (radio->text() == QStringLiteral("Landscape")) radio->click();
        for (QToolButton* band : dialog->findChildren<QToolButton*>())
            if (band->isCheckable()) band->click();
        dialog->accept();
        // The timer has no parent; deleteLater removes it after this call, ending the polling.
        poll->deleteLater();
    });
    poll->start(10);
    form->ReportOptions(2);
    QCOMPARE(form->Report().Title, QStringLiteral("New"));
    QVERIFY(StoredReport(form->Report()) != before);
    // Exactly one step is added for everything done in the dialog.
    QCOMPARE(view->UndoStack()->count(), steps + 1);
    QVERIFY2(view->UndoStack()->canUndo(), "the options can be undone");
    view->UndoStack()->undo();
    QVERIFY2(StoredReport(form->Report()) == before, "undo restores the whole report");
    QCOMPARE(form->Report().Title, QString());
    QVERIFY(view->Page() == &form->Report().Page(0));
    // The second undo takes back the nudge, leaving the index one below the count taken before the
    // options.
    view->UndoStack()->undo();
    QCOMPARE(view->UndoStack()->index(), steps - 1);
}

namespace {

// Types `password` into the next password dialog and presses OK.
std::unique_ptr<TModalHandler> TypePassword(const QString& password) {
    // Modals that are not password dialogs are ignored. The password is captured by value because
    // the handler outlives this call, and the caller keeps the handler until it checks Ran().
    return std::make_unique<TModalHandler>([password](QWidget* modal) {
        auto* dialog = qobject_cast<TPasswordDlg*>(modal);
        if (!dialog) return;
        dialog->PasswordEdit()->setText(password);
        dialog->OKBtn()->click();
    });
}

}  // namespace

// Opened by the menu or handed over by the editor, a protected book shows nothing of its
// grades before its password was typed.
void TestReportForm::protectedGradebookAsksForPassword() {
    // The copy of the sample gets a hashed password, and Last Gradebook names it, so the form
    // loads it at start.
    const QString book = home_->Path(QStringLiteral("locked.gbd"));
    {
        TGradebookData data;
        data.LoadFromFile(TQ_SOURCE_DIR "/examples/sample.gbd");
        data.Password = HashPassword("Secret");
        data.SaveToFile(book.toStdString());
    }
    TSettingsStore().WriteText(QStringLiteral("Files"), QStringLiteral("Last Gradebook"), book);
    auto form = StartForm(*home_);
    QCOMPARE(QString::fromStdString(form->GBReports1().ReportGradebook().FileName), book);

    // The hand-over: a wrong password, then Cancel in the error, and nothing is printed.
    prompter_.Answer(TButton::btCancel);
    auto wrong = TypePassword(QStringLiteral("secret"));
    form->PrintCommand();
    QVERIFY2(wrong->Ran(), "printing asks for the password");
    QCOMPARE(prompter_.ShownTexts(), QStringList{QStringLiteral("Password is incorrect")});
    QVERIFY2(!form->PrintOptions().isVisible(), "no print options without the password");
    QVERIFY(form->Report().DesignMode());

    // Open Gradebook: refused, the book is not taken; typed right, it is.
    form->GBReports1().AssignGradebook(TGradebookData());
    prompter_.Answer(TButton::btCancel);
    dialogs_.Answer(book);
    auto refused = TypePassword(QStringLiteral("wrong"));
    form->OpenGradebookCommand();
    QVERIFY(refused->Ran());
    QVERIFY(form->GBReports1().ReportGradebook().FileName.empty());
    dialogs_.Answer(book);
    auto right = TypePassword(QStringLiteral("Secret"));
    form->OpenGradebookCommand();
    QVERIFY(right->Ran());
    QCOMPARE(QString::fromStdString(form->GBReports1().ReportGradebook().FileName), book);
}

void TestReportForm::documentsFolderMadeAtStart() {
    const QString documents = home_->Documents(QString());
    // Removing the folder shows that start-up makes it again.
    QVERIFY(QDir(documents).removeRecursively());
    auto form = StartForm(*home_);
    QVERIFY2(QFileInfo(documents).isDir(), "the documents folder exists after start-up");
    dialogs_.Answer(QString());
    form->OpenCommand();
    // QDir comparison ignores trailing separators, so the dialog's initial folder must be the
    // documents folder.
    QCOMPARE(QDir(dialogs_.Requests().back().Request.InitialFolder), QDir(documents));
}

// Damaged values fall back: grid size -3 gives 4, "yes" reads as true, the unreadable colour line
// is dropped, and bounds that were never written give (20, 20, 600, 440).
void TestReportForm::settingsRoundTripAndDamagedValues() {
    TSettingsStore store(home_->Path(QStringLiteral("designer.ini")));
    store.WriteText(QStringLiteral("Snap Grid"), QStringLiteral("Size"), QStringLiteral("-3"));
    store.WriteText(QStringLiteral("Report"), QStringLiteral("Auto Constrain"),
                    QStringLiteral("yes"));
    store.WriteText(QStringLiteral("Colors"), QStringLiteral("Custom"),
                    QStringLiteral("#102030\nnot a colour\n#ffffff"));
    TDesignerSettings settings;
    TDesignerWindowSettings window;
    LoadDesignerSettings(store, settings, window);
    QCOMPARE(window.GridSize, 4);
    QVERIFY(settings.AutoConstrain);
    QCOMPARE(window.CustomColors,
             (QStringList{QStringLiteral("#102030"), QStringLiteral("#ffffff")}));
    QCOMPARE(window.Bounds, QRect(20, 20, 600, 440));

    settings.MillimeterUnits = true;
    settings.AutoResizeEdges = false;
    window.ShowHints = false;
    window.LastReport = QStringLiteral("/a b/report.tqr");
    window.Bounds = QRect(5, 6, 700, 500);
    SaveDesignerSettings(store, settings, window);
    // Overwrites Last Report with a quoted path, so the read must strip the quotes.
    store.WriteText(QStringLiteral("Files"), QStringLiteral("Last Report"),
                    QStringLiteral("\"/a b/report.tqr\""));
    TDesignerSettings read;
    TDesignerWindowSettings readWindow;
    LoadDesignerSettings(store, read, readWindow);
    QVERIFY(read.MillimeterUnits);
    QVERIFY(!read.AutoResizeEdges);
    QVERIFY(!readWindow.ShowHints);
    QCOMPARE(readWindow.LastReport, QStringLiteral("/a b/report.tqr"));
    QCOMPARE(readWindow.Bounds, QRect(5, 6, 700, 500));
}

// Creates the application object the widgets need and runs every private slot of the class.
QTEST_MAIN(TestReportForm)
#include "tst_report_form.moc"
