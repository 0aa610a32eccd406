/*
 * Replaces files through POSIX calls. The constructor resolves the real target and creates an
 * unused temporary file beside it with the mode the target needs. write appends every byte, and
 * commit syncs, closes and renames the temporary file over the target before syncing the folder.
 * The destructor closes the descriptor and removes the temporary file unless the rename succeeded,
 * so an exception from any step leaves the target untouched.
 */
#include "platform/files/AtomicFileWriter.h"

#include "platform/files/FileError.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Writes to a symbolic link replace the file it points to, not the link.
QString targetOf(const QString &fileName)
{
    const QFileInfo info(fileName);
    if (info.isSymLink()) {
        // For a dangling link canonicalFilePath is empty, and the link itself is replaced by a
        // regular file.
        const QString target = info.canonicalFilePath();
        if (!target.isEmpty())
            return target;
    }
    return info.absoluteFilePath();
}

void syncFolder(const QString &target)
{
    const int fd =
        ::open(QFile::encodeName(QFileInfo(target).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    // The new file is complete and in place; a failing folder sync only risks the rename on power loss.
    ::fsync(fd);
    ::close(fd);
}

} // namespace

AtomicFileWriter::AtomicFileWriter(const QString &fileName, AtomicFile::Access access)
    : m_fileName(fileName)
{
    if (fileName.isEmpty())
        throw FileError(fileName, QStringLiteral("No file name"));
    const QString target = targetOf(fileName);
    m_target = QFile::encodeName(target);
    struct stat old;
    const bool exists = ::stat(m_target.constData(), &old) == 0;
    // A folder cannot be replaced by a renamed file, so this is refused before anything is
    // created.
    if (exists && S_ISDIR(old.st_mode))
        throw FileError(fileName, systemReason(EISDIR));

    // Beside the target, so the rename stays within one file system.
    const bool isPrivate = access == AtomicFile::Access::Private;
    // O_EXCL never opens a file that already exists. Up to 100 random names such as
    // "notes.ini.<base36>.tmp" are tried, and only a name clash leads to another try; any other
    // error ends the loop with its errno.
    for (int attempt = 0; attempt < 100 && m_fd < 0; ++attempt) {
        m_temporary = m_target + '.' + QByteArray::number(QRandomGenerator::global()->generate64(), 36) + ".tmp";
        m_fd = ::open(m_temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, isPrivate ? 0600 : 0666);
        if (m_fd < 0 && errno != EEXIST)
            break;
    }
    if (m_fd < 0)
        throw FileError(fileName, systemReason(errno));
    if (isPrivate || exists) {
        // open's mode is reduced by the umask, so fchmod sets the final mode: 0600 for Private, or
        // every permission bit of the old file, set-id bits included, for Keep.
        const mode_t mode = isPrivate ? mode_t(0600) : mode_t(old.st_mode & 07777);
        if (::fchmod(m_fd, mode) != 0) {
            const int error = errno;
            ::close(m_fd);
            ::unlink(m_temporary.constData());
            throw FileError(fileName, systemReason(error));
        }
    }
}

AtomicFileWriter::~AtomicFileWriter()
{
    if (m_fd >= 0)
        ::close(m_fd);
    if (!m_committed)
        ::unlink(m_temporary.constData());
}

void AtomicFileWriter::write(const char *data, qsizetype size)
{
    // write may store fewer bytes than asked, so the loop continues from where it stopped; a call
    // cut short by a signal is simply repeated.
    while (size > 0) {
        const ssize_t written = ::write(m_fd, data, size_t(size));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            throw FileError(m_fileName, systemReason(errno));
        }
        data += written;
        size -= written;
    }
}

void AtomicFileWriter::commit()
{
    if (::fsync(m_fd) != 0)
        throw FileError(m_fileName, systemReason(errno));
    // The descriptor is cleared before close, so the destructor never closes it a second time,
    // even when close fails.
    const int fd = std::exchange(m_fd, -1);
    if (::close(fd) != 0)
        throw FileError(m_fileName, systemReason(errno));
    if (::rename(m_temporary.constData(), m_target.constData()) != 0)
        throw FileError(m_fileName, systemReason(errno));
    // Set only after the rename, so any earlier throw lets the destructor remove the temporary
    // file; the folder sync reports no failure.
    m_committed = true;
    syncFolder(QFile::decodeName(m_target));
}
