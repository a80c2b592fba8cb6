// The report templates shipped beside the programs: each one renders the sample class to a PDF
// whose text (read back with pdftotext) shows the class's names, grades and averages.

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "book_generator.h"
#include "chart_provider.h"
#include "gb_reports.h"
#include "gbglobals.h"
#include "gbutils.h"
#include "gradebook.h"
#include "paths.h"
#include "report_builder.h"
#include "report_output.h"
#include "template_format.h"

using namespace tq;

namespace {

QString ShippedPath(const QString& fileName) {
    return QDir(QStringLiteral(TQ_PROGRAM_DIR)).filePath(fileName);
}

QString Text(const std::string& text) { return QString::fromStdString(text); }

// A student's average as the reports print it: "87.5%".
QString AverageText(const TStudent& student) {
    return Text(FormatReal(student.Average)) + QLatin1Char('%');
}

// An entry as "[Grade Entry]" prints it, in the chosen print kind.
QString EntryAsPrinted(const TGradebookData& book, int i, int j) {
    return Text(book.EntryText(i, j, DataSettings().GradeEntryPrintKind));
}

// A report rendered to PDF: the text of each page, the warnings of the preparation and the
// report component's book (sorted and recomputed as the report printed it).
struct TRendered {
    QStringList Pages;
    QStringList Warnings;
    std::unique_ptr<TGBReports> Reports;

    const TGradebookData& Book() const { return Reports->ReportGradebook(); }
    QString All() const { return Pages.join(QLatin1Char('\f')); }
};

QStringList PdfPages(const QString& path) {
    QProcess process;
    process.start(QStandardPaths::findExecutable(QStringLiteral("pdftotext")),
                  {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!process.waitForFinished(30000)) return {};
    QStringList pages = QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) pages.removeLast();
    return pages;
}

// The first line of `page` containing `text`; empty when none does.
QString LineWith(const QString& page, const QString& text) {
    for (const QString& line : page.split(QLatin1Char('\n')))
        if (line.contains(text)) return line;
    return {};
}

// Whether `line` holds the texts in this order.
bool InOrder(const QString& line, const QStringList& texts) {
    qsizetype at = 0;
    for (const QString& text : texts) {
        at = line.indexOf(text, at);
        if (at < 0) return false;
        at += text.size();
    }
    return true;
}

// A chart of three students' averages, labelled with their initials.
class TFakeChart : public TChartProvider {
  public:
    explicit TFakeChart(const TGBReports& reports) : reports_(reports) {}
    TChartDescription Description() const override {
        TChartDescription description;
        description.Style = TChartStyle::cs3DBar;
        return description;
    }
    int RowCount() const override { return 3; }
    // The initials are made when the report starts.
    QString RowLabel(int row) const override {
        return Text(reports_.ReportGradebook().Students[row].Initials);
    }
    double RowValue(int row) const override { return 90.5 - 10 * row; }
    double RowLowerBound(int) const override { return 0; }

  private:
    const TGBReports& reports_;
};

}  // namespace

class TestShippedTemplates : public QObject {
    Q_OBJECT

  private:
    TGradebookData sample_;
    QTemporaryDir dir_;
    // The private folder of the chart picture lies in here, not in the user's own.
    QTemporaryDir runtime_;

    // Prepares the shipped template over `book`, writes the PDF and reads its text back.
    void Render(const QString& fileName, const TGradebookData& book, TRendered& out,
                bool withChart = false) {
        const QString path = ShippedPath(fileName);
        QVERIFY2(QFileInfo::exists(path),
                 qPrintable(path + " is missing: build tq_report_templates"));
        out.Reports = std::make_unique<TGBReports>();
        TGBReports& reports = *out.Reports;
        reports.AssignGradebook(book);
        TFakeChart chart(reports);
        if (withChart) reports.SetChart(&chart);
        reports.Report().LoadFromFile(path);
        TPrepareOptions options;
        options.Now = QDateTime(QDate(2026, 3, 14), QTime(9, 30));
        const TPrepareResult result = PrepareReport(reports.Report(), options);
        reports.SetChart(nullptr);
        QVERIFY2(result.Ok(), qPrintable(result.Error));
        out.Warnings = result.Prepared->Warnings;
        const QString pdf =
            dir_.filePath(QFileInfo(fileName).completeBaseName() + QLatin1Char('_') +
                          QFileInfo(fileName).suffix() + QStringLiteral(".pdf"));
        WritePdfFile(*result.Prepared, pdf);
        out.Pages = PdfPages(pdf);
        QCOMPARE(out.Pages.size(), result.Prepared->PageCount());
        // Every name was answered, every page numbered.
        const QString all = out.All();
        QVERIFY2(!all.contains(QLatin1String("Internal Error")), qPrintable(all));
        QVERIFY2(!all.contains(QLatin1Char('[')), qPrintable(all));
        const QString total = QString::number(out.Pages.size());
        for (int p = 0; p < out.Pages.size(); ++p)
            QVERIFY2(out.Pages[p].contains(QStringLiteral("Page %1 of %2").arg(p + 1).arg(total)),
                     qPrintable(out.Pages[p]));
        QVERIFY(out.Pages.first().contains(Text(book.School)));
        QVERIFY(out.Pages.first().contains(QStringLiteral("Teacher: ") + Text(book.Teacher)));
        QVERIFY(out.Pages.first().contains(Text(book.ClassName + " " + book.ClassNumber)));
        QVERIFY(out.Pages.first().contains(
            QLocale().toString(QDate(2026, 3, 14), QLocale::ShortFormat)));
    }

