// "What would it take?" from the command line, and its answers checked against the book's own
// averaging on generated books: the answer reaches the target and 0.01 less falls short.
// Missing work from the command line: the day given is not before itself, excused entries and
// extra credit are not missing, the JSON, and dates refused. Grades from CSV: the summary of
// what was written, kept and skipped, the book saved with its backup, and what is refused
// without touching the book.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>
#include <array>
#include <cmath>
#include <memory>

#include "book_generator.h"
#include "cli_run.h"
#include "gbglobals.h"
#include "gradebook.h"
#include "letter_tables.h"
#include "missing_work.h"
#include "whatif.h"

using namespace tq;
using namespace tq::test;

namespace {

// Quiz 1 and 2 of 10 points, Final of 100, no categories; Ann has 8 and 9, Bo 8 only, and a
// second Bo shares the name.
void BuildClass(TGradebookData& book) {
    book.LetterValues = StandardLetterValues();
    book.LetterScale = StandardLetterScale();
    for (const auto& [name, points] : std::initializer_list<std::pair<const char*, double>>{
             {"Quiz 1", 10}, {"Quiz 2", 10}, {"Final", 100}}) {
        auto grade = std::make_unique<TGrade>();
        grade->Name = name;
        grade->Points = points;
        grade->Weight = 1;
        book.Grades.Add(std::move(grade));
    }
    for (const auto& [name, entries] :
         std::initializer_list<std::pair<const char*, std::vector<std::string>>>{
             {"Ann", {"8", "9", ""}}, {"Bo", {"8"}}, {"Bo", {"9", "9", "90"}}}) {
        auto student = std::make_unique<TStudent>();
        student->Name = name;
        student->Entries = entries;
        book.Students.Add(std::move(student));
    }
}

// Quiz 1 on 2026-03-01, Quiz 2 on 2026-03-02, Quiz 3 on 2026-03-03 and a bonus on
// 2026-03-01. Ann has no Quiz 1 and Quiz 3 and is excused from Quiz 2; Ben has everything but
// the bonus; Cy (ID 7) has nothing.
void BuildDatedClass(TGradebookData& book) {
    book.LetterValues = StandardLetterValues();
    // EX is added as a letter value. Ann's excused Quiz 2 is never listed as missing in the
    // expected output.
    book.LetterValues.Add("EX", -1000);
    for (const auto& [name, date] : std::initializer_list<std::pair<const char*, const char*>>{
             {"Quiz 1", "2026-03-01"}, {"Quiz 2", "2026-03-02"}, {"Quiz 3", "2026-03-03"},
             {"Bonus", "2026-03-01"}}) {
        auto grade = std::make_unique<TGrade>();
        grade->Name = name;
        grade->Points = 10;
        grade->Date = *ParseIsoDate(date);
        // Bonus is extra credit dated on the first day. No student is ever listed as missing it,
        // though only Ann, Ben and Cy exist and none has it.
        grade->ExtraCredit = std::string_view(name) == "Bonus";
        book.Grades.Add(std::move(grade));
    }
    for (const auto& [name, entries] :
         std::initializer_list<std::pair<const char*, std::vector<std::string>>>{
             {"Ann", {"", "EX", " late"}}, {"Ben", {"8", "9", "7"}}, {"Cy", {}}}) {
        auto student = std::make_unique<TStudent>();
        student->Name = name;
        student->Entries = entries;
        book.Students.Add(std::move(student));
    }
    // Cy's ID is printed as "(ID 7)" and appears as "id" in the JSON.
    book.Students[2].ID = "7";
}

// The average of student j with `entry` typed into each of `grades`, by the book itself.
bool Reaches(TGradebookData& book, int j, const std::vector<int>& grades,
             const std::vector<std::string>& entries, double target) {
    // Saves the entries, types in the trial values, and reads the average. It then restores the
    // entries and recomputes, so the next question starts from the book as generated.
    TStudent& student = book.Students[j];
    const std::vector<std::string> saved = student.Entries;
    for (std::size_t k = 0; k < grades.size(); ++k) student.SetEntry(grades[k], entries[k]);
    book.ComputeStudentAverage(j);
    const bool reaches = student.AverageValid && student.Average >= target;
    student.Entries = saved;
    book.ComputeStudentAverage(j);
    return reaches;
}

// The entries that give `value`: points on one grade, or a percent on every blank grade.
std::vector<std::string> EntriesFor(const TGradebookData& book, const TWhatIfQuestion& question,
                                    const std::vector<int>& grades, double value) {
    std::vector<std::string> entries;
    for (const int i : grades)
        entries.push_back(ScoreEntryText(question.AllBlank ? value * book.Grades[i].Points / 100
                                                           : value));
    return entries;
}

// The largest multiple of 0.01 below `value` (a multiple itself, or full points).
double StepBelow(double value) {
    const double steps = value * 100;
    const double whole = std::round(steps);
    // Traced: 70 gives 7000 steps, which is whole, so the result is 6999/100 = 69.99. 70.004 gives
    // 7000.4, which is floored to 70.00. The 1e-6 tolerance treats 28.999999999999996 as the whole
    // 29, giving 0.28.
    return (std::abs(steps - whole) < 1e-6 ? whole - 1 : std::floor(steps)) / 100;
}

}  // namespace

