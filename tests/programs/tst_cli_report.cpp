// tallyquill report: a small progress template built here rendered over a small book, the
// print options as seen in the PDF's text, usage and file errors (an existing output file
// survives every failure), the report's warnings, the shipped progress report, and the real
// program without a display.

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <memory>

#include "cli_run.h"
#include "letter_tables.h"
#include "password.h"
#include "reports/report_fixture.h"

using namespace tq;
using namespace tq::test;

namespace {

// Bytes written over an output path before a failing run and compared after it. A real report
// starts with %PDF, so matching these bytes shows the failed run left the file as it was.
const QByteArray kPreviousPdf = "previous output";

// Three students, two 20-point grades with entries and a final test nobody has taken yet.
void BuildClassBook(TGradebookData& book) {
    book.ClassName = "Biology";
    book.Teacher = "Ms. Rivera";
    book.LetterValues = StandardLetterValues();
    book.LetterScale = StandardLetterScale();
    AddGrade(book, "Essay", 20);
    AddGrade(book, "Quiz", 20);
    AddGrade(book, "Final Test", 100);
    // Each ID is set on the student that AddStudent returns. The IDs are printed only under
    // --student-kind 1, so the default row in renders_data expects "A-17" to be absent.
    AddStudent(book, "Lee, Ann", {"16", "17", ""}).ID = "A-17";
    AddStudent(book, "Ray, Bob", {"12", "19", ""}).ID = "B-22";
    // Dee's essay is the entry "EX" rather than a score. The final test is blank for all three
    // students, which is why --omit-after-last drops "Final Test".
    AddStudent(book, "Dee, Cy", {"EX", "18", ""}).ID = "C-31";
}

// Puts a one-line memo, 200 wide and 18 high, at x past the band's left edge and 2 below its top.
// The band must be on the page, because FindBand's result is used directly.
void AddText(TReportPage& page, TBandKind kind, int x, const QString& text) {
    const TBandView* band = page.FindBand(kind);
    TMemoView& memo = page.AddMemo(QRect(band->x + x, band->y + 2, 200, 18));
    memo.Lines = QStringList{text};
}

// A report of `type`: the class on every page, a group header line, and rows of a line and the
// grade entry.
void BuildListTemplate(TGBReport& report, TGBReportType type, const QString& groupLine,
                       const QString& rowLine) {
    report.SetGBReportType(type);
    // Bands are switched on by a bit mask with one bit per slot; only the group header bit is set
    // here. Bands are set after the report type and before their sources are assigned, and the
    // page is filled last.
    report.SetBands(1u << kSlotGroupHeader);
    report.AssignBandSources();
    TReportPage& page = report.Page(0);
    AddText(page, TBandKind::bkPageHeader, 0, QStringLiteral("Class [Class Name]"));
    AddText(page, TBandKind::bkGroupHeader, 0, groupLine);
    AddText(page, TBandKind::bkMasterData, 0, rowLine);
    // The grade entry sits at x 220, past the first memo's 200-wide box, so the two memos on a row
    // (0 to 200 and 220 to 420) do not overlap.
    AddText(page, TBandKind::bkMasterData, 220, QStringLiteral("[Grade Entry]"));
}

// A group per student, a row per grade.
void BuildProgressTemplate(TGBReport& report) {
    BuildListTemplate(report, gbprogress, QStringLiteral("Student: [Student]"),
                      QStringLiteral("[Grade Name]"));
}

// A group per grade, a row per student.
void BuildGradesTemplate(TGBReport& report) {
    BuildListTemplate(report, gbgrades, QStringLiteral("Grade: [Grade Name]"),
                      QStringLiteral("[Student]"));
}

// This is empty when pdftotext is not on the search path. Tests that read the PDF's text skip on
// empty.
QString Pdftotext() { return QStandardPaths::findExecutable(QStringLiteral("pdftotext")); }

// Runs pdftotext with -layout so columns stay on their lines, and "-" sends the text to standard
// output. A run that takes over 30 seconds or exits nonzero gives an empty string, so every
// "present" check fails instead of the test hanging.
QString PdfText(const QString& path) {
    QProcess process;
    process.start(Pdftotext(), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!process.waitForFinished(30000) || process.exitCode() != 0) return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

}  // namespace

class TestCliReport : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void renders_data();
    void renders();
    void usageErrors_data();
    void usageErrors();
    void fileErrors_data();
    void fileErrors();
    void warningsAndQuiet();
    void shippedProgressReport();
    void programWithoutDisplay();

