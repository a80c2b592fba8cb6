// Missing work: which blank entries count as missing by their grade's date (the day itself is
// not before it), excused and extra-credit grades left out, and the dates a teacher types.

#include <QtTest>

#include "gradebook.h"
#include "missing_work.h"

using namespace tq;

namespace {

constexpr double kDay = 46000;  // the "before" day of the tests

TGrade& AddGrade(TGradebookData& book, const char* name, double date) {
    TGrade& grade = book.Grades.Add(std::make_unique<TGrade>());
    grade.Name = name;
    grade.Points = 10;
    grade.Date = date;
    return grade;
}

TStudent& AddStudent(TGradebookData& book, const char* name, std::vector<std::string> entries) {
    TStudent& student = book.Students.Add(std::make_unique<TStudent>());
    student.Name = name;
    student.Entries = std::move(entries);
    return student;
}

// Five grades dated two days before, the day before (in the afternoon), the day itself, the
// day after, and an extra credit two days before.
void BuildBook(TGradebookData& book) {
    book.LetterValues.Add("EX", -1000);
    AddGrade(book, "Quiz 1", kDay - 2);
    AddGrade(book, "Quiz 2", kDay - 1 + 0.75);
    AddGrade(book, "Quiz 3", kDay);
    AddGrade(book, "Quiz 4", kDay + 1);
    AddGrade(book, "Bonus", kDay - 2).ExtraCredit = true;
}

}  // namespace

class TestMissingWork : public QObject {
    Q_OBJECT
  private slots:
    void entries_data();
    void entries();
    void perStudent();
    void isoDates_data();
    void isoDates();
};

void TestMissingWork::entries_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("missing");
    QTest::newRow("empty") << "" << true;
    QTest::newRow("only a note") << " late" << true;
    QTest::newRow("spaces") << "   " << true;
    QTest::newRow("excused") << "EX" << false;
    QTest::newRow("a score") << "8" << false;
    QTest::newRow("zero") << "0" << false;
    QTest::newRow("unreadable") << "8x" << false;
}

void TestMissingWork::entries() {
    QFETCH(QString, entry);
    QFETCH(bool, missing);
    TGradebookData book;
    BuildBook(book);
    AddStudent(book, "Ann", {entry.toStdString()});
    QCOMPARE(IsMissingWork(book, 0, 0, kDay), missing);
}

// Only the grades dated before the day, never on it; students with nothing missing are not
// listed; a student holding fewer entries than grades misses the rest.
void TestMissingWork::perStudent() {
    TGradebookData book;
    BuildBook(book);
    AddStudent(book, "Ann", {"", "", "", "", ""});
    AddStudent(book, "Ben", {"8", "9", "", "", ""});
    AddStudent(book, "Cid", {"7"});
    const std::vector<TMissingWork> missing = FindMissingWork(book, kDay);
    QCOMPARE(missing.size(), std::size_t{2});
    QCOMPARE(missing[0].Student, 0);
    QCOMPARE(missing[0].Grades, std::vector<int>({0, 1}));
    QCOMPARE(missing[1].Student, 2);
    QCOMPARE(missing[1].Grades, std::vector<int>({1}));
    QCOMPARE(FindMissingWork(book, kDay + 1)[0].Grades, std::vector<int>({0, 1, 2}));
    QVERIFY(FindMissingWork(book, kDay - 2).empty());
    QVERIFY(!IsMissingWork(book, 5, 0, kDay));
    QVERIFY(!IsMissingWork(book, 0, 3, kDay));
}

void TestMissingWork::isoDates_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("day");  // -1: refused
    QTest::newRow("first day") << "1899-12-30" << 0.0;
    QTest::newRow("2000") << "2000-01-01" << 36526.0;
    QTest::newRow("leap day") << "2024-02-29" << 45351.0;
    QTest::newRow("no leap day") << "2023-02-29" << -1.0;
    QTest::newRow("month 13") << "2024-13-01" << -1.0;
    QTest::newRow("short fields") << "2024-2-9" << -1.0;
    QTest::newRow("slashes") << "2024/02/09" << -1.0;
    QTest::newRow("signs") << "+024-02-09" << -1.0;
    QTest::newRow("empty") << "" << -1.0;
}

void TestMissingWork::isoDates() {
    QFETCH(QString, text);
    QFETCH(double, day);
    const std::optional<double> parsed = ParseIsoDate(text.toStdString());
    QCOMPARE(parsed.has_value(), day >= 0);
    if (parsed) QCOMPARE(*parsed, day);
}

QTEST_APPLESS_MAIN(TestMissingWork)
#include "tst_missing_work.moc"
