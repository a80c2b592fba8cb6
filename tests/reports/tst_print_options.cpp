// The Print Options dialog: filling from the print settings and the book, the report box and
// the boxes a report needs, storing the choices, loading the chosen template, and the hand-over
// to the report designer.

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "gb_reports.h"
#include "gbglobals.h"
#include "print_options.h"
#include "prompter.h"
#include "report_builder.h"
#include "report_list.h"
#include "reports/print_fixture.h"
#include "reports/report_fixture.h"
#include "settings_store.h"

using namespace tq;

// Registers TReportSettingsBlock with Qt's meta-type system, so boxesFollowTheChosenReport_data
// can use it as a column type and QFETCH can read it back for each row.
Q_DECLARE_METATYPE(tq::TReportSettingsBlock)

namespace {

// A stand-in for the designer: writes its argument count and then each argument on a line of
// "arguments.txt" beside itself.
const char* const kStandInScript =
    "#!/bin/sh\n"
    "out=\"$(dirname \"$0\")/arguments.txt\"\n"
    "echo \"$#\" > \"$out.tmp\"\n"
    "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$out.tmp\"; done\n"
    "mv \"$out.tmp\" \"$out\"\n";

}  // namespace

// Drives TPrintOptions through its child widgets, which it finds by object name. init rebuilds the
// temporary directory, settings store, scripted prompter, report engine, report list and dialog
// before every test function. Results are read back from the global data settings, the store, the
// gradebook's PrintSelected flags and the messages the prompter recorded.
class TestPrintOptions : public QObject {
    Q_OBJECT

  private slots:
    void init();
    void cleanup();

    void emptyReportListPrintsNothingButStoresTheSettings();
    void checkingAGradeSelectsTheRangeAndTheReportShowsOnlyIt();
    void checkingAStudentSelectsTheStudentRange();
    void showingClearsTheSelectionOfARangeOnAll_data();
    void showingClearsTheSelectionOfARangeOnAll();
    void boxesFollowTheChosenReport_data();
    void boxesFollowTheChosenReport();
    void choicesAreKeptUntilTheListChanges();
    void missingChosenReportEndsWithoutAMessage();
    void damagedChosenReportSaysWhy();
    void designingFixesTheReport_data();
    void designingFixesTheReport();
    void designHandsTheTemplateToTheDesigner_data();
    void designHandsTheTemplateToTheDesigner();
    void designWithoutAChosenFileStartsTheDesignerEmpty();
    void missingDesignerIsReported();

  private:
    // Each file a test writes goes under the temporary directory of the current test function, so
    // nothing written carries over into the next one.
    QString Path(const QString& name) const { return dir_->filePath(name); }
    template <class T>
    T* Find(const char* name) const {
        // The tests use the returned pointer without a null check, so every object name passed
        // here must name a child of type T in the dialog.
        return dialog_->findChild<T*>(QLatin1String(name));
    }
    QAbstractButton* RadioOf(const char* group, int index) const {
        // Radio buttons are named by group plus index. For example, RadioOf("GradePrintGroup", 3)
        // looks for the object "GradePrintGroup3".
        return Find<QRadioButton>((QByteArray(group) + QByteArray::number(index)).constData());
    }
    // The stand-in designer program; empty where shell scripts do not run.
    QString StandInDesigner() const;

    // Declared first and reset last in cleanup, because every path the other objects use lies
    // inside this directory.
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<TSettingsStore> store_;
    std::unique_ptr<TScriptedPrompter> prompter_;
    // Built over a reference to *prompter_, so it must be released before prompter_. cleanup
    // releases it first.
    std::unique_ptr<TScopedPrompter> scoped_;
    std::unique_ptr<TGBReports> reports_;
    std::unique_ptr<TGBReportList> list_;
    // Built over references to reports_, list_ and store_, so it has to go before any of them.
    // cleanup resets it first.
    std::unique_ptr<TPrintOptions> dialog_;
};

