// Explaining averages and exchanging CSV from the command line: the explanation adds up to
// every generated student's average to the last bit; explain, import-students and export run
// in-process with their exit codes; a damaged roster or a refused password changes nothing.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QtTest>
#include <array>
#include <memory>
#include <sstream>
#include <sys/stat.h>

#include "book_generator.h"
#include "cli.h"
#include "cli_run.h"
#include "csv.h"
#include "explain.h"
#include "gbglobals.h"
#include "gradebook.h"
#include "letter_tables.h"
#include "password.h"

using namespace tq;
using namespace tq::test;

namespace {

// Twins share a name; Ann has a tie in the dropping category and an invalid entry.
void BuildClass(TGradebookData& book) {
    // Standard letter tables give the explanation a letter to print; explainText expects Ann's 70%
    // to come out as "letter C".
    book.LetterValues = StandardLetterValues();
    book.LetterScale = StandardLetterScale();
    auto quizzes = std::make_unique<TCategory>();
    quizzes->Name = "Quizzes";
    quizzes->Percent = 100;
    // With three quizzes and one dropped, Ann's tied 7s make the tie-break visible. Quiz 1 is
    // dropped, Quiz 3's "9x" is invalid, and only Quiz 2 gives the 70% average that explainText
    // expects.
    quizzes->DropLowest = 1;
    book.Categories.Add(std::move(quizzes));
    for (const char* name : {"Quiz 1", "Quiz 2", "Quiz 3"}) {
        auto grade = std::make_unique<TGrade>();
        grade->Name = name;
        grade->Points = 10;
        grade->Weight = 1;
        book.Grades.Add(std::move(grade));
    }
    // Each call appends, so students sit at positions 1, 2 and 3 in the order below.
    const auto add = [&book](const char* name, const char* id, std::vector<std::string> entries) {
        auto student = std::make_unique<TStudent>();
        student->Name = name;
        student->ID = id;
        student->Entries = std::move(entries);
        book.Students.Add(std::move(student));
    };
    add("Lee, Ann", "S1", {"7", "7", "9x"});
    // The two Kims at positions 2 and 3 make a lookup by name ambiguous. Only their IDs differ,
    // and S2 is the pair the roster in importStudents repeats.
    add("Kim", "S2", {"10", "8", "9"});
    add("Kim", "S3", {"6", "", "EX"});
}

// "Name" and then `count` students.
QByteArray LargeRoster(int count) {
    // The header plus `count` rows named "Student 0" to "Student count-1". For 5003 rows, the last
    // student is "Student 5002".
    QByteArray roster = "Name\n";
    for (int k = 0; k < count; ++k) roster += "Student " + QByteArray::number(k) + '\n';
    return roster;
}

}  // namespace

class TestCliExplainCsv : public QObject {
    Q_OBJECT

  private slots:
    void init();

    void explanationAddsUpOnGeneratedBooks_data();
    void explanationAddsUpOnGeneratedBooks();
    void explainText();
    void explainJsonHasTheLibrarysNumbers();
    void explainFindsTheStudent_data();
    void explainFindsTheStudent();
    void importStudents();
    void importLeavesTheBookAloneOnErrors_data();
    void importLeavesTheBookAloneOnErrors();
    void importOfMoreThanAClassNeedsAllowLarge();
    void importUsesTheGivenColumnsAndSeparator();
    void importStoresAClearPasswordAsAHash();
    void exportAverages();
    void exportEntries();
    void exportUsageErrors_data();
    void exportUsageErrors();
    void exportWritesWhereALinkPointsButNoSpecialFile();
    void programExitCodes();

  private:
    // Every file lives under the temporary directory that init makes for each test, so no test
    // sees another's files.
    QString Path(const QString& name) const { return dir_->filePath(name); }
    // Builds a book with `build`, saves it under `name` and returns its full path. An empty
    // password leaves the book unprotected.
    QString SaveBook(const QString& name, void (*build)(TGradebookData&),
                     const std::string& password = {});
    // Runs the command-line program in-process and captures its exit code, output and error text.
    RunResult Run(const QStringList& args);

    // Replaced in init before every test function. The previous directory is removed when its
    // owner is destroyed.
    std::unique_ptr<QTemporaryDir> dir_;
};

