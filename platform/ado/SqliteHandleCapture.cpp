/*
 * Records the first SQLite connection opened on a thread between begin and end. It uses an
 * automatic extension, which SQLite calls for every new connection, and thread-local state so that
 * threads do not see each other's connections.
 */
#include "platform/ado/SqliteHandleCapture.h"

#include <sqlite3.h>

#include <mutex>

namespace {

thread_local bool t_watching = false;
thread_local sqlite3 *t_opened = nullptr;

int noteOpened(sqlite3 *db, char **, const sqlite3_api_routines *)
{
    // Later connections on the same thread are ignored until end resets the state.
    if (t_watching && !t_opened)
        t_opened = db;
    return SQLITE_OK;
}

} // namespace

void SqliteHandleCapture::begin()
{
    static std::once_flag registered;
    // SQLite would otherwise call the hook once more for each registration, so it is registered
    // only once per process.
    std::call_once(registered, [] { sqlite3_auto_extension(reinterpret_cast<void (*)()>(noteOpened)); });
    t_opened = nullptr;
    t_watching = true;
}

sqlite3 *SqliteHandleCapture::end()
{
    t_watching = false;
    sqlite3 *opened = t_opened;
    t_opened = nullptr;
    return opened;
}
