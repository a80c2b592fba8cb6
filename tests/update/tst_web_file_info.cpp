// The update check end to end against a server on 127.0.0.1 run by the test and against local
// pages: reading the page, damaged pages, redirects, refused addresses, downloads with their
// progress and Cancel, the command's messages, the digest check before an update is started,
// the release notes, and the page address from the settings.

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <memory>

#include "file_dialogs.h"
#include "file_opener.h"
#include "home_url_setting.h"
#include "local_http_server.h"
#include "paths.h"
#include "prompter.h"
#include "settings_store.h"
#include "web_dl_progress.h"
#include "web_file_info.h"

using namespace tq;

namespace {

using TTags = QList<std::pair<QString, QString>>;

// A product page holding the tags given, one META tag a line.
QByteArray Page(const TTags& tags) {
    // Each name/value pair becomes one META HTTP-EQUIV line in the head. An empty list gives a
    // page with no tags at all, which several tests serve as a placeholder and replace later.
    QByteArray page = "<html><head><title>Tallyquill</title>\n";
    for (const auto& [name, value] : tags) {
        page += "<META HTTP-EQUIV=\"" + name.toUtf8() + "\" CONTENT=\"" + value.toUtf8() + "\">\n";
    }
    return page + "</head><body>Tallyquill</body></html>\n";
}

// `toHex` gives lowercase hex digits. This is the form written into the digest tag of the pages
// served here.
QByteArray Sha256Hex(const QByteArray& bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

// A file that cannot be opened reads as an empty array, so comparing it with expected content
// fails instead of aborting.
QByteArray Bytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // A failing QVERIFY returns from this helper only. The calling test goes on, but it is already
    // marked as failed.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Bytes that differ from position to position, so a misplaced piece shows.
QByteArray Payload(int size) {
    QByteArray bytes(size, Qt::Uninitialized);
    // The `k / 251` term shifts the pattern every 251 bytes, so it does not repeat every 256
    // bytes. For example, byte 0 is 0, byte 1 is 7, and byte 256 is (1792 + 1) & 0xff = 1 instead
    // of 0. A piece written at the wrong offset therefore changes the content.
    for (int k = 0; k < size; ++k) bytes[k] = static_cast<char>((k * 7 + k / 251) & 0xff);
    return bytes;
}

// Records every start request instead of launching anything. The file's bytes are read at call
// time, so a test sees what was on disk when the start was asked for.
class TRecordingOpener : public TFileOpener {
  public:
    struct TCall {
        QString Path;
        QStringList Arguments;
        QByteArray Content;
    };
    bool Open(const QString& path, const QStringList& arguments) override {
        calls.push_back({path, arguments, Bytes(path)});
        // `succeeds` lets a test simulate a program that fails to start.
        return succeeds;
    }
    std::vector<TCall> calls;
    bool succeeds = true;
};

// A main window whose close query can be refused.
class TOwnerWindow : public QWidget {
  public:
    // Controls whether the next close request is accepted. `closeQueries` counts every request,
    // whether accepted or refused.
    bool mayClose = false;
    int closeQueries = 0;

  protected:
    // Refusing the event keeps the window open, which is how a main window turns down a close.
    void closeEvent(QCloseEvent* event) override {
        ++closeQueries;
        event->setAccepted(mayClose);
    }
};

// Runs `handle` on the modal window named `name` as soon as it shows; gives up after a while.
class TModalWatcher : public QObject {
  public:
    // Polling starts in the constructor, so the watcher must be created before the call that opens
    // the modal window. That call blocks in the window's own event loop, and the timers keep
    // firing inside it.
    TModalWatcher(const QString& name, std::function<void(QWidget*)> handle)
        : name_(name), handle_(std::move(handle)) {
        Poll();
    }
    bool Ran() const { return ran_; }

  private:
    // 2000 polls at 5 ms give up after about ten seconds, so a window that never shows cannot hang
    // the test.
    static constexpr int kPolls = 2000;
    void Poll() {
        QTimer::singleShot(5, this, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal && modal->objectName() == name_) {
                ran_ = true;
                // The handler runs once and polling stops after it. It must close the modal
                // window, or the blocked call never returns.
                return handle_(modal);
            }
            if (++polls_ < kPolls) Poll();
        });
    }
    QString name_;
    std::function<void(QWidget*)> handle_;
    int polls_ = 0;
    bool ran_ = false;
};

}  // namespace

// Every test gets a fresh temporary folder and a local HTTP server. The program's message boxes,
// file dialogs and file starts go to scripted doubles. Each test queues the answers it expects to
// be asked for, and cleanup checks that all of them were used.
class TestWebFileInfo : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void init();
    void cleanup();

    void acceptsHomeURLs_data();
    void acceptsHomeURLs();
    void propertyDefaultsAndRules();

    void localPageUpToDateShowsNoUpdateFound();
    void emptyLocalPageGivesConnectionError();
    void damagedPagesFailClearly_data();
    void damagedPagesFailClearly();
    void damagedLocalPagesFailClearly();
    void secondCheckDoesNotReadThePageAgain();
    void followsHttpRedirectsUpToFive_data();
    void followsHttpRedirectsUpToFive();
    void followsRedirectTagsUpToFive();
    void redirectBodiesCountAgainstTheLimit_data();
    void redirectBodiesCountAgainstTheLimit();
    void refusesPlainHttpToOtherHostsWithoutConnecting();
    void refusesRedirectsToPlainHttp();
    void clientFailureShowsTheExceptionBox();
    void missingHomeURLOrTags();

    void downloadShowsProgress_data();
    void downloadShowsProgress();
    void failedDownloadKeepsThePreviousFile();
    void downloadUpdateIntoAFolder();

    void newerVersionOffersReadMeAndDownload();
    void saveDialogProposesTheDownloadName();
    void installsAVerifiedUpdateWithItsArguments();
    void unverifiedUpdateIsKeptButNotStarted_data();
    void unverifiedUpdateIsKeptButNotStarted();
    void cancelMidDownloadKeepsThePreviousFile();
    void downloadErrorIsReported();
    void startFailureIsReported();
    void exitDuringUpdateAsksTheMainWindow();

    void plainReadMeIsShown();
    void readMeCanBeDeclined();
    void readMeDocumentIsDownloadedAndOpened();
    void readMeProgramIsNeverOpened();

    void homeURLComesFromTheSettings();

  private:
    // A component reading `page` served at "/page", the running version 3.8.
    std::unique_ptr<TWebFileInfo> ServedInfo(const QByteArray& page, QWidget* owner = nullptr);
    // A page offering version 3.10 at "/dl/setup.exe" with the digest of `download`.
    QByteArray UpdatePage(const QByteArray& download, const QString& digest = {});
    QString LocalPage(const QByteArray& page);
    QStringList Captions() const;

    // Serves as XDG_RUNTIME_DIR for the whole run.
    QTemporaryDir runtimeDir_;
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<TLocalHttpServer> server_;
    // Answers are queued in order with `Answer`. The shown messages are kept so tests can check
    // their texts, captions, kinds and buttons.
    TScriptedPrompter prompter_;
    std::unique_ptr<TScriptedFileDialogs> dialogs_;
    TRecordingOpener opener_;
    // These scoped objects install the doubles in init and remove them in cleanup, in the reverse
    // order.
    std::unique_ptr<TScopedPrompter> scopedPrompter_;
    std::unique_ptr<TScopedFileDialogs> scopedDialogs_;
    std::unique_ptr<TScopedFileOpener> scopedOpener_;
};

