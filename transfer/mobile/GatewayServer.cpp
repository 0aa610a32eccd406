/*
 * Owns the gateway's listener thread and the static helpers that turn a request path into an open
 * file. listen binds a GatewayListener on the calling thread, then moves it to m_thread and starts
 * that thread. The destructor quits and joins the thread, whose finished signal deletes the
 * listener. mapRequestPath only rejects path shapes; openConfined then opens the file and checks
 * where it really lies.
 */
#include "transfer/mobile/GatewayServer.h"

#include "transfer/mobile/GatewayListener.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStringList>

#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

GatewayServer::GatewayServer(const QString &folder, const QByteArray &token, const GatewayLimits &limits)
    : m_folder(folder)
    , m_token(token)
    , m_limits(limits)
{
    m_thread.setObjectName(QStringLiteral("Mobile gateway"));
}

GatewayServer::~GatewayServer()
{
    m_thread.quit();
    m_thread.wait();
}

bool GatewayServer::listen(const QHostAddress &address, quint16 port)
{
    // A second call is refused, because only one listener is tied to the thread.
    if (m_listener) {
        m_error = QStringLiteral("The server is already listening");
        return false;
    }
    auto *listener = new GatewayListener(m_folder, m_token, m_limits);
    // Bound here, so a refusal is known before the window reports the server on.
    if (!listener->listen(address, port)) {
        m_error = listener->errorString();
        delete listener;
        return false;
    }
    // The port is read before the move, while the listener still belongs to this thread.
    m_port = listener->serverPort();
    listener->moveToThread(&m_thread);
    // The listener and its connections are destroyed on their own thread as it ends.
    QObject::connect(&m_thread, &QThread::finished, listener, &QObject::deleteLater);
    m_listener = listener;
    m_thread.start();
    return true;
}

QByteArray GatewayServer::makeToken()
{
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    // Sixteen bytes from the system source become 32 lowercase hexadecimal digits.
    return QByteArray(reinterpret_cast<const char *>(words), sizeof words).toHex();
}

std::optional<QString> GatewayServer::mapRequestPath(const QString &folder, const QString &path)
{
    QString relative = path;
    if (relative.startsWith(u'/'))
        relative.remove(0, 1);
    relative.replace(u'\\', u'/');
    // Only one leading slash is dropped, so "//etc" still starts with '/' and is refused as
    // absolute.
    if (relative.isEmpty() || relative.startsWith(u'/') || relative.contains(QChar(0)))
        return std::nullopt;
    // Refuses drive forms such as "C:x".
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

int GatewayServer::openConfined(const QString &folder, const QString &file)
{
    QString root = QFileInfo(folder).canonicalFilePath();
    if (root.isEmpty())
        return -1;
    if (!root.endsWith(u'/'))
        root += u'/';
    // Not blocking: a named pipe put in the folder would otherwise hold the server's thread in open().
    const int descriptor = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        return -1;
    struct stat info;
    char real[PATH_MAX + 1];
    // The /proc link of the descriptor names the file actually opened, with links resolved, so the
    // check covers what will be read.
    const QByteArray link = "/proc/self/fd/" + QByteArray::number(descriptor);
    const ssize_t length = ::readlink(link.constData(), real, PATH_MAX);
    if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode) || length <= 0 ||
        !QFile::decodeName(QByteArray(real, length)).startsWith(root)) {
        ::close(descriptor);
        return -1;
    }
    ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
    return descriptor;
}
