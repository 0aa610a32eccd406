#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <exception>

// The one error of the database layer: the text of every diagnostic record the driver gave, in order.
// It never holds a connection string or a password.
class EADOError : public std::exception
{
public:
    explicit EADOError(const QString &message, const QString &sqlState = QString());
    EADOError(const QStringList &records, const QString &sqlState);

    // Every diagnostic text, one per line.
    QString message() const { return m_message; }
    QStringList records() const { return m_records; }
    // SQLSTATE of the first record; empty for errors raised by the layer itself.
    QString sqlState() const { return m_sqlState; }

    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QStringList m_records;
    QString m_message;
    QString m_sqlState;
    QByteArray m_utf8;
};
