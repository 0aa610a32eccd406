/*
 * Maps the Windows-like registry interface onto a RegistryStore file, which backs
 * HKEY_CURRENT_USER only. Each call resolves its path against the current key and fetches the
 * shared store for reading or for writing. It converts typed values to and from the store's pair
 * of type and bytes: strings as UTF-8, DWORDs as four little-endian bytes, and binary data as is.
 * store(false) gives null for other roots or an unreadable store, so reads yield empty or false,
 * while store(true) raises. Each delete first checks existence through the read store, so deleting
 * nothing does not ask for the writable one.
 */
#include "platform/registry/Registry.h"

#include "platform/files/Utf8Text.h"
#include "platform/registry/RegistryDamage.h"
#include "platform/registry/RegistryError.h"
#include "platform/registry/RegistryStore.h"

#include <QStandardPaths>
#include <QtEndian>

namespace {

// The root's name as used in error messages.
QString rootName(RegistryRoot root)
{
    switch (root) {
    case RegistryRoot::CurrentUser:
        return QStringLiteral("HKEY_CURRENT_USER");
    case RegistryRoot::LocalMachine:
        return QStringLiteral("HKEY_LOCAL_MACHINE");
    case RegistryRoot::ClassesRoot:
        return QStringLiteral("HKEY_CLASSES_ROOT");
    }
    // Reached only for a value outside the enum's three roots.
    return {};
}

// The type as an int and the text as UTF-8, the form that readString and TreeValue::text decode.
RegistryStore::Value textValue(RegistryValueType type, const QString &text)
{
    return {int(type), text.toUtf8()};
}

} // namespace

Registry::Registry(RegistryRoot root)
    : m_root(root)
{}

Registry::~Registry() = default;

void Registry::setRootKey(RegistryRoot root)
{
    m_root = root;
    // The current path belonged to the old root, so the key is closed and the root becomes
    // current.
    closeKey();
}

QString Registry::storePath()
{
    const QString explicitPath = qEnvironmentVariable("TEVRANDI_REGISTRY");
    // An empty variable counts as unset.
    if (!explicitPath.isEmpty())
        return explicitPath;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/tevrandi/registry.db";
}

bool Registry::hasKeptWrites()
{
    return RegistryStore::hasKeptWrites(storePath());
}

bool Registry::flushKeptWrites(int waitMs)
{
    return RegistryStore::flushKeptWrites(storePath(), waitMs);
}

void Registry::reportUnreadable(const QString &reason)
{
    RegistryStore::tellUnreadable(storePath(), reason);
}

QStringList Registry::resolve(const QString &key) const
{
    // Example: with current key Software\App, "Sub\Leaf" gives Software, App, Sub, Leaf, and
    // "\Other" gives just Other. Empty parts from doubled or trailing separators are dropped.
    QStringList path = key.startsWith('\\') ? QStringList() : m_current;
    for (const QString &part : key.split('\\', Qt::SkipEmptyParts))
        path.append(part);
    return path;
}

std::shared_ptr<RegistryStore> Registry::store(bool forWrite) const
{
    // Other roots have no store: reads get null, and writes raise naming the root.
    if (m_root != RegistryRoot::CurrentUser) {
        if (forWrite)
            throw RegistryError(QStringLiteral("%1 cannot be written").arg(rootName(m_root)));
        return nullptr;
    }
    if (forWrite)
        return RegistryStore::forPath(storePath(), true);
    // Reads never raise: a store that cannot be read holds nothing (RegistryStore counts such reads).
    try {
        return RegistryStore::forPath(storePath(), false);
    } catch (const RegistryError &) {
        // The read is answered as if the store were empty.
        return nullptr;
    }
}

void Registry::requireWritable() const
{
    // Only openKeyReadOnly sets m_readOnly; any open or close clears it again.
    if (m_readOnly)
        throw RegistryError(
            QStringLiteral("The key %1\\%2 is open read-only").arg(rootName(m_root), m_current.join('\\')));
}

