// Grades from CSV: a spreadsheet's export (byte order mark, semicolons, decimal commas, loose
// names, shared names, duplicates, blank rows) matched and planned row by row; overwriting,
// adding missing students, new grades and scaled points; the columns a table names; loose
// names; what is refused.

#include <QtTest>
#include <tuple>

#include "csv.h"
#include "grade_import.h"
#include "gradebook.h"

using namespace tq;

namespace {

// Quiz of 10 points. Ann Lee (S1), "Lee, Bo", José Núñez (S3) with 7 already, two Kims (S4,
// S5) and "Zoë  Adams" with two spaces. Letters: A is 95, EX excuses.
void BuildBook(TGradebookData& book) {
    // These are the letter entries the import may accept as scores for this book.
    book.LetterValues.Add("A", 95);
    book.LetterValues.Add("EX", -1000);
    // The quiz is grade index 0, the only grade until an import adds one.
    TGrade& quiz = book.Grades.Add(std::make_unique<TGrade>());
    quiz.Name = "Quiz";
    quiz.Points = 10;
    // Student indices follow this order: 0 Ann Lee, 1 "Lee, Bo", 2 José, 3 Kim S4, 4 Kim S5, 5
    // Zoë. Each student gets one entry, for the quiz.
    for (const auto& [name, id, entry] :
         std::initializer_list<std::tuple<const char*, const char*, const char*>>{
             {"Ann Lee", "S1", ""},
             {"Lee, Bo", "", ""},
             {"Jos\u00e9 N\u00fa\u00f1ez", "S3", "7"},
             {"Kim", "S4", ""},
             {"Kim", "S5", " note only"},
             {"Zo\u00eb  Adams", "", ""}}) {
        TStudent& student = book.Students.Add(std::make_unique<TStudent>());
        student.Name = name;
        student.ID = id;
        student.Entries = {entry};
    }
    // Averages are computed before any planning, so later checks can tell recomputed values apart.
    book.RecalcAll();
}

// The quiz site's export, as a spreadsheet saved it.
const char* const kScores =
    "\xEF\xBB\xBFStudent;ID;Score\r\n"
    "Someone Else;S1;8\r\n"     // 2: by ID
    "Bo Lee;;90%\r\n"           // 3: "Lee, Bo" in the other order
    "jose nunez;;9\r\n"         // 4: loose, but José has an entry
    "Kim;;A\r\n"                // 5: two Kims
    "Nobody;;5\r\n"             // 6: no such student
    "Ann Lee;;6\r\n"            // 7: Ann again
    "  zo\xC3\xAB adams ;;8,5\r\n"  // 8: spaces and a decimal comma
    ";;\r\n"                    // 9: blank
    "Kim;S5;xx\r\n"             // 10: by ID, not a score
    "Kim;S4;\r\n";              // 11: by ID, no score

// Columns are always guessed from the header of kScores, replacing any columns set in options.
TGradeImportPlan Plan(const TGradebookData& book, TGradeImportOptions options) {
    const TCsvTable table = ReadCsv(kScores);
    options.Columns = GuessGradeImportColumns(table, true);
    return PlanGradeImport(book, table, options);
}

const TGradeImportRow& RowOfLine(const TGradeImportPlan& plan, int line) {
    for (const TGradeImportRow& row : plan.Rows)
        if (row.Line == line) return row;
    // Static so the returned reference stays valid after the function returns.
    static const TGradeImportRow none;
    return none;
}

// Grade 0 is the 10-point quiz built by BuildBook.
TGradeImportOptions IntoQuiz() {
    TGradeImportOptions options;
    options.Grade = 0;
    return options;
}

}  // namespace

class TestGradeImport : public QObject {
    Q_OBJECT
  private slots:
    void rows_data();
    void rows();
    void applyWritesAndAddsInOneGo();
    void newGradeAndScaledPoints();
    void columns();
    void looseNames_data();
    void looseNames();
    void refused_data();
    void refused();
};

void TestGradeImport::rows_data() {
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("match");
    QTest::addColumn<int>("student");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("reason");
    const int written = static_cast<int>(TImportOutcome::Written);
    const int kept = static_cast<int>(TImportOutcome::Kept);
    const int skipped = static_cast<int>(TImportOutcome::Skipped);
    const int byID = static_cast<int>(TStudentMatch::ByID);
    const int byName = static_cast<int>(TStudentMatch::ByName);
    const int loose = static_cast<int>(TStudentMatch::ByLooseName);
    QTest::newRow("ID first") << 2 << byID << 0 << written << "8" << "";
    // "90%" of the 10-point quiz becomes the entry "9".
    QTest::newRow("Last, First") << 3 << loose << 1 << written << "9" << "";
    // José already has 7 and Overwrite is off, so the row is kept. Entry still shows the "9" it
    // would have written.
    QTest::newRow("entry kept") << 4 << loose << 2 << kept << "9" << "keeps \"7\"";
    QTest::newRow("shared name") << 5 << static_cast<int>(TStudentMatch::Several) << -1 << skipped
                                 << "" << "matches several students";
    QTest::newRow("nobody") << 6 << static_cast<int>(TStudentMatch::None) << -1 << skipped << ""
                            << "matches no student";
    QTest::newRow("twice") << 7 << byName << 0 << skipped << ""
                           << "the student already has a score from line 2";
    // The decimal comma in "8,5" is written back as "8.5".
    QTest::newRow("spaces, accent, comma") << 8 << loose << 5 << written << "8.5" << "";
    // ID S5 picks the second Kim, student 4, even though the score itself is refused.
    QTest::newRow("not a score") << 10 << byID << 4 << skipped << ""
                                 << "\"xx\" is not points, a percent or a letter of the book";
    QTest::newRow("no score") << 11 << byID << 3 << skipped << "" << "no score";
}

