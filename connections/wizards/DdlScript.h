#pragma once

// CREATE TABLE scripts read from the catalogue of an open connection: columns with the server's own type
// names, NOT NULL, the primary key and the foreign keys. A script of several tables puts every table after
// the tables it references, so it runs on an empty database.

#include <QList>
#include <QString>
#include <QStringList>

class TADOConnection;
class TADOQuery;
enum class TFieldType;

class DdlScript
{
public:
    DdlScript() = delete;

    struct Column
    {
        QString name;
        // "varchar(50)", "integer": what the column is declared as.
        QString type;
        bool nullable = true;
    };
    struct ForeignKey
    {
        QStringList columns;
        QString refTable;
        QStringList refColumns;
    };
    struct Table
    {
        QString name;
        QList<Column> columns;
        QStringList primaryKey;
        QList<ForeignKey> foreignKeys;
    };

    // The table as the catalogue has it; no columns when the catalogue does not know it. An owner-qualified
    // name restricts owner and name separately.
    static Table ReadTable(TADOConnection &connection, const QString &table);
    // The script text of one table; names are quoted with the connection's identifier quote where needed.
    static QString CreateTable(const TADOConnection &connection, const Table &table);
    // The script of TBName: the DDL script wizard's for SQLite, PostgreSQL and MariaDB; for other drivers
    // the CREATE TABLE from the fields of a query that holds "select * from " + TBName, in field order, with
    // types, keys and NOT NULL from the catalogue. Errors pass to the caller.
    static QString GenerateDDL(TADOQuery &query, const QString &TBName);
    // An object as the tree lists it: owner and name as the catalogue gives them (a PostgreSQL routine's name
    // holds its argument types), and the table a trigger belongs to.
    struct Listed
    {
        QString owner;
        QString name;
        QString table;
    };
    // The objects of one connection to script. Tables and views are typed names (quoted where needed).
    struct Objects
    {
        QStringList tables;
        QStringList views;
        QList<Listed> functions;
        QList<Listed> procedures;
        QList<Listed> triggers;
        QList<Listed> types;
    };

    // Every table from the ODBC catalogue, referenced tables first, one script after another.
    static QString Script(TADOConnection &connection, const QStringList &tables);
    // The tables and views as their server declares them (SchemaScripts), in dependency order; the ODBC
    // catalogue's tables and a comment line per view for other servers.
    static QString Script(TADOConnection &connection, const QStringList &tables, const QStringList &views);
    // The objects as their server declares them, in an order that runs on an empty database; objects a generic
    // driver cannot declare become comment lines.
    static QString Script(TADOConnection &connection, const Objects &objects);
    // Tables in an order where every table follows those it references (cycles keep the given order).
    static QList<Table> DependencyOrder(const QList<Table> &tables);
    // The order in which objects can be made: keys[i] names object i and needs[i] the keys it needs made first
    // (keys of no object here do not count). Among those ready the first comes first; a cycle takes the first
    // left.
    static QList<qsizetype> ReadyOrder(const QStringList &keys, const QList<QStringList> &needs);

    // The declaration of a catalogue type: the length for character types, precision and scale for numbers.
    static QString TypeText(const QString &typeName, qint64 length, qint64 precision, qint64 scale);
    // A portable declaration for a field the catalogue does not describe.
    static QString FieldTypeText(TFieldType type, qint64 size);
};