void TestPrintOptions::init() {
    // Several tests write DataSettings() directly, so the global settings are reset here to keep
    // one test's values out of the next.
    ResetDataSettings();
    dir_ = std::make_unique<QTemporaryDir>();
    // If the directory could not be made, init stops here, before any path is built under it.
    QVERIFY(dir_->isValid());
    store_ = std::make_unique<TSettingsStore>(Path(QStringLiteral("settings.ini")));
    prompter_ = std::make_unique<TScriptedPrompter>();
    scoped_ = std::make_unique<TScopedPrompter>(*prompter_);
    reports_ = std::make_unique<TGBReports>();
    // Two grades and two students. Grade index 1 is "Test" and student index 0 is "Ann", and the
    // list-checking tests rely on both.
    TGradebookData& book = reports_->ReportGradebook();
    AddGrade(book, "Quiz");
    AddGrade(book, "Test");
    AddStudent(book, "Ann", {"17", "88"});
    AddStudent(book, "Bob", {"12", "70"});
    list_ = std::make_unique<TGBReportList>();
    dialog_ = std::make_unique<TPrintOptions>(*reports_, *list_, *store_);
}

void TestPrintOptions::cleanup() {
    // Releases objects in the reverse order of init, so each one goes before anything it refers
    // to.
    dialog_.reset();
    list_.reset();
    reports_.reset();
    scoped_.reset();
    prompter_.reset();
    store_.reset();
    dir_.reset();
}

// Returns an empty string on non-Unix builds or when the file can't be created. Both design tests
// skip on an empty result.
QString TestPrintOptions::StandInDesigner() const {
#ifdef Q_OS_UNIX
    const QString path = Path(QStringLiteral("Formwright stand-in"));
    QFile script(path);
    if (!script.open(QIODevice::WriteOnly)) return {};
    script.write(kStandInScript);
    script.close();
    // The owner execute bit lets the dialog start the file as a program.
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
#else
    return {};
#endif
}

// With no templates the report box is empty and ApplyOptions returns false. The radio and check
// box choices still reach DataSettings, PreviewChosen follows the true argument, and no message is
// shown.
void TestPrintOptions::emptyReportListPrintsNothingButStoresTheSettings() {
    // Every test calls Touch after setting Items. choicesAreKeptUntilTheListChanges shows that
    // LoadOptions refills the report box only after such a touch.
    list_->Touch();
    dialog_->LoadOptions(reports_->ReportGradebook(), false);
    QCOMPARE(Find<QComboBox>("ReportCombo")->count(), 0);
    QCOMPARE(dialog_->ChosenReportPath(), QString());
    // The radio index is what gets stored: index 3 of GradePrintGroup becomes GradeEntryPrintKind
    // 3, and index 2 of StudentPrintGroup becomes StudentPrintKind 2.
    RadioOf("GradePrintGroup", 3)->click();
    RadioOf("StudentPrintGroup", 2)->click();
    Find<QCheckBox>("ShadeBox")->setChecked(false);
    Find<QCheckBox>("OmitBox")->setChecked(true);

    QVERIFY(!dialog_->ApplyOptions(true));
    QVERIFY(dialog_->PreviewChosen);
    const TDataSettings& settings = DataSettings();
    QCOMPARE(settings.GradeEntryPrintKind, 3);
    QCOMPARE(settings.StudentPrintKind, 2);
    QVERIFY(!settings.ShadeCurvedGrades);
    QVERIFY(settings.OmitGradesAfterLastEntry);
    QVERIFY(prompter_->Shown().empty());
}

