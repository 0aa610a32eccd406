#pragma once

#include <QString>

#include <stdexcept>

// A connection name, connection file, stored connection or object of a connection that cannot be used; the message
// is for the user.
class ConnectionError : public std::runtime_error
{
public:
    explicit ConnectionError(const QString &message);
    QString message() const { return QString::fromUtf8(what()); }
};
