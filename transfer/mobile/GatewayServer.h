#pragma once

#include <QAbstractHttpServer>
#include <QString>

#include <optional>

// Serves the files of one folder by name to GET requests. Paths are confined to the folder: a request that would
// reach outside it is refused.
class GatewayServer : public QAbstractHttpServer
{
    Q_OBJECT

public:
    static inline const QByteArray ServerName = QByteArrayLiteral("Tevrandi");

    explicit GatewayServer(const QString &folder, QObject *parent = nullptr);

    // The file a decoded request path names inside folder; nothing when the path is empty, absolute, a drive path
    // or climbs with "..". "/" and "\" both separate names.
    static std::optional<QString> mapRequestPath(const QString &folder, const QString &path);

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    QString m_folder;
};
