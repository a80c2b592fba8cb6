// tallyquill report --print against a real CUPS scheduler that the test starts with a cups-pdf
// queue of its own: the text of the PDF the queue writes, the copies the job asks for, the
// default and a named printer, a printer that does not exist, a print system that cannot be
// reached, and the usage errors of the print options.

#include <cups/cups.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include "cli_run.h"

using namespace tq;
using namespace tq::test;
using namespace Qt::StringLiterals;

namespace {

// Name of the one queue the test scheduler has: it is the default printer in printers.conf, it
// names the queue's PPD under conf/ppd, and the tests expect it in the "to printer" output and
// pass it to --printer.
constexpr const char* kQueue = "tq_pdf";
// The cups-pdf PPD. It is copied in as the queue's driver, and initTestCase skips the scheduler
// tests when it is absent.
constexpr const char* kPdfDriver = "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd";
// Checked only for presence; the queue reaches it through its DeviceURI "cups-pdf:/".
constexpr const char* kPdfBackend = "/usr/lib/cups/backend/cups-pdf";
// The job's owner: a user the system does not know, so cups-pdf writes into its anonymous
// folder rather than into somebody's home.
constexpr const char* kJobUser = "tq-print-test-nobody";
// Both polling loops sleep 100 ms and try kWaitSeconds * 10 times, so each waits about 120 seconds
// plus the time of each request.
constexpr int kWaitSeconds = 120;

// The build has to define TQ_SOURCE_DIR and TQ_PROGRAM_DIR as string literals, since they are
// joined to the suffixes at compile time.
QString SamplePath() { return QStringLiteral(TQ_SOURCE_DIR "/examples/sample.gbd"); }
QString ProgressTemplate() { return QStringLiteral(TQ_PROGRAM_DIR "/progress.tqr"); }

// Where cups-pdf puts the output of unknown users, as its configuration says.
QString AnonymousOutputFolder() {
    // The default folder is kept when the configuration cannot be read or has no such setting.
    QFile config(QStringLiteral("/etc/cups/cups-pdf.conf"));
    QString folder = QStringLiteral("/var/spool/cups-pdf/ANONYMOUS");
    if (config.open(QIODevice::ReadOnly)) {
        // MultilineOption lets ^ match at the start of every line, so a commented-out
        // "#AnonDirName" line does not count. The first matching line wins, and its first
        // whitespace-free token is taken: "AnonDirName /srv/anon" gives "/srv/anon".
        const QRegularExpression setting(QStringLiteral("^AnonDirName\\s+(\\S+)"),
                                         QRegularExpression::MultilineOption);
        const QRegularExpressionMatch match = setting.match(QString::fromUtf8(config.readAll()));
        if (match.hasMatch()) folder = match.captured(1);
    }
    return folder;
}

// The words of a PDF's text, as pdftotext reads them.
QSet<QString> PdfWords(const QString& path) {
    QProcess process;
    // The "-" argument makes pdftotext write the text to standard output.
    process.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    // A run that does not finish within 60 seconds yields no words. For the reference this trips
    // the "hardly any text" check; for the printed PDF every expected word counts as missing.
    if (!process.waitForFinished(60000)) return {};
    const QStringList words = QString::fromUtf8(process.readAllStandardOutput())
                                  .split(QRegularExpression(QStringLiteral("\\s+")),
                                         Qt::SkipEmptyParts);
    // As a set, order, repetition and line breaks do not matter, so a different page layout of the
    // same text still matches.
    return QSet<QString>(words.begin(), words.end());
}

// The words of the reference PDF that the printed one lacks, or what is wrong with the reference.
QString MissingWords(const QString& reference, const QString& printed) {
    const QSet<QString> expected = PdfWords(reference);
    // With fewer than 20 distinct words the comparison would prove little, so a non-empty message
    // is returned, and the callers' QVERIFY2 fails on it.
    if (expected.size() < 20) return QStringLiteral("the reference PDF has hardly any text");
    // Words only in the printed PDF are ignored. With expected {A, B, C} and printed {A, C, D},
    // the result is "B"; an empty string means every word was found.
    const QSet<QString> missing = expected - PdfWords(printed);
    return QStringList(missing.values()).join(QLatin1Char(' '));
}

// What one Get-Job-Attributes answer reported. A zero means the scheduler did not answer or left
// the attribute out.
struct TJobState {
    int State = 0;  // IPP job-state; 7 and above: ended
    int Copies = 0;
};

// Asks the scheduler chosen by cupsSetServer about job `job`, under the user set by cupsSetUser.
// No answer gives an all-zero state, which WaitForJob treats as not yet ended.
TJobState AskJob(int job) {
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                 "ipp://localhost/");
    ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", job);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                 cupsUser());
    // Only these two attributes are asked for; the count of 2 passed below has to match the array.
    const char* wanted[] = {"job-state", "copies"};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 2,
                  nullptr, wanted);
    // cupsDoRequest takes ownership of the request; only the response has to be deleted here.
    ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    TJobState state;
    if (response != nullptr) {
        if (ipp_attribute_t* a = ippFindAttribute(response, "job-state", IPP_TAG_ENUM))
            state.State = ippGetInteger(a, 0);
        if (ipp_attribute_t* a = ippFindAttribute(response, "copies", IPP_TAG_INTEGER))
            state.Copies = ippGetInteger(a, 0);
        ippDelete(response);
    }
    return state;
}

}  // namespace

