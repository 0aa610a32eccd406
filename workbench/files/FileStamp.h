#pragma once

#include <QString>

// What is known of a file on disk at one moment: enough to tell that someone else has written it since,
// also when the new content has the same size.
class FileStamp
{
public:
    // A stamp of a missing file: exists() is false.
    FileStamp() = default;
    static FileStamp of(const QString &file);

    bool exists() const { return m_exists; }
    qint64 size() const { return m_size; }

    bool operator==(const FileStamp &other) const = default;

private:
    bool m_exists = false;
    qint64 m_size = -1;
    qint64 m_modifiedSeconds = 0;
    qint64 m_modifiedNanoseconds = 0;
    // A file replaced by a rename is another file, even with the same size and time.
    quint64 m_inode = 0;
    quint64 m_device = 0;
};