bool Registry::openKey(const QString &key, bool canCreate)
{
    const QStringList path = resolve(key);
    if (canCreate) {
        // Creating under another root returns false here instead of raising from store(true).
        if (m_root != RegistryRoot::CurrentUser)
            return false;
        store(true)->createKey(path);
    } else {
        const std::shared_ptr<RegistryStore> s = store(false);
        if (!s || !s->keyExists(path))
            return false;
    }
    // The current key changes only after success, so a failed open keeps the previous key.
    m_current = path;
    m_open = true;
    m_readOnly = false;
    return true;
}

bool Registry::openKeyReadOnly(const QString &key)
{
    const QStringList path = resolve(key);
    const std::shared_ptr<RegistryStore> s = store(false);
    if (!s || !s->keyExists(path))
        return false;
    m_current = path;
    m_open = true;
    // Writes on this key then raise through requireWritable, and deletes return false.
    m_readOnly = true;
    return true;
}

void Registry::closeKey()
{
    m_current.clear();
    m_open = false;
    m_readOnly = false;
}

QString Registry::currentPath() const
{
    return m_current.join('\\');
}

bool Registry::keyExists(const QString &key) const
{
    const std::shared_ptr<RegistryStore> s = store(false);
    return s && s->keyExists(resolve(key));
}

bool Registry::valueExists(const QString &name) const
{
    // Derived from valueType, so an unreadable store reads as no value.
    return valueType(name) != RegistryValueType::None;
}

RegistryValueType Registry::valueType(const QString &name) const
{
    const std::shared_ptr<RegistryStore> s = store(false);
    if (!s)
        return RegistryValueType::None;
    const std::optional<RegistryStore::Value> value = s->value(m_current, name);
    return value ? RegistryValueType(value->type) : RegistryValueType::None;
}

bool Registry::hasSubKeys() const
{
    // Lists every subkey name just to test for one.
    return !keyNames().isEmpty();
}

QStringList Registry::keyNames() const
{
    const std::shared_ptr<RegistryStore> s = store(false);
    return s ? s->subKeyNames(m_current) : QStringList();
}

QStringList Registry::valueNames() const
{
    const std::shared_ptr<RegistryStore> s = store(false);
    return s ? s->valueNames(m_current) : QStringList();
}

QString Registry::readString(const QString &name) const
{
    const std::shared_ptr<RegistryStore> s = store(false);
    const std::optional<RegistryStore::Value> value = s ? s->value(m_current, name) : std::nullopt;
    // An absent value, or a store that cannot be read, gives empty text, while readInteger and
    // readBinaryData raise in that case.
    if (!value)
        return {};
    const auto type = RegistryValueType(value->type);
    // An ExpandString value is returned as stored, without expansion.
    if (type != RegistryValueType::String && type != RegistryValueType::ExpandString)
        throw RegistryError(QStringLiteral("The value %1 is not a string").arg(name));
    return Utf8Text::decode(value->data);
}

qint32 Registry::readInteger(const QString &name) const
{
    const std::shared_ptr<RegistryStore> s = store(false);
    const std::optional<RegistryStore::Value> value = s ? s->value(m_current, name) : std::nullopt;
    if (!value)
        throw RegistryError(QStringLiteral("The value %1 does not exist").arg(name));
    // Both type and length must match. Four bytes 2A 00 00 00 read as 42.
    if (RegistryValueType(value->type) != RegistryValueType::Dword || value->data.size() != 4)
        throw RegistryError(QStringLiteral("The value %1 is not an integer").arg(name));
    return qFromLittleEndian<qint32>(value->data.constData());
}

QByteArray Registry::readBinaryData(const QString &name) const
{
    const std::shared_ptr<RegistryStore> s = store(false);
    const std::optional<RegistryStore::Value> value = s ? s->value(m_current, name) : std::nullopt;
    if (!value)
        throw RegistryError(QStringLiteral("The value %1 does not exist").arg(name));
    if (RegistryValueType(value->type) != RegistryValueType::Binary)
        throw RegistryError(QStringLiteral("The value %1 is not binary data").arg(name));
    return value->data;
}

namespace {

void writeValue(const std::shared_ptr<RegistryStore> &store, const QStringList &path, const QString &name,
                const RegistryStore::Value &value)
{
    // setValue reports false for a key that is missing, and writes do not create keys; openKey
    // with canCreate does.
    if (!store->setValue(path, name, value))
        throw RegistryError(
            QStringLiteral("The key %1 does not exist in the registry store %2").arg(path.join('\\'), store->path()));
}

} // namespace

