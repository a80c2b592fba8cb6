#pragma once
// One GET of the update check into a device (memory or a file), asynchronous on the user
// interface thread: only https:// addresses (http:// only for this computer), certificates
// checked, at most five HTTP redirects each checked like the address, a size limit, a stall
// timeout and an optional overall deadline.

#include <QIODevice>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;

namespace tq {

// The reason a transfer cancelled by the user ends with (with status 404, as the update
// check's messages expect of an aborted transfer).
extern const QString kAbortedOnRequest;
constexpr int kAbortedStatus = 404;
// HTTP redirects followed by one transfer, and redirect tags followed by one page read.
constexpr int kMaxRedirects = 5;

// Why `address` may not be fetched, or empty when it may: https:// always; http:// only for a
// loopback host (127.0.0.0/8, ::1, localhost); file:/// only when `allowLocalFiles`.
QString AddressRefusal(const QString& address, bool allowLocalFiles);

struct TTransferLimits {
    // More bytes than this (announced or received, redirect answers included) end the
    // transfer with `TooLargeReason`.
    qint64 MaxBytes = 0;
    QString TooLargeReason;
    // 0: none; else the whole transfer must end within this many milliseconds.
    int DeadlineMs = 0;
    // Whether redirects may lead to file:/// addresses.
    bool AllowLocalFiles = false;
};

struct TTransferResult {
    // The document arrived whole with a status of 200 or below (0 for local files).
    bool Ok = false;
    // The HTTP status, 0 when there was none.
    int Status = 0;
    // Why it failed: the server's reason text, or our own.
    QString Reason;
    // The client itself failed (no connection, name not found, certificate refused) rather
    // than the server answering with an error.
    bool ClientError = false;
};

class TWebTransfer : public QObject {
    Q_OBJECT
  public:
    // Starts the GET of `url` into `sink` (open for writing); the address must have passed
    // AddressRefusal.
    TWebTransfer(QNetworkAccessManager& manager, const QUrl& url, QIODevice& sink,
                 TTransferLimits limits);
    // Aborts a transfer still running, without signals.
    ~TWebTransfer() override;
    TWebTransfer(const TWebTransfer&) = delete;
    TWebTransfer& operator=(const TWebTransfer&) = delete;

    bool IsFinished() const { return finished_; }
    // Ends a running transfer as failed with `reason` and `status`.
    void Abort(const QString& reason, int status = 0);
    // Valid once finished.
    const TTransferResult& Result() const { return result_; }

  signals:
    // Bytes received so far and the total announced (-1 when none was).
    void progress(qint64 received, qint64 total);
    void finished();

  private:
    void Get(const QUrl& url);
    void DropReply();
    // The HTTP status of the current reply, 0 when there is none (yet).
    int Status() const;
    // Writes what arrived; the reason to stop, or empty.
    QString Store(const QByteArray& chunk);
    void ReadAvailable();
    void ShowProgress(qint64 received, qint64 total);
    void CheckAnnouncedSize();
    void ReplyFinished();
    void FollowRedirect(const QUrl& target);
    void Finish();
    TTransferResult Outcome() const;

    QNetworkAccessManager& manager_;
    QPointer<QNetworkReply> reply_;
    QIODevice& sink_;
    TTransferLimits limits_;
    QTimer deadline_;
    qint64 received_ = 0;
    int redirects_ = 0;
    bool finished_ = false;
    QString abortReason_;
    int abortStatus_ = 0;
    TTransferResult result_;
};

}  // namespace tq
