// The charted series of each data type, its order, the histogram over the letter ranges with
// single-letter merging and letter ranks, and the statistics line.

#include <QtTest>

#include "chart_books.h"
#include "chart_series.h"
#include "gbglobals.h"

using namespace tq;
using namespace chart_books;

namespace {

// "AL 95, CD 80": every line's text and number text.
QString ListText(const TRealList& list) {
    // Lines are joined in list order, so comparing against one string checks the values, their
    // number text and their order together.
    QStringList lines;
    for (int i = 0; i < list.Count(); ++i)
        lines << QString::fromStdString(list.Text(i) + " " + list.ValueText(i));
    return lines.join(QStringLiteral(", "));
}

// A one-grade book (100 points) whose students' results are `results`, with the five-letter
// scale; the students are named so that their initials are S1, S2, ...
void MakeResultsBook(TGradebookData& book, const std::vector<std::string>& results) {
    // Clearing first lets a book be refilled from scratch; the grade is added before the students
    // so that each student's single entry lines up with it.
    book.Clear();
    AddGrade(book, "Test", 100);
    for (std::size_t k = 0; k < results.size(); ++k)
        AddStudent(book, "S " + std::to_string(k + 1), {results[k]});
    UseFiveLetters(book);
    AssignInitials(book.Students);
    AssignInitials(book.Grades);
    // Recalculation runs after the entries, scale and initials are all in place, so the statistics
    // it stores match the finished book.
    book.RecalcAll();
}

}  // namespace

class TestChartSeries : public QObject {
    Q_OBJECT

  private slots:
    // QtTest calls init before every test function, so settings changed by one test do not carry
    // into the next.
    void init() { ResetDataSettings(); }

