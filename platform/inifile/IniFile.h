#pragma once

#include "platform/inifile/IniDocument.h"

#include <QString>
#include <QStringList>

// One INI profile file on disk. Every call reads the file afresh and every change rewrites it atomically, so
// nothing stays open between calls. A missing or unreadable file reads as empty; a write that cannot be done
// raises IniFileError naming the file and leaves the file as it was.
class IniFile
{
public:
    explicit IniFile(const QString &fileName);

    QString fileName() const { return m_fileName; }

    QString readString(const QString &section, const QString &key, const QString &defaultValue) const;
    QStringList sectionNames() const;
    bool sectionExists(const QString &section) const;
    bool valueExists(const QString &section, const QString &key) const;
    QStringList keyNames(const QString &section) const;
    QStringList sectionLines(const QString &section) const;
    // Every key of the section with its value from one read of the file (see IniDocument::entries).
    QList<std::pair<QString, QString>> entries(const QString &section) const;

    void writeString(const QString &section, const QString &key, const QString &value);
    void deleteKey(const QString &section, const QString &key);
    void eraseSection(const QString &section);

    // The file's lines; empty when it is missing or unreadable.
    IniDocument load() const;
    // The file's lines for a change; raises when the file exists but cannot be read.
    IniDocument loadForChange() const;
    // Writes the whole document through a temporary file and a rename; created files get mode 0600.
    void save(const IniDocument &document);

private:
    QString m_fileName;
};