void TestWebFileInfo::initTestCase() {
    // Test mode makes QStandardPaths point at test locations instead of the user's real folders.
    QStandardPaths::setTestModeEnabled(true);
    qputenv("XDG_RUNTIME_DIR", runtimeDir_.path().toUtf8());
    // The display name appears in the install question when the program must close: "This will
    // close Gradebook."
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Gradebook"));
}

void TestWebFileInfo::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    server_ = std::make_unique<TLocalHttpServer>();
    QVERIFY(server_->IsListening());
    // The prompter and opener live as long as the test object, so they are emptied here instead of
    // being rebuilt.
    prompter_.Clear();
    dialogs_ = std::make_unique<TScriptedFileDialogs>();
    opener_.calls.clear();
    opener_.succeeds = true;
    scopedPrompter_ = std::make_unique<TScopedPrompter>(prompter_);
    scopedDialogs_ = std::make_unique<TScopedFileDialogs>(*dialogs_);
    scopedOpener_ = std::make_unique<TScopedFileOpener>(opener_);
}

void TestWebFileInfo::cleanup() {
    // These checks fail a test that queued more answers than the code asked for. That catches a
    // question that was expected but never shown.
    QCOMPARE(prompter_.PendingAnswers(), std::size_t(0));
    QCOMPARE(dialogs_->PendingAnswers(), std::size_t(0));
    scopedOpener_.reset();
    scopedDialogs_.reset();
    scopedPrompter_.reset();
    server_.reset();
}

// The component reports version 3.8 and reads "/page". Tests that pass an empty page replace it
// later with another ServeText on the same path.
std::unique_ptr<TWebFileInfo> TestWebFileInfo::ServedInfo(const QByteArray& page, QWidget* owner) {
    server_->ServeText(QStringLiteral("/page"), page);
    auto info = std::make_unique<TWebFileInfo>(owner);
    info->SetCurrentVersion(QStringLiteral("3.8"));
    info->SetHomeURL(server_->Url(QStringLiteral("/page")));
    return info;
}

QByteArray TestWebFileInfo::UpdatePage(const QByteArray& download, const QString& digest) {
    server_->ServeText(QStringLiteral("/dl/setup.exe"), download);
    // The digest tag is computed from `download` only when `digest` is null. An empty but non-null
    // string, such as the "no digest" row, writes an empty tag. The run parameter holds a single
    // backslash at run time.
    return Page({{QStringLiteral("brk-version"), QStringLiteral("3.10")},
                 {QStringLiteral("brk-download"), server_->Url(QStringLiteral("/dl/setup.exe"))},
                 {QStringLiteral("brk-runparam"), QStringLiteral("/silent /dir=C:\\Tq")},
                 {QStringLiteral("brk-sha256"),
                  digest.isNull() ? QString::fromLatin1(Sha256Hex(download)) : digest}});
}

QString TestWebFileInfo::LocalPage(const QByteArray& page) {
    // The page file's name contains a space, so the local-file path handling is exercised with
    // one.
    const QString path = dir_->filePath(QStringLiteral("product page.htm"));
    WriteFile(path, page);
    return QUrl::fromLocalFile(path).toString();
}

// Captions come back in the order the messages were shown.
QStringList TestWebFileInfo::Captions() const {
    QStringList captions;
    for (const TMessage& message : prompter_.Shown()) captions << message.Caption;
    return captions;
}

// ---- properties

void TestWebFileInfo::acceptsHomeURLs_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("accepted");
    // The scheme check ignores case, as the "capitals" row shows. Schemes other than https, http
    // and file are refused, as are addresses without a scheme, ones too short to hold a host, and
    // the empty string.
    QTest::newRow("https") << "https://example.org/tq.htm" << true;
    QTest::newRow("http") << "http://127.0.0.1/tq.htm" << true;
    QTest::newRow("local file") << "file:///srv/tq.htm" << true;
    QTest::newRow("capitals") << "FILE:///srv/tq.htm" << true;
    QTest::newRow("ftp") << "ftp://example.org/tq.htm" << false;
    QTest::newRow("no scheme") << "example.org/tq.htm" << false;
    QTest::newRow("too short") << "http:/" << false;
    QTest::newRow("empty") << "" << false;
}

void TestWebFileInfo::acceptsHomeURLs() {
    QFETCH(QString, address);
    QFETCH(bool, accepted);
    TWebFileInfo info;
    // A valid address is set first, so a refused one can be seen to leave the earlier address in
    // place.
    info.SetHomeURL(QStringLiteral("https://school.example/tq.htm"));
    info.SetHomeURL(address);
    QCOMPARE(info.HomeURL(), accepted ? address : QStringLiteral("https://school.example/tq.htm"));
    QCOMPARE(TWebFileInfo::IsAcceptedHomeURL(address), accepted);
}

