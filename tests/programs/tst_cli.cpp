// The tallyquill command line: every subcommand run in-process on small books saved to a
// temporary folder, the options and their errors, passwords, settings and imported grades;
// then a few runs of the real program for its exit codes and error texts.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QtTest>
#include <memory>
#include <sstream>

#include "checker.h"
#include "cli.h"
#include "cli_run.h"
#include "fixtures/book_builders.h"
#include "gbglobals.h"
#include "gradebook.h"
#include "letter_tables.h"
#include "password.h"
#include "settings_store.h"

using namespace tq;
using namespace tq::test;

namespace {

// Every grade made here has weight 1 and the same date value; only the name, the points and the
// category vary.
TGrade& AddGrade(TGradebookData& book, const std::string& name, double points, int category) {
    return fixtures::AddGrade(
        book, {.Name = name, .Points = points, .Weight = 1, .Category = category, .Date = 45544});
}

// The student's ID is the name prefixed with "id-".
void AddStudent(TGradebookData& book, const std::string& name, std::vector<std::string> entries) {
    fixtures::AddStudent(book, {name, "id-" + name, std::move(entries)});
}

using fixtures::AddCategory;

// Three students, three grades in two categories. Ann's essay is the worked example of the
// entry forms (50 points, curve 5, "39 late"); Bob holds only two entries; Cy has an excused,
// a letter and an invalid entry.
void BuildClassBook(TGradebookData& book) {
    book.Teacher = "Ms. Rivera";
    book.ClassName = "Biology";
    book.LetterValues = StandardLetterValues();
    book.LetterScale = StandardLetterScale();
    AddCategory(book, "Homework", 40);
    AddCategory(book, "Tests", 60);
    // This grade has 50 points and a curve of 5. With a stored "39 late", the curved entry is 44,
    // which is 88% and falls in B (80 up to 90).
    TGrade& essay = AddGrade(book, "Essay", 50, 0);
    essay.Curve = true;
    essay.CurveAmount = 5;
    AddGrade(book, "Quiz", 10, 0);
    AddGrade(book, "Test", 100, 1);
    AddStudent(book, "Lee, Ann", {"39 late", "8", "90"});
    // This student has two entries for three grades, so the third entry reads as missing.
    AddStudent(book, "Ray, Bob", {"45", "10"});
    // "abc" is the book's one invalid entry. It produces the error that check reports and --strict
    // fails on.
    AddStudent(book, "Dee, Cy", {"EX", "B", "abc"});
}

// One 10-point grade with the entries 0 and 10: a class average of 100 with zeros omitted,
// 50 with them kept.
void BuildZerosBook(TGradebookData& book) {
    // The book has a letter scale but no letter values. With zeros omitted the class average is
    // 10/10 = 100, shown as "100=A"; with zeros kept it is (0+10)/20 = 50.
    book.LetterScale = StandardLetterScale();
    AddGrade(book, "Quiz", 10, 0);
    AddStudent(book, "Ann", {"0"});
    AddStudent(book, "Bob", {"10"});
}

// The keys are sorted so comparisons with the lists below ignore JSON key order.
QStringList Keys(const QJsonObject& object) {
    QStringList keys = object.keys();
    keys.sort();
    return keys;
}

QStringList Sorted(QStringList list) {
    list.sort();
    return list;
}

// This is the complete top-level key set of show --json. A key added to or dropped from the output
// must be mirrored here.
const QStringList kBookKeys = Sorted({"version",
                                      "fileName",
                                      "teacher",
                                      "school",
                                      "className",
                                      "classNumber",
                                      "pointsAreWeights",
                                      "defaultPoints",
                                      "defaultWeight",
                                      "optionFlags",
                                      "studentOrder",
                                      "gradeOrder",
                                      "hasPassword",
                                      "categories",
                                      "letterValues",
                                      "letterScale",
                                      "grades",
                                      "students",
                                      "gradesClassAverage",
                                      "gradesClassAverageValid",
                                      "gradesClassAverageText",
                                      "studentsClassAverage",
                                      "studentsClassAverageValid",
                                      "studentsClassAverageText"});
const QStringList kCategoryKeys = Sorted(
    {"name", "percent", "dropLowest", "totalWeights", "totalPoints", "count", "weightsDiffer"});
const QStringList kGradeKeys = Sorted({"name",
                                       "points",
                                       "weight",
                                       "categoryIndex",
                                       "extraCredit",
                                       "curve",
                                       "curveAmount",
                                       "date",
                                       "userOrder",
                                       "omitClassAverage",
                                       "extraGrade",
                                       "import",
                                       "importPath",
                                       "importAsLetter",
                                       "notes",
                                       "classAverage",
                                       "classAverageValid",
                                       "hasInvalidEntries",
                                       "averageText",
                                       "percentOfGrade",
                                       "initials"});
const QStringList kStudentKeys =
    Sorted({"name", "id", "notes", "userOrder", "overrideAverage", "overrideGrade", "entries",
            "average", "averageValid", "hasInvalidEntries", "averageText", "initials"});

}  // namespace

