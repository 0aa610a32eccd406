#pragma once

// The process-wide settings of the SQLite library that the SQLite ODBC driver runs on: it is the process's own
// libsqlite3, shared with the settings store.
class SqliteTuning
{
public:
    SqliteTuning() = delete;

    // Switches off SQLite's memory statistics, which nothing here reads: they take a lock on every allocation,
    // about a fifth of the cost of a short INSERT through the driver. SQLite takes the setting only before its
    // first use, so the program's main calls this before anything else; returns whether it took effect.
    static bool beforeFirstUse();
};
