#pragma once

#include "platform/registry/Registry.h"

#include <QString>
#include <QStringList>

// A registry key read and written like an INI file: sections are its subkeys, entries are values in them.
// Integers and booleans are kept as strings, as the registry INI object does.
class TExRegIniFile : public Registry
{
public:
    // Opens (creating) the key path under HKEY_CURRENT_USER.
    explicit TExRegIniFile(const QString &fileName);

    QString fileName() const { return m_fileName; }

    QString readString(const QString &section, const QString &ident, const QString &defaultValue) const;
    qint32 readInteger(const QString &section, const QString &ident, qint32 defaultValue) const;
    bool readBool(const QString &section, const QString &ident, bool defaultValue) const;
    void writeString(const QString &section, const QString &ident, const QString &value);
    void writeInteger(const QString &section, const QString &ident, qint32 value);
    void writeBool(const QString &section, const QString &ident, bool value);
    // Writes the entry as an expandable string, creating the section when missing; the current key is kept.
    void WriteExpandString(const QString &section, const QString &ident, const QString &value);

    bool sectionExists(const QString &section) const;
    bool valueExists(const QString &section, const QString &ident) const;
    void readSection(const QString &section, QStringList &strings) const;
    void readSections(QStringList &strings) const;
    void readSectionValues(const QString &section, QStringList &strings) const;
    void eraseSection(const QString &section);
    using Registry::deleteKey;
    using Registry::readInteger;
    using Registry::readString;
    using Registry::valueExists;
    using Registry::writeInteger;
    using Registry::writeString;
    void deleteKey(const QString &section, const QString &ident);

private:
    // The key path from the root, whether or not the key could be opened.
    QString keyPath() const;
    QString sectionPath(const QString &section) const;

    QString m_fileName;
};
