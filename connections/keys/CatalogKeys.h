#pragma once

// Catalogue questions about tables on an open connection: their columns with types, which columns belong to
// a primary key and which are referenced by foreign keys. Entries are upper-cased ("ORDERS ID",
// "ORDERS.ID ITEMS.ORDER_ID"); names are compared without regard to case. A table may be given owner-qualified
// ("public.orders"): owner and name then restrict the catalogue separately.

#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

class TADOConnection;

namespace CatalogKeys {

// The catalogue numbers of the key rowsets.
constexpr int ForeignKeys = 27;
constexpr int PrimaryKeys = 28;

// Owner and bare name of a table name, split outside the driver's quotes.
struct TableName
{
    QString owner;
    QString name;
};
TableName SplitTableName(const TADOConnection &connection, const QString &table);

// The key columns of one table, read with one catalogue call per kind: upper-cased column names.
struct KeyColumns
{
    QSet<QString> primary;
    // Columns that some foreign key points to.
    QSet<QString> referenced;
    bool isPrimary(const QString &column) const { return primary.contains(column.toUpper()); }
    bool isReferenced(const QString &column) const { return referenced.contains(column.toUpper()); }
};
// Empty sets when the connection is closed; a catalogue the driver cannot give counts as no keys.
KeyColumns ReadKeyColumns(TADOConnection &connection, const QString &table);

// True when the catalogue (27 or 28) lists the column as a key column of the table. False when the
// connection is closed or the catalogue fails.
bool IsKeyColumn(TADOConnection &connection, const QString &column, const QString &table, int catalogue);
bool IsPrimaryKeyColumn(TADOConnection &connection, const QString &column, const QString &table);
// True when some foreign key references this column of this table (the referenced side, not the referencing).
bool IsForeignKeyColumn(TADOConnection &connection, const QString &column, const QString &table);

// "TABLE COLUMN" for every key row of every table, table by table; what was gathered up to a failure.
QStringList GetKeyColumnList(TADOConnection &connection, const QStringList &tables, int catalogue);
// "REFTABLE.REFCOLUMN TABLE.COLUMN" for every foreign key referencing one of the tables.
QStringList GetForeignKeyPairs(TADOConnection &connection, const QStringList &tables);

// Names a column's OLE DB type code ("VARCHAR", "INTEGER").
using TypeNamer = std::function<QString(quint16 oleDbType)>;

// One entry per column of the table in the four lists: the name (the name list is cleared first), the type
// entry "VARCHAR 20" (ending in the blank when there is no length), "P" or "N", "F" or "N". The flags are
// looked up in the two key lists of GetKeyColumnList, so they cost no further catalogue call. Errors pass.
void GetColumnsWithKeyFlags(TADOConnection &connection, const QString &table, QStringList &names, QStringList &types,
                            QStringList &primaryFlags, QStringList &foreignFlags, const QStringList &primaryKeys,
                            const QStringList &foreignKeys, const TypeNamer &typeName);

} // namespace CatalogKeys
