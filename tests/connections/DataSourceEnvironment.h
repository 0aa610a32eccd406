#pragma once

#include "tests/support/TempDir.h"

#include <QDir>
#include <QFile>

// Points unixODBC at a user odbc.ini with "Notes" and a system folder with "Shop" and "Ledger"; the drivers stay
// those of the machine. The driver manager reads ODBCINI and ODBCSYSINI once per process, so the files are set up
// once and kept for the whole test run.
class DataSourceEnvironment
{
public:
    static void ensure()
    {
        static const bool done = [] {
            static TempDir dir;
            const QString sys = dir.file("odbcsys");
            QDir().mkpath(sys);
            QFile::copy("/etc/odbcinst.ini", sys + "/odbcinst.ini");
            put(sys + "/odbc.ini", "[Shop]\nDriver=SQLite3\nDatabase=/tmp/shop.db\n\n"
                                   "[Ledger]\nDriver=PostgreSQL Unicode\nServername=localhost\n");
            put(dir.file("odbc-user.ini"), "[Notes]\nDriver=SQLite3\nDatabase=/tmp/notes.db\n");
            qputenv("ODBCINI", QFile::encodeName(dir.file("odbc-user.ini")));
            qputenv("ODBCSYSINI", QFile::encodeName(sys));
            return true;
        }();
        (void)done;
    }
};
