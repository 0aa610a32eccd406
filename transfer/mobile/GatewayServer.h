#pragma once

#include "transfer/mobile/GatewayLimits.h"

#include <QByteArray>
#include <QHostAddress>
#include <QString>
#include <QThread>

#include <optional>

class GatewayListener;

// Serves the files of one folder by name to GET requests that carry the access token, on a thread of its own so
// that downloads never hold up the window. Paths are confined to the folder: a request that would reach outside
// it is refused, also when a symbolic link inside the folder points outside it.
class GatewayServer
{
public:
    static inline const QByteArray ServerName = QByteArrayLiteral("Tevrandi");

    GatewayServer(const QString &folder, const QByteArray &token, const GatewayLimits &limits = {});
    ~GatewayServer();
    GatewayServer(const GatewayServer &) = delete;
    GatewayServer &operator=(const GatewayServer &) = delete;

    // False with errorString() set when the address and port cannot be bound.
    bool listen(const QHostAddress &address, quint16 port);
    QString errorString() const { return m_error; }
    quint16 serverPort() const { return m_port; }
    const QByteArray &token() const { return m_token; }

    // A fresh random token: 128 bits as 32 hexadecimal digits.
    static QByteArray makeToken();

    // The file a decoded request path names inside folder; nothing when the path is empty, absolute, a drive path
    // or climbs with "..". "/" and "\" both separate names.
    static std::optional<QString> mapRequestPath(const QString &folder, const QString &path);
    // An open read-only descriptor of file when it is a regular file whose real path, with every symbolic link
    // resolved, lies inside the real folder; -1 otherwise. The file is judged after it is opened, so a link put
    // in place between a check and the open cannot lead outside.
    static int openConfined(const QString &folder, const QString &file);

private:
    QString m_folder;
    QByteArray m_token;
    GatewayLimits m_limits;
    QThread m_thread;
    GatewayListener *m_listener = nullptr;
    QString m_error;
    quint16 m_port = 0;
};
