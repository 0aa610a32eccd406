/*
 * Presents a registry key under the current user as an INI file. The constructor opens the key
 * named by the file name, and each section call opens a fresh Registry on the same root at keyPath
 * plus the section name, so reads and writes never move the object's own open key. Reads return
 * their default on any RegistryError, while writes let the error through or raise their own.
 * Integers and booleans are written as strings and read back from either strings or DWORDs.
 */
#include "foundation/settings/TExRegIniFile.h"

#include "foundation/settings/Cfg.h"
#include "platform/registry/RegistryError.h"

TExRegIniFile::TExRegIniFile(const QString &fileName)
    : Registry(RegistryRoot::CurrentUser)
    , m_fileName(fileName)
{
    try {
        // The second argument asks for the key to be created when it is missing.
        openKey(fileName, true);
    } catch (const RegistryError &) {
        // A store that cannot be read or written now: reads give their defaults and writes raise then, so that a
        // window still opens.
    }
}

QString TExRegIniFile::keyPath() const
{
    QString path;
    // Empty parts are skipped, so "Software\App\" and "\Software\App" both become "\Software\App",
    // a path from the root.
    for (const QString &name : m_fileName.split('\\', Qt::SkipEmptyParts))
        path += '\\' + name;
    return path;
}

QString TExRegIniFile::sectionPath(const QString &section) const
{
    return keyPath() + '\\' + section;
}

QString TExRegIniFile::readString(const QString &section, const QString &ident, const QString &defaultValue) const
{
    try {
        Registry key(rootKey());
        if (!key.openKeyReadOnly(sectionPath(section)) || !key.valueExists(ident))
            return defaultValue;
        return key.readString(ident);
    } catch (const RegistryError &) {
        return defaultValue; // a value of another type reads as absent
    }
}

qint32 TExRegIniFile::readInteger(const QString &section, const QString &ident, qint32 defaultValue) const
{
    try {
        Registry key(rootKey());
        if (!key.openKeyReadOnly(sectionPath(section)))
            return defaultValue;
        // A DWORD is returned as it is. A string or expandable string goes through Cfg::TextToInt,
        // which is handed the default; binary and other types give the default.
        switch (key.valueType(ident)) {
        case RegistryValueType::Dword:
            return key.readInteger(ident);
        case RegistryValueType::String:
        case RegistryValueType::ExpandString:
            return Cfg::TextToInt(key.readString(ident), defaultValue);
        default:
            return defaultValue;
        }
    } catch (const RegistryError &) {
        return defaultValue;
    }
}

bool TExRegIniFile::readBool(const QString &section, const QString &ident, bool defaultValue) const
{
    // The default goes in as 1 or 0, and any stored non-zero number reads as true; a stored "5"
    // gives true.
    return readInteger(section, ident, defaultValue ? 1 : 0) != 0;
}

void TExRegIniFile::writeString(const QString &section, const QString &ident, const QString &value)
{
    Registry key(rootKey());
    if (!key.openKey(sectionPath(section), true))
        throw RegistryError(QStringLiteral("Cannot create the registry key %1").arg(sectionPath(section)));
    key.writeString(ident, value);
}

void TExRegIniFile::writeInteger(const QString &section, const QString &ident, qint32 value)
{
    // Stored as decimal text, so -3 becomes "-3", which readInteger converts back.
    writeString(section, ident, QString::number(value));
}

void TExRegIniFile::writeBool(const QString &section, const QString &ident, bool value)
{
    writeString(section, ident, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TExRegIniFile::WriteExpandString(const QString &section, const QString &ident, const QString &value)
{
    // A separate object opens the section, so this object's current key is never moved.
    Registry key(rootKey());
    if (!key.openKey(sectionPath(section), true))
        throw RegistryError(QStringLiteral("Cannot create the registry key %1").arg(sectionPath(section)));
    key.writeExpandString(ident, value);
}

bool TExRegIniFile::sectionExists(const QString &section) const
{
    return keyExists(sectionPath(section));
}

bool TExRegIniFile::valueExists(const QString &section, const QString &ident) const
{
    Registry key(rootKey());
    // A missing section reads as no value rather than as an error.
    return key.openKeyReadOnly(sectionPath(section)) && key.valueExists(ident);
}

void TExRegIniFile::readSection(const QString &section, QStringList &strings) const
{
    strings.clear();
    Registry key(rootKey());
    if (key.openKeyReadOnly(sectionPath(section)))
        strings = key.valueNames();
}

void TExRegIniFile::readSections(QStringList &strings) const
{
    strings.clear();
    Registry key(rootKey());
    if (key.openKeyReadOnly(keyPath()))
        strings = key.keyNames();
}

void TExRegIniFile::readSectionValues(const QString &section, QStringList &strings) const
{
    strings.clear();
    Registry key(rootKey());
    if (!key.openKeyReadOnly(sectionPath(section)))
        return;
    for (const QString &name : key.valueNames()) {
        QString value;
        try {
            // Each entry is listed as name=value, with DWORDs written in decimal.
            value = key.valueType(name) == RegistryValueType::Dword ? QString::number(key.readInteger(name))
                                                                    : key.readString(name);
        } catch (const RegistryError &) {
            // Binary data has no text form; the entry is listed with an empty value.
        }
        strings.append(name + '=' + value);
    }
}

void TExRegIniFile::eraseSection(const QString &section)
{
    Registry::deleteKey(sectionPath(section));
}

void TExRegIniFile::deleteKey(const QString &section, const QString &ident)
{
    Registry key(rootKey());
    // The key is opened without creating it, so deleting from a missing section creates nothing
    // and changes nothing.
    if (key.openKey(sectionPath(section), false))
        key.deleteValue(ident);
}
