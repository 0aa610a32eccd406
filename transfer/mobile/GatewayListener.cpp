/*
 * Admits accepted descriptors to the gateway under a total cap and a per-peer cap.
 * incomingConnection either hands a descriptor to serve, which builds a GatewayConnection and
 * counts it, or parks it under its peer key, or closes it when the waiting bound is full. closed
 * releases a connection's counts and serves that peer's oldest waiter. The destructor closes
 * waiters still parked, since no connection owns them yet.
 */
#include "transfer/mobile/GatewayListener.h"

#include "transfer/mobile/GatewayConnection.h"

#include <QHostAddress>

#include <sys/socket.h>
#include <unistd.h>

namespace {

// The client's address without its port; an IPv4 address reached over IPv6 counts as the IPv4 one.
QByteArray peerOf(qintptr descriptor)
{
    sockaddr_storage address{};
    socklen_t size = sizeof address;
    // When getpeername fails, every such descriptor gets the empty key, so they are all counted as
    // one peer.
    if (::getpeername(int(descriptor), reinterpret_cast<sockaddr *>(&address), &size) != 0)
        return QByteArray();
    QHostAddress host(reinterpret_cast<const sockaddr *>(&address));
    bool mapped = false;
    const quint32 ipv4 = host.toIPv4Address(&mapped);
    if (mapped)
        host.setAddress(ipv4);
    return host.toString().toLatin1();
}

} // namespace

GatewayListener::GatewayListener(const QString &folder, const QByteArray &token, const GatewayLimits &limits)
    : m_folder(folder)
    , m_token(token)
    , m_limits(limits)
{
    // Room in the kernel's queue for the clients waiting while the open connections are at their limit.
    setListenBacklogSize(256);
}

GatewayListener::~GatewayListener()
{
    for (const QList<qintptr> &waiting : std::as_const(m_waitingByPeer))
        for (const qintptr descriptor : waiting)
            ::close(int(descriptor));
}

void GatewayListener::incomingConnection(qintptr descriptor)
{
    const QByteArray peer = peerOf(descriptor);
    if (m_openByPeer.value(peer) < m_limits.connectionsPerPeer) {
        serve(descriptor, peer);
        return;
    }
    if (m_waiting >= m_limits.waitingConnections) {
        ::close(int(descriptor));
        return;
    }
    m_waitingByPeer[peer].append(descriptor);
    ++m_waiting;
}

void GatewayListener::serve(qintptr descriptor, const QByteArray &peer)
{
    auto *connection = new GatewayConnection(descriptor, m_folder, m_token, m_limits, this);
    ++m_open;
    ++m_openByPeer[peer];
    // The count drops whenever the connection object is deleted, whatever ended it.
    connect(connection, &QObject::destroyed, this, [this, peer] { closed(peer); });
    if (m_open >= m_limits.connections)
        pauseAccepting();
}

void GatewayListener::closed(const QByteArray &peer)
{
    --m_open;
    if (--m_openByPeer[peer] <= 0)
        m_openByPeer.remove(peer);
    const auto waiting = m_waitingByPeer.find(peer);
    if (waiting != m_waitingByPeer.end()) {
        // Waiters are served in arrival order; serve re-increments the counts just decremented, so
        // the freed slot passes straight to this peer's waiter.
        const qintptr next = waiting->takeFirst();
        if (waiting->isEmpty())
            m_waitingByPeer.erase(waiting);
        --m_waiting;
        serve(next, peer);
    }
    if (m_open < m_limits.connections)
        resumeAccepting();
}