// QtTest runs initTestCase first, then the test slots in declaration order, then cleanupTestCase.
// The three print tests share one scheduler and call RequireScheduler; the last two tests do not,
// so they also run where CUPS is missing.
class TestCliPrint : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void cleanupTestCase();
    void printsToTheDefaultPrinterAsWellAsToTheFile();
    void printsCopiesOnANamedPrinter();
    void unknownPrinterIsAFileError();
    void unreachablePrintSystemIsAFileError();
    void printOptionsUsageErrors_data();
    void printOptionsUsageErrors();

  private:
    // Skips the calling test when initTestCase recorded why the scheduler cannot run.
    void RequireScheduler();
    bool StartScheduler();
    void WriteSchedulerFiles();
    // Runs the command; returns the job number of its "Sent ..." line (0 when there is none).
    int Print(const QStringList& args, RunResult& result);
    // Waits until the job ended; returns its state.
    TJobState WaitForJob(int job);
    // The PDF cups-pdf wrote for `job`; empty when there is none.
    QString QueueOutput(int job) const;

    // Holds the book copy, the scheduler's configuration, spool, logs and socket, and the settings
    // file of every run.
    QTemporaryDir dir_;
    // A copy of the sample under a name no other run uses: the queue names its output after
    // the book, and job numbers start at 1 with every scheduler.
    QString book_;
    // cupsd runs in the foreground (-f) as a child, so the test can see it exit and stop it at the
    // end.
    QProcess scheduler_;
    // Empty when the scheduler is running.
    QString skipReason_;
    QString outputFolder_;
    // PDFs the queue wrote into outputFolder_, which lies outside dir_; cleanupTestCase deletes
    // them.
    QStringList outputs_;
};

void TestCliPrint::initTestCase() {
    QVERIFY(dir_.isValid());
    // The book is named after the temporary folder: "/tmp/t-Ab12" gives "/tmp/t-Ab12/t-Ab12.gbd".
    book_ = dir_.filePath(QFileInfo(dir_.path()).fileName() + u".gbd"_s);
    QVERIFY(QFile::copy(SamplePath(), book_));
    outputFolder_ = AnonymousOutputFolder();
    // The first unmet need becomes the skip reason. It is recorded rather than passed to QSKIP
    // here, because a skip in initTestCase would skip every test, including those that need no
    // scheduler.
    if (QStandardPaths::findExecutable(QStringLiteral("cupsd"), {"/usr/sbin", "/sbin"}).isEmpty() ||
        !QFileInfo::exists(QString::fromLatin1(kPdfBackend)) ||
        !QFileInfo::exists(QString::fromLatin1(kPdfDriver)))
        skipReason_ = QStringLiteral("needs the packages cups and printer-driver-cups-pdf");
    else if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        skipReason_ = QStringLiteral("needs pdftotext (poppler-utils)");
    else if (geteuid() != 0)
        skipReason_ = QStringLiteral("cups-pdf writes PDF only under a scheduler run as root");
    else if (getpwnam(kJobUser) != nullptr)
        skipReason_ = QStringLiteral("the job user %1 exists").arg(QLatin1String(kJobUser));
    else if (!StartScheduler())
        QFAIL(qPrintable(QStringLiteral("the scheduler did not start: ") +
                         QString::fromUtf8(scheduler_.readAll()) +
                         QString::fromUtf8(FileBytes(dir_.filePath("log/error_log")))));
}

