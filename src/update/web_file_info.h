#pragma once
// TWebFileInfo: the editor's update check. It reads the maker's product page (or a school's
// own page) for the product's version and download address, compares the version with the
// running program's, offers the release notes, downloads the update with a progress window
// and, when the page's SHA-256 digest matches the file, starts it and closes the editor.
//
// Transfers run asynchronously on the user interface thread behind modal windows
// (web_dl_progress.h); only https:// addresses are fetched (http:// only on this computer,
// file:/// only from a local page); certificates are checked.

#include <QDate>
#include <QFlags>
#include <QFont>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

#include "product_page.h"
#include "web_dl_progress.h"

class QDialog;
class QIODevice;
class QNetworkAccessManager;
class QWidget;

namespace tq {

struct TTransferLimits;
struct TTransferResult;

enum TWfiOption {
    wfioAlwaysOverwrite = 0x01,
    wfioDisplayUI = 0x02,
    wfioDisplayReadMe = 0x04,
    wfioRunUpdate = 0x08,
    wfioExitDuringUpdate = 0x10,
};
Q_DECLARE_FLAGS(TWfiOptions, TWfiOption)

class TWebFileInfo;
// Notified during downloads with the bytes received so far and the total announced (-1 when
// the server announced none).
using TDownloadProgressEvent =
    std::function<void(TWebFileInfo* sender, qint64 received, qint64 total)>;

// The largest product page or plain release note read, and the largest download.
constexpr qint64 kMaxPageBytes = 1 << 20;
constexpr qint64 kMaxDownloadBytes = qint64(1) << 30;

class TWebFileInfo : public QObject {
    Q_OBJECT
  public:
    // `owner` is the main window: its font is the windows' font while UIOwnerFont is set, and
    // it is asked to close after an update was started.
    explicit TWebFileInfo(QWidget* owner = nullptr);
    ~TWebFileInfo() override;

    // ---- properties
    // The page was read successfully in this run. Only clearing it can be assigned.
    bool Active() const { return active_; }
    void SetActive(bool active);
    const QString& CurrentVersion() const { return currentVersion_; }
    void SetCurrentVersion(const QString& version) { currentVersion_ = version; }
    TWfiDateFormat DateFormat() const { return dateFormat_; }
    void SetDateFormat(TWfiDateFormat format) { dateFormat_ = format; }
    const QString& HomeURL() const { return homeUrl_; }
    // Takes an accepted address (IsAcceptedHomeURL) and clears Active; ignores any other.
    void SetHomeURL(const QString& address);
    // Longer than 6 characters and starting with "https://", "http://" or "file:///" (any
    // case).
    static bool IsAcceptedHomeURL(const QString& address);
    TWfiTags& InfoTags() { return tags_; }
    const TWfiTags& InfoTags() const { return tags_; }
    // The error of the last transfer; empty after a success.
    const QString& LastError() const { return lastError_; }
    TWfiOptions Options() const { return options_; }
    // wfioDisplayUI is always added.
    void SetOptions(TWfiOptions options) { options_ = options | wfioDisplayUI; }
    const QString& ProxyHost() const { return proxyHost_; }
    void SetProxyHost(const QString& host) { proxyHost_ = host; }
    int ProxyPort() const { return proxyPort_; }
    // Ports outside 1 to 65535 are ignored.
    void SetProxyPort(int port);
    // The owner's font while UIOwnerFont is set, else the font assigned.
    QFont UIFont() const;
    // Clears UIOwnerFont.
    void SetUIFont(const QFont& font);
    bool UIOwnerFont() const { return uiOwnerFont_; }
    void SetUIOwnerFont(bool ownerFont) { uiOwnerFont_ = ownerFont; }
    TWfiVersionFormat VersionFormat() const { return versionFormat_; }
    void SetVersionFormat(TWfiVersionFormat format) { versionFormat_ = format; }
    TDownloadProgressEvent OnDownloadProgress;