// Qt Test calls this before each test function. The password variable is cleared so a value set by
// one test cannot unlock another test's book.
void TestCliExplainCsv::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    qunsetenv("TALLYQUILL_PASSWORD");
    ResetDataSettings();
}

QString TestCliExplainCsv::SaveBook(const QString& name, void (*build)(TGradebookData&),
                                    const std::string& password) {
    TGradebookData book;
    build(book);
    // Only a hash is stored. importStoresAClearPasswordAsAHash writes a clear password itself to
    // reach the other path.
    if (!password.empty()) book.Password = HashPassword(password);
    book.SaveToFile(Path(name).toStdString());
    return Path(name);
}

// In-process, with a settings file of the test's own and no terminal.
RunResult TestCliExplainCsv::Run(const QStringList& args) {
    // The settings file sits in the per-test directory, so runs never share or touch the user's
    // settings.
    return RunInProcess(args, Path(QStringLiteral("settings.ini")));
}

// Each row varies the category count, generator seed and two weighting options. Zero categories
// checks that the sums still agree when no category drops anything.
void TestCliExplainCsv::explanationAddsUpOnGeneratedBooks_data() {
    QTest::addColumn<int>("categories");
    QTest::addColumn<int>("seed");
    QTest::addColumn<bool>("pointsAreWeights");
    QTest::addColumn<bool>("fractionalWeights");
    QTest::newRow("no categories") << 0 << 11 << false << false;
    QTest::newRow("one category") << 1 << 12 << false << true;
    QTest::newRow("four, drops of 1 and 2") << 4 << 13 << false << false;
    QTest::newRow("four, fractional weights") << 4 << 16 << false << true;
    QTest::newRow("six, points as weights") << 6 << 14 << true << false;
    QTest::newRow("nine, fractional weights") << 9 << 15 << false << true;
}

// Every student's average, recomputed from the explanation's own numbers, is the book's to
// the last bit, and so is every category's pair of sums.
void TestCliExplainCsv::explanationAddsUpOnGeneratedBooks() {
    QFETCH(int, categories);
    QFETCH(int, seed);
    QFETCH(bool, pointsAreWeights);
    QFETCH(bool, fractionalWeights);
    TGradebookData book;
    // The override loop below reaches six students only if the generated book has more than 257 of
    // them. The check at the end relies on that.
    GenerateBook(book, {300, 45, categories, static_cast<std::uint32_t>(seed)});
    book.PointsAreWeights = pointsAreWeights;
    // Weights like 1.3 make every sum round, so the order of the operations shows in the bits.
    if (fractionalWeights)
        for (int i = 0; i < book.Grades.Count(); ++i)
            if (book.Grades[i].Weight > 0) book.Grades[i].Weight = 0.7 + 0.3 * (i % 5);
    // The override students are 7, 57, 107, 157, 207 and 257. Their j / 50 of 0 to 5, taken modulo
    // 5, gives "B", "85", "", "xyz", "EX", "B": a letter, a number, empty text, text that is no
    // grade, and an excuse.
    const std::array<const char*, 5> overrides = {"B", "85", "", "xyz", "EX"};
    for (int j = 7; j < book.Students.Count(); j += 50) {
        book.Students[j].SetOverride(true);
        book.Students[j].OverrideGrade =
            overrides[static_cast<std::size_t>(j / 50) % overrides.size()];
    }
    // Averages must be recomputed after the weight and override changes, or student.Average would
    // be stale against the explanation.
    book.RecalcAll();
    int dropped = 0;
    int overridden = 0;
    for (int j = 0; j < book.Students.Count(); ++j) {
        const TAverageExplanation explanation = ExplainStudentAverage(book, j);
        const TStudent& student = book.Students[j];
        const TRecomputedAverage recomputed = RecomputeAverage(explanation);
        const QByteArray where = "student " + QByteArray::number(j);
        // These are exact double comparisons, so summing in a different order than the library
        // fails here even when the difference is one bit.
        QVERIFY2(recomputed.Valid == student.AverageValid, where);
        QVERIFY2(recomputed.Average == student.Average, where);
        QVERIFY2(recomputed.Computed == explanation.ComputedAverage, where);
        for (const TExplainedCategory& category : explanation.Categories) {
            const TCategorySums sums = RecomputeCategorySums(category);
            QVERIFY2(sums.WeightedPercentSum == category.WeightedPercentSum, where);
            QVERIFY2(sums.WeightUsed == category.WeightUsed, where);
            // Counts drops across all categories so the check below can confirm that drops really
            // happened.
            dropped += static_cast<int>(category.DropOrder.size());
        }
        overridden += explanation.HasOverride ? 1 : 0;
    }
    // Without categories nothing can be dropped, so the drop check only applies when there are
    // categories.
    if (categories > 0) QVERIFY(dropped > book.Students.Count() / 2);
    QVERIFY(overridden >= 6);
}

