/*
 * Manages a table owned by one test. create saves the "local" connection and opens it, exec runs
 * statements on it, rows reads the table through a separate connection, and drop undoes create.
 */
#include "tests/support/ScratchTable.h"

#include "connections/ConnectionStore.h"
#include "platform/ado/TADOCommand.h"
#include "tests/support/TableRows.h"

#include <unistd.h>

void ScratchTable::create(const QString &connection, const QString &prefix, const QString &caseName)
{
    connectionString = connection;
    // For prefix "grid", case "Insert" and pid 4711 this gives "grid_insert_4711".
    table = QStringLiteral("%1_%2_%3").arg(prefix, caseName.toLower()).arg(getpid());
    SaveCustomConnection(QStringLiteral("local"), connectionString, QString());
    database.setConnectionString(connectionString);
    database.open();
    exec(QStringLiteral("drop table if exists ") + table);
}

void ScratchTable::drop()
{
    // The table can only be dropped over an open connection.
    if (database.connected())
        exec(QStringLiteral("drop table if exists ") + table);
    database.close();
    // Without an earlier create, connectionString is empty and the saved connections are left
    // alone.
    if (!connectionString.isEmpty())
        DeleteConnection(QStringLiteral("local"));
}

void ScratchTable::exec(const QString &sql)
{
    TADOCommand command(&database);
    command.setCommandText(sql);
    command.execute();
}

QStringList ScratchTable::rows() const
{
    return tableRows(connectionString, table);
}
