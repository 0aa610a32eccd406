#pragma once

struct sqlite3;

// Finds the SQLite connection that the SQLite ODBC driver opens, so that results can be read from SQLite itself:
// the driver hands every value over as text, which loses the kind SQLite stored it as and a real's last digits.
// The driver runs on the process's own libsqlite3, whose automatic extensions see every connection it opens.
class SqliteHandleCapture
{
public:
    SqliteHandleCapture() = delete;

    // Starts noting the connections opened on this thread.
    static void begin();
    // The first connection opened on this thread since begin, or null; stops noting.
    static sqlite3 *end();
};
