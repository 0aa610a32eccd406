#pragma once

#include "transfer/mobile/GatewayLimits.h"

#include <QByteArray>
#include <QString>
#include <QTcpServer>

// Accepts the gateway's clients on the server's own thread, one GatewayConnection each. At the limit of open
// connections it stops accepting, so the others wait in the listen queue until one closes.
class GatewayListener : public QTcpServer
{
    Q_OBJECT

public:
    GatewayListener(const QString &folder, const QByteArray &token, const GatewayLimits &limits);

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    QString m_folder;
    QByteArray m_token;
    GatewayLimits m_limits;
    int m_open = 0;
};
