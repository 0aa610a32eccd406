/*
 * Reads and writes a tab's script through TextCodec and AtomicFile, and records a FileStamp after
 * each successful read or write, so outsideChange can tell a later write by another program from
 * the tab's own.
 */
#include "workbench/files/ScriptFile.h"

#include "platform/files/AtomicFile.h"
#include "platform/files/FileError.h"

#include <QFile>

QString ScriptFile::load(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        throw FileError(file, f.errorString());
    // The stamp before the read: a write that lands during it is then seen as a change.
    const FileStamp stamp = FileStamp::of(file);
    const QByteArray bytes = f.readAll();
    // Each error throws before any member is set, so a failed load keeps the previous name, coding
    // and stamp.
    if (f.error() != QFileDevice::NoError)
        throw FileError(file, f.errorString());
    TextCodec::Decoded decoded = TextCodec::decode(bytes);
    m_fileName = file;
    m_coding = decoded.coding;
    m_saved = stamp;
    return decoded.text;
}

void ScriptFile::save(const QString &text)
{
    saveAs(m_fileName, text);
}

void ScriptFile::saveAs(const QString &file, const QString &text)
{
    // A local copy goes to encode; the coding left in it becomes the file's only after the write
    // succeeds.
    TextCoding coding = m_coding;
    write(file, TextCodec::encode(text, coding));
    m_fileName = file;
    m_coding = coding;
    // Stamped after the write, so the tab's own write reads as Unchanged later.
    m_saved = FileStamp::of(file);
}

void ScriptFile::writeCopy(const QString &file, const QString &text) const
{
    TextCoding coding = m_coding;
    write(file, TextCodec::encode(text, coding));
}

void ScriptFile::clear()
{
    m_fileName.clear();
    m_coding = TextCoding::Utf8;
    m_saved = FileStamp();
}

ScriptFile::Outside ScriptFile::outsideChange() const
{
    const FileStamp present = FileStamp::of(m_fileName);
    // A missing file is Missing even when nothing was recorded; otherwise a difference in size,
    // time, inode or device counts as Changed.
    if (!present.exists())
        return Outside::Missing;
    return present == m_saved ? Outside::Unchanged : Outside::Changed;
}

void ScriptFile::write(const QString &file, const QByteArray &bytes)
{
    AtomicFile::save(file, bytes);
}
