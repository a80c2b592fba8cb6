// Reading entries, students' averages with categories, drops, extra credit, curves and
// overrides, class statistics, category totals and the texts that show them.

#include <QtTest>
#include <tuple>

#include "fixtures/book_builders.h"
#include "gradebook.h"

using namespace tq;

namespace {

// Shorthands over the fixture builders; weight defaults to 1 and category to 0.
TGrade& AddGrade(TGradebookData& book, double points, double weight = 1, int category = 0) {
    return fixtures::AddGrade(book, {.Points = points, .Weight = weight, .Category = category});
}

TStudent& AddStudent(TGradebookData& book, std::vector<std::string> entries) {
    return fixtures::AddStudent(book, {.Entries = std::move(entries)});
}

// Adds a category with no name, its percent of the average and how many of its lowest results to
// drop.
TCategory& AddCategory(TGradebookData& book, double percent, int dropLowest = 0) {
    return fixtures::AddCategory(book, {}, percent, dropLowest);
}

// Letters A 95, A- 91, B 85, F 0 and the excusing I and EX; the scale A 90, B 80, C 70, D 60.
void UseLetters(TGradebookData& book) {
    book.LetterValues.Add("A", 95);
    book.LetterValues.Add("A-", 91);
    book.LetterValues.Add("B", 85);
    book.LetterValues.Add("F", 0);
    book.LetterValues.Add("I", -1000);
    book.LetterValues.Add("EX", -1000);
    // The scale gives a letter for a percent: 85 falls at or above B's 80 and below A's 90, so it
    // shows as B.
    book.LetterScale.Add("A", 90);
    book.LetterScale.Add("B", 80);
    book.LetterScale.Add("C", 70);
    book.LetterScale.Add("D", 60);
}

// The dropped flags of all grades as text: "x" dropped, "." kept.
QString DroppedFlags(const TGradebookData& book) {
    QString flags;
    // One character per grade, in the order of book.Grades.
    for (const auto& grade : book.Grades) flags += grade->Dropped ? 'x' : '.';
    return flags;
}

}  // namespace

class TestAverages : public QObject {
    Q_OBJECT

private slots:
    // Tests change the shared ShowLetters and OmitZeros settings, so each starts from the
    // defaults.
    void init() { ResetDataSettings(); }

