#include "web_transfer.h"

#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <utility>

namespace tq {

const QString kAbortedOnRequest = QStringLiteral("Connection aborted on request");

namespace {

// A server that sends nothing for this long, or a page read that takes longer than its
// deadline, ends the transfer: the "Please Wait" window has no Cancel button.
constexpr int kStallTimeoutMs = 30000;
// What the network layer may hold unread; without a bound a page sent in chunks could pile up
// there beyond the page's size limit before it is read.
constexpr qint64 kReadBufferBytes = 64 * 1024;
const QString kTooSlow = QStringLiteral("The server did not answer in time");

bool IsLoopbackHost(const QString& host) {
    QHostAddress address;
    if (address.setAddress(host)) return address.isLoopback();
    return host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0;
}

bool IsRedirectStatus(int status) { return status >= 300 && status < 400; }

}  // namespace

QString AddressRefusal(const QString& address, bool allowLocalFiles) {
    const QString trimmed = address.trimmed();
    if (trimmed.isEmpty()) return QStringLiteral("No address was given");
    const QUrl url(trimmed);
    if (!url.isValid()) return QStringLiteral("The address %1 is not valid").arg(trimmed);
    const QString scheme = url.scheme().toLower();
    const bool hasHost = !url.host().isEmpty();
    if (scheme == QStringLiteral("https") && hasHost) return {};
    if (scheme == QStringLiteral("http") && hasHost && IsLoopbackHost(url.host())) return {};
    if (scheme == QStringLiteral("file") && !hasHost) {
        if (allowLocalFiles) return {};
        return QStringLiteral("A page on the network can not point to the local file %1")
            .arg(trimmed);
    }
    return QStringLiteral("Only https:// addresses can be used (http:// only on this computer): %1")
        .arg(trimmed);
}

TWebTransfer::TWebTransfer(QNetworkAccessManager& manager, const QUrl& url, QIODevice& sink,
                           TTransferLimits limits)
    : manager_(manager), sink_(sink), limits_(std::move(limits)) {
    if (limits_.DeadlineMs > 0) {
        deadline_.setSingleShot(true);
        connect(&deadline_, &QTimer::timeout, this, [this] { Abort(kTooSlow); });
        deadline_.start(limits_.DeadlineMs);
    }
    Get(url);
}

TWebTransfer::~TWebTransfer() { DropReply(); }

void TWebTransfer::Get(const QUrl& url) {
    QNetworkRequest request(url);
    // Redirects are followed here (FollowRedirect), each target checked like the address.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(kStallTimeoutMs);
    reply_ = manager_.get(request);
    reply_->setParent(this);
    reply_->setReadBufferSize(kReadBufferBytes);
    connect(reply_, &QNetworkReply::readyRead, this, &TWebTransfer::ReadAvailable);
    connect(reply_, &QNetworkReply::metaDataChanged, this, &TWebTransfer::CheckAnnouncedSize);
    connect(reply_, &QNetworkReply::downloadProgress, this, &TWebTransfer::ShowProgress);
    connect(reply_, &QNetworkReply::finished, this, &TWebTransfer::ReplyFinished);
}

// Silences and aborts the current reply, which is deleted once its signals are done.
void TWebTransfer::DropReply() {
    if (!reply_) return;
    disconnect(reply_, nullptr, this, nullptr);
    if (!reply_->isFinished()) reply_->abort();
    reply_->deleteLater();
    reply_ = nullptr;
}

int TWebTransfer::Status() const {
    return reply_ ? reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() : 0;
}

void TWebTransfer::Abort(const QString& reason, int status) {
    if (finished_) return;
    abortReason_ = reason;
    abortStatus_ = status;
    DropReply();
    Finish();
}

// Every byte received counts against the limit, also those of redirect answers, whose text
// is not the document and is dropped.
QString TWebTransfer::Store(const QByteArray& chunk) {
    received_ += chunk.size();
    if (received_ > limits_.MaxBytes) return limits_.TooLargeReason;
    if (IsRedirectStatus(Status())) return {};
    if (sink_.write(chunk) != chunk.size()) {
        return QStringLiteral("Can not write the file: %1").arg(sink_.errorString());
    }
    return {};
}

void TWebTransfer::ReadAvailable() {
    if (finished_ || !reply_) return;
    const QString problem = Store(reply_->readAll());
    if (!problem.isEmpty()) Abort(problem);
}

void TWebTransfer::ShowProgress(qint64 received, qint64 total) {
    if (!reply_ || IsRedirectStatus(Status())) return;
    // At the end the client reports the bytes received as the total even when the server
    // announced none.
    const bool announced = reply_->header(QNetworkRequest::ContentLengthHeader).isValid();
    emit progress(received, announced ? total : -1);
}

void TWebTransfer::CheckAnnouncedSize() {
    if (finished_ || !reply_) return;
    bool known = false;
    const qint64 announced =
        reply_->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
    if (known && announced > limits_.MaxBytes - received_) Abort(limits_.TooLargeReason);
}

void TWebTransfer::ReplyFinished() {
    if (finished_ || !reply_) return;
    const QUrl location = reply_->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
    if (IsRedirectStatus(Status()) && location.isValid()) {
        FollowRedirect(reply_->url().resolved(location));
        return;
    }
    ReadAvailable();
    Finish();
}

void TWebTransfer::FollowRedirect(const QUrl& target) {
    if (++redirects_ > kMaxRedirects) return Abort(QStringLiteral("Too many redirects"));
    const QString refusal = AddressRefusal(target.toString(), limits_.AllowLocalFiles);
    if (!refusal.isEmpty()) return Abort(refusal);
    DropReply();
    Get(target);
}

void TWebTransfer::Finish() {
    if (finished_) return;
    finished_ = true;
    deadline_.stop();
    result_ = Outcome();
    emit finished();
}

TTransferResult TWebTransfer::Outcome() const {
    TTransferResult result;
    if (!abortReason_.isEmpty()) {
        result.Status = abortStatus_;
        result.Reason = abortReason_;
        return result;
    }
    if (!reply_) {
        result.Reason = kAbortedOnRequest;
        return result;
    }
    const QNetworkReply::NetworkError error = reply_->error();
    if (error == QNetworkReply::OperationCanceledError) {
        // Not aborted by us: the stall timeout ended it.
        result.Reason = kTooSlow;
        return result;
    }
    result.Status = Status();
    if (error == QNetworkReply::NoError && result.Status <= 200) {
        result.Ok = true;
    } else if (result.Status > 200) {
        const QString phrase =
            reply_->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
        result.Reason = phrase.isEmpty() ? reply_->errorString() : phrase;
    } else {
        result.Reason = reply_->errorString();
        result.ClientError = true;
    }
    return result;
}

}  // namespace tq