void TestWebFileInfo::propertyDefaultsAndRules() {
    TWebFileInfo info;
    // These are the defaults, as the test requires them.
    QCOMPARE(info.Options(),
             TWfiOptions(wfioDisplayUI | wfioDisplayReadMe | wfioRunUpdate | wfioExitDuringUpdate));
    info.SetOptions(wfioRunUpdate);
    // `wfioDisplayUI` is added back even when a test leaves it out.
    QCOMPARE(info.Options(), TWfiOptions(wfioRunUpdate | wfioDisplayUI));
    QCOMPARE(info.ProxyPort(), 80);
    info.SetProxyPort(0);
    // Out-of-range ports (0, 70000) are ignored and the default 80 stays.
    info.SetProxyPort(70000);
    QCOMPARE(info.ProxyPort(), 80);
    QCOMPARE(info.VersionFormat(), wfivBuildNumber);
    QCOMPARE(info.DateFormat(), wfidDFSDate);
    QCOMPARE(info.InfoTags().VersionTag, QStringLiteral("brk-version"));
    QCOMPARE(info.InfoTags().Sha256Tag, QStringLiteral("brk-sha256"));
    QVERIFY(info.UIOwnerFont());

    info.SetHomeURL(LocalPage(Page({{QStringLiteral("brk-version"), QStringLiteral("3.9")}})));
    // A successful `Retrieve` marks the component Active, so later checks can skip reading the
    // page.
    QVERIFY(info.Retrieve());
    QVERIFY(info.Active());
    info.SetActive(true);
    QVERIFY(info.Active());
    // Assigning an address, even the same one, clears Active.
    info.SetHomeURL(info.HomeURL());
    QVERIFY2(!info.Active(), "assigning the page address forces a new read");
    // `SetActive(true)` cannot mark an unread page as read.
    info.SetActive(true);
    QVERIFY2(!info.Active(), "Active can only be cleared");
}

// ---- reading the page

void TestWebFileInfo::localPageUpToDateShowsNoUpdateFound() {
    // A page whose version equals the current one shows no message box. Its date text "Mar 05,
    // 2024" parses to 5 March 2024.
    TWebFileInfo info;
    info.SetCurrentVersion(QStringLiteral("3.8"));
    info.SetHomeURL(
        LocalPage(Page({{QStringLiteral("brk-productname"), QStringLiteral("Tallyquill")},
                        {QStringLiteral("brk-version"), QStringLiteral("3.8")},
                        {QStringLiteral("brk-date"), QStringLiteral("Mar 05, 2024")},
                        {QStringLiteral("brk-author"), QStringLiteral("Brackenridge")}})));
    info.CheckForUpdate();
    QVERIFY2(prompter_.Shown().empty(), qPrintable(prompter_.ShownTexts().join(" | ")));
    QVERIFY(info.Active());
    QCOMPARE(info.ProductName(), QStringLiteral("Tallyquill"));
    QCOMPARE(info.ProductAuthor(), QStringLiteral("Brackenridge"));
    QCOMPARE(info.ProductDate(), QDate(2024, 3, 5));
    QVERIFY(info.LastError().isEmpty());
    // The No Update window is left open and non-modal. The test closes it and waits for it to be
    // deleted, so it does not outlive the test.
    QPointer<TNoUpdateWindow> window = info.NoUpdateWindow();
    QVERIFY(window);
    QVERIFY2(window->isVisible() && !window->isModal(), "the command does not wait for it");
    QCOMPARE(window->Panel()->text(), QStringLiteral("The program is up to date"));
    window->close();
    QTRY_VERIFY(window.isNull());
}

void TestWebFileInfo::emptyLocalPageGivesConnectionError() {
    TWebFileInfo info;
    // An empty local file counts as a failed load, not as a page without tags.
    info.SetHomeURL(LocalPage(QByteArray()));
    prompter_.Answer(TButton::btOK);
    info.CheckForUpdate();
    QCOMPARE(info.LastError(), QStringLiteral("Error Loading File"));
    QVERIFY(!info.Active());
    // The message appends a period to the error inside the quotes and separates its lines with
    // "\r".
    QCOMPARE(prompter_.ShownTexts(),
             QStringList({QStringLiteral("Could not retrieve version information from the "
                                         "Internet.\rError: \"Error Loading File.\"")}));
    QCOMPARE(Captions(), QStringList({QStringLiteral("Connection Error")}));
    QCOMPARE(prompter_.Shown().front().Kind, TMessageKind::mkWarning);
}

void TestWebFileInfo::damagedPagesFailClearly_data() {
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("announceLength");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("error");
    // One byte over `kMaxPageBytes` must be refused both when Content-Length gives the size up
    // front and when the size only shows while reading.
    const QByteArray huge = QByteArray(kMaxPageBytes + 1, 'x');
    QTest::newRow("huge, size announced") << huge << true << 200 << "The page is too large";
    QTest::newRow("huge, size not announced") << huge << false << 200 << "The page is too large";
    // The literal is split after "\x7f" because 'E' is a hex digit: "\x7fE" would form one escape.
    // The explicit length 23 (1 + 3 + 3 + 16) keeps the three NUL bytes, so the page counts as
    // binary even though it contains META text.
    QTest::newRow("binary") << QByteArray(
                                   "\x7f"
                                   "ELF\0\0\0<META HTTP-EQUIV",
                                   23)
                            << true << 200 << "The page is not a text page";
    QTest::newRow("no tags") << QByteArray("<html><body>Moved elsewhere</body></html>") << true
                             << 200 << "The page gives no version information";
    // A failing status is reported as the reason followed by "#" and the code.
    QTest::newRow("server error") << QByteArray("oops") << true << 500
                                  << "Internal Server Error #500";
}

void TestWebFileInfo::damagedPagesFailClearly() {
    QFETCH(QByteArray, body);
    QFETCH(bool, announceLength);
    QFETCH(int, status);
    QFETCH(QString, error);
    TServedAnswer answer;
    answer.Status = status;
    answer.Reason = status == 200 ? "OK" : "Internal Server Error";
    answer.Body = body;
    answer.AnnounceLength = announceLength;
    // An empty page is served first only to set up the component. `Serve` then replaces "/page"
    // with the crafted answer.
    auto info = ServedInfo({});
    server_->Serve(QStringLiteral("/page"), answer);
    QVERIFY(!info->Retrieve());
    QCOMPARE(info->LastError(), error);
    QVERIFY(!info->Active());
    // A failed read must leave no values from the broken page.
    QVERIFY(info->ProductVersion().isEmpty());
    QVERIFY(info->DownloadURL().isEmpty());
}

void TestWebFileInfo::damagedLocalPagesFailClearly() {
    TWebFileInfo info;
    const QString huge = dir_->filePath(QStringLiteral("huge.htm"));
    // A local file is held to the same size limit as a served page.
    WriteFile(huge, QByteArray(kMaxPageBytes + 10, ' '));
    info.SetHomeURL(QUrl::fromLocalFile(huge).toString());
    QVERIFY(!info.Retrieve());
    QCOMPARE(info.LastError(), QStringLiteral("The page is too large"));

    info.SetHomeURL(QUrl::fromLocalFile(dir_->filePath(QStringLiteral("missing.htm"))).toString());
    QVERIFY(!info.Retrieve());
    QCOMPARE(info.LastError(), QStringLiteral("Error Loading File"));

    // A folder cannot be loaded as a page.
    info.SetHomeURL(QUrl::fromLocalFile(dir_->path()).toString());
    QVERIFY(!info.Retrieve());
    QCOMPARE(info.LastError(), QStringLiteral("Error Loading File"));
#ifdef Q_OS_UNIX
    // /dev/zero has no end. The read must stop with an error instead of growing without bound.
    info.SetHomeURL(QStringLiteral("file:///dev/zero"));
    QVERIFY2(!info.Retrieve(), "a device gives no page (and no endless read)");
    QCOMPARE(info.LastError(), QStringLiteral("Error Loading File"));
#endif
}

