#pragma once

#include "platform/ado/TADOConnection.h"

#include <QString>
#include <QStringList>

// A table of one test's own on one engine, which the windows under test reach through the saved connection
// "local". Its name carries the test case and the process, as cases run at once on the same servers.
class ScratchTable
{
public:
    // Saves "local", opens the connection and drops a table left over by an earlier run.
    void create(const QString &connectionString, const QString &prefix, const QString &caseName);
    // Drops the table, closes the connection and forgets "local".
    void drop();

    void exec(const QString &sql);
    // Every row as a separate connection reads it (see tableRows).
    QStringList rows() const;

    QString connectionString;
    QString table;
    TADOConnection database;
};
