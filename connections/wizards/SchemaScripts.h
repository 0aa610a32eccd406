#pragma once

// The DDL scripts of each server family: the tables and views of one connection as the server itself
// declares them (defaults and the sequences behind them, keys, UNIQUE, CHECK, foreign keys with their actions
// and names, indexes, comments), each object after those it depends on, so the script builds the same
// catalogue in an empty database.

#include "connections/wizards/DdlScript.h"

#include <QString>
#include <QStringList>

class TADOConnection;

class SqliteSchemaScript
{
public:
    SqliteSchemaScript() = delete;
    // The statements as the database keeps them; tables, their indexes, the views, then the triggers. The
    // shadow tables a virtual table keeps its data in are made by the virtual table itself.
    static QString script(TADOConnection &connection, const DdlScript::Objects &objects);
};

// Types the tables use and the ticked ones, then functions (bodies checked when they run), tables and their
// partitions, views and materialized views in the order they read each other, then routines that read them
// and triggers.
class PostgresSchemaScript
{
public:
    PostgresSchemaScript() = delete;
    static QString script(TADOConnection &connection, const DdlScript::Objects &objects);
};

class MysqlSchemaScript
{
public:
    MysqlSchemaScript() = delete;
    // The server's own SHOW CREATE statements: tables in dependency order, routines, views after the views
    // and routines they read, then triggers; routine bodies between DELIMITER lines, as the server's client
    // reads them.
    static QString script(TADOConnection &connection, const DdlScript::Objects &objects);
};
