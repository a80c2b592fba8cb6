// The gradebook checker: every message with its severity and finder in the order of the four
// groups, the counters, and the cases where a problem must not be reported.

#include <QtTest>
#include <memory>

#include "checker.h"
#include "fixtures/book_builders.h"
#include "gradebook.h"

using namespace tq;

namespace {

// Wraps the fixture with defaults of 10 points, weight 1 and category 0, and calls PadAllEntries
// after every add. The returned reference lets a test set flags such as SetExtraGrade or Import on
// the new row.
TGrade& AddGrade(TGradebookData& book, const std::string& name, double points = 10,
                 double weight = 1, int category = 0) {
    TGrade& added = fixtures::AddGrade(
        book, {.Name = name, .Points = points, .Weight = weight, .Category = category});
    book.PadAllEntries();
    return added;
}

TStudent& AddStudent(TGradebookData& book, const std::string& name,
                     std::vector<std::string> entries = {}) {
    return fixtures::AddStudent(book, {.Name = name, .Entries = std::move(entries)});
}

using fixtures::AddCategory;

// One problem as "severity|kind,index,subIndex|message", for readable comparisons.
QString Line(const TCheckProblem& problem) {
    // The message is filled in by the last arg call, so a "%" inside a grade or student name is
    // left as text rather than taken as a place marker.
    return QStringLiteral("%1|%2,%3,%4|%5")
        .arg(QString::fromLatin1(SeverityText(problem.Severity)))
        .arg(problem.Finder.Kind)
        .arg(problem.Finder.Index)
        .arg(problem.Finder.SubIndex)
        .arg(QString::fromStdString(problem.Message));
}

QStringList Lines(const TCheckResult& result) {
    QStringList lines;
    for (const auto& problem : result.Problems) lines << Line(problem);
    return lines;
}

// Gives only the texts, for tests that care what is reported and not which row it points at.
QStringList Messages(const TCheckResult& result) {
    QStringList messages;
    for (const auto& problem : result.Problems) messages << QString::fromStdString(problem.Message);
    return messages;
}

}  // namespace

// Qt Test calls init before every test function, so ResetDataSettings runs before each one and no
// test sees settings changed by another.
class TestChecker : public QObject {
    Q_OBJECT

  private slots:
    void init() { ResetDataSettings(); }
    void reportsEveryGroupInOrder();
    void emptyBookHasNoProblems();
    void weightAndPointsExemptions_data();
    void weightAndPointsExemptions();
    void entryCounters();
    void invalidEntriesOfExtraGradesAreNotReported();
    void unknownLettersAreInvalid();
    void outOfRangeCategoryIndicesAreReset_data();
    void outOfRangeCategoryIndicesAreReset();
    void importFileFoundBesideTheBook();
    void categoryTotals_data();
    void categoryTotals();
    void dropLowestWithOneGradeNeedsTwo();
    void namesAreNotFormatPatterns();
};