  private slots:
    void initTestCase() {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext (poppler-utils) is not installed");
        QVERIFY(dir_.isValid());
        QVERIFY(runtime_.isValid());
        qputenv("XDG_RUNTIME_DIR", runtime_.path().toUtf8());
        sample_.LoadFromFile(TQ_SOURCE_DIR "/examples/sample.gbd");
    }

    void init() { ResetDataSettings(); }

    void settingsBlocks_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("gradeSort");
        QTest::newRow("gradebook.tqr") << "gradebook.tqr" << int{gbgradebook} << 0;
        QTest::newRow("criteria.tqr") << "criteria.tqr" << int{gbcriteria} << 4;
        QTest::newRow("progress.tqr") << "progress.tqr" << int{gbprogress} << 0;
        QTest::newRow("gradebook.grt") << "gradebook.grt" << int{gbgradebook} << 0;
        QTest::newRow("criteria.grt") << "criteria.grt" << int{gbcriteria} << 4;
        QTest::newRow("progress.grt") << "progress.grt" << int{gbprogress} << 0;
        QTest::newRow("grades.grt") << "grades.grt" << int{gbgrades} << 0;
        QTest::newRow("chart.frf") << "chart.frf" << int{gbnone} << 0;
        QTest::newRow("charttext.frf") << "charttext.frf" << int{gbnone} << 0;
    }

    // Each template carries the settings of its type, a title, and the bands its type needs.
    void settingsBlocks() {
        QFETCH(QString, file);
        QFETCH(int, type);
        QFETCH(int, gradeSort);
        TReportSettingsBlock block{};
        block.fill(0xEE);
        QVERIFY(ReadTemplateSettings(ShippedPath(file), block));
        QCOMPARE(int{block[0]}, type);
        QCOMPARE(int{block[1]}, gradeSort);
        QCOMPARE(int{block[2]}, 0);
        for (int i = 3; i <= 6; ++i) QCOMPARE(int{block[static_cast<std::size_t>(i)]}, 1);
        QVERIFY(!ReadTemplateTitle(ShippedPath(file)).isEmpty());

        TGBReport report;
        report.LoadFromFile(ShippedPath(file));
        const std::uint16_t required = ReportTypeRecord(type).Required;
        QCOMPARE(report.GetBandsPresent() & required, required);
        // Saved from the designer, the template keeps its own teacher and school lines.
        const int objects = report.Page(0).Count();
        report.EnsureTeacherAndSchool();
        QCOMPARE(report.Page(0).Count(), objects);
        // The designer's band operations keep the shipped band set.
        if (type != gbnone) {
            const std::uint16_t present = report.GetBandsPresent();
            report.SetBands(present);
            QCOMPARE(report.GetBandsPresent(), present);
        }
    }

    void gradebookCrosstab_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("letters");
        QTest::newRow("standard") << "gradebook.tqr" << true;
        QTest::newRow("default") << "gradebook.grt" << false;
    }

    // One row per student with every entry in grade order, then the average (and letter); one
    // column per grade with its class average.
    void gradebookCrosstab() {
        QFETCH(QString, file);
        QFETCH(bool, letters);
        TRendered out;
        Render(file, sample_, out);
        if (QTest::currentTestFailed()) return;
        QCOMPARE(out.Pages.size(), 1);
        const QString page = out.Pages.first();
        const TGradebookData& book = out.Book();
        QVERIFY(page.contains(QLatin1String("Midterm")));
        QVERIFY(page.contains(QLatin1String("Class average")));
        for (int j = 0; j < book.Students.Count(); ++j) {
            const TStudent& student = book.Students[j];
            const QString line = LineWith(page, Text(student.Name));
            QStringList expected = {Text(student.Name)};
            for (int i = 0; i < book.Grades.Count(); ++i)
                if (!book.Entry(i, j).empty()) expected << EntryAsPrinted(book, i, j);
            expected << AverageText(student);
            if (letters) expected << Text(book.LetterFor(student.Average));
            QVERIFY2(InOrder(line, expected), qPrintable(line + " | " + expected.join('|')));
        }
        const QString classLine = LineWith(page, QStringLiteral("Class average"));
        QStringList averages;
        for (const auto& grade : book.Grades)
            if (grade->ClassAverageValid)
                averages << Text(FormatReal(grade->ClassAverage)) + QLatin1Char('%');
        QVERIFY2(InOrder(classLine, averages), qPrintable(classLine));
    }

    // A class with more grades than fit across the page continues on further pages: names on
    // every page, the averages after the last grade only.
    void gradebookCrosstabFlowsOntoContinuationPages() {
        TGradebookData book;
        GenerateBook(book, TGeneratorOptions{8, 40, 3, 11});
        TRendered out;
        Render(QStringLiteral("gradebook.tqr"), book, out);
        if (QTest::currentTestFailed()) return;
        QVERIFY2(out.Pages.size() >= 3, qPrintable(out.All()));
        const TGradebookData& copy = out.Book();
        for (const QString& page : out.Pages)
            for (const auto& student : copy.Students)
                QVERIFY2(page.contains(Text(student->Name)), qPrintable(page));
        for (int p = 0; p < out.Pages.size(); ++p)
            QCOMPARE(out.Pages[p].contains(QLatin1String("Average")), p == out.Pages.size() - 1);
        const QString last = out.Pages.last();
        for (const auto& student : copy.Students)
            QVERIFY(InOrder(LineWith(last, Text(student->Name)),
                            {Text(student->Name), AverageText(*student)}));
    }

    void criteriaByCategory_data() {
        QTest::addColumn<QString>("file");
        QTest::newRow("standard") << "criteria.tqr";
        QTest::newRow("default") << "criteria.grt";
    }

    // Categories in order, each followed by its grades and a line with its share of the grade.
    void criteriaByCategory() {
        QFETCH(QString, file);
        TRendered out;
        Render(file, sample_, out);
        if (QTest::currentTestFailed()) return;
        const QString all = out.All();
        const TGradebookData& book = out.Book();
        qsizetype at = 0;
        for (int c = 0; c < book.Categories.Count(); ++c) {
            const TCategory& category = book.Categories[c];
            at = all.indexOf(Text(category.Name), at);
            QVERIFY2(at >= 0, category.Name.c_str());
            for (const auto& grade : book.Grades) {
                if (grade->CategoryIndex != c) continue;
                const QString line = LineWith(all.mid(at), Text(grade->Name));
                QVERIFY2(InOrder(line, {Text(grade->Name), Text(FormatReal(grade->Points)),
                                        Text(FormatReal(grade->PercentOfGrade * 100)) + "%"}),
                         qPrintable(line));
            }
            const QString share = Text(category.Name) + QStringLiteral(": ") +
                                  Text(FormatReal(category.Percent)) +
                                  QStringLiteral("% of the final grade");
            at = all.indexOf(share, at);
            QVERIFY2(at >= 0, qPrintable(share + "\n" + all));
            const QString dropLine = LineWith(all.mid(at), share);
            QCOMPARE(dropLine.contains(QLatin1String("Drop the Lowest")), category.DropLowest > 0);
        }
    }

    void progressOneSectionPerStudent_data() {
        QTest::addColumn<QString>("file");
        QTest::newRow("standard") << "progress.tqr";
        QTest::newRow("default") << "progress.grt";
    }

    // Each student on a page of their own: every grade with the entry and its percent, the
    // dropped grades marked, the average and letter at the end.
    void progressOneSectionPerStudent() {
        QFETCH(QString, file);
        TRendered out;
        Render(file, sample_, out);
        if (QTest::currentTestFailed()) return;
        const TGradebookData& book = out.Book();
        QCOMPARE(out.Pages.size(), book.Students.Count());
        int dropped = 0;
        for (int j = 0; j < book.Students.Count(); ++j) {
            const QString& page = out.Pages[j];
            const TStudent& student = book.Students[j];
            QVERIFY(page.contains(Text(student.Name)));
            for (int k = 0; k < book.Students.Count(); ++k)
                if (k != j) QVERIFY(!page.contains(Text(book.Students[k].Name)));
            const QString average = LineWith(page, QStringLiteral("Current average"));
            QVERIFY2(
                InOrder(average, {AverageText(student), Text(book.LetterFor(student.Average))}),
                qPrintable(average));
            for (int i = 0; i < book.Grades.Count(); ++i) {
                const std::string entry = book.Entry(i, j);
                if (entry.empty() || entry.front() == 'E') continue;
                const QString line = LineWith(page, Text(book.Grades[i].Name) + QLatin1Char(' '));
                QVERIFY2(InOrder(line, {Text(book.Grades[i].Name), EntryAsPrinted(book, i, j),
                                        Text(book.EntryText(i, j, efPercent))}),
                         qPrintable(line));
                if (!line.trimmed().endsWith(QLatin1String("Dropped"))) continue;
                ++dropped;
                QCOMPARE(book.Grades[i].CategoryIndex, 0);
            }
        }
        // Only homework drops a grade, the lowest of each student's.
        QVERIFY2(dropped >= book.Students.Count(), qPrintable(out.All()));
    }

    // Each grade's section lists every student's entry and ends with the class average.
    void gradesByGrade() {
        TRendered out;
        Render(QStringLiteral("grades.grt"), sample_, out);
        if (QTest::currentTestFailed()) return;
        const QString all = out.All();
        const TGradebookData& book = out.Book();
        qsizetype at = 0;
        for (int i = 0; i < book.Grades.Count(); ++i) {
            at = all.indexOf(Text(book.Grades[i].Name), at);
            QVERIFY2(at >= 0, book.Grades[i].Name.c_str());
            const QString section = all.mid(at);
            const QString first = LineWith(section, Text(book.Students[0].Name));
            QVERIFY2(InOrder(first, {Text(book.Students[0].Name), EntryAsPrinted(book, i, 0)}),
                     qPrintable(first));
            const TGrade& grade = book.Grades[i];
            const QString line = LineWith(section, QStringLiteral("Class average:"));
            if (grade.ClassAverageValid) {
                const QString average = Text(FormatReal(grade.ClassAverage)) + "%";
                QVERIFY2(InOrder(line, {average, Text(book.LetterFor(grade.ClassAverage))}),
                         qPrintable(line));
            } else {
                QVERIFY2(!line.contains(QLatin1Char('%')), qPrintable(line));
            }
        }
    }

    // The chart description and one row per chart entry, named after the charted student.
    void chartDescriptionAndRows() {
        TRendered out;
        Render(QStringLiteral("charttext.frf"), sample_, out, true);
        if (QTest::currentTestFailed()) return;
        const QString all = out.All();
        QVERIFY(all.contains(QLatin1String("A 3 dimensional bar chart of valid weighted")));
        const TGradebookData& book = out.Book();
        for (int row = 0; row < 3; ++row) {
            const TStudent& student = book.Students[row];
            const QString line = LineWith(all, Text(student.Name));
            QVERIFY2(InOrder(line, {QString::number(row + 1), Text(student.Initials),
                                    Text(student.Name), Text(FormatReal(90.5 - 10 * row))}),
                     qPrintable(line));
        }
        QVERIFY(LineWith(all, Text(book.Students[3].Name)).isEmpty());
    }

    // The chart picture is read from the private folder; without one the chart prints with its
    // description and a warning says why.
    void chartPicture() {
        TRendered out;
        Render(QStringLiteral("chart.frf"), sample_, out, true);
        if (QTest::currentTestFailed()) return;
        QCOMPARE(out.Pages.size(), 1);
        QVERIFY(out.All().contains(QLatin1String("A 3 dimensional bar chart")));
        QCOMPARE(out.Warnings.size(), 1);

        QFile picture(QDir(PrivateTempFolder()).filePath(QStringLiteral("graphtmp.svg")));
        QVERIFY(picture.open(QIODevice::WriteOnly));
        picture.write(
            "<svg xmlns='http://www.w3.org/2000/svg' width='400' height='300'>"
            "<rect x='10' y='10' width='100' height='200' fill='navy'/>"
            "</svg>");
        picture.close();
        Render(QStringLiteral("chart.frf"), sample_, out, true);
        if (QTest::currentTestFailed()) return;
        QVERIFY2(out.Warnings.isEmpty(), qPrintable(out.Warnings.join('\n')));
    }
};

QTEST_MAIN(TestShippedTemplates)
#include "tst_shipped_templates.moc"
