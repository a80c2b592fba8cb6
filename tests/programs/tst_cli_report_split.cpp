// tallyquill report --split-by-student: one PDF per student, named after the student and the
// class, made safe for every file system (separators, control characters, device names,
// length, duplicates); files replaced whole; reports not grouped by student refused.

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include "cli_internal.h"
#include "cli_run.h"
#include "reports/report_fixture.h"

using namespace tq;
using namespace tq::test;

namespace {

// Four students, two sharing a name and one with a slash in it, in the class "Biology".
void BuildClassBook(TGradebookData& book) {
    // Kim and kim differ only in letter case, so they would clash on a case-insensitive file
    // system; the second is numbered. "Ray/Bob" has a path separator in the name.
    book.ClassName = "Biology";
    AddGrade(book, "Essay", 20);
    AddGrade(book, "Quiz", 20);
    AddStudent(book, "Lee, Ann", {"16", "17"});
    AddStudent(book, "Ray/Bob", {"12", "19"});
    AddStudent(book, "Kim", {"15", ""});
    AddStudent(book, "kim", {"", "18"});
}

// A report grouped by `type`, with one line in its group header.
void SaveTemplate(const QString& path, TGBReportType type) {
    TGBReport report;
    report.SetGBReportType(type);
    // Only the group header bit is set in the band mask, and its single memo prints the group's
    // student.
    report.SetBands(1u << kSlotGroupHeader);
    report.AssignBandSources();
    TReportPage& page = report.Page(0);
    const TBandView* group = page.FindBand(TBandKind::bkGroupHeader);
    page.AddMemo(QRect(group->x, group->y + 2, 200, 18)).Lines = QStringList{"[Student]"};
    report.SaveToFile(path);
}

}  // namespace

class TestCliReportSplit : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void safeFileStems_data();
    void safeFileStems();
    void onePdfPerStudent();
    void refused_data();
    void refused();

  private:
    QString Path(const QString& name) const { return dir_.filePath(name); }
    RunResult Run(const QStringList& args) const {
        return RunInProcess(args, Path(QStringLiteral("settings.ini")));
    }

    QTemporaryDir dir_;
};

void TestCliReportSplit::initTestCase() {
    QVERIFY(dir_.isValid());
    TGradebookData book;
    BuildClassBook(book);
    // Saved without PadAllEntries, so Kim and kim keep their short entry lists as given.
    book.SaveToFile(Path("class.gbd").toStdString());
    SaveTemplate(Path("progress.tqr"), gbprogress);
    SaveTemplate(Path("grades.tqr"), gbgrades);
}

void TestCliReportSplit::safeFileStems_data() {
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("stem");
    QTest::newRow("plain") << QByteArray("Lee, Ann - Biology") << QByteArray("Lee, Ann - Biology");
    QTest::newRow("separators and reserved")
        << QByteArray("a/b\\c:d*e?f\"g<h>i|j") << QByteArray("a_b_c_d_e_f_g_h_i_j");
    // Tab and newline each become a space.
    QTest::newRow("control characters") << QByteArray("tab\there\nnext")
                                        << QByteArray("tab here next");
    // A device name gets a leading underscore, also with an extension and in lower case. A longer
    // word that only starts like one, such as CONNOR, is kept.
    QTest::newRow("device name") << QByteArray("CON") << QByteArray("_CON");
    QTest::newRow("device name with extension") << QByteArray("lpt1.x") << QByteArray("_lpt1.x");
    QTest::newRow("not a device name") << QByteArray("CONNOR") << QByteArray("CONNOR");
    // Spaces and dots are trimmed from both ends, not just one of each.
    QTest::newRow("dots and spaces at the ends") << QByteArray(" ..hidden. ")
                                                 << QByteArray("hidden");
    // Traced: " / " becomes " _ ", and trimming the spaces leaves "_".
    QTest::newRow("nothing left") << QByteArray(" / ") << QByteArray("_");
    // An empty name gets the stem "Student".
    QTest::newRow("empty") << QByteArray("") << QByteArray("Student");
    // The lone byte E9 is not valid UTF-8 and becomes an underscore.
    QTest::newRow("not UTF-8") << QByteArray("Ren\xE9") << QByteArray("Ren_");
    // Stems are cut to 150 bytes.
    QTest::newRow("long") << QByteArray(300, 'x') << QByteArray(150, 'x');
    // 100 two-byte letters: cut after 75 of them, never inside one.
    QByteArray accents;
    // 100 two-byte letters make 200 bytes. The 150-byte cut falls exactly between letter 75 and
    // 76.
    for (int k = 0; k < 100; ++k) accents += "\xC3\xA9";
    QTest::newRow("long, two-byte letters") << accents << accents.left(150);
}

