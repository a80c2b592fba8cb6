// Explaining a student's average: what each grade contributed or why it was left out, drops
// and their ties, categories without counted grades, overrides, and the text teachers read.
// (The bit-exact recomputation over generated books is in tests/programs.)

#include <QtTest>

#include "explain.h"
#include "fixtures/book_builders.h"
#include "gradebook.h"

using namespace tq;

namespace {

// The category is an index into the book's categories; weight defaults to 1.
TGrade& AddGrade(TGradebookData& book, const std::string& name, double points, int category,
                 double weight = 1) {
    return fixtures::AddGrade(
        book, {.Name = name, .Points = points, .Weight = weight, .Category = category});
}

// Every student made here is the same Lee, Ann with ID S1.
TStudent& AddStudent(TGradebookData& book, std::vector<std::string> entries) {
    return fixtures::AddStudent(book, {"Lee, Ann", "S1", std::move(entries)});
}

using fixtures::AddCategory;

// Sets both tables: letters typed as entries turn into percents, and averages turn into letters at
// 90, 80 and 70.
void UseLetters(TGradebookData& book) {
    book.LetterValues.Add("A", 95);
    book.LetterValues.Add("B", 85);
    book.LetterValues.Add("EX", -1000);
    book.LetterScale.Add("A", 90);
    book.LetterScale.Add("B", 80);
    book.LetterScale.Add("C", 70);
}

// Homework (40 %, drops 1): 80 %, a dropped 60 %, excused, blank, a bad number and a small
// extra credit. Tests (60 %): a curved 80 (85 %), an entry exempt from the curve (90 %), an
// unknown letter, an extra grade and a grade without points. Labs (20 %): blank only.
// Homework averages (80 + 5) / 1 = 85, Tests (85 + 90) / 2 = 87.5; the final average is
// (85 * 40 + 87.5 * 60) / 100 = 86.5.
void BuildWorkedBook(TGradebookData& book) {
    UseLetters(book);
    AddCategory(book, "Homework", 40, 1);
    AddCategory(book, "Tests", 60, 0);
    AddCategory(book, "Labs", 20, 0);
    // Five Homework grades of 10 points each, HW1 to HW5.
    for (const char* name : {"HW1", "HW2", "HW3", "HW4", "HW5"}) AddGrade(book, name, 10, 0);
    // Bonus has weight 0.1 and extra credit: "5" of 10 = 50%, adding 50 × 0.1 = 5 to the Homework
    // sum without adding weight.
    AddGrade(book, "Bonus", 10, 0, 0.1).ExtraCredit = true;
    for (const char* name : {"Test1", "Test2"}) {
        // Test1 and Test2 both curve by 5 points; Test2's entry starts with "/", which keeps it
        // from being curved.
        TGrade& test = AddGrade(book, name, 100, 1);
        test.Curve = true;
        test.CurveAmount = 5;
    }
    AddGrade(book, "Test3", 100, 1);
    // An extra grade explains as "no-weight" with weight 0.
    AddGrade(book, "Attendance", 10, 1).SetExtraGrade(true);
    // Zero points possible explains as "no-points".
    AddGrade(book, "Unscored", 0, 1);
    AddGrade(book, "Lab1", 25, 2);
    // Entries follow grade order: HW1 to HW5, Bonus, Test1 to Test3, Attendance, Unscored, Lab1.
    AddStudent(book, {"8", "6", "EX", "", "8x", "5", "80", "/90 late", "Q", "1", "5", ""});
    book.RecalcAll();
}

// Searches every category for the first grade with that name; when none matches it returns a
// static default-constructed grade, so a missing name fails the comparisons instead of crashing.
const TExplainedGrade& GradeNamed(const TAverageExplanation& explanation, const std::string& name) {
    for (const TExplainedCategory& category : explanation.Categories)
        for (const TExplainedGrade& grade : category.Grades)
            if (grade.Name == name) return grade;
    static const TExplainedGrade none;
    return none;
}

}  // namespace

class TestExplain : public QObject {
    Q_OBJECT

  private slots:
    void init() { ResetDataSettings(); }

