#include "platform/registry/RegistryStore.h"

#include "platform/files/Utf8Text.h"
#include "platform/registry/RegistryDamage.h"
#include "platform/registry/RegistryError.h"
#include "platform/registry/RegistryLocked.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QThread>
#include <QTimer>

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <numeric>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace {

// "TVRG": marks a file as ours, so a foreign SQLite file is never taken for a store.
constexpr int applicationId = 0x54565247;
constexpr int schemaVersion = 1;
// The longest a write waits for another program's write lock: the window waits with it.
constexpr int busyTimeoutMs = 2000;
constexpr qint64 rootId = 0;
// Deeper than the Windows registry allows; a walk that gets there has met a damaged tree.
constexpr int maxDepth = 512;

QString fold(const QString &name)
{
    return name.toCaseFolded();
}

// Appends text in UTF-8, folded with fold, without the detour through copies for the plain ASCII most texts are.
void appendUtf8(QByteArray &out, QStringView text, bool folded)
{
    const qsizetype start = out.size();
    out.resize(start + text.size());
    char *to = out.data() + start;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= 0x80) {
            out.resize(start);
            out += folded ? text.toString().toCaseFolded().toUtf8() : text.toUtf8();
            return;
        }
        *to++ = char(folded && u >= 'A' && u <= 'Z' ? u + ('a' - 'A') : u);
    }
}

struct FileId
{
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
};

FileId fileId(const QString &path)
{
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    return {true, info.st_dev, info.st_ino};
}

using StoreCache = QHash<QString, std::shared_ptr<RegistryStore>>;

struct ReadFailures
{
    quint64 count = 0;
    QString last;
    int lockWaitMs = busyTimeoutMs;
};

ReadFailures &readFailures()
{
    thread_local ReadFailures failures;
    return failures;
}

void noteReadFailure(const QString &message)
{
    ++readFailures().count;
    readFailures().last = message;
}

StoreCache &storeCache()
{
    thread_local StoreCache cache;
    return cache;
}

// Writes kept per store file while another program holds it, and what the user has been told.
struct Trouble
{
    QHash<QString, RegistryKeptWrites> kept;
    bool retryScheduled = false;
};

Trouble &trouble()
{
    thread_local Trouble state;
    return state;
}

RegistryKeptWrites::Write keptWrite(RegistryKeptWrites::Kind kind, const QStringList &path, const QString &name = {},
                                    int type = 0, const QByteArray &data = {})
{
    RegistryKeptWrites::Write write;
    write.kind = kind;
    write.path = path;
    write.name = name;
    write.type = type;
    write.data = data;
    return write;
}

RegistryKeptWrites &keptWrites(const QString &path)
{
    return trouble().kept[path];
}

// What the user has been told, for the whole program: stores of other threads share it.
struct Told
{
    std::atomic<bool> locked = false;
    std::atomic<bool> unreadable = false;
};

Told &told()
{
    static Told state;
    return state;
}

void tell(const QString &text)
{
    if (Registry::notice)
        Registry::notice(text);
    else
        qWarning("%s", qUtf8Printable(text));
}

void scheduleRetry()
{
    Trouble &t = trouble();
    QCoreApplication *app = QCoreApplication::instance();
    // Only the program's own thread has the event loop a timer needs; other threads write theirs on their next write.
    if (t.retryScheduled || !app || QThread::currentThread() != app->thread())
        return;
    t.retryScheduled = true;
    QTimer::singleShot(1000, app, [] {
        Trouble &t = trouble();
        t.retryScheduled = false;
        for (const QString &path : t.kept.keys()) {
            try {
                RegistryStore::flushKeptWrites(path, 0);
            } catch (const std::exception &error) {
                // A timer has no caller to raise to.
                tell(QString::fromUtf8(error.what()));
            }
        }
    });
}

// SQLite's own point for copying the log into the store file after a commit.
constexpr int checkpointFrames = 1000;
// A log longer than this (in pages) is copied on a thread of its own: after the first save of a long list it holds
// some hundred megabytes, and copying them would double the wait for the save.
constexpr int asideFrames = 8192;

std::atomic<bool> &checkpointAsideRunning()
{
    static std::atomic<bool> running = false;
    return running;
}

// Copies the log of the store at path into its file through a connection of its own, as SQLite's passive
// checkpoint does: writers and readers go on meanwhile. One at a time; a later long commit starts the next.
void checkpointAside(const QByteArray &path)
{
    if (checkpointAsideRunning().exchange(true))
        return;
    std::thread([path] {
        sqlite3 *db = nullptr;
        if (sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK) {
            // Closing must neither copy nor delete the log: the file may have been replaced by then.
            sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
            sqlite3_busy_timeout(db, busyTimeoutMs);
            // A failed copy is left to the next commit, which tries again.
            sqlite3_wal_checkpoint_v2(db, "main", SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        }
        sqlite3_close(db);
        checkpointAsideRunning() = false;
    }).detach();
}

// In place of SQLite's automatic checkpoint: short logs are copied at once as it would, long ones aside.
int afterCommit(void *store, sqlite3 *db, const char *database, int frames)
{
    if (frames < checkpointFrames)
        return SQLITE_OK;
    if (frames >= asideFrames) {
        checkpointAside(QFile::encodeName(static_cast<RegistryStore *>(store)->path()));
        return SQLITE_OK;
    }
    sqlite3_wal_checkpoint(db, database);
    return SQLITE_OK;
}

} // namespace

// A cached prepared statement, reset and unbound when it goes out of scope.
class RegistryStore::Statement
{
public:
    Statement(RegistryStore &store, const char *sql)
        : m_store(store)
        , m_stmt(store.prepare(sql))
    {}
    ~Statement()
    {
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
    }

