// "What would it take?" on hand-worked books: plain weights, drops, curves, extra credit,
// categories, overrides and all blank grades at once; the targets a teacher types; the book
// as it was afterwards. (Minimality on generated books is in tests/programs.)

#include <QtTest>

#include "gradebook.h"
#include "whatif.h"

using namespace tq;

namespace {

// Each grade gets weight 1, so without categories every grade counts the same in the averages
// worked out below. The returned reference lets a builder set further fields, as ExtraCreditBook
// does.
TGrade& AddGrade(TGradebookData& book, const std::string& name, double points, int category = 0) {
    auto grade = std::make_unique<TGrade>();
    grade->Name = name;
    grade->Points = points;
    grade->Weight = 1;
    grade->CategoryIndex = category;
    return book.Grades.Add(std::move(grade));
}

// Entries hold one string per grade, by position, and "" marks a blank grade. A list shorter than
// the grades, as Cy's, leaves the later grades with no entry at all.
TStudent& AddStudent(TGradebookData& book, const std::string& name,
                     std::vector<std::string> entries) {
    auto student = std::make_unique<TStudent>();
    student->Name = name;
    student->Entries = std::move(entries);
    return book.Students.Add(std::move(student));
}

// Categories are indexed in the order they are added, and the category argument of AddGrade refers
// to that index: 0 Homework, 1 Tests in CategoriesBook.
void AddCategory(TGradebookData& book, const std::string& name, double percent, int drop = 0) {
    auto category = std::make_unique<TCategory>();
    category->Name = name;
    category->Percent = percent;
    category->DropLowest = static_cast<std::int8_t>(drop);
    book.Categories.Add(std::move(category));
}

// A 90, B 80, C 70, D 60, F 0; EX excuses.
void UseScale(TGradebookData& book) {
    // The scale goes in from the highest cutoff to the lowest. targets() expects each refusal to
    // list the letters in this order: A, B, C, D, F.
    for (const auto& [letter, cutoff] :
         std::initializer_list<std::pair<const char*, double>>{
             {"A", 90}, {"B", 80}, {"C", 70}, {"D", 60}, {"F", 0}})
        book.LetterScale.Add(letter, cutoff);
    // EX goes into LetterValues, not LetterScale, and the refusal text checked in targets() lists
    // only the scale's letters.
    book.LetterValues.Add("EX", -1000);
}

// Quiz 1 and Quiz 2 of 10 points, Final of 100, all weight 1, no categories. Ann has 8 and 9
// and no final: (80 + 90 + F) / 3. Bo has the same but an override of 85. Cy has only 8.
void PlainBook(TGradebookData& book) {
    AddGrade(book, "Quiz 1", 10);
    AddGrade(book, "Quiz 2", 10);
    AddGrade(book, "Final", 100);
    AddStudent(book, "Ann", {"8", "9", ""});
    // Bo gets the same entries as Ann, so the override rows differ from Ann's rows only by the
    // override.
    TStudent& bo = AddStudent(book, "Bo", {"8", "9", ""});
    bo.SetOverride(true);
    bo.OverrideGrade = "85";
    // Cy's single entry leaves Quiz 2 and the Final blank. An A on every blank needs the same
    // percent x on both: (80 + 2x) / 3 = 90, so x = 95.
    AddStudent(book, "Cy", {"8"});
}

// One category dropping the lowest grade: 50 %, 90 % and HW3 to come. Below 50 % HW3 itself
// is dropped and the average stays 70; above it (90 + x) / 2.
void DropsBook(TGradebookData& book) {
    AddCategory(book, "Homework", 100, 1);
    for (const char* name : {"HW1", "HW2", "HW3"}) AddGrade(book, name, 10);
    // For a B, (90 + x) / 2 = 80 gives x = 70 %, so 7 of 10, which is what the "drops" row
    // expects.
    AddStudent(book, "Ann", {"5", "9", ""});
}

// The final carries a curve of 5 points: the entry needs 5 less.
void CurveBook(TGradebookData& book) {
    PlainBook(book);
    // Grades[2] is the Final that PlainBook added, so the curve applies to it alone. Ann's 70 for
    // a B becomes an entry of 65 once 5 points are added.
    book.Grades[2].Curve = true;
    book.Grades[2].CurveAmount = 5;
}

// 80 % on the quiz plus an extra-credit grade that adds its percent without weight.
void ExtraCreditBook(TGradebookData& book) {
    AddGrade(book, "Quiz", 10);
    // For a target of 85, 80 % plus x % must make 85, so x = 5 % of 10 points: the 0.5 that the
    // "extra credit" row expects.
    AddGrade(book, "Bonus", 10).ExtraCredit = true;
    AddStudent(book, "Ann", {"8", ""});
}

// Homework 40 % (90 %), Tests 60 % (70 and the final): 80 needs a tests average of 73.33...,
// so a final of 76.67 (76.66 gives 79.998).
void CategoriesBook(TGradebookData& book) {
    AddCategory(book, "Homework", 40);
    AddCategory(book, "Tests", 60);
    AddGrade(book, "HW", 10, 0);
    AddGrade(book, "Test", 100, 1);
    AddGrade(book, "Final", 100, 1);
    // Unscored has 0 points possible and no entry from Ann. questionsWithoutAnswer asks about it
    // by index 3.
    AddGrade(book, "Unscored", 0, 1);
    // Worked: 0.4 × 90 = 36, so 80 needs 0.6 × t = 44, which gives t = 73.33. Then (70 + f) / 2 =
    // 73.33 gives f = 76.67.
    AddStudent(book, "Ann", {"9", "70", ""});
}

void BuildBook(TGradebookData& book, const QString& name) {
    // The scale goes in first for every book, so letter targets parse whatever the name. An
    // unknown name gives a book with a scale and nothing else.
    UseScale(book);
    if (name == "plain") PlainBook(book);
    if (name == "drops") DropsBook(book);
    if (name == "curve") CurveBook(book);
    if (name == "extra") ExtraCreditBook(book);
    if (name == "categories") CategoriesBook(book);
    // RecalcAll runs after building, so each student's Average is in place before a question is
    // asked or compared against it, as leavesTheBookAsItWas does.
    book.RecalcAll();
}

// Means "every blank grade" in the grade column and in calls. answers() turns it into AllBlank;
// the other tests pass it together with AllBlank true.
constexpr int kBlank = -1;

}  // namespace