void TestWebFileInfo::secondCheckDoesNotReadThePageAgain() {
    auto info = ServedInfo(Page({{QStringLiteral("brk-version"), QStringLiteral("3.8")}}));
    // The second check reuses the page already read, so the server counts a single request.
    info->CheckForUpdate();
    info->CheckForUpdate();
    QVERIFY(prompter_.Shown().empty());
    QCOMPARE(server_->Requests(QStringLiteral("/page")), 1);
    // Clearing Active forces the next check to fetch the page again.
    info->SetActive(false);
    info->CheckForUpdate();
    QCOMPARE(server_->Requests(QStringLiteral("/page")), 2);
    // Deletes the window the last check left open. Deleting a null pointer does nothing.
    delete info->NoUpdateWindow();
}

void TestWebFileInfo::followsHttpRedirectsUpToFive_data() {
    QTest::addColumn<int>("hops");
    QTest::addColumn<bool>("read");
    QTest::newRow("five") << 5 << true;
    QTest::newRow("six") << 6 << false;
}

void TestWebFileInfo::followsHttpRedirectsUpToFive() {
    QFETCH(int, hops);
    QFETCH(bool, read);
    auto info = ServedInfo(Page({{QStringLiteral("brk-version"), QStringLiteral("3.9")}}));
    // The chain runs /hop0 → /hop1 → … → /page. With hops = 2, /hop0 redirects to the absolute
    // address of /hop1, and /hop1 redirects to the relative "/page".
    for (int hop = 0; hop < hops; ++hop) {
        const QString target =
            hop + 1 == hops ? QStringLiteral("/page") : QStringLiteral("/hop%1").arg(hop + 1);
        // Relative and absolute targets alike.
        server_->ServeRedirect(QStringLiteral("/hop%1").arg(hop),
                               hop % 2 ? target : server_->Url(target));
    }
    info->SetHomeURL(server_->Url(QStringLiteral("/hop0")));
    QVERIFY2(info->Retrieve() == read, qPrintable(info->LastError()));
    if (read) {
        QCOMPARE(info->ProductVersion(), QStringLiteral("3.9"));
    } else {
        QCOMPARE(info->LastError(), QStringLiteral("Too many redirects"));
        // Past five redirects the chain is abandoned before "/page" is ever requested.
        QCOMPARE(server_->Requests(QStringLiteral("/page")), 0);
    }
}

void TestWebFileInfo::redirectBodiesCountAgainstTheLimit_data() {
    QTest::addColumn<int>("bodyBytes");
    QTest::addColumn<bool>("announceLength");
    QTest::addColumn<bool>("read");
    QTest::newRow("short text") << 200 << true << true;
    // `int(...)` matches the column's type, since `kMaxPageBytes` may not be an int.
    QTest::newRow("huge, size announced") << int(kMaxPageBytes) + 1 << true << false;
    QTest::newRow("huge, size not announced") << int(kMaxPageBytes) + 1 << false << false;
    // A redirect body of `kMaxPageBytes - 100` bytes plus a page over 100 bytes passes the limit
    // together, though neither does alone.
    QTest::newRow("page and redirect over the limit together")
        << int(kMaxPageBytes) - 100 << false << false;
}

// The text a server sends with a redirect is dropped, but its bytes count: a redirect cannot
// make the check read without bound.
void TestWebFileInfo::redirectBodiesCountAgainstTheLimit() {
    QFETCH(int, bodyBytes);
    QFETCH(bool, announceLength);
    QFETCH(bool, read);
    auto info = ServedInfo(Page({{QStringLiteral("brk-version"), QStringLiteral("3.9")}}));
    TServedAnswer redirect;
    redirect.Status = 302;
    redirect.Reason = "Found";
    redirect.Headers = {{"Location", server_->Url(QStringLiteral("/page")).toUtf8()}};
    redirect.Body = QByteArray(bodyBytes, 'r');
    redirect.AnnounceLength = announceLength;
    server_->Serve(QStringLiteral("/moved"), redirect);
    info->SetHomeURL(server_->Url(QStringLiteral("/moved")));
    QVERIFY2(info->Retrieve() == read, qPrintable(info->LastError()));
    if (read) {
        QCOMPARE(info->ProductVersion(), QStringLiteral("3.9"));
    } else {
        QCOMPARE(info->LastError(), QStringLiteral("The page is too large"));
    }
}

void TestWebFileInfo::followsRedirectTagsUpToFive() {
    auto info =
        ServedInfo(Page({{QStringLiteral("brk-redirect"),
                          QStringLiteral("http://127.0.0.1:%1/second").arg(server_->Port())}}));
    // The redirect tag moves the read to "/second", whose values replace the first page's. The
    // download's file name is the last segment of its address.
    server_->ServeText(
        QStringLiteral("/second"),
        Page({{QStringLiteral("brk-version"), QStringLiteral("4.0")},
              {QStringLiteral("brk-download"), QStringLiteral("https://x.example/a/b.zip")}}));
    QVERIFY(info->Retrieve());
    QCOMPARE(info->ProductVersion(), QStringLiteral("4.0"));
    QCOMPARE(info->DownloadFileName(), QStringLiteral("b.zip"));

    // A page that redirects to itself.
    const QString loop = server_->Url(QStringLiteral("/loop"));
    server_->ServeText(QStringLiteral("/loop"), Page({{QStringLiteral("brk-redirect"), loop}}));
    info->SetHomeURL(loop);
    prompter_.Answer(TButton::btOK);
    info->CheckForUpdate();
    // Six requests are the first read plus five followed tags. The sixth tag is the one refused.
    QCOMPARE(server_->Requests(QStringLiteral("/loop")), 6);
    QCOMPARE(prompter_.ShownTexts(),
             QStringList({QStringLiteral("Could not retrieve version information from the "
                                         "Internet.\rError: \"Too many redirects.\"")}));
    QVERIFY(!info->Active());
}