    Statement &bind(int index, qint64 value)
    {
        sqlite3_bind_int64(m_stmt, index, value);
        return *this;
    }
    Statement &bind(int index, const QString &text)
    {
        const QByteArray utf8 = text.toUtf8();
        sqlite3_bind_text(m_stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        return *this;
    }
    // UTF-8 bytes bound as text without checking them (range ends may hold bytes that UTF-8 never does).
    Statement &bindRaw(int index, const QByteArray &utf8)
    {
        sqlite3_bind_text(m_stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        return *this;
    }
    // UTF-8 text that stays alive and unchanged until the statement is reset.
    Statement &bindStatic(int index, QByteArrayView utf8)
    {
        sqlite3_bind_text(m_stmt, index, utf8.constData(), int(utf8.size()), SQLITE_STATIC);
        return *this;
    }
    Statement &bindBlob(int index, const QByteArray &data)
    {
        sqlite3_bind_blob(m_stmt, index, data.constData(), int(data.size()), SQLITE_TRANSIENT);
        return *this;
    }

    // True while a row is there; raises on errors.
    bool step()
    {
        const int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_ROW)
            return true;
        if (rc == SQLITE_DONE)
            return false;
        m_store.fail(QStringLiteral("Cannot use the registry store"));
    }

    qint64 integer(int column) const { return sqlite3_column_int64(m_stmt, column); }
    sqlite3_stmt *handle() const { return m_stmt; }
    QString text(int column) const
    {
        return Utf8Text::decode(QByteArrayView(reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column)),
                                               sqlite3_column_bytes(m_stmt, column)));
    }
    QByteArray blob(int column) const
    {
        const void *data = sqlite3_column_blob(m_stmt, column);
        return QByteArray(static_cast<const char *>(data), sqlite3_column_bytes(m_stmt, column));
    }

private:
    RegistryStore &m_store;
    sqlite3_stmt *m_stmt;
};

RegistryStore::RegistryStore(const QString &path, sqlite3 *db, bool writable, dev_t device, ino_t inode)
    : m_path(path)
    , m_db(db)
    , m_writable(writable)
    , m_device(device)
    , m_inode(inode)
{}

RegistryStore::~RegistryStore()
{
    for (sqlite3_stmt *stmt : std::as_const(m_statements))
        sqlite3_finalize(stmt);
    sqlite3_close(m_db);
}

std::shared_ptr<RegistryStore> RegistryStore::forPath(const QString &path, bool forWrite)
{
    StoreCache &cache = storeCache();
    auto it = cache.find(path);
    // Inside a batch the store stays the same whatever happens to the file, so writes in a loop skip the stat.
    if (it != cache.end() && it.value()->inBatch() && (!forWrite || it.value()->m_writable))
        return it.value();
    const FileId id = fileId(path);
    if (it != cache.end()) {
        const std::shared_ptr<RegistryStore> &store = it.value();
        const bool sameFile = id.exists && id.device == store->m_device && id.inode == store->m_inode;
        if (sameFile || store->inBatch()) {
            if (!forWrite || store->m_writable)
                return store;
        }
        cache.erase(it);
    }
    if (!id.exists && !forWrite)
        return nullptr;
    std::shared_ptr<RegistryStore> store = open(path, forWrite);
    if (store)
        cache.insert(path, store);
    return store;
}

void RegistryStore::closeAll()
{
    StoreCache &cache = storeCache();
    for (auto it = cache.begin(); it != cache.end();) {
        if (it.value()->inBatch())
            ++it;
        else
            it = cache.erase(it);
    }
}

