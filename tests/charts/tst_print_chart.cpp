// Chart printing: the Print Chart dialog's choices and the chart templates run on the charts
// window's chart, printed into PDF files.

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "chart_form.h"
#include "charts/chart_books.h"
#include "gb_reports.h"
#include "gbglobals.h"
#include "print_chart_dialog.h"
#include "prompter.h"
#include "report_page.h"
#include "reports/print_fixture.h"

using namespace tq;
using namespace chart_books;

namespace {

// Adds a band spanning x 0 to 700 at the given top and height, and sets the dataset whose rows it
// repeats over; the page header bands here leave DataSet at its default.
TBandView& AddTestBand(TReportPage& page, TBandKind kind, int y, int height,
                       const QString& dataset = {}) {
    TBandView& band = page.AddBand(kind, QRect(0, y, 700, height));
    band.DataSet = dataset;
    return band;
}

// "chart.frf": the chart picture in the page header.
void WritePictureTemplate(const QString& path) {
    // The picture view, at y 50 to 450, lies inside the page header band at y 40 to 460.
    // LinkObjectsToBands runs after every view is added, so each view is linked to a band before
    // the report is saved.
    TGBReport report;
    report.SetGBReportType(gbnone);
    report.Title = QStringLiteral("Chart Picture");
    TReportPage& page = report.AddPage();
    AddTestBand(page, TBandKind::bkPageHeader, 40, 420);
    auto picture = NewView(TViewKind::vkPicture);
    picture->SetRect(QRect(20, 50, 600, 400));
    page.Add(std::move(picture));
    page.LinkObjectsToBands();
    report.SaveToFile(path);
}

// "charttext.frf": the description, then one row per chart entry with its name and value.
void WriteTextTemplate(const QString& path) {
    TGBReport report;
    report.SetGBReportType(gbnone);
    report.Title = QStringLiteral("Chart Text");
    TReportPage& page = report.AddPage();
    AddTestBand(page, TBandKind::bkPageHeader, 40, 60);
    // Bracketed names are fields filled at print time: with Teacher "Ms Park" and Class Name
    // "Biology" the second memo prints "Teacher: Ms Park, Biology", as
    // chartIsHeadedWithTheChartedBook checks.
    page.AddMemo(QRect(10, 45, 600, 40)).Lines = QStringList{QStringLiteral("[Chart Description]")};
    page.AddMemo(QRect(10, 85, 600, 14)).Lines =
        QStringList{QStringLiteral("Teacher: [Teacher], [Class Name]")};
    // The master data band over "ChartSource" spans y 120 to 144, so the two memos at y 122 repeat
    // once for each chart entry.
    AddTestBand(page, TBandKind::bkMasterData, 120, 24, QStringLiteral("ChartSource"));
    page.AddMemo(QRect(10, 122, 300, 18)).Lines = QStringList{QStringLiteral("[Chart Name]")};
    page.AddMemo(QRect(320, 122, 100, 18)).Lines = QStringList{QStringLiteral("[Chart Value]")};
    page.LinkObjectsToBands();
    report.SaveToFile(path);
}

}  // namespace

// Each test starts from init's fresh state: a temporary folder holding both templates, the class
// book charted by a new chart form, a report component, the dialog pointed at that folder, a PDF
// printer that records what it prints, and a scripted prompter answering any message.
class TestPrintChart : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void init();
    void cleanup();

    void bothDisablesPreviewAndKeepsItsChoice();
    void bothPrintsTheDescriptionThenThePicture();
    void eachOptionPrintsItsTemplate_data();
    void eachOptionPrintsItsTemplate();
    void histogramDescriptionHasOneRowPerRange();
    void oneGradesResultsAreNamedByStudent();
    void missingTemplateIsReportedAndNothingPrints();
    void printCommandNeedsAReportComponent();
    void chartIsHeadedWithTheChartedBook();

  private:
    // Lives for the whole run, because XDG_RUNTIME_DIR points at it from initTestCase onwards.
    QTemporaryDir runtime_;
    std::unique_ptr<QTemporaryDir> dir_;
    TGradebookData book_;
    std::unique_ptr<TChartForm> form_;
    std::unique_ptr<TGBReports> reports_;
    std::unique_ptr<TPrintChartDlg> dialog_;
    std::unique_ptr<TPdfPrinting> printing_;
    std::unique_ptr<TScriptedPrompter> prompter_;
    // Installs prompter_ for as long as it lives, so cleanup destroys it before prompter_.
    std::unique_ptr<TScopedPrompter> scoped_;
};