void TestPrintOptions::checkingAGradeSelectsTheRangeAndTheReportShowsOnlyIt() {
    const QString path = Path(QStringLiteral("grades.tqr"));
    WriteTemplate(path, QStringLiteral("Grade Table"));
    list_->Items = {path};
    list_->Touch();
    dialog_->LoadOptions(reports_->ReportGradebook(), false);
    QVERIFY(RadioOf("GradeRangeGroup", 0)->isChecked());

    QListWidget* grades = Find<QListWidget>("GradeListView");
    QCOMPARE(grades->count(), 2);
    QCOMPARE(grades->item(1)->text(), QStringLiteral("Test"));
    // Ticking a grade moves GradeRangeGroup to index 1 and leaves the student range on index 0.
    // Unticking does not move the grade range back.
    grades->item(1)->setCheckState(Qt::Checked);
    QVERIFY2(RadioOf("GradeRangeGroup", 1)->isChecked(), "checking a grade selects the range");
    QVERIFY(RadioOf("StudentRangeGroup", 0)->isChecked());
    grades->item(1)->setCheckState(Qt::Unchecked);
    QVERIFY2(RadioOf("GradeRangeGroup", 1)->isChecked(), "unchecking does not switch back");
    // Ticked again, so that at apply time only grade 1 is marked for printing.
    grades->item(1)->setCheckState(Qt::Checked);

    // ApplyOptions(false) loads the chosen template into reports_->Report() (title "Grade Table")
    // and sets PreviewChosen to the argument.
    QVERIFY(dialog_->ApplyOptions(false));
    QVERIFY(!dialog_->PreviewChosen);
    QCOMPARE(DataSettings().SelectedGradesOnly, 1);
    QCOMPARE(DataSettings().SelectedStudentsOnly, 0);
    const TGradebookData& book = reports_->ReportGradebook();
    QVERIFY(!book.Grades[0].PrintSelected);
    QVERIFY(book.Grades[1].PrintSelected);
    QCOMPARE(reports_->Report().Title, QStringLiteral("Grade Table"));

    // Preparing the report shows the grade range at work: only the "Test" column prints, while
    // both students still print because the student range stayed on all.
    const TPrepareResult result = PrepareReport(reports_->Report());
    QVERIFY2(result.Ok(), qPrintable(result.Error));
    const QStringList lines = PrintedLines(*result.Prepared);
    QVERIFY2(lines.contains(QStringLiteral("Test")), qPrintable(lines.join('|')));
    QVERIFY2(!lines.contains(QStringLiteral("Quiz")), qPrintable(lines.join('|')));
    QVERIFY(lines.contains(QStringLiteral("Bob")));
}

void TestPrintOptions::checkingAStudentSelectsTheStudentRange() {
    // No template is listed here, so only the range behaviour and the PrintSelected flags are
    // checked. The result of ApplyOptions is ignored.
    dialog_->LoadOptions(reports_->ReportGradebook(), false);
    Find<QListWidget>("StudentListView")->item(0)->setCheckState(Qt::Checked);
    QVERIFY(RadioOf("StudentRangeGroup", 1)->isChecked());
    QVERIFY(RadioOf("GradeRangeGroup", 0)->isChecked());
    dialog_->ApplyOptions(true);
    QCOMPARE(DataSettings().SelectedStudentsOnly, 1);
    QVERIFY(reports_->ReportGradebook().Students[0].PrintSelected);
    QVERIFY(!reports_->ReportGradebook().Students[1].PrintSelected);
}

void TestPrintOptions::showingClearsTheSelectionOfARangeOnAll_data() {
    QTest::addColumn<bool>("selectedOnly");
    QTest::newRow("range on all") << false;
    QTest::newRow("range on selected") << true;
}

// Filling the lists does not count as checking: the ranges stay as the settings say.
void TestPrintOptions::showingClearsTheSelectionOfARangeOnAll() {
    // Grade 1 and student 0 are already flagged before loading. With the ranges on all,
    // LoadOptions clears both flags and shows them unchecked. With the ranges on selected, the
    // flags, the checks and radio index 1 all remain.
    QFETCH(bool, selectedOnly);
    DataSettings().SelectedGradesOnly = selectedOnly;
    DataSettings().SelectedStudentsOnly = selectedOnly;
    TGradebookData& book = reports_->ReportGradebook();
    book.Grades[1].PrintSelected = true;
    book.Students[0].PrintSelected = true;
    dialog_->LoadOptions(book, false);
    QCOMPARE(book.Grades[1].PrintSelected, selectedOnly);
    QCOMPARE(book.Students[0].PrintSelected, selectedOnly);
    const Qt::CheckState shown = selectedOnly ? Qt::Checked : Qt::Unchecked;
    QCOMPARE(Find<QListWidget>("GradeListView")->item(1)->checkState(), shown);
    QCOMPARE(Find<QListWidget>("StudentListView")->item(0)->checkState(), shown);
    QCOMPARE(RadioOf("GradeRangeGroup", 1)->isChecked(), selectedOnly);
    QCOMPARE(RadioOf("StudentRangeGroup", 1)->isChecked(), selectedOnly);
}

