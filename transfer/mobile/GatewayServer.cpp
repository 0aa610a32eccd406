#include "transfer/mobile/GatewayServer.h"

#include <QFile>
#include <QFileInfo>
#include <QHttpServerRequest>
#include <QHttpServerResponder>

namespace {

QByteArray contentType(const QString &file)
{
    const QString suffix = QFileInfo(file).suffix().toLower();
    if (suffix == u"json")
        return QByteArrayLiteral("application/json");
    if (suffix == u"csv")
        return QByteArrayLiteral("text/csv");
    return QByteArrayLiteral("application/octet-stream");
}

void answer(QHttpServerResponder &responder, QHttpServerResponder::StatusCode status, const QByteArray &body,
            const QByteArray &type)
{
    responder.write(body, {{"Content-Type", type}, {"Server", GatewayServer::ServerName}}, status);
}

} // namespace

GatewayServer::GatewayServer(const QString &folder, QObject *parent)
    : QAbstractHttpServer(parent)
    , m_folder(folder)
{}

std::optional<QString> GatewayServer::mapRequestPath(const QString &folder, const QString &path)
{
    QString relative = path;
    if (relative.startsWith(u'/'))
        relative.remove(0, 1);
    relative.replace(u'\\', u'/');
    if (relative.isEmpty() || relative.startsWith(u'/') || relative.contains(QChar(0)))
        return std::nullopt;
    if (relative.size() >= 2 && relative.at(1) == u':' && relative.at(0).isLetter())
        return std::nullopt;
    const QStringList parts = relative.split(u'/');
    if (parts.contains(QStringLiteral("..")))
        return std::nullopt;
    QString base = folder;
    if (!base.endsWith(u'/'))
        base += u'/';
    return base + relative;
}

bool GatewayServer::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    QHttpServerResponder responder = makeResponder(request, socket);
    if (request.method() != QHttpServerRequest::Method::Get) {
        answer(responder, QHttpServerResponder::StatusCode::MethodNotAllowed, "Only GET is served\n", "text/plain");
        return true;
    }
    const std::optional<QString> file = mapRequestPath(m_folder, request.url().path(QUrl::FullyDecoded));
    if (!file) {
        answer(responder, QHttpServerResponder::StatusCode::Forbidden, "Forbidden\n", "text/plain");
        return true;
    }
    QFile content(*file);
    if (!QFileInfo(*file).isFile() || !content.open(QIODevice::ReadOnly)) {
        answer(responder, QHttpServerResponder::StatusCode::NotFound, "Not found\n", "text/plain");
        return true;
    }
    answer(responder, QHttpServerResponder::StatusCode::Ok, content.readAll(), contentType(*file));
    return true;
}

void GatewayServer::missingHandler(const QHttpServerRequest &request, QTcpSocket *socket)
{
    QHttpServerResponder responder = makeResponder(request, socket);
    answer(responder, QHttpServerResponder::StatusCode::NotFound, "Not found\n", "text/plain");
}