void TestCliExplainCsv::explainText() {
    // Positions are 1-based: "1" is index 0, Lee, Ann.
    const RunResult result = Run({"explain", SaveBook("class.gbd", BuildClass), "1"});
    QCOMPARE(result.Code, 0);
    const QStringList lines = QString::fromUtf8(result.Out).split('\n');
    QCOMPARE(lines[0], QStringLiteral("Lee, Ann (ID S1)"));
    QVERIFY(lines.contains("Quizzes (100% of the final grade, drops the lowest grade):"));
    // The whole explanation of the tie must appear as one line. The raw output is printed if it is
    // missing.
    QVERIFY2(lines.contains("  Quiz 1: \"7\" gives 70%, weight 1; dropped as the lowest grade; "
                            "Quiz 2 had the same percent and was kept: the tie went to the "
                            "earlier grade"),
             result.Out);
    QVERIFY(lines.contains("Average: 70%, letter C"));
}

void TestCliExplainCsv::explainJsonHasTheLibrarysNumbers() {
    const QString path = SaveBook("class.gbd", BuildClass);
    // The student is looked up by name here, and the JSON is checked against the library's
    // explanation for index 0.
    const RunResult result = Run({"explain", path, "Lee, Ann", "--json"});
    QCOMPARE(result.Code, 0);
    const QJsonObject json = QJsonDocument::fromJson(result.Out).object();
    TGradebookData book;
    book.LoadFromFile(path.toStdString());
    const TAverageExplanation explanation = ExplainStudentAverage(book, 0);
    // The JSON position is 1-based like the command line, while the library call above uses index
    // 0.
    QCOMPARE(json["student"].toObject()["position"].toInt(), 1);
    QCOMPARE(json["average"].toDouble(), explanation.Average);
    QCOMPARE(json["hasInvalidEntries"].toBool(), true);
    const QJsonObject quizzes = json["categories"].toArray()[0].toObject();
    QCOMPARE(quizzes["weightedPercentSum"].toDouble(),
             explanation.Categories[0].WeightedPercentSum);
    // Grade indices in the JSON are 0-based. Quiz 1 is dropped and tied with Quiz 2, and Quiz 3's
    // "9x" is invalid and flags the average.
    QCOMPARE(quizzes["dropOrder"].toArray(), QJsonArray({0}));
    const QJsonArray grades = quizzes["grades"].toArray();
    QCOMPARE(grades[0].toObject()["use"].toString(), QStringLiteral("dropped"));
    QCOMPARE(grades[0].toObject()["tiedWith"].toArray(), QJsonArray({1}));
    QCOMPARE(grades[2].toObject()["use"].toString(), QStringLiteral("invalid"));
    QCOMPARE(grades[2].toObject()["marksAverage"].toBool(), true);
}

void TestCliExplainCsv::explainFindsTheStudent_data() {
    QTest::addColumn<QString>("student");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("firstLine");  // of the output, or of the error
    // Exit code 2 covers every failed lookup. Names match case-sensitively, so "kim" finds nobody.
    // A position too large for any integer is still reported as it was typed.
    QTest::newRow("position") << "3" << 0 << "Kim (ID S3)";
    QTest::newRow("name") << "Lee, Ann" << 0 << "Lee, Ann (ID S1)";
    QTest::newRow("shared name") << "Kim" << 2
                                 << "tallyquill: several students are named \"Kim\", at "
                                    "positions 2, 3; give the position instead";
    QTest::newRow("no such name") << "kim" << 2 << "tallyquill: no student is named \"kim\"";
    QTest::newRow("position 0") << "0" << 2
                                << "tallyquill: there is no student 0; the book has 3 students";
    QTest::newRow("past the end") << "4" << 2
                                  << "tallyquill: there is no student 4; the book has 3 students";
    QTest::newRow("huge") << "99999999999999999999" << 2
                          << "tallyquill: there is no student 99999999999999999999; the book "
                             "has 3 students";
}