void TestPrintOptions::boxesFollowTheChosenReport_data() {
    // Each row gives whether chosen.tqr is written, its settings, and whether ShadeBox and OmitBox
    // should show once it is chosen. For example, SettingsOf(gbprogress, true, false) shows the
    // shade box and hides the omit box. A file that was never written shows both boxes, the same
    // as DefaultSettings.
    QTest::addColumn<bool>("written");
    QTest::addColumn<TReportSettingsBlock>("settings");
    QTest::addColumn<bool>("shadeShown");
    QTest::addColumn<bool>("omitShown");
    QTest::newRow("defaults") << true << TGBReport::DefaultSettings() << true << true;
    QTest::newRow("gradebook without shading or omit")
        << true << SettingsOf(gbgradebook, false, false) << false << true;
    QTest::newRow("progress without omit")
        << true << SettingsOf(gbprogress, true, false) << true << false;
    QTest::newRow("progress with omit")
        << true << SettingsOf(gbprogress, false, true) << false << true;
    QTest::newRow("criteria without either")
        << true << SettingsOf(gbcriteria, false, false) << false << false;
    QTest::newRow("missing file takes the defaults")
        << false << SettingsOf(gbcriteria, false, false) << true << true;
}

void TestPrintOptions::boxesFollowTheChosenReport() {
    QFETCH(bool, written);
    QFETCH(TReportSettingsBlock, settings);
    QFETCH(bool, shadeShown);
    QFETCH(bool, omitShown);
    const QString plain = Path(QStringLiteral("plain.tqr"));
    // plain.tqr comes first and shows neither box, so before the switch the shade box is hidden.
    // Switching the combo to index 1 is what re-reads the chosen file.
    WriteTemplate(plain, {}, SettingsOf(gbcriteria, false, false));
    const QString path = Path(QStringLiteral("chosen.tqr"));
    if (written) WriteTemplate(path, {}, settings);
    list_->Items = {plain, path};
    list_->Touch();
    dialog_->LoadOptions(reports_->ReportGradebook(), false);
    QVERIFY(Find<QCheckBox>("ShadeBox")->isHidden());
    Find<QComboBox>("ReportCombo")->setCurrentIndex(1);
    QCOMPARE(!Find<QCheckBox>("ShadeBox")->isHidden(), shadeShown);
    QCOMPARE(!Find<QCheckBox>("OmitBox")->isHidden(), omitShown);
}

// After "Options" in the preview the dialog comes back as it was left; a list confirmed
// meanwhile refills the report box.
void TestPrintOptions::choicesAreKeptUntilTheListChanges() {
    // A second LoadOptions with no Touch in between must bring back the chosen report, the print
    // kind, the grade range and the grade checks. After the list is reordered and touched, the box
    // goes back to index 0, which now reads "Second".
    const QString first = Path(QStringLiteral("first.tqr"));
    const QString second = Path(QStringLiteral("second.tqr"));
    WriteTemplate(first, QStringLiteral("First"));
    WriteTemplate(second, QStringLiteral("Second"));
    list_->Items = {first, second};
    list_->Touch();
    TGradebookData& book = reports_->ReportGradebook();
    dialog_->LoadOptions(book, false);
    // The combo shows each template's title, not its file name.
    QCOMPARE(Find<QComboBox>("ReportCombo")->currentText(), QStringLiteral("First"));
    Find<QComboBox>("ReportCombo")->setCurrentIndex(1);
    RadioOf("StudentPrintGroup", 3)->click();
    Find<QListWidget>("GradeListView")->item(0)->setCheckState(Qt::Checked);
    QVERIFY(dialog_->ApplyOptions(true));
    QCOMPARE(reports_->Report().Title, QStringLiteral("Second"));

    dialog_->LoadOptions(book, false);
    QCOMPARE(Find<QComboBox>("ReportCombo")->currentIndex(), 1);
    QVERIFY(RadioOf("StudentPrintGroup", 3)->isChecked());
    QVERIFY(RadioOf("GradeRangeGroup", 1)->isChecked());
    QCOMPARE(Find<QListWidget>("GradeListView")->item(0)->checkState(), Qt::Checked);

    list_->Items = {second, first};
    list_->Touch();
    dialog_->LoadOptions(book, false);
    QCOMPARE(Find<QComboBox>("ReportCombo")->currentIndex(), 0);
    QCOMPARE(Find<QComboBox>("ReportCombo")->currentText(), QStringLiteral("Second"));
}

