/*
 * Drives one nonblocking descriptor with two QSocketNotifiers. readSome drains recv into m_in up
 * to inputBound, and read turns reading back on once the owner takes bytes. write appends to m_out
 * and arms the writer, and writeSome sends from m_outOffset until the kernel refuses more. A
 * shutDownWriting asked for early takes effect only once m_out has emptied. An error on either
 * side aborts the socket and emits disconnected.
 */
#include "transfer/mobile/GatewaySocket.h"

#include <QSocketNotifier>

#include <cerrno>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// What one connection holds of unread input before it stops reading: a request head and some to spare.
constexpr qsizetype inputBound = 64 * 1024;

} // namespace

GatewaySocket::GatewaySocket(qintptr descriptor, QObject *parent)
    : QObject(parent)
    , m_fd(int(descriptor))
{
    ::fcntl(m_fd, F_SETFL, ::fcntl(m_fd, F_GETFL) | O_NONBLOCK);
    ::fcntl(m_fd, F_SETFD, FD_CLOEXEC);
    m_reader = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
    m_writer = new QSocketNotifier(m_fd, QSocketNotifier::Write, this);
    m_writer->setEnabled(false);
    connect(m_reader, &QSocketNotifier::activated, this, &GatewaySocket::readSome);
    connect(m_writer, &QSocketNotifier::activated, this, &GatewaySocket::writeSome);
}

GatewaySocket::~GatewaySocket()
{
    abort();
}

void GatewaySocket::abort()
{
    if (m_fd < 0)
        return;
    m_reader->setEnabled(false);
    m_writer->setEnabled(false);
    ::close(m_fd);
    m_fd = -1;
    m_out.clear();
    m_outOffset = 0;
}

QByteArray GatewaySocket::read(qint64 maxBytes)
{
    const QByteArray taken = m_in.left(maxBytes);
    m_in.remove(0, taken.size());
    if (m_fd >= 0 && !m_inputFinished && m_in.size() < inputBound)
        m_reader->setEnabled(true);
    return taken;
}

void GatewaySocket::readSome()
{
    if (m_fd < 0)
        return;
    char buffer[16 * 1024];
    while (m_in.size() < inputBound) {
        const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
        if (n > 0) {
            m_in.append(buffer, n);
            continue;
        }
        // EINTR is retried; EAGAIN means the kernel has nothing more for now.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        // Zero from recv is the client's end of input; the writing side stays open, so answers can
        // still go out.
        m_reader->setEnabled(false);
        if (n < 0) {
            fail();
            return;
        }
        m_inputFinished = true;
        // readyRead comes before inputEnded, so the owner handles the last bytes before it learns
        // that input ended.
        if (!m_in.isEmpty())
            emit readyRead();
        emit inputEnded();
        return;
    }
    // At the bound the notifier stays off until read drains some, so a flooding client cannot grow
    // m_in.
    if (m_in.size() >= inputBound)
        m_reader->setEnabled(false);
    if (!m_in.isEmpty())
        emit readyRead();
}

void GatewaySocket::write(const QByteArray &bytes)
{
    if (m_fd < 0 || m_writingShutDown || bytes.isEmpty())
        return;
    m_out += bytes;
    m_writer->setEnabled(true);
}

void GatewaySocket::writeSome()
{
    if (m_fd < 0)
        return;
    qsizetype sent = 0;
    while (m_outOffset < m_out.size()) {
        const ssize_t n =
            ::send(m_fd, m_out.constData() + m_outOffset, size_t(m_out.size() - m_outOffset), MSG_NOSIGNAL);
        if (n > 0) {
            m_outOffset += n;
            sent += n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        fail();
        return;
    }
    if (m_outOffset == m_out.size()) {
        m_out.clear();
        m_outOffset = 0;
        m_writer->setEnabled(false);
        if (m_shutDownWanted)
            shutDownWriting();
    } else if (m_outOffset > inputBound) {
        m_out.remove(0, m_outOffset);
        m_outOffset = 0;
    }
    if (sent > 0)
        emit bytesWritten();
}

void GatewaySocket::shutDownWriting()
{
    m_shutDownWanted = true;
    if (m_fd < 0 || m_writingShutDown || bytesToWrite() > 0)
        return;
    ::shutdown(m_fd, SHUT_WR);
    m_writingShutDown = true;
}

void GatewaySocket::fail()
{
    abort();
    emit disconnected();
}
