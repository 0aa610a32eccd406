#include "platform/files/AtomicFile.h"

#include "platform/files/FileError.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
        const QString target = info.canonicalFilePath();
        if (!target.isEmpty())
            return target;
    }
    return info.absoluteFilePath();
}

bool writeAll(int fd, const QByteArray &content)
{
    const char *data = content.constData();
    qsizetype left = content.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, size_t(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        left -= written;
    }
    return true;
}

// The temporary file beside the target, so the rename stays within one file system.
class Temporary
{
public:
    Temporary(const QString &target, mode_t mode)
    {
        for (int attempt = 0; attempt < 100; ++attempt) {
            m_name = QFile::encodeName(target) + '.' +
                     QByteArray::number(QRandomGenerator::global()->generate64(), 36) + ".tmp";
            m_fd = ::open(m_name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
            if (m_fd >= 0 || errno != EEXIST)
                return;
        }
    }
    ~Temporary()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        if (!m_renamed)
            ::unlink(m_name.constData());
    }
    Temporary(const Temporary &) = delete;
    Temporary &operator=(const Temporary &) = delete;

    int fd() const { return m_fd; }
    bool close()
    {
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0;
    }
    bool renameTo(const QByteArray &target)
    {
        m_renamed = ::rename(m_name.constData(), target.constData()) == 0;
        return m_renamed;
    }

private:
    QByteArray m_name;
    int m_fd = -1;
    bool m_renamed = false;
};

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

void AtomicFile::save(const QString &fileName, const QByteArray &content, Access access)
{
    if (fileName.isEmpty())
        throw FileError(fileName, QStringLiteral("No file name"));
    const QString target = targetOf(fileName);
    const QByteArray nativeTarget = QFile::encodeName(target);
    struct stat old;
    const bool exists = ::stat(nativeTarget.constData(), &old) == 0;
    if (exists && S_ISDIR(old.st_mode))
        throw FileError(fileName, systemReason(EISDIR));

    Temporary temporary(target, access == Access::Private ? 0600 : 0666);
    if (temporary.fd() < 0)
        throw FileError(fileName, systemReason(errno));
    if (access == Access::Private || exists) {
        const mode_t mode = access == Access::Private ? mode_t(0600) : mode_t(old.st_mode & 07777);
        if (::fchmod(temporary.fd(), mode) != 0)
            throw FileError(fileName, systemReason(errno));
    }
    if (!writeAll(temporary.fd(), content) || ::fsync(temporary.fd()) != 0 || !temporary.close() ||
        !temporary.renameTo(nativeTarget))
        throw FileError(fileName, systemReason(errno));
    syncFolder(target);
}
