#pragma once

#include <QString>

#include <stdexcept>

// A profile file that could not be written; the message names the file.
class IniFileError : public std::runtime_error
{
public:
    explicit IniFileError(const QString &message);
    QString message() const { return QString::fromUtf8(what()); }
};
