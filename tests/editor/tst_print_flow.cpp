// The editor's print command: the book copied into the report component, the Print Options
// dialog, the preview with its "Options" button going back to the dialog, printing (into PDF
// files here), and the report list reloaded at every activation.

#include <QAction>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTextBrowser>
#include <QtTest>
#include <memory>

#include "chart_form.h"
#include "configure_reports_dialog.h"
#include "editor/editor_test_support.h"
#include "editor_help.h"
#include "gb_reports.h"
#include "grade_grid.h"
#include "gradebook.h"
#include "main_window.h"
#include "print_options.h"
#include "prompter.h"
#include "report_list.h"
#include "reports/print_fixture.h"
#include "settings_store.h"

using namespace tq;

namespace {

// Grades Quiz and Test; students Ann and Bob.
void WriteBook(const QString& path) {
    // Both students get the entries "80" and "90", one per grade in the order the grades were
    // added.
    TGradebookData book;
    for (const char* name : {"Quiz", "Test"})
        book.Grades.Add(std::make_unique<TGrade>()).Name = name;
    for (const char* name : {"Ann", "Bob"}) {
        TStudent& student = book.Students.Add(std::make_unique<TStudent>());
        student.Name = name;
        student.Entries = {"80", "90"};
    }
    book.SaveToFile(path.toStdString());
}

// On a missing control this logs the name and returns null; callers use the result directly, so
// the test crashes right after the warning instead of failing quietly.
template <class T>
T* Child(QWidget* window, const char* name) {
    T* child = window->findChild<T*>(QLatin1String(name));
    if (!child) qWarning("no %s in %s", name, qPrintable(window->objectName()));
    return child;
}

// GradeRangeGroup1 is the radio button whose checked state the tests read as "selected grades
// only".
QListWidget* GradeList(QWidget* options) { return Child<QListWidget>(options, "GradeListView"); }
bool SelectedGradesChosen(QWidget* options) {
    return Child<QRadioButton>(options, "GradeRangeGroup1")->isChecked();
}

}  // namespace

// init builds a fresh home folder, gradebook file, editor window and PDF printing target for every
// test, and cleanup releases them in the reverse order.
class TestPrintFlow : public QObject {
    Q_OBJECT

  private slots:
    // Test mode makes QStandardPaths point at test locations, so the settings written here stay
    // apart from the user's own.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init();
    void cleanup();

    void optionsInThePreviewGoesBackWithTheChoicesKept();
    void everyPrintCommandStartsWithAllStudentsAndGrades();
    void reportListIsReloadedAtEveryActivation();
    void helpButtonsShowTheirPages();

  private:
    std::unique_ptr<TTestHome> home_;
    std::unique_ptr<TGradebookForm> form_;
    std::unique_ptr<TPdfPrinting> printing_;
    QString template_;
};

void TestPrintFlow::init() {
    home_ = std::make_unique<TTestHome>();
    QVERIFY(home_->IsValid());
    template_ = home_->Path(QStringLiteral("Grade Table.tqr"));
    WriteTemplate(template_, QStringLiteral("Grade Table"));
    // The report list setting is written before StartEditor so that the editor already has the
    // template in its report list when it starts.
    TSettingsStore().WriteText(kReportsSection, kReportListValue, template_);
    const QString book = home_->Path(QStringLiteral("class.gbd"));
    WriteBook(book);
    form_ = StartEditor({book});
    QVERIFY(QDir().mkpath(home_->Path(QStringLiteral("out"))));
    // TPdfPrinting sends output into files under the "out" folder and records each report's title,
    // text lines and file, which the assertions read back.
    printing_ = std::make_unique<TPdfPrinting>(home_->Path(QStringLiteral("out")));
}

void TestPrintFlow::cleanup() {
    printing_.reset();
    form_.reset();
    home_.reset();
}