    // Item 0 asks for the averages and a positive item asks for one grade or student. The tests
    // read item numbers as counting from 1, so item 2 is Grades[1]. Item -1 and items past the end
    // give an empty series. Each series is expected highest first, and a blank entry is left out
    // rather than charted as zero.
    void seriesOfEachDataType_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("series");
        QTest::addColumn<bool>("labelsOfGrades");
        QTest::newRow("class averages") << int(cdGrade) << 0 << "QO 86.7, ET 81.7, TT 77" << true;
        QTest::newRow("one grade") << int(cdGrade) << 2 << "AL 95, CD 80, DF 71, BR 62" << false;
        QTest::newRow("a grade with a blank entry")
            << int(cdGrade) << 3 << "AL 90, DF 85, CD 70" << false;
        QTest::newRow("student averages")
            << int(cdStudent) << 0 << "AL 91.7, CD 83.3, DF 78, BR 66" << false;
        QTest::newRow("one student") << int(cdStudent) << 2 << "QO 70, TT 62" << true;
        QTest::newRow("no grade chosen") << int(cdGrade) << -1 << "" << false;
        QTest::newRow("grade beyond the list") << int(cdGrade) << 4 << "" << false;
        QTest::newRow("student beyond the list") << int(cdStudent) << 5 << "" << true;
    }
    void seriesOfEachDataType() {
        QFETCH(int, type);
        QFETCH(int, item);
        QFETCH(QString, series);
        QFETCH(bool, labelsOfGrades);
        TGradebookData book;
        MakeClassBook(book);
        TChartSeries built;
        // In the option triples passed to Rebuild, the tests read the first flag as the histogram,
        // the second as single-letter merging and the third as letter ranks; {} leaves all three
        // off.
        built.Rebuild(book, static_cast<TChartDataType>(type), item, {});
        QCOMPARE(ListText(built.ChartData), series);
        // LabelsOfGrades is checked only when something was charted, because the rows do not fix
        // its value for an empty series.
        if (built.ChartData.Count() > 0) QCOMPARE(built.LabelsOfGrades, labelsOfGrades);
        // With the histogram off, the displayed list is the ChartData object itself, so the
        // addresses must match.
        QCOMPARE(&built.DisplayedList(), &built.ChartData);
    }

    // The grade's statistics are computed when it is charted, not taken from the last
    // computation.
    void chosenGradeIsComputedFirst() {
        TGradebookData book;
        MakeClassBook(book);
        // AL's entry for grade item 2 drops to 40 without RecalcAll, so the expected order and
        // average, (40 + 62 + 80 + 71) / 4 = 63.25, hold only if Rebuild recomputes the grade
        // itself.
        book.Students[0].Entries[1] = "40";
        TChartSeries series;
        series.Rebuild(book, cdGrade, 2, {});
        QCOMPARE(ListText(series.ChartData), QStringLiteral("CD 80, DF 71, BR 62, AL 40"));
        QVERIFY(qFuzzyCompare(book.Grades[1].ClassAverage, (40 + 62 + 80 + 71) / 4.0));
    }

    // Equal values end in the order of the exchange sort, not in their first order.
    void equalValuesFollowTheExchangeSort() {
        TGradebookData book;
        // A stable sort would give S2, S4, S1, S3; the expected S3 before S1 shows that the equal
        // 50s end up swapped.
        MakeResultsBook(book, {"50", "70", "50", "70"});
        TChartSeries series;
        series.Rebuild(book, cdGrade, 1, {});
        QCOMPARE(ListText(series.ChartData), QStringLiteral("S2 70, S4 70, S3 50, S1 50"));
    }

    void singleLetterMerging_data() {
        QTest::addColumn<QStringList>("letters");
        QTest::addColumn<QList<double>>("bounds");
        QTest::addColumn<QString>("ranges");
        // B+ and B merge into one B range with the lower bound, 80; A, C and F stay as they were,
        // so five letters give four ranges.
        QTest::newRow("plus and minus letters")
            << QStringList{"A", "B+", "B", "C", "F"} << QList<double>{90, 87, 80, 70, 0}
            << "A 90, B 80, C 70, F 0";
        QTest::newRow("a run keeps its lowest bound")
            << QStringList{"A+", "A", "A-", "B"} << QList<double>{97, 93, 90, 80} << "A 90, B 80";
        // The unnamed range at 85 breaks the run, so A- is not merged into A and keeps its own
        // bound of 80. The empty text is why the expected string has two spaces before 85.
        QTest::newRow("an empty letter ends a run")
            << QStringList{"A", "", "A-"} << QList<double>{90, 85, 80} << "A 90,  85, A 80";
        // The merge compares first characters, not first bytes, so the two-byte É+ and É still
        // merge into É with bound 80.
        QTest::newRow("letters of several bytes")
            << QStringList{"É+", "É", "D"} << QList<double>{90, 80, 60} << "É 80, D 60";
    }
    void singleLetterMerging() {
        QFETCH(QStringList, letters);
        QFETCH(QList<double>, bounds);
        QFETCH(QString, ranges);
        TGradebookData book;
        // The results do not matter here, because the ranges depend only on the scale set up
        // below.
        MakeResultsBook(book, {"95", "85"});
        book.LetterScale.Clear();
        for (int i = 0; i < letters.size(); ++i)
            book.LetterScale.Add(letters[i].toStdString(), bounds[i]);
        TChartSeries series;
        series.Rebuild(book, cdGrade, 1, {true, true, false});
        QCOMPARE(ListText(series.HistogramRanges), ranges);
        // Each range has exactly one count, in the same position.
        QCOMPARE(series.HistogramCounts.Count(), series.HistogramRanges.Count());
        // The scale of the gradebook itself is untouched.
        QCOMPARE(book.LetterScale.Count(), letters.size());
    }

    void histogramCounts_data() {
        QTest::addColumn<QStringList>("results");
        QTest::addColumn<QString>("counts");
        // With the five-letter scale each result falls in a different letter band.
        QTest::newRow("one in each band")
            << QStringList{"95", "85", "75", "65", "5"} << "A 1, B 1, C 1, D 1, F 1";
        // 90 counts as an A, so a bound belongs to its own band. 89.9 and 80 are both Bs, and 0 is
        // an F.
        QTest::newRow("bounds belong to their band")
            << QStringList{"90", "89.9", "80", "0"} << "A 1, B 2, C 0, D 0, F 1";
        // -10 lies below F's bound, so it is counted in range 0, the A band, while 50 is an F.
        QTest::newRow("below every bound counts in range 0")
            << QStringList{"-10", "50"} << "A 1, B 0, C 0, D 0, F 1";
    }
    void histogramCounts() {
        QFETCH(QStringList, results);
        QFETCH(QString, counts);
        std::vector<std::string> entries;
        for (const QString& result : results) entries.push_back(result.toStdString());
        TGradebookData book;
        MakeResultsBook(book, entries);
        TChartSeries series;
        series.Rebuild(book, cdGrade, 1, {true, false, false});
        QCOMPARE(ListText(series.HistogramCounts), counts);
        // With the histogram on, the displayed list is HistogramCounts instead of ChartData.
        QCOMPARE(&series.DisplayedList(), &series.HistogramCounts);
    }

    // With a scale that has no range for low values, they land in range 0, the highest.
    void valueBelowEveryBoundOnAShortScale() {
        TGradebookData book;
        MakeResultsBook(book, {"50", "95"});
        book.LetterScale.Clear();
        // With only A at 90 and B at 80, the 50 matches no bound and joins the 95 in range 0,
        // giving A 2.
        book.LetterScale.Add("A", 90);
        book.LetterScale.Add("B", 80);
        TChartSeries series;
        series.Rebuild(book, cdGrade, 1, {true, false, false});
        QCOMPARE(ListText(series.HistogramCounts), QStringLiteral("A 2, B 0"));
    }

    void letterStatsRanksAndStatisticsLine() {
        TGradebookData book;
        // The 55, 95 and 85 become ranks 0, 4 and 3. The mean is 7 / 3 = 2.33 out of a top rank of
        // 4. The deviations 1.67, 0.67 and -2.33 square to 8.67 in total, and sqrt(8.67 / 3) =
        // 1.70, so the deviation divides by the count, not by count minus one.
        MakeResultsBook(book, {"55", "95", "85"});
        TChartSeries series;
        series.Rebuild(book, cdGrade, 1, {true, false, true});
        // An A is rank 4, a B rank 3, an F rank 0.
        QCOMPARE(ListText(series.ChartData), QStringLiteral("S2 4, S3 3, S1 0"));
        QCOMPARE(series.StatisticsLine(), std::string("Count 3, Mean 2.33 of 4, Std Dev 1.7"));
        // Rebuilding starts again from the gradebook: the ranks never accumulate.
        series.Rebuild(book, cdGrade, 1, {true, false, true});
        QCOMPARE(ListText(series.ChartData), QStringLiteral("S2 4, S3 3, S1 0"));
        // The histogram counts are also rebuilt from scratch, not added onto the first build.
        QCOMPARE(ListText(series.HistogramCounts), QStringLiteral("A 1, B 1, C 0, D 0, F 1"));
    }

    void letterStatsWithSingleLetters() {
        TGradebookData book;
        // After merging, the scale is A, B, F, so ranks run 2, 1, 0. 88 falls in B+, which merges
        // into B and gets rank 1. The mean is 1 and the deviation is sqrt(2 / 3) = 0.816.
        MakeResultsBook(book, {"95", "88", "50"});
        book.LetterScale.Clear();
        for (const auto& [letter, bound] : std::vector<std::pair<std::string, double>>{
                 {"A", 90}, {"B+", 87}, {"B", 80}, {"F", 0}})
            book.LetterScale.Add(letter, bound);
        TChartSeries series;
        series.Rebuild(book, cdGrade, 1, {true, true, true});
        QCOMPARE(ListText(series.ChartData), QStringLiteral("S1 2, S2 1, S3 0"));
        QCOMPARE(series.StatisticsLine(), std::string("Count 3, Mean 1 of 2, Std Dev 0.816"));
    }

    // Letter ranks belong to the histogram: without it the values and the line stay plain.
    void letterStatsWithoutHistogramChangeNothing() {
        TGradebookData book;
        MakeResultsBook(book, {"90", "70"});
        TChartSeries series;
        // Population deviation of 90 and 70 about 80 is 10, matching the plain line.
        series.Rebuild(book, cdGrade, 1, {false, false, true});
        QCOMPARE(ListText(series.ChartData), QStringLiteral("S1 90, S2 70"));
        QCOMPARE(series.StatisticsLine(), std::string("Count 2, Mean 80, Std Dev 10"));
    }

    void emptySeriesAndEmptyScale() {
        TGradebookData book;
        MakeResultsBook(book, {"90", "70"});
        book.LetterScale.Clear();
        TChartSeries series;
        // An empty scale gives no histogram ranges, and the chart data stay as plain results even
        // with letter ranks on.
        series.Rebuild(book, cdGrade, 1, {true, true, true});
        QCOMPARE(series.HistogramCounts.Count(), 0);
        QCOMPARE(ListText(series.ChartData), QStringLiteral("S1 90, S2 70"));

        // There is no student 7, so the series is empty and the statistics line shows zeros rather
        // than failing.
        series.Rebuild(book, cdStudent, 7, {});
        QCOMPARE(series.ChartData.Count(), 0);
        QCOMPARE(series.StatisticsLine(), std::string("Count 0, Mean 0, Std Dev 0"));
    }

    // The count is in characters, not bytes: the two-byte É and À and the four-byte emoji are each
    // kept whole. A count larger than the text returns all of it.
    void firstCharacters_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "Ann" << 2 << "An";
        QTest::newRow("short") << "A" << 2 << "A";
        QTest::newRow("empty") << "" << 1 << "";
        QTest::newRow("two-byte letters") << "ÉÀx" << 2 << "ÉÀ";
        QTest::newRow("four-byte letter") << "😀b" << 1 << "😀";
    }
    void firstCharacters() {
        QFETCH(QString, text);
        QFETCH(int, count);
        QFETCH(QString, expected);
        // toStdString gives UTF-8, which is the byte form FirstCharacters is tested on.
        QCOMPARE(QString::fromStdString(FirstCharacters(text.toStdString(), count)), expected);
    }
};

// No application object is created, since none of these tests uses widgets.
QTEST_APPLESS_MAIN(TestChartSeries)
#include "tst_chart_series.moc"