void TestCliReportSplit::safeFileStems() {
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, stem);
    // Calls the naming function directly rather than through the program, so each rule is checked
    // apart from any run.
    QCOMPARE(QByteArray::fromStdString(SafeFileStem(name.toStdString())), stem);
}

// Each student gets a file; the second Kim (another case only) is numbered; a file left by an
// earlier run is replaced.
void TestCliReportSplit::onePdfPerStudent() {
    const QString folder = Path("letters");
    QVERIFY(QDir().mkpath(folder));
    // A file with the first student's final name, so the run has to replace it whole.
    WriteFile(folder + "/Lee, Ann - Biology.pdf", "previous output");
    const RunResult result = Run({"report", Path("progress.tqr"), Path("class.gbd"), "-o", folder,
                                  "--split-by-student"});
    QCOMPARE(result.Code, 0);
    QCOMPARE(QString::fromUtf8(result.Out),
             "Wrote 4 files to " + folder + ": 4 pages\n");
    QStringList files = QDir(folder).entryList(QDir::Files, QDir::Name);
    // The expected order puts capitals before lower case, as a case-sensitive name sort does. kim
    // is numbered "(2)" because Kim comes earlier in the book and takes the plain name.
    QCOMPARE(files, QStringList({"Kim - Biology.pdf", "Lee, Ann - Biology.pdf",
                                 "Ray_Bob - Biology.pdf", "kim - Biology (2).pdf"}));
    for (const QString& file : files)
        QVERIFY2(FileBytes(folder + "/" + file).startsWith("%PDF"), qPrintable(file));

    // --students picks who gets a file.
    const QString some = Path("some");
    // The folder "some" is not made beforehand, so this run creates it. Only student 2, Ray, gets
    // a file.
    QCOMPARE(Run({"report", Path("progress.tqr"), Path("class.gbd"), "-o", some,
                  "--split-by-student", "--students", "selected:2", "--quiet"})
                 .Code,
             0);
    QCOMPARE(QDir(some).entryList(QDir::Files), QStringList({"Ray_Bob - Biology.pdf"}));
}

void TestCliReportSplit::refused_data() {
    QTest::addColumn<QString>("templateFile");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("error");
    QTest::newRow("grouped by grade")
        << "grades.tqr" << "out"
        << "tallyquill: --split-by-student needs a report grouped by student, such as "
           "progress.tqr; this template is grouped by grade";
    // class.gbd is an existing file, so it cannot serve as the output folder.
    QTest::newRow("a file as folder") << "progress.tqr" << "class.gbd"
                                      << "tallyquill: the output file";
}

void TestCliReportSplit::refused() {
    QFETCH(QString, templateFile);
    QFETCH(QString, output);
    QFETCH(QString, error);
    const RunResult result = Run({"report", Path(templateFile), Path("class.gbd"), "-o",
                                  Path(output), "--split-by-student"});
    QCOMPARE(result.Code, 2);
    QVERIFY2(result.Err.startsWith(error), qPrintable(result.Err));
    // For both rows the refusal comes before any output folder is made.
    QVERIFY(!QFile::exists(Path("out")));
}

QTEST_APPLESS_MAIN(TestCliReportSplit)
#include "tst_cli_report_split.moc"