class TestCli : public QObject {
    Q_OBJECT

  private slots:
    void init();

    void showPrintsAlignedTable();
    void showJsonHasExactlyTheListedKeys();
    void showJsonValuesMatchTheLibrary();
    void showJsonKeepsEntriesAsStored();
    void showJsonTextsAreValidUtf8();
    void showAppliesOnlyTheSortsAskedFor();
    void entryForms_data();
    void entryForms();
    void entriesTextTable();
    void checkJsonListsProblemsAndCounters();
    void checkStrictFailsOnlyOnErrors();
    void letterLooksUpTheScale_data();
    void letterLooksUpTheScale();
    void generateIsSeeded();
    void usageErrors_data();
    void usageErrors();
    void helpGoesToStandardOutput();
    void unreadableBooks_data();
    void unreadableBooks();
    void passwords_data();
    void passwords();
    void settingsAndOverrides_data();
    void settingsAndOverrides();
    void importsAreUpdatedUnlessTurnedOff();
    void damagedLinkedBookIsNamed();
    void programExitCodesAndMessages();

  private:
    QString Path(const QString& name) const { return dir_->filePath(name); }
    QString SaveBook(const QString& name, void (*build)(TGradebookData&));
    RunResult Run(const QStringList& args, std::optional<std::string> typed = std::nullopt);
    QJsonObject ShowJson(const QString& book, const QStringList& extra = {});

    std::unique_ptr<QTemporaryDir> dir_;
};

// This unsets TALLYQUILL_PASSWORD, which a passwords row may have set, so no later test opens a
// book with it by accident.
void TestCli::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    qunsetenv("TALLYQUILL_PASSWORD");
    ResetDataSettings();
}

// This builds with the given function, saves into the test folder and returns the full path.
QString TestCli::SaveBook(const QString& name, void (*build)(TGradebookData&)) {
    TGradebookData book;
    build(book);
    book.SaveToFile(Path(name).toStdString());
    return Path(name);
}

// Runs in-process with a settings file of the test's own and a terminal that answers `typed`
// (or that is not there).
RunResult TestCli::Run(const QStringList& args, std::optional<std::string> typed) {
    // Every run reads and writes only this test's settings file, never the user's.
    return RunInProcess(args, Path(QStringLiteral("settings.ini")), std::move(typed));
}

QJsonObject TestCli::ShowJson(const QString& book, const QStringList& extra) {
    const RunResult result = Run(QStringList{"show", book, "--json"} + extra);
    // QCOMPARE and QVERIFY return from the enclosing function on failure, which a value-returning
    // function cannot do. They are therefore wrapped in lambdas that are called at once. A failure
    // is still recorded, and an empty object comes back.
    [&] { QCOMPARE(result.Code, 0); }();
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(result.Out, &error);
    [&] { QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(error.errorString())); }();
    return document.object();
}

void TestCli::showPrintsAlignedTable() {
    const QString book = SaveBook("class.gbd", BuildClassBook);
    // Without --json, show prints a text table.
    const RunResult result = Run({"show", book});
    QCOMPARE(result.Code, 0);
    QVERIFY(result.Err.isEmpty());
    const QStringList lines = QString::fromUtf8(result.Out).split('\n');
    QVERIFY(lines.contains("Teacher: Ms. Rivera"));
    // Every student line puts the average in the same column as the header's "Average".
    const qsizetype header = lines.indexOf(QRegularExpression("^Student +ID +Average$"));
    QVERIFY2(header >= 0, qPrintable(result.Out));
    // The header ends just after "Average", so its length is the column where every right-aligned
    // average must end.
    const qsizetype averageEnd = lines[header].size();
    TGradebookData loaded;
    loaded.LoadFromFile(book.toStdString());
    for (int j = 0; j < 3; ++j) {
        // The line right after the header is skipped. Student rows follow in stored order,
        // matching index j in the loaded book.
        const QString line = lines[header + 2 + j];
        const QString average = QString::fromStdString(loaded.StudentAverageText(j));
        QVERIFY2(line.endsWith(average) && line.size() == averageEnd, qPrintable(line));
        QVERIFY(line.startsWith(QString::fromStdString(loaded.Students[j].Name)));
    }
    QVERIFY(lines.contains("Class average of the students: " +
                           QString::fromStdString(loaded.StudentsClassAverageText())));
    QVERIFY(lines.contains("Class average of the grades: " +
                           QString::fromStdString(loaded.GradesClassAverageText())));
}

void TestCli::showJsonHasExactlyTheListedKeys() {
    const QJsonObject json = ShowJson(SaveBook("class.gbd", BuildClassBook));
    QCOMPARE(Keys(json), kBookKeys);
    QCOMPARE(Keys(json["categories"].toArray()[0].toObject()), kCategoryKeys);
    QCOMPARE(Keys(json["grades"].toArray()[0].toObject()), kGradeKeys);
    QCOMPARE(Keys(json["students"].toArray()[0].toObject()), kStudentKeys);
    const QJsonObject letter = json["letterScale"].toArray()[0].toObject();
    QCOMPARE(Keys(letter), QStringList({"letter", "value"}));
}

