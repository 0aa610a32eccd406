#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

struct sqlite3;

// One SQLite store file of registry keys, shared by the registry objects of a thread. Keys are rows with a parent;
// names are matched through their case-folded form. Every write runs in an immediate transaction (or the open
// batch), so writers in other processes wait for each other instead of losing updates.
class RegistryStore
{
public:
    struct Value
    {
        int type = 0; // RegistryValueType
        QByteArray data;
    };

    // The store for path on this thread; forWrite creates the file (mode 0600) when it is missing. Null when
    // the file is missing and not for writing. Raises RegistryError when the file cannot be used for the purpose.
    static std::shared_ptr<RegistryStore> forPath(const QString &path, bool forWrite);

    ~RegistryStore();
    RegistryStore(const RegistryStore &) = delete;
    RegistryStore &operator=(const RegistryStore &) = delete;

    QString path() const { return m_path; }

    std::optional<qint64> findKey(const QStringList &path);
    qint64 createKey(const QStringList &path);
    QStringList subKeyNames(qint64 key);
    QStringList valueNames(qint64 key);
    std::optional<Value> value(qint64 key, const QString &name);
    void setValue(qint64 key, const QString &name, const Value &value);
    bool deleteValue(qint64 key, const QString &name);
    bool deleteTree(const QStringList &path);

    void beginBatch();
    void commitBatch();
    void rollbackBatch();

private:
    RegistryStore(const QString &path, sqlite3 *db, bool writable);
    class Statement;
    class WriteTransaction;

    void ensureSchema();
    [[noreturn]] void fail(const QString &what) const;
    void exec(const char *sql);

    QString m_path;
    sqlite3 *m_db = nullptr;
    bool m_writable = false;
    bool m_schemaChecked = false;
    int m_batchDepth = 0;
    bool m_batchFailed = false;
};
