#pragma once

// The columns of one table as declared, from the server's own catalogue where the driver family has one
// (the declared type with its sizes and values, the default expression, NOT NULL, the comment), else from
// the ODBC catalogue. The table designer loads them, so that an ALTER keeps what it does not change. This class
// reads the ODBC catalogue, for an engine not known; each known engine has a class of its own, chosen once by
// the family of the connection.

#include "platform/ado/OdbcDriverFamily.h"

#include <QList>
#include <QString>
#include <QStringList>

class TADOConnection;

class TableColumns
{
public:
    virtual ~TableColumns() = default;

    struct Column
    {
        QString name;
        // As declared: "character varying(20)", "decimal(10,2)", "enum('a','b')", "VARCHAR(20)".
        QString type{};
        bool nullable = true;
        // The default as an SQL expression; null when the column has none.
        QString defaultText{};
        QString comment{};
        // MySQL: "CHARACTER SET x COLLATE y" where the column's differ from the table's, which a MODIFY
        // without them would give the column.
        QString collation{};
        // MySQL: what a MODIFY must repeat after the type: "AUTO_INCREMENT", "on update current_timestamp()", or
        // the generation of a generated column ("AS (`w` * 2) PERSISTENT"), which then takes no default.
        QString extra{};
    };

    // In column order; empty when the catalogue does not know the table. Errors pass to the caller.
    static QList<Column> read(TADOConnection &connection, const QString &table);
    struct PrimaryKey
    {
        // The constraint's name where the server gives one (PostgreSQL drops a key by it).
        QString name;
        QStringList columns;
    };
    // The primary key's columns in key order; none when the table has no key or the catalogue cannot say.
    static PrimaryKey primaryKey(TADOConnection &connection, const QString &table);
    // The table's own comment; empty where the server keeps none.
    static QString tableComment(TADOConnection &connection, const QString &table);

    // Rows of a query with text parameters, every value as text (null stays a null QString).
    static QList<QStringList> rows(TADOConnection &connection, const QString &sql, const QStringList &parameters);

    // The catalogue reader of a family's engine.
    static const TableColumns &of(OdbcDriverFamily::Kind kind);
    // True where the ODBC catalogue gives each column's type as declared.
    virtual bool odbcTypesWhole() const { return true; }

protected:
    TableColumns() = default;

    // What read, primaryKey and tableComment give.
    virtual QList<Column> columns(TADOConnection &connection, const QString &table) const;
    virtual PrimaryKey key(TADOConnection &connection, const QString &table) const;
    virtual QString comment(TADOConnection &connection, const QString &table) const;
    // A key from rows of its name and one column each, in key order.
    static PrimaryKey keyOf(const QList<QStringList> &found);
};
