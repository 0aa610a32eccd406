/*
 * Serves fixed bodies over HTTP on a loopback port inside the caller's event loop. The constructor
 * listens, accept gives each new socket its own buffer, and the readyRead handler answers once the
 * request headers are complete. Tests fill files with path-to-body entries and read requested to
 * see which paths were asked for.
 */
#pragma once

#include <QHash>
#include <QList>
#include <QTcpServer>
#include <QTcpSocket>

#include <memory>

// A small HTTP server on 127.0.0.1 for the site's files, running in the test's own event loop. Paths it does not
// hold answer 404.
class WelcomeServer : public QObject
{
public:
    WelcomeServer()
    {
        // No port is given, so the system picks a free one, which site() reports.
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::pendingConnectionAvailable, this, &WelcomeServer::accept);
    }

    QString site() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()); }
    // An address where nothing listens.
    static QString closedSite()
    {
        // Binds a free port only to learn its number and then closes it, so the address refuses
        // connections unless something else takes that port meanwhile.
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost);
        const quint16 port = probe.serverPort();
        probe.close();
        return QStringLiteral("http://127.0.0.1:%1").arg(port);
    }

    QHash<QByteArray, QByteArray> files;
    QList<QByteArray> requested;

private:
    void accept()
    {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            // Shared by the handler's copies so a request split over several reads accumulates
            // here.
            auto buffer = std::make_shared<QByteArray>();
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
                *buffer += socket->readAll();
                if (!buffer->contains("\r\n\r\n"))
                    return;
                // From "GET /version.txt HTTP/1.1" the second space-separated field,
                // "/version.txt", becomes the key; if that field is absent the key is empty.
                const QByteArray path = buffer->split(' ').value(1);
                requested.append(path);
                const auto found = files.constFind(path);
                const QByteArray status = found == files.cend() ? "404 Not Found" : "200 OK";
                const QByteArray body = found == files.cend() ? QByteArray() : *found;
                socket->write("HTTP/1.1 " + status + "\r\nContent-Length: " + QByteArray::number(body.size()) +
                              "\r\nConnection: close\r\n\r\n" + body);
                // Together with Connection: close this ends each exchange; the disconnected signal
                // then deletes the socket.
                socket->disconnectFromHost();
            });
        }
    }

    QTcpServer m_server;
};