  private:
    QString Path(const QString& name) const { return dir_.filePath(name); }
    // Each run gets a settings file inside this test's temporary folder, named in the call.
    RunResult Run(const QStringList& args) const {
        return RunInProcess(args, Path(QStringLiteral("settings.ini")));
    }
    void SaveBook(const QString& name, void (*build)(TGradebookData&)) const;
    QString SaveTemplate(const QString& name, const std::function<void(TGBReport&)>& build) const;

    // One temporary folder serves the whole class. initTestCase fills it with the inputs, and
    // every test writes its outputs into it.
    QTemporaryDir dir_;
    QString book_;
    // Snapshots of the saved book and template. usageErrors compares against them to show that a
    // refused run leaves both inputs byte for byte.
    QByteArray bookBytes_;
    QByteArray templateBytes_;
    QString template_;
};

// The builder fills the book, PadAllEntries runs on it, and then it is saved under the temporary
// folder.
void TestCliReport::SaveBook(const QString& name, void (*build)(TGradebookData&)) const {
    TGradebookData book;
    build(book);
    book.PadAllEntries();
    book.SaveToFile(Path(name).toStdString());
}

// Returns the full path, so callers can keep it as template_ does or pass it straight to a run.
QString TestCliReport::SaveTemplate(const QString& name,
                                    const std::function<void(TGBReport&)>& build) const {
    TGBReport report;
    build(report);
    report.SaveToFile(Path(name));
    return Path(name);
}