void TestCliExplainCsv::explainFindsTheStudent() {
    QFETCH(QString, student);
    QFETCH(int, code);
    QFETCH(QString, firstLine);
    const RunResult result = Run({"explain", SaveBook("class.gbd", BuildClass), student});
    QCOMPARE(result.Code, code);
    // Success is checked on standard output and failure on standard error, each by its first line
    // only.
    const QString text = code == 0 ? QString::fromUtf8(result.Out) : result.Err;
    QCOMPARE(text.section('\n', 0, 0), firstLine);
}

// A spreadsheet's roster: BOM, CRLF, semicolons, quotes, a line break in a note, non-Latin
// names, a formula made harmless on export, one student already there, a blank row.
void TestCliExplainCsv::importStudents() {
    const QString book = SaveBook("class.gbd", BuildClass);
    // Kept to prove that the backup written by the import holds exactly the book as it was before.
    const QByteArray original = FileBytes(book);
    WriteFile(Path("roster.csv"),
              "\xEF\xBB\xBFStudent;ID;Notes\r\n"
              "\"Zhang; Wei\";S9;\"says \"\"hi\"\"\r\nlate bus\"\r\n"
              "Kim;S2;\r\n"
              ";;\r\n"
              "'=Ἀλέξανδρος;S10;\r\n"
              "Ünal");
    const RunResult result = Run({"import-students", book, Path("roster.csv")});
    QCOMPARE(result.Code, 0);
    QCOMPARE(QString::fromUtf8(result.Out),
             "Added 3 students:\n  line 2: Zhang; Wei (S9)\n  line 6: =Ἀλέξανδρος (S10)\n"
             "  line 7: Ünal\nSkipped 1 row:\n  line 4: Kim (S2): already in the gradebook\n"
             "Saved " +
                 book + "; the previous file is " + Path("class.Backup.gbd") + ".\n");
    QCOMPARE(FileBytes(Path("class.Backup.gbd")), original);
    TGradebookData saved;
    saved.LoadFromFile(book.toStdString());
    // Three original students plus three added. Zhang is index 3, the apostrophe name is index 4
    // and Ünal is index 5.
    QCOMPARE(saved.Students.Count(), 6);
    QCOMPARE(saved.Students[3].Notes, std::string("says \"hi\"\r\nlate bus"));
    QCOMPARE(saved.Students[4].Name, std::string("=Ἀλέξανδρος"));
    // New students take no memory for entries not typed yet.
    QVERIFY(saved.Students[5].Entries.empty());

    // Nothing new the second time: the book's bytes stay as they are.
    const QByteArray after = FileBytes(book);
    // Every row is now a duplicate or blank, so nothing is saved and no new backup is written. The
    // backup still equals the first original, not `after`.
    const RunResult again = Run({"import-students", book, Path("roster.csv")});
    QCOMPARE(again.Code, 0);
    QVERIFY(again.Out.endsWith("The gradebook is unchanged.\n"));
    QCOMPARE(FileBytes(book), after);
    QCOMPARE(FileBytes(Path("class.Backup.gbd")), original);
}

void TestCliExplainCsv::importLeavesTheBookAloneOnErrors_data() {
    QTest::addColumn<QByteArray>("roster");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("error");  // its start
    // Codes follow the cases: 1 for a damaged roster or a missing column, 2 for usage and size
    // refusals, 3 for a refused password. %1 becomes the roster path and %2 the password file.
    QTest::newRow("unterminated quote") << QByteArray("Name\nAnn\n\"Bob\n") << QStringList{} << 1
                                        << "\"%1\", line 3: a quoted field";
    QTest::newRow("not UTF-8") << QByteArray("Name\nZo\xEB\n") << QStringList{} << 1
                               << "\"%1\", line 2: not UTF-8 text";
    // The explicit length of 10 keeps the bytes after the embedded NUL, which a C string would cut
    // off.
    QTest::newRow("NUL") << QByteArray("Name\nA\0nn\n", 10) << QStringList{} << 1
                         << "\"%1\", line 2: holds a NUL byte";
    QTest::newRow("missing column") << QByteArray("Ann\n") << QStringList{"--columns", "id,name"}
                                    << 1 << "The roster has no column 2 for the names";
    QTest::newRow("password refused") << QByteArray("Ann\n") << QStringList{"--password-file", "%2"}
                                      << 3 << "Password is incorrect";
    QTest::newRow("bad separator") << QByteArray("Ann\n") << QStringList{"--separator", "|"} << 2
                                   << "tallyquill: --separator must be";
    QTest::newRow("columns without name") << QByteArray("Ann\n") << QStringList{"--columns", "id"}
                                          << 2 << "tallyquill: --columns must name";
    // 5001 is one past the largest class the import accepts without --allow-large.
    QTest::newRow("more than a class") << LargeRoster(5001) << QStringList{} << 2
                                       << "tallyquill: the roster would add 5001 students, more "
                                          "than a class of 5000; the gradebook is unchanged. Add "
                                          "--allow-large";
}