class TestWhatIf : public QObject {
    Q_OBJECT

  private slots:
    void answers_data();
    void answers();
    void answerIsTheSmallestStep();
    void leavesTheBookAsItWas();
    void questionsWithoutAnswer_data();
    void questionsWithoutAnswer();
    void targets_data();
    void targets();
    void averageTextNeverRoundsOntoTheTarget();
};

void TestWhatIf::answers_data() {
    QTest::addColumn<QString>("book");
    QTest::addColumn<int>("student");
    QTest::addColumn<int>("grade");  // kBlank: every blank grade
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("status");
    QTest::addColumn<double>("needed");
    QTest::addColumn<QString>("text");
    // The statuses are stored in the data table as int and compared as int in answers().
    const int needed = static_cast<int>(TWhatIfStatus::Needed);
    const int unreachable = static_cast<int>(TWhatIfStatus::Unreachable);
    const int always = static_cast<int>(TWhatIfStatus::Always);
    // Plain book, Ann: (80 + 90 + x) / 3 = 80 gives x = 70. For 85 % it gives 85. Lower-case "a"
    // is A = 90, which gives 100, the most the Final allows.
    QTest::newRow("letter") << "plain" << 0 << 2 << "B" << needed << 70.0
                            << "needs 70 of 100 on Final (average 80=B)";
    QTest::newRow("percent") << "plain" << 0 << 2 << "85%" << needed << 85.0
                             << "needs 85 of 100 on Final (average 85=B)";
    QTest::newRow("full points") << "plain" << 0 << 2 << "a" << needed << 100.0
                                 << "needs 100 of 100 on Final (average 90=A)";
    // Even 100 on the Final gives (80 + 90 + 100) / 3 = 90, short of 95. With 0 the average is 170
    // / 3 = 56.67, already above 50, so any score reaches it.
    QTest::newRow("unreachable") << "plain" << 0 << 2 << "95" << unreachable << 0.0
                                 << "cannot reach 95: even 100 of 100 gives only 90=A";
    QTest::newRow("always") << "plain" << 0 << 2 << "50" << always << 0.0
                            << "reaches 50 with any score: 0 of 100 on Final gives 56.67=F";
    // Here the question is about Quiz 2 while the Final stays blank. The expected 8 of 10 fits a
    // mean of the two quizzes alone: (80 + 80) / 2 = 80.
    QTest::newRow("replaces an entry") << "plain" << 0 << 1 << "B" << needed << 8.0
                                       << "needs 8 of 10 on Quiz 2 (average 80=B)";
    // Bo's override of 85 fixes his average: B (80) is reached with any score and A (90) with
    // none. The text names these targets by percent, not by letter.
    QTest::newRow("override above") << "plain" << 1 << 2 << "B" << always << 0.0
                                    << "reaches 80 with any score: 0 of 100 on Final gives 85=B "
                                       "(the average is overridden, so no score changes it)";
    QTest::newRow("override below") << "plain" << 1 << 2 << "A" << unreachable << 0.0
                                    << "cannot reach 90: even 100 of 100 gives only 85=B "
                                       "(the average is overridden, so no score changes it)";
    QTest::newRow("drops") << "drops" << 0 << 2 << "B" << needed << 7.0
                           << "needs 7 of 10 on HW3 (average 80=B)";
    QTest::newRow("curve") << "curve" << 0 << 2 << "B" << needed << 65.0
                           << "needs 65 of 100 on Final (average 80=B)";
    QTest::newRow("extra credit") << "extra" << 0 << 1 << "85" << needed << 0.5
                                  << "needs 0.5 of 10 on Bonus (average 85=B)";
    QTest::newRow("categories") << "categories" << 0 << 2 << "B" << needed << 76.67
                                << "needs 76.67 of 100 on Final (average 80=B)";
    QTest::newRow("one blank grade") << "plain" << 0 << kBlank << "B" << needed << 70.0
                                     << "needs 70% on the blank grade Final (average 80=B)";
    // Student 2 is Cy. With two blank grades the text gives one percent for each, not points on a
    // single grade.
    QTest::newRow("all blank grades") << "plain" << 2 << kBlank << "A" << needed << 95.0
                                      << "needs 95% on each of the 2 blank grades (average 90=A)";
    // Unscored is blank for Ann too, yet the expected text speaks of one blank grade, the Final.
    QTest::newRow("blank, categories") << "categories" << 0 << kBlank << "B" << needed << 76.67
                                       << "needs 76.67% on the blank grade Final (average 80=B)";
}

