#pragma once

// Writes a file piece by piece into a temporary file beside it and puts it in place at commit, so a long export
// holds little in memory and a failure anywhere leaves the old file as it was. Every write is checked; the data
// reaches the disk before the rename.

#include "platform/files/AtomicFile.h"

#include <QByteArray>
#include <QString>

class AtomicFileWriter
{
public:
    // Throws FileError naming the file and the system's reason.
    explicit AtomicFileWriter(const QString &fileName, AtomicFile::Access access = AtomicFile::Access::Keep);
    // Without a commit the temporary file is removed and the old file stays.
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter &) = delete;
    AtomicFileWriter &operator=(const AtomicFileWriter &) = delete;

    // Throws FileError ("No space left on device") when a byte does not reach the file.
    void write(const char *data, qsizetype size);
    void write(const QByteArray &bytes) { write(bytes.constData(), bytes.size()); }
    // Syncs and renames over the target. Throws FileError; the old file then stays whole.
    void commit();

private:
    QString m_fileName;
    QByteArray m_target;
    QByteArray m_temporary;
    int m_fd = -1;
    bool m_committed = false;
};
