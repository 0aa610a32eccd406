/*
 * Thin free functions over the INI file and registry wrappers. Each call builds its own IniFile or
 * Registry object, does one read, write or delete, and lets it go, so no handle outlives a call.
 * Most reads, the deletes and RegWriteString catch RegistryError and fall back to the default or
 * do nothing. RegWriteInteger and RegWriteExpandString instead throw when the key cannot be
 * opened.
 */
#include "foundation/settings/RegIniRoutines.h"

#include "platform/inifile/IniFile.h"
#include "platform/registry/RegistryError.h"

#include <algorithm>

namespace {

const QString iniSection = QStringLiteral("qel");

} // namespace

QString IniReadString(const QString &file, const QString &key, const QString &defaultValue)
{
    return IniFile(file).readString(iniSection, key, defaultValue);
}

void IniWriteString(const QString &file, const QString &key, const QString &value)
{
    IniFile(file).writeString(iniSection, key, value);
}

void IniDeleteKey(const QString &file, const QString &key)
{
    IniFile(file).deleteKey(iniSection, key);
}

void IniDeleteEntriesContaining(const QString &file, const QString &text)
{
    IniFile ini(file);
    // The document is loaded once and saved at most once, however many keys go.
    IniDocument document = ini.loadForChange();
    const QStringList lines = document.sectionLines(iniSection);
    bool changed = false;
    // A line matches if the text appears anywhere in it, key or value. The key deleted is what
    // precedes the first '=', or the whole line when it has none, since left(-1) gives the full
    // string.
    for (qsizetype i = lines.size() - 1; i >= 0; --i) {
        if (lines[i].contains(text))
            changed |= document.deleteKey(iniSection, lines[i].left(lines[i].indexOf('=')));
    }
    if (changed)
        ini.save(document);
}

QStringList IniReadKeys(const QString &file)
{
    return IniFile(file).keyNames(iniSection);
}

void IniReadKeyParts(const QString &file, const QString &prefix, QStringList &list)
{
    list = IniReadKeys(file);
    // Walking backwards keeps unvisited indexes valid across removeAt. Example with prefix
    // "Tabs\": keys "Tabs\A\x", "Tabs\a\y" and "Tabs\B" become "A", "a" and "", which sorting
    // leaves as "" and "A".
    for (qsizetype i = list.size() - 1; i >= 0; --i) {
        if (list[i].startsWith(prefix)) {
            const QString rest = list[i].mid(prefix.size());
            const qsizetype separator = rest.indexOf('\\');
            list[i] = separator < 0 ? QString() : rest.left(separator);
        } else {
            list.removeAt(i);
        }
    }
    SortUniqueStrings(list);
}

void SortUniqueStrings(QStringList &list)
{
    // The stable sort keeps case variants in input order, and unique keeps the first of each run,
    // so the spelling met first survives.
    std::stable_sort(list.begin(), list.end(),
                     [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    const auto end = std::unique(list.begin(), list.end(), [](const QString &a, const QString &b) {
        return a.compare(b, Qt::CaseInsensitive) == 0;
    });
    list.erase(end, list.end());
}

bool RegKeyExistsHKCU(const QString &key)
{
    return Registry(RegistryRoot::CurrentUser).keyExists(key);
}

bool RegValueExists(const QString &name, const QString &key, RegistryRoot root)
{
    Registry registry(root);
    // A key that cannot be opened counts as the value being absent.
    return registry.openKeyReadOnly(key) && registry.valueExists(name);
}

void RegGetSubKeyNames(const QString &key, QStringList &list)
{
    // The list is cleared first, so a missing key leaves it empty; only the current-user root is
    // read.
    list.clear();
    Registry registry(RegistryRoot::CurrentUser);
    if (registry.openKeyReadOnly(key))
        list = registry.keyNames();
}

void RegWriteString(const QString &name, const QString &value, const QString &key, RegistryRoot root)
{
    try {
        Registry registry(root);
        if (registry.openKey(key, true))
            registry.writeString(name, value);
    } catch (const RegistryError &) {
        // Callers use this for best-effort state such as saved tabs; a failed write must not interrupt them.
    }
}

void RegWriteInteger(const QString &name, qint32 value, const QString &key, RegistryRoot root)
{
    Registry registry(root);
    // Unlike RegWriteString, a key that cannot be opened or created is an error here, and errors
    // from the write reach the caller.
    if (!registry.openKey(key, true))
        throw RegistryError(QStringLiteral("Cannot create the registry key %1").arg(key));
    registry.writeInteger(name, value);
}

void RegWriteExpandString(RegistryRoot root, const QString &key, const QString &name, const QString &value)
{
    Registry registry(root);
    if (!registry.openKey(key, true))
        throw RegistryError(QStringLiteral("Cannot create the registry key %1").arg(key));
    registry.writeExpandString(name, value);
}

QString RegReadString(const QString &name, const QString &defaultValue, const QString &key, RegistryRoot root)
{
    try {
        Registry registry(root);
        if (!registry.openKeyReadOnly(key) || !registry.valueExists(name))
            return defaultValue;
        return registry.readString(name);
    } catch (const RegistryError &) {
        return defaultValue;
    }
}

qint32 RegReadInteger(const QString &name, qint32 defaultValue, const QString &key, RegistryRoot root)
{
    try {
        Registry registry(root);
        if (!registry.openKeyReadOnly(key) || !registry.valueExists(name))
            return defaultValue;
        return registry.readInteger(name);
    } catch (const RegistryError &) {
        return defaultValue;
    }
}

QString RegReadValueString(RegistryRoot root, const QString &key, const QString &name, const QString &defaultValue)
{
    try {
        Registry registry(root);
        // The key is opened without creating it. A missing key gives defaultValue but a missing
        // value gives an empty string.
        if (!registry.openKey(key, false))
            return defaultValue;
        if (!registry.valueExists(name))
            return QString();
        return registry.readString(name);
    } catch (const RegistryError &) {
        return defaultValue;
    }
}

void RegDeleteKey(const QString &key, RegistryRoot root)
{
    try {
        Registry(root).deleteKey(key);
    } catch (const RegistryError &) {
        // Deleting is tidying up: a store that cannot be written keeps the key and the caller goes on.
    }
}

void RegDeleteValue(const QString &key, const QString &name, RegistryRoot root)
{
    try {
        Registry registry(root);
        if (registry.openKey(key, false))
            registry.deleteValue(name);
    } catch (const RegistryError &) {
        // As for keys: a value that cannot be deleted is left where it is.
    }
}