void TestWebFileInfo::refusesPlainHttpToOtherHostsWithoutConnecting() {
    // Were anything sent, it would reach the test's server as the proxy.
    TWebFileInfo info;
    // The proxy is the test's own server, so any request the component sent would be counted
    // there.
    info.SetProxyHost(QStringLiteral("127.0.0.1"));
    info.SetProxyPort(server_->Port());
    info.SetHomeURL(QStringLiteral("http://example.org/tq.htm"));
    QVERIFY(!info.Retrieve());
    QVERIFY2(info.LastError().startsWith(QStringLiteral("Only https:// addresses can be used")),
             qPrintable(info.LastError()));
    QVERIFY(!info.DownloadFile(QStringLiteral("http://example.org/setup.exe"),
                               dir_->filePath(QStringLiteral("setup.exe")), QStringLiteral("x")));
    QVERIFY(!QFile::exists(dir_->filePath(QStringLiteral("setup.exe"))));
    // The short wait gives a stray connection time to arrive before the count is checked.
    QTest::qWait(50);
    QCOMPARE(server_->TotalRequests(), 0);
}

void TestWebFileInfo::refusesRedirectsToPlainHttp() {
    auto info = ServedInfo({});
    info->SetProxyHost(QStringLiteral("127.0.0.1"));
    info->SetProxyPort(server_->Port());
    server_->ServeRedirect(QStringLiteral("/away"), QStringLiteral("http://example.org/tq.htm"));
    // Plain http to the loopback server is allowed. Only the redirect's target on another host is
    // refused.
    info->SetHomeURL(QStringLiteral("http://127.0.0.1:%1/away").arg(server_->Port()));
    // Through the proxy the request names the full address.
    QVERIFY(!info->Retrieve());
    QVERIFY2(info->LastError().startsWith(QStringLiteral("Only https:// addresses can be used")),
             qPrintable(info->LastError()));
    // Only the "/away" request reached the server. A request for the refused target would arrive
    // at the proxy under its full address, and that count is 0.
    QCOMPARE(server_->TotalRequests(), 1);
    QCOMPARE(server_->Requests(QStringLiteral("http://example.org/tq.htm")), 0);

    // A redirect tag on a network page may not point to a local file.
    server_->ServeText(
        QStringLiteral("/tagged"),
        Page({{QStringLiteral("brk-redirect"), QStringLiteral("file:///etc/hosts")}}));
    info->SetHomeURL(server_->Url(QStringLiteral("/tagged")));
    QVERIFY(!info->Retrieve());
    QVERIFY2(info->LastError().startsWith(QStringLiteral("A page on the network can not point")),
             qPrintable(info->LastError()));
}

void TestWebFileInfo::clientFailureShowsTheExceptionBox() {
    // Listening and then closing the probe yields a loopback port with nothing behind it, so the
    // connection is refused.
    quint16 closedPort = 0;
    {
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        closedPort = probe.serverPort();
    }
    TWebFileInfo info;
    info.SetHomeURL(QStringLiteral("http://127.0.0.1:%1/tq.htm").arg(closedPort));
    prompter_.Answer(TButton::btOK);
    prompter_.Answer(TButton::btOK);
    info.CheckForUpdate();
    // A client failure shows two boxes: the exception first, then the connection error, both
    // quoting `LastError`.
    QCOMPARE(Captions(),
             QStringList({QStringLiteral("Exception"), QStringLiteral("Connection Error")}));
    const QStringList texts = prompter_.ShownTexts();
    QCOMPARE(texts[0], QStringLiteral("Error retrieving update information.\rException: %1.")
                           .arg(info.LastError()));
    QCOMPARE(texts[1], QStringLiteral("Could not retrieve version information from the "
                                      "Internet.\rError: \"%1.\"")
                           .arg(info.LastError()));
    QVERIFY(!info.LastError().isEmpty());
}

void TestWebFileInfo::missingHomeURLOrTags() {
    TWebFileInfo info;
    // With no home URL, `Retrieve` fails before reading anything and shows the "Missing Home URL"
    // box.
    prompter_.Answer(TButton::btOK);
    QVERIFY(!info.Retrieve());
    info.SetHomeURL(LocalPage(Page({{QStringLiteral("brk-version"), QStringLiteral("3.9")}})));
    // `InfoTags()` gives a writable reference. Blanking every tag name makes `Retrieve` refuse
    // with "Missing Tag Information".
    info.InfoTags() = {{}, {}, {}, {}, {}, {}, {}, {}, {}, {}};
    prompter_.Answer(TButton::btOK);
    QVERIFY(!info.Retrieve());
    QCOMPARE(prompter_.ShownTexts(),
             QStringList({QStringLiteral("Can not retrieve version information\rbecause no home "
                                         "url was provided."),
                          QStringLiteral("Can not retrieve version information\rbecause no tag "
                                         "information was provided.")}));
    QCOMPARE(Captions(), QStringList({QStringLiteral("Missing Home URL"),
                                      QStringLiteral("Missing Tag Information")}));
}

// ---- downloads

void TestWebFileInfo::downloadShowsProgress_data() {
    // Without a size, the final text lacks the total and the bar stays at 0.
    QTest::addColumn<bool>("announceLength");
    QTest::addColumn<QString>("lastText");
    QTest::addColumn<int>("bar");
    QTest::newRow("size announced") << true << "1,234,567 of 1,234,567 bytes received." << 100;
    QTest::newRow("no size announced") << false << "1,234,567 bytes received." << 0;
}

void TestWebFileInfo::downloadShowsProgress() {
    QFETCH(bool, announceLength);
    QFETCH(QString, lastText);
    QFETCH(int, bar);
    TServedAnswer answer;
    // 1234567 bytes sent in 100000-byte pieces 40 ms apart arrive as 13 pieces, which gives
    // several progress callbacks.
    answer.Body = Payload(1234567);
    answer.AnnounceLength = announceLength;
    answer.PieceBytes = 100000;
    answer.PieceIntervalMs = 40;
    server_->Serve(QStringLiteral("/dl/setup.exe"), answer);
    TWebFileInfo info;
    QStringList texts;
    int barValue = -1;
    // The callback runs while the progress window is up, so it can read the window's state. The
    // caption comes from DownloadFile's third argument.
    info.OnDownloadProgress = [&](TWebFileInfo* sender, qint64, qint64) {
        QCOMPARE(sender, &info);
        texts << sender->ProgressWindow()->lblProgress()->text();
        barValue = sender->ProgressWindow()->pbarProgress()->value();
        QVERIFY(sender->ProgressWindow()->isModal());
        QCOMPARE(sender->ProgressWindow()->lblDownloading()->text(), QStringLiteral("Fetching"));
    };
    const QString path = dir_->filePath(QStringLiteral("setup.exe"));
    QVERIFY(info.DownloadFile(server_->Url(QStringLiteral("/dl/setup.exe")), path,
                              QStringLiteral("Fetching")));
    QVERIFY(info.LastError().isEmpty());
    QVERIFY(Bytes(path) == answer.Body);
    QCOMPARE(info.LocalFile(), path);
    QVERIFY2(texts.size() > 1, "progress is shown while the data arrives");
    QCOMPARE(texts.last(), lastText);
    QCOMPARE(barValue, bar);
    // The progress window is gone once DownloadFile returns.
    QVERIFY(!info.ProgressWindow());
}

