#pragma once

#include <QString>

#include <stdexcept>

// A file that could not be read or written; the message names the file.
class FileError : public std::runtime_error
{
public:
    FileError(const QString &fileName, const QString &reason);

    QString fileName() const { return m_fileName; }
    // The system's words alone, for callers that put the name into their own message.
    QString reason() const { return m_reason; }

private:
    QString m_fileName;
    QString m_reason;
};