void TestCliExplainCsv::importLeavesTheBookAloneOnErrors() {
    QFETCH(QByteArray, roster);
    QFETCH(QStringList, options);
    QFETCH(int, code);
    QFETCH(QString, error);
    // Only one case needs a protected book: its password hash is slow on purpose.
    const bool locked = options.contains("--password-file");
    const QString book = SaveBook("class.gbd", BuildClass, locked ? "pw" : "");
    // The file always holds a wrong password but is only named where %2 is replaced.
    WriteFile(Path("password.txt"), "wrong\n");
    WriteFile(Path("roster.csv"), roster);
    const QByteArray before = FileBytes(book);
    for (QString& option : options) option.replace("%2", Path("password.txt"));
    const RunResult result =
        Run(QStringList{"import-students", book, Path("roster.csv")} + options);
    QCOMPARE(result.Code, code);
    if (error.contains("%1")) error = error.arg(Path("roster.csv"));
    // Only the start of the message is compared, since the tail varies with the case.
    QVERIFY2(result.Err.startsWith(error), qPrintable(result.Err));
    QCOMPARE(FileBytes(book), before);
    // A failed import must neither change the book nor leave a backup behind.
    QVERIFY(!QFile::exists(Path("class.Backup.gbd")));
}

// A class of 5,000 goes in as any roster; a larger list only when asked for.
void TestCliExplainCsv::importOfMoreThanAClassNeedsAllowLarge() {
    const QString book = SaveBook("class.gbd", BuildClass);
    // Exactly 5000 new students is accepted without the flag.
    WriteFile(Path("roster.csv"), LargeRoster(5000));
    QCOMPARE(Run({"import-students", book, Path("roster.csv")}).Code, 0);
    // A second book, so the large import starts from the three BuildClass students again.
    const QString large = SaveBook("large.gbd", BuildClass);
    WriteFile(Path("roster.csv"), LargeRoster(5003));
    const RunResult result = Run({"import-students", large, Path("roster.csv"), "--allow-large"});
    QCOMPARE(result.Code, 0);
    QVERIFY(result.Out.startsWith("Added 5003 students:\n"));
    TGradebookData saved;
    saved.LoadFromFile(large.toStdString());
    QCOMPARE(saved.Students.Count(), 3 + 5003);
    // Index 5005 is the last of 3 + 5003 students, the roster's "Student 5002".
    QCOMPARE(saved.Students[5005].Name, std::string("Student 5002"));
}

void TestCliExplainCsv::importUsesTheGivenColumnsAndSeparator() {
    const QString book = SaveBook("class.gbd", BuildClass);
    // The roster is tab-separated with no header, so the comma in "Noor, Ali" stays in the name.
    // The "-" in --columns skips the "x" column.
    WriteFile(Path("roster.txt"), "S20\tx\tNoor, Ali\tfirst, and only\nS21\tx\tLee, Ann\t\n");
    const RunResult result = Run({"import-students", book, Path("roster.txt"), "--no-header",
                                  "--separator", "tab", "--columns", "id,-,name,notes"});
    QCOMPARE(result.Code, 0);
    TGradebookData saved;
    saved.LoadFromFile(book.toStdString());
    // "Lee, Ann" with ID S21 is added even though Lee, Ann already exists with S1, so a matching
    // name alone does not make a row a duplicate.
    QCOMPARE(saved.Students.Count(), 5);
    QCOMPARE(saved.Students[3].Name, std::string("Noor, Ali"));
    QCOMPARE(saved.Students[3].ID, std::string("S20"));
    QCOMPARE(saved.Students[3].Notes, std::string("first, and only"));
    QCOMPARE(saved.Students[4].ID, std::string("S21"));
}

