#pragma once
// A tiny HTTP server on 127.0.0.1 for the update tests: fixed answers by path, redirects,
// bodies with or without Content-Length, bodies that trickle in. It is bounded (request size,
// connections) and stops by itself after a minute; it also counts requests that arrive as a
// proxy, so a test can prove that nothing tried to connect elsewhere.

#include <QHostAddress>
#include <QMap>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <memory>
#include <utility>

struct TServedAnswer {
    int Status = 200;
    QByteArray Reason = "OK";
    QByteArray Body;
    QList<std::pair<QByteArray, QByteArray>> Headers;
    bool AnnounceLength = true;
    // Above 0: the body is sent in pieces of this size, one every PieceIntervalMs.
    int PieceBytes = 0;
    int PieceIntervalMs = 5;
};

class TLocalHttpServer : public QObject {
  public:
    static constexpr int kLifetimeMs = 60000;
    static constexpr int kMaxConnections = 500;
    static constexpr int kMaxRequestBytes = 16384;

    TLocalHttpServer() {
        server_.listen(QHostAddress::LocalHost);
        connect(&server_, &QTcpServer::newConnection, this, &TLocalHttpServer::Accept);
        QTimer::singleShot(kLifetimeMs, this, [this] { Stop(); });
    }

    bool IsListening() const { return server_.isListening(); }
    quint16 Port() const { return server_.serverPort(); }
    QString Url(const QString& path) const {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(Port()).arg(path);
    }

    void Serve(const QString& path, TServedAnswer answer) { answers_[path] = std::move(answer); }
    void ServeText(const QString& path, const QByteArray& body) {
        TServedAnswer answer;
        answer.Body = body;
        Serve(path, answer);
    }
    void ServeRedirect(const QString& path, const QString& target) {
        TServedAnswer answer;
        answer.Status = 302;
        answer.Reason = "Found";
        answer.Headers = {{"Location", target.toUtf8()}};
        Serve(path, answer);
    }

    // Requests for a path (or a full address, for requests made through a proxy).
    int Requests(const QString& target) const { return requests_.value(target); }
    int TotalRequests() const {
        int total = 0;
        for (int count : requests_) total += count;
        return total;
    }

    void Stop() {
        server_.close();
        for (QTcpSocket* socket : server_.findChildren<QTcpSocket*>()) socket->abort();
    }

  private:
    void Accept() {
        while (QTcpSocket* socket = server_.nextPendingConnection()) {
            if (++connections_ > kMaxConnections) {
                socket->abort();
                socket->deleteLater();
                continue;
            }
            socket->setParent(&server_);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Read(socket); });
            connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
                pending_.remove(socket);
                socket->deleteLater();
            });
        }
    }

    void Read(QTcpSocket* socket) {
        QByteArray& request = pending_[socket];
        request += socket->readAll();
        const qsizetype end = request.indexOf("\r\n\r\n");
        if (end < 0) {
            if (request.size() > kMaxRequestBytes) socket->abort();
            return;
        }
        const QList<QByteArray> firstLine = request.left(request.indexOf("\r\n")).split(' ');
        pending_.remove(socket);
        const QString target = firstLine.size() > 1 ? QString::fromUtf8(firstLine[1]) : QString();
        ++requests_[target];
        // Requests made through a proxy name a full address: only this server's are served.
        const QUrl url(target);
        const bool ours = target.startsWith(QLatin1Char('/')) ||
                          (url.host() == QStringLiteral("127.0.0.1") && url.port() == Port());
        const QString path = ours ? url.path() : QString();
        Answer(socket, answers_.value(path, NotFound()));
    }

    static TServedAnswer NotFound() {
        TServedAnswer answer;
        answer.Status = 404;
        answer.Reason = "Not Found";
        answer.Body = "no such page";
        return answer;
    }

    void Answer(QTcpSocket* socket, const TServedAnswer& answer) {
        QByteArray head = "HTTP/1.1 " + QByteArray::number(answer.Status) + ' ' + answer.Reason +
                          "\r\nConnection: close\r\n";
        if (answer.AnnounceLength) {
            head += "Content-Length: " + QByteArray::number(answer.Body.size()) + "\r\n";
        }
        for (const auto& [name, value] : answer.Headers) head += name + ": " + value + "\r\n";
        socket->write(head + "\r\n");
        if (answer.PieceBytes <= 0) {
            socket->write(answer.Body);
            socket->disconnectFromHost();
            return;
        }
        SendInPieces(socket, answer);
    }

    void SendInPieces(QTcpSocket* socket, const TServedAnswer& answer) {
        const QByteArray body = answer.Body;
        const int pieceBytes = answer.PieceBytes;
        auto* timer = new QTimer(socket);
        auto sent = std::make_shared<qsizetype>(0);
        QPointer<QTcpSocket> guard(socket);
        connect(timer, &QTimer::timeout, socket, [guard, timer, body, pieceBytes, sent] {
            if (!guard || guard->state() != QAbstractSocket::ConnectedState) return timer->stop();
            guard->write(body.mid(*sent, pieceBytes));
            *sent += pieceBytes;
            if (*sent >= body.size()) {
                timer->stop();
                guard->disconnectFromHost();
            }
        });
        timer->start(answer.PieceIntervalMs);
    }

    QMap<QString, TServedAnswer> answers_;
    QMap<QTcpSocket*, QByteArray> pending_;
    QMap<QString, int> requests_;
    int connections_ = 0;
    // Last, so that it goes first: its sockets' last signals still find the maps.
    QTcpServer server_;
};
