#include "transfer/mobile/GatewayListener.h"

#include "transfer/mobile/GatewayConnection.h"

GatewayListener::GatewayListener(const QString &folder, const QByteArray &token, const GatewayLimits &limits)
    : m_folder(folder)
    , m_token(token)
    , m_limits(limits)
{
    // Room in the kernel's queue for the clients waiting while the open connections are at their limit.
    setListenBacklogSize(256);
}

void GatewayListener::incomingConnection(qintptr descriptor)
{
    auto *connection = new GatewayConnection(descriptor, m_folder, m_token, m_limits, this);
    ++m_open;
    connect(connection, &QObject::destroyed, this, [this] {
        if (--m_open < m_limits.connections)
            resumeAccepting();
    });
    if (m_open >= m_limits.connections)
        pauseAccepting();
}