class TestCliWhatIfMissingGrades : public QObject {
    Q_OBJECT

  private slots:
    // Runs before every test, so each one gets a fresh folder. The tests rewrite class.gbd, and
    // importGradesRefuses needs a folder with no backup file in it.
    void init();

    void answersAreMinimalOnGeneratedBooks_data();
    void answersAreMinimalOnGeneratedBooks();
    void whatifText_data();
    void whatifText();
    void whatifJson();
    void whatifRefusesWhatItCannotAnswer_data();
    void whatifRefusesWhatItCannotAnswer();
    void missingText_data();
    void missingText();
    void missingJson();
    void missingRefusesBadDates_data();
    void missingRefusesBadDates();
    void importGrades();
    void importGradesRefuses_data();
    void importGradesRefuses();

  private:
    QString Path(const QString& name) const { return dir_->filePath(name); }
    QString SaveClass();
    QString SaveDatedClass();
    RunResult Run(const QStringList& args) {
        return RunInProcess(args, Path(QStringLiteral("settings.ini")));
    }

    // Held by pointer so init can replace it. The old folder is deleted when its object is
    // destroyed.
    std::unique_ptr<QTemporaryDir> dir_;
};

void TestCliWhatIfMissingGrades::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    ResetDataSettings();
}

QString TestCliWhatIfMissingGrades::SaveClass() {
    TGradebookData book;
    BuildClass(book);
    book.SaveToFile(Path("class.gbd").toStdString());
    return Path("class.gbd");
}

QString TestCliWhatIfMissingGrades::SaveDatedClass() {
    TGradebookData book;
    BuildDatedClass(book);
    book.SaveToFile(Path("dated.gbd").toStdString());
    return Path("dated.gbd");
}

void TestCliWhatIfMissingGrades::answersAreMinimalOnGeneratedBooks_data() {
    QTest::addColumn<int>("categories");
    QTest::addColumn<int>("seed");
    QTest::addColumn<bool>("pointsAreWeights");
    QTest::newRow("no categories") << 0 << 21 << false;
    QTest::newRow("four, with drops") << 4 << 22 << false;
    QTest::newRow("six, points as weights") << 6 << 23 << true;
}

