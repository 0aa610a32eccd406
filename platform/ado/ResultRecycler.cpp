/*
 * Keeps the column storage of up to four recent results under their statement's text, emptied
 * lazily, so that a later read can reuse the reserved memory instead of growing it again. keep
 * replaces the entry of the same statement, puts the new one first and drops the oldest beyond the
 * count or the byte cap. take prefers the same statement and otherwise gives the most recent
 * entry. One store is shared by all threads under a mutex.
 */
#include "platform/ado/ResultRecycler.h"

#include <QMutex>

#include <list>

namespace {

constexpr size_t kKeptResults = 4;
// Bytes kept in all: beyond this, holding results would cost more memory than refilling them costs time.
constexpr size_t kMaxKeptBytes = size_t(1) << 30;

struct Kept
{
    QString statement;
    std::vector<ColumnData> columns;
    // Reserved bytes, not used ones, measured once at keep.
    size_t bytes = 0;
};

struct Store
{
    QMutex mutex;
    std::list<Kept> results; // most recent first
};

Store &store()
{
    static Store instance;
    return instance;
}

size_t reservedBytes(const std::vector<ColumnData> &columns)
{
    size_t bytes = 0;
    for (const ColumnData &column : columns)
        bytes += column.reservedBytes();
    return bytes;
}

} // namespace

void ResultRecycler::keep(const QString &statement, std::vector<ColumnData> columns)
{
    const size_t bytes = reservedBytes(columns);
    // A result larger than the whole cap is not kept, so a stored entry always fits on its own.
    if (statement.isEmpty() || columns.empty() || bytes > kMaxKeptBytes)
        return;
    // Emptied before the lock is taken.
    for (ColumnData &column : columns)
        column.clearLazily();
    // Declared before the lock, so the evicted columns are freed after the mutex is released.
    std::list<Kept> dropped;
    Store &s = store();
    const QMutexLocker lock(&s.mutex);
    for (auto it = s.results.begin(); it != s.results.end(); ++it) {
        if (it->statement == statement) {
            dropped.splice(dropped.end(), s.results, it);
            break;
        }
    }
    s.results.push_front(Kept{statement, std::move(columns), bytes});
    size_t total = 0;
    for (const Kept &kept : s.results)
        total += kept.bytes;
    // The new entry alone is within the cap, so eviction stops before reaching it.
    while (s.results.size() > kKeptResults || total > kMaxKeptBytes) {
        total -= s.results.back().bytes;
        dropped.splice(dropped.end(), s.results, std::prev(s.results.end()));
    }
}

std::vector<ColumnData> ResultRecycler::take(const QString &statement)
{
    Store &s = store();
    const QMutexLocker lock(&s.mutex);
    for (auto it = s.results.begin(); it != s.results.end(); ++it) {
        if (it->statement == statement) {
            std::vector<ColumnData> columns = std::move(it->columns);
            s.results.erase(it);
            return columns;
        }
    }
    // With no entry for this statement, the most recent one of any statement is handed out; with
    // none at all, an empty vector.
    if (s.results.empty())
        return {};
    std::vector<ColumnData> columns = std::move(s.results.front().columns);
    s.results.pop_front();
    return columns;
}

void ResultRecycler::clear()
{
    std::list<Kept> dropped;
    Store &s = store();
    const QMutexLocker lock(&s.mutex);
    // Swapping frees the kept columns after the mutex is released.
    dropped.swap(s.results);
}