// A book with a problem of every kind; the whole list is compared so order, texts, severities
// and finders are all checked at once.
void TestChecker::reportsEveryGroupInOrder() {
    QTemporaryDir dir;
    TGradebookData book;
    book.FileName = dir.filePath(QStringLiteral("class.gbd")).toStdString();
    AddCategory(book, "Tests", 60, 1);
    AddCategory(book, "", 30);
    AddCategory(book, "Homework", 0, 1);
    AddGrade(book, "Quiz 1");
    AddGrade(book, "");
    AddGrade(book, "Essay", 0, 0, 1);
    AddGrade(book, "Bonus", 0, 1, 2).SetExtraGrade(true);
    // Category 7 is past the three categories, so the check resets it to 0. Linked then counts in
    // Tests, and its weight of 2 against the weight 1 of Quiz 1 and the blank-named grade gives
    // the unequal-weights warning.
    TGrade& linked = AddGrade(book, "Linked", 100, 2, 7);
    linked.Import = true;
    linked.ImportPath = "/nowhere/linked.gbd";
    // Ann has four entries for five grades, so her fifth entry is padded blank. "zz" falls on the
    // extra grade Bonus and is not reported, while "Q" on the blank-named grade is.
    AddStudent(book, "Ann", {"8", "Q", "", "zz"});
    AddStudent(book, " ", {"x1"});

    const TCheckResult result = CheckGradebook(book);

    // The groups come in this order: grades, students, entries, then the total, then each category
    // in turn. An entry finder holds the student, then the grade, so 0,0,1 is Ann with the second
    // grade. Bonus, with zero points, raises nothing because it is an extra grade. Homework gets
    // no grades from it either.
    const QStringList expected = {
        "Warning|1,1,0|Grade name number 2 is blank",
        "Warning|1,2,0|Weight for grade \"Essay\" is zero",
        "Warning|1,2,0|Points for grade \"Essay\" is zero",
        "Error|1,4,0|Import File for grade \"Linked\" not found \"/nowhere/linked.gbd\" ",
        "Warning|2,1,0|Student name number 2 is blank",
        "Error|0,0,1|Entry of \"Q\" for student \"Ann\" & grade \"\" is invalid",
        "Error|0,1,0|Entry of \"x1\" for student \" \" & grade \"Quiz 1\" is invalid",
        "Warning|3,0,1|Percent of grade entries do not total 100",
        "Warning|5,0,0|Weights are not equal dropping the lowest in category \"Tests\"",
        "Warning|3,1,0|Category in row 2 is blank",
        "Warning|5,1,0|Category \"\" has no grades assigned",
        "Warning|3,2,1|Percent of grade for category \"Homework\" is zero",
        "Warning|5,2,0|Category \"Homework\" has no grades assigned",
        "Warning|3,2,2|Category \"Homework\" needs at least two grades assigned to drop the lowest",
    };
    QCOMPARE(Lines(result), expected);
    // The 3 errors are the missing import and the two invalid entries; the other 11 problems are
    // warnings.
    QCOMPARE(result.Errors, 3);
    QCOMPARE(result.Warnings, 11);
    // 2 students × 5 grades gives 10 entries. The blanks are Ann's "" and her padded fifth entry,
    // plus the four entries " " lacks after "x1": 2 + 4 = 6.
    QCOMPARE(result.Entries, 10);
    QCOMPARE(result.Blanks, 6);
    QCOMPARE(book.Grades[4].CategoryIndex, 0);

    // Handed over one by one instead of kept: the same problems, the same counters.
    QStringList handed;
    // With a callback, each problem is handed over in the same order instead of being stored.
    // Problems stays empty, but the counters are still filled.
    const TCheckResult counted =
        CheckGradebook(book, [&handed](const TCheckProblem& problem) { handed << Line(problem); });
    QCOMPARE(handed, expected);
    QVERIFY(counted.Problems.empty());
    QCOMPARE(QList<int>({counted.Errors, counted.Warnings, counted.Entries, counted.Blanks}),
             QList<int>({3, 11, 10, 6}));
}

void TestChecker::emptyBookHasNoProblems() {
    TGradebookData book;
    const TCheckResult result = CheckGradebook(book);
    QVERIFY(result.Problems.empty());
    // Without categories there is no "do not total 100" warning either, so an empty book yields
    // nothing at all.
    QCOMPARE(result.Errors + result.Warnings + result.Entries + result.Blanks, 0);
}

void TestChecker::weightAndPointsExemptions_data() {
    QTest::addColumn<bool>("pointsAreWeights");
    QTest::addColumn<bool>("extraGrade");
    QTest::addColumn<double>("weight");
    QTest::addColumn<double>("points");
    QTest::addColumn<QStringList>("messages");
    const QString weightZero = QStringLiteral("Weight for grade \"G\" is zero");
    const QString pointsZero = QStringLiteral("Points for grade \"G\" is zero");
    // A zero weight is let through when points are weights, but zero points never are. An extra
    // grade is exempt from both checks. When both are zero, the weight message comes first.
    QTest::newRow("weight 0") << false << false << 0.0 << 10.0 << QStringList{weightZero};
    QTest::newRow("weight 0, points are weights") << true << false << 0.0 << 10.0 << QStringList{};
    QTest::newRow("points 0") << false << false << 1.0 << 0.0 << QStringList{pointsZero};
    QTest::newRow("points 0, points are weights")
        << true << false << 1.0 << 0.0 << QStringList{pointsZero};
    QTest::newRow("extra grade, both 0") << false << true << 0.0 << 0.0 << QStringList{};
    QTest::newRow("both 0") << false << false << 0.0 << 0.0 << QStringList{weightZero, pointsZero};
}

