#include "transfer/mobile/GatewayConnection.h"

#include "transfer/mobile/GatewayServer.h"
#include "transfer/mobile/GatewaySocket.h"

#include <QFileInfo>
#include <QUrl>
#include <QUrlQuery>

#include <unistd.h>

namespace {

QByteArray reason(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 400:
        return "Bad Request";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 414:
        return "URI Too Long";
    case 431:
        return "Request Header Fields Too Large";
    case 505:
        return "HTTP Version Not Supported";
    default:
        return "Error";
    }
}

QByteArray contentType(const QString &file)
{
    const QString suffix = QFileInfo(file).suffix().toLower();
    if (suffix == u"json")
        return QByteArrayLiteral("application/json");
    if (suffix == u"csv")
        return QByteArrayLiteral("text/csv");
    return QByteArrayLiteral("application/octet-stream");
}

// Takes as long for every wrong token of one length, so the token cannot be guessed byte by byte from timings.
bool sameSecret(const QByteArray &given, const QByteArray &token)
{
    if (given.size() != token.size() || token.isEmpty())
        return false;
    unsigned char difference = 0;
    for (qsizetype i = 0; i < token.size(); ++i)
        difference |= static_cast<unsigned char>(given.at(i) ^ token.at(i));
    return difference == 0;
}

} // namespace

QByteArray GatewayConnection::Head::field(const QByteArray &name) const
{
    for (const auto &[key, value] : fields)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

GatewayConnection::GatewayConnection(qintptr descriptor, const QString &folder, const QByteArray &token,
                                     const GatewayLimits &limits, QObject *parent)
    : QObject(parent)
    , m_socket(new GatewaySocket(descriptor, this))
    , m_folder(folder)
    , m_token(token)
    , m_limits(limits)
{
    m_idle.setSingleShot(true);
    m_idle.setInterval(m_limits.idleMilliseconds);
    connect(&m_idle, &QTimer::timeout, this, &GatewayConnection::closeNow);
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this, &GatewayConnection::closeNow);
    connect(m_socket, &GatewaySocket::readyRead, this, [this] {
        if (m_state == State::Closing) {
            // Unread input at close makes the kernel reset the connection, which can destroy the answer in
            // flight: swallow it.
            m_socket->readAll();
            return;
        }
        readRequests();
    });
    connect(m_socket, &GatewaySocket::bytesWritten, this, [this] {
        if (m_state == State::Sending) {
            m_idle.start();
            sendMore();
        } else if (m_state == State::Closing) {
            shutDownWriting();
        }
    });
    connect(m_socket, &GatewaySocket::inputEnded, this, &GatewayConnection::inputEnded);
    connect(m_socket, &GatewaySocket::disconnected, this, &QObject::deleteLater);
    // The first head is timed from the connection's start, so a silent stranger leaves as soon as a slow one.
    m_deadline.start(m_limits.headMilliseconds);
}

void GatewayConnection::closeNow()
{
    m_idle.stop();
    m_deadline.stop();
    m_file.close();
    m_socket->abort();
    deleteLater();
}

void GatewayConnection::shutDownWriting()
{
    // Half-close once the answer is out: the client reads it to the end, then closes, and so do we. A client that
    // does not close is not waited for long.
    m_socket->shutDownWriting();
    if (!m_socket->writingShutDown())
        return;
    if (m_socket->inputFinished()) {
        closeNow();
        return;
    }
    m_idle.stop();
    if (!m_deadline.isActive())
        m_deadline.start(m_limits.headMilliseconds);
}

void GatewayConnection::closeAfterAnswer()
{
    m_closeAfter = true;
    m_state = State::Closing;
    m_idle.stop();
    m_deadline.stop();
    m_socket->readAll();
    shutDownWriting();
}

void GatewayConnection::inputEnded()
{
    // The client sends nothing more: the requests read so far are answered, then the connection closes.
    if (m_state == State::Reading)
        readRequests();
    else if (m_state == State::Closing)
        shutDownWriting();
}

bool GatewayConnection::refusedEarly()
{
    // The request line decides before the rest of the head arrives: a wrong token or a line that is no request.
    const qsizetype lineEnd = m_buffer.indexOf('\n');
    if (lineEnd < 0)
        return false;
    const QList<QByteArray> request = m_buffer.left(lineEnd).trimmed().split(' ');
    if (request.size() != 3) {
        answer(400, "Bad request\n", true);
        return true;
    }
    const QByteArray &target = request.at(1);
    const qsizetype mark = target.indexOf('?');
    if (mark < 0)
        return false; // the token may come in an Authorization field, within the head's time
    const QUrlQuery items(QString::fromLatin1(target.mid(mark + 1)));
    if (!items.hasQueryItem(QStringLiteral("token")))
        return false;
    if (sameSecret(items.queryItemValue(QStringLiteral("token"), QUrl::FullyDecoded).toLatin1(), m_token))
        return false;
    answer(403, "Forbidden\n", true);
    return true;
}