void TestCliPrint::cleanupTestCase() {
    // SIGTERM first, a kill after 10 seconds, then a wait so the process is reaped.
    if (scheduler_.state() != QProcess::NotRunning) {
        scheduler_.terminate();
        if (!scheduler_.waitForFinished(10000)) scheduler_.kill();
        scheduler_.waitForFinished(10000);
    }
    for (const QString& output : outputs_) QFile::remove(output);
}

void TestCliPrint::RequireScheduler() {
    if (!skipReason_.isEmpty()) QSKIP(qPrintable(skipReason_));
}

// A scheduler with all its folders in the test's own: a socket to talk to it, no
// authentication, and one cups-pdf queue that is the default printer.
void TestCliPrint::WriteSchedulerFiles() {
    const QDir root(dir_.path());
    // These are the folders cups-files.conf below points at; conf/ppd holds the queue's driver.
    for (const char* folder : {"conf/ppd", "spool", "cache", "state", "tmp", "log"})
        QVERIFY(root.mkpath(QString::fromLatin1(folder)));
    // Filters run as the scheduler's user "lp": they need to reach the folders and write
    // their scratch files.
    QVERIFY(chmod(QFile::encodeName(root.path()).constData(), 0755) == 0);
    const passwd* lp = getpwnam("lp");
    QVERIFY(lp != nullptr);
    QVERIFY(chown(QFile::encodeName(root.filePath("tmp")).constData(), lp->pw_uid, lp->pw_gid) ==
            0);
    // Every path in both configuration files is absolute and lies under dir_, so the scheduler
    // touches no system state apart from the cups-pdf output folder.
    const QByteArray path = QFile::encodeName(root.path());
    // The scheduler listens only on a socket in dir_, with browsing and the web interface off, and
    // one open policy that allows every operation without authentication.
    WriteFile(root.filePath("cupsd.conf"), "Listen " + path + "/cups.sock\n"
                                           "LogLevel info\nBrowsing No\nWebInterface No\n"
                                           "DefaultPolicy open\n"
                                           "<Policy open>\n<Limit All>\nOrder deny,allow\n"
                                           "</Limit>\n</Policy>\n"
                                           "<Location />\nOrder deny,allow\n</Location>\n");
    WriteFile(root.filePath("cups-files.conf"),
              "ServerRoot " + path + "/conf\nStateDir " + path + "/state\nCacheDir " + path +
                  "/cache\nRequestRoot " + path + "/spool\nTempDir " + path +
                  "/tmp\nAccessLog " + path + "/log/access_log\nErrorLog " + path +
                  "/log/error_log\nPageLog " + path + "/log/page_log\n");
    // The PPD takes the queue's name, which is how the scheduler ties it to the printers.conf
    // entry.
    QVERIFY(QFile::copy(QString::fromLatin1(kPdfDriver),
                        root.filePath(QStringLiteral("conf/ppd/%1.ppd").arg(kQueue))));
    // The queue turns PDF into PostScript with pdftocairo, as Debian advises for cups-pdf: the
    // other renderers lose the text of embedded fonts on the way.
    WriteFile(root.filePath("conf/printers.conf"),
              QByteArray("<DefaultPrinter ") + kQueue +
                  ">\nDeviceURI cups-pdf:/\nState Idle\nAccepting Yes\n"
                  "Option pdftops-renderer pdftocairo\n</DefaultPrinter>\n");
}