void TestWhatIf::answers() {
    QFETCH(QString, book);
    QFETCH(int, student);
    QFETCH(int, grade);
    QFETCH(QString, target);
    QFETCH(int, status);
    QFETCH(double, needed);
    QFETCH(QString, text);
    // Each row builds a fresh book, so one answer cannot leave traces for the next row.
    TGradebookData data;
    BuildBook(data, book);
    TWhatIfQuestion question;
    question.Student = student;
    question.Grade = grade;
    question.AllBlank = grade == kBlank;
    // The target goes through the same parser as typed text, so the letter, percent and case rows
    // all test that path.
    question.TargetPercent = ParseWhatIfTarget(data, target.toStdString());
    const TWhatIfAnswer answer = AnswerWhatIf(data, question);
    QCOMPARE(static_cast<int>(answer.Status), status);
    // Needed is compared only when a score is needed. For Always and Unreachable, the table's 0 is
    // not checked.
    if (answer.Status == TWhatIfStatus::Needed) QCOMPARE(answer.Needed, needed);
    // The text is built from the book, the question and the answer, after AnswerWhatIf has run on
    // this same book.
    QCOMPARE(QString::fromStdString(WhatIfAnswerText(data, question, answer)), text);
}

// One step less falls short, in points and in percent; and the average reported is the one
// the book computes with the answer typed in.
void TestWhatIf::answerIsTheSmallestStep() {
    TGradebookData book;
    BuildBook(book, "categories");
    const double target = 80;
    // Student 0, the Final at index 2, no all-blank search, target 80 percent.
    const TWhatIfAnswer answer = AnswerWhatIf(book, {0, 2, false, target});
    QCOMPARE(answer.Needed, 76.67);
    // Each entry is typed into the Final and the average is recomputed by the book itself, so the
    // check does not rest on AnswerWhatIf's own arithmetic.
    for (const auto& [entry, reaches] :
         std::initializer_list<std::pair<const char*, bool>>{{"76.67", true}, {"76.66", false}}) {
        book.Students[0].SetEntry(2, entry);
        book.ComputeStudentAverage(0);
        QCOMPARE(book.Students[0].Average >= target, reaches);
        // The comparison is exact: AverageWithNeeded must be the very value the book computes with
        // the answer typed in.
        if (reaches) QCOMPARE(book.Students[0].Average, answer.AverageWithNeeded);
    }
}

void TestWhatIf::leavesTheBookAsItWas() {
    TGradebookData book;
    BuildBook(book, "plain");
    const std::vector<std::string> cy = book.Students[2].Entries;  // shorter than the grades
    const double average = book.Students[2].Average;
    // The question asks for every blank grade of Cy, who has one stored entry for three grades. It
    // must not grow his entries, change his average or leave it marked invalid.
    AnswerWhatIf(book, {2, kBlank, true, 90});
    QCOMPARE(book.Students[2].Entries, cy);
    QCOMPARE(book.Students[2].Average, average);
    QVERIFY(book.Students[2].AverageValid);
}