void TestGradeImport::rows() {
    QFETCH(int, line);
    QFETCH(int, match);
    QFETCH(int, student);
    QFETCH(int, outcome);
    QFETCH(QString, entry);
    QFETCH(QString, reason);
    TGradebookData book;
    BuildBook(book);
    const TGradeImportPlan plan = Plan(book, IntoQuiz());
    QCOMPARE(plan.Rows.size(), std::size_t{9});  // header and blank row left out
    const TGradeImportRow& row = RowOfLine(plan, line);
    QCOMPARE(row.Line, line);
    QCOMPARE(static_cast<int>(row.Match), match);
    QCOMPARE(row.Student, student);
    QCOMPARE(static_cast<int>(row.Outcome), outcome);
    // The entry of a skipped row is not checked.
    if (outcome != static_cast<int>(TImportOutcome::Skipped))
        QCOMPARE(QString::fromStdString(row.Entry), entry);
    QCOMPARE(QString::fromStdString(row.Reason), reason);
    // Planning changes nothing.
    QCOMPARE(book.Entry(0, 0), std::string());
}

// Overwriting replaces José's 7 and the note-only entry counts as blank anyway; the students
// nobody matched are appended, padded, and get their scores; averages are recomputed.
void TestGradeImport::applyWritesAndAddsInOneGo() {
    TGradebookData book;
    BuildBook(book);
    TGradeImportOptions options = IntoQuiz();
    options.Overwrite = true;
    options.AddMissing = true;
    const TGradeImportPlan plan = Plan(book, options);
    QCOMPARE(plan.Count(TImportOutcome::Written), 5);
    QCOMPARE(plan.Count(TImportOutcome::Kept), 0);
    QCOMPARE(plan.AddedStudents(), 1);
    // The added student takes the next free index, 6.
    QCOMPARE(RowOfLine(plan, 6).Student, 6);
    ApplyGradeImport(book, plan);
    QCOMPARE(book.Students.Count(), 7);
    QCOMPARE(book.Students[6].Name, std::string("Nobody"));
    QCOMPARE(book.Entry(0, 6), std::string("5"));
    QCOMPARE(book.Entry(0, 2), std::string("9"));
    QCOMPARE(book.Entry(0, 1), std::string("9"));
    // Ann's 8 of 10 gives an average of 80.
    QCOMPARE(book.Students[0].Average, 80.0);
    QVERIFY(book.Students[6].AverageValid);
}

void TestGradeImport::newGradeAndScaledPoints() {
    TGradebookData book;
    BuildBook(book);
    TGradeImportOptions options;
    // With a new grade name and no grade index, the plan adds grade 1 with 20 points. Scores are
    // then read out of 20 as they stand.
    options.NewGrade = "Online 1";
    options.Points = 20;
    TGradeImportPlan plan = Plan(book, options);
    QCOMPARE(plan.Grade, 1);
    QCOMPARE(plan.GradePoints, 20.0);
    QCOMPARE(QString::fromStdString(RowOfLine(plan, 2).Entry), QStringLiteral("8"));
    // 90% of 20 points gives 18.
    QCOMPARE(QString::fromStdString(RowOfLine(plan, 3).Entry), QStringLiteral("18"));
    QCOMPARE(static_cast<int>(RowOfLine(plan, 4).Outcome),
             static_cast<int>(TImportOutcome::Written));
    ApplyGradeImport(book, plan);
    QCOMPARE(book.Grades.Count(), 2);
    QCOMPARE(book.Grades[1].Name, std::string("Online 1"));
    QCOMPARE(book.Grades[1].Points, 20.0);
    QCOMPARE(book.Entry(1, 0), std::string("8"));
    // Adding the grade gives every student a second entry slot, including students without a
    // score.
    QCOMPARE(book.Students[3].Entries.size(), std::size_t{2});

    // Into the 10-point quiz, scores out of 20 are halved; percents are of the quiz.
    TGradebookData other;
    BuildBook(other);
    options = IntoQuiz();
    options.Points = 20;
    plan = Plan(other, options);
    QCOMPARE(QString::fromStdString(RowOfLine(plan, 2).Entry), QStringLiteral("4"));
    QCOMPARE(QString::fromStdString(RowOfLine(plan, 3).Entry), QStringLiteral("9"));
    QCOMPARE(QString::fromStdString(RowOfLine(plan, 8).Entry), QStringLiteral("4.25"));
}