bool TestCliPrint::StartScheduler() {
    WriteSchedulerFiles();
    // A failed QVERIFY inside WriteSchedulerFiles returns only from that function, so the failure
    // is checked here before starting cupsd.
    if (QTest::currentTestFailed()) return false;
    // Merged channels let the failure message in initTestCase show both stdout and stderr with one
    // readAll.
    scheduler_.setProcessChannelMode(QProcess::MergedChannels);
    scheduler_.start(QStringLiteral("cupsd"),
                     {QStringLiteral("-f"), QStringLiteral("-c"), dir_.filePath("cupsd.conf"),
                      QStringLiteral("-s"), dir_.filePath("cups-files.conf")});
    if (!scheduler_.waitForStarted(10000)) return false;
    const QByteArray socket = QFile::encodeName(dir_.filePath("cups.sock"));
    // A server name that is a path makes the CUPS library connect over that domain socket. It
    // applies to every later CUPS call in this process, as does the user set next.
    cupsSetServer(socket.constData());
    cupsSetUser(kJobUser);
    // The scheduler is ready once its socket exists and it can resolve the queue. It returns false
    // at once if cupsd exits.
    for (int tries = 0; tries < kWaitSeconds * 10; ++tries) {
        if (scheduler_.state() == QProcess::NotRunning) return false;
        if (QFileInfo::exists(QString::fromUtf8(socket))) {
            cups_dest_t* queue = cupsGetNamedDest(CUPS_HTTP_DEFAULT, kQueue, nullptr);
            if (queue != nullptr) {
                cupsFreeDests(1, queue);
                return true;
            }
        }
        QThread::msleep(100);
    }
    return false;
}

