/*
 * Entry points over AtomicFileWriter: save writes a whole buffer and commits, letting any
 * FileError through, while syncToDisk flushes a file that is already written and reports a failure
 * as text instead of throwing.
 */
#include "platform/files/AtomicFile.h"

#include "platform/files/AtomicFileWriter.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

void AtomicFile::save(const QString &fileName, const QByteArray &content, Access access)
{
    AtomicFileWriter writer(fileName, access);
    writer.write(content);
    writer.commit();
}

QString AtomicFile::syncToDisk(const QString &fileName)
{
    const int fd = ::open(QFile::encodeName(fileName).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    const bool synced = ::fsync(fd) == 0;
    // errno is saved before close, which may change it.
    const int error = errno;
    ::close(fd);
    return synced ? QString() : QString::fromLocal8Bit(std::strerror(error));
}