void TestPrintFlow::optionsInThePreviewGoesBackWithTheChoicesKept() {
    QCOMPARE(form_->ReportList().Items, QStringList{template_});
    QString caption;
    bool keptOnReturn = false;
    // HandleDialogs triggers the print action and hands each modal window that opens to the next
    // lambda in the list, returning how many it handled.
    const int handled = HandleDialogs(
        [&] { form_->Action(QStringLiteral("PrintAction"))->trigger(); },
        {[&](QWidget* options) {
             QCOMPARE(options->objectName(), QStringLiteral("PrintOptions"));
             // Item 1 is "Test"; no radio button is clicked anywhere, so the selected-grades range
             // being on when the dialog returns follows from checking this item.
             GradeList(options)->item(1)->setCheckState(Qt::Checked);
             Child<QPushButton>(options, "PreviewBtn")->click();
         },
         [&](QWidget* preview) {
             caption = preview->windowTitle();
             Child<QAction>(preview, "OptionsAction")->trigger();
         },
         [&](QWidget* options) {
             keptOnReturn = SelectedGradesChosen(options) &&
                            GradeList(options)->item(1)->checkState() == Qt::Checked &&
                            GradeList(options)->item(0)->checkState() == Qt::Unchecked;
             Child<QPushButton>(options, "PrintBtn")->click();
         }});
    // Three modal windows means Options, Preview, and Options again after the preview's Options
    // action.
    QCOMPARE(handled, 3);
    QCOMPARE(caption, QStringLiteral("Preview - Grade Table"));
    QVERIFY2(keptOnReturn, "the dialog comes back with the grade checked and the range kept");
    QCOMPARE(printing_->Titles, QStringList{"Grade Table"});
    const QStringList& lines = printing_->Lines.first();
    // Only the checked grade is printed: the lines contain "Test" and not "Quiz"; the joined lines
    // are the failure message so a mismatch shows what was printed.
    QVERIFY2(lines.contains(QStringLiteral("Test")) && !lines.contains(QStringLiteral("Quiz")),
             qPrintable(lines.join('|')));
    QVERIFY(QFileInfo(printing_->Files.first()).size() > 0);
    // The table's own book is not touched by printing.
    QVERIFY(!form_->GradeGrid1()->Gradebook().Grades[1].PrintSelected);
    QVERIFY(!form_->GradeGrid1()->Modified());
}

void TestPrintFlow::everyPrintCommandStartsWithAllStudentsAndGrades() {
    // As a previous print left them: only selected grades, the first one selected.
    DataSettings().SelectedGradesOnly = 1;
    form_->GradeGrid1()->Gradebook().Grades[0].PrintSelected = true;
    bool allOnStart = false;
    const int handled = HandleDialogs(
        [&] { form_->Action(QStringLiteral("PrintAction"))->trigger(); }, {[&](QWidget* options) {
            allOnStart = !SelectedGradesChosen(options) &&
                         GradeList(options)->item(0)->checkState() == Qt::Unchecked;
            Child<QPushButton>(options, "CancelBtn")->click();
        }});
    QCOMPARE(handled, 1);
    QVERIFY(allOnStart);
    QVERIFY(printing_->Titles.isEmpty());
    // Cancelling still leaves both students copied into the report component's book.
    QCOMPARE(form_->Reports().ReportGradebook().Students.Count(), 2);
}

// The new list holds an existing template and a path that was never written; activating the
// application reloads the list from the setting and reports the missing file once.
void TestPrintFlow::reportListIsReloadedAtEveryActivation() {
    const QString other = home_->Path(QStringLiteral("other.tqr"));
    WriteTemplate(other, {});
    TSettingsStore().WriteText(kReportsSection, kReportListValue,
                               other + QStringLiteral("\r\n") + home_->Path("gone.tqr"));
    TScriptedPrompter prompter;
    TScopedPrompter scoped(prompter);
    prompter.Answer(TButton::btOK);
    form_->ApplicationActivated();
    QCOMPARE(prompter.ShownTexts(), QStringList{kMissingReportsMessage});
    // The existing template from the setting comes first in the reloaded list.
    QCOMPARE(form_->ReportList().Items.first(), other);
    QCOMPARE(form_->ReportList().Items.size(), 4);
    QVERIFY(form_->ChartForm().findChild<QAction*>(QStringLiteral("PrintButton"))->isEnabled());
}

void TestPrintFlow::helpButtonsShowTheirPages() {
    THelpSystem help(QStringLiteral(TQ_SOURCE_DIR "/resources/help/Gradebook"),
                     GradebookHelpTopics());
    // The page is read back from the help window's browser source as a bare file name, or empty
    // when no help window has been opened yet.
    const auto shownPage = [&] {
        return help.Window()
                   ? QFileInfo(help.Window()->Browser()->source().toLocalFile()).fileName()
                   : QString();
    };
    form_->PrintOptions().SetHelpSystem(&help);
    Child<QPushButton>(&form_->PrintOptions(), "HelpBtn")->click();
    QCOMPARE(shownPage(), QStringLiteral("PrintingTheGradebook.htm"));
    form_->ConfigureReportsDlg().SetHelpSystem(&help);
    Child<QPushButton>(&form_->ConfigureReportsDlg(), "HelpBtn")->click();
    QCOMPARE(shownPage(), QStringLiteral("ConfiguringReports.htm"));
}

QTEST_MAIN(TestPrintFlow)
#include "tst_print_flow.moc"