// For students and grades across the book and targets around each student's average: a
// needed score reaches the target and 0.01 less does not; "always" holds at 0; "unreachable"
// fails at full points. Every status occurs.
void TestCliWhatIfMissingGrades::answersAreMinimalOnGeneratedBooks() {
    QFETCH(int, categories);
    QFETCH(int, seed);
    QFETCH(bool, pointsAreWeights);
    TGradebookData book;
    GenerateBook(book, {40, 30, categories, static_cast<std::uint32_t>(seed)});
    book.PointsAreWeights = pointsAreWeights;
    // Recalculated after changing PointsAreWeights, so the averages match the setting used in the
    // questions.
    book.RecalcAll();
    std::array<int, 3> seen{};
    for (int j = 0; j < book.Students.Count(); j += 3) {
        // i equal to the grade count stands for the "all blank grades" question. Starting at j % 5
        // and stepping by 7 spreads the grades across students.
        for (int i = j % 5; i <= book.Grades.Count(); i += 7) {
            TWhatIfQuestion question;
            question.Student = j;
            question.AllBlank = i == book.Grades.Count();
            question.Grade = question.AllBlank ? -1 : i;
            // Grades without positive points are skipped; the negated comparison also skips a NaN.
            if (!question.AllBlank && !(book.Grades[i].Points > 0)) continue;
            const double base = book.Students[j].AverageValid ? book.Students[j].Average : 70;
            // The offsets follow i % 3: 3.7 below the average, 2.3 above, or 11.1 above. This
            // mixes targets already met, reachable and out of reach.
            question.TargetPercent = base + (i % 3 == 0 ? -3.7 : i % 3 == 1 ? 2.3 : 11.1);
            TWhatIfAnswer answer;
            try {
                answer = AnswerWhatIf(book, question);
            } catch (const TWhatIfError&) {
                continue;  // no blank grades
            }
            const QByteArray where = "student " + QByteArray::number(j) + " grade " +
                                     QByteArray::number(i);
            // Full marks are 100 percent for the all-blank question, or the grade's points for one
            // grade.
            const double full = question.AllBlank ? 100 : book.Grades[i].Points;
            const auto reaches = [&](double value) {
                return Reaches(book, j, answer.Grades,
                               EntriesFor(book, question, answer.Grades, value),
                               question.TargetPercent);
            };
            // The count is indexed by the status's value, one slot for each of the three statuses
            // handled below.
            ++seen[static_cast<std::size_t>(answer.Status)];
            switch (answer.Status) {
                case TWhatIfStatus::Needed:
                    QVERIFY2(reaches(answer.Needed), where);
                    QVERIFY2(answer.Needed > 0, where);
                    // Minimality: one step of 0.01 below the answer must miss the target.
                    QVERIFY2(!reaches(StepBelow(answer.Needed)), where);
                    break;
                case TWhatIfStatus::Always:
                    QVERIFY2(reaches(0), where);
                    break;
                case TWhatIfStatus::Unreachable:
                    QVERIFY2(!reaches(full), where);
                    break;
            }
        }
    }
    // Each of the three statuses must occur at least once across the rows.
    for (const int count : seen) QVERIFY(count > 0);
}

void TestCliWhatIfMissingGrades::whatifText_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("line");
    // The expected numbers fit an equal-weight mean of percents: (80 + 90 + 70) / 3 = 80 for
    // target B. At full marks, (80 + 90 + 100) / 3 = 90.
    QTest::newRow("by name, letter") << QStringList{"Ann", "Final", "B"}
                                     << "Ann needs 70 of 100 on Final (average 80=B)";
    // Positions count from 1. Student 1 is Ann and grade 3 is the Final: (80 + 90 + 85) / 3 = 85.
    QTest::newRow("by position, percent") << QStringList{"1", "3", "85%"}
                                          << "Ann needs 85 of 100 on Final (average 85=B)";
    // Bo, at position 2, has only Quiz 1 at 80%. 95% on each of the two blank grades gives (80 +
    // 95 + 95) / 3 = 90, an A.
    QTest::newRow("all blank grades") << QStringList{"2", "blank", "A"}
                                      << "Bo needs 95% on each of the 2 blank grades "
                                         "(average 90=A)";
}

void TestCliWhatIfMissingGrades::whatifText() {
    QFETCH(QStringList, args);
    QFETCH(QString, line);
    const RunResult result = Run(QStringList{"whatif", SaveClass()} + args);
    QCOMPARE(result.Code, 0);
    QCOMPARE(QString::fromUtf8(result.Out), line + "\n");
}

