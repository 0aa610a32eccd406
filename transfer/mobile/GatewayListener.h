#pragma once

#include "transfer/mobile/GatewayLimits.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QTcpServer>

// Accepts the gateway's clients on the server's own thread, one GatewayConnection each. One peer address holds at
// most its share of the connections: its further clients wait, unread, until one of its own closes (and past the
// waiting bound are closed at once), so one stranger cannot take the slots of everybody else. At the limit of
// open connections it stops accepting, so the others wait in the listen queue until one closes.
class GatewayListener : public QTcpServer
{
    Q_OBJECT

public:
    GatewayListener(const QString &folder, const QByteArray &token, const GatewayLimits &limits);
    ~GatewayListener() override;

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    void serve(qintptr descriptor, const QByteArray &peer);
    void closed(const QByteArray &peer);

    QString m_folder;
    QByteArray m_token;
    GatewayLimits m_limits;
    int m_open = 0;
    int m_waiting = 0;
    QHash<QByteArray, int> m_openByPeer;
    QHash<QByteArray, QList<qintptr>> m_waitingByPeer;
};
