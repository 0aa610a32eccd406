/*
 * Forks a child that opens the SQLite file and holds a BEGIN IMMEDIATE transaction, talking to the
 * parent over two pipes. The ready pipe carries one 'y' or 'n', and release() closes the done pipe
 * to let the child commit and exit. fileValue reads one value from the same file over its own
 * read-only connection, joining one keys row per path level.
 */
#include "tests/support/StoreLock.h"

#include "platform/registry/RegistryStore.h"

#include <QFile>

#include <sqlite3.h>

#include <sys/wait.h>
#include <unistd.h>

StoreLock::StoreLock(const QString &path)
{
    int ready[2];
    int done[2];
    if (::pipe(ready) != 0)
        return;
    if (::pipe(done) != 0) {
        ::close(ready[0]);
        ::close(ready[1]);
        return;
    }
    const QByteArray file = QFile::encodeName(path);
    RegistryStore::closeAll();
    m_holder = ::fork();
    if (m_holder == 0) {
        ::close(ready[0]);
        ::close(done[1]);
        sqlite3 *db = nullptr;
        char answer = 'n';
        // BEGIN IMMEDIATE takes the write lock at once rather than at the first write.
        if (sqlite3_open(file.constData(), &db) == SQLITE_OK &&
            sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK)
            answer = 'y';
        (void)!::write(ready[1], &answer, 1);
        char byte;
        (void)!::read(done[0], &byte, 1);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        ::_exit(0);
    }
    ::close(ready[1]);
    ::close(done[0]);
    m_release = done[1];
    char answer = 'n';
    // If fork failed, m_holder is -1 and nothing is read, so locked() stays false.
    m_locked = m_holder > 0 && ::read(ready[0], &answer, 1) == 1 && answer == 'y';
    ::close(ready[0]);
}

StoreLock::~StoreLock()
{
    release();
}

void StoreLock::release()
{
    // Closing the write end lets the child finish and waitpid reaps it; the resets make a second
    // call do nothing.
    if (m_release >= 0) {
        ::close(m_release);
        m_release = -1;
    }
    if (m_holder > 0) {
        ::waitpid(m_holder, nullptr, 0);
        m_holder = -1;
    }
}

QString StoreLock::fileValue(const QString &path, const QStringList &keys, const QString &valueName)
{
    sqlite3 *db = nullptr;
    QString result = QStringLiteral("<absent>");
    // A failed open can still leave a handle behind, hence the close.
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return result;
    }
    // Each key's row has its parent's id and its name case-folded; the root is id 0.
    QByteArray sql = "SELECT v.data FROM vals v";
    for (qsizetype i = 0; i < keys.size(); ++i)
        sql += " JOIN keys k" + QByteArray::number(i) + " ON k" + QByteArray::number(i) + ".fold = ?" +
               QByteArray::number(i + 2) + " AND k" + QByteArray::number(i) +
               ".parent = " + (i == 0 ? QByteArray("0") : "k" + QByteArray::number(i - 1) + ".id");
    sql += " WHERE v.fold = ?1 AND v.key = " +
           (keys.isEmpty() ? QByteArray("0") : "k" + QByteArray::number(keys.size() - 1) + ".id");
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr) == SQLITE_OK) {
        const QByteArray name = valueName.toCaseFolded().toUtf8();
        sqlite3_bind_text(stmt, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        for (qsizetype i = 0; i < keys.size(); ++i) {
            const QByteArray key = keys.at(i).toCaseFolded().toUtf8();
            sqlite3_bind_text(stmt, int(i + 2), key.constData(), int(key.size()), SQLITE_TRANSIENT);
        }
        if (sqlite3_step(stmt) == SQLITE_ROW)
            result = QString::fromUtf8(static_cast<const char *>(sqlite3_column_blob(stmt, 0)),
                                       sqlite3_column_bytes(stmt, 0));
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return result;
}