void TestWebFileInfo::failedDownloadKeepsThePreviousFile() {
    const QString path = dir_->filePath(QStringLiteral("setup.exe"));
    WriteFile(path, "previous");
    TWebFileInfo info;
    QVERIFY(!info.DownloadFile(server_->Url(QStringLiteral("/missing.exe")), path,
                               QStringLiteral("Downloading Update")));
    // The error is the HTTP reason of the 404 answer.
    QCOMPARE(info.LastError(), QStringLiteral("Not Found"));
    QCOMPARE(Bytes(path), QByteArray("previous"));
    // A failed download leaves the existing file untouched and no partial or temporary file beside
    // it.
    QCOMPARE(QDir(dir_->path()).entryList(QDir::Files), QStringList({QStringLiteral("setup.exe")}));
}

void TestWebFileInfo::downloadUpdateIntoAFolder() {
    const QByteArray setup = Payload(5000);
    auto info = ServedInfo({});
    server_->ServeText(QStringLiteral("/page"), UpdatePage(setup));
    // A target ending in "/" is a folder; the file takes its name from the download address.
    QVERIFY(info->DownloadUpdate(dir_->path() + QLatin1Char('/')));
    QCOMPARE(info->LocalFile(), dir_->filePath(QStringLiteral("setup.exe")));
    QVERIFY(Bytes(info->LocalFile()) == setup);
}

// ---- the command

void TestWebFileInfo::newerVersionOffersReadMeAndDownload() {
    auto info = ServedInfo(
        Page({{QStringLiteral("brk-version"), QStringLiteral("3.10")},
              {QStringLiteral("brk-readme"), QStringLiteral("https://x.example/r.txt")}}));
    // The first No declines the ReadMe and the second declines the download, so no save dialog is
    // requested.
    prompter_.Answer(TButton::btNo);
    prompter_.Answer(TButton::btNo);
    info->CheckForUpdate();
    QVERIFY(info->IsNewer());
    QCOMPARE(prompter_.ShownTexts(),
             QStringList({QStringLiteral("Current version is 3.8.\rVersion 3.10 is available.\r"
                                         "Would you like to view the ReadMe file?"),
                          QStringLiteral("Current version is 3.8.\rVersion 3.10 is available.\r"
                                         "Download the update?")}));
    QCOMPARE(Captions(),
             QStringList({QStringLiteral("Update Available"), QStringLiteral("Update Available")}));
    QCOMPARE(prompter_.Shown().back().Buttons, TButtonSet::bsYesNo);
    QVERIFY(dialogs_->Requests().empty());
}

void TestWebFileInfo::saveDialogProposesTheDownloadName() {
    auto info = ServedInfo({});
    server_->ServeText(QStringLiteral("/page"), UpdatePage("MZ"));
    // With `wfioDisplayReadMe` off, the download question is the only one asked.
    info->SetOptions(wfioRunUpdate);
    prompter_.Answer(TButton::btYes);
    // An empty file name stands for a cancelled save dialog, so nothing is fetched.
    dialogs_->Answer(QString());
    info->CheckForUpdate();
    QCOMPARE(dialogs_->Requests().size(), std::size_t(1));
    const TFileDialogRequest& request = dialogs_->Requests().front().Request;
    QCOMPARE(dialogs_->Requests().front().Kind, TFileDialogKind::fdSave);
    QCOMPARE(request.FileName, QStringLiteral("setup.exe"));
    // The filter uses "|" between description and pattern.
    QCOMPARE(request.Filter,
             QStringLiteral("Application (*.EXE)|*.EXE|Zipped File|*.ZIP|All Files (*.*)|*.*"));
    QVERIFY(request.ConfirmOverwrite);
    QCOMPARE(server_->Requests(QStringLiteral("/dl/setup.exe")), 0);
}

void TestWebFileInfo::installsAVerifiedUpdateWithItsArguments() {
    const QByteArray setup = Payload(70000);
    auto info = ServedInfo({});
    server_->ServeText(QStringLiteral("/page"), UpdatePage(setup));
    info->SetOptions(wfioRunUpdate);
    prompter_.Answer(TButton::btYes);
    // Typed without an extension while the first filter is selected.
    dialogs_->Answer(dir_->filePath(QStringLiteral("tq-setup")), 0);
    // This Yes answers the install question. The run parameter "/silent /dir=C:\Tq" is split at
    // the space into two arguments.
    prompter_.Answer(TButton::btYes);
    info->CheckForUpdate();
    // The extension from the selected first filter is added to the typed name.
    const QString path = dir_->filePath(QStringLiteral("tq-setup.EXE"));
    QCOMPARE(prompter_.ShownTexts().last(),
             QStringLiteral("Do you want to install the update now?"));
    QCOMPARE(Captions().last(), QStringLiteral("Install Update"));
    QCOMPARE(opener_.calls.size(), std::size_t(1));
    QCOMPARE(opener_.calls[0].Path, path);
    QCOMPARE(opener_.calls[0].Arguments,
             QStringList({QStringLiteral("/silent"), QStringLiteral("/dir=C:\\Tq")}));
    QVERIFY(opener_.calls[0].Content == setup);
}

void TestWebFileInfo::unverifiedUpdateIsKeptButNotStarted_data() {
    QTest::addColumn<QString>("digest");
    QTest::addColumn<QString>("problem");
    QTest::newRow("digest differs")
        << QString::fromLatin1(Sha256Hex("something else"))
        << "Its SHA-256 digest differs from the one the product page gives.";
    QTest::newRow("no digest") << ""
                               << "The product page gives no SHA-256 digest for it.";
}