void TestCliWhatIfMissingGrades::whatifJson() {
    const QString book = SaveClass();
    const RunResult needed = Run({"whatif", book, "Ann", "Final", "B", "--json"});
    QCOMPARE(needed.Code, 0);
    const QJsonObject json = QJsonDocument::fromJson(needed.Out).object();
    QCOMPARE(json["student"].toString(), QStringLiteral("Ann"));
    QCOMPARE(json["grade"].toString(), QStringLiteral("Final"));
    QCOMPARE(json["target"].toString(), QStringLiteral("B"));
    QCOMPARE(json["targetPercent"].toDouble(), 80.0);
    QCOMPARE(json["status"].toString(), QStringLiteral("needed"));
    QCOMPARE(json["needed"].toDouble(), 70.0);
    QCOMPARE(json["averageWithNeeded"].toDouble(), 80.0);
    QCOMPARE(json["averageAtFull"].toDouble(), 90.0);

    // A target of 99 percent is above the 90 possible at full marks. The status is "unreachable"
    // and the two "needed" fields are null.
    const RunResult unreachable = Run({"whatif", book, "Ann", "Final", "99", "--json"});
    const QJsonObject none = QJsonDocument::fromJson(unreachable.Out).object();
    QCOMPARE(none["status"].toString(), QStringLiteral("unreachable"));
    QVERIFY(none["needed"].isNull());
    QVERIFY(none["averageWithNeeded"].isNull());
    QCOMPARE(none["averageAtFull"].toDouble(), 90.0);
}

void TestCliWhatIfMissingGrades::whatifRefusesWhatItCannotAnswer_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("error");
    // Both Bos match the name, so the name is refused and their positions are listed.
    QTest::newRow("shared name") << QStringList{"Bo", "Final", "B"}
                                 << "several students are named \"Bo\", at positions 2, 3; give "
                                    "the position instead";
    QTest::newRow("no such grade") << QStringList{"Ann", "Midterm", "B"}
                                   << "no grade is named \"Midterm\"";
    QTest::newRow("grade past the end") << QStringList{"Ann", "4", "B"}
                                        << "there is no grade 4; the book has 3 grades";
    // The second Bo, at position 3, has every grade filled.
    QTest::newRow("no blank grades") << QStringList{"3", "blank", "B"}
                                     << "Bo has no blank grades with points possible";
    QTest::newRow("unknown letter") << QStringList{"Ann", "Final", "Q"}
                                    << "\"Q\" is neither a percent nor a letter of the book's "
                                       "scale";
    QTest::newRow("too few operands") << QStringList{"Ann", "Final"}
                                      << "usage: tallyquill whatif BOOK.gbd STUDENT GRADE|blank "
                                         "TARGET [--json]";
}

void TestCliWhatIfMissingGrades::whatifRefusesWhatItCannotAnswer() {
    QFETCH(QStringList, args);
    QFETCH(QString, error);
    const RunResult result = Run(QStringList{"whatif", SaveClass()} + args);
    // Refusals exit with 2 and print nothing on standard output.
    QCOMPARE(result.Code, 2);
    QVERIFY2(result.Err.startsWith("tallyquill: " + error), qPrintable(result.Err));
    QVERIFY(result.Out.isEmpty());
}

void TestCliWhatIfMissingGrades::missingText_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("text");
    // "Before" is strict: Quiz 1, dated that same day, is not yet due.
    QTest::newRow("the first day is not before itself")
        << "2026-03-01" << "No missing work before 2026-03-01.\n";
    // Only the first day's grades are due: Quiz 1 and Bonus. Bonus is extra credit and not
    // counted, and Ben has Quiz 1, so Ann and Cy are listed.
    QTest::newRow("one day later") << "2026-03-02"
                                   << "Ann: 1 missing\n"
                                      "  Quiz 1, 2026-03-01\n"
                                      "Cy (ID 7): 1 missing\n"
                                      "  Quiz 1, 2026-03-01\n"
                                      "2 students have missing work before 2026-03-02.\n";
    // Ann's excused Quiz 2 is not missing. Ben has nothing missing and is not listed at all.
    QTest::newRow("after the last") << "2026-03-04"
                                    << "Ann: 2 missing\n"
                                       "  Quiz 1, 2026-03-01\n"
                                       "  Quiz 3, 2026-03-03\n"
                                       "Cy (ID 7): 3 missing\n"
                                       "  Quiz 1, 2026-03-01\n"
                                       "  Quiz 2, 2026-03-02\n"
                                       "  Quiz 3, 2026-03-03\n"
                                       "2 students have missing work before 2026-03-04.\n";
}