// The numbers are the library's own, to the last bit, after the same preparation.
void TestCli::showJsonValuesMatchTheLibrary() {
    const QString path = SaveBook("class.gbd", BuildClassBook);
    const QJsonObject json = ShowJson(path);
    // The show flag is set the same way as the command's default so the library texts below match
    // the JSON.
    DataSettings().ShowLetters = true;
    TGradebookData book;
    book.LoadFromFile(path.toStdString());
    AssignInitials(book.Students);
    AssignInitials(book.Grades);
    // The comparisons read initials and category totals, so the same steps are run here first.
    book.ComputeCategoryTotals();

    QCOMPARE(json["version"].toString(), QStringLiteral("3.0"));
    QCOMPARE(json["fileName"].toString(), path);
    QCOMPARE(json["teacher"].toString(), QStringLiteral("Ms. Rivera"));
    QCOMPARE(json["hasPassword"].toBool(), false);
    QCOMPARE(json["studentOrder"].toInt(), int(book.Students.Order));
    // The values are compared exactly as doubles; the JSON must carry the full value, not a
    // rounded one.
    QCOMPARE(json["studentsClassAverage"].toDouble(), book.StudentsClassAverage);
    QCOMPARE(json["gradesClassAverageText"].toString().toStdString(),
             book.GradesClassAverageText());
    const QJsonArray students = json["students"].toArray();
    QCOMPARE(students.size(), 3);
    for (int j = 0; j < 3; ++j) {
        const QJsonObject student = students[j].toObject();
        QCOMPARE(student["average"].toDouble(), book.Students[j].Average);
        QCOMPARE(student["averageValid"].toBool(), book.Students[j].AverageValid);
        QCOMPARE(student["averageText"].toString().toStdString(), book.StudentAverageText(j));
        QCOMPARE(student["initials"].toString().toStdString(), book.Students[j].Initials);
    }
    const QJsonArray grades = json["grades"].toArray();
    for (int i = 0; i < 3; ++i) {
        const QJsonObject grade = grades[i].toObject();
        QCOMPARE(grade["classAverage"].toDouble(), book.Grades[i].ClassAverage);
        QCOMPARE(grade["percentOfGrade"].toDouble(), book.Grades[i].PercentOfGrade);
        QCOMPARE(grade["hasInvalidEntries"].toBool(), book.Grades[i].HasInvalidEntries);
    }
    // The date and curve come out as built.
    QCOMPARE(grades[0].toObject()["curveAmount"].toDouble(), 5.0);
    QCOMPARE(grades[0].toObject()["date"].toDouble(), 45544.0);
    const QJsonObject tests = json["categories"].toArray()[1].toObject();
    QCOMPARE(tests["name"].toString(), QStringLiteral("Tests"));
    QCOMPARE(tests["totalWeights"].toDouble(), book.Categories[1].TotalWeights);
    // Only one grade ("Test") is in the second category.
    QCOMPARE(tests["count"].toInt(), 1);
    // The last letter value is EX at -1000.
    QCOMPARE(json["letterValues"].toArray().last().toObject()["value"].toDouble(), -1000.0);
}

void TestCli::showJsonKeepsEntriesAsStored() {
    const QJsonObject json = ShowJson(SaveBook("class.gbd", BuildClassBook));
    const QJsonArray students = json["students"].toArray();
    // Entries are shown as stored, not curved or reparsed, and the short row is not padded.
    QCOMPARE(students[0].toObject()["entries"].toArray(), QJsonArray({"39 late", "8", "90"}));
    QCOMPARE(students[1].toObject()["entries"].toArray(), QJsonArray({"45", "10"}));
}

void TestCli::showJsonTextsAreValidUtf8() {
    const auto build = [](TGradebookData& book) {
        AddGrade(book, "Quiz \"1\"\t\\", 10, 0);
        // The name has a byte that is invalid in UTF-8, a control byte and a newline. The length 7
        // is given explicitly so the string holds exactly these bytes. The entry is an incomplete
        // multibyte sequence.
        AddStudent(book,
                   std::string("Z\xC3\xB6\xFF"
                               "e\x01\n",
                               7),
                   {"\xE2\x82"});
    };
    const QJsonObject json = ShowJson(SaveBook("odd.gbd", build));
    const QJsonObject student = json["students"].toArray()[0].toObject();
    // The invalid byte becomes U+FFFD, and the control byte and newline are kept as text for JSON
    // to escape.
    QCOMPARE(student["name"].toString(), QString::fromUtf8("Z\xC3\xB6\xEF\xBF\xBD"
                                                           "e\x01\n"));
    QCOMPARE(student["entries"].toArray()[0].toString(),
             QString::fromUtf8("\xEF\xBF\xBD\xEF\xBF\xBD"));
    QCOMPARE(json["grades"].toArray()[0].toObject()["name"].toString(),
             QStringLiteral("Quiz \"1\"\t\\"));
}

