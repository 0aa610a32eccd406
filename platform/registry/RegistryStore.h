#pragma once

#include "platform/registry/Registry.h"
#include "platform/registry/RegistryKeptWrites.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include <sys/types.h>

struct sqlite3;
struct sqlite3_stmt;

// One SQLite store file of registry keys, shared by the registry objects of a thread. Keys are rows with a parent;
// names are matched through their case-folded form and keep their spelling. Every write runs in an immediate
// transaction (or in the open batch), so writers in other processes wait for each other instead of losing updates.
// Paths are lists of key names from the root.
//
// A write or batch that finds the write lock held by another program after the wait does not fail: its writes are
// kept in memory (per store file, in order) and reach the store as soon as it is free; a timer tries every second,
// and every later write goes behind them. Reads see the kept writes meanwhile. The user is told once.
class RegistryStore
{
public:
    struct Value
    {
        int type = 0;    // RegistryValueType
        QByteArray data; // strings in UTF-8, DWORDs as four bytes little-endian, binary as is
    };

    // The store for path on this thread. Without forWrite: null when the file is missing, unreadable or not a
    // store, so reads find nothing. With forWrite: a missing file is created (mode 0600); a file that cannot be
    // used raises RegistryError naming it.
    static std::shared_ptr<RegistryStore> forPath(const QString &path, bool forWrite);
    // Drops this thread's open stores, for tests that replace files under the same name.
    static void closeAll();

    ~RegistryStore();
    RegistryStore(const RegistryStore &) = delete;
    RegistryStore &operator=(const RegistryStore &) = delete;

    QString path() const { return m_path; }

    bool keyExists(const QStringList &path);
    void createKey(const QStringList &path);
    QStringList subKeyNames(const QStringList &path);
    QStringList valueNames(const QStringList &path);
    std::optional<Value> value(const QStringList &path, const QString &name);
    // False when the key does not exist.
    bool setValue(const QStringList &path, const QString &name, const Value &value);
    bool deleteValue(const QStringList &path, const QString &name);
    // Deletes the key with everything below it; the root cannot be deleted.
    bool deleteTree(const QStringList &path);
    // Sets the text value valueName of each key below path that entries name (a child's name from nameOffset on,
    // and its text), creating path and the missing children, in one transaction: the bulk form of createKey and
    // setValue.
    void setChildTexts(const QStringList &path, const QString &valueName, int type,
                       std::span<const std::pair<QString, QString>> entries, qsizetype nameOffset = 0);

    // Calls visit for every key below path whose first name below path begins with childPrefix (without regard to
    // case), for every key below those, and for each of their values (with a valueName, only that value); a key
    // without values (or without that one) comes once with type None. One read snapshot; the cost follows the
    // number of keys visited, not the size of the store. visit must not use the store.
    void visitTree(const QStringList &path, const QString &childPrefix, const QString &valueName,
                   const std::function<void(const Registry::TreeRow &)> &visit);
    // Deletes the keys that visitTree would visit, with everything below them; false when there were none.
    bool deleteTrees(const QStringList &path, const QString &childPrefix);

    // Reads on this thread that met a store they could not read (not a missing one), and the last such error.
    static quint64 readFailureCount();
    static QString lastReadFailure();
    // How long writes on this thread wait for another program's write lock before raising RegistryLocked; returns
    // the wait before.
    static int setLockWait(int milliseconds);

    // The writes kept for the store at path while it was locked, and one try to write them, waiting for the lock
    // at most waitMs; false while some are still kept. A failure other than the lock raises, and the write that met
    // it is not tried again.
    static bool hasKeptWrites(const QString &path);
    static bool flushKeptWrites(const QString &path, int waitMs);
    // Tells the user through Registry::notice, once per run for each kind of trouble.
    static void tellLocked(const QString &path);
    static void tellUnreadable(const QString &path, const QString &reason);
    // Forgets the kept writes and what the user was told, for tests.
    static void resetTrouble();

    void beginBatch();
    void commitBatch();
    void rollbackBatch();
    bool inBatch() const { return m_batchDepth > 0; }

private:
    class Statement;
    friend class Statement;

    RegistryStore(const QString &path, sqlite3 *db, bool writable, dev_t device, ino_t inode);
    static std::shared_ptr<RegistryStore> open(const QString &path, bool forWrite);

    enum class Content { Store, Empty, Foreign };
    Content content();
    void createSchema();
    void switchToWal();
    std::optional<qint64> findKey(const QStringList &path);
    qint64 childKey(qint64 parent, const QString &name);
    qint64 batchKey(const QStringList &path, qsizetype length, bool create);
    qint64 insertKey(qint64 parent, const QString &name);
    void checkTree();
    // Runs body in a transaction of its own (or in the open batch). When the store is locked, kept() gives the write
    // to keep instead, and the write counts as done.
    template <typename K, typename F> bool write(K &&kept, F &&body);
    bool flushKept(int waitMs);
    void applyKept(const RegistryKeptWrites::Write &write);
    void keepLocked(RegistryKeptWrites::Write write);
    sqlite3_stmt *prepare(const char *sql);
    [[noreturn]] void fail(const QString &what) const;
    void exec(const char *sql);

    QString m_path;
    sqlite3 *m_db = nullptr;
    bool m_writable = false;
    dev_t m_device = 0;
    ino_t m_inode = 0;
    int m_batchDepth = 0;
    int m_writing = 0;
    // The open batch found the store locked: its writes are kept, each level's start marked for its rollback.
    bool m_keptBatch = false;
    std::vector<qsizetype> m_keptMarks;
    bool m_replaying = false;
    // Key ids by folded path, kept only while a batch holds the write lock: no other writer can change keys then.
    QHash<QString, qint64> m_batchKeys;
    QHash<const char *, sqlite3_stmt *> m_statements;
};