void TestChecker::weightAndPointsExemptions() {
    QFETCH(bool, pointsAreWeights);
    QFETCH(bool, extraGrade);
    QFETCH(double, weight);
    QFETCH(double, points);
    QFETCH(QStringList, messages);
    TGradebookData book;
    book.PointsAreWeights = pointsAreWeights;
    TGrade& grade = AddGrade(book, "G", points, weight);
    grade.SetExtraGrade(extraGrade);
    // Assigned after SetExtraGrade, so the weight the check sees is the row's value.
    grade.Weight = weight;
    QCOMPARE(Messages(CheckGradebook(book)), messages);
}

void TestChecker::entryCounters() {
    TGradebookData book;
    AddStudent(book, "Ann", {"1"});
    AddStudent(book, "Bob");
    TCheckResult result = CheckGradebook(book);
    // Entries are counted per grade, so Ann's "1" is not examined while the book has no grades.
    QCOMPARE(result.Entries, 0);  // no grades: no entries examined

    AddGrade(book, "A");
    AddGrade(book, "B");
    AddGrade(book, "C");
    book.Students[0].Entries = {"1"};  // shorter than the grades: the rest read as blank
    book.Students[1].Entries = {" x", "/ ", "EX"};
    // "EX" is made a known letter, so it is not an invalid entry.
    book.LetterValues.Add("EX", -1000);
    result = CheckGradebook(book);
    // 2 students × 3 grades = 6 entries. Ann's single "1" leaves two blanks, so two of Bob's " x",
    // "/ " and "EX" must also count as blank to reach 4. None of the three is an error.
    QCOMPARE(result.Entries, 6);
    QCOMPARE(result.Blanks, 4);
    QCOMPARE(result.Errors, 0);
}

void TestChecker::invalidEntriesOfExtraGradesAreNotReported() {
    TGradebookData book;
    AddGrade(book, "Extra").SetExtraGrade(true);
    AddStudent(book, "Ann", {"12abc"});
    // The entry is still counted, but an invalid entry on an extra grade raises no error.
    const TCheckResult result = CheckGradebook(book);
    QCOMPARE(result.Entries, 1);
    QCOMPARE(result.Errors, 0);
    QVERIFY(result.Problems.empty());
}

void TestChecker::unknownLettersAreInvalid() {
    TGradebookData book;
    book.LetterValues.Add("A", 95);
    AddGrade(book, "Quiz");
    AddGrade(book, "Test");
    // " a " is accepted as the letter "A", so neither case nor surrounding spaces make it invalid.
    // "Z late" starts with a letter that has no value and is the only error.
    AddStudent(book, "Ann", {" a ", "Z late"});
    const TCheckResult result = CheckGradebook(book);
    QCOMPARE(Lines(result),
             QStringList{"Error|0,0,1|Entry of \"Z late\" for student \"Ann\" & grade \"Test\" "
                         "is invalid"});
}

void TestChecker::outOfRangeCategoryIndicesAreReset_data() {
    QTest::addColumn<int>("categories");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("after");
    // Any index below 0 or not below the category count is reset to 0, and a valid one is kept.
    // With no categories, even 1 becomes 0.
    QTest::newRow("past two categories") << 2 << 5 << 0;
    QTest::newRow("just past the end") << 2 << 2 << 0;
    QTest::newRow("last category") << 2 << 1 << 1;
    QTest::newRow("no categories") << 0 << 1 << 0;
    QTest::newRow("negative") << 2 << -3 << 0;
}

