/*
 * Reads primary and foreign key information for named tables from the connection's schema
 * catalogues through OpenSchema. Each query splits the table text into owner and name, restricts
 * the catalogue to that owner and name, and compares table and column names without regard to
 * case. The key readers treat a catalogue that throws as reporting no keys, while
 * GetColumnsWithKeyFlags lets the exception through. Key entries take the upper-case form "TABLE
 * COLUMN", the same form GetColumnsWithKeyFlags looks up.
 */
#include "connections/keys/CatalogKeys.h"

#include "platform/ado/SqlIdentifier.h"
#include "platform/ado/TADOConnection.h"
#include "platform/ado/TADODataSet.h"
#include "platform/ado/TField.h"

#include <exception>

namespace CatalogKeys {

namespace {

struct KeyFields
{
    const char *column;
    const char *table;
};

// PrimaryKeys reads COLUMN_NAME and TABLE_NAME; any other value reads the PK_ side of the
// foreign-key rows, which is the referenced table and column.
KeyFields keyFieldNames(int catalogue)
{
    if (catalogue == PrimaryKeys)
        return {"COLUMN_NAME", "TABLE_NAME"};
    return {"PK_COLUMN_NAME", "PK_TABLE_NAME"};
}

TSchemaInfo schemaOf(int catalogue)
{
    return catalogue == PrimaryKeys ? TSchemaInfo::siPrimaryKeys : TSchemaInfo::siForeignKeys;
}

// Catalogue and schema stay empty (NULL to the driver) unless the name carries an owner.
QStringList restrictionsFor(const TableName &table)
{
    return {QString(), table.owner, table.name};
}

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Walks the key rows of one table: column and table field of every row that belongs to the table.
template <typename Visit>
void eachKeyRow(TADOConnection &connection, const TableName &table, int catalogue, Visit visit)
{
    TADODataSet rows;
    connection.OpenSchema(schemaOf(catalogue), restrictionsFor(table), rows);
    const KeyFields fields = keyFieldNames(catalogue);
    TField *column = rows.fieldByName(QString::fromLatin1(fields.column));
    TField *tableField = rows.fieldByName(QString::fromLatin1(fields.table));
    for (rows.first(); !rows.eof(); rows.next()) {
        if (!visit(rows, column->asString(), tableField->asString()))
            break;
    }
}

} // namespace

// When the split yields db, dbo and Orders, the result is owner dbo and name Orders. One part sets
// only the name, and no parts leave both empty.
TableName SplitTableName(const TADOConnection &connection, const QString &table)
{
    const QList<SqlIdentifier::Part> parts = SqlIdentifier::split(table.trimmed(), connection.identifierQuote());
    TableName result;
    if (parts.isEmpty())
        return result;
    result.name = parts.back().text;
    if (parts.size() > 1)
        result.owner = parts[parts.size() - 2].text;
    return result;
}

KeyColumns ReadKeyColumns(TADOConnection &connection, const QString &table)
{
    KeyColumns keys;
    if (!connection.connected())
        return keys;
    const TableName name = SplitTableName(connection, table);
    for (const int catalogue : {PrimaryKeys, ForeignKeys}) {
        // Primary keys go to primary and foreign-key rows to referenced. Each kind has its own
        // try, so one failing catalogue leaves the other's result.
        QSet<QString> &target = catalogue == PrimaryKeys ? keys.primary : keys.referenced;
        try {
            eachKeyRow(connection, name, catalogue, [&](TADODataSet &, const QString &column, const QString &owner) {
                // Rows of other tables are skipped and column names are upper-cased, so later
                // lookups must use upper case.
                if (sameName(owner, name.name))
                    target.insert(column.toUpper());
                return true;
            });
        } catch (const std::exception &) {
            // A driver without this catalogue reports no keys of that kind; the other kind still counts.
        }
    }
    return keys;
}

bool IsKeyColumn(TADOConnection &connection, const QString &column, const QString &table, int catalogue)
{
    if (!connection.connected())
        return false;
    const TableName name = SplitTableName(connection, table);
    bool found = false;
    try {
        eachKeyRow(connection, name, catalogue, [&](TADODataSet &, const QString &keyColumn, const QString &keyTable) {
            // found is reassigned on every row and the walk stops at the first match, so it ends
            // true only when a row matched both table and column.
            found = sameName(keyTable, name.name) && sameName(keyColumn, column);
            return !found;
        });
    } catch (const std::exception &) {
        // A driver without the catalogue has no keys to report.
        return false;
    }
    return found;
}

bool IsPrimaryKeyColumn(TADOConnection &connection, const QString &column, const QString &table)
{
    return IsKeyColumn(connection, column, table, PrimaryKeys);
}

bool IsForeignKeyColumn(TADOConnection &connection, const QString &column, const QString &table)
{
    return IsKeyColumn(connection, column, table, ForeignKeys);
}

QStringList GetKeyColumnList(TADOConnection &connection, const QStringList &tables, int catalogue)
{
    QStringList list;
    if (!connection.connected())
        return list;
    try {
        for (const QString &table : tables) {
            const TableName name = SplitTableName(connection, table);
            // Rows are not filtered by table here, and the single try around the loop keeps the
            // entries of tables read before a failing one.
            eachKeyRow(connection, name, catalogue, [&](TADODataSet &, const QString &column, const QString &keyTable) {
                list.append(keyTable.toUpper() + QLatin1Char(' ') + column.toUpper());
                return true;
            });
        }
    } catch (const std::exception &) {
        // What was gathered stands: a driver without the catalogue reports no (further) keys.
    }
    return list;
}

QStringList GetForeignKeyPairs(TADOConnection &connection, const QStringList &tables)
{
    QStringList list;
    if (!connection.connected())
        return list;
    try {
        for (const QString &table : tables) {
            TADODataSet rows;
            connection.OpenSchema(TSchemaInfo::siForeignKeys, restrictionsFor(SplitTableName(connection, table)), rows);
            TField *pkTable = rows.fieldByName(QStringLiteral("PK_TABLE_NAME"));
            TField *pkColumn = rows.fieldByName(QStringLiteral("PK_COLUMN_NAME"));
            TField *fkTable = rows.fieldByName(QStringLiteral("FK_TABLE_NAME"));
            TField *fkColumn = rows.fieldByName(QStringLiteral("FK_COLUMN_NAME"));
            for (rows.first(); !rows.eof(); rows.next()) {
                // Each foreign-key row gives one entry: "ORDERS.ID LINES.ORDER_ID" for a
                // LINES.ORDER_ID column that references ORDERS.ID.
                list.append((pkTable->asString() + QLatin1Char('.') + pkColumn->asString() + QLatin1Char(' ') +
                             fkTable->asString() + QLatin1Char('.') + fkColumn->asString())
                                .toUpper());
            }
        }
    } catch (const std::exception &) {
        // What was gathered stands, as for the key lists.
    }
    return list;
}

void GetColumnsWithKeyFlags(TADOConnection &connection, const QString &table, QStringList &names, QStringList &types,
                            QStringList &primaryFlags, QStringList &foreignFlags, const QStringList &primaryKeys,
                            const QStringList &foreignKeys, const TypeNamer &typeName)
{
    // Only names is cleared; types and both flag lists are appended to, one entry per kept row.
    names.clear();
    const TableName name = SplitTableName(connection, table);
    const QSet<QString> primary(primaryKeys.cbegin(), primaryKeys.cend());
    const QSet<QString> foreign(foreignKeys.cbegin(), foreignKeys.cend());
    TADODataSet rows;
    connection.OpenSchema(TSchemaInfo::siColumns, restrictionsFor(name), rows);
    TField *tableField = rows.fieldByName(QStringLiteral("TABLE_NAME"));
    TField *column = rows.fieldByName(QStringLiteral("COLUMN_NAME"));
    TField *dataType = rows.fieldByName(QStringLiteral("DATA_TYPE"));
    TField *length = rows.fieldByName(QStringLiteral("CHARACTER_MAXIMUM_LENGTH"));
    for (rows.first(); !rows.eof(); rows.next()) {
        // The table argument of the catalogue is a pattern: "_" would also match other tables.
        if (!sameName(tableField->asString(), name.name))
            continue;
        const QString columnName = column->asString();
        names.append(columnName);
        // A null length becomes empty and "0" is dropped. If typeName answers VARCHAR, length 50
        // gives "VARCHAR 50", and length 0 gives "VARCHAR " with its trailing blank.
        const QString size = length->isNull() ? QString() : length->asString();
        types.append(typeName(quint16(dataType->asInteger())) + QLatin1Char(' ') +
                     (size == QLatin1String("0") ? QString() : size));
        // The entry matches the form GetKeyColumnList produces, so its lists can serve as
        // primaryKeys and foreignKeys; matches give P or F, and others give N.
        const QString entry = name.name.toUpper() + QLatin1Char(' ') + columnName.toUpper();
        primaryFlags.append(primary.contains(entry) ? QStringLiteral("P") : QStringLiteral("N"));
        foreignFlags.append(foreign.contains(entry) ? QStringLiteral("F") : QStringLiteral("N"));
    }
}

} // namespace CatalogKeys