void TestPrintChart::initTestCase() {
    QVERIFY(runtime_.isValid());
    // Qt warns when the runtime folder is not private to its owner, so the permissions are
    // narrowed before the variable points at it.
    QFile::setPermissions(runtime_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtime_.path().toUtf8());
    QStandardPaths::setTestModeEnabled(true);
}

void TestPrintChart::init() {
    // Settings such as ShowLetters are shared, so they are reset before each test.
    ResetDataSettings();
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    WritePictureTemplate(dir_->filePath(kChartTemplate));
    WriteTextTemplate(dir_->filePath(kChartTextTemplate));
    MakeClassBook(book_);
    form_ = std::make_unique<TChartForm>();
    // With -1 and -1 the form charts the class averages of each grade, as the description checked
    // in bothPrintsTheDescriptionThenThePicture shows.
    form_->Load(book_, -1, -1);
    reports_ = std::make_unique<TGBReports>();
    dialog_ = std::make_unique<TPrintChartDlg>();
    dialog_->SetTemplateFolder(dir_->path());
    // Records for each printed report its title, its output file and its printed lines, in print
    // order.
    printing_ = std::make_unique<TPdfPrinting>(dir_->path());
    prompter_ = std::make_unique<TScriptedPrompter>();
    scoped_ = std::make_unique<TScopedPrompter>(*prompter_);
}

void TestPrintChart::cleanup() {
    // Torn down in reverse of init; dir_ goes last so the templates and printed files stay until
    // the printing and the form are gone.
    scoped_.reset();
    prompter_.reset();
    printing_.reset();
    dialog_.reset();
    reports_.reset();
    form_.reset();
    dir_.reset();
}

void TestPrintChart::bothDisablesPreviewAndKeepsItsChoice() {
    auto* preview = dialog_->findChild<QCheckBox*>(QStringLiteral("PreviewBox"));
    // Graphic is the dialog's starting option.
    QCOMPARE(dialog_->Option(), cpGraphic);
    preview->setChecked(true);
    // Choosing Both unchecks and disables Preview; leaving Both restores the choice held before
    // it, checked here and unchecked in the second round.
    dialog_->SetOption(cpBoth);
    QVERIFY(!preview->isChecked());
    QVERIFY(!preview->isEnabled());
    dialog_->SetOption(cpDescription);
    QVERIFY(preview->isEnabled());
    QVERIFY2(preview->isChecked(), "the preview choice comes back");
    preview->setChecked(false);
    dialog_->SetOption(cpBoth);
    dialog_->SetOption(cpGraphic);
    QVERIFY(!preview->isChecked());
}

void TestPrintChart::bothPrintsTheDescriptionThenThePicture() {
    dialog_->findChild<QCheckBox*>(QStringLiteral("PreviewBox"))->setChecked(true);
    // Preview is checked first so the test shows that Both still prints straight to files without
    // previewing.
    dialog_->SetOption(cpBoth);
    dialog_->PrintChart(*form_, *reports_);
    // The text report is printed before the picture report, so Lines[0] holds the description.
    QCOMPARE(printing_->Titles, QStringList({"Chart Text", "Chart Picture"}));
    for (const QString& file : printing_->Files) {
        QVERIFY2(QFileInfo(file).size() > 0, qPrintable(file));
    }
    QVERIFY(QFileInfo::exists(ChartPicturePath()));
    // No message was shown while printing.
    QVERIFY(prompter_->Shown().empty());
    // Class averages, highest first: Quiz One 86.7, Essay Three 81.7, Test Two 77.
    const QStringList& text = printing_->Lines[0];
    QVERIFY2(text.contains(QStringLiteral("An line graph of valid class averages.")),
             qPrintable(text.join('|')));
    const int quiz = text.indexOf(QStringLiteral("Quiz One"));
    const int test = text.indexOf(QStringLiteral("Test Two"));
    // Quiz One must come before Test Two, following the highest-first order of the class averages.
    QVERIFY2(quiz >= 0 && test > quiz, qPrintable(text.join('|')));
    QVERIFY(text.contains(QStringLiteral("77")));
}

void TestPrintChart::eachOptionPrintsItsTemplate_data() {
    QTest::addColumn<int>("option");
    QTest::addColumn<QStringList>("printed");
    // The option goes in as an int and is cast back in the test.
    QTest::newRow("graphic") << int(cpGraphic) << QStringList{"Chart Picture"};
    QTest::newRow("description") << int(cpDescription) << QStringList{"Chart Text"};
}