void TestWebFileInfo::unverifiedUpdateIsKeptButNotStarted() {
    QFETCH(QString, digest);
    QFETCH(QString, problem);
    const QByteArray setup = Payload(3000);
    auto info = ServedInfo({});
    server_->ServeText(QStringLiteral("/page"), UpdatePage(setup, digest));
    const QString path = dir_->filePath(QStringLiteral("setup.exe"));
    // The answers are Yes to download, the save path, then OK for the warning. With a failed check
    // there is no install question, and nothing is started or closed.
    info->SetOptions(wfioRunUpdate | wfioExitDuringUpdate);
    prompter_.Answer(TButton::btYes);
    dialogs_->Answer(path);
    prompter_.Answer(TButton::btOK);
    info->CheckForUpdate();
    QVERIFY(opener_.calls.empty());
    QVERIFY2(Bytes(path) == setup, "the file is kept");
    // The path in the message uses the platform's native separators.
    QCOMPARE(prompter_.ShownTexts().last(),
             QStringLiteral("The downloaded file could not be verified and was not started.\r%1"
                            "\rThe file was kept as %2.")
                 .arg(problem, QDir::toNativeSeparators(path)));
    QCOMPARE(Captions().last(), QStringLiteral("Update Not Verified"));
}

void TestWebFileInfo::cancelMidDownloadKeepsThePreviousFile() {
    TServedAnswer answer;
    // A 32 MiB body in 64 KiB pieces keeps the transfer running long enough to cancel it midway.
    answer.Body = QByteArray(32 << 20, 'z');
    answer.PieceBytes = 65536;
    server_->Serve(QStringLiteral("/dl/big.exe"), answer);
    auto info = ServedInfo(
        Page({{QStringLiteral("brk-version"), QStringLiteral("3.9")},
              {QStringLiteral("brk-download"), server_->Url(QStringLiteral("/dl/big.exe"))}}));
    const QString path = dir_->filePath(QStringLiteral("big.exe"));
    WriteFile(path, "previous");
    // The first progress callback queues a click on Cancel through a zero timer, which runs inside
    // the progress window's loop. It then clears itself so only one click is queued. Both the
    // timer's context and the check on the QPointer stop the click if the window is already gone.
    info->OnDownloadProgress = [](TWebFileInfo* sender, qint64, qint64) {
        QPointer<TWebDlProgress> window = sender->ProgressWindow();
        QTimer::singleShot(0, window, [window] {
            if (window) QTest::mouseClick(window->btnCancel(), Qt::LeftButton);
        });
        sender->OnDownloadProgress = nullptr;
    };
    prompter_.Answer(TButton::btYes);
    dialogs_->Answer(path);
    prompter_.Answer(TButton::btOK);
    info->CheckForUpdate();
    QCOMPARE(info->LastError(), QStringLiteral("Connection aborted on request"));
    QCOMPARE(prompter_.ShownTexts().last(),
             QStringLiteral("Error occurred while downloading update.\rError: \"Connection "
                            "aborted on request.\""));
    QCOMPARE(Captions().last(), QStringLiteral("Download Error"));
    QCOMPARE(Bytes(path), QByteArray("previous"));
    // Cancelling leaves the earlier file as it was, with no partial download beside it.
    QCOMPARE(QDir(dir_->path()).entryList(QDir::Files), QStringList({QStringLiteral("big.exe")}));
    QVERIFY(opener_.calls.empty());
}

void TestWebFileInfo::downloadErrorIsReported() {
    auto info = ServedInfo(
        Page({{QStringLiteral("brk-version"), QStringLiteral("3.9")},
              {QStringLiteral("brk-download"), server_->Url(QStringLiteral("/dl/gone.zip"))}}));
    prompter_.Answer(TButton::btYes);
    dialogs_->Answer(dir_->filePath(QStringLiteral("gone.zip")));
    prompter_.Answer(TButton::btOK);
    info->CheckForUpdate();
    QCOMPARE(prompter_.ShownTexts().last(),
             QStringLiteral("Error occurred while downloading update.\rError: \"Not Found.\""));
    // A failed download creates no file at the chosen path.
    QVERIFY(!QFile::exists(dir_->filePath(QStringLiteral("gone.zip"))));
}

void TestWebFileInfo::startFailureIsReported() {
    auto info = ServedInfo({});
    server_->ServeText(QStringLiteral("/page"), UpdatePage("MZ"));
    // The answers are Yes to download, the path, Yes to install, and OK for the error box.
    info->SetOptions(wfioRunUpdate | wfioExitDuringUpdate);
    opener_.succeeds = false;
    prompter_.Answer(TButton::btYes);
    dialogs_->Answer(dir_->filePath(QStringLiteral("setup.exe")));
    prompter_.Answer(TButton::btYes);
    prompter_.Answer(TButton::btOK);
    info->CheckForUpdate();
    QCOMPARE(prompter_.ShownTexts().last(), QStringLiteral("Can not start program."));
    QCOMPARE(Captions().last(), QStringLiteral("Error"));
    QCOMPARE(prompter_.Shown().back().Kind, TMessageKind::mkError);
}

// The default options include `wfioExitDuringUpdate`. With an owner window, the install question
// names the program, and after the start the owner is asked to close.
void TestWebFileInfo::exitDuringUpdateAsksTheMainWindow() {
    TOwnerWindow owner;
    owner.show();
    auto info = ServedInfo({}, &owner);
    server_->ServeText(QStringLiteral("/page"), UpdatePage("MZ"));
    prompter_.Answer(TButton::btYes);
    dialogs_->Answer(dir_->filePath(QStringLiteral("setup.exe")));
    prompter_.Answer(TButton::btYes);
    info->CheckForUpdate();
    QCOMPARE(prompter_.ShownTexts().last(),
             QStringLiteral("Do you want to install the update now?\rThis will close Gradebook."));
    QCOMPARE(opener_.calls.size(), std::size_t(1));
    QCOMPARE(owner.closeQueries, 1);
    QVERIFY2(owner.isVisible(), "the window refused to close, so the program goes on");

    // Declining the installation starts nothing and closes nothing.
    prompter_.Answer(TButton::btYes);
    dialogs_->Answer(dir_->filePath(QStringLiteral("setup2.exe")));
    // No to the install question: nothing is opened and the owner is not asked.
    prompter_.Answer(TButton::btNo);
    info->CheckForUpdate();
    QCOMPARE(opener_.calls.size(), std::size_t(1));
    QCOMPARE(owner.closeQueries, 1);

    // A window that may close ends the program.
    owner.mayClose = true;
    prompter_.Answer(TButton::btYes);
    dialogs_->Answer(dir_->filePath(QStringLiteral("setup3.exe")));
    prompter_.Answer(TButton::btYes);
    // The page stays read between the three checks; each round saves under a new name.
    info->CheckForUpdate();
    QCOMPARE(opener_.calls.size(), std::size_t(2));
    QCOMPARE(owner.closeQueries, 2);
    QVERIFY(!owner.isVisible());
}

