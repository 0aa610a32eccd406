/*
 * Stores each connection as a registry key under HKEY_CURRENT_USER, with its fields in the subkey
 * "db". username, password, database, initcatalog, provider, custom, udl and schema are
 * enciphered, while wa, description and the time stamp are written as plain text. SaveConnection
 * and copyConnection do their registry changes inside a RegistryBatch and call commit at the end.
 * Rename and clone both go through copyConnection, which copies the whole key tree through memory.
 * Names are matched without regard to case through FindConnection, which reads the list of stored
 * keys again on each call.
 */
#include "connections/ConnectionStore.h"

#include "connections/ConnectionError.h"
#include "connections/ConnectionName.h"
#include "connections/ConnectionStrings.h"
#include "foundation/settings/RegIniRoutines.h"
#include "foundation/settings/StoredSecrets.h"
#include "platform/registry/Registry.h"
#include "platform/registry/RegistryBatch.h"
#include "platform/registry/RegistryError.h"

#include <QLocale>

#include <exception>
#include <utility>
#include <vector>

namespace {

// The subkey that holds a connection's fields.
const QString fieldsKey = QStringLiteral("db");

// Paths given to Registry start with "\" so they never depend on a current key.
QString absolute(const QString &keyPath)
{
    // For example, "template\databases\Prod\" becomes "\template\databases\Prod".
    QString path = keyPath;
    while (path.endsWith(QLatin1Char('\\')))
        path.chop(1);
    return path.startsWith(QLatin1Char('\\')) ? path : QLatin1Char('\\') + path;
}

// A value that is missing, of another type or not decipherable reads as empty text.
QString readPlain(const Registry &registry, const QString &name)
{
    // Only string and expandable string values are read. A DWORD or binary value of the same name
    // gives empty text.
    const RegistryValueType type = registry.valueType(name);
    if (type != RegistryValueType::String && type != RegistryValueType::ExpandString)
        return {};
    return registry.readString(name);
}

QString readEnciphered(const Registry &registry, const QString &name)
{
    return StoredSecrets::DecryptValue(readPlain(registry, name));
}

// wa may be a DWORD or text, and SaveConnection writes it as text. Text " 2 " reads as 2, while
// text that is not a number, or a missing value, reads as 0.
qint32 readWa(const Registry &registry)
{
    if (registry.valueType(QStringLiteral("wa")) == RegistryValueType::Dword)
        return registry.readInteger(QStringLiteral("wa"));
    bool ok = false;
    const qint32 wa = readPlain(registry, QStringLiteral("wa")).trimmed().toInt(&ok);
    return ok ? wa : 0;
}

// One key with its values and subkeys, held in memory while a connection is copied.
struct KeySnapshot
{
    // Only the field that matches type is filled: text for string types, number for DWORD, data
    // for binary.
    struct Value
    {
        QString name;
        RegistryValueType type;
        QString text;
        qint32 number = 0;
        QByteArray data;
    };
    QString name;
    std::vector<Value> values;
    std::vector<KeySnapshot> children;
};

// Walks the key and its subkeys recursively. A key that cannot be opened gives a snapshot with
// only its name, no values and no children.
KeySnapshot snapshot(const QString &path, const QString &name)
{
    KeySnapshot key;
    key.name = name;
    Registry registry;
    if (!registry.openKeyReadOnly(path))
        return key;
    for (const QString &valueName : registry.valueNames()) {
        KeySnapshot::Value value{valueName, registry.valueType(valueName), {}, 0, {}};
        switch (value.type) {
        case RegistryValueType::String:
        case RegistryValueType::ExpandString:
            value.text = registry.readString(valueName);
            break;
        case RegistryValueType::Dword:
            value.number = registry.readInteger(valueName);
            break;
        case RegistryValueType::Binary:
            value.data = registry.readBinaryData(valueName);
            break;
        // In this switch, continue goes on to the next value name, so a value of type None is left
        // out of the snapshot.
        case RegistryValueType::None:
            continue;
        }
        key.values.push_back(value);
    }
    for (const QString &child : registry.keyNames())
        key.children.push_back(snapshot(path + QLatin1Char('\\') + child, child));
    return key;
}

// Creates each key (openKey with true) before writing its values, then restores the children under
// it. It throws RegistryError when a key cannot be created.
void restore(const QString &path, const KeySnapshot &key)
{
    Registry registry;
    if (!registry.openKey(path, true))
        throw RegistryError(QStringLiteral("Cannot create the registry key %1").arg(path));
    for (const KeySnapshot::Value &value : key.values) {
        switch (value.type) {
        case RegistryValueType::String:
            registry.writeString(value.name, value.text);
            break;
        case RegistryValueType::ExpandString:
            registry.writeExpandString(value.name, value.text);
            break;
        case RegistryValueType::Dword:
            registry.writeInteger(value.name, value.number);
            break;
        case RegistryValueType::Binary:
            registry.writeBinaryData(value.name, value.data);
            break;
        case RegistryValueType::None:
            break;
        }
    }
    for (const KeySnapshot &child : key.children)
        restore(path + QLatin1Char('\\') + child.name, child);
}

// Outcomes, with "Prod" stored. Clone to "PROD" returns false because it is the same key. Rename
// to "Prod" returns true and changes nothing. Rename to "PROD" moves the key to the new spelling.
// To "Test" while "Test" is stored, it returns false and changes nothing.
bool copyConnection(const QString &Name, const QString &NewName, bool deleteSource)
{
    // NewName is checked before any lookup, so a bad name throws before anything is read or
    // changed.
    ConnectionName::validate(NewName);
    const QString source = FindConnection(Name);
    if (source.isEmpty())
        throw ConnectionError(QStringLiteral("The connection \"%1\" is not stored.").arg(Name));
    const bool sameKey = ConnectionName::same(source, NewName);
    if (sameKey && !deleteSource)
        return false;
    if (!sameKey && !FindConnection(NewName).isEmpty())
        return false;
    if (sameKey && source == NewName)
        return true;

    // The snapshot is taken before any delete, because a case-only rename removes the source key
    // before restoring it.
    const KeySnapshot key = snapshot(absolute(ConnectionKey(source)), NewName);
    RegistryBatch batch;
    Registry registry;
    // A change of letter case alone names the same key, so the old one goes first.
    if (deleteSource && sameKey)
        registry.deleteKey(absolute(ConnectionKey(source)));
    restore(absolute(ConnectionKey(NewName)), key);
    // For a different name, the source is deleted only after the copy has been written.
    if (deleteSource && !sameKey)
        registry.deleteKey(absolute(ConnectionKey(source)));
    batch.commit();
    return true;
}

} // namespace

