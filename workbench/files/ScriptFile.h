#pragma once

#include "workbench/files/FileStamp.h"
#include "workbench/files/TextCodec.h"

#include <QString>

// The file behind an editor tab: its name, the text coding it was read in (kept when it is written back)
// and the state of the file when the tab last read, wrote or checked it, to notice writes by other programs.
class ScriptFile
{
public:
    enum class Outside { Unchanged, Changed, Missing };

    QString fileName() const { return m_fileName; }
    bool hasFile() const { return !m_fileName.isEmpty(); }
    TextCoding coding() const { return m_coding; }

    // Reads the file and makes it the tab's file. Throws FileError.
    QString load(const QString &file);
    // Writes the text to the tab's file in its coding, replacing it at once: a failed write leaves the old
    // file whole. Throws FileError.
    void save(const QString &text);
    // As save, to another file that becomes the tab's file once it is written.
    void saveAs(const QString &file, const QString &text);
    // Writes a copy in the tab's coding and leaves the tab's file as it is.
    void writeCopy(const QString &file, const QString &text) const;
    // No file: a new script is written in UTF-8 without a mark.
    void clear();

    // How the tab's file differs from what was recorded last.
    Outside outsideChange() const;
    void recordPresent() { m_saved = FileStamp::of(m_fileName); }
    void record(const FileStamp &stamp) { m_saved = stamp; }
    const FileStamp &recorded() const { return m_saved; }
    // The size last recorded, 0 when none.
    qint32 SavedSize() const { return m_saved.exists() ? qint32(m_saved.size()) : 0; }

private:
    static void write(const QString &file, const QByteArray &bytes);

    QString m_fileName;
    TextCoding m_coding = TextCoding::Utf8;
    FileStamp m_saved;
};
