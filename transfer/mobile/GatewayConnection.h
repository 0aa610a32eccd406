#pragma once

#include "transfer/mobile/GatewayLimits.h"

#include <QByteArray>
#include <QFile>
#include <QObject>
#include <QString>
#include <QTimer>

class QTcpSocket;

// One client of the gateway: reads request heads (HTTP/1.1, keep-alive), answers GET and HEAD for files of the
// served folder to holders of the access token, and streams a file piece by piece as the socket drains, so no
// file is held whole. Closes itself when the client stays silent longer than the idle limit.
class GatewayConnection : public QObject
{
    Q_OBJECT

public:
    GatewayConnection(qintptr descriptor, const QString &folder, const QByteArray &token, const GatewayLimits &limits,
                      QObject *parent);

private:
    struct Head
    {
        QByteArray method;
        QByteArray target;
        QByteArray version;
        QList<QPair<QByteArray, QByteArray>> fields;
        QByteArray field(const QByteArray &name) const;
    };

    void readRequests();
    void handle(const Head &head);
    void answer(int status, const QByteArray &text, bool close);
    void startFile(const QString &file, bool withBody);
    void writeHead(int status, const QByteArray &type, qint64 length);
    void sendMore();
    void finishResponse();
    bool tokenMatches(const Head &head, const QByteArray &query) const;
    void closeNow();
    void shutDownWriting();

    enum class State { Reading, Sending, Closing };

    QTcpSocket *m_socket;
    QString m_folder;
    QByteArray m_token;
    GatewayLimits m_limits;
    QByteArray m_buffer;
    QFile m_file;
    qint64 m_remaining = 0;
    State m_state = State::Reading;
    bool m_closeAfter = false;
    QTimer m_idle;
};
