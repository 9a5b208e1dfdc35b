#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <map>

// A small HTTP server on this machine's loopback address: each path answers what the test set;
// an unknown path gets a 404 error page. A stalled path sends its headers, its body and one byte
// more, announces more than that and then sends nothing, keeping the connection open.
class TLocalHttpServer : public QObject
{
public:
    struct TRoute
    {
        int status = 200;
        QByteArray body;
        bool stall = false;
        qint64 stallMissing = 100; // bytes announced but never sent by a stalled path
    };

    TLocalHttpServer()
    {
        server_.listen(QHostAddress::LocalHost, 0);
        connect(&server_, &QTcpServer::newConnection, this, &TLocalHttpServer::Accept);
    }

    bool Listening() const { return server_.isListening(); }
    QString Address() const
    {
        return QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort());
    }
    void Set(const QString& path, TRoute route) { routes_[path] = std::move(route); }
    const QStringList& Requested() const { return requested_; }
    // Stops listening: a connection to its port is then refused.
    void Close() { server_.close(); }

private:
    void Accept()
    {
        while (QTcpSocket* socket = server_.nextPendingConnection()) {
            socket->setParent(this);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Read(socket); });
        }
    }

    void Read(QTcpSocket* socket)
    {
        QByteArray& request = pending_[socket];
        request += socket->readAll();
        if (!request.contains("\r\n\r\n"))
            return;
        const QList<QByteArray> firstLine = request.left(request.indexOf("\r\n")).split(' ');
        const QString path = firstLine.size() > 1 ? QString::fromLatin1(firstLine[1]) : QString();
        requested_ << path;
        const auto found = routes_.find(path);
        const TRoute route = found != routes_.end()
                                 ? found->second
                                 : TRoute{404, "<html><body><h1>404 Not Found</h1></body></html>"};
        QByteArray answer = "HTTP/1.1 " + QByteArray::number(route.status) + " Status\r\n";
        answer += "Content-Type: text/plain\r\n";
        if (route.stall) {
            answer +=
                "Content-Length: " + QByteArray::number(route.body.size() + route.stallMissing) +
                "\r\n\r\n";
            // Headers, body and one more byte in separate packets, then nothing.
            socket->write(answer);
            socket->flush();
            QTimer::singleShot(10, socket, [socket, body = route.body] {
                socket->write(body);
                socket->flush();
            });
            QTimer::singleShot(50, socket, [socket] {
                socket->write("!");
                socket->flush();
            });
            return;
        }
        answer += "Content-Length: " + QByteArray::number(route.body.size()) + "\r\n";
        answer += "Connection: close\r\n\r\n" + route.body;
        socket->write(answer);
        socket->disconnectFromHost();
    }

    QTcpServer server_;
    std::map<QString, TRoute> routes_;
    std::map<QTcpSocket*, QByteArray> pending_;
    QStringList requested_;
};