    // Grades that do not count show 0 as their percent; the weight column still holds each grade's
    // own weight, except the extra grade at 0.
    void everyGradeOfTheWorkedBook_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("use");
        QTest::addColumn<double>("percent");
        QTest::addColumn<double>("weight");
        QTest::newRow("counted") << "HW1"
                                 << "counted" << 80.0 << 1.0;
        QTest::newRow("dropped") << "HW2"
                                 << "dropped" << 60.0 << 1.0;
        QTest::newRow("excused") << "HW3"
                                 << "excused" << 0.0 << 1.0;
        QTest::newRow("blank") << "HW4"
                               << "blank" << 0.0 << 1.0;
        QTest::newRow("invalid") << "HW5"
                                 << "invalid" << 0.0 << 1.0;
        QTest::newRow("extra credit") << "Bonus"
                                      << "counted" << 50.0 << 0.1;
        QTest::newRow("curved") << "Test1"
                                << "counted" << 85.0 << 1.0;
        QTest::newRow("exempt from the curve") << "Test2"
                                               << "counted" << 90.0 << 1.0;
        QTest::newRow("unknown letter") << "Test3"
                                        << "invalid" << 0.0 << 1.0;
        QTest::newRow("extra grade") << "Attendance"
                                     << "no-weight" << 0.0 << 0.0;
        QTest::newRow("no points") << "Unscored"
                                   << "no-points" << 0.0 << 1.0;
        QTest::newRow("blank in a category that does not count") << "Lab1"
                                                                 << "blank" << 0.0 << 1.0;
    }

    void everyGradeOfTheWorkedBook() {
        QFETCH(QString, name);
        QFETCH(QString, use);
        QFETCH(double, percent);
        QFETCH(double, weight);
        TGradebookData book;
        BuildWorkedBook(book);
        // Student 0 is the only student of the worked book.
        const TAverageExplanation explanation = ExplainStudentAverage(book, 0);
        const TExplainedGrade& grade = GradeNamed(explanation, name.toStdString());
        QCOMPARE(grade.Name, name.toStdString());
        QCOMPARE(GradeUseName(grade.Use), qPrintable(use));
        QCOMPARE(grade.Percent, percent);
        QCOMPARE(grade.Weight, weight);
    }

    // Homework sums 80 × 1 (HW1) plus 5 (Bonus) = 85 over weight 1, HW2 being dropped; Labs has no
    // counted grade, so PercentTotal is 40 + 60 = 100, not 120.
    void workedBookAddsUp() {
        TGradebookData book;
        BuildWorkedBook(book);
        const double average = book.Students[0].Average;
        const TAverageExplanation explanation = ExplainStudentAverage(book, 0);
        // Explaining the average leaves the student's stored Average as it was.
        QCOMPARE(book.Students[0].Average, average);
        QCOMPARE(explanation.Average, 86.5);
        QCOMPARE(explanation.Letter, std::string("B"));
        QVERIFY(explanation.HasInvalidEntries);
        QCOMPARE(explanation.Categories.size(), std::size_t(3));
        const TExplainedCategory& homework = explanation.Categories[0];
        QCOMPARE(homework.WeightedPercentSum, 85.0);
        QCOMPARE(homework.WeightUsed, 1.0);
        QCOMPARE(homework.Average(), 85.0);
        QCOMPARE(explanation.Categories[1].Average(), 87.5);
        QVERIFY(!explanation.Categories[2].Counts());
        QCOMPARE(explanation.PercentTotal, 100.0);
        // RecomputeAverage rebuilds the average from the explanation alone and must match the
        // stored one exactly.
        const TRecomputedAverage recomputed = RecomputeAverage(explanation);
        QVERIFY(recomputed.Valid);
        QCOMPARE(recomputed.Average, average);
        // HW5's unreadable entry marks the average with *, while Test3's unknown letter does not.
        QCOMPARE(GradeNamed(explanation, "HW5").MarksAverage, true);
        QCOMPARE(GradeNamed(explanation, "Test3").MarksAverage, false);
        QCOMPARE(GradeNamed(explanation, "Test1").CurveApplied, true);
        QCOMPARE(GradeNamed(explanation, "Test2").CurveApplied, false);
        QCOMPARE(GradeNamed(explanation, "Test2").Note, std::string("late"));
    }

    // Each expected line only has to appear somewhere in the text, in any order; on failure the
    // full text is printed.
    void workedBookText() {
        TGradebookData book;
        BuildWorkedBook(book);
        const QString text =
            QString::fromStdString(ExplanationText(ExplainStudentAverage(book, 0)));
        const QStringList expected = {
            "Lee, Ann (ID S1)",
            "Homework (40% of the final grade, drops the lowest grade):",
            "  HW1: \"8\" gives 80%, weight 1",
            "  HW2: \"6\" gives 60%, weight 1; dropped as the lowest grade",
            "  HW3: \"EX\" excuses this grade, left out",
            "  HW4: blank, left out",
            "  HW5: \"8x\" is neither a number nor a letter of the Letters to Numbers table, left "
            "out; the average is marked with *",
            "  Bonus: \"5\" gives 50%, weight 0.1, extra credit: adds percent × weight to the sum "
            "but no weight",
            "  Sum of percent × weight 85, weight 1: category average 85%",
            "  Test1: \"80\" gives 85%, curved by 5 points, weight 1",
            "  Test2: \"/90 late\" gives 90%, not curved (the entry starts with \"/\"), weight 1",
            "  Test3: \"Q\" is neither a number nor a letter of the Letters to Numbers table, left "
            "out (an unknown letter in a grade without a curve is ignored)",
            "  Attendance: counts for nothing: its weight is 0",
            "  Unscored: counts for nothing: it has no points possible",
            "Labs (20% of the final grade):",
            "  No counted grades: this category does not count for this student.",
            "  (85 × 40 + 87.5 × 60) ÷ 100 = 86.5%",
            "Average: 86.5%, letter B",
            "Shown in the gradebook as: *86.5",
        };
        const QStringList lines = text.split('\n');
        for (const QString& line : expected)
            QVERIFY2(lines.contains(line), qPrintable(line + "\n\n" + text));
    }

    // Ties go to the earlier grade when one grade is dropped; dropping several takes them in
    // the averaging's own exchange-sort order, where a later grade can go first.
    void dropsAndTies_data() {
        // The dropped string holds one character per grade, 'x' for dropped; tiedWith lists
        // indices of grades tied with the first dropped grade.
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<int>("dropLowest");
        QTest::addColumn<QString>("dropped");
        QTest::addColumn<QList<int>>("tiedWith");  // of the first dropped grade
        QTest::addColumn<bool>("tieWentToEarlier");
        QTest::newRow("one, tied")
            << QStringList{"7", "5", "5"} << 1 << ".x." << QList<int>{2} << true;
        QTest::newRow("one, no tie")
            << QStringList{"7", "4", "5"} << 1 << ".x." << QList<int>{} << false;
        QTest::newRow("two, tie kept earlier")
            << QStringList{"5", "5", "3"} << 2 << ".xx" << QList<int>{0} << false;
        QTest::newRow("two of four")
            << QStringList{"9", "5", "3", "7"} << 2 << ".xx." << QList<int>{} << false;
        QTest::newRow("three of two: one remains")
            << QStringList{"9", "5"} << 3 << ".x" << QList<int>{} << false;
        QTest::newRow("one of one: nothing")
            << QStringList{"9", ""} << 1 << ".." << QList<int>{} << false;
    }

    void dropsAndTies() {
        QFETCH(QStringList, entries);
        QFETCH(int, dropLowest);
        QFETCH(QString, dropped);
        QFETCH(QList<int>, tiedWith);
        QFETCH(bool, tieWentToEarlier);
        TGradebookData book;
        AddCategory(book, "Quizzes", 100, dropLowest);
        std::vector<std::string> texts;
        for (const QString& entry : entries) {
            // Names run Q1, Q2, and so on, taken from the count of entries before this one is
            // added.
            AddGrade(book, "Q" + std::to_string(texts.size() + 1), 10, 0);
            texts.push_back(entry.toStdString());
        }
        AddStudent(book, texts);
        book.RecalcAll();
        const TAverageExplanation explanation = ExplainStudentAverage(book, 0);
        const TExplainedCategory& category = explanation.Categories[0];
        QString flags;
        const TExplainedGrade* first = nullptr;
        for (const TExplainedGrade& grade : category.Grades) {
            const bool isDropped = grade.Use == TGradeUse::Dropped;
            // The explanation's Dropped use must agree with the Dropped flag RecalcAll left on the
            // grade.
            QCOMPARE(isDropped, book.Grades[grade.GradeIndex].Dropped);
            flags += isDropped ? 'x' : '.';
            if (isDropped && first == nullptr) first = &grade;
        }
        QCOMPARE(flags, dropped);
        // DropOrder holds one entry per dropped grade.
        QCOMPARE(category.DropOrder.size(), std::size_t(dropped.count('x')));
        if (first != nullptr) {
            QCOMPARE(QList<int>(first->TiedWith.begin(), first->TiedWith.end()), tiedWith);
            QCOMPARE(first->TieWentToEarlier, tieWentToEarlier);
        }
        QCOMPARE(RecomputeAverage(explanation).Average, book.Students[0].Average);
        const std::string text = ExplanationText(explanation);
        QCOMPARE(text.find("the tie went to the earlier grade") != std::string::npos,
                 tieWentToEarlier);
        if (!tiedWith.isEmpty())
            QVERIFY(text.find("had the same percent and was kept") != std::string::npos);
        // When fewer grades are dropped than asked for, the text must say why.
        if (dropped.count('x') < dropLowest)
            QVERIFY2(text.find("dropped: one counted grade always remains") != std::string::npos,
                     text.c_str());
    }

    // Override 40 < computed 80: what the average becomes and how the text says it.
    void overrides_data() {
        QTest::addColumn<QString>("overrideGrade");
        QTest::addColumn<double>("average");
        QTest::addColumn<QString>("line");
        // "8" of 10 makes the computed average 80 in every row; a lowercase "b" still finds B =
        // 85.
        QTest::newRow("number") << "40" << 40.0
                                << "Override \"40\" replaces the computed average (80%).";
        QTest::newRow("letter") << "b" << 85.0
                                << "Override \"b\", worth 85% in the Letters to Numbers table, "
                                   "replaces the computed average (80%).";
        QTest::newRow("excused") << "EX" << -1000.0
                                 << "Override \"EX\" excuses the average: the student is left out "
                                    "of the class average.";
        // A blank override keeps the computed 80.
        QTest::newRow("blank") << "" << 80.0
                               << "Override is on but blank: the computed average stays, shown "
                                  "as *.";
        QTest::newRow("unreadable") << "xyz" << -1000.0
                                    << "Override \"xyz\" is neither a number nor a letter of the "
                                       "Letters to Numbers table: the average becomes -1000, "
                                       "shown as *.";
    }

    void overrides() {
        QFETCH(QString, overrideGrade);
        QFETCH(double, average);
        QFETCH(QString, line);
        TGradebookData book;
        UseLetters(book);
        AddGrade(book, "Quiz", 10, 0);
        TStudent& student = AddStudent(book, {"8"});
        student.SetOverride(true);
        student.OverrideGrade = overrideGrade.toStdString();
        book.RecalcAll();
        const TAverageExplanation explanation = ExplainStudentAverage(book, 0);
        QVERIFY(student.HasOverride());
        QCOMPARE(student.Average, average);
        QCOMPARE(explanation.Average, average);
        QVERIFY(explanation.AverageValid);
        QCOMPARE(explanation.ComputedAverage, 80.0);
        const TRecomputedAverage recomputed = RecomputeAverage(explanation);
        QCOMPARE(recomputed.Computed, 80.0);
        QCOMPARE(recomputed.Average, average);
        QVERIFY(recomputed.Valid);
        const QStringList lines = QString::fromStdString(ExplanationText(explanation)).split('\n');
        QVERIFY2(lines.contains(line), qPrintable(lines.join('\n')));
    }

    // With no grades HasGrades is false and there is no average to explain.
    void noAverageToExplain() {
        TGradebookData book;
        AddStudent(book, {});
        book.RecalcAll();
        TAverageExplanation explanation = ExplainStudentAverage(book, 0);
        QVERIFY(!explanation.HasGrades);
        QVERIFY(!explanation.AverageValid);
        QVERIFY(!RecomputeAverage(explanation).Valid);
        QVERIFY(ExplanationText(explanation).find("has no grades") != std::string::npos);

        AddGrade(book, "Quiz", 10, 0);
        // After adding a grade, padding gives the student one blank entry: a grade exists, but
        // nothing counts, so the average is still not valid.
        book.PadAllEntries();
        explanation = ExplainStudentAverage(book, 0);
        QVERIFY(!explanation.AverageValid);
        QVERIFY(!RecomputeAverage(explanation).Valid);
        QVERIFY(ExplanationText(explanation).find("Average: none") != std::string::npos);

        // Index 1 is past the only student, so StudentIndex is -1 and the text is empty.
        explanation = ExplainStudentAverage(book, 1);
        QCOMPARE(explanation.StudentIndex, -1);
        QVERIFY(ExplanationText(explanation).empty());
    }

    // A name cannot break the text into lines of its own.
    void namesStayOnTheirLine() {
        TGradebookData book;
        AddGrade(book, "Quiz\n1", 10, 0);
        AddStudent(book, {"8"}).Name = "Ann\r\nLee";
        book.RecalcAll();
        const std::string text = ExplanationText(ExplainStudentAverage(book, 0));
        // Each CR and LF in a name becomes a space, so "Ann\r\nLee" shows as "Ann  Lee" with two
        // spaces, and "Quiz\n1" as "Quiz 1".
        QVERIFY(text.find("Ann  Lee (ID S1)\n") == 0);
        QVERIFY(text.find("  Quiz 1: \"8\" gives 80%") != std::string::npos);
    }
};

QTEST_APPLESS_MAIN(TestExplain)
#include "tst_explain.moc"