void TestCliWhatIfMissingGrades::missingText() {
    QFETCH(QString, before);
    QFETCH(QString, text);
    const RunResult result = Run({"missing", SaveDatedClass(), "--before", before});
    QCOMPARE(result.Code, 0);
    QCOMPARE(QString::fromUtf8(result.Out), text);
}

void TestCliWhatIfMissingGrades::missingJson() {
    const RunResult result = Run({"missing", SaveDatedClass(), "--before=2026-03-02", "--json"});
    QCOMPARE(result.Code, 0);
    const QJsonObject json = QJsonDocument::fromJson(result.Out).object();
    QCOMPARE(json["before"].toString(), QStringLiteral("2026-03-02"));
    const QJsonArray students = json["students"].toArray();
    QCOMPARE(students.size(), 2);
    // Index 1 is Cy, because Ben is not listed. "position" is still Cy's place in the book, 3.
    const QJsonObject cy = students[1].toObject();
    QCOMPARE(cy["position"].toInt(), 3);
    QCOMPARE(cy["name"].toString(), QStringLiteral("Cy"));
    QCOMPARE(cy["id"].toString(), QStringLiteral("7"));
    const QJsonObject quiz = cy["grades"].toArray()[0].toObject();
    QCOMPARE(quiz["position"].toInt(), 1);
    QCOMPARE(quiz["name"].toString(), QStringLiteral("Quiz 1"));
    QCOMPARE(quiz["date"].toString(), QStringLiteral("2026-03-01"));
}

void TestCliWhatIfMissingGrades::missingRefusesBadDates_data() {
    QTest::addColumn<QString>("before");
    // February 30 matches the form but is not a real day.
    QTest::newRow("not a day") << "2026-02-30";
    QTest::newRow("another order") << "03/01/2026";
    QTest::newRow("empty") << "";
}

void TestCliWhatIfMissingGrades::missingRefusesBadDates() {
    QFETCH(QString, before);
    const RunResult result = Run({"missing", SaveDatedClass(), "--before", before});
    QCOMPARE(result.Code, 2);
    QVERIFY2(result.Err.startsWith("tallyquill: --before needs a date as YYYY-MM-DD, not \"" +
                                   before + "\""),
             qPrintable(result.Err));
}