// ---- release notes

void TestWebFileInfo::plainReadMeIsShown() {
    server_->ServeText(QStringLiteral("/readme.txt"), "What is new:\nfaster averages");
    auto info = ServedInfo(
        Page({{QStringLiteral("brk-version"), QStringLiteral("3.9")},
              {QStringLiteral("brk-readme"), server_->Url(QStringLiteral("/readme.txt"))}}));
    QString shown;
    // The watcher must exist before ShowReadMe, which blocks while the Read Me window runs
    // modally. It copies the shown text and clicks OK.
    TModalWatcher watcher(QStringLiteral("ReadMeWindow"), [&shown](QWidget* window) {
        auto* readMe = static_cast<TReadMeWindow*>(window);
        shown = readMe->Memo()->toPlainText();
        QTest::mouseClick(readMe->OKBtn(), Qt::LeftButton);
    });
    prompter_.Answer(TButton::btYes);
    // With `true`, ShowReadMe first asks whether to view the notes; the Yes is queued above.
    QVERIFY(info->ShowReadMe(true));
    QVERIFY(watcher.Ran());
    QCOMPARE(shown, QStringLiteral("What is new:\nfaster averages"));
    QCOMPARE(Captions(), QStringList({QStringLiteral("Update Available")}));

    // A release note that can not be fetched leaves its reason.
    server_->ServeText(
        QStringLiteral("/page"),
        Page({{QStringLiteral("brk-version"), QStringLiteral("3.9")},
              {QStringLiteral("brk-readme"), server_->Url(QStringLiteral("/none.txt"))}}));
    // Clearing Active makes ShowReadMe read the changed page. With `false` nothing is asked. A
    // ReadMe that cannot be fetched still returns true, with the reason in LastError.
    info->SetActive(false);
    QVERIFY(info->ShowReadMe(false));
    QCOMPARE(info->LastError(), QStringLiteral("Not Found"));
}

void TestWebFileInfo::readMeCanBeDeclined() {
    auto info = ServedInfo(
        Page({{QStringLiteral("brk-version"), QStringLiteral("3.9")},
              {QStringLiteral("brk-readme"), server_->Url(QStringLiteral("/readme.txt"))}}));
    prompter_.Answer(TButton::btNo);
    // Declining returns false, and the notes are never requested.
    QVERIFY(!info->ShowReadMe(true));
    QCOMPARE(server_->Requests(QStringLiteral("/readme.txt")), 0);

    server_->ServeText(QStringLiteral("/page"),
                       Page({{QStringLiteral("brk-version"), QStringLiteral("3.9")}}));
    info->SetActive(false);
    QVERIFY2(!info->ShowReadMe(true), "a page without release notes offers none");
}

void TestWebFileInfo::readMeDocumentIsDownloadedAndOpened() {
    server_->ServeText(QStringLiteral("/notes/news.txt"), "news");
    auto info = ServedInfo(
        Page({{QStringLiteral("brk-version"), QStringLiteral("3.9")},
              {QStringLiteral("brk-readmeext"), server_->Url(QStringLiteral("/notes/news.txt"))}}));
    // A "brk-readmeext" document is downloaded into the private temporary folder under its own
    // name and opened there without arguments.
    QVERIFY(info->ShowReadMe(false));
    QCOMPARE(opener_.calls.size(), std::size_t(1));
    QCOMPARE(opener_.calls[0].Path, QDir(PrivateTempFolder()).filePath(QStringLiteral("news.txt")));
    QVERIFY(opener_.calls[0].Arguments.isEmpty());
    QCOMPARE(opener_.calls[0].Content, QByteArray("news"));
}

void TestWebFileInfo::readMeProgramIsNeverOpened() {
    server_->ServeText(QStringLiteral("/notes/news.exe"), "MZ");
    auto info = ServedInfo(
        Page({{QStringLiteral("brk-version"), QStringLiteral("3.9")},
              {QStringLiteral("brk-readmeext"), server_->Url(QStringLiteral("/notes/news.exe"))}}));
    prompter_.Answer(TButton::btOK);
    // A ReadMe that is a program is neither fetched nor opened: the call shows "Can not start
    // program." and still returns true.
    QVERIFY(info->ShowReadMe(false));
    QVERIFY(opener_.calls.empty());
    QCOMPARE(server_->Requests(QStringLiteral("/notes/news.exe")), 0);
    QCOMPARE(prompter_.ShownTexts(), QStringList({QStringLiteral("Can not start program.")}));
    QCOMPARE(Captions(), QStringList({QStringLiteral("Error")}));
}

// ---- the page address from the settings

void TestWebFileInfo::homeURLComesFromTheSettings() {
    TSettingsStore store(dir_->filePath(QStringLiteral("settings.ini")));
    TWebFileInfo info;
    prompter_.Answer(TButton::btOK);
    // With no "Home URL" key, the message names the key and its "Update" section.
    QVERIFY(!ApplyHomeURLSetting(info, store));
    QVERIFY2(prompter_.ShownTexts().last().contains(QStringLiteral("\"Home URL\" in the section "
                                                                   "\"Update\"")),
             qPrintable(prompter_.ShownTexts().last()));

    store.WriteText(QStringLiteral("Update"), QStringLiteral("Home URL"),
                    QStringLiteral("http://example.org/tq.htm"));
    prompter_.Answer(TButton::btOK);
    // A refused address is reported and leaves the home URL empty.
    QVERIFY(!ApplyHomeURLSetting(info, store));
    QVERIFY(prompter_.ShownTexts().last().startsWith(
        QStringLiteral("The update page address \"http://example.org/tq.htm\" can not be used.")));
    QVERIFY(info.HomeURL().isEmpty());

    const QString page = LocalPage(Page({{QStringLiteral("brk-version"), QStringLiteral("3.8")}}));
    // The leading space is trimmed before the address is checked and applied.
    store.WriteText(QStringLiteral("Update"), QStringLiteral("Home URL"), QLatin1Char(' ') + page);
    QVERIFY(ApplyHomeURLSetting(info, store));
    QCOMPARE(info.HomeURL(), page);
    QVERIFY(info.Retrieve());
    // Applying the same address again keeps the page that was read, unlike a direct SetHomeURL.
    QVERIFY(ApplyHomeURLSetting(info, store));
    QVERIFY2(info.Active(), "the same address keeps the page read");
}

QTEST_MAIN(TestWebFileInfo)
#include "tst_web_file_info.moc"