void TestWhatIf::questionsWithoutAnswer_data() {
    QTest::addColumn<int>("student");
    QTest::addColumn<int>("grade");
    QTest::addColumn<QString>("message");
    // Once Huge is added, the categories book has one student and five grades. Messages number
    // from 1, so index 5 is reported as student 6 or grade 6.
    QTest::newRow("no such student") << 5 << 2 << "there is no student 6; the book has 1 students";
    QTest::newRow("no such grade") << 0 << 5 << "there is no grade 6; the book has 5 grades";
    // Indices 3 and 4 are Unscored and Huge. The expected messages quote the grade's name, and for
    // Huge the points possible written out in full.
    QTest::newRow("no points") << 0 << 3
                               << "\"Unscored\" has no points possible, so no score on it counts";
    QTest::newRow("points beyond reason") << 0 << 4
                                          << "\"Huge\" has too many points possible (10000000000000) "
                                             "to search them";
}

void TestWhatIf::questionsWithoutAnswer() {
    QFETCH(int, student);
    QFETCH(int, grade);
    QFETCH(QString, message);
    TGradebookData book;
    BuildBook(book, "categories");
    // Huge goes into Tests after the four grades of the categories book, so it is grade index 4.
    AddGrade(book, "Huge", 1e13, 1);  // from a damaged file
    try {
        AnswerWhatIf(book, {student, grade, false, 80});
        // QFAIL returns from the test, so getting here without an exception fails the row.
        QFAIL("no error");
    } catch (const TWhatIfError& e) {
        QCOMPARE(QString::fromStdString(e.what()), message);
    }
    // With the Final filled in, an all-blank question is still expected to throw.
    book.Students[0].SetEntry(2, "80");
    QVERIFY_THROWS_EXCEPTION(TWhatIfError, AnswerWhatIf(book, {0, kBlank, true, 80}));
}

void TestWhatIf::targets_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<double>("percent");  // -1: refused
    QTest::newRow("letter") << "B" << 80.0;
    // Letters are matched after trimming and ignoring case, so " b " gives B's cutoff of 80.
    QTest::newRow("letter in lower case with spaces") << " b " << 80.0;
    QTest::newRow("lowest cutoff") << "F" << 0.0;
    // A bare number and a number with a trailing % both give that percent.
    QTest::newRow("percent") << "83.5" << 83.5;
    QTest::newRow("percent sign") << "83.5%" << 83.5;
    // "Z", an empty target and a lone "%" are refused, and each refusal must end by listing the
    // scale's letters.
    QTest::newRow("not a letter") << "Z" << -1.0;
    QTest::newRow("empty") << "" << -1.0;
    QTest::newRow("sign only") << "%" << -1.0;
}

void TestWhatIf::targets() {
    QFETCH(QString, target);
    QFETCH(double, percent);
    TGradebookData book;
    BuildBook(book, "plain");
    // Rows with a non-negative percent check the parsed value and stop. Rows with -1 go on to
    // expect a TWhatIfError.
    if (percent >= 0) {
        QCOMPARE(ParseWhatIfTarget(book, target.toStdString()), percent);
        return;
    }
    try {
        ParseWhatIfTarget(book, target.toStdString());
        QFAIL("accepted");
    } catch (const TWhatIfError& e) {
        QVERIFY2(QString::fromStdString(e.what()).endsWith("scale (A, B, C, D, F)"), e.what());
    }
}

void TestWhatIf::averageTextNeverRoundsOntoTheTarget() {
    TGradebookData book;
    UseScale(book);
    // 79.996 would round to 80.00, which is the target. Because it is below the target, it is
    // expected as 79.99 with letter C.
    QCOMPARE(WhatIfAverageText(book, 79.996, 80), std::string("79.99=C"));
    // Just above the target, 80.004 rounds to 80 and reads B; trailing zeros are dropped.
    QCOMPARE(WhatIfAverageText(book, 80.004, 80), std::string("80=B"));
    // Far from its target of 85, 80.0251 rounds as usual to 80.03.
    QCOMPARE(WhatIfAverageText(book, 80.0251, 85), std::string("80.03=B"));
}

// These tests create no widgets, so QTEST_APPLESS_MAIN runs them without an application object.
QTEST_APPLESS_MAIN(TestWhatIf)
#include "tst_whatif.moc"