// As the editor does when it saves, a password an older file kept in clear is stored as a
// hash, and the protected book is readable by its owner only.
void TestCliExplainCsv::importStoresAClearPasswordAsAHash() {
    TGradebookData book;
    BuildClass(book);
    // The clear password is set directly, skipping HashPassword, to mimic a book that kept its
    // password unhashed.
    book.Password = "pw";
    const QString path = Path("class.gbd");
    book.SaveToFile(path.toStdString());
    WriteFile(Path("roster.csv"), "Name\nNew Student\n");
    // The password comes from the environment and is cleared right after, so no later step of this
    // test runs with it.
    qputenv("TALLYQUILL_PASSWORD", "pw");
    const RunResult result = Run({"import-students", path, Path("roster.csv")});
    qunsetenv("TALLYQUILL_PASSWORD");
    QCOMPARE(result.Code, 0);
    TGradebookData saved;
    saved.LoadFromFile(path.toStdString());
    QCOMPARE(saved.Students.Count(), 4);
    QVERIFY(IsPasswordHash(saved.Password));
    QVERIFY(VerifyPassword(saved.Password, "pw"));
    // Group and other read bits must both be clear on the saved file.
    QCOMPARE(QFile::permissions(path) & (QFile::ReadGroup | QFile::ReadOther),
             QFile::Permissions());
}

void TestCliExplainCsv::exportAverages() {
    const QString book = SaveBook("class.gbd", BuildClass);
    // With no --what, export writes averages.
    const RunResult result = Run({"export", book, Path("out.csv")});
    QCOMPARE(result.Code, 0);
    QCOMPARE(QString::fromUtf8(result.Out), "Wrote 3 students to " + Path("out.csv") + ".\n");
    const QByteArray bytes = FileBytes(Path("out.csv"));
    // The default output begins with a UTF-8 BOM and ends lines with CRLF.
    QVERIFY(bytes.startsWith("\xEF\xBB\xBFName,ID,Average,Letter,Override,Invalid entries\r\n"));
    TGradebookData loaded;
    loaded.LoadFromFile(book.toStdString());
    const TCsvTable table = ReadCsv(bytes.toStdString());
    // The header plus one row for each of the three students.
    QCOMPARE(table.Rows.size(), std::size_t(4));
    for (int j = 0; j < 3; ++j) {
        QCOMPARE(table.Field(j + 1, 0), loaded.Students[j].Name);
        // Averages are written with FormatReal, so the text matches exactly what the book holds.
        QCOMPARE(table.Field(j + 1, 2), FormatReal(loaded.Students[j].Average));
    }
    // Row 1 is Ann, and column 5, "Invalid entries", reports her "9x".
    QCOMPARE(table.Field(1, 5), std::string("yes"));
}

void TestCliExplainCsv::exportEntries() {
    const QString book = SaveBook("class.gbd", BuildClass);
    // "-" sends the CSV to standard output. --no-bom lets the output start directly with the
    // header.
    const RunResult typed =
        Run({"export", book, "-", "--what", "entries", "--no-bom", "--separator", ";"});
    QCOMPARE(typed.Code, 0);
    QVERIFY(typed.Out.startsWith("Name;ID;Quiz 1;Quiz 2;Quiz 3;Average;"));
    // Entries are written as typed, including the invalid "9x". With ";" as separator, "Lee, Ann"
    // needs no quotes.
    QVERIFY(typed.Out.contains("\r\nLee, Ann;S1;7;7;9x;"));
    // The "--what=entries" form is accepted too. Kind 4 writes each entry with a letter after "=",
    // and the comma separator returns.
    const RunResult curved = Run({"export", book, "-", "--what=entries", "--entry-kind", "4"});
    QCOMPARE(curved.Code, 0);
    QVERIFY(curved.Out.contains("\r\nKim,S2,10=A,8=B,9=A,"));
}

