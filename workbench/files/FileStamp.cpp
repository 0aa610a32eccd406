/*
 * Takes a stat() snapshot of a regular file: size, nanosecond modification time, inode and device;
 * an empty name, failing stat() or non-regular file gives the empty default stamp.
 */
#include "workbench/files/FileStamp.h"

#include <QFile>

#include <sys/stat.h>

FileStamp FileStamp::of(const QString &file)
{
    FileStamp stamp;
    struct stat st
    {
    };
    if (file.isEmpty() || ::stat(QFile::encodeName(file).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return stamp;
    stamp.m_exists = true;
    stamp.m_size = st.st_size;
    stamp.m_modifiedSeconds = st.st_mtim.tv_sec;
    stamp.m_modifiedNanoseconds = st.st_mtim.tv_nsec;
    stamp.m_inode = st.st_ino;
    stamp.m_device = st.st_dev;
    return stamp;
}