std::shared_ptr<RegistryStore> RegistryStore::open(const QString &path, bool forWrite)
{
    const QByteArray nativePath = QFile::encodeName(path);
    if (forWrite && !QFileInfo::exists(path)) {
        const QString folder = QFileInfo(path).absolutePath();
        if (!QDir().mkpath(folder))
            throw RegistryError(QStringLiteral("Cannot create the folder %1 for the registry store").arg(folder));
        // Created here rather than by SQLite so the mode is 0600 from the first byte; the journal files that
        // SQLite adds take the mode of the database file.
        const int fd = ::open(nativePath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0)
            ::close(fd);
        else if (errno != EEXIST)
            throw RegistryError(QStringLiteral("Cannot create the registry store %1: %2")
                                    .arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    }

    sqlite3 *db = nullptr;
    int rc = sqlite3_open_v2(nativePath.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    bool writable = rc == SQLITE_OK && !sqlite3_db_readonly(db, "main");
    if (rc != SQLITE_OK && !forWrite) {
        sqlite3_close(db);
        db = nullptr;
        rc = sqlite3_open_v2(nativePath.constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
        writable = false;
    }
    if (rc != SQLITE_OK) {
        const QString reason = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close(db);
        if (!forWrite) {
            noteReadFailure(QStringLiteral("Cannot open the registry store %1: %2").arg(path, reason));
            return nullptr;
        }
        throw RegistryError(QStringLiteral("Cannot open the registry store %1: %2").arg(path, reason));
    }
    sqlite3_busy_timeout(db, busyTimeoutMs);
    sqlite3_extended_result_codes(db, 1);
    // With WAL this keeps the store consistent after a crash and only risks the last commits on power loss.
    sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    // Statement journals in memory: every many-row insert of a bulk write would otherwise first copy each page it
    // touches to a temporary file, in all some six times the size of a long list it writes.
    sqlite3_exec(db, "PRAGMA temp_store=MEMORY", nullptr, nullptr, nullptr);

    const FileId id = fileId(path);
    std::shared_ptr<RegistryStore> store(new RegistryStore(path, db, writable, id.device, id.inode));
    sqlite3_wal_hook(db, afterCommit, store.get());
    if (forWrite && !writable)
        throw RegistryError(QStringLiteral("The registry store %1 is read-only").arg(path));

    Content content = Content::Foreign;
    try {
        content = store->content();
    } catch (const RegistryError &) {
        if (forWrite)
            throw;
        return nullptr; // unreadable or not a database at all: reads find nothing
    }
    if (content == Content::Foreign) {
        const QString message = QStringLiteral("The file %1 is not a registry store; it was left unchanged").arg(path);
        if (forWrite)
            throw RegistryError(message);
        noteReadFailure(message);
        return nullptr;
    }
    if (content == Content::Empty) {
        if (!forWrite)
            return nullptr;
        store->createSchema();
    }
    return store;
}

RegistryStore::Content RegistryStore::content()
{
    // One statement reads both from one snapshot: read apart, another process creating the schema in between
    // would make a new store look foreign.
    Statement probe(*this, "SELECT (SELECT application_id FROM pragma_application_id),"
                           " (SELECT count(*) FROM sqlite_schema)");
    probe.step();
    if (probe.integer(0) == applicationId)
        return Content::Store;
    if (probe.integer(0) != 0)
        return Content::Foreign;
    return probe.integer(1) == 0 ? Content::Empty : Content::Foreign;
}

void RegistryStore::createSchema()
{
    switchToWal();
    exec("BEGIN IMMEDIATE");
    try {
        // Another process may have created the schema while we waited for the lock.
        const Content now = content();
        if (now == Content::Empty) {
            exec("CREATE TABLE keys(id INTEGER PRIMARY KEY, parent INTEGER NOT NULL, name TEXT NOT NULL,"
                 " fold TEXT NOT NULL)");
            exec("CREATE UNIQUE INDEX keys_by_parent ON keys(parent, fold)");
            exec("CREATE TABLE vals(key INTEGER NOT NULL, fold TEXT NOT NULL, name TEXT NOT NULL,"
                 " type INTEGER NOT NULL, data, PRIMARY KEY(key, fold)) WITHOUT ROWID");
            exec("INSERT INTO keys(id, parent, name, fold) VALUES (0, -1, '', '')");
            exec(QByteArray("PRAGMA application_id=" + QByteArray::number(applicationId)).constData());
            exec(QByteArray("PRAGMA user_version=" + QByteArray::number(schemaVersion)).constData());
        } else if (now == Content::Foreign) {
            throw RegistryError(
                QStringLiteral("The file %1 is not a registry store; it was left unchanged").arg(m_path));
        }
        exec("COMMIT");
    } catch (...) {
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

void RegistryStore::switchToWal()
{
    // WAL lets readers go on while another process writes; it must be set outside a transaction. The switch reads
    // the file header and then writes it, and SQLite fails that upgrade at once, without its busy wait, while
    // another process holds the write lock (as when both make the store at the same moment): so wait here.
    const QDeadlineTimer deadline(busyTimeoutMs);
    int pauseMs = 1;
    for (;;) {
        const int rc = sqlite3_exec(m_db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK)
            return;
        if ((rc & 0xFF) != SQLITE_BUSY || deadline.hasExpired())
            fail(QStringLiteral("Cannot use the registry store"));
        sqlite3_sleep(pauseMs);
        pauseMs = std::min(2 * pauseMs, 50);
    }
}

sqlite3_stmt *RegistryStore::prepare(const char *sql)
{
    sqlite3_stmt *&stmt = m_statements[sql];
    if (!stmt && sqlite3_prepare_v3(m_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK) {
        m_statements.remove(sql);
        fail(QStringLiteral("Cannot use the registry store"));
    }
    return stmt;
}

void RegistryStore::fail(const QString &what) const
{
    const QString message = QStringLiteral("%1 %2: %3").arg(what, m_path, QString::fromUtf8(sqlite3_errmsg(m_db)));
    if ((sqlite3_errcode(m_db) & 0xFF) == SQLITE_BUSY)
        throw RegistryLocked(QStringLiteral("The registry store %1 is locked by another program").arg(m_path), m_path);
    if (m_writing == 0)
        noteReadFailure(message);
    throw RegistryError(message);
}

quint64 RegistryStore::readFailureCount()
{
    return readFailures().count;
}

QString RegistryStore::lastReadFailure()
{
    return readFailures().last;
}

int RegistryStore::setLockWait(int milliseconds)
{
    return std::exchange(readFailures().lockWaitMs, milliseconds);
}

void RegistryStore::exec(const char *sql)
{
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        fail(QStringLiteral("Cannot use the registry store"));
}

template <typename K, typename F> bool RegistryStore::write(K &&kept, F &&body)
{
    if (!m_writable)
        throw RegistryError(QStringLiteral("The registry store %1 is read-only").arg(m_path));
    ++m_writing;
    const auto done = qScopeGuard([this] { --m_writing; });
    if (m_keptBatch) {
        keptWrites(m_path).append(kept());
        return true;
    }
    if (m_batchDepth > 0)
        return body();
    // Behind writes kept before, without waiting again while the store is still locked.
    if (!flushKept(0)) {
        keptWrites(m_path).append(kept());
        return true;
    }
    sqlite3_busy_timeout(m_db, readFailures().lockWaitMs);
    // Immediate: the write lock is taken before anything is read, so two writers never work from stale reads.
    try {
        exec("BEGIN IMMEDIATE");
    } catch (const RegistryLocked &) {
        keepLocked(kept());
        return true;
    }
    try {
        auto result = body();
        exec("COMMIT");
        return result;
    } catch (...) {
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

qint64 RegistryStore::childKey(qint64 parent, const QString &name)
{
    Statement find(*this, "SELECT id FROM keys WHERE parent = ? AND fold = ?");
    find.bind(1, parent).bind(2, fold(name));
    return find.step() ? find.integer(0) : -1;
}

qint64 RegistryStore::insertKey(qint64 parent, const QString &name)
{
    Statement insert(*this, "INSERT INTO keys(parent, name, fold) VALUES (?, ?, ?)");
    insert.bind(1, parent).bind(2, name).bind(3, fold(name));
    insert.step();
    return sqlite3_last_insert_rowid(m_db);
}

qint64 RegistryStore::batchKey(const QStringList &path, qsizetype length, bool create)
{
    if (length == 0)
        return rootId;
    QString folded;
    for (qsizetype i = 0; i < length; ++i) {
        if (i > 0)
            folded += u'\\';
        folded += fold(path.at(i));
    }
    if (const auto it = m_batchKeys.constFind(folded); it != m_batchKeys.cend())
        return it.value();
    const qint64 parent = batchKey(path, length - 1, create);
    if (parent < 0)
        return -1;
    qint64 id = childKey(parent, path.at(length - 1));
    if (id < 0 && create)
        id = insertKey(parent, path.at(length - 1));
    if (id >= 0)
        m_batchKeys.insert(folded, id);
    return id;
}

void RegistryStore::checkTree()
{
    // Every key is found from the root downwards, so a tree walk can only loop when the root has a parent: then
    // recursive queries over the keys below would never end.
    Statement loop(*this, "SELECT 1 FROM keys WHERE id = (SELECT parent FROM keys WHERE id = 0)");
    if (loop.step())
        throw RegistryDamage(
            QStringLiteral("The registry store %1 is damaged: its key tree loops back to its root").arg(m_path));
}

std::optional<qint64> RegistryStore::findKey(const QStringList &path)
{
    if (m_batchDepth > 0 && !m_keptBatch) {
        const qint64 id = batchKey(path, path.size(), false);
        return id < 0 ? std::nullopt : std::optional<qint64>(id);
    }
    qint64 id = rootId;
    for (const QString &name : path) {
        id = childKey(id, name);
        if (id < 0)
            return std::nullopt;
    }
    return id;
}

bool RegistryStore::keyExists(const QStringList &path)
{
    if (!m_replaying) {
        if (const std::optional<bool> kept = keptWrites(m_path).keyExists(path))
            return *kept;
    }
    return findKey(path).has_value();
}

void RegistryStore::createKey(const QStringList &path)
{
    const auto kept = [&] { return keptWrite(RegistryKeptWrites::Kind::CreateKey, path); };
    write(kept, [&] {
        if (m_batchDepth > 0)
            return batchKey(path, path.size(), true) >= 0;
        qint64 id = rootId;
        for (const QString &name : path) {
            qint64 child = childKey(id, name);
            if (child < 0)
                child = insertKey(id, name);
            id = child;
        }
        return true;
    });
}

QStringList RegistryStore::subKeyNames(const QStringList &path)
{
    QStringList names;
    if (const std::optional<qint64> id = findKey(path)) {
        Statement list(*this, "SELECT name FROM keys WHERE parent = ? ORDER BY fold");
        list.bind(1, *id);
        while (list.step())
            names.append(list.text(0));
    }
    if (!m_replaying)
        keptWrites(m_path).adjustSubKeyNames(path, names);
    return names;
}

QStringList RegistryStore::valueNames(const QStringList &path)
{
    QStringList names;
    if (const std::optional<qint64> id = findKey(path)) {
        Statement list(*this, "SELECT name FROM vals WHERE key = ? ORDER BY fold");
        list.bind(1, *id);
        while (list.step())
            names.append(list.text(0));
    }
    if (!m_replaying)
        keptWrites(m_path).adjustValueNames(path, names);
    return names;
}

std::optional<RegistryStore::Value> RegistryStore::value(const QStringList &path, const QString &name)
{
    if (!m_replaying) {
        if (const auto kept = keptWrites(m_path).value(path, name))
            return *kept ? std::optional<Value>(Value{(*kept)->type, (*kept)->data}) : std::nullopt;
    }
    const std::optional<qint64> id = findKey(path);
    if (!id)
        return std::nullopt;
    Statement read(*this, "SELECT type, data FROM vals WHERE key = ? AND fold = ?");
    read.bind(1, *id).bind(2, fold(name));
    if (!read.step())
        return std::nullopt;
    return Value{int(read.integer(0)), read.blob(1)};
}

bool RegistryStore::setValue(const QStringList &path, const QString &name, const Value &value)
{
    const auto kept = [&] { return keptWrite(RegistryKeptWrites::Kind::SetValue, path, name, value.type, value.data); };
    return write(kept, [&] {
        const std::optional<qint64> id = findKey(path);
        if (!id)
            return false;
        // The first spelling of a name stays, as the Windows registry keeps it.
        Statement upsert(*this, "INSERT INTO vals(key, fold, name, type, data) VALUES (?, ?, ?, ?, ?)"
                                " ON CONFLICT(key, fold) DO UPDATE SET type = excluded.type, data = excluded.data");
        upsert.bind(1, *id).bind(2, fold(name)).bind(3, name).bind(4, value.type).bindBlob(5, value.data);
        upsert.step();
        return true;
    });
}

bool RegistryStore::deleteValue(const QStringList &path, const QString &name)
{
    const auto kept = [&] { return keptWrite(RegistryKeptWrites::Kind::DeleteValue, path, name); };
    return write(kept, [&] {
        const std::optional<qint64> id = findKey(path);
        if (!id)
            return false;
        Statement erase(*this, "DELETE FROM vals WHERE key = ? AND fold = ?");
        erase.bind(1, *id).bind(2, fold(name));
        erase.step();
        return sqlite3_changes(m_db) > 0;
    });
}

bool RegistryStore::deleteTree(const QStringList &path)
{
    if (path.isEmpty())
        return false;
    const auto kept = [&] { return keptWrite(RegistryKeptWrites::Kind::DeleteTree, path); };
    return write(kept, [&] {
        const std::optional<qint64> id = findKey(path);
        if (!id)
            return false;
        checkTree();
        Statement values(*this, "WITH RECURSIVE tree(id) AS (SELECT ? UNION"
                                " SELECT keys.id FROM keys JOIN tree ON keys.parent = tree.id)"
                                " DELETE FROM vals WHERE key IN tree");
        values.bind(1, *id);
        values.step();
        Statement keys(*this, "WITH RECURSIVE tree(id) AS (SELECT ? UNION"
                              " SELECT keys.id FROM keys JOIN tree ON keys.parent = tree.id)"
                              " DELETE FROM keys WHERE id IN tree");
        keys.bind(1, *id);
        keys.step();
        m_batchKeys.clear();
        return true;
    });
}

namespace {

// Rows one multi-row statement of setChildTexts writes: a statement per row would cost more than the row.
constexpr int kRowsPerInsert = 64;

// An INSERT of kRowsPerInsert rows and one of a single row: head, the rows' placeholders, tail.
struct RowsStatement
{
    RowsStatement(const char *head, const char *row, const char *tail)
        : single(QByteArray(head) + row + tail)
    {
        group = head;
        for (int i = 0; i < kRowsPerInsert; ++i)
            group += (i ? "," : "") + QByteArray(row);
        group += tail;
    }

    QByteArray group;
    QByteArray single;
};

} // namespace

void RegistryStore::setChildTexts(const QStringList &path, const QString &valueName, int type,
                                  std::span<const std::pair<QString, QString>> entries, qsizetype nameOffset)
{
    const auto kept = [&] {
        RegistryKeptWrites::Write write = keptWrite(RegistryKeptWrites::Kind::SetChildTexts, path, valueName, type);
        write.children.reserve(entries.size());
        for (const auto &[name, text] : entries)
            write.children.emplace_back(name.mid(nameOffset), text);
        return write;
    };
    write(kept, [&] {
        qint64 parent = rootId;
        if (m_batchDepth > 0) {
            parent = batchKey(path, path.size(), true);
        } else {
            for (const QString &name : path) {
                qint64 child = childKey(parent, name);
                parent = child < 0 ? insertKey(parent, name) : child;
            }
        }
        // New keys get their ids here, so that they can be written many to a statement.
        Statement top(*this, "SELECT max(id) FROM keys");
        top.step();
        qint64 nextId = top.integer(0) + 1;

        // The texts stay alive while their statements are cached. A key written without a lookup first may be
        // there already: then the row is left out and the key's own id looked up afterwards.
        static const RowsStatement keyRows("INSERT INTO keys(id, parent, name, fold) VALUES ", "(?, ?, ?, ?)",
                                           " ON CONFLICT(parent, fold) DO NOTHING");
        static const RowsStatement valueRows("INSERT INTO vals(key, fold, name, type, data) VALUES ", "(?, ?, ?, ?, ?)",
                                             " ON CONFLICT(key, fold) DO UPDATE SET type = excluded.type,"
                                             " data = excluded.data");
        const QByteArray valueFold = fold(valueName).toUtf8();
        const QByteArray valueSpelling = valueName.toUtf8();

        // The names, folds and texts of this write lie end to end in one buffer: thousands of short texts would
        // each cost an allocation of their own. Spans into it stay valid as it grows.
        QByteArray texts;
        struct Span
        {
            qsizetype at;
            qsizetype size;
        };
        const auto append = [&texts](QStringView text, bool folded) {
            const qsizetype at = texts.size();
            appendUtf8(texts, text, folded);
            return Span{at, texts.size() - at};
        };
        const auto view = [&texts](Span span) { return QByteArrayView(texts.constData() + span.at, span.size); };
        struct KeyRow
        {
            qint64 id;
            Span name;
            Span fold;
        };
        struct ValueRow
        {
            qint64 key;
            Span data;
        };
        std::vector<KeyRow> keys;
        std::vector<ValueRow> values;
        keys.reserve(kRowsPerInsert);
        values.reserve(2 * kRowsPerInsert);

        Statement find(*this, "SELECT id FROM keys WHERE parent = ?1 AND fold = ?2");
        find.bind(1, parent);
        auto lookUp = [&](QByteArrayView folded) {
            sqlite3_bind_text(find.handle(), 2, folded.constData(), int(folded.size()), SQLITE_STATIC);
            const qint64 id = find.step() ? find.integer(0) : -1;
            sqlite3_reset(find.handle());
            return id;
        };

        // Full groups of rows go in one statement each, the rest one by one; after(from, count) follows each.
        auto flush = [&](auto &rows, const RowsStatement &statement, int columns, auto bindRow, auto after) {
            size_t done = 0;
            while (done < rows.size()) {
                const bool full = rows.size() - done >= size_t(kRowsPerInsert);
                Statement insert(*this, full ? statement.group.constData() : statement.single.constData());
                const size_t count = full ? size_t(kRowsPerInsert) : 1;
                for (size_t i = 0; i < count; ++i)
                    bindRow(insert, int(i) * columns, rows[done + i]);
                insert.step();
                after(done, count);
                done += count;
            }
            rows.clear();
        };
        // After a run of keys that were not there, the next ones are written without looking them up first (the
        // first save of a long list); a key found there already ends that.
        constexpr int missesBeforeGuessing = 16;
        int misses = 0;
        bool guessing = false;
        bool guessedKeys = false; // among the keys not yet written
        // Keys written unlooked-for that were there already: their ids as guessed and as found.
        std::vector<std::pair<qint64, qint64>> found;
        auto flushKeys = [&] {
            guessedKeys = false;
            flush(
                keys, keyRows, 4,
                [&](Statement &insert, int at, const KeyRow &row) {
                    insert.bind(at + 1, row.id).bind(at + 2, parent).bindStatic(at + 3, view(row.name));
                    insert.bindStatic(at + 4, view(row.fold));
                },
                [&](size_t from, size_t count) {
                    if (size_t(sqlite3_changes(m_db)) == count)
                        return;
                    guessing = false;
                    misses = 0;
                    for (size_t i = from; i < from + count; ++i) {
                        const qint64 id = lookUp(view(keys[i].fold));
                        if (id != keys[i].id)
                            found.emplace_back(keys[i].id, id);
                    }
                });
        };
        auto flushValues = [&] {
            for (const auto &[guessed, id] : found) {
                for (ValueRow &row : values) {
                    if (row.key == guessed)
                        row.key = id;
                }
            }
            found.clear();
            flush(
                values, valueRows, 5,
                [&](Statement &upsert, int at, const ValueRow &row) {
                    upsert.bind(at + 1, row.key).bindStatic(at + 2, valueFold).bindStatic(at + 3, valueSpelling);
                    upsert.bind(at + 4, type);
                    sqlite3_bind_blob(upsert.handle(), at + 5, texts.constData() + row.data.at, int(row.data.size),
                                      SQLITE_STATIC);
                },
                [](size_t, size_t) {});
        };

        // Entries go in the order of the (parent, fold) index, so that the lookups walk it forwards and new keys
        // land at its end; the sort is stable, so of one name given twice the first spelling and the last text stay.
        qsizetype length = 0;
        for (const auto &entry : entries)
            length += 2 * (entry.first.size() - nameOffset) + entry.second.size();
        texts.reserve(length);
        std::vector<Span> folds;
        folds.reserve(entries.size());
        for (const auto &entry : entries)
            folds.push_back(append(QStringView(entry.first).mid(nameOffset), true));
        std::vector<size_t> order(entries.size());
        std::iota(order.begin(), order.end(), size_t(0));
        const auto byFold = [&](size_t a, size_t b) { return view(folds[a]) < view(folds[b]); };
        if (!std::is_sorted(order.begin(), order.end(), byFold))
            std::stable_sort(order.begin(), order.end(), byFold);

        std::optional<Span> previousFold;
        qint64 previousId = -1;
        for (const size_t at : order) {
            const Span folded = folds[at];
            qint64 id = -1;
            if (previousFold && view(*previousFold) == view(folded)) {
                id = previousId; // the same key again, maybe not yet written
            } else if (!guessing) {
                id = lookUp(view(folded));
                misses = id < 0 ? misses + 1 : 0;
                guessing = misses >= missesBeforeGuessing;
            }
            if (id < 0) {
                // The first spelling of a name stays, as createKey keeps it.
                id = nextId++;
                keys.push_back({id, append(QStringView(entries[at].first).mid(nameOffset), false), folded});
                guessedKeys = guessedKeys || guessing;
            }
            previousFold = folded;
            previousId = id;
            values.push_back({id, append(entries[at].second, false)});
            if (keys.size() >= size_t(kRowsPerInsert)) {
                flushKeys();
                flushValues();
            } else if (!guessedKeys && values.size() >= size_t(kRowsPerInsert)) {
                // Values wait only for keys whose ids may change.
                flushValues();
            }
        }
        flushKeys();
        flushValues();
        return true;
    });
}

namespace {

// The upper end of the range of folded names that begin with prefix: no UTF-8 text holds the byte 0xFF, so every
// such name sorts below prefix + 0xFF and every other name above prefix sorts above it.
QByteArray prefixEnd(const QByteArray &prefix)
{
    return prefix + char(0xFF);
}

} // namespace

namespace {

QByteArrayView textView(sqlite3_stmt *stmt, int column)
{
    return QByteArrayView(reinterpret_cast<const char *>(sqlite3_column_text(stmt, column)),
                          sqlite3_column_bytes(stmt, column));
}

// Name, type and data of a value from three columns from column on; a null type is a key without the value.
void readValue(sqlite3_stmt *stmt, int column, Registry::TreeRow &row)
{
    if (sqlite3_column_type(stmt, column + 1) == SQLITE_NULL) {
        row.name = {};
        row.type = RegistryValueType::None;
        row.data = {};
        return;
    }
    row.name = textView(stmt, column);
    row.type = RegistryValueType(sqlite3_column_int(stmt, column + 1));
    row.data = QByteArrayView(static_cast<const char *>(sqlite3_column_blob(stmt, column + 2)),
                              sqlite3_column_bytes(stmt, column + 2));
}

Registry::TreeRow treeRow(sqlite3_stmt *stmt)
{
    Registry::TreeRow row;
    row.key = textView(stmt, 0);
    readValue(stmt, 1, row);
    return row;
}

} // namespace

void RegistryStore::visitTree(const QStringList &path, const QString &childPrefix, const QString &valueName,
                              const std::function<void(const Registry::TreeRow &)> &visit)
{
    const std::optional<qint64> id = findKey(path);
    if (!id)
        return;
    checkTree();
    const QByteArray low = fold(childPrefix).toUtf8();
    const QByteArray high = prefixEnd(low);
    // The statements below read one snapshot; inside a batch the batch's transaction is that snapshot.
    const bool ownSnapshot = m_batchDepth == 0 || m_keptBatch;
    if (ownSnapshot)
        exec("BEGIN");
    struct EndSnapshot
    {
        sqlite3 *db;
        bool own;
        ~EndSnapshot()
        {
            if (own)
                sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        }
    } endSnapshot{m_db, ownSnapshot};

    // The first level: keys of one parent in a range of the (parent, fold) index.
    Statement span(*this, "SELECT count(*), min(id), max(id) FROM keys WHERE parent = ?1 AND fold >= ?2 AND fold < ?3");
    span.bind(1, *id).bindRaw(2, low).bindRaw(3, high);
    span.step();
    const qint64 count = span.integer(0);
    const qint64 first = span.integer(1);
    const qint64 last = span.integer(2);
    if (count > 0 && last - first < 4 * count + 1024) {
        // Keys made together have neighbouring ids: scanning both tables over the id range and merging costs far
        // less than looking up each key's values on its own.
        Statement keys(*this, "SELECT id, name FROM keys WHERE id BETWEEN ?4 AND ?5 AND +parent = ?1"
                              " AND fold >= ?2 AND fold < ?3 ORDER BY id");
        keys.bind(1, *id).bindRaw(2, low).bindRaw(3, high).bind(4, first).bind(5, last);
        Statement values(*this, "SELECT key, name, type, data FROM vals WHERE key BETWEEN ?1 AND ?2"
                                " AND (?3 IS NULL OR fold = ?3) ORDER BY key");
        values.bind(1, first).bind(2, last);
        if (!valueName.isNull())
            values.bind(3, fold(valueName));
        bool valueRow = values.step();
        while (keys.step()) {
            const qint64 key = keys.integer(0);
            while (valueRow && values.integer(0) < key)
                valueRow = values.step();
            Registry::TreeRow row;
            row.key = textView(keys.handle(), 1);
            if (!valueRow || values.integer(0) != key) {
                visit(row);
                continue;
            }
            while (valueRow && values.integer(0) == key) {
                readValue(values.handle(), 1, row);
                visit(row);
                valueRow = values.step();
            }
        }
    } else if (count > 0) {
        Statement joined(*this, "SELECT k.name, v.name, v.type, v.data FROM keys k"
                                " LEFT JOIN vals v ON v.key = k.id AND (?4 IS NULL OR v.fold = ?4)"
                                " WHERE k.parent = ?1 AND k.fold >= ?2 AND k.fold < ?3");
        joined.bind(1, *id).bindRaw(2, low).bindRaw(3, high);
        if (!valueName.isNull())
            joined.bind(4, fold(valueName));
        while (joined.step())
            visit(treeRow(joined.handle()));
    }
    if (count == 0)
        return;
    // Deeper levels are rare: when no key at all has a parent in the id range of the first level, none exists.
    Statement anyChild(*this, "SELECT 1 FROM keys WHERE parent BETWEEN ?1 AND ?2 LIMIT 1");
    anyChild.bind(1, first).bind(2, last);
    if (!anyChild.step())
        return;
    // One index probe per first-level key finds their children; the depth bound is a second guard against loops.
    Statement deeper(*this, "WITH RECURSIVE tree(id, path, depth) AS ("
                            " SELECT c.id, k.name || '\\' || c.name, 2 FROM keys k JOIN keys c ON c.parent = k.id"
                            " WHERE k.parent = ?1 AND k.fold >= ?2 AND k.fold < ?3"
                            " UNION ALL"
                            " SELECT keys.id, tree.path || '\\' || keys.name, tree.depth + 1 FROM keys"
                            " JOIN tree ON keys.parent = tree.id WHERE tree.depth < ?5)"
                            " SELECT tree.path, vals.name, vals.type, vals.data FROM tree"
                            " LEFT JOIN vals ON vals.key = tree.id AND (?4 IS NULL OR vals.fold = ?4)");
    deeper.bind(1, *id).bindRaw(2, low).bindRaw(3, high).bind(5, maxDepth);
    if (!valueName.isNull())
        deeper.bind(4, fold(valueName));
    while (deeper.step())
        visit(treeRow(deeper.handle()));
}

bool RegistryStore::deleteTrees(const QStringList &path, const QString &childPrefix)
{
    const auto kept = [&] { return keptWrite(RegistryKeptWrites::Kind::DeleteTrees, path, childPrefix); };
    return write(kept, [&] {
        const std::optional<qint64> id = findKey(path);
        if (!id)
            return false;
        checkTree();
        const QByteArray low = fold(childPrefix).toUtf8();
        const QByteArray high = prefixEnd(low);
        Statement values(*this, "WITH RECURSIVE tree(id) AS ("
                                " SELECT id FROM keys WHERE parent = ?1 AND fold >= ?2 AND fold < ?3"
                                " UNION SELECT keys.id FROM keys JOIN tree ON keys.parent = tree.id)"
                                " DELETE FROM vals WHERE key IN tree");
        values.bind(1, *id).bindRaw(2, low).bindRaw(3, high);
        values.step();
        Statement keys(*this, "WITH RECURSIVE tree(id) AS ("
                              " SELECT id FROM keys WHERE parent = ?1 AND fold >= ?2 AND fold < ?3"
                              " UNION SELECT keys.id FROM keys JOIN tree ON keys.parent = tree.id)"
                              " DELETE FROM keys WHERE id IN tree");
        keys.bind(1, *id).bindRaw(2, low).bindRaw(3, high);
        keys.step();
        m_batchKeys.clear();
        return sqlite3_changes(m_db) > 0;
    });
}

void RegistryStore::beginBatch()
{
    if (!m_writable)
        throw RegistryError(QStringLiteral("The registry store %1 is read-only").arg(m_path));
    // The outer batch holds the write lock; inner ones are savepoints so they can be undone alone.
    ++m_writing;
    const auto done = qScopeGuard([this] { --m_writing; });
    if (m_batchDepth == 0) {
        // Behind writes kept before; a store still locked keeps this batch's writes too, without a second wait.
        bool locked = !flushKept(0);
        if (!locked) {
            sqlite3_busy_timeout(m_db, readFailures().lockWaitMs);
            try {
                exec("BEGIN IMMEDIATE");
            } catch (const RegistryLocked &) {
                locked = true;
                tellLocked(m_path);
            }
        }
        m_keptBatch = locked;
    }
    if (m_keptBatch)
        m_keptMarks.push_back(keptWrites(m_path).size());
    else if (m_batchDepth > 0)
        exec("SAVEPOINT batch");
    ++m_batchDepth;
}

void RegistryStore::commitBatch()
{
    if (m_batchDepth == 0)
        return;
    if (m_keptBatch) {
        m_keptMarks.pop_back();
        if (--m_batchDepth == 0) {
            m_keptBatch = false;
            scheduleRetry();
        }
        return;
    }
    exec(m_batchDepth == 1 ? "COMMIT" : "RELEASE batch");
    if (--m_batchDepth == 0)
        m_batchKeys.clear();
}

void RegistryStore::rollbackBatch()
{
    if (m_batchDepth == 0)
        return;
    if (m_keptBatch) {
        keptWrites(m_path).truncate(m_keptMarks.back());
        m_keptMarks.pop_back();
        if (--m_batchDepth == 0)
            m_keptBatch = false;
        return;
    }
    // Keys made inside the undone part are gone again.
    m_batchKeys.clear();
    if (--m_batchDepth == 0)
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    else
        sqlite3_exec(m_db, "ROLLBACK TO batch; RELEASE batch", nullptr, nullptr, nullptr);
}

void RegistryStore::keepLocked(RegistryKeptWrites::Write write)
{
    keptWrites(m_path).append(std::move(write));
    tellLocked(m_path);
    scheduleRetry();
}

bool RegistryStore::flushKept(int waitMs)
{
    RegistryKeptWrites &kept = keptWrites(m_path);
    if (kept.isEmpty())
        return true;
    if (m_batchDepth > 0 || m_replaying)
        return false;
    sqlite3_busy_timeout(m_db, waitMs);
    try {
        exec("BEGIN IMMEDIATE");
    } catch (const RegistryLocked &) {
        scheduleRetry();
        return false;
    }
    // The kept writes run as one batch of this transaction, reading the store as it is now.
    m_batchDepth = 1;
    m_replaying = true;
    const auto end = qScopeGuard([this] {
        m_batchDepth = 0;
        m_replaying = false;
        m_batchKeys.clear();
    });
    qsizetype done = 0;
    try {
        for (; done < kept.size(); ++done)
            applyKept(kept.at(done));
        exec("COMMIT");
    } catch (...) {
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        // The write that met the failure is not tried again and again; the others wait for the next try. A failed
        // commit keeps them all.
        kept.dropAt(done);
        throw;
    }
    kept.truncate(0);
    return true;
}

void RegistryStore::applyKept(const RegistryKeptWrites::Write &write)
{
    using Kind = RegistryKeptWrites::Kind;
    switch (write.kind) {
    case Kind::CreateKey:
        createKey(write.path);
        break;
    case Kind::SetValue:
        setValue(write.path, write.name, Value{write.type, write.data});
        break;
    case Kind::DeleteValue:
        deleteValue(write.path, write.name);
        break;
    case Kind::DeleteTree:
        deleteTree(write.path);
        break;
    case Kind::SetChildTexts:
        setChildTexts(write.path, write.name, write.type, write.children);
        break;
    case Kind::DeleteTrees:
        deleteTrees(write.path, write.name);
        break;
    }
}

bool RegistryStore::hasKeptWrites(const QString &path)
{
    const Trouble &t = trouble();
    const auto it = t.kept.constFind(path);
    return it != t.kept.cend() && !it->isEmpty();
}

bool RegistryStore::flushKeptWrites(const QString &path, int waitMs)
{
    if (!hasKeptWrites(path))
        return true;
    const std::shared_ptr<RegistryStore> store = forPath(path, true);
    const int before = setLockWait(waitMs);
    const auto restore = qScopeGuard([before] { setLockWait(before); });
    return store->flushKept(waitMs);
}

void RegistryStore::tellLocked(const QString &path)
{
    if (!told().locked.exchange(true))
        tell(QStringLiteral("The settings store %1 is in use by another program. The changed settings are kept and "
                            "saved as soon as the store is free.")
                 .arg(path));
}

void RegistryStore::tellUnreadable(const QString &path, const QString &reason)
{
    if (!told().unreadable.exchange(true))
        tell(QStringLiteral("The settings store %1 cannot be read: %2. The settings read before are kept, and no "
                            "default is written over a stored setting.")
                 .arg(path, reason));
}

void RegistryStore::resetTrouble()
{
    trouble().kept.clear();
    told().locked = false;
    told().unreadable = false;
}