void TestCliReport::initTestCase() {
    QVERIFY(dir_.isValid());
    // The chart picture is looked for in the private runtime folder: one of this test's own.
    QVERIFY(QDir().mkpath(Path(QStringLiteral("runtime"))));
    // Owner-only read, write and execute (mode 0700), the mode QStandardPaths expects of a runtime
    // folder.
    QFile::setPermissions(Path(QStringLiteral("runtime")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", Path(QStringLiteral("runtime")).toUtf8());
    SaveBook(QStringLiteral("class.gbd"), BuildClassBook);
    book_ = Path(QStringLiteral("class.gbd"));
    template_ = SaveTemplate(QStringLiteral("progress.tqr"), BuildProgressTemplate);
    SaveTemplate(QStringLiteral("grades.tqr"), BuildGradesTemplate);
    bookBytes_ = FileBytes(book_);
    templateBytes_ = FileBytes(template_);
    // The first half of a valid template: it starts like one but is cut off. The "damaged
    // template" row expects it to be reported as damaged.
    WriteFile(Path(QStringLiteral("damaged.tqr")), templateBytes_.left(templateBytes_.size() / 2));
    // The same class with a password hash stored in it. No password is given on the command line,
    // so the "protected book" row expects kExitPassword.
    SaveBook(QStringLiteral("locked.gbd"), [](TGradebookData& book) {
        BuildClassBook(book);
        book.Password = HashPassword("secret");
    });
}

void TestCliReport::renders_data() {
    QTest::addColumn<QString>("templateFile");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QStringList>("absent");
    const QString progress = QStringLiteral("progress.tqr");
    QTest::newRow("defaults: every student and grade")
        << progress << QStringList{}
        << QStringList{"Class Biology", "Lee, Ann", "Ray, Bob",  "Dee, Cy",
                       "Essay",         "Quiz",     "Final Test"}
        << QStringList{"A-17", "17=B"};
    // Positions count from 1 (selected:0 is a usage error) and may come in any order. Student 2,
    // Ray, is the one left out.
    QTest::newRow("selected students")
        << progress << QStringList{"--students", "selected:3,1"}
        << QStringList{"Lee, Ann", "Dee, Cy"} << QStringList{"Ray, Bob"};
    // Groups of one row each: no group may be lost when the report steps back a row.
    QTest::newRow("selected grades") << progress << QStringList{"--grades=selected:2"}
                                     << QStringList{"Lee, Ann", "Ray, Bob", "Dee, Cy", "Quiz"}
                                     << QStringList{"Essay", "Final Test"};
    // The grades template makes a group per grade. Picking student 2 keeps all three grade headers
    // but only Ray's rows.
    QTest::newRow("grades report, one student")
        << QStringLiteral("grades.tqr") << QStringList{"--students", "selected:2"}
        << QStringList{"Grade: Essay", "Grade: Quiz", "Grade: Final Test", "Ray, Bob"}
        << QStringList{"Lee, Ann", "Dee, Cy"};
    // Kind 4 prints the score joined to its letter: 17=B is Ann's quiz, 19=A Bob's quiz and 16=B
    // Ann's essay.
    QTest::newRow("entry kind 4") << progress << QStringList{"--entry-kind", "4"}
                                  << QStringList{"17=B", "19=A", "16=B"} << QStringList{};
    // The kind can be given by name. "17" being absent shows that no raw score is printed.
    QTest::newRow("entry kind by name") << progress << QStringList{"--entry-kind", "letter"}
                                        << QStringList{"Quiz"} << QStringList{"17"};
    // Kind 1 prints IDs in place of names, so the names must not appear.
    QTest::newRow("student IDs") << progress << QStringList{"--student-kind", "1"}
                                 << QStringList{"A-17", "B-22", "C-31"}
                                 << QStringList{"Lee, Ann", "Ray, Bob"};
    // Every student's Final Test is blank, so it comes after the last entry and is left out.
    QTest::newRow("omit grades after the last entry")
        << progress << QStringList{"--omit-after-last"} << QStringList{"Essay", "Quiz"}
        << QStringList{"Final Test"};
    // "index" prints Ray's position, giving "Student: 2". Upper-case ALL is accepted, Final Test
    // goes because of --omit-after-last, and --no-shade-curved is only checked to be accepted.
    QTest::newRow("everything at once")
        << progress << QStringList{"--students",        "selected:2",
                                   "--grades",          "ALL",
                                   "--entry-kind",      "4",
                                   "--student-kind",    "index",
                                   "--omit-after-last", "--no-shade-curved"}
        << QStringList{"Student: 2", "19=A"} << QStringList{"Ray, Bob", "Final Test"};
}

void TestCliReport::renders() {
    QFETCH(QString, templateFile);
    QFETCH(QStringList, options);
    QFETCH(QStringList, present);
    QFETCH(QStringList, absent);
    if (Pdftotext().isEmpty()) QSKIP("pdftotext is not installed");
    const QString out = Path(QStringLiteral("out.pdf"));
    // Removed first, so a PDF left by an earlier row cannot pass this row's checks.
    QFile::remove(out);
    const RunResult result =
        Run(QStringList{"report", Path(templateFile), book_, "-o", out} + options);
    QVERIFY2(result.Code == kExitOk, qPrintable(result.Err));
    QVERIFY2(result.Err.isEmpty(), qPrintable(result.Err));
    // On success, standard output starts with "Wrote <output>: ".
    QVERIFY2(result.Out.startsWith("Wrote " + out.toUtf8() + ": "), result.Out.constData());
    const QString text = PdfText(out);
    for (const QString& expected : present)
        QVERIFY2(text.contains(expected), qPrintable(expected + " missing in:\n" + text));
    for (const QString& unexpected : absent)
        QVERIFY2(!text.contains(unexpected), qPrintable(unexpected + " printed in:\n" + text));
}

// In the argument tables T stands for the template, B for the book and O for the output file.
void TestCliReport::usageErrors_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    // A valid command line with placeholders. Rows add one bad option to it, so the option is the
    // only cause of the refusal.
    const QStringList run{"report", "T", "B", "-o", "O"};
    QTest::newRow("no output") << QStringList{"report", "T", "B"} << "needs the output file";
    // "-o=" gives an empty value, which is refused like a missing -o.
    QTest::newRow("empty output") << QStringList{"report", "T", "B", "-o="}
                                  << "needs the output file";
    // An output path equal to the book or the template is refused. The input checks at the end of
    // usageErrors show neither was overwritten.
    QTest::newRow("output over the book")
        << QStringList{"report", "T", "B", "-o", "B"} << "is an input of the report";
    QTest::newRow("output over the template")
        << QStringList{"report", "T", "B", "--output", "T"} << "is an input of the report";
    QTest::newRow("one operand") << QStringList{"report", "T", "-o", "O"}
                                 << "usage: tallyquill report";
    QTest::newRow("position 0") << run + QStringList{"--students", "selected:0"}
                                << "--students must be all or selected:";
    // Each listed position is checked against the book, which has 3 students, so 4 is refused by
    // name.
    QTest::newRow("beyond the students") << run + QStringList{"--students", "selected:1,4"}
                                         << "--students lists 4, but the book has 3 students";
    QTest::newRow("beyond the grades") << run + QStringList{"--grades", "selected:9"}
                                       << "--grades lists 9, but the book has 3 grades";
    QTest::newRow("empty list") << run + QStringList{"--grades", "selected:"} << "--grades must be";
    QTest::newRow("empty item") << run + QStringList{"--students", "selected:1,,2"}
                                << "--students must";
    QTest::newRow("not a number") << run + QStringList{"--students", "selected:1,x"}
                                  << "--students must";
    QTest::newRow("no prefix") << run + QStringList{"--students", "1,3"} << "--students must";
    // A position far beyond any integer type gives the same format error as a bad item, not a
    // count error.
    QTest::newRow("huge position")
        << run + QStringList{"--students", "selected:99999999999999999999"} << "--students must";
    QTest::newRow("entry kind 5") << run + QStringList{"--entry-kind", "5"}
                                  << "--entry-kind must be";
    QTest::newRow("student kind 4")
        << run + QStringList{"--student-kind", "4"} << "--student-kind must be one of 0 name, 1 id";
    // Options belong to their subcommand in both directions: --json is refused for report, and
    // --quiet for show.
    QTest::newRow("an option of another subcommand")
        << run + QStringList{"--json"} << "--json does not apply to report";
    QTest::newRow("a report option elsewhere")
        << QStringList{"show", "B", "--quiet"} << "--quiet does not apply to show";
}

void TestCliReport::usageErrors() {
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    const QString out = Path(QStringLiteral("kept.pdf"));
    // Written before every row. It may not change even when the run fails before reading any
    // input.
    WriteFile(out, kPreviousPdf);
    // The anchored patterns replace only arguments that are exactly T, B or O. Text inside options
    // such as "--students" is left alone.
    args.replaceInStrings(QRegularExpression("^T$"), template_);
    args.replaceInStrings(QRegularExpression("^B$"), book_);
    args.replaceInStrings(QRegularExpression("^O$"), out);
    const RunResult result = Run(args);
    QCOMPARE(result.Code, int(kExitUsage));
    QVERIFY2(result.Err.contains(message), qPrintable(result.Err));
    // Every usage error is followed by the short usage of the report subcommand.
    QVERIFY2(result.Err.contains("tallyquill report TEMPLATE"), "the short usage follows");
    QCOMPARE(FileBytes(out), kPreviousPdf);
    QCOMPARE(FileBytes(book_), bookBytes_);
    QCOMPARE(FileBytes(template_), templateBytes_);
}

void TestCliReport::fileErrors_data() {
    QTest::addColumn<QString>("templateFile");
    QTest::addColumn<QString>("bookFile");
    QTest::addColumn<QString>("outFile");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    QTest::newRow("missing template")
        << "none.tqr"
        << "class.gbd"
        << "kept.pdf" << int(kExitFileError) << "none.tqr cannot be read";
    QTest::newRow("damaged template")
        << "damaged.tqr"
        << "class.gbd"
        << "kept.pdf" << int(kExitFileError) << "The report template is damaged";
    // A gradebook file given as template fails the template check with the same "damaged" message.
    QTest::newRow("a book as template")
        << "class.gbd"
        << "class.gbd"
        << "kept.pdf" << int(kExitFileError) << "The report template is damaged";
    QTest::newRow("missing book") << "progress.tqr"
                                  << "none.gbd"
                                  << "kept.pdf" << int(kExitFileError) << "Cannot open";
    // An empty message matches any error text. The row still needs the file error code and, by the
    // check in fileErrors, some text on the error stream.
    QTest::newRow("a template as book") << "progress.tqr"
                                        << "progress.tqr"
                                        << "kept.pdf" << int(kExitFileError) << "";
    QTest::newRow("protected book") << "progress.tqr"
                                    << "locked.gbd"
                                    << "kept.pdf" << int(kExitPassword) << "Password is incorrect";
    // The folder "no" does not exist in the temporary folder, so the output cannot be created.
    QTest::newRow("output in a missing folder")
        << "progress.tqr"
        << "class.gbd"
        << "no/out.pdf" << int(kExitFileError) << "cannot be written";
}

void TestCliReport::fileErrors() {
    QFETCH(QString, templateFile);
    QFETCH(QString, bookFile);
    QFETCH(QString, outFile);
    QFETCH(int, code);
    QFETCH(QString, message);
    const QString out = Path(outFile);
    // Only rows that write to kept.pdf seed an earlier output; "no/out.pdf" has no folder to hold
    // one.
    if (outFile == QLatin1String("kept.pdf")) WriteFile(out, kPreviousPdf);
    const RunResult result = Run({"report", Path(templateFile), Path(bookFile), "-o", out});
    QVERIFY2(result.Code == code, qPrintable(result.Err));
    QVERIFY2(!result.Err.trimmed().isEmpty(), "a failure says why");
    QVERIFY2(result.Err.contains(message), qPrintable(result.Err));
    // A failure prints nothing on standard output, not even a partial "Wrote" line.
    QVERIFY(result.Out.isEmpty());
    if (outFile == QLatin1String("kept.pdf")) QCOMPARE(FileBytes(out), kPreviousPdf);
}

// A chart picture without a chart and an unknown name do not stop the report; they are told on the
// error stream unless --quiet.
void TestCliReport::warningsAndQuiet() {
    // The progress template plus two problems: an unknown name in the page header at x 300, and a
    // 40×20 picture at x 520 on a page that has no chart.
    const QString withProblems = SaveTemplate(QStringLiteral("problems.tqr"), [](TGBReport& r) {
        BuildProgressTemplate(r);
        TReportPage& page = r.Page(0);
        AddText(page, TBandKind::bkPageHeader, 300, QStringLiteral("[No Such Name]"));
        const TBandView* header = page.FindBand(TBandKind::bkPageHeader);
        auto picture = std::make_unique<TPictureView>();
        picture->SetRect(QRect(header->x + 520, header->y, 40, 20));
        page.Add(std::move(picture));
    });
    const QString out = Path(QStringLiteral("warned.pdf"));
    const RunResult told = Run({"report", withProblems, book_, "-o", out});
    QVERIFY2(told.Code == kExitOk, qPrintable(told.Err));
    QVERIFY2(told.Err.contains("tallyquill: warning: Unknown name [No Such Name]."),
             qPrintable(told.Err));
    QVERIFY2(told.Err.contains("No chart is shown, so the chart picture is left out."),
             qPrintable(told.Err));
    // Neither problem stops the report; the output is still a PDF.
    QVERIFY(FileBytes(out).startsWith("%PDF"));

    // Removed so the quiet run's PDF check cannot pass on the first run's file.
    QFile::remove(out);
    // --quiet comes before the operands, so the option is accepted there too.
    const RunResult quiet = Run({"report", "--quiet", withProblems, book_, "-o", out});
    QCOMPARE(quiet.Code, int(kExitOk));
    QVERIFY2(quiet.Err.isEmpty(), qPrintable(quiet.Err));
    // --quiet silences both the warnings and the "Wrote" line on standard output.
    QVERIFY(quiet.Out.isEmpty());
    QVERIFY(FileBytes(out).startsWith("%PDF"));
}

void TestCliReport::shippedProgressReport() {
    // TQ_PROGRAM_DIR names the folder of the built program, where the shipped template is looked
    // for.
    const QString shipped = QStringLiteral(TQ_PROGRAM_DIR "/progress.tqr");
    if (!QFile::exists(shipped)) QSKIP("progress.tqr is not built");
    if (Pdftotext().isEmpty()) QSKIP("pdftotext is not installed");
    const QString out = Path(QStringLiteral("shipped.pdf"));
    const RunResult result = Run({"report", shipped, book_, "-o", out});
    QVERIFY2(result.Code == kExitOk, qPrintable(result.Err));
    const QString text = PdfText(out);
    for (const char* expected : {"Lee, Ann", "Ray, Bob", "Dee, Cy", "Quiz"})
        QVERIFY2(text.contains(QLatin1String(expected)), qPrintable(text));
}

// The real program makes its own offscreen application when there is no display.
void TestCliReport::programWithoutDisplay() {
    const QString program = QStringLiteral(TQ_PROGRAM_DIR "/tallyquill");
    QVERIFY2(QFile::exists(program), qPrintable(program));
    const QString out = Path(QStringLiteral("program.pdf"));
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Removes every display variable and the runtime folder, so the program must find its own way
    // to run without a display.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_RUNTIME_DIR"})
        environment.remove(QLatin1String(name));
    // Points the program's configuration home into the temporary folder, so its settings are
    // written there.
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), Path(QStringLiteral("config")));
    process.setProcessEnvironment(environment);
    process.start(program, {"report", template_, book_, "-o", out, "--entry-kind", "4"});
    // Allows 60 seconds, twice PdfText's limit, for a full program start and render.
    QVERIFY(process.waitForFinished(60000));
    const QString err = QString::fromUtf8(process.readAllStandardError());
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QVERIFY2(process.exitCode() == kExitOk, qPrintable(err));
    // An empty error stream shows the offscreen start prints no warnings either.
    QVERIFY2(err.isEmpty(), qPrintable(err));
    QVERIFY(FileBytes(out).startsWith("%PDF"));
    // The text check runs only when pdftotext is present; the %PDF check above runs either way.
    if (!Pdftotext().isEmpty()) QVERIFY(PdfText(out).contains(QLatin1String("17=B")));
}

// The test creates no application object of its own.
QTEST_APPLESS_MAIN(TestCliReport)
#include "tst_cli_report.moc"
