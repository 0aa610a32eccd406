#pragma once

// The DDL scripts of each server family: the tables and views of one connection as the server itself
// declares them (defaults and the sequences behind them, keys, UNIQUE, CHECK, foreign keys with their actions
// and names, indexes, comments), each object after those it depends on, so the script builds the same
// catalogue in an empty database.

#include <QString>
#include <QStringList>

class TADOConnection;

class SqliteSchemaScript
{
public:
    SqliteSchemaScript() = delete;
    // The statements as the database keeps them; tables, their indexes, the views, then the triggers.
    static QString script(TADOConnection &connection, const QStringList &tables, const QStringList &views);
};

class PostgresSchemaScript
{
public:
    PostgresSchemaScript() = delete;
    static QString script(TADOConnection &connection, const QStringList &tables, const QStringList &views);
};

class MysqlSchemaScript
{
public:
    MysqlSchemaScript() = delete;
    // The server's own SHOW CREATE statements, in dependency order.
    static QString script(TADOConnection &connection, const QStringList &tables, const QStringList &views);
};