int TestCliPrint::Print(const QStringList& args, RunResult& result) {
    // Every run uses the settings file in dir_, so no user settings affect it.
    result = RunInProcess(args, dir_.filePath("settings.ini"));
    // The first "as job N" in standard output gives N: "... as job 4 ..." yields 4.
    const QRegularExpression sent(QStringLiteral("as job (\\d+)"));
    const QRegularExpressionMatch match = sent.match(QString::fromUtf8(result.Out));
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

TJobState TestCliPrint::WaitForJob(int job) {
    TJobState state;
    for (int tries = 0; tries < kWaitSeconds * 10; ++tries) {
        state = AskJob(job);
        // IPP job states 7 (canceled), 8 (aborted) and 9 (completed) are final. On a timeout the
        // last state seen is returned, and callers compare it with completed.
        if (state.State >= IPP_JSTATE_CANCELED) break;
        QThread::msleep(100);
    }
    return state;
}

QString TestCliPrint::QueueOutput(int job) const {
    const QDir folder(outputFolder_);
    const QString suffix = QStringLiteral("job_%1.pdf").arg(job);
    // Only PDFs starting with the book's unique base name are looked at. Among them, job 2 matches
    // a name ending in "job_2.pdf", but not one ending in "job_12.pdf".
    const QString pattern = QFileInfo(book_).completeBaseName() + u"*.pdf"_s;
    for (const QString& name : folder.entryList({pattern}, QDir::Files))
        if (name.endsWith(suffix)) return folder.filePath(name);
    return {};
}

// With both -o and --print, the job goes to the default queue, and the printed PDF must contain
// every word of the file the same run wrote.
void TestCliPrint::printsToTheDefaultPrinterAsWellAsToTheFile() {
    RequireScheduler();
    const QString file = dir_.filePath("progress.pdf");
    RunResult result;
    const int job = Print({"report", ProgressTemplate(), book_, "-o", file, "--print"}, result);
    QCOMPARE(result.Code, 0);
    QVERIFY2(result.Out.contains("Wrote "), result.Out.constData());
    QVERIFY2(job > 0, result.Out.constData());
    QVERIFY(result.Out.contains(QByteArray("to printer ") + kQueue));

    const TJobState state = WaitForJob(job);
    QVERIFY2(state.State == IPP_JSTATE_COMPLETED,
             FileBytes(dir_.filePath("log/error_log")).right(2000).constData());
    // Without --copies, the job asks for one copy.
    QCOMPARE(state.Copies, 1);
    const QString printed = QueueOutput(job);
    QVERIFY2(!printed.isEmpty(), qPrintable(outputFolder_));
    outputs_ << printed;
    // The queue printed what the file holds.
    const QString missing = MissingWords(file, printed);
    QVERIFY2(missing.isEmpty(), qPrintable(missing));
}

// Without -o no file is written, so the reference PDF is made by a separate run on the original
// sample, which has the same content as the book copy.
void TestCliPrint::printsCopiesOnANamedPrinter() {
    RequireScheduler();
    RunResult result;
    const int job =
        Print({"report", ProgressTemplate(), book_, "--print", "--printer", kQueue, "--copies", "3"},
              result);
    QCOMPARE(result.Code, 0);
    QVERIFY2(job > 0, result.Out.constData());
    QVERIFY(result.Out.endsWith(", 3 copies\n"));
    QVERIFY(!result.Out.contains("Wrote "));
    const TJobState state = WaitForJob(job);
    QCOMPARE(state.State, int(IPP_JSTATE_COMPLETED));
    QCOMPARE(state.Copies, 3);
    const QString printed = QueueOutput(job);
    QVERIFY(!printed.isEmpty());
    outputs_ << printed;
    const QString file = dir_.filePath("reference.pdf");
    QCOMPARE(RunInProcess({"report", ProgressTemplate(), SamplePath(), "-o", file, "--quiet"},
                          dir_.filePath("settings.ini"))
                 .Code,
             0);
    const QString missing = MissingWords(file, printed);
    QVERIFY2(missing.isEmpty(), qPrintable(missing));
}

// An unknown queue must fail before any job is sent, so no job number appears.
void TestCliPrint::unknownPrinterIsAFileError() {
    RequireScheduler();
    RunResult result;
    const int job = Print({"report", ProgressTemplate(), SamplePath(), "--print", "--printer",
                           "no_such_queue"},
                          result);
    QCOMPARE(result.Code, int(kExitFileError));
    QCOMPARE(job, 0);
    QVERIFY2(result.Err.contains("There is no printer named \"no_such_queue\""),
             qPrintable(result.Err));
}

// The CUPS server is pointed at a socket that does not exist, so this test needs no running
// scheduler.
void TestCliPrint::unreachablePrintSystemIsAFileError() {
    // Kept as a copy because the string cupsServer returns belongs to the library. It is restored
    // before the checks, since a failing QCOMPARE returns early and would leave later tests
    // pointed at the missing socket.
    const QByteArray previous = cupsServer();
    const QByteArray missing = QFile::encodeName(dir_.filePath("no-scheduler.sock"));
    cupsSetServer(missing.constData());
    const RunResult result = RunInProcess({"report", ProgressTemplate(), SamplePath(), "--print"},
                                          dir_.filePath("settings.ini"));
    cupsSetServer(previous.constData());
    QCOMPARE(result.Code, int(kExitFileError));
    QVERIFY2(result.Err.contains("The print system cannot be reached at " + missing),
             qPrintable(result.Err));
}

// Each row gives the arguments and a piece of the expected error text. The copy counts 0 and 10000
// lie just outside the allowed 1 to 9999.
void TestCliPrint::printOptionsUsageErrors_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    const QStringList report{"report", ProgressTemplate(), SamplePath()};
    QTest::newRow("printer without --print")
        << report + QStringList{"-o", "x.pdf", "--printer", kQueue} << "go with --print";
    QTest::newRow("copies without --print")
        << report + QStringList{"-o", "x.pdf", "--copies", "2"} << "go with --print";
    QTest::newRow("no copies") << report + QStringList{"--print", "--copies", "0"}
                               << "--copies must be from 1 to 9999";
    QTest::newRow("too many copies") << report + QStringList{"--print", "--copies", "10000"}
                                     << "--copies must be from 1 to 9999";
    QTest::newRow("copies not a number") << report + QStringList{"--print", "--copies", "two"}
                                         << "--copies needs a whole number";
    QTest::newRow("empty printer name") << report + QStringList{"--print", "--printer="}
                                        << "--printer needs a printer name";
    // Neither -o nor --print is given, so the report has nowhere to go.
    QTest::newRow("neither file nor printer") << report << "-o OUT.pdf, or --print";
    QTest::newRow("print with another command")
        << QStringList{"show", SamplePath(), "--print"} << "--print does not apply to show";
}

void TestCliPrint::printOptionsUsageErrors() {
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    // All these arguments are usage errors, expected to end with kExitUsage, so no scheduler is
    // needed.
    const RunResult result = RunInProcess(args, dir_.filePath("settings.ini"));
    QCOMPARE(result.Code, int(kExitUsage));
    QVERIFY2(result.Err.contains(message), qPrintable(result.Err));
}

// QTEST_MAIN supplies main(). The moc include is needed because the Q_OBJECT class is declared in
// this .cpp file.
QTEST_MAIN(TestCliPrint)
#include "tst_cli_print.moc"
