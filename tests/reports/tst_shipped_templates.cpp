// The report templates shipped beside the programs: each one prepares the sample class into
// pages whose text items show the class's names, grades and averages, and prints to a PDF.
// The checks read the prepared pages (each text with its box), never the PDF's text lines:
// where a cell wraps depends on the fonts the machine has.

#include <QDir>
#include <QFile>
#include <QFileInfo>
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

// A text without its white space: how it compares whatever the lines it was wrapped into.
QString Squeezed(const QString& text) {
    QString squeezed;
    for (const QChar c : text)
        if (!c.isSpace()) squeezed += c;
    return squeezed;
}

// A student's average as the reports print it: "87.5%".
QString AverageText(const TStudent& student) {
    return Text(FormatReal(student.Average)) + QLatin1Char('%');
}

// An entry as "[Grade Entry]" prints it, in the chosen print kind.
QString EntryAsPrinted(const TGradebookData& book, int i, int j) {
    return Text(book.EntryText(i, j, DataSettings().GradeEntryPrintKind));
}

struct TTextItem {
    int Page = 0;
    QRect Rect;
    // The lines as printed, joined without white space.
    QString Text;
};

// The text items of a prepared report in reading order: page by page, top to bottom, left to
// right.
class TPrintedText {
  public:
    explicit TPrintedText(const TPreparedReport& report) {
        for (int p = 0; p < report.PageCount(); ++p) {
            const auto begin = items_.size();
            for (const TPreparedItem& item : report.Pages[static_cast<std::size_t>(p)].Items)
                if (!item.Lines.isEmpty())
                    items_.push_back({p, item.Rect, Squeezed(item.Lines.join(QString()))});
            std::stable_sort(items_.begin() + static_cast<std::ptrdiff_t>(begin), items_.end(),
                             [](const TTextItem& a, const TTextItem& b) {
                                 return a.Rect.y() != b.Rect.y() ? a.Rect.y() < b.Rect.y()
                                                                 : a.Rect.x() < b.Rect.x();
                             });
        }
    }

    // The index of the first item from `from` on that holds `text` (or, with `whole`, is
    // `text`); -1 when there is none.
    qsizetype Find(const QString& text, qsizetype from = 0, bool whole = false) const {
        const QString wanted = Squeezed(text);
        for (qsizetype i = std::max<qsizetype>(from, 0); i < Size(); ++i) {
            const QString& item = items_[static_cast<std::size_t>(i)].Text;
            if (whole ? item == wanted : item.contains(wanted)) return i;
        }
        return -1;
    }

    // The texts of the row item `index` lies in: the items of its page that share some of its
    // height, left to right, each ended by '|'. Empty for -1.
    QString Row(qsizetype index) const {
        if (index < 0) return {};
        const TTextItem& of = items_[static_cast<std::size_t>(index)];
        std::vector<const TTextItem*> row;
        for (const TTextItem& item : items_)
            if (item.Page == of.Page && item.Rect.top() < of.Rect.top() + of.Rect.height() &&
                of.Rect.top() < item.Rect.top() + item.Rect.height())
                row.push_back(&item);
        std::stable_sort(row.begin(), row.end(), [](const TTextItem* a, const TTextItem* b) {
            return a->Rect.x() < b->Rect.x();
        });
        QString text;
        for (const TTextItem* item : row) text += item->Text + QLatin1Char('|');
        return text;
    }

    // The row of the first item from `from` on holding `text`; empty when none does.
    QString RowWith(const QString& text, qsizetype from = 0, bool whole = false) const {
        return Row(Find(text, from, whole));
    }

    // The index of the first item of page `page`; the item count when there is none.
    qsizetype PageStart(int page) const {
        const auto first =
            std::find_if(items_.begin(), items_.end(),
                         [page](const TTextItem& item) { return item.Page >= page; });
        return static_cast<qsizetype>(first - items_.begin());
    }

    // The text of page `page`, item by item, each ended by '|'.
    QString Page(int page) const {
        QString text;
        for (const TTextItem& item : items_)
            if (item.Page == page) text += item.Text + QLatin1Char('|');
        return text;
    }
    bool PageHolds(int page, const QString& text) const {
        return Page(page).contains(Squeezed(text));
    }
    QString All() const {
        QString text;
        for (const TTextItem& item : items_) text += item.Text + QLatin1Char('|');
        return text;
    }
    qsizetype Size() const { return static_cast<qsizetype>(items_.size()); }

  private:
    std::vector<TTextItem> items_;
};

