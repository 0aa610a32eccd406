#pragma once

#include "transfer/mobile/GatewayLimits.h"

#include <QByteArray>
#include <QFile>
#include <QObject>
#include <QString>
#include <QTimer>

class GatewaySocket;

// One client of the gateway: reads request heads (HTTP/1.1, keep-alive), answers GET and HEAD for files of the
// served folder to holders of the access token, and streams a file piece by piece as the socket drains, so no
// file is held whole. Each head must arrive whole within the head limit, a request line with a wrong token is
// refused at once, and a refused client is closed: a stranger cannot keep a connection. Between requests a
// silent connection closes after the idle limit. A client that half-closes after its requests gets their answers.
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
    bool refusedEarly();
    void closeNow();
    void closeAfterAnswer();
    void shutDownWriting();
    void inputEnded();

    enum class State { Reading, Sending, Closing };

    GatewaySocket *m_socket;
    QString m_folder;
    QByteArray m_token;
    GatewayLimits m_limits;
    QByteArray m_buffer;
    QFile m_file;
    qint64 m_remaining = 0;
    State m_state = State::Reading;
    bool m_closeAfter = false;
    QTimer m_idle;
    // The one deadline of the moment: the head being read, or the client's close after the last answer.
    QTimer m_deadline;
};
