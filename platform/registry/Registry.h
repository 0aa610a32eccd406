#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <span>
#include <utility>

class RegistryStore;

enum class RegistryRoot { CurrentUser, LocalMachine, ClassesRoot };

enum class RegistryValueType { None, String, ExpandString, Dword, Binary };

// The per-user registry: keys hold subkeys and typed values. Names compare without regard to case (Unicode case
// folding) and keep their spelling; "\" is the only separator. Only HKEY_CURRENT_USER is backed: the other roots
// read as empty and refuse writes.
//
// Like the Windows registry object, an instance has a current key: openKey() makes a key current, and paths that
// begin with "\" start at the root while others start at the current key. Read failures of existence tests give
// false; reads of values that have another type and every failed write raise RegistryError.
class Registry
{
public:
    explicit Registry(RegistryRoot root = RegistryRoot::CurrentUser);
    ~Registry();
    Registry(const Registry &) = delete;
    Registry &operator=(const Registry &) = delete;

    RegistryRoot rootKey() const { return m_root; }
    void setRootKey(RegistryRoot root);

    // Makes the key current; creates missing keys along the path when canCreate. False when it does not open.
    bool openKey(const QString &key, bool canCreate);
    bool openKeyReadOnly(const QString &key);
    void closeKey();
    QString currentPath() const;
    bool isReadOnly() const { return m_readOnly; }

    bool keyExists(const QString &key) const;
    bool valueExists(const QString &name) const;
    RegistryValueType valueType(const QString &name) const;
    bool hasSubKeys() const;
    QStringList keyNames() const;
    QStringList valueNames() const;

    // Empty text when the value is absent; RegistryError when it is not a string.
    QString readString(const QString &name) const;
    // RegistryError when the value is absent or not a DWORD.
    qint32 readInteger(const QString &name) const;
    QByteArray readBinaryData(const QString &name) const;

    void writeString(const QString &name, const QString &value);
    void writeExpandString(const QString &name, const QString &value);
    void writeInteger(const QString &name, qint32 value);
    void writeBinaryData(const QString &name, const QByteArray &value);
    // Writes the string (or expandable string) value valueName into each child of the current key that children
    // names (from nameOffset on: a key name without "\\") with its text, creating missing children, in one store
    // transaction.
    void writeChildStrings(std::span<const std::pair<QString, QString>> children, qsizetype nameOffset,
                           const QString &valueName, RegistryValueType type = RegistryValueType::String);

    // Deletes the key with every subkey and value below it; false when it did not exist or could not be deleted.
    bool deleteKey(const QString &key);
    bool deleteValue(const QString &name);

    // One key below the current key and one of its values, as visitTree passes them: views valid during the call.
    struct TreeRow
    {
        QByteArrayView key;  // UTF-8 path below the current key, names as spelt, "\\" between them
        QByteArrayView name; // UTF-8 value name
        RegistryValueType type = RegistryValueType::None; // None: the key holds no such value
        QByteArrayView data;
    };
    // The same, owning its data, as readTree lists them.
    struct TreeValue
    {
        QString key;
        QString name;
        RegistryValueType type = RegistryValueType::None;
        QByteArray data;

        // The text of a string value; empty for other types.
        QString text() const;
    };
    // Every key below the current key whose name (the first one below it) begins with childPrefix without regard to
    // case, every key below those, and their values, from one read snapshot of the store. With valueName set, only
    // that value is read of each key. Keys without values come once with type None. Nothing when the store cannot
    // be read. visit must not use the registry.
    void visitTree(const QString &childPrefix, const QString &valueName,
                   const std::function<void(const TreeRow &)> &visit) const;
    QList<TreeValue> readTree(const QString &childPrefix = QString(), const QString &valueName = QString()) const;
    // Deletes the keys that readTree lists with everything below them; false when there were none or they could not be
    // deleted.
    bool deleteTrees(const QString &childPrefix);

    // The file behind HKEY_CURRENT_USER: $TEVRANDI_REGISTRY, else $XDG_CONFIG_HOME/tevrandi/registry.db.
    static QString storePath();

    // Tells the user of trouble with the store (locked by another program, unreadable); unset, the text goes to
    // the log. Each kind is told once per run.
    static inline std::function<void(const QString &text)> notice;
    // Writes to that store kept in memory while another program held it locked, and one try to write them (waiting
    // at most waitMs for the lock); false while some are still kept.
    static bool hasKeptWrites();
    static bool flushKeptWrites(int waitMs = 0);
    // A read that met a store it could not read: told once, naming the file.
    static void reportUnreadable(const QString &reason);

private:
    QStringList resolve(const QString &key) const;
    std::shared_ptr<RegistryStore> store(bool forWrite) const;
    void requireWritable() const;

    RegistryRoot m_root;
    QStringList m_current; // components of the current key; empty is the root
    bool m_open = false;
    bool m_readOnly = false;
};