void TestCli::showAppliesOnlyTheSortsAskedFor() {
    const QString book = SaveBook("class.gbd", BuildClassBook);
    // This collects the "name" field of each object in the given array, in output order.
    const auto names = [](const QJsonObject& json, const char* list) {
        QStringList result;
        for (const auto& item : json[list].toArray()) result << item.toObject()["name"].toString();
        return result;
    };
    // With no sort option, both lists keep their stored order.
    const QJsonObject stored = ShowJson(book);
    QCOMPARE(names(stored, "students"), QStringList({"Lee, Ann", "Ray, Bob", "Dee, Cy"}));
    QCOMPARE(names(stored, "grades"), QStringList({"Essay", "Quiz", "Test"}));

    // Sorting the students leaves the grade order untouched.
    const QJsonObject byName = ShowJson(book, {"--sort-students", "name"});
    QCOMPARE(names(byName, "students"), QStringList({"Dee, Cy", "Lee, Ann", "Ray, Bob"}));
    QCOMPARE(byName["studentOrder"].toInt(), int(soName));
    QCOMPARE(names(byName, "grades"), QStringList({"Essay", "Quiz", "Test"}));

    // Entries follow their grades when the grades are sorted.
    const QJsonObject byGradeName = ShowJson(book, {"--sort-grades=1"});
    // The option also takes the --name=value form and a number. The grade names are already
    // alphabetical here, so the order looks unchanged.
    QCOMPARE(names(byGradeName, "grades"), QStringList({"Essay", "Quiz", "Test"}));
    const QJsonObject reversed =
        ShowJson(book, {"--sort-grades", "category", "--sort-students", "3"});
    QCOMPARE(reversed["gradeOrder"].toInt(), int(goCategory));
    QCOMPARE(reversed["studentOrder"].toInt(), int(soAverage));
    const QJsonArray students = reversed["students"].toArray();
    for (int j = 1; j < students.size(); ++j)
        QVERIFY(students[j - 1].toObject()["average"].toDouble() >=
                students[j].toObject()["average"].toDouble());
}

void TestCli::entryForms_data() {
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("expected");
    // All rows show the first student's curved essay in each form. Form 0 shows the stored text,
    // and form 1 shows it curved by 5 to "44 late".
    QTest::newRow("0 exact") << "0"
                             << "39 late";
    QTest::newRow("1 curved") << "1"
                              << "44 late";
    QTest::newRow("2 number") << "number"
                              << "44";
    // Form 3 gives the letter: 44/50 is 88%, which is B.
    QTest::newRow("3 letter") << "3"
                              << "B";
    QTest::newRow("4 number and letter") << "number-and-letter"
                                         << "44=B";
    QTest::newRow("5 note") << "5"
                            << "late";
    // Form 6 is the percent, 88%. Form 7 is the percent times the weight of 1, printed as 0.88.
    QTest::newRow("6 percent") << "Percent"
                               << "88%";
    QTest::newRow("7 weighted percent") << "7"
                                        << "0.88";
}

void TestCli::entryForms() {
    QFETCH(QString, form);
    QFETCH(QString, expected);
    const RunResult result =
        Run({"entries", SaveBook("class.gbd", BuildClassBook), form, "--json"});
    QCOMPARE(result.Code, 0);
    // There is one row per student and one column per grade.
    const QJsonArray rows = QJsonDocument::fromJson(result.Out).array();
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows[0].toArray().size(), 3);
    QCOMPARE(rows[0].toArray()[0].toString(), expected);
    // Bob's missing third entry reads as empty; Cy's unknown letter is marked.
    QCOMPARE(rows[1].toArray()[2].toString(), QString());
    // Form 0 shows stored text as is, so only the other forms mark "abc" as invalid.
    if (form != "0") QCOMPARE(rows[2].toArray()[2].toString(), QStringLiteral("abcInvalid"));
}

void TestCli::entriesTextTable() {
    // Form 2 as text prints aligned columns.
    const RunResult result = Run({"entries", SaveBook("class.gbd", BuildClassBook), "2"});
    QCOMPARE(result.Code, 0);
    const QStringList lines = QString::fromUtf8(result.Out).split('\n');
    QVERIFY2(QRegularExpression("^Student +Essay +Quiz +Test$").match(lines[0]).hasMatch(),
             qPrintable(lines[0]));
    // The line after the header is skipped; the first student's row shows the curved 44.
    QVERIFY2(QRegularExpression("^Lee, Ann +44 +8 +90$").match(lines[2]).hasMatch(),
             qPrintable(lines[2]));
}