void TestCliExplainCsv::exportUsageErrors_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("error");
    // Every case must exit with 2 before anything is written.
    QTest::newRow("unknown what") << QStringList{"--what", "grades"} << "--what must be one of";
    QTest::newRow("entry kind without entries")
        << QStringList{"--entry-kind", "1"} << "--entry-kind needs --what entries";
    QTest::newRow("entry kind 5") << QStringList{"--what", "entries", "--entry-kind", "5"}
                                  << "--entry-kind must be one of";
    QTest::newRow("json") << QStringList{"--json"} << "--json does not apply to export";
    // "%book" is a marker the test replaces with the book's own path as the output.
    QTest::newRow("onto the book")
        << QStringList{"%book"} << "OUT.csv must not be the gradebook itself";
}

void TestCliExplainCsv::exportUsageErrors() {
    QFETCH(QStringList, options);
    QFETCH(QString, error);
    const QString book = SaveBook("class.gbd", BuildClass);
    const QByteArray before = FileBytes(book);
    QString target = Path("out.csv");
    if (options == QStringList{"%book"}) {
        target = book;
        options.clear();
    }
    const RunResult result = Run(QStringList{"export", book, target} + options);
    QCOMPARE(result.Code, 2);
    QVERIFY2(result.Err.startsWith("tallyquill: " + error), qPrintable(result.Err));
    QCOMPARE(FileBytes(book), before);
    // A usage error must not create the output file.
    QVERIFY(!QFile::exists(Path("out.csv")));
}

// The output named through a link is the link's target; a pipe or other special file is
// refused (as the administrator, writing over /dev/null used to replace the device).
void TestCliExplainCsv::exportWritesWhereALinkPointsButNoSpecialFile() {
    const QString book = SaveBook("class.gbd", BuildClass);
    QVERIFY(QDir(dir_->path()).mkdir("out"));
    WriteFile(Path("out/averages.csv"), "old");
    // link.csv points at an existing file with old content, to see where export writes.
    QVERIFY(QFile::link(Path("out/averages.csv"), Path("link.csv")));
    QCOMPARE(Run({"export", book, Path("link.csv")}).Code, 0);
    // The link survives as a link, and its target now holds the export.
    QVERIFY(QFileInfo(Path("link.csv")).isSymLink());
    QVERIFY(FileBytes(Path("out/averages.csv")).contains("Average"));

    const QString pipe = Path("pipe");
    // A named pipe is made in the temporary directory to stand in for a special file.
    QCOMPARE(::mkfifo(pipe.toLocal8Bit().constData(), 0644), 0);
    const RunResult result = Run({"export", book, pipe});
    // Exit code 1, and the pipe is still there as a non-regular file.
    QCOMPARE(result.Code, 1);
    QVERIFY2(result.Err.contains("not a regular file"), qPrintable(result.Err));
    QVERIFY(!QFileInfo(pipe).isFile() && QFileInfo(pipe).exists());
}

// The real program wires the subcommands to its exit codes.
void TestCliExplainCsv::programExitCodes() {
    // The program path is fixed at build time through TQ_PROGRAM_DIR.
    const QString program = QStringLiteral(TQ_PROGRAM_DIR "/tallyquill");
    QVERIFY2(QFile::exists(program), qPrintable(program));
    const QString book = SaveBook("class.gbd", BuildClass);
    WriteFile(Path("bad.csv"), "\"never closed\n");
    const QList<QPair<QStringList, int>> cases = {
        {{"explain", book, "2"}, 0},
        {{"explain", book, "Kim"}, 2},
        {{"import-students", book, Path("bad.csv")}, 1},
        {{"export", book, Path("out.csv")}, 0},
    };
    for (const auto& [args, code] : cases) {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Pointing XDG_CONFIG_HOME into the temporary directory keeps the real program's
        // configuration lookups away from the user's own.
        environment.insert("XDG_CONFIG_HOME", Path("config"));
        process.setProcessEnvironment(environment);
        process.start(program, args);
        // The wait has a 30-second bound, and on a wrong code the arguments and standard error are
        // shown.
        QVERIFY(process.waitForFinished(30000));
        QVERIFY2(process.exitCode() == code,
                 qPrintable(args.join(' ') + ": " + process.readAllStandardError()));
    }
}

// Runs the tests without creating an application object.
QTEST_APPLESS_MAIN(TestCliExplainCsv)
#include "tst_cli_explain_csv.moc"