void Registry::writeString(const QString &name, const QString &value)
{
    // The read-only test runs before store(true), so a read-only key raises that error even under
    // another root.
    requireWritable();
    writeValue(store(true), m_current, name, textValue(RegistryValueType::String, value));
}

void Registry::writeExpandString(const QString &name, const QString &value)
{
    requireWritable();
    writeValue(store(true), m_current, name, textValue(RegistryValueType::ExpandString, value));
}

void Registry::writeInteger(const QString &name, qint32 value)
{
    requireWritable();
    QByteArray data(4, '\0');
    // Stored little-endian: 42 becomes the bytes 2A 00 00 00, which readInteger turns back into
    // 42.
    qToLittleEndian(value, data.data());
    writeValue(store(true), m_current, name, {int(RegistryValueType::Dword), data});
}

void Registry::writeBinaryData(const QString &name, const QByteArray &value)
{
    requireWritable();
    writeValue(store(true), m_current, name, {int(RegistryValueType::Binary), value});
}

void Registry::writeChildStrings(std::span<const std::pair<QString, QString>> children, qsizetype nameOffset,
                                 const QString &valueName, RegistryValueType type)
{
    requireWritable();
    // The whole list goes to the store in one call, with nameOffset passed on unchanged.
    store(true)->setChildTexts(m_current, valueName, int(type), children, nameOffset);
}

bool Registry::deleteKey(const QString &key)
{
    // Unlike the writes above, another root or a read-only key gives false instead of raising.
    if (m_root != RegistryRoot::CurrentUser || m_readOnly)
        return false;
    const QStringList path = resolve(key);
    // The root itself is refused. An empty key with a key open resolves to that key and deletes
    // it.
    if (path.isEmpty())
        return false;
    const std::shared_ptr<RegistryStore> s = store(false);
    if (!s || !s->keyExists(path))
        return false;
    // The read store answers the existence test first, so a missing key never asks for the
    // writable store.
    return store(true)->deleteTree(path);
}

bool Registry::deleteValue(const QString &name)
{
    if (m_root != RegistryRoot::CurrentUser || m_readOnly)
        return false;
    const std::shared_ptr<RegistryStore> s = store(false);
    if (!s || !s->value(m_current, name))
        return false;
    // The same order as deleteKey: the value is looked up in the read store before the write store
    // is fetched.
    return store(true)->deleteValue(m_current, name);
}

QString Registry::TreeValue::text() const
{
    // Only the two string types decode; a DWORD or binary value gives empty text, not its bytes.
    if (type != RegistryValueType::String && type != RegistryValueType::ExpandString)
        return QString();
    return Utf8Text::decode(data);
}

void Registry::visitTree(const QString &childPrefix, const QString &valueName,
                         const std::function<void(const TreeRow &)> &visit) const
{
    try {
        // A null store, from another root, visits nothing.
        if (const std::shared_ptr<RegistryStore> s = store(false))
            s->visitTree(m_current, childPrefix, valueName, visit);
    } catch (const RegistryDamage &) {
        throw; // a walk that would never end is reported, not taken for an empty tree
    } catch (const RegistryError &) {
        // As for single reads: a store that cannot be read holds nothing more.
    }
}

QList<Registry::TreeValue> Registry::readTree(const QString &childPrefix, const QString &valueName) const
{
    QList<TreeValue> values;
    visitTree(childPrefix, valueName, [&](const TreeRow &row) {
        // Row views are valid only during the callback, so each one is copied into owning strings
        // and bytes here.
        values.append(
            TreeValue{Utf8Text::decode(row.key), Utf8Text::decode(row.name), row.type, row.data.toByteArray()});
    });
    return values;
}

bool Registry::deleteTrees(const QString &childPrefix)
{
    // A key must be open: with none, the current path is the root, and this returns false instead
    // of deleting its children.
    if (m_root != RegistryRoot::CurrentUser || m_readOnly || !m_open)
        return false;
    const std::shared_ptr<RegistryStore> s = store(false);
    if (!s || !s->keyExists(m_current))
        return false;
    return store(true)->deleteTrees(m_current, childPrefix);
}