void TestCli::checkJsonListsProblemsAndCounters() {
    const auto build = [](TGradebookData& book) {
        BuildClassBook(book);
        // A blank second grade name produces the one warning; the invalid "abc" produces the one
        // error.
        book.Grades[1].Name = "";
    };
    const RunResult result = Run({"check", SaveBook("bad.gbd", build), "--json"});
    QCOMPARE(result.Code, 0);
    const QJsonObject json = QJsonDocument::fromJson(result.Out).object();
    QCOMPARE(Keys(json), Sorted({"errors", "warnings", "entries", "blanks", "problems"}));
    QCOMPARE(json["errors"].toInt(), 1);
    QCOMPARE(json["warnings"].toInt(), 1);
    // entries counts every student-grade slot, 3 × 3 = 9. The one slot the second student lacks is
    // counted in blanks.
    QCOMPARE(json["entries"].toInt(), 9);
    QCOMPARE(json["blanks"].toInt(), 1);
    const QJsonArray problems = json["problems"].toArray();
    QCOMPARE(problems.size(), 2);
    // The warning is listed before the error. index is zero-based, while the message counts from 1
    // ("number 2").
    const QJsonObject warning = problems[0].toObject();
    QCOMPARE(Keys(warning), Sorted({"message", "severity", "kind", "index", "subIndex"}));
    QCOMPARE(warning["message"].toString(), QStringLiteral("Grade name number 2 is blank"));
    QCOMPARE(warning["severity"].toString(), QStringLiteral("Warning"));
    QCOMPARE(warning["kind"].toInt(), int(fkGrade));
    QCOMPARE(warning["index"].toInt(), 1);
    const QJsonObject error = problems[1].toObject();
    QCOMPARE(error["severity"].toString(), QStringLiteral("Error"));
    QCOMPARE(error["kind"].toInt(), int(fkEntry));
    // index is the third student and subIndex the third grade, where "abc" sits.
    QCOMPARE(error["index"].toInt(), 2);
    QCOMPARE(error["subIndex"].toInt(), 2);
}

void TestCli::checkStrictFailsOnlyOnErrors() {
    const QString withError = SaveBook("class.gbd", BuildClassBook);
    // Without --strict, problems never change the exit code.
    QCOMPARE(Run({"check", withError}).Code, 0);
    const RunResult strict = Run({"check", withError, "--strict"});
    QCOMPARE(strict.Code, 4);
    QVERIFY(strict.Out.contains(
        "Entry of \"abc\" for student \"Dee, Cy\" & grade \"Test\" is invalid"));
    const auto warningsOnly = [](TGradebookData& book) {
        BuildZerosBook(book);
        // The book has no error, so --strict must still exit 0.
        book.Students[0].Name = " ";
    };
    QCOMPARE(Run({"check", SaveBook("warn.gbd", warningsOnly), "--strict"}).Code, 0);
}

void TestCli::letterLooksUpTheScale_data() {
    QTest::addColumn<QString>("percent");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("letter");
    // A percent on the cutoff gets that letter: 90 is A, and 89.99 drops to B.
    QTest::newRow("cutoff") << "90" << 0 << "A";
    QTest::newRow("just below") << "89.99" << 0 << "B";
    QTest::newRow("plus sign") << "+75" << 0 << "C";
    QTest::newRow("exponent") << "1e2" << 0 << "A";
    // -5 is below even F's 0, so the output is an empty line with exit 0.
    QTest::newRow("below every cutoff") << "-5" << 0 << "";
    QTest::newRow("text") << "abc" << 2 << "";
    // Anything that is not a complete number, including "90%", "nan" and two signs, is a usage
    // error with exit 2.
    QTest::newRow("trailing text") << "90%" << 2 << "";
    QTest::newRow("empty") << "" << 2 << "";
    QTest::newRow("not a number") << "nan" << 2 << "";
    QTest::newRow("two signs") << "+-5" << 2 << "";
}

void TestCli::letterLooksUpTheScale() {
    QFETCH(QString, percent);
    QFETCH(int, code);
    QFETCH(QString, letter);
    const QString file = Path("scale.gln");
    // The letter subcommand reads a letter file, not a book.
    SaveLetterFile(file.toStdString(), StandardLetterValues(), StandardLetterScale());
    const RunResult result = Run({"letter", file, percent});
    QCOMPARE(result.Code, code);
    if (code == 0) QCOMPARE(QString::fromUtf8(result.Out), letter + "\n");
}

void TestCli::generateIsSeeded() {
    const auto generate = [this](const QString& name, const QString& seed) {
        const RunResult result = Run({"generate", "--students", "40", "--grades", "15",
                                      "--categories", "4", "--seed", seed, Path(name)});
        // Lambdas called at once let QCOMPARE and QVERIFY return inside a lambda that returns the
        // file bytes.
        [&] { QCOMPARE(result.Code, 0); }();
        QFile file(Path(name));
        [&] { QVERIFY(file.open(QIODevice::ReadOnly)); }();
        return file.readAll();
    };
    const QByteArray first = generate("a.gbd", "7");
    // The same seed gives identical files under different names, and another seed gives different
    // bytes.
    QCOMPARE(generate("b.gbd", "7"), first);
    QVERIFY(generate("c.gbd", "8") != first);
    TGradebookData book;
    book.LoadFromFile(Path("a.gbd").toStdString());
    QCOMPARE(book.Students.Count(), 40);
    QCOMPARE(book.Grades.Count(), 15);
    QCOMPARE(book.Categories.Count(), 4);
}