void GatewayConnection::readRequests()
{
    while (m_state == State::Reading) {
        // Read no more than one head's worth at a time, so a client cannot fill memory before being refused.
        m_buffer += m_socket->read(m_limits.headBytes + 4 - m_buffer.size());
        if (!m_buffer.isEmpty() && !m_deadline.isActive()) {
            m_idle.stop();
            m_deadline.start(m_limits.headMilliseconds);
        }
        const qsizetype end = m_buffer.indexOf("\r\n\r\n");
        if (end < 0 || end + 4 > m_limits.headBytes) {
            if (end < 0 && m_buffer.size() <= m_limits.headBytes) {
                if (refusedEarly())
                    return;
                // A head cut short by the client's end of input is not answered.
                if (m_socket->inputFinished() && m_socket->bytesAvailable() == 0)
                    closeAfterAnswer();
                return;
            }
            const qsizetype lineEnd = m_buffer.indexOf("\r\n");
            const bool longLine = lineEnd < 0 || lineEnd > m_limits.headBytes;
            answer(longLine ? 414 : 431, longLine ? "Request line too long\n" : "Request head too large\n", true);
            return;
        }
        m_deadline.stop();
        const QList<QByteArray> lines = m_buffer.left(end).split('\n');
        m_buffer.remove(0, end + 4);
        Head head;
        const QList<QByteArray> request = lines.first().trimmed().split(' ');
        if (request.size() != 3) {
            answer(400, "Bad request\n", true);
            return;
        }
        head.method = request.at(0);
        head.target = request.at(1);
        head.version = request.at(2);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines.at(i).indexOf(':');
            if (colon <= 0) {
                answer(400, "Bad request\n", true);
                return;
            }
            head.fields.append({lines.at(i).left(colon).trimmed(), lines.at(i).mid(colon + 1).trimmed()});
        }
        handle(head);
    }
}

bool GatewayConnection::tokenMatches(const Head &head, const QByteArray &query) const
{
    const QByteArray authorization = head.field("Authorization");
    if (authorization.startsWith("Bearer ") && sameSecret(authorization.mid(7).trimmed(), m_token))
        return true;
    const QUrlQuery items(QString::fromLatin1(query));
    return sameSecret(items.queryItemValue(QStringLiteral("token"), QUrl::FullyDecoded).toLatin1(), m_token);
}

void GatewayConnection::handle(const Head &head)
{
    if (!head.version.startsWith("HTTP/1.")) {
        answer(505, "Only HTTP/1.x is served\n", true);
        return;
    }
    // Request bodies are never read: the connection closes after the answer, so their bytes are not taken for heads.
    const QByteArray length = head.field("Content-Length");
    m_closeAfter = head.version == "HTTP/1.0" || head.field("Connection").toLower() == "close" ||
                   !head.field("Transfer-Encoding").isEmpty() || (!length.isEmpty() && length != "0");
    const qsizetype mark = head.target.indexOf('?');
    const QByteArray path = mark < 0 ? head.target : head.target.left(mark);
    // A client without the token is closed on, so it holds no connection.
    if (!tokenMatches(head, mark < 0 ? QByteArray() : head.target.mid(mark + 1))) {
        answer(403, "Forbidden\n", true);
        return;
    }
    const bool get = head.method == "GET";
    if (!get && head.method != "HEAD") {
        answer(405, "Only GET is served\n", m_closeAfter);
        return;
    }
    const std::optional<QString> file =
        GatewayServer::mapRequestPath(m_folder, QUrl::fromPercentEncoding(path.startsWith('/') ? path : QByteArray()));
    if (!file || !path.startsWith('/')) {
        answer(403, "Forbidden\n", m_closeAfter);
        return;
    }
    startFile(*file, get);
}

void GatewayConnection::writeHead(int status, const QByteArray &type, qint64 length)
{
    QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason(status) + "\r\n";
    head += "Server: " + GatewayServer::ServerName + "\r\n";
    head += "Content-Type: " + type + "\r\n";
    head += "Content-Length: " + QByteArray::number(length) + "\r\n";
    head += "Cache-Control: no-store\r\n";
    if (m_closeAfter)
        head += "Connection: close\r\n";
    head += "\r\n";
    m_socket->write(head);
}

void GatewayConnection::answer(int status, const QByteArray &text, bool close)
{
    m_closeAfter = m_closeAfter || close;
    m_state = State::Sending;
    writeHead(status, "text/plain", text.size());
    m_socket->write(text);
    m_remaining = 0;
    finishResponse();
}

void GatewayConnection::startFile(const QString &file, bool withBody)
{
    const int descriptor = GatewayServer::openConfined(m_folder, file);
    if (descriptor < 0 || !m_file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        if (descriptor >= 0)
            ::close(descriptor);
        answer(404, "Not found\n", false);
        return;
    }
    m_state = State::Sending;
    writeHead(200, contentType(file), m_file.size());
    m_remaining = withBody ? m_file.size() : 0;
    sendMore();
}

void GatewayConnection::sendMore()
{
    if (!m_file.isOpen())
        return;
    // Keep about one piece queued: the socket's buffer never holds more than two pieces of the file.
    while (m_remaining > 0 && m_socket->bytesToWrite() < m_limits.chunkBytes) {
        const QByteArray piece = m_file.read(qMin(m_remaining, m_limits.chunkBytes));
        if (piece.isEmpty()) {
            // The file shrank while being sent: the length already promised cannot be kept.
            closeNow();
            return;
        }
        m_remaining -= piece.size();
        m_socket->write(piece);
    }
    if (m_remaining == 0)
        finishResponse();
}

void GatewayConnection::finishResponse()
{
    if (m_remaining > 0)
        return;
    m_file.close();
    if (m_closeAfter) {
        closeAfterAnswer();
        return;
    }
    m_state = State::Reading;
    if (m_socket->bytesAvailable() > 0 || !m_buffer.isEmpty() || m_socket->inputFinished())
        QMetaObject::invokeMethod(this, &GatewayConnection::readRequests, Qt::QueuedConnection);
    else
        m_idle.start();
}
