/*
 * Mounts a 256 KiB tmpfs over a TempDir folder when running as root, and fills it on request. Any
 * failure leaves m_mounted false, with the reason in m_skipReason, so tests can skip.
 */
#include "tests/support/FullFileSystem.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

FullFileSystem::FullFileSystem()
{
    if (::geteuid() != 0) {
        m_skipReason = QStringLiteral("mounting a small file system needs root");
        return;
    }
    const QByteArray where = QFile::encodeName(m_dir.path());
    // Mode 0700 and nosuid/nodev keep the mount private; 256k is small enough for fill() to finish
    // quickly.
    if (::mount("tevrandi-full", where.constData(), "tmpfs", MS_NOSUID | MS_NODEV, "size=256k,mode=0700") != 0) {
        m_skipReason = QStringLiteral("cannot mount a tmpfs: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    m_mounted = true;
}

FullFileSystem::~FullFileSystem()
{
    // MNT_DETACH unmounts even while a file in it is still open; m_dir is destroyed after this
    // body and removes the folder.
    if (m_mounted)
        ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
}

void FullFileSystem::fill()
{
    const int fd = ::open(QFile::encodeName(file(QStringLiteral("filler"))).constData(),
                          O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    const QByteArray block(4096, 'x');
    // Writes 4096-byte blocks until a write fails or writes nothing.
    while (::write(fd, block.constData(), size_t(block.size())) > 0) {
    }
    // The last partial block: byte by byte until nothing more fits.
    while (::write(fd, "x", 1) > 0) {
    }
    ::close(fd);
}