void TestCli::usageErrors_data() {
    QTest::addColumn<QStringList>("args");
    // None of these rows names an existing file: BOOK, A, B, F and X.
    QTest::newRow("nothing") << QStringList{};
    QTest::newRow("unknown subcommand") << QStringList{"frobnicate"};
    QTest::newRow("unknown option") << QStringList{"show", "BOOK", "--frobnicate"};
    QTest::newRow("missing book") << QStringList{"show"};
    QTest::newRow("two books") << QStringList{"show", "A", "B"};
    QTest::newRow("option of another subcommand") << QStringList{"show", "BOOK", "--strict"};
    QTest::newRow("json for letter") << QStringList{"letter", "F", "90", "--json"};
    QTest::newRow("missing option value") << QStringList{"show", "BOOK", "--password-file"};
    QTest::newRow("value for a flag") << QStringList{"show", "BOOK", "--json=yes"};
    QTest::newRow("bad student order") << QStringList{"show", "BOOK", "--sort-students", "5"};
    QTest::newRow("bad grade order") << QStringList{"show", "BOOK", "--sort-grades", "age"};
    QTest::newRow("form out of range") << QStringList{"entries", "BOOK", "8"};
    QTest::newRow("form missing") << QStringList{"entries", "BOOK"};
    QTest::newRow("letter without percent") << QStringList{"letter", "F"};
    QTest::newRow("generate without grades") << QStringList{"generate", "--students", "3", "X"};
    QTest::newRow("negative students")
        << QStringList{"generate", "--students", "-1", "--grades", "3", "X"};
    // 100000 × 30000 is 3,000,000,000 entries in all, which is rejected.
    QTest::newRow("too many entries")
        << QStringList{"generate", "--students", "100000", "--grades", "30000", "X"};
    // 4294967296 is one more than the largest 32-bit unsigned value.
    QTest::newRow("seed beyond 32 bits")
        << QStringList{"generate", "--students", "1", "--grades", "1", "--seed", "4294967296", "X"};
    QTest::newRow("students not a number")
        << QStringList{"generate", "--students", "12x", "--grades", "3", "X"};
}

// Usage errors are found before any file is touched: none of these names exists.
void TestCli::usageErrors() {
    QFETCH(QStringList, args);
    const RunResult result = Run(args);
    QCOMPARE(result.Code, 2);
    QVERIFY(result.Out.isEmpty());
    // Usage errors start with the program name and include the usage text, with nothing on
    // standard output.
    QVERIFY2(result.Err.startsWith("tallyquill: ") && result.Err.contains("Usage:"),
             qPrintable(result.Err));
    // Not even the generate rows create their output file.
    QVERIFY(!QFile::exists(Path("X")));
}

void TestCli::helpGoesToStandardOutput() {
    // Both the global --help and a subcommand's -h print usage on standard output with exit code
    // 0.
    for (const QStringList& args : {QStringList{"--help"}, QStringList{"show", "-h"}}) {
        const RunResult result = Run(args);
        QCOMPARE(result.Code, 0);
        QVERIFY(result.Out.contains("tallyquill show BOOK.gbd"));
        QVERIFY(result.Out.contains("Exit codes"));
        QVERIFY(result.Err.isEmpty());
    }
}

void TestCli::unreadableBooks_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    QTest::newRow("version 1") << QByteArray(
                                      "\x00\x03"
                                      "1.0",
                                      5)
                               << "Version 1 files not supported";
    // An empty file and a header cut short both give the generic read error.
    QTest::newRow("empty") << QByteArray() << "File Read Error";
    QTest::newRow("cut in the header") << QByteArray(
                                              "\x00\x03"
                                              "3.",
                                              4)
                                       << "File Read Error";
}