    // A leading slash exempts the entry from curving; text after the value is a note; a leading
    // space, even after the slash, makes the entry blank; "." reads as 0 and "-" alone is invalid;
    // an unknown letter is invalid with value -1000.
    void parseEntry_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("kind");
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("curvable");
        QTest::newRow("empty") << "" << int(ekBlank) << 0.0 << true;
        QTest::newRow("number") << "85" << int(ekNumber) << 85.0 << true;
        QTest::newRow("number with note") << "85 late" << int(ekNumber) << 85.0 << true;
        QTest::newRow("exempt from curve") << "/85 late" << int(ekNumber) << 85.0 << false;
        QTest::newRow("signed") << "+5" << int(ekNumber) << 5.0 << true;
        QTest::newRow("negative") << "-2.5" << int(ekNumber) << -2.5 << true;
        QTest::newRow("lone point") << "." << int(ekNumber) << 0.0 << true;
        QTest::newRow("exponent") << "1e2" << int(ekNumber) << 100.0 << true;
        QTest::newRow("space first") << " 85" << int(ekBlank) << 0.0 << true;
        QTest::newRow("space after slash") << "/ 85" << int(ekBlank) << 0.0 << false;
        QTest::newRow("bad number") << "8x5" << int(ekInvalid) << 0.0 << true;
        QTest::newRow("lone sign") << "-" << int(ekInvalid) << 0.0 << true;
        QTest::newRow("letter ignoring case") << "b" << int(ekLetter) << 85.0 << true;
        QTest::newRow("letter with note") << "/A- redo" << int(ekLetter) << 91.0 << false;
        QTest::newRow("letter worth zero") << "F" << int(ekLetter) << 0.0 << true;
        QTest::newRow("excused") << "I" << int(ekExcused) << -1000.0 << true;
        QTest::newRow("unknown letter") << "Q" << int(ekInvalid) << -1000.0 << true;
        QTest::newRow("lone slash") << "/" << int(ekInvalid) << -1000.0 << false;
    }
    void parseEntry() {
        QFETCH(QString, text);
        QFETCH(int, kind);
        QFETCH(double, value);
        QFETCH(bool, curvable);
        TGradebookData book;
        UseLetters(book);
        // Parsing needs the book because letters are looked up in its letter values.
        const TParsedEntry entry = book.ParseEntry(text.toStdString());
        QCOMPARE(int(entry.Kind), kind);
        QCOMPARE(entry.Value, value);
        QCOMPARE(entry.Curvable, curvable);
    }

    // A curve of 5 points on 50 adds 10 percent: "40 late" gives 80 percent, curved to 90, with
    // the note "late". A letter has no raw points, B gives 85 + 10 = 95. A blank, an unreadable
    // number and an unknown letter are curved too: 0 + 10 = 10, and -1000 + 10 = -990.
    void evaluateCell_data() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("curved");  // a curve of 5 on 50 points: +10 percent
        QTest::addColumn<int>("kind");
        QTest::addColumn<double>("raw");
        QTest::addColumn<double>("percent");
        QTest::addColumn<bool>("curvable");
        QTest::addColumn<QString>("note");
        QTest::newRow("number") << "40" << false << int(ekNumber) << 40.0 << 80.0 << true << "";
        QTest::newRow("curved number")
            << "40 late" << true << int(ekNumber) << 40.0 << 90.0 << true << "late";
        QTest::newRow("exempt") << "/40 late" << true << int(ekNumber) << 40.0 << 80.0 << false
                                << "late";
        QTest::newRow("curved letter") << "B" << true << int(ekLetter) << 0.0 << 95.0 << true << "";
        QTest::newRow("curved blank") << "" << true << int(ekBlank) << 0.0 << 10.0 << true << "";
        QTest::newRow("note only") << " x" << false << int(ekBlank) << 0.0 << 0.0 << true << "x";
        QTest::newRow("unknown letter")
            << "Q" << false << int(ekInvalid) << 0.0 << -1000.0 << true << "";
        QTest::newRow("curved unknown letter")
            << "Q" << true << int(ekInvalid) << 0.0 << -990.0 << true << "";
        QTest::newRow("bad number") << "4x" << true << int(ekInvalid) << 0.0 << 10.0 << true << "";
        QTest::newRow("excused") << "EX" << false << int(ekExcused) << 0.0 << -1000.0 << true << "";
    }
    void evaluateCell() {
        QFETCH(QString, entry);
        QFETCH(bool, curved);
        QFETCH(int, kind);
        QFETCH(double, raw);
        QFETCH(double, percent);
        QFETCH(bool, curvable);
        QFETCH(QString, note);
        TGradebookData book;
        UseLetters(book);
        TGrade& grade = AddGrade(book, 50);
        // CurveAmount is always 5; the row decides whether the curve is on.
        grade.Curve = curved;
        grade.CurveAmount = 5;
        AddStudent(book, {entry.toStdString()});
        const TCellResult cell = book.EvaluateCell(0, 0);
        QCOMPARE(int(cell.Kind), kind);
        QCOMPARE(cell.Raw, raw);
        QCOMPARE(cell.Percent, percent);
        QCOMPARE(cell.Curvable, curvable);
        QCOMPARE(QString::fromStdString(cell.Note), note);
    }

    void evaluateCellOutsideTheBook() {
        TGradebookData book;
        AddGrade(book, 10);
        AddStudent(book, {"5"});
        // A student index past the end, a grade index past the end and a negative index all read
        // as invalid with 0 percent.
        for (auto [i, j] : {std::pair{1, 0}, std::pair{0, 1}, std::pair{-1, 0}}) {
            const TCellResult cell = book.EvaluateCell(i, j);
            QCOMPARE(int(cell.Kind), int(ekInvalid));
            QCOMPARE(cell.Percent, 0.0);
        }
    }

    void effectiveWeight() {
        TGrade grade;
        grade.Points = 20;
        grade.Weight = 3;
        // Without points as weights the weight is used; with them the points (20) are; an extra
        // grade weighs 0 either way.
        QCOMPARE(EffectiveWeight(grade, false), 3.0);
        QCOMPARE(EffectiveWeight(grade, true), 20.0);
        grade.SetExtraGrade(true);
        QCOMPARE(EffectiveWeight(grade, true), 0.0);
    }

    // The extra credit percent adds to the sum but not to the divisor: (80 + 100 + 50) / 2 = 115,
    // and the extra credit grade still counts with its own 50 percent.
    void extraCreditAddsPointsButNoWeight() {
        TGradebookData book;
        AddGrade(book, 10);
        AddGrade(book, 10);
        AddGrade(book, 10).ExtraCredit = true;
        AddStudent(book, {"8", "10", "5"});
        book.ComputeStudentAverage(0);
        QVERIFY(book.Students[0].AverageValid);
        QCOMPARE(book.Students[0].Average, 115.0);
        QVERIFY(book.Grades[2].Counted);
        QCOMPARE(book.Grades[2].StudentPercent, 50.0);
    }

    // A lone category's percent divides back out: (80 + 60) / 2 = 70, times 40 over 40, stays 70.
    void oneCategoryNormalisesByItsPercent() {
        TGradebookData book;
        AddCategory(book, 40);
        AddGrade(book, 10);
        AddGrade(book, 10);
        AddStudent(book, {"8", "6"});
        book.ComputeStudentAverage(0);
        QCOMPARE(book.Students[0].Average, 70.0);
    }

    void categoriesWeighByPercentWhereTheStudentHasResults() {
        TGradebookData book;
        AddCategory(book, 60, 1);  // tests, lowest dropped
        AddCategory(book, 40);     // homework
        AddCategory(book, 20);     // bonus: only extra credit
        for (int i = 0; i < 3; ++i) AddGrade(book, 100, 1, 0);
        AddGrade(book, 100, 1, 1);
        AddGrade(book, 100, 1, 1);
        AddGrade(book, 10, 1, 2).ExtraCredit = true;
        // A category index past the list's end is averaged with the first category; its entry is
        // blank until the second computation.
        AddGrade(book, 100, 1, 7);  // out of range: counts in the first category
        AddStudent(book, {"90", "60", "80", "100", "50", "5", ""});
        book.ComputeStudentAverage(0);
        // tests (90 + 80) / 2 = 85 after dropping 60; homework 75; bonus has no counted grade.
        QCOMPARE(book.Students[0].Average, (85 * 60 + 75 * 40) / 100.0);
        QCOMPARE(DroppedFlags(book), QString(".x....."));
        QCOMPARE(book.Categories[2].Count, 0);

        book.Students[0].Entries[6] = "100";  // now four tests, 60 still dropped
        book.ComputeStudentAverage(0);
        // Tests are now 90, 60, 80 and 100; dropping 60 gives 90, so (90 * 60 + 75 * 40) / 100 =
        // 84.
        QCOMPARE(book.Students[0].Average, (90.0 * 60 + 75 * 40) / 100);
    }

    // Every category's totals describe the student averaged last, whichever categories
    // earlier students, the class totals or a reordered list left totals in.
    void categoryTotalsDescribeTheStudentAveragedLast() {
        TGradebookData book;
        for (int c = 0; c < 4; ++c) AddCategory(book, 25, c == 2 ? 1 : 0);
        AddGrade(book, 10, 1, 0);
        AddGrade(book, 10, 1, 2);
        AddGrade(book, 10, 2, 2);
        AddGrade(book, 10, 1, 3);
        AddStudent(book, {"", "5", "7", ""});  // categories 2 (a drop) only
        AddStudent(book, {"9", "", "", ""});   // category 0 only
        AddStudent(book, {"", "", "", "4"});   // category 3 only
        // Checks that only the used category holds counts, grades and totals, and that every other
        // category has all of them cleared, including a WeightsDiffer left by
        // ComputeCategoryTotals.
        const auto onlyInUse = [&book](int used, int count) {
            for (int c = 0; c < book.Categories.Count(); ++c) {
                const TCategory& category = book.Categories[c];
                QCOMPARE(category.Count, c == used ? count : 0);
                QCOMPARE(category.Grades.size(), std::size_t(c == used ? count : 0));
                if (c == used) continue;
                QCOMPARE(category.WeightUsed, 0.0);
                QCOMPARE(category.TotalPoints, 0.0);
                QCOMPARE(category.TotalWeights, 0.0);
                QVERIFY(category.Lowest == nullptr);
                QVERIFY(!category.WeightsDiffer);
            }
        };
        book.ComputeStudentAverage(0);
        onlyInUse(2, 2);
        // 5 of 10 is below 7 of 10, so Lowest points at the first category 2 grade.
        QVERIFY(book.Categories[2].Lowest == &book.Grades[1]);
        book.ComputeStudentAverage(1);
        onlyInUse(0, 1);
        QCOMPARE(book.Students[1].Average, 90.0);

        book.ComputeCategoryTotals();
        // Category 2 holds weights 1 and 2; the next student average must clear this flag again.
        QVERIFY(book.Categories[2].WeightsDiffer);
        book.ComputeStudentAverage(1);
        onlyInUse(0, 1);

        book.ComputeStudentAverage(0);
        book.Categories.Move(2, 0);  // student 0's category is now the first
        for (const auto& grade : book.Grades) {
            const int old = grade->CategoryIndex;
            // Renumbers the grades to follow the move: old 2 becomes 0, old 0 and 1 shift up by
            // one, old 3 stays.
            grade->CategoryIndex = old == 2 ? 0 : old < 2 ? old + 1 : old;
        }
        book.ComputeStudentAverage(2);
        onlyInUse(3, 1);
        // Student 2's only result is 4 of 10 in the category now at index 3.
        QCOMPARE(book.Students[2].Average, 40.0);

        book.ComputeStudentAverage(0);
        // Delete shifts later categories down without renumbering grades, so grade 0's index 1 now
        // names the list's second category, which alone holds student 1's result.
        book.Categories.Delete(0);
        book.ComputeStudentAverage(1);
        onlyInUse(1, 1);
        QCOMPARE(book.Students[1].Average, 90.0);
    }

    void dropLowest_data() {
        QTest::addColumn<int>("dropLowest");
        QTest::addColumn<QStringList>("entries");  // all of 100 points
        QTest::addColumn<QList<double>>("weights");
        QTest::addColumn<QString>("dropped");
        QTest::addColumn<double>("average");
        // Every row keeps at least one counted grade: dropping 2 of 2 drops one, and a single
        // counted 90 drops nothing. With a tie at 50 the earlier grade goes: (70 * 1 + 50 * 3) / 4
        // = 55. Among 50, 40, 50, 30 dropping three keeps the first 50 of weight 1, not the weight
        // 3 one. A weighted 60 is dropped before a lighter 90.
        QTest::newRow("two of two counted: only one dropped")
            << 2 << QStringList{"80", "60"} << QList<double>{1, 1} << ".x" << 80.0;
        QTest::newRow("tie for lowest: the earlier dropped")
            << 1 << QStringList{"70", "50", "50"} << QList<double>{1, 1, 3} << ".x." << 55.0;
        QTest::newRow("exchange sort decides among ties")
            << 3 << QStringList{"50", "40", "50", "30"} << QList<double>{1, 1, 3, 1} << ".xxx"
            << 50.0;
        QTest::newRow("blank and excused are not counted")
            << 1 << QStringList{"", "I", "90"} << QList<double>{1, 1, 1} << "..." << 90.0;
        QTest::newRow("weighted drop")
            << 1 << QStringList{"60", "90"} << QList<double>{3, 1} << "x." << 90.0;
    }
    void dropLowest() {
        QFETCH(int, dropLowest);
        QFETCH(QStringList, entries);
        QFETCH(QList<double>, weights);
        QFETCH(QString, dropped);
        QFETCH(double, average);
        TGradebookData book;
        UseLetters(book);
        AddCategory(book, 100, dropLowest);
        std::vector<std::string> texts;
        for (int i = 0; i < entries.size(); ++i) {
            AddGrade(book, 100, weights[i]);
            texts.push_back(entries[i].toStdString());
        }
        AddStudent(book, texts);
        book.ComputeStudentAverage(0);
        QCOMPARE(DroppedFlags(book), dropped);
        QCOMPARE(book.Students[0].Average, average);
    }

    void curvesAndExemptions() {
        TGradebookData book;
        for (int i = 0; i < 2; ++i) {
            TGrade& grade = AddGrade(book, 50);
            grade.Curve = true;
            grade.CurveAmount = 5;
        }
        // 40 of 50 curved by 5 is 90 percent; the slashed entry stays at 80, giving 85.
        AddStudent(book, {"40", "/40"});
        book.ComputeStudentAverage(0);
        QCOMPARE(book.Students[0].Average, (90.0 + 80.0) / 2);
    }

    void weightsAndPoints() {
        TGradebookData book;
        AddGrade(book, 10);
        AddGrade(book, 30);
        AddGrade(book, 10, 1).SetExtraGrade(true);
        AddGrade(book, 0);
        AddStudent(book, {"5", "30", "0", "5"});
        book.ComputeStudentAverage(0);
        // Grade 2 is an extra grade and grade 3 has 0 points, so neither counts: (50 + 100) / 2 =
        // 75. With points as weights the 10 and 30 point grades weigh by points: (500 + 3000) / 40
        // = 87.5.
        QCOMPARE(book.Students[0].Average, 75.0);
        QVERIFY(!book.Grades[2].Counted && !book.Grades[3].Counted);
        book.PointsAreWeights = true;
        book.ComputeStudentAverage(0);
        QCOMPARE(book.Students[0].Average, (50.0 * 10 + 100 * 30) / 40);
    }

    void unreadableEntries_data() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("curved");  // by 5 points
        QTest::addColumn<bool>("studentInvalid");
        QTest::addColumn<bool>("gradeInvalid");
        QTest::addColumn<double>("average");
        // Only the second grade's 90 counts unless the first entry is read. An uncurved unknown
        // letter is skipped silently; curved, it marks the student but not the grade; an
        // unreadable number marks both; "70" averages to (70 + 90) / 2 = 80.
        QTest::newRow("excused letter") << "I" << false << false << false << 90.0;
        QTest::newRow("unknown letter") << "Q" << false << false << false << 90.0;
        QTest::newRow("curved unknown letter") << "Q" << true << true << false << 90.0;
        QTest::newRow("bad number") << "8x" << false << true << true << 90.0;
        QTest::newRow("counted") << "70" << false << false << false << 80.0;
    }
    void unreadableEntries() {
        QFETCH(QString, entry);
        QFETCH(bool, curved);
        QFETCH(bool, studentInvalid);
        QFETCH(bool, gradeInvalid);
        QFETCH(double, average);
        TGradebookData book;
        UseLetters(book);
        TGrade& grade = AddGrade(book, 100);
        grade.Curve = curved;
        grade.CurveAmount = 5;
        AddGrade(book, 100);
        AddStudent(book, {entry.toStdString(), "90"});
        book.RecalcAll();
        QCOMPARE(book.Students[0].HasInvalidEntries, studentInvalid);
        QCOMPARE(book.Grades[0].HasInvalidEntries, gradeInvalid);
        QCOMPARE(book.Students[0].Average, average);
        // A student with unreadable entries has an average text starting with '*'.
        QCOMPARE(book.StudentAverageText(0).front() == '*', studentInvalid);
    }

    void overrides_data() {
        QTest::addColumn<QString>("overrideGrade");
        QTest::addColumn<bool>("letters");
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("average");
        // An override text starts with ':' and adds "=" and its letter when letters show. A letter
        // override takes its letter value, EX gives -1000 yet stays valid, and an unreadable
        // override gives -1000 shown as "*". A blank override keeps the computed 80 but shows only
        // "*".
        QTest::newRow("number") << "85" << false << ":85" << 85.0;
        QTest::newRow("number with letters") << "85" << true << ":85=B" << 85.0;
        QTest::newRow("letter") << "A-" << true << ":A-" << 91.0;
        QTest::newRow("excused letter") << "EX" << false << ":EX" << -1000.0;
        QTest::newRow("unreadable") << "xyz" << false << "*" << -1000.0;
        QTest::newRow("blank keeps the computed average") << "" << false << "*" << 80.0;
    }
    void overrides() {
        QFETCH(QString, overrideGrade);
        QFETCH(bool, letters);
        QFETCH(QString, text);
        QFETCH(double, average);
        DataSettings().ShowLetters = letters;
        TGradebookData book;
        UseLetters(book);
        AddGrade(book, 10);
        TStudent& student = AddStudent(book, {"8"});
        student.SetOverride(true);
        student.OverrideGrade = overrideGrade.toStdString();
        book.ComputeStudentAverage(0);
        QVERIFY(student.AverageValid);
        QCOMPARE(student.Average, average);
        QCOMPARE(QString::fromStdString(book.StudentAverageText(0)), text);
    }

    void withoutGradesOnlyAnOverrideGivesAnAverage() {
        TGradebookData book;
        TStudent& student = AddStudent(book, {});
        // Set beforehand so the test shows the computation clears it when the student has no
        // graded result.
        student.AverageValid = true;
        book.ComputeStudentAverage(0);
        QVERIFY(!student.AverageValid);
        QCOMPARE(book.StudentAverageText(0), std::string());
        student.SetOverride(true);
        student.OverrideGrade = "77";
        book.ComputeStudentAverage(0);
        QVERIFY(student.AverageValid);
        QCOMPARE(student.Average, 77.0);
        // There is one student, so index 5 leaves the book untouched.
        book.ComputeStudentAverage(5);  // out of range: nothing happens
    }

    void omitZerosLeavesZeroEntriesOutOfClassAverages_data() {
        QTest::addColumn<bool>("omitZeros");
        QTest::addColumn<double>("classAverage");
        // A curve of 2 on 10 points adds 20 percent: "0" curves to 20 and "10" to 120. With zeros
        // omitted only 120 is averaged, without omission (20 + 120) / 2 = 70; the zero entry's own
        // 20 percent is kept either way.
        QTest::newRow("omitted even when curved upwards") << true << 120.0;
        QTest::newRow("counted") << false << 70.0;
    }
    void omitZerosLeavesZeroEntriesOutOfClassAverages() {
        QFETCH(bool, omitZeros);
        QFETCH(double, classAverage);
        DataSettings().OmitZeros = omitZeros;
        TGradebookData book;
        TGrade& grade = AddGrade(book, 10);
        grade.Curve = true;
        grade.CurveAmount = 2;
        AddStudent(book, {"0"});
        AddStudent(book, {"10"});
        book.ComputeGradeStatistics(0);
        QVERIFY(grade.ClassAverageValid);
        QCOMPARE(grade.ClassAverage, classAverage);
        QVERIFY(book.Students[0].HasGradeResult);
        QCOMPARE(book.Students[0].GradePercent, 20.0);
    }

    void gradeStatisticsReadEveryKind() {
        TGradebookData book;
        UseLetters(book);
        TGrade& grade = AddGrade(book, 10);
        grade.Curve = true;
        grade.CurveAmount = 1;
        AddStudent(book, {"B"});
        AddStudent(book, {"/5"});
        AddStudent(book, {""});
        AddStudent(book, {"I"});
        AddStudent(book, {"Q"});
        book.ComputeGradeStatistics(0);
        // A curve of 1 on 10 adds 10 percent: B becomes 85 + 10 = 95, "/5" stays 50, and blank,
        // excused and unknown entries give no result, so (95 + 50) / 2 = 72.5, which as the only
        // grade is also the grades' class average.
        QCOMPARE(book.Students[0].GradePercent, 95.0);
        QCOMPARE(book.Students[1].GradePercent, 50.0);
        QVERIFY(!book.Students[2].HasGradeResult);
        QVERIFY(!book.Students[3].HasGradeResult);
        QVERIFY(!book.Students[4].HasGradeResult);
        QCOMPARE(grade.ClassAverage, 72.5);
        QVERIFY(!grade.HasInvalidEntries);
        QVERIFY(book.GradesClassAverageValid);
        QCOMPARE(book.GradesClassAverage, 72.5);
    }

    void gradesWithoutClassAverage_data() {
        // Each setting keeps the grade out of class averages; only the grade without points shows
        // "*".
        QTest::addColumn<int>("setting");  // 0 no points, 1 extra credit, 2 omitted, 3 extra grade
        QTest::addColumn<QString>("text");
        QTest::newRow("no points") << 0 << "*";
        QTest::newRow("extra credit") << 1 << "";
        QTest::newRow("omitted") << 2 << "";
        QTest::newRow("extra grade") << 3 << "";
    }
    void gradesWithoutClassAverage() {
        QFETCH(int, setting);
        QFETCH(QString, text);
        TGradebookData book;
        TGrade& grade = AddGrade(book, 10);
        if (setting == 0) grade.Points = 0;
        if (setting == 1) grade.ExtraCredit = true;
        if (setting == 2) grade.OmitClassAverage = true;
        if (setting == 3) grade.SetExtraGrade(true);
        // Set beforehand so the test shows the statistics clear it.
        AddStudent(book, {"9"}).HasGradeResult = true;
        book.ComputeGradeStatistics(0);
        QVERIFY(!grade.ClassAverageValid);
        QVERIFY(!book.Students[0].HasGradeResult);
        QCOMPARE(QString::fromStdString(book.GradeAverageText(0)), text);
    }

    void classAverages() {
        TGradebookData book;
        UseLetters(book);
        AddGrade(book, 10);
        AddGrade(book, 10);
        AddGrade(book, 10).OmitClassAverage = true;
        AddStudent(book, {"6", "9", ""});
        AddStudent(book, {"8", "", ""});
        TStudent& excused = AddStudent(book, {"1", "1", "1"});
        excused.SetOverride(true);
        excused.OverrideGrade = "EX";
        book.RecalcAll();
        // The student overridden to EX still counts in each grade's average: (60 + 80 + 10) / 3
        // and (90 + 10) / 2 both give 50.
        QCOMPARE(book.Grades[0].ClassAverage, 50.0);
        QCOMPARE(book.Grades[1].ClassAverage, 50.0);
        QCOMPARE(book.GradesClassAverage, 50.0);
        QCOMPARE(book.Students[0].Average, 75.0);
        QCOMPARE(book.Students[1].Average, 80.0);
        QVERIFY(book.StudentsClassAverageValid);
        // Only students 0 and 1 count, (75 + 80) / 2 = 77.5; the EX override is left out.
        QCOMPARE(book.StudentsClassAverage, 77.5);
        QCOMPARE(book.StudentsClassAverageText(), std::string("77.5"));

        // Without any valid value the flag clears and the old average stays.
        book.Students.Clear();
        QVERIFY(!book.ComputeStudentsClassAverage());
        QCOMPARE(book.StudentsClassAverage, 77.5);
        QCOMPARE(book.StudentsClassAverageText(), std::string());
        // With no students no grade has a class average, so the grades' class average text is
        // empty as well.
        book.RecalcAll();
        QVERIFY(!book.GradesClassAverageValid);
        QCOMPARE(book.GradesClassAverageText(), std::string());
    }

    void averageTexts() {
        DataSettings().ShowLetters = true;
        TGradebookData book;
        UseLetters(book);
        AddGrade(book, 100);
        AddStudent(book, {"85.5"});
        AddStudent(book, {"85"});
        AddStudent(book, {"8x"});
        book.RecalcAll();
        // (85.5 + 85) / 2 = 85.25, shown to one decimal as 85.3 with its letter; the grade's text
        // starts with '*' because "8x" is unreadable, while the class text does not.
        QCOMPARE(book.GradeAverageText(0), std::string("*85.3=B"));
        QCOMPARE(book.GradesClassAverageText(), std::string("85.3=B"));
        QCOMPARE(book.StudentAverageText(0), std::string("85.5=B"));
        QCOMPARE(book.StudentAverageText(2), std::string("*"));
        // Index 1 is past the single grade and index 3 past the three students, so both texts are
        // empty.
        QCOMPARE(book.GradeAverageText(1), std::string());
        QCOMPARE(book.StudentAverageText(3), std::string());

        DataSettings().ShowLetters = false;
        book.Grades[0].Points = 3;
        book.Students[0].Entries[0] = "2.5";
        book.Students[1].Entries[0] = "";
        book.Students[2].Entries[0] = "";
        book.RecalcAll();
        // 2.5 of 3 points is 83.33, shown as 83.3; with an empty letter scale, letters add only
        // "=".
        QCOMPARE(book.GradesClassAverageText(), std::string("83.3"));
        book.LetterScale.Clear();
        DataSettings().ShowLetters = true;
        QCOMPARE(book.GradesClassAverageText(), std::string("83.3="));
    }

    void entryText_data() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<int>("form");
        QTest::addColumn<QString>("expected");
        // A grade of 50 points and weight 2, curved by 5.
        QTest::newRow("exact") << "39 late" << int(efExact) << "39 late";
        QTest::newRow("curved") << "39 late" << int(efCurved) << "44 late";
        QTest::newRow("number") << "39 late" << int(efNumber) << "44";
        QTest::newRow("letter") << "39 late" << int(efLetter) << "B";
        QTest::newRow("number and letter") << "39 late" << int(efNumberAndLetter) << "44=B";
        QTest::newRow("note") << "39 late" << int(efNote) << "late";
        QTest::newRow("percent") << "39 late" << int(efPercent) << "88%";
        QTest::newRow("weighted percent") << "39 late" << int(efWeightedPercent) << "1.76";
        QTest::newRow("exempt number") << "/39" << int(efNumber) << "39";
        QTest::newRow("exempt percent") << "/39" << int(efPercent) << "78%";
        QTest::newRow("exempt curved form") << "/39" << int(efCurved) << "39";
        QTest::newRow("curved letter") << "B" << int(efCurved) << "A";
        QTest::newRow("curved letter points") << "B" << int(efNumber) << "47.5";
        QTest::newRow("exempt letter as typed") << "/b good" << int(efCurved) << "/b good";
        QTest::newRow("exempt letter pair") << "/b" << int(efNumberAndLetter) << "42.5=/b";
        QTest::newRow("exempt letter percent") << "/b" << int(efPercent) << "85%";
        QTest::newRow("invalid") << "Q" << int(efLetter) << "QInvalid";
        QTest::newRow("invalid exact") << "Q" << int(efExact) << "Q";
        QTest::newRow("excused curved form") << "I" << int(efCurved) << "I";
        QTest::newRow("excused number") << "I" << int(efNumber) << "";
        QTest::newRow("excused percent") << "I" << int(efPercent) << "0%";
        QTest::newRow("blank") << "" << int(efPercent) << "";
        QTest::newRow("note without value") << " hi" << int(efNote) << "";
        QTest::newRow("unknown form") << "39" << 8 << "";
    }
    void entryText() {
        QFETCH(QString, entry);
        QFETCH(int, form);
        QFETCH(QString, expected);
        TGradebookData book;
        UseLetters(book);
        TGrade& grade = AddGrade(book, 50, 2);
        grade.Curve = true;
        grade.CurveAmount = 5;
        AddStudent(book, {entry.toStdString()});
        QCOMPARE(QString::fromStdString(book.EntryText(0, 0, form)), expected);
    }

    void entryTextWithoutPointsOrOutsideTheBook() {
        TGradebookData book;
        UseLetters(book);
        AddGrade(book, 0);
        AddStudent(book, {"5"});
        // A grade without points reads any number as 0 percent but still shows the number itself.
        QCOMPARE(book.EntryText(0, 0, efPercent), std::string("0%"));
        QCOMPARE(book.EntryText(0, 0, efNumber), std::string("5"));
        // Index 1 on either side is past the one grade and one student, so both texts are empty.
        QCOMPARE(book.EntryText(1, 0, efExact), std::string());
        QCOMPARE(book.EntryText(0, 1, efExact), std::string());
    }

    void isEntryCurved_data() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("curve");
        QTest::addColumn<int>("student");
        QTest::addColumn<bool>("expected");
        // A letter counts as curved on a curved grade; a slashed entry, a blank, an uncurved grade
        // and a student past the end do not.
        QTest::newRow("curved") << "40" << true << 0 << true;
        QTest::newRow("letter") << "B" << true << 0 << true;
        QTest::newRow("exempt") << "/40" << true << 0 << false;
        QTest::newRow("empty") << "" << true << 0 << false;
        QTest::newRow("grade not curved") << "40" << false << 0 << false;
        QTest::newRow("student out of range") << "40" << true << 1 << false;
    }
    void isEntryCurved() {
        QFETCH(QString, entry);
        QFETCH(bool, curve);
        QFETCH(int, student);
        QFETCH(bool, expected);
        TGradebookData book;
        AddGrade(book, 50).Curve = curve;
        AddStudent(book, {entry.toStdString()});
        QCOMPARE(book.IsEntryCurved(0, student), expected);
        // The first index names the grade, so index 1 past the one grade is never curved.
        QVERIFY(!book.IsEntryCurved(1, 0));
    }

    void recalcAllMatchesGradeByGradeStatistics_data() {
        QTest::addColumn<bool>("omitZeros");
        QTest::newRow("zeros omitted") << true;
        QTest::newRow("zeros kept") << false;
    }
    void recalcAllMatchesGradeByGradeStatistics() {
        QFETCH(bool, omitZeros);
        DataSettings().OmitZeros = omitZeros;
        TGradebookData book;
        UseLetters(book);
        // The first category drops its lowest result.
        AddCategory(book, 70, 1);
        AddCategory(book, 30);
        const std::vector<std::string> entries = {"7",  "/9 late", "B",  "",  "0",  "I", "Q",
                                                  "4x", "10",      "/A", "F", " x", "3", "8.5"};
        for (int i = 0; i < 9; ++i) {
            // Grades get weights 1 to 3, alternate between the two categories, and every third is
            // curved.
            TGrade& grade = AddGrade(book, 10, 1 + i % 3, i % 2);
            grade.Curve = i % 3 == 0;
            grade.CurveAmount = 1.5;
        }
        // Grade 4 without points, grade 5 extra credit and grade 6 left out of class averages each
        // take their own path through the statistics.
        book.Grades[4].Points = 0;
        book.Grades[5].ExtraCredit = true;
        book.Grades[6].OmitClassAverage = true;
        for (int j = 0; j < 11; ++j) {
            std::vector<std::string> row;
            // The index (i * 5 + j * 3) % 14 mixes every kind of entry, and rows hold 6 to 9
            // entries, so later grades miss some students.
            for (int i = 0; i < 9 - j % 4; ++i) row.push_back(entries[(i * 5 + j * 3) % 14]);
            AddStudent(book, row);
        }
        book.RecalcAll();
        std::vector<std::tuple<double, bool, bool>> recalculated;
        for (const auto& grade : book.Grades)
            recalculated.emplace_back(grade->ClassAverage, grade->ClassAverageValid,
                                      grade->HasInvalidEntries);
        const double gradesAverage = book.GradesClassAverage;
        std::vector<bool> lastGradeResults;
        for (const auto& student : book.Students)
            lastGradeResults.push_back(student->HasGradeResult);

        // HasGradeResult is compared after this loop ends on the last grade, so RecalcAll must
        // leave each student's flag as that grade's result.
        for (int i = 0; i < book.Grades.Count(); ++i) book.ComputeGradeStatistics(i);
        for (int i = 0; i < book.Grades.Count(); ++i) {
            const TGrade& grade = book.Grades[i];
            QCOMPARE(grade.ClassAverage, std::get<0>(recalculated[i]));
            QCOMPARE(grade.ClassAverageValid, std::get<1>(recalculated[i]));
            QCOMPARE(grade.HasInvalidEntries, std::get<2>(recalculated[i]));
        }
        QCOMPARE(book.GradesClassAverage, gradesAverage);
        for (int j = 0; j < book.Students.Count(); ++j)
            QCOMPARE(book.Students[j].HasGradeResult, bool(lastGradeResults[j]));
        QVERIFY(book.Grades[0].ClassAverageValid);
        // Entries on a grade without points are flagged as invalid.
        QVERIFY(book.Grades[4].HasInvalidEntries);
        QVERIFY(!book.Grades[5].ClassAverageValid);
    }

    void categoryTotals() {
        TGradebookData book;
        TCategory& tests = AddCategory(book, 60, 1);
        TCategory& homework = AddCategory(book, 40, 2);
        AddGrade(book, 100, 2, 0);
        AddGrade(book, 50, 1, 0);
        AddGrade(book, 100, 2, 0);
        AddGrade(book, 10, 1, 1);
        AddGrade(book, 20, 1, 1);
        AddGrade(book, 30, 2, 1);
        AddGrade(book, 40, 1, 1);
        AddGrade(book, 10, 1, 0).ExtraCredit = true;
        // With no students, each category's drops fall on its lightest weights, and extra credit
        // is left out of its count.
        book.ComputeCategoryTotals();

        QVERIFY(book.Categories.HasExtraCredit);
        QCOMPARE(tests.Count, 3);
        QVERIFY(tests.WeightsDiffer);
        // The tests' weights are 2, 1 and 2; dropping the weight 1 grade leaves 4 in weight and
        // 200 in points.
        QCOMPARE(tests.TotalWeights, 4.0);  // the weight-1 grade is dropped
        QCOMPARE(tests.TotalPoints, 200.0);
        QCOMPARE(homework.Count, 4);
        QVERIFY(homework.WeightsDiffer);
        // Homework weights 1, 1, 2, 1: the 10 and 20 point grades go, leaving weights 2 + 1 = 3
        // and points 30 + 40 = 70.
        QCOMPARE(homework.TotalWeights, 3.0);  // the two earliest of weight 1 are dropped
        QCOMPARE(homework.TotalPoints, 70.0);
        // A grade's share is its weight over its category's total weight times the category's
        // percent: 2 / 4 * 0.6 = 0.3. The dropped grade still gets 1 / 4 * 0.6 = 0.15, as does the
        // weight 1 extra credit grade, and grade 5 gets 2 / 3 * 0.4.
        QCOMPARE(book.Grades[0].PercentOfGrade, 0.3);
        QCOMPARE(book.Grades[1].PercentOfGrade, 0.15);
        QCOMPARE(book.Grades[5].PercentOfGrade, 2 * 40 / 300.0);
        QCOMPARE(book.Grades[7].PercentOfGrade, 0.15);
    }

    void categoryTotalsWithoutCategoriesOrWeights() {
        TGradebookData book;
        AddGrade(book, 10, 1);
        AddGrade(book, 10, 3);
        AddGrade(book, 10, 0);
        book.ComputeCategoryTotals();
        // Without categories all grades fall in the default category.
        const TCategory& all = book.Categories.DefaultCategory;
        QCOMPARE(all.TotalWeights, 4.0);
        // The weight 0 grade is not counted and adds nothing to the 1 + 3 = 4 total, giving grade
        // 1 a share of 3 / 4.
        QCOMPARE(all.Count, 2);
        QVERIFY(!all.WeightsDiffer);
        QCOMPARE(book.Grades[1].PercentOfGrade, 0.75);
        QCOMPARE(book.Grades[2].PercentOfGrade, 0.0);

        // Once a category of 0 percent exists, every share in it is 0.
        AddCategory(book, 0);
        book.ComputeCategoryTotals();
        QCOMPARE(book.Grades[0].PercentOfGrade, 0.0);
    }
};

QTEST_APPLESS_MAIN(TestAverages)
#include "tst_averages.moc"