// Whether `row` holds the texts in this order.
bool InOrder(const QString& row, const QStringList& texts) {
    qsizetype at = 0;
    for (const QString& text : texts) {
        const QString wanted = Squeezed(text);
        at = row.indexOf(wanted, at);
        if (at < 0) return false;
        at += wanted.size();
    }
    return true;
}

// A prepared report: its text, the warnings of the preparation and the report component's
// book (sorted and recomputed as the report printed it).
struct TRendered {
    std::shared_ptr<TPreparedReport> Prepared;
    std::unique_ptr<TPrintedText> Printed;
    QStringList Warnings;
    std::unique_ptr<TGBReports> Reports;

    const TGradebookData& Book() const { return Reports->ReportGradebook(); }
    const TPrintedText& Items() const { return *Printed; }
    int PageCount() const { return Prepared->PageCount(); }
};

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

    // Prepares the shipped template over `book` and prints it to a PDF.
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
        out.Prepared = result.Prepared;
        out.Printed = std::make_unique<TPrintedText>(*out.Prepared);
        out.Warnings = out.Prepared->Warnings;
        const QString pdf =
            dir_.filePath(QFileInfo(fileName).completeBaseName() + QLatin1Char('_') +
                          QFileInfo(fileName).suffix() + QStringLiteral(".pdf"));
        WritePdfFile(*out.Prepared, pdf);
        QFile written(pdf);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QVERIFY(written.read(5) == "%PDF-");
        // Every name was answered, every page numbered: progress reports within the student
        // (each student of the books rendered here takes one page), the others across the report.
        const TPrintedText& items = out.Items();
        QVERIFY2(!items.All().contains(QLatin1String("InternalError")), qPrintable(items.All()));
        QVERIFY2(!items.All().contains(QLatin1Char('[')), qPrintable(items.All()));
        const bool numberedPerStudent = QFileInfo(fileName).baseName() == QLatin1String("progress");
        const int total = out.PageCount();
        for (int p = 0; p < total; ++p) {
            const QString number = numberedPerStudent
                                       ? QStringLiteral("Page 1 of 1")
                                       : QStringLiteral("Page %1 of %2").arg(p + 1).arg(total);
            QVERIFY2(items.PageHolds(p, number), qPrintable(items.Page(p)));
        }
        QVERIFY(items.PageHolds(0, Text(book.School)));
        QVERIFY(items.PageHolds(0, QStringLiteral("Teacher: ") + Text(book.Teacher)));
        QVERIFY(items.PageHolds(0, Text(book.ClassName + " " + book.ClassNumber)));
        QVERIFY(items.PageHolds(0, QLocale().toString(QDate(2026, 3, 14), QLocale::ShortFormat)));
    }

  private slots:
    void initTestCase() {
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
        QCOMPARE(out.PageCount(), 1);
        const TPrintedText& items = out.Items();
        const TGradebookData& book = out.Book();
        QVERIFY(items.PageHolds(0, QStringLiteral("Midterm")));
        QVERIFY(items.PageHolds(0, QStringLiteral("Class average")));
        for (int j = 0; j < book.Students.Count(); ++j) {
            const TStudent& student = book.Students[j];
            const QString line = items.RowWith(Text(student.Name), 0, true);
            QStringList expected = {Text(student.Name)};
            for (int i = 0; i < book.Grades.Count(); ++i)
                if (!book.Entry(i, j).empty()) expected << EntryAsPrinted(book, i, j);
            expected << AverageText(student);
            if (letters) expected << Text(book.LetterFor(student.Average));
            QVERIFY2(InOrder(line, expected), qPrintable(line + " | " + expected.join('|')));
        }
        const QString classLine = items.RowWith(QStringLiteral("Class average"), 0, true);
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
        const TPrintedText& items = out.Items();
        QVERIFY2(out.PageCount() >= 3, qPrintable(items.All()));
        const TGradebookData& copy = out.Book();
        const int last = out.PageCount() - 1;
        for (int p = 0; p <= last; ++p) {
            for (const auto& student : copy.Students)
                QVERIFY2(items.PageHolds(p, Text(student->Name)), qPrintable(items.Page(p)));
            QCOMPARE(items.PageHolds(p, QStringLiteral("Average")), p == last);
        }
        for (const auto& student : copy.Students) {
            const QString row = items.RowWith(Text(student->Name), items.PageStart(last), true);
            QVERIFY2(InOrder(row, {Text(student->Name), AverageText(*student)}), qPrintable(row));
        }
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
        const TPrintedText& items = out.Items();
        const TGradebookData& book = out.Book();
        qsizetype at = 0;
        for (int c = 0; c < book.Categories.Count(); ++c) {
            const TCategory& category = book.Categories[c];
            at = items.Find(Text(category.Name), at);
            QVERIFY2(at >= 0, category.Name.c_str());
            for (const auto& grade : book.Grades) {
                if (grade->CategoryIndex != c) continue;
                const QString line = items.RowWith(Text(grade->Name), at, true);
                QVERIFY2(InOrder(line, {Text(grade->Name), Text(FormatReal(grade->Points)),
                                        Text(FormatReal(grade->PercentOfGrade * 100)) + "%"}),
                         qPrintable(line));
            }
            const QString share = Text(category.Name) + QStringLiteral(": ") +
                                  Text(FormatReal(category.Percent)) +
                                  QStringLiteral("% of the final grade");
            at = items.Find(share, at);
            QVERIFY2(at >= 0, qPrintable(share + "\n" + items.All()));
            QCOMPARE(items.Row(at).contains(QLatin1String("DroptheLowest")),
                     category.DropLowest > 0);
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
        const TPrintedText& items = out.Items();
        const TGradebookData& book = out.Book();
        QCOMPARE(out.PageCount(), book.Students.Count());
        int dropped = 0;
        for (int j = 0; j < book.Students.Count(); ++j) {
            const TStudent& student = book.Students[j];
            QVERIFY(items.PageHolds(j, Text(student.Name)));
            for (int k = 0; k < book.Students.Count(); ++k)
                if (k != j) QVERIFY(!items.PageHolds(j, Text(book.Students[k].Name)));
            const qsizetype page = items.PageStart(j);
            const QString average = items.RowWith(QStringLiteral("Current average"), page);
            QVERIFY2(
                InOrder(average, {AverageText(student), Text(book.LetterFor(student.Average))}),
                qPrintable(average));
            for (int i = 0; i < book.Grades.Count(); ++i) {
                const std::string entry = book.Entry(i, j);
                if (entry.empty() || entry.front() == 'E') continue;
                const QString line = items.RowWith(Text(book.Grades[i].Name), page, true);
                QVERIFY2(InOrder(line, {Text(book.Grades[i].Name), EntryAsPrinted(book, i, j),
                                        Text(book.EntryText(i, j, efPercent))}),
                         qPrintable(line));
                if (!line.endsWith(QLatin1String("|Dropped|"))) continue;
                ++dropped;
                QCOMPARE(book.Grades[i].CategoryIndex, 0);
            }
        }
        // Only homework drops a grade, the lowest of each student's.
        QVERIFY2(dropped >= book.Students.Count(), qPrintable(items.All()));
    }

    // Each grade's section lists every student's entry and ends with the class average.
    void gradesByGrade() {
        TRendered out;
        Render(QStringLiteral("grades.grt"), sample_, out);
        if (QTest::currentTestFailed()) return;
        const TPrintedText& items = out.Items();
        const TGradebookData& book = out.Book();
        qsizetype at = 0;
        for (int i = 0; i < book.Grades.Count(); ++i) {
            at = items.Find(Text(book.Grades[i].Name), at);
            QVERIFY2(at >= 0, book.Grades[i].Name.c_str());
            const QString first = items.RowWith(Text(book.Students[0].Name), at, true);
            QVERIFY2(InOrder(first, {Text(book.Students[0].Name), EntryAsPrinted(book, i, 0)}),
                     qPrintable(first));
            const TGrade& grade = book.Grades[i];
            const QString line = items.RowWith(QStringLiteral("Class average:"), at);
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
        const TPrintedText& items = out.Items();
        QVERIFY(items.PageHolds(0, QStringLiteral("A 3 dimensional bar chart of valid weighted")));
        const TGradebookData& book = out.Book();
        for (int row = 0; row < 3; ++row) {
            const TStudent& student = book.Students[row];
            const QString line = items.RowWith(Text(student.Name), 0, true);
            QVERIFY2(InOrder(line, {QString::number(row + 1), Text(student.Initials),
                                    Text(student.Name), Text(FormatReal(90.5 - 10 * row))}),
                     qPrintable(line));
        }
        QVERIFY(items.RowWith(Text(book.Students[3].Name)).isEmpty());
    }

    // The chart picture is read from the private folder; without one the chart prints with its
    // description and a warning says why.
    void chartPicture() {
        TRendered out;
        Render(QStringLiteral("chart.frf"), sample_, out, true);
        if (QTest::currentTestFailed()) return;
        QCOMPARE(out.PageCount(), 1);
        QVERIFY(out.Items().PageHolds(0, QStringLiteral("A 3 dimensional bar chart")));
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