void TestGradeImport::columns() {
    const TCsvTable split = ReadCsv("Last Name,First Name,Student Number,Quiz 5 (Real)\n"
                                    "Lee,Ann,S1,8\n");
    QVERIFY(HasGradeImportHeader(split));
    TGradeImportColumns columns = GuessGradeImportColumns(split, true);
    // Separate last and first name columns are joined as "First Last", which matches "Ann Lee".
    QCOMPARE(columns.Last, 0);
    QCOMPARE(columns.First, 1);
    QCOMPARE(columns.ID, 2);
    QCOMPARE(columns.Score, 3);  // no title names it: the last column

    TGradebookData book;
    BuildBook(book);
    TGradeImportOptions options = IntoQuiz();
    options.Columns = columns;
    const TGradeImportPlan plan = PlanGradeImport(book, split, options);
    QCOMPARE(plan.Rows[0].Name, std::string("Ann Lee"));
    QCOMPARE(plan.Rows[0].Student, 0);

    // The table has no header, so GuessGradeImportColumns is told so: name in column 0, score in
    // column 1. An ID of -1 means there is no ID column.
    const TCsvTable bare = ReadCsv("Ann Lee,8\n");
    QVERIFY(!HasGradeImportHeader(bare));
    columns = GuessGradeImportColumns(bare, false);
    QCOMPARE(columns.Name, 0);
    QCOMPARE(columns.Score, 1);
    QCOMPARE(columns.ID, -1);

    // Roles are given by position in a comma list, and "-" skips a column.
    columns = ParseGradeImportColumns("id,-,score,name");
    QCOMPARE(columns.ID, 0);
    QCOMPARE(columns.Score, 2);
    QCOMPARE(columns.Name, 3);
    // A repeated role, an unknown role, and a list with no name column are each refused.
    for (const char* bad : {"name,name,score", "name,grade", "id,score"})
        QVERIFY_THROWS_EXCEPTION(TGradeImportError, ParseGradeImportColumns(bad));
}

// Loose names are lowercased, trimmed and have their spaces collapsed. One comma swaps "Last,
// First" into "first last". Accents are stripped, including combining marks and Latin Extended-A
// letters. Other scripts are kept unchanged.
void TestGradeImport::looseNames_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("loose");
    QTest::newRow("case and spaces") << "  ANN   lee " << "ann lee";
    QTest::newRow("Last, First") << "Lee,  Ann" << "ann lee";
    QTest::newRow("accents") << "Jos\u00e9 N\u00da\u00d1EZ" << "jose nunez";
    QTest::newRow("combining accent") << "Jose\u0301" << "jose";
    QTest::newRow("Latin Extended-A") << "\u0141uk\u0105\u0161" << "lukas";
    QTest::newRow("other scripts kept") << "\u738b \u82b3" << "\u738b \u82b3";
    // With two commas the text is left as it is, because no single last/first split is known.
    QTest::newRow("two commas left as they are") << "a, b, c" << "a, b, c";
}

void TestGradeImport::looseNames() {
    QFETCH(QString, name);
    QFETCH(QString, loose);
    QCOMPARE(QString::fromStdString(LooseName(name.toStdString())), loose);
}

void TestGradeImport::refused_data() {
    QTest::addColumn<int>("grade");
    QTest::addColumn<QString>("newGrade");
    QTest::addColumn<QString>("columns");
    QTest::addColumn<QString>("message");
    // Grade index 3 is reported as grade 4, so messages count grades from 1.
    QTest::newRow("no such grade") << 3 << "" << "name,score" << "The book has no grade 4.";
    // Grade -1 together with a name asks for a new grade, and that name may not repeat an existing
    // grade.
    QTest::newRow("new grade named like one") << -1 << "Quiz" << "name,score"
                                              << "There is already a grade named \"Quiz\"; "
                                                 "import into it by its name.";
    // The score would be in column index 4, but kScores has only 3 columns. The message counts
    // columns from 1.
    QTest::newRow("column past the table") << 0 << "" << "name,-,-,-,score"
                                           << "The table has no column 5 for the score.";
}

void TestGradeImport::refused() {
    QFETCH(int, grade);
    QFETCH(QString, newGrade);
    QFETCH(QString, columns);
    QFETCH(QString, message);
    TGradebookData book;
    BuildBook(book);
    TGradeImportOptions options;
    options.Grade = grade;
    options.NewGrade = newGrade.toStdString();
    // Here the columns come from the text list, not from the header guess that Plan uses.
    options.Columns = ParseGradeImportColumns(columns.toStdString());
    try {
        PlanGradeImport(book, ReadCsv(kScores), options);
        QFAIL("accepted");
    } catch (const TGradeImportError& e) {
        QCOMPARE(QString::fromStdString(e.what()), message);
    }
}

QTEST_APPLESS_MAIN(TestGradeImport)
#include "tst_grade_import.moc"