    // Values read from the page.
    const QString& DownloadURL() const { return page_.DownloadURL; }
    const QString& ProductName() const { return page_.ProductName; }
    const QString& ProductAuthor() const { return page_.ProductAuthor; }
    const QString& ProductDateStr() const { return page_.ProductDateStr; }
    QDate ProductDate() const { return productDate_; }
    const QString& ProductReadMe() const { return page_.ProductReadMe; }
    const QString& ProductReadMeExt() const { return page_.ProductReadMeExt; }
    const QString& ProductVersion() const { return page_.ProductVersion; }
    const QString& ProductSha256() const { return page_.Sha256; }
    const QString& RunParams() const { return page_.RunParams; }

    // ---- operations
    // The "Check for update" command: read the page, tell when there is no update, offer
    // the release notes, the download, and starting the verified update.
    void CheckForUpdate();
    // Reads the page into the properties (at most once per run after a success), following
    // at most five redirect tags; sets and returns Active.
    bool Retrieve();
    // Whether ProductVersion is newer than CurrentVersion.
    bool IsNewer() const;
    // Offers (when `ask`) and shows the release notes; false when there are none or the
    // user declined.
    bool ShowReadMe(bool ask);
    // Downloads DownloadURL to `path` (a folder when it ends with a separator, the file then
    // named like the download).
    bool DownloadUpdate(const QString& path);
    // Downloads `address` to the file at `path` with the progress window showing `caption`.
    // The file is replaced only when the whole download arrived.
    bool DownloadFile(const QString& address, const QString& path, const QString& caption);

    // ---- state kept between the operations
    // The part of DownloadURL after its last "/", usable as a file name.
    const QString& DownloadFileName() const { return downloadFileName_; }
    // The file of the last successful download.
    const QString& LocalFile() const { return localFile_; }
    // The windows while they are shown, else null.
    TPleaseWaitWindow* WaitWindow() const { return waitWindow_; }
    TWebDlProgress* ProgressWindow() const { return progressWindow_; }
    TNoUpdateWindow* NoUpdateWindow() const { return noUpdateWindow_; }

  private:
    QWidget* Owner() const;
    QNetworkAccessManager& Manager();
    bool AllowsLocalFiles() const;

    // Retrieve's reading of one page (its own address or a redirect).
    bool ReadPage(QString address);
    QByteArray ReadLocalPage(const QString& address);
    QByteArray FetchPage(const QString& address);
    void ClearPageValues();
    void TakePageValues(const QByteArray& data);

    // GETs `address` into memory behind the "Please Wait" window showing `message`.
    TTransferResult FetchIntoMemory(const QString& address, const QString& message,
                                    const QString& tooLarge, QByteArray& data);
    // Runs a transfer of `address` into `sink` while `window` is shown modally (`progress`,
    // when given, is that window and shows the bytes received); reports a failure of the
    // client itself in the "Exception" box.
    TTransferResult RunTransfer(const QString& address, QIODevice& sink,
                                const TTransferLimits& limits, QDialog& window,
                                TWebDlProgress* progress = nullptr);
    void ApplyProxy();

    // ---- the steps of CheckForUpdate and ShowReadMe
    QString AvailableText() const;
    QString FailureText(const QString& lead) const;
    void ShowNoUpdateWindow();
    QString ChooseDownloadPath();
    bool VerifyDownload();
    void InstallUpdate();
    void EndProgram();
    bool OpenReadMeDocument();
    void ShowPlainReadMe();

    bool active_ = false;
    QString currentVersion_;
    TWfiDateFormat dateFormat_ = wfidDFSDate;
    QString homeUrl_;
    TWfiTags tags_;
    QString lastError_;
    TWfiOptions options_ =
        TWfiOptions(wfioDisplayUI | wfioDisplayReadMe | wfioRunUpdate | wfioExitDuringUpdate);
    QString proxyHost_;
    int proxyPort_ = 80;
    QFont uiFont_;
    bool uiOwnerFont_ = true;
    TWfiVersionFormat versionFormat_ = wfivBuildNumber;

    TPageValues page_;
    QDate productDate_;
    QString downloadFileName_;
    QString localFile_;
    QNetworkAccessManager* manager_ = nullptr;
    QPointer<TPleaseWaitWindow> waitWindow_;
    QPointer<TWebDlProgress> progressWindow_;
    QPointer<TNoUpdateWindow> noUpdateWindow_;
};

}  // namespace tq

Q_DECLARE_OPERATORS_FOR_FLAGS(tq::TWfiOptions)