void TestChecker::outOfRangeCategoryIndicesAreReset() {
    QFETCH(int, categories);
    QFETCH(int, index);
    QFETCH(int, after);
    TGradebookData book;
    for (int k = 0; k < categories; ++k) AddCategory(book, "C" + std::to_string(k), 50);
    AddGrade(book, "G", 10, 1, index);
    AddGrade(book, "H", 10, 1, 0);
    CheckGradebook(book);
    QCOMPARE(book.Grades[0].CategoryIndex, after);
}

void TestChecker::importFileFoundBesideTheBook() {
    QTemporaryDir dir;
    QFile linked(dir.filePath(QStringLiteral("linked.gbd")));
    QVERIFY(linked.open(QIODevice::WriteOnly));
    linked.close();
    TGradebookData book;
    book.FileName = dir.filePath(QStringLiteral("class.gbd")).toStdString();
    TGrade& grade = AddGrade(book, "Linked");
    grade.Import = true;
    // The folder in ImportPath does not exist. A file of the same name in the book's own folder is
    // found instead, and no problem is reported.
    grade.ImportPath = "C:\\Old Folder\\linked.gbd";
    QVERIFY(CheckGradebook(book).Problems.empty());
}

void TestChecker::categoryTotals_data() {
    QTest::addColumn<QList<double>>("percents");
    QTest::addColumn<bool>("warned");
    QTest::newRow("40 and 50") << QList<double>{40, 50} << true;
    // Any total other than 100 is warned, whether it is below it (90) or above it (110).
    QTest::newRow("60 and 50") << QList<double>{60, 50} << true;
    QTest::newRow("100") << QList<double>{100} << false;
    // 33.3 + 33.3 + 33.4 is 100 as typed. Like the tenths row, it must not be warned even if
    // binary addition lands slightly off.
    QTest::newRow("thirds typed") << QList<double>{33.3, 33.3, 33.4} << false;
    // Adds up to 100.00000000000001 in binary.
    QTest::newRow("tenths") << QList<double>{29.6, 18.1, 23.6, 28.7} << false;
    QTest::newRow("no categories") << QList<double>{} << false;
}

void TestChecker::categoryTotals() {
    QFETCH(QList<double>, percents);
    QFETCH(bool, warned);
    TGradebookData book;
    for (int k = 0; k < percents.size(); ++k) {
        AddCategory(book, "C" + std::to_string(k), percents[k]);
        // Each category gets one grade of its own, and grade k is put in category k.
        AddGrade(book, "G" + std::to_string(k), 10, 1, k);
    }
    const QStringList messages = Messages(CheckGradebook(book));
    QCOMPARE(messages.contains(QStringLiteral("Percent of grade entries do not total 100")),
             warned);
}

void TestChecker::dropLowestWithOneGradeNeedsTwo() {
    TGradebookData book;
    // Tests drops one grade but has only T1, so it gets the needs-two warning. The 50 + 50 total
    // raises nothing.
    AddCategory(book, "Tests", 50, 1);
    AddCategory(book, "Labs", 50, 2);
    AddGrade(book, "T1", 10, 1, 0);
    AddGrade(book, "L1", 10, 1, 1);
    AddGrade(book, "L2", 10, 1, 1);
    // L3's weight of 3 against the weight 1 of L1 and L2 makes the Labs weights unequal whatever
    // the extra-credit L4 adds.
    AddGrade(book, "L3", 20, 3, 1);
    AddGrade(book, "L4 extra credit", 10, 5, 1).ExtraCredit = true;
    QCOMPARE(Lines(CheckGradebook(book)),
             (QStringList{
                 "Warning|3,0,2|Category \"Tests\" needs at least two grades assigned to drop the "
                 "lowest",
                 "Warning|5,1,0|Weights are not equal dropping the lowest in category \"Labs\""}));
}

// Placeholders inside names are text, not further substitutions.
void TestChecker::namesAreNotFormatPatterns() {
    TGradebookData book;
    // Zero points give exactly one message, and it must show the name unchanged.
    AddGrade(book, "%s %d %n", 0);
    QCOMPARE(Messages(CheckGradebook(book)), QStringList{"Points for grade \"%s %d %n\" is zero"});
}

// Builds a main without a QApplication, which these tests do not need.
QTEST_APPLESS_MAIN(TestChecker)
#include "tst_checker.moc"