void TestPrintOptions::missingChosenReportEndsWithoutAMessage() {
    // A listed file that doesn't exist makes ApplyOptions return false. It shows no message and
    // leaves the loaded report, titled "Before", untouched.
    list_->Items = {Path(QStringLiteral("gone.tqr"))};
    list_->Touch();
    reports_->Report().Title = QStringLiteral("Before");
    dialog_->LoadOptions(reports_->ReportGradebook(), false);
    QVERIFY(!dialog_->ApplyOptions(false));
    QVERIFY(prompter_->Shown().empty());
    QCOMPARE(reports_->Report().Title, QStringLiteral("Before"));
}

void TestPrintOptions::damagedChosenReportSaysWhy() {
    const QString path = Path(QStringLiteral("damaged.tqr"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Cut off in the middle of a tag, so the file exists but can't be read as a report.
    file.write("<report title=\"Broken\"><page");
    file.close();
    list_->Items = {path};
    list_->Touch();
    reports_->Report().Title = QStringLiteral("Before");
    dialog_->LoadOptions(reports_->ReportGradebook(), false);
    // The answer is queued before the call because the message box comes up inside ApplyOptions.
    prompter_->Answer(TButton::btOK);
    QVERIFY(!dialog_->ApplyOptions(true));
    QCOMPARE(prompter_->Shown().size(), std::size_t{1});
    QCOMPARE(reports_->Report().Title, QStringLiteral("Before"));
}

void TestPrintOptions::designingFixesTheReport_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("shown");
    // The titled form has two spaces before the bracket. The untitled form stops after "Designing
    // - ".
    QTest::newRow("titled") << "Term Report"
                            << "Designing -  (Term Report)";
    QTest::newRow("untitled") << ""
                              << "Designing - ";
}

// With LoadOptions(..., true), the dialog works on the report already in reports_->Report(). The
// box holds one disabled entry, the design and config buttons are hidden, and both option boxes
// are hidden even though the report has gbprogress settings. ApplyOptions keeps the report's own
// title instead of loading other.tqr. A later ordinary load brings the list back, and the
// unwritten other.tqr shows as "other".
void TestPrintOptions::designingFixesTheReport() {
    QFETCH(QString, title);
    QFETCH(QString, shown);
    TGBReport& report = reports_->Report();
    MakeGradeTable(report);
    report.Title = title;
    report.SetSettings(SettingsOf(gbprogress, false, false));
    list_->Items = {Path(QStringLiteral("other.tqr"))};
    list_->Touch();

    // isVisible is false for any widget whose window is not shown, so the dialog must be shown for
    // the button checks. isHidden, used elsewhere, needs no show.
    dialog_->show();
    dialog_->LoadOptions(reports_->ReportGradebook(), true);
    QComboBox* box = Find<QComboBox>("ReportCombo");
    QCOMPARE(box->count(), 1);
    QCOMPARE(box->currentText(), shown);
    QVERIFY(!box->isEnabled());
    QVERIFY(!Find<QPushButton>("DesignBtn")->isVisible());
    QVERIFY(!Find<QPushButton>("ConfigBtn")->isVisible());
    QVERIFY(Find<QCheckBox>("ShadeBox")->isHidden());
    QVERIFY(Find<QCheckBox>("OmitBox")->isHidden());
    QVERIFY(dialog_->ApplyOptions(true));
    QCOMPARE(report.Title, title);

    dialog_->LoadOptions(reports_->ReportGradebook(), false);
    QVERIFY(box->isEnabled());
    QCOMPARE(box->currentText(), QStringLiteral("other"));
    QVERIFY(Find<QPushButton>("DesignBtn")->isVisible());
}

void TestPrintOptions::designHandsTheTemplateToTheDesigner_data() {
    // With a saved book, kLastGradebookValue becomes the book's path. With a book whose file was
    // never created, the earlier "old.gbd" stays.
    QTest::addColumn<bool>("savedBook");
    QTest::newRow("saved book") << true;
    QTest::newRow("never saved") << false;
}

void TestPrintOptions::designHandsTheTemplateToTheDesigner() {
    QFETCH(bool, savedBook);
    const QString designer = StandInDesigner();
    if (designer.isEmpty()) QSKIP("the stand-in designer is a shell script");
    QVERIFY(QDir().mkpath(Path(QStringLiteral("My Reports"))));
    // The folder name has a space and the file name has embedded quotes. The store must hold
    // QuotedPath(path), UnquotedPath must give the path back, and the designer must receive
    // exactly one argument, the raw path.
    const QString path = Path(QStringLiteral("My Reports/term \"final\" grades.tqr"));
    WriteTemplate(path, QStringLiteral("Term"));
    list_->Items = {path};
    list_->Touch();
    TGradebookData& book = reports_->ReportGradebook();
    const QString bookPath = Path(QStringLiteral("class.gbd"));
    if (savedBook) {
        // The file is left empty. Only its existence matters.
        QFile file(bookPath);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    book.FileName = bookPath.toStdString();
    store_->WriteText(kFilesSection, kLastGradebookValue, QStringLiteral("old.gbd"));

    dialog_->SetDesignerProgram(designer);
    dialog_->LoadOptions(book, false);
    Find<QPushButton>("DesignBtn")->click();

    QCOMPARE(store_->ReadText(kFilesSection, kLastReportValue), QuotedPath(path));
    QCOMPARE(UnquotedPath(store_->ReadText(kFilesSection, kLastReportValue)), path);
    QCOMPARE(store_->ReadText(kFilesSection, kLastGradebookValue),
             savedBook ? bookPath : QStringLiteral("old.gbd"));
    QFile arguments(Path(QStringLiteral("arguments.txt")));
    // The script writes to a .tmp file and moves it into place, so once arguments.txt exists its
    // content is complete. The designer runs as a separate process, so the test waits up to 10
    // seconds.
    QTRY_VERIFY_WITH_TIMEOUT(arguments.exists(), 10000);
    QVERIFY(arguments.open(QIODevice::ReadOnly));
    const QStringList lines =
        QString::fromUtf8(arguments.readAll()).split('\n', Qt::SkipEmptyParts);
    // The first line is the argument count, followed by each argument on its own line.
    QCOMPARE(lines, QStringList({"1", path}));
    QVERIFY(prompter_->Shown().empty());
}

void TestPrintOptions::designWithoutAChosenFileStartsTheDesignerEmpty() {
    const QString designer = StandInDesigner();
    if (designer.isEmpty()) QSKIP("the stand-in designer is a shell script");
    list_->Items = {Path(QStringLiteral("gone.tqr"))};
    list_->Touch();
    // A chosen file that doesn't exist makes Design start the designer with no arguments and clear
    // the last report value. Reading back with the default "unset" shows the key holds an empty
    // string rather than being absent.
    store_->WriteText(kFilesSection, kLastReportValue, QStringLiteral("\"/old.tqr\""));
    dialog_->SetDesignerProgram(designer);
    dialog_->LoadOptions(reports_->ReportGradebook(), false);
    QVERIFY(dialog_->Design());
    QCOMPARE(store_->ReadText(kFilesSection, kLastReportValue, QStringLiteral("unset")), QString());
    QFile arguments(Path(QStringLiteral("arguments.txt")));
    QTRY_VERIFY_WITH_TIMEOUT(arguments.exists(), 10000);
    QVERIFY(arguments.open(QIODevice::ReadOnly));
    QCOMPARE(arguments.readAll().trimmed(), QByteArray("0"));
}

void TestPrintOptions::missingDesignerIsReported() {
    const QString path = Path(QStringLiteral("r.tqr"));
    WriteTemplate(path, {});
    list_->Items = {path};
    list_->Touch();
    const QString missing = Path(QStringLiteral("no such designer"));
    // A designer path that doesn't exist makes Design return false and show one message naming the
    // path with native separators. The last report value is still written as the quoted template
    // path.
    dialog_->SetDesignerProgram(missing);
    dialog_->LoadOptions(reports_->ReportGradebook(), false);
    prompter_->Answer(TButton::btOK);
    QVERIFY(!dialog_->Design());
    QCOMPARE(prompter_->Shown().size(), std::size_t{1});
    QVERIFY(prompter_->Shown().front().Text.contains(QDir::toNativeSeparators(missing)));
    QCOMPARE(store_->ReadText(kFilesSection, kLastReportValue), QuotedPath(path));
}

QTEST_MAIN(TestPrintOptions)
#include "tst_print_options.moc"
