#pragma once

// What the "Move data between databases" window does apart from its controls: the CREATE TABLE text made from
// a query's fields, and the copy of the query's rows into a table on another connection, one INSERT per row
// with the values bound as parameters. Each statement commits on its own, so rows inserted before a failure
// stay in the target.

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class TADOConnection;
class TCustomADODataSet;
class TField;

class DataPump
{
public:
    DataPump() = delete;

    // One target column: the index of the source field that fills it, and the column's name.
    struct Column
    {
        int field = -1;
        QString name;
    };
    // Receives every line of the move's log as it happens.
    using Log = std::function<void(const QString &line)>;

    static inline const QString CreatePrefix = QStringLiteral("SQL : ");

    // "Create table <name> (<field> <type>,... )" for every field of the query in field order, names quoted
    // for the target, types in the target's names (PumpTypeMap).
    static QString BuildCreateTable(const TCustomADODataSet &query, const QString &TableName,
                                    const TADOConnection &target);
    // The value as a SQL literal for reading in the log: NULL, a number unquoted, text quoted with inner quotes
    // doubled, bytes as X'..' (shortened when long).
    static QString FieldLiteral(const TField &field, bool backslashEscapes);
    // A table or column name quoted for the target where it needs it; a table name may carry its owner.
    static QString QuoteTable(const TADOConnection &target, const QString &name);
    static QString QuoteColumn(const TADOConnection &target, const QString &name);

    // Creates the table first when asked, then inserts every row of the source from its first to its end and
    // returns the number of rows inserted. The log gets "SQL : " with the CREATE TABLE text, then each INSERT
    // (shown with its values) before it runs. The first failure ends the move: the log names the row and the
    // error goes to the caller.
    static qint64 Move(TCustomADODataSet &source, TADOConnection &target, const QString &TableName,
                       const QList<Column> &columns, bool createTable, const Log &log);
};
