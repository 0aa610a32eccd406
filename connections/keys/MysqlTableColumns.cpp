/*
 * Reads a MySQL or MariaDB table's columns, primary key and comment from information_schema, each
 * with one parameterised query run through TableColumns::rows. The table name is first split into
 * owner and bare name; an empty owner makes each query fall back to database(), the connection's
 * current database. Every returned row is a list of texts in the order of the select, so the row
 * indexes used below follow that order.
 */
#include "connections/keys/MysqlTableColumns.h"

#include "connections/keys/CatalogKeys.h"
#include "platform/ado/TADOConnection.h"

QList<TableColumns::Column> MysqlTableColumns::columns(TADOConnection &connection, const QString &table) const
{
    const CatalogKeys::TableName name = CatalogKeys::SplitTableName(connection, table);
    // COLUMN_TYPE holds the sizes, the values of ENUM and SET and UNSIGNED; EXTRA what MODIFY must repeat.
    const QList<QStringList> found =
        rows(connection,
             QStringLiteral("select COLUMN_NAME, COLUMN_TYPE, case when IS_NULLABLE = 'YES' then 1 else 0 end, "
                            "COLUMN_DEFAULT, COLUMN_COMMENT, EXTRA, case when COLLATION_NAME <> (select "
                            "TABLE_COLLATION from information_schema.TABLES t where t.TABLE_SCHEMA = c.TABLE_SCHEMA "
                            "and t.TABLE_NAME = c.TABLE_NAME) then concat('CHARACTER SET ', CHARACTER_SET_NAME, "
                            "' COLLATE ', COLLATION_NAME) end, GENERATION_EXPRESSION from information_schema.COLUMNS c "
                            "where TABLE_SCHEMA = coalesce(nullif(?, ''), database()) and TABLE_NAME = ? "
                            "order by ORDINAL_POSITION"),
             {name.owner, name.name});
    QList<Column> result;
    for (const QStringList &row : found) {
        // Name, declared type, nullable from the 1/0 case, default, comment, and the collation
        // text from the seventh select column, which is null unless the column's collation differs
        // from its table's; extra is set below.
        Column column{row[0], row[1], row[2] == QLatin1String("1"), row[3], row[4], row[6]};
        const QString extra = row[5].trimmed();
        // A generated column's EXTRA is rebuilt from GENERATION_EXPRESSION: expression "`w` * 2"
        // with EXTRA "STORED GENERATED" gives "AS (`w` * 2) STORED", and any other generated kind
        // gives VIRTUAL. Its default is cleared, since a generated column takes none.
        if (extra.contains(QLatin1String("GENERATED"), Qt::CaseInsensitive)) {
            // STORED is the word MySQL and MariaDB both take (MariaDB's PERSISTENT is the same).
            const bool stored = extra.startsWith(QLatin1String("STORED"), Qt::CaseInsensitive) ||
                                extra.startsWith(QLatin1String("PERSISTENT"), Qt::CaseInsensitive);
            column.extra =
                QStringLiteral("AS (%1) %2").arg(row[7], stored ? QStringLiteral("STORED") : QStringLiteral("VIRTUAL"));
            column.defaultText = QString();
        } else {
            // Other columns keep EXTRA as the server gives it, trimmed, such as "auto_increment".
            column.extra = extra;
        }
        // "NULL" is how the server shows a nullable column without a default of its own.
        if (column.defaultText == QLatin1String("NULL") && column.nullable)
            column.defaultText = QString();
        result.append(column);
    }
    return result;
}

TableColumns::PrimaryKey MysqlTableColumns::key(TADOConnection &connection, const QString &table) const
{
    const CatalogKeys::TableName name = CatalogKeys::SplitTableName(connection, table);
    // The rows are restricted to the constraint named PRIMARY and ordered by ORDINAL_POSITION,
    // which is key order, so keyOf gets the key columns in order and "PRIMARY" as the name. A
    // table without a primary key gives no rows and so an empty key.
    return keyOf(rows(connection,
                      QStringLiteral("select CONSTRAINT_NAME, COLUMN_NAME from information_schema.KEY_COLUMN_USAGE "
                                     "where TABLE_SCHEMA = coalesce(nullif(?, ''), database()) and TABLE_NAME = ? "
                                     "and CONSTRAINT_NAME = 'PRIMARY' order by ORDINAL_POSITION"),
                      {name.owner, name.name}));
}

QString MysqlTableColumns::comment(TADOConnection &connection, const QString &table) const
{
    const CatalogKeys::TableName name = CatalogKeys::SplitTableName(connection, table);
    const QList<QStringList> found =
        rows(connection,
             QStringLiteral("select TABLE_COMMENT from information_schema.TABLES "
                            "where TABLE_SCHEMA = coalesce(nullif(?, ''), database()) and TABLE_NAME = ?"),
             {name.owner, name.name});
    // No row comes back when the table is not found, and the comment is then empty; a null
    // TABLE_COMMENT arrives as a null QString from rows.
    return found.isEmpty() || found.front().isEmpty() ? QString() : found.front().front();
}