void TestPrintChart::eachOptionPrintsItsTemplate() {
    QFETCH(int, option);
    QFETCH(QStringList, printed);
    dialog_->SetOption(static_cast<TChartPrintOption>(option));
    dialog_->PrintChart(*form_, *reports_);
    QCOMPARE(printing_->Titles, printed);
    // The report component is left holding the last template printed.
    QCOMPARE(reports_->Report().Title, printed.last());
}

void TestPrintChart::histogramDescriptionHasOneRowPerRange() {
    // Switches the chart to a histogram, whose description names each score range.
    form_->findChild<QAction*>(QStringLiteral("HistoButton"))->trigger();
    dialog_->SetOption(cpDescription);
    dialog_->PrintChart(*form_, *reports_);
    QCOMPARE(printing_->Titles.size(), 1);
    const QStringList& text = printing_->Lines[0];
    for (const char* row : {"Histogram >=90", "Histogram >=80 and <90", "Histogram >=70 and <80",
                            "Histogram >=0 and <60"}) {
        QVERIFY2(text.contains(QLatin1String(row)), qPrintable(text.join('|')));
    }
    QVERIFY2(text.join(' ').contains("histogram data derived from"), qPrintable(text.join('|')));
}

// One grade's results are labelled with the students' initials: the rows name students.
void TestPrintChart::oneGradesResultsAreNamedByStudent() {
    // Passing 1 charts a single grade; the form reports it as item 2, named Test Two in the text
    // below.
    form_->Load(book_, 1, -1);
    QCOMPARE(form_->GradeItem(), 2);
    dialog_->SetOption(cpDescription);
    dialog_->PrintChart(*form_, *reports_);
    // value(0) yields an empty list if nothing printed, so the checks below fail instead of
    // indexing out of range.
    const QStringList& text = printing_->Lines.value(0);
    for (const char* name : {"Ann Lee", "Bob Ray", "Cal Doe", "Dee Fox"})
        QVERIFY2(text.contains(QLatin1String(name)), qPrintable(text.join('|')));
    QVERIFY2(text.join(' ').contains("valid student results for Test Two"),
             qPrintable(text.join('|')));
}

void TestPrintChart::missingTemplateIsReportedAndNothingPrints() {
    // With the text template gone, Both must print neither report: one message is shown and
    // answered OK, and nothing prints, though the picture template still exists.
    QVERIFY(QFile::remove(dir_->filePath(kChartTextTemplate)));
    dialog_->SetOption(cpBoth);
    prompter_->Answer(TButton::btOK);
    dialog_->PrintChart(*form_, *reports_);
    QCOMPARE(prompter_->Shown().size(), std::size_t{1});
    QVERIFY(printing_->Titles.isEmpty());
}

void TestPrintChart::printCommandNeedsAReportComponent() {
    QAction* print = form_->findChild<QAction*>(QStringLiteral("PrintButton"));
    // The print command stays disabled until SetPrinting gets a report component, and passing
    // nullptr disables it again.
    QVERIFY(!print->isEnabled());
    form_->SetPrinting(reports_.get(), dialog_.get());
    QVERIFY(print->isEnabled());
    form_->SetPrinting(nullptr);
    QVERIFY(!print->isEnabled());
}

// The header shows the book being charted: before any other report was printed, and after
// another class was charted.
void TestPrintChart::chartIsHeadedWithTheChartedBook() {
    // The teacher and class are changed after init loaded the form, yet the first print must show
    // them.
    book_.Teacher = "Ms Park";
    book_.ClassName = "Biology";
    dialog_->SetOption(cpDescription);
    dialog_->PrintChart(*form_, *reports_);
    TGradebookData other;
    MakeClassBook(other);
    other.Teacher = "Mr Cole";
    other.ClassName = "Chemistry";
    form_->Load(other, -1, -1);
    dialog_->PrintChart(*form_, *reports_);
    // Reloads book_ so the form ends on the fixture's book rather than the local other.
    form_->Load(book_, -1, -1);
    QCOMPARE(printing_->Lines.size(), 2);
    QVERIFY2(printing_->Lines[0].contains(QStringLiteral("Teacher: Ms Park, Biology")),
             qPrintable(printing_->Lines[0].join('|')));
    QVERIFY2(printing_->Lines[1].contains(QStringLiteral("Teacher: Mr Cole, Chemistry")),
             qPrintable(printing_->Lines[1].join('|')));
}

QTEST_MAIN(TestPrintChart)
#include "tst_print_chart.moc"