QString ConnectionKey(const QString &Name)
{
    return ConnectionsKey + Name;
}

QString ConnectionTimeStamp(const QDateTime &time)
{
    // The text depends on the current locale, so stamps written under different locales differ in
    // form.
    const QLocale locale;
    return locale.toString(time.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
           locale.toString(time.time(), QLocale::LongFormat);
}

void SaveConnection(const QString &Name, const QString &DB, const QString &User, const QString &Password,
                    const QString &Provider, qint32 Wa, const QString &Schema, const QString &InitCatalog, bool Custom,
                    const QString &Udl, const QString &Description)
{
    // A name that cannot be used throws before anything is enciphered or written.
    ConnectionName::validate(Name);
    // Everything is enciphered before the first write: a value that cannot be must leave the stored connection
    // as it was rather than store it empty.
    const QList<std::pair<QString, QString>> enciphered{
        {QStringLiteral("username"), StoredSecrets::EncryptStoredValue(User)},
        {QStringLiteral("password"), StoredSecrets::EncryptStoredValue(Password)},
        {QStringLiteral("database"), StoredSecrets::EncryptStoredValue(DB)},
        {QStringLiteral("initcatalog"), StoredSecrets::EncryptStoredValue(InitCatalog)},
        {QStringLiteral("provider"), StoredSecrets::EncryptStoredValue(Provider)},
        {QStringLiteral("custom"), StoredSecrets::EncryptStoredValue(QLatin1String(Custom ? "1" : "0"))},
        {QStringLiteral("udl"), StoredSecrets::EncryptStoredValue(Udl)},
    };
    const QString schema = StoredSecrets::EncryptStoredValue(Schema);
    RegistryBatch batch;
    Registry registry;
    // For example, "\template\databases\Prod\db".
    const QString key = absolute(ConnectionKey(Name)) + QLatin1Char('\\') + fieldsKey;
    if (!registry.openKey(key, true))
        throw RegistryError(QStringLiteral("Cannot create the registry key %1").arg(key));
    for (const auto &[name, value] : enciphered)
        registry.writeString(name, value);
    // wa is written as decimal text, one of the two forms readWa accepts.
    registry.writeString(QStringLiteral("wa"), QString::number(Wa));
    registry.writeString(QStringLiteral("schema"), schema);
    // description is stored as plain text, and ReadConnection reads it plainly.
    registry.writeString(QStringLiteral("description"), Description);
    // The stamp goes under the value name "modifed", spelled as here. A reader must use the same
    // spelling.
    registry.writeString(QStringLiteral("modifed"), ConnectionTimeStamp(QDateTime::currentDateTime()));
    batch.commit();
}

void SaveCustomConnection(const QString &Name, const QString &Udl, const QString &Schema)
{
    // A custom connection keeps only its UDL and schema. Every other field is written empty, wa is
    // 0, and custom is "1".
    SaveConnection(Name, QString(), QString(), QString(), QString(), 0, Schema, QString(), true, Udl, QString());
}

bool ReadConnection(const QString &KeyPath, TConnectInfo &Info)
{
    // Name survives and every other field is reset, so a false return or a missing "db" subkey
    // leaves the fields empty.
    const QString name = Info.Name;
    Info = TConnectInfo();
    Info.Name = name;
    Registry registry;
    if (!registry.keyExists(absolute(KeyPath)))
        return false;
    // A key that exists without a "db" subkey still returns true, with all fields empty.
    if (!registry.openKeyReadOnly(absolute(KeyPath) + QLatin1Char('\\') + fieldsKey))
        return true;
    Info.Username = readEnciphered(registry, QStringLiteral("username"));
    Info.Password = readEnciphered(registry, QStringLiteral("password"));
    Info.DB = readEnciphered(registry, QStringLiteral("database"));
    Info.Provider = readEnciphered(registry, QStringLiteral("provider"));
    // Custom is set only when the value deciphers to exactly "1". A missing or undecipherable
    // value means not custom.
    Info.Bcustom = readEnciphered(registry, QStringLiteral("custom")) == QLatin1String("1");
    Info.Udl = readEnciphered(registry, QStringLiteral("udl"));
    Info.Schema = readEnciphered(registry, QStringLiteral("schema"));
    Info.Wa = readWa(registry);
    Info.Initcatalog = readEnciphered(registry, QStringLiteral("initcatalog"));
    Info.Description = readPlain(registry, QStringLiteral("description"));
    return true;
}

void ListConnections(QStringList &List)
{
    RegGetSubKeyNames(ConnectionsKey, List);
}

void ListConnectionsFiltered(QStringList &List, const QString &Filter)
{
    ListConnections(List);
    // The loop runs backwards so that each removeAt leaves the unvisited indexes in place.
    for (qsizetype i = List.size() - 1; i >= 0; --i) {
        if (!List[i].contains(Filter))
            List.removeAt(i);
    }
}

QString FindConnection(const QString &Name)
{
    QStringList names;
    ListConnections(names);
    // Returns the first case-insensitive match in the order the registry lists the keys.
    for (const QString &stored : names) {
        if (ConnectionName::same(stored, Name))
            return stored;
    }
    return {};
}

QString GetConnectionString(const QString &Name)
{
    const QString stored = FindConnection(Name);
    if (stored.isEmpty())
        return {};
    TConnectInfo info;
    // The true-or-false result is not used. A custom connection returns its stored UDL as the
    // string.
    ReadConnection(ConnectionKey(stored), info);
    if (info.Bcustom)
        return info.Udl;
    return FormatConnectionString(info.Username, info.Password, info.DB, ExtractProviderId(info.Provider), info.Wa,
                                  info.Initcatalog);
}

QString TryGetConnectionString(const QString &Name)
{
    try {
        // The name is checked first, so no registry path is built from an unusable name. Any
        // exception below also gives empty text.
        if (!ConnectionName::isValid(Name) || !RegKeyExistsHKCU(ConnectionKey(Name)))
            return {};
        return GetConnectionString(Name);
    } catch (const std::exception &) {
        // Callers such as the object search probe many names; one that cannot be read counts as absent.
        return {};
    }
}

void DeleteConnection(const QString &Name)
{
    // An unusable name is ignored without an error.
    if (ConnectionName::isValid(Name))
        RegDeleteKey(ConnectionKey(Name));
}

bool RenameConnection(const QString &Name, const QString &NewName)
{
    return copyConnection(Name, NewName, true);
}

bool CloneConnection(const QString &Name, const QString &NewName)
{
    return copyConnection(Name, NewName, false);
}
