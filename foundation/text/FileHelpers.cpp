/*
 * Wraps QDir listings and QFile operations behind mask-based helpers. Each listing goes through
 * entries, which applies the mask, includes hidden and system entries, drops "." and "..", and
 * sorts by name regardless of case. The list and delete functions differ only in which kinds of
 * entry they ask for and what they do with each match. The two size functions share openedSize and
 * differ in their failure value and cap.
 */
#include "foundation/text/FileHelpers.h"

#include "platform/desktop/Desktop.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>
#include <stdexcept>

namespace {

QStringList nameFilters(const QString &mask)
{
    // An empty mask and "*.*" both become "*", because a QDir filter of "*.*" would miss names
    // that have no dot.
    if (mask.isEmpty() || mask == QLatin1String("*.*"))
        return {QStringLiteral("*")};
    return {mask};
}

QFileInfoList entries(const QString &folder, const QString &mask, QDir::Filters kinds)
{
    // An empty folder lists the current directory.
    QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
    dir.setNameFilters(nameFilters(mask));
    dir.setFilter(kinds | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    dir.setSorting(QDir::Name | QDir::IgnoreCase);
    return dir.entryInfoList();
}

bool hasFurtherAttribute(const QFileInfo &info)
{
    return info.isHidden() || !info.isWritable();
}

std::uint32_t openedSize(const QString &file, std::uint32_t failure, std::uint32_t cap)
{
    QFile f(file);
    if (!QFileInfo(file).isFile() || !f.open(QIODevice::ReadOnly))
        return failure;
    // The size is clamped to cap before narrowing, so a 5 GB file reads as cap instead of wrapping
    // around.
    return std::uint32_t(std::min<qint64>(f.size(), cap));
}

} // namespace

void FileHelpers::ListFilesInFolder(const QString &folder, QStringList &list, const QString &mask)
{
    for (const QFileInfo &info : entries(folder, mask, QDir::Files | QDir::Dirs)) {
        // Files always pass; a folder passes only when it is hidden or not writable.
        if (!info.isDir() || hasFurtherAttribute(info))
            list.append(info.fileName());
    }
}

void FileHelpers::ListFolderEntries(const QString &folder, QStringList &list, const QString &mask)
{
    for (const QFileInfo &info : entries(folder, mask, QDir::Files | QDir::Dirs))
        list.append(info.fileName());
}

void FileHelpers::DeleteFilesByMask(const QString &folder, const QString &mask)
{
    for (const QFileInfo &info : entries(folder, mask, QDir::Files)) {
        // A file that cannot be deleted (in use, no permission) is left; callers only tidy up.
        QFile::remove(info.filePath());
    }
}

bool FileHelpers::ShellDeleteFiles(const QString &folder, const QString &name, bool alsoFolders)
{
    bool ok = true;
    const QDir::Filters kinds = alsoFolders ? QDir::Files | QDir::Dirs : QDir::Filters(QDir::Files);
    for (const QFileInfo &info : entries(folder, name, kinds)) {
        // A symbolic link to a folder is removed as a link, so the content of its target stays.
        if (info.isDir() && !info.isSymLink())
            ok = QDir(info.filePath()).removeRecursively() && ok;
        else
            ok = QFile::remove(info.filePath()) && ok;
    }
    return ok;
}

QString FileHelpers::UniqueFileName(const QString &folder, const QString &extension)
{
    QString base = folder;
    if (!base.isEmpty() && !base.endsWith(u'/'))
        base += u'/';
    // Tries file0, file1 and so on until a name is free: folder "/tmp" with ".txt" gives
    // "/tmp/file0.txt" first. An empty folder gives a relative name such as "file0.txt".
    for (qint64 n = 0;; ++n) {
        const QString candidate = base + QStringLiteral("file") + QString::number(n) + extension;
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
}

QString FileHelpers::StripExtension(const QString &text)
{
    const qsizetype dot = text.lastIndexOf(u'.');
    // "a.b.c" gives "a.b", but a text with no dot gives an empty string, not the text itself.
    return dot < 0 ? QString() : text.left(dot);
}

std::uint32_t FileHelpers::GetFileLength(const QString &file)
{
    // A cap of NoLength - 1 keeps a real size from ever equalling the failure value.
    return openedSize(file, NoLength, NoLength - 1);
}

std::uint32_t FileHelpers::GetFileSizeOrZero(const QString &file)
{
    return openedSize(file, 0, NoLength);
}

bool FileHelpers::OpenAsTextFile(const QString &file)
{
    return Desktop::instance().startEditor(file);
}

void FileHelpers::PrintTextLine(const QString &text)
{
    const QPrinterInfo target = QPrinterInfo::defaultPrinter();
    if (target.isNull())
        throw std::runtime_error("There is no default printer.");
    QPrinter printer(target);
    QPainter painter;
    if (!painter.begin(&printer))
        throw std::runtime_error(
            QStringLiteral("The printer %1 cannot print.").arg(target.printerName()).toStdString());
    // The text is drawn once at the top left of the viewport as a single line; ending the painter
    // finishes the job.
    painter.drawText(painter.viewport(), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
    painter.end();
}
