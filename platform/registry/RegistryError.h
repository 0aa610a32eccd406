#pragma once

#include <QString>

#include <stdexcept>

// A registry operation that failed; the message names the store file where one is involved.
class RegistryError : public std::runtime_error
{
public:
    explicit RegistryError(const QString &message);
    QString message() const { return QString::fromUtf8(what()); }
};
