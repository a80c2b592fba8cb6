// TWebFileInfo's properties, the reading of the product page and the downloads; the steps of
// the "Check for update" command are in update_check.cpp.

#include "web_file_info.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QSaveFile>
#include <QUrl>
#include <QWidget>

#include "prompter.h"
#include "web_dl_progress.h"
#include "web_transfer.h"

namespace tq {

namespace {

const QString kLocalPrefix = QStringLiteral("file:///");
const QString kErrorLoadingFile = QStringLiteral("Error Loading File");
const QString kPageTooLarge = QStringLiteral("The page is too large");
// A page is read within a minute: its "Please Wait" window offers no Cancel.
constexpr int kPageDeadlineMs = 60000;

bool IsLocalAddress(const QString& address) {
    return address.startsWith(kLocalPrefix, Qt::CaseInsensitive);
}

// Why read page data can not be a product page, or empty.
QString PageProblem(const QByteArray& data) {
    // A NUL byte marks binary data. An empty page passes this test and is then caught by
    // Retrieve's version check when a version tag is set.
    if (data.contains('\0')) return QStringLiteral("The page is not a text page");
    return {};
}

bool EndsWithSeparator(const QString& path) {
    return path.endsWith(QLatin1Char('\\')) || path.endsWith(QLatin1Char('/'));
}

}  // namespace

TWebFileInfo::TWebFileInfo(QWidget* owner) : QObject(owner), uiFont_(QGuiApplication::font()) {
    // Ten pixels whatever the application font's size; UIFont gives this font unless the owner's
    // font is in use.
    uiFont_.setPixelSize(10);
}

TWebFileInfo::~TWebFileInfo() = default;

// ---- properties

void TWebFileInfo::SetActive(bool active) {
    if (!active) active_ = false;
}

bool TWebFileInfo::IsAcceptedHomeURL(const QString& address) {
    if (address.size() <= 6) return false;
    for (const char* prefix : {"https://", "http://", "file:///"}) {
        if (address.startsWith(QLatin1String(prefix), Qt::CaseInsensitive)) return true;
    }
    return false;
}

void TWebFileInfo::SetHomeURL(const QString& address) {
    // A refused address leaves the old one in place. An accepted one clears the active flag even
    // when the text is the same, so Retrieve reads the page again.
    if (!IsAcceptedHomeURL(address)) return;
    homeUrl_ = address;
    active_ = false;
}

void TWebFileInfo::SetProxyPort(int port) {
    // Ports outside 1 to 65535 are ignored, which keeps the quint16 cast in ApplyProxy exact.
    if (port >= 1 && port <= 65535) proxyPort_ = port;
}

QFont TWebFileInfo::UIFont() const {
    const QWidget* owner = Owner();
    // The owner's font is used only while uiOwnerFont_ is set and the parent is a widget;
    // SetUIFont turns that off.
    return uiOwnerFont_ && owner ? owner->font() : uiFont_;
}

void TWebFileInfo::SetUIFont(const QFont& font) {
    uiFont_ = font;
    uiOwnerFont_ = false;
}

// Null when the parent is not a widget; the dialogs built with it then have no parent.
QWidget* TWebFileInfo::Owner() const { return qobject_cast<QWidget*>(parent()); }

QNetworkAccessManager& TWebFileInfo::Manager() {
    // Made on first use as a child of this object, so every transfer shares one manager and its
    // proxy.
    if (!manager_) manager_ = new QNetworkAccessManager(this);
    return *manager_;
}

void TWebFileInfo::ApplyProxy() {
    // Runs before each transfer, so a changed host or port applies to the next request. An empty
    // host sets NoProxy explicitly instead of the application default.
    if (proxyHost_.isEmpty()) {
        Manager().setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
    } else {
        Manager().setProxy(
            QNetworkProxy(QNetworkProxy::HttpProxy, proxyHost_, static_cast<quint16>(proxyPort_)));
    }
}

// A page on the network may not lead to files of this computer; a local page may.
bool TWebFileInfo::AllowsLocalFiles() const { return IsLocalAddress(homeUrl_); }

bool TWebFileInfo::IsNewer() const {
    return IsNewerVersion(page_.ProductVersion, currentVersion_, versionFormat_);
}

// ---- reading the page

bool TWebFileInfo::Retrieve() {
    // A successful read stays in page_ until SetHomeURL, SetActive(false) or a failed read clears
    // the flag.
    if (active_) return true;
    if (homeUrl_.isEmpty()) {
        Prompter().Warning(QStringLiteral("Can not retrieve version information\r"
                                          "because no home url was provided."),
                           QStringLiteral("Missing Home URL"));
        return false;
    }
    if (tags_.AllEmpty()) {
        Prompter().Warning(QStringLiteral("Can not retrieve version information\r"
                                          "because no tag information was provided."),
                           QStringLiteral("Missing Tag Information"));
        return false;
    }
    bool result = ReadPage(homeUrl_);
    // Each ReadPage replaces page_, so the loop follows the newest page's redirect. For a limit of
    // N, the home page and N redirect pages are read, and a redirect on the last of them fails.
    for (int redirects = 0; result && !page_.Redirect.isEmpty(); ++redirects) {
        if (redirects == kMaxRedirects) {
            lastError_ = QStringLiteral("Too many redirects");
            result = false;
        } else {
            result = ReadPage(page_.Redirect);
        }
    }
    if (result && !tags_.VersionTag.isEmpty() && page_.ProductVersion.isEmpty()) {
        // A page without the version would otherwise pass for "up to date".
        lastError_ = QStringLiteral("The page gives no version information");
        result = false;
    }
    // Nothing is kept from a failed read or a half-followed redirect chain, and active_ stays
    // false so the next call tries again.
    if (!result) ClearPageValues();
    active_ = result;
    return result;
}

// `address` is taken by value: it may be the redirect address that reading clears.
bool TWebFileInfo::ReadPage(QString address) {
    const QString refusal = AddressRefusal(address, AllowsLocalFiles());
    QByteArray data;
    if (!refusal.isEmpty()) {
        lastError_ = refusal;
    } else if (IsLocalAddress(address)) {
        data = ReadLocalPage(address);
    } else {
        data = FetchPage(address);
    }
    // Cleared whether or not the read succeeded, so a failure never leaves the previous page's
    // values behind.
    ClearPageValues();
    // An error from the refusal, the local read or the fetch comes first; only data read without
    // an error is checked for NUL bytes.
    if (lastError_.isEmpty()) lastError_ = PageProblem(data);
    if (!lastError_.isEmpty()) return false;
    TakePageValues(data);
    return true;
}

QByteArray TWebFileInfo::ReadLocalPage(const QString& address) {
    const QString path = QUrl(address.trimmed()).toLocalFile();
    QFile file(path);
    QByteArray data;
    // Only regular files: a device or pipe could give data without end.
    if (QFileInfo(path).isFile() && file.open(QIODevice::ReadOnly)) {
        // One byte over the limit is read, so a page that is too large can be told apart from one
        // of exactly kMaxPageBytes.
        data = file.read(kMaxPageBytes + 1);
    }
    // A missing, unreadable, non-regular or zero-length file gives empty data and the same
    // message.
    if (data.isEmpty()) {
        lastError_ = kErrorLoadingFile;
    } else if (data.size() > kMaxPageBytes) {
        lastError_ = kPageTooLarge;
    } else {
        lastError_.clear();
    }
    return data;
}

QByteArray TWebFileInfo::FetchPage(const QString& address) {
    QByteArray data;
    const TTransferResult result =
        FetchIntoMemory(address, tr("Checking For Update..."), kPageTooLarge, data);
    lastError_.clear();
    if (!result.Ok) {
        // Statuses above 200 are added to the reason, so a 404 reads as the reason followed by "
        // #404"; 200 and below give the reason alone.
        lastError_ = result.Status > 200
                         ? result.Reason + QStringLiteral(" #") + QString::number(result.Status)
                         : result.Reason;
    }
    return data;
}

void TWebFileInfo::ClearPageValues() {
    page_ = {};
    productDate_ = {};
}

void TWebFileInfo::TakePageValues(const QByteArray& data) {
    page_ = ReadPageTags(SplitPageLines(data), tags_);
    // The date is parsed only for the wfidDFSDate format; otherwise productDate_ keeps the null
    // date that ClearPageValues set.
    if (dateFormat_ == wfidDFSDate && !page_.ProductDateStr.isEmpty()) {
        productDate_ = ParseProductDate(page_.ProductDateStr);
    }
    // Taken from the download address, it is the name offered in the save dialog and the name
    // DownloadUpdate adds to a folder path.
    downloadFileName_ = FileNameOfAddress(page_.DownloadURL);
}

// ---- transfers

TTransferResult TWebFileInfo::FetchIntoMemory(const QString& address, const QString& message,
                                              const QString& tooLarge, QByteArray& data) {
    const QString refusal = AddressRefusal(address, AllowsLocalFiles());
    if (!refusal.isEmpty()) return {false, 0, refusal, false};
    // The buffer writes straight into the caller's `data`, so the bytes are there once RunTransfer
    // returns.
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    TPleaseWaitWindow window(message, UIFont(), Owner());
    waitWindow_ = &window;
    return RunTransfer(address, buffer,
                       {kMaxPageBytes, tooLarge, kPageDeadlineMs, AllowsLocalFiles()}, window);
}

TTransferResult TWebFileInfo::RunTransfer(const QString& address, QIODevice& sink,
                                          const TTransferLimits& limits, QDialog& window,
                                          TWebDlProgress* progress) {
    ApplyProxy();
    TWebTransfer transfer(Manager(), QUrl(address.trimmed()), sink, limits);
    connect(&transfer, &TWebTransfer::finished, &window, [&transfer, &window] {
        window.done(transfer.Result().Ok ? QDialog::Accepted : QDialog::Rejected);
    });
    if (progress) {
        progress->Attach(&transfer);
        connect(&transfer, &TWebTransfer::progress, progress,
                [this, progress](qint64 received, qint64 total) {
                    if (!progress->Cancelled()) progress->ShowProgress(received, total);
                    if (OnDownloadProgress) OnDownloadProgress(this, received, total);
                });
    }
    // A transfer that finished before the connection above would never close the window, so exec
    // is skipped for it.
    if (!transfer.IsFinished()) window.exec();
    // The window closes only when the transfer ended; this covers the program quitting.
    if (!transfer.IsFinished()) transfer.Abort(kAbortedOnRequest, kAbortedStatus);
    const TTransferResult result = transfer.Result();
    // A client error also gets its own box here, besides the reason that the callers store in
    // lastError_.
    if (result.ClientError) {
        Prompter().Warning(QStringLiteral("Error retrieving update information.\rException: %1.")
                               .arg(result.Reason),
                           QStringLiteral("Exception"));
    }
    return result;
}

// ---- downloads

bool TWebFileInfo::DownloadUpdate(const QString& path) {
    if (!Retrieve()) return false;
    // A path ending in a separator is a folder: "C:\Temp\" with the name setup.exe becomes
    // "C:\Temp\setup.exe".
    const QString local = EndsWithSeparator(path) ? path + downloadFileName_ : path;
    // Asks only when neither wfioAlwaysOverwrite nor wfioDisplayUI is set; with either flag an
    // existing file is replaced without this question.
    const bool askFirst = !(options_ & (wfioAlwaysOverwrite | wfioDisplayUI));
    if (askFirst && QFileInfo::exists(local)) {
        const QString question =
            QStringLiteral("The file %1 already exists.\rDo you want to overwrite it?").arg(local);
        if (Prompter().Question(question, TButtonSet::bsYesNo, QStringLiteral("File Exists")) !=
            TButton::btYes) {
            return false;
        }
    }
    return DownloadFile(page_.DownloadURL, local, tr("Downloading Update"));
}

bool TWebFileInfo::DownloadFile(const QString& address, const QString& path,
                                const QString& caption) {
    lastError_.clear();
    const QString refusal = AddressRefusal(address, AllowsLocalFiles());
    if (!refusal.isEmpty()) {
        lastError_ = refusal;
        return false;
    }
    // Written beside the target and put in place only when complete, so a failed or
    // cancelled download leaves no partial file and keeps any previous one.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        lastError_ = QStringLiteral("Can not create the file %1: %2").arg(path, file.errorString());
        return false;
    }
    TWebDlProgress window(this, Owner());
    window.Load(caption);
    progressWindow_ = &window;
    const TTransferResult result = RunTransfer(
        address, file,
        {kMaxDownloadBytes, QStringLiteral("The file is too large"), 0, AllowsLocalFiles()}, window,
        &window);
    if (!result.Ok) {
        lastError_ = result.Reason;
        // Discards the temporary file, so the target keeps whatever it held before.
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        lastError_ = QStringLiteral("Can not write the file %1: %2").arg(path, file.errorString());
        return false;
    }
    // Set only after a committed download; VerifyDownload hashes this path and InstallUpdate
    // starts it.
    localFile_ = path;
    return true;
}

}  // namespace tq
