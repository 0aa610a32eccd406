#include "connections/keys/SqliteTableColumns.h"

#include "connections/keys/CatalogKeys.h"
#include "platform/ado/TADOConnection.h"

QList<TableColumns::Column> SqliteTableColumns::columns(TADOConnection &connection, const QString &table) const
{
    const CatalogKeys::TableName name = CatalogKeys::SplitTableName(connection, table);
    const QList<QStringList> found =
        rows(connection,
             QStringLiteral("select name, type, case when \"notnull\" then 0 else 1 end, dflt_value "
                            "from pragma_table_info(?, ?) order by cid"),
             {name.name, name.owner.isEmpty() ? QStringLiteral("main") : name.owner});
    QList<Column> result;
    for (const QStringList &row : found)
        result.append({row[0], row[1], row[2] == QLatin1String("1"), row[3], QString()});
    return result;
}

TableColumns::PrimaryKey SqliteTableColumns::key(TADOConnection &connection, const QString &table) const
{
    const CatalogKeys::TableName name = CatalogKeys::SplitTableName(connection, table);
    // pk is a column's 1-based position in the primary key and 0 for others, so pk > 0 ordered by
    // pk gives the key columns in key order; the constant '' fills the name slot keyOf reads, so
    // the key's name is empty.
    return keyOf(rows(connection,
                      QStringLiteral("select '', name from pragma_table_info(?, ?) where pk > 0 order by pk"),
                      {name.name, name.owner.isEmpty() ? QStringLiteral("main") : name.owner}));
}
