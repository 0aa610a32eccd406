#pragma once

#include <QByteArray>
#include <QObject>

class QSocketNotifier;

// One accepted TCP connection of the gateway over its descriptor. Unlike QTcpSocket, which closes the whole
// connection when the client stops sending, it keeps the writing side open after the client's end of input, so
// a client that half-closes after its request (as "nc -N" does) still gets the answer. Input is held up to a
// bound: past it the socket stops reading until the owner takes some.
class GatewaySocket : public QObject
{
    Q_OBJECT

public:
    GatewaySocket(qintptr descriptor, QObject *parent);
    ~GatewaySocket() override;
    GatewaySocket(const GatewaySocket &) = delete;
    GatewaySocket &operator=(const GatewaySocket &) = delete;

    QByteArray read(qint64 maxBytes);
    QByteArray readAll() { return read(m_in.size()); }
    qint64 bytesAvailable() const { return m_in.size(); }
    // True once the client has sent everything it will send.
    bool inputFinished() const { return m_inputFinished; }

    void write(const QByteArray &bytes);
    qint64 bytesToWrite() const { return m_out.size() - m_outOffset; }
    // Ends the writing side once everything written has gone out; the client sees the end of the answer.
    void shutDownWriting();
    bool writingShutDown() const { return m_writingShutDown; }
    // Closes the connection at once, dropping what was not sent.
    void abort();

signals:
    void readyRead();
    void inputEnded();
    void bytesWritten();
    // The connection failed or was reset; nothing more can be sent.
    void disconnected();

private:
    void readSome();
    void writeSome();
    void fail();

    int m_fd = -1;
    QSocketNotifier *m_reader = nullptr;
    QSocketNotifier *m_writer = nullptr;
    QByteArray m_in;
    QByteArray m_out;
    qsizetype m_outOffset = 0;
    bool m_inputFinished = false;
    bool m_shutDownWanted = false;
    bool m_writingShutDown = false;
};