// A quiz site's export with a byte order mark and semicolons: by ID, "Last, First", a shared
// name, an entry kept, a new student; then the same file again changes nothing.
void TestCliWhatIfMissingGrades::importGrades() {
    const QString book = SaveClass();
    WriteFile(Path("quiz.csv"), "\xEF\xBB\xBFName;Score\r\n"
                                "ann;80%\r\n"
                                "Bo;9\r\n"
                                "Cy Young;7\r\n"
                                "Ann;6\r\n");
    const RunResult result =
        Run({"import-grades", book, Path("quiz.csv"), "--grade", "Quiz 2", "--add-missing"});
    QCOMPARE(result.Code, 0);
    QCOMPARE(QString::fromUtf8(result.Out),
             "Grade \"Quiz 2\" (10 points)\n"
             "Wrote 1 score:\n"
             "  line 4: \"Cy Young\" -> Cy Young (added): 7\n"
             "Kept 1 entry already there (--overwrite replaces it):\n"
             "  line 2: \"ann\" -> Ann by loose name: keeps \"9\"\n"
             "Skipped 2 rows:\n"
             "  line 3: \"Bo\": matches students 2, 3; give their IDs\n"
             "  line 5: \"Ann\" -> Ann by name: the student already has a score from line 2\n"
             "Added 1 student.\n"
             "Saved " + book + "; the previous file is " + Path("class.Backup.gbd") + ".\n");
    TGradebookData saved;
    saved.LoadFromFile(book.toStdString());
    QCOMPARE(saved.Students.Count(), 4);
    QCOMPARE(saved.Students[3].Name, std::string("Cy Young"));
    // Entry takes the grade first, then the student, both counted from 0. Grade 1 is Quiz 2, and
    // student 3 is the added Cy Young.
    QCOMPARE(saved.Entry(1, 3), std::string("7"));
    QCOMPARE(saved.Entry(1, 0), std::string("9"));
    QVERIFY(QFile::exists(Path("class.Backup.gbd")));

    const QByteArray once = FileBytes(book);
    // On the second run Cy Young already exists. He is matched by name and his 7 is kept, so
    // nothing is written.
    const RunResult again =
        Run({"import-grades", book, Path("quiz.csv"), "--grade", "Quiz 2", "--add-missing"});
    QCOMPARE(again.Code, 0);
    QVERIFY2(again.Out.endsWith("Kept 2 entries already there (--overwrite replaces them):\n"
                                "  line 2: \"ann\" -> Ann by loose name: keeps \"9\"\n"
                                "  line 4: \"Cy Young\" -> Cy Young by name: keeps \"7\"\n"
                                "Skipped 2 rows:\n"
                                "  line 3: \"Bo\": matches students 2, 3; give their IDs\n"
                                "  line 5: \"Ann\" -> Ann by name: the student already has a "
                                "score from line 2\n"
                                "The gradebook is unchanged.\n"),
             again.Out);
    // An unchanged run leaves the saved book exactly as it was.
    QCOMPARE(FileBytes(book), once);
}

void TestCliWhatIfMissingGrades::importGradesRefuses_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("error");
    const QByteArray scores = "Name,Score\nAnn,8\n";
    QTest::newRow("no grade") << QStringList{} << scores << 2
                              << "tallyquill: import-grades needs --grade NAME or --grade new:NAME";
    QTest::newRow("no such grade") << QStringList{"--grade", "Essay"} << scores << 2
                                   << "tallyquill: no grade is named \"Essay\"";
    QTest::newRow("new grade named like one")
        << QStringList{"--grade", "new:Final"} << scores << 2
        << "tallyquill: There is already a grade named \"Final\"; import into it by its name.";
    // A point count must be above 0.
    QTest::newRow("points") << QStringList{"--grade", "Final", "--points", "0"} << scores << 2
                            << "tallyquill: --points needs a number above 0, not \"0\"";
    QTest::newRow("columns") << QStringList{"--grade", "Final", "--columns", "name,marks"}
                             << scores << 2
                             << "tallyquill: The columns are name, first, last, id, score or -, "
                                "not \"marks\".";
    // The unclosed quote is a damaged file. It exits with 1, and any message is accepted.
    QTest::newRow("damaged file") << QStringList{"--grade", "Final"}
                                  << QByteArray("Name,Score\n\"Ann,8\n") << 1 << "";
}

void TestCliWhatIfMissingGrades::importGradesRefuses() {
    QFETCH(QStringList, options);
    QFETCH(QByteArray, csv);
    QFETCH(int, code);
    QFETCH(QString, error);
    const QString book = SaveClass();
    const QByteArray before = FileBytes(book);
    WriteFile(Path("scores.csv"), csv);
    const RunResult result = Run(QStringList{"import-grades", book, Path("scores.csv")} + options);
    QCOMPARE(result.Code, code);
    QVERIFY2(result.Err.startsWith(error), qPrintable(result.Err));
    // Every refusal leaves the book as it was and writes no backup file.
    QCOMPARE(FileBytes(book), before);
    QVERIFY(!QFile::exists(Path("class.Backup.gbd")));
}

QTEST_APPLESS_MAIN(TestCliWhatIfMissingGrades)
#include "tst_cli_whatif_missing_grades.moc"