void TestCli::unreadableBooks() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    QFile file(Path("broken.gbd"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    // show and check must report the same message, exit 1 and print nothing on standard output.
    for (const char* command : {"show", "check"}) {
        const RunResult result = Run({command, Path("broken.gbd")});
        QCOMPARE(result.Code, 1);
        QCOMPARE(result.Err, message + "\n");
        QVERIFY(result.Out.isEmpty());
    }
    const RunResult missing = Run({"show", Path("missing.gbd")});
    QCOMPARE(missing.Code, 1);
    // A missing file's message includes its path.
    QVERIFY2(missing.Err.contains(Path("missing.gbd")), qPrintable(missing.Err));
}

void TestCli::passwords_data() {
    QTest::addColumn<QString>("fileContent");  // empty: no --password-file
    QTest::addColumn<QString>("environment");
    QTest::addColumn<QString>("typed");  // "-": no terminal
    QTest::addColumn<int>("code");
    QTest::newRow("none at all") << ""
                                 << ""
                                 << "-" << 3;
    // The trailing line break of a password file is not part of the password.
    QTest::newRow("file with line break") << "s3cret pass\n"
                                          << ""
                                          << "-" << 0;
    QTest::newRow("wrong file") << "guess\n"
                                << ""
                                << "-" << 3;
    QTest::newRow("environment") << ""
                                 << "s3cret pass"
                                 << "-" << 0;
    // A wrong environment password fails even though the terminal would answer correctly, so the
    // terminal is not asked after it.
    QTest::newRow("wrong environment") << ""
                                       << "guess"
                                       << "s3cret pass" << 3;
    // A password file is used in preference to the environment.
    QTest::newRow("file before environment") << "s3cret pass"
                                             << "guess"
                                             << "-" << 0;
    QTest::newRow("terminal") << ""
                              << ""
                              << "s3cret pass" << 0;
    // Passwords are case-sensitive: the capital S is rejected.
    QTest::newRow("wrong on the terminal") << ""
                                           << ""
                                           << "S3cret pass" << 3;
}

void TestCli::passwords() {
    QFETCH(QString, fileContent);
    QFETCH(QString, environment);
    QFETCH(QString, typed);
    QFETCH(int, code);
    const auto build = [](TGradebookData& book) {
        BuildZerosBook(book);
        // The book stores the hash, never the password text.
        book.Password = HashPassword("s3cret pass");
    };
    QStringList args{"show", SaveBook("locked.gbd", build), "--json"};
    if (!fileContent.isEmpty()) {
        QFile file(Path("password.txt"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(fileContent.toUtf8());
        file.close();
        args << "--password-file" << Path("password.txt");
    }
    // This is set only for rows that need it; init() unsets it before the next row.
    if (!environment.isEmpty()) qputenv("TALLYQUILL_PASSWORD", environment.toUtf8());
    const RunResult result =
        Run(args, typed == "-" ? std::nullopt : std::optional(typed.toStdString()));
    QCOMPARE(result.Code, code);
    if (code == 3) {
        QCOMPARE(result.Err, QStringLiteral("Password is incorrect\n"));
        QVERIFY(result.Out.isEmpty());
    } else {
        // A book that opens still reports that it has a password.
        QCOMPARE(QJsonDocument::fromJson(result.Out).object()["hasPassword"].toBool(), true);
    }
}

void TestCli::settingsAndOverrides_data() {
    QTest::addColumn<QString>("storedShowLetters");  // empty: not stored
    QTest::addColumn<QString>("storedOmitZeros");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<bool>("optionsFirst");
    QTest::addColumn<QString>("classAverageText");
    // Stored defaults are letters shown and zeros omitted, giving "100=A". Both stored off gives
    // "50" with no letter.
    QTest::newRow("defaults") << ""
                              << "" << QStringList{} << false << "100=A";
    QTest::newRow("stored off") << "0"
                                << "0" << QStringList{} << false << "50";
    QTest::newRow("stored on") << "1"
                               << "1" << QStringList{} << false << "100=A";
    QTest::newRow("options over stored")
        << "0"
        << "0" << QStringList{"--show-letters", "--omit-zeros"} << false << "100=A";
    QTest::newRow("options over defaults")
        << ""
        << "" << QStringList{"--no-show-letters", "--keep-zeros"} << false << "50";
    // Global options are also accepted before the subcommand.
    QTest::newRow("options before the subcommand")
        << "1"
        << "1" << QStringList{"--keep-zeros", "--no-show-letters"} << true << "50";
    // With repeated opposite options, the later one wins.
    QTest::newRow("last option wins")
        << ""
        << "" << QStringList{"--keep-zeros", "--omit-zeros"} << false << "100=A";
}

void TestCli::settingsAndOverrides() {
    QFETCH(QString, storedShowLetters);
    QFETCH(QString, storedOmitZeros);
    QFETCH(QStringList, options);
    QFETCH(bool, optionsFirst);
    QFETCH(QString, classAverageText);
    {
        // The block closes and syncs the store before the command runs, so the command reads the
        // file as written.
        TSettingsStore store(Path("settings.ini"));
        if (!storedShowLetters.isEmpty())
            store.WriteText("Letters Options", "Show Letters", storedShowLetters);
        if (!storedOmitZeros.isEmpty())
            store.WriteText("All Grades", "Omit Zeros", storedOmitZeros);
        QVERIFY(store.Sync());
    }
    const QString book = SaveBook("zeros.gbd", BuildZerosBook);
    const QStringList command{"show", book, "--json"};
    const RunResult result = Run(optionsFirst ? options + command : command + options);
    QCOMPARE(result.Code, 0);
    const QJsonObject json = QJsonDocument::fromJson(result.Out).object();
    // This is the class average of the book's only grade, so it reflects both settings at once.
    QCOMPARE(json["grades"].toArray()[0].toObject()["averageText"].toString(), classAverageText);
}

// The importing book's grade takes the linked book's averages when it is shown, unless
// --no-imports keeps the stored entries.
void TestCli::importsAreUpdatedUnlessTurnedOff() {
    // The linked book is the zeros book: one student with 0 of 10 and one with 10 of 10.
    const QString linked = SaveBook("linked.gbd", BuildZerosBook);
    TGradebookData book;
    TGrade& grade = AddGrade(book, "Imported", 100, 0);
    grade.Import = true;
    grade.ImportPath = linked.toStdString();
    // This student matches the linked book's student with 10 of 10. The linked book's other
    // student is not in this book.
    AddStudent(book, "Bob", {"stored"});
    book.SaveToFile(Path("main.gbd").toStdString());

    const QJsonObject updated = ShowJson(Path("main.gbd"));
    const QJsonArray students = updated["students"].toArray();
    QCOMPARE(students.size(), 2);
    // On a 100-point grade, the linked 10 of 10 becomes "100". The student found only in the
    // linked book is added at the end with "0".
    QCOMPARE(students[0].toObject()["entries"].toArray()[0].toString(), QStringLiteral("100"));
    QCOMPARE(students[1].toObject()["name"].toString(), QStringLiteral("Ann"));
    QCOMPARE(students[1].toObject()["entries"].toArray()[0].toString(), QStringLiteral("0"));

    // With --no-imports, nothing is read from the link: one student, and the stored entry is kept.
    const QJsonObject kept = ShowJson(Path("main.gbd"), {"--no-imports"});
    QCOMPARE(kept["students"].toArray().size(), 1);
    QCOMPARE(kept["students"].toArray()[0].toObject()["entries"].toArray()[0].toString(),
             QStringLiteral("stored"));
}

// A linked book that cannot be read ends the command with a message naming it and the grade.
void TestCli::damagedLinkedBookIsNamed() {
    const QString linked = Path("linked.gbd");
    QFile file(linked);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // These are the same bytes as the "version 1" row of unreadableBooks, so reading the link
    // fails with that message.
    file.write(QByteArray("\x00\x03" "1.0", 5));
    file.close();
    TGradebookData book;
    TGrade& grade = AddGrade(book, "Imported", 100, 0);
    grade.Import = true;
    grade.ImportPath = linked.toStdString();
    book.SaveToFile(Path("main.gbd").toStdString());

    const RunResult result = Run({"show", Path("main.gbd")});
    QCOMPARE(result.Code, 1);
    // The message gives the link's path, the grade's name, then the reader's own message.
    QCOMPARE(result.Err, "Could not read the linked gradebook " + linked +
                             " for grade \"Imported\": Version 1 files not supported\n");
    // Skipping imports never opens the link, so the same book shows without error.
    QCOMPARE(Run({"show", Path("main.gbd"), "--no-imports"}).Code, 0);
}

// The real program, with its own settings folder and no terminal.
void TestCli::programExitCodesAndMessages() {
    // This is the built executable, found through the build's program folder.
    const QString program = QStringLiteral(TQ_PROGRAM_DIR "/tallyquill");
    QVERIFY2(QFile::exists(program), qPrintable(program));
    const auto locked = [](TGradebookData& book) {
        BuildZerosBook(book);
        book.Password = HashPassword("pw");
    };
    const QString lockedBook = SaveBook("locked.gbd", locked);
    const QString classBook = SaveBook("class.gbd", BuildClassBook);
    struct Case {
        QStringList Args;
        QString Password;
        int Code;
        QString Err;
    };
    // Each case gives arguments, an environment password (empty means none), the expected exit
    // code and a prefix of standard error. The last case puts a global option before the
    // subcommand, and its report goes to standard output.
    const QList<Case> cases = {
        {{"show", QStringLiteral(TQ_SOURCE_DIR "/examples/sample.gbd")}, {}, 0, {}},
        {{"show", Path("missing.gbd")}, {}, 1, "Cannot open \"" + Path("missing.gbd")},
        {{}, {}, 2, "tallyquill: no subcommand given\nUsage:"},
        {{"show", lockedBook}, {}, 3, "Password is incorrect\n"},
        {{"show", lockedBook}, "pw", 0, {}},
        {{"--no-show-letters", "check", "--strict", classBook}, {}, 4, {}},
    };
    for (const Case& c : cases) {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The child process gets a settings folder inside the test folder, and TALLYQUILL_PASSWORD
        // only when the case sets one.
        environment.insert("XDG_CONFIG_HOME", Path("config"));
        environment.remove("TALLYQUILL_PASSWORD");
        if (!c.Password.isEmpty()) environment.insert("TALLYQUILL_PASSWORD", c.Password);
        process.setProcessEnvironment(environment);
        process.start(program, c.Args);
        // A 30-second limit guards against a hang; NormalExit rules out a crash before the code is
        // compared.
        QVERIFY(process.waitForFinished(30000));
        const QString err = QString::fromUtf8(process.readAllStandardError());
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QVERIFY2(process.exitCode() == c.Code, qPrintable(c.Args.join(' ') + ": " + err));
        // An empty expectation demands an empty standard error. Otherwise only the start is
        // compared, since text such as the usage follows.
        if (c.Err.isEmpty())
            QVERIFY2(err.isEmpty(), qPrintable(err));
        else
            QVERIFY2(err.startsWith(c.Err), qPrintable(err));
    }
}

QTEST_APPLESS_MAIN(TestCli)
#include "tst_cli.moc"
