#pragma once

// Replaces a file whole or not at all. Every write is checked and the data reaches the disk before the rename,
// so a full disk, a failing device or a kill leaves the old file as it was.

#include <QByteArray>
#include <QString>

class AtomicFile
{
public:
    AtomicFile() = delete;

    enum class Access {
        // An existing file keeps its mode; a new one gets the usual mode less the umask.
        Keep,
        // Readable and writable by the owner only, from the first byte on.
        Private,
    };

    // Throws FileError naming the file and the system's reason ("No space left on device").
    static void save(const QString &fileName, const QByteArray &content, Access access = Access::Keep);

    // For files that a library writes and closes without syncing: brings the data to the disk before the
    // caller renames the file into place. Gives the system's reason, or an empty text.
    static QString syncToDisk(const QString &fileName);
};
