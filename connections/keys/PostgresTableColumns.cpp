/*
 * Reads a PostgreSQL table's columns, primary key and comment from pg_catalog, the table resolved
 * by casting its name, passed through connection.quoteIdentifier, to regclass. Each of the three
 * queries takes that name as its one parameter and runs through TableColumns::rows, which gives
 * each row's values as texts in select order.
 */
#include "connections/keys/PostgresTableColumns.h"

#include "platform/ado/TADOConnection.h"

QList<TableColumns::Column> PostgresTableColumns::columns(TADOConnection &connection, const QString &table) const
{
    // The name goes to regclass as the server reads a typed name, so quotes and letter case are honoured.
    const QList<QStringList> found = rows(
        connection,
        QStringLiteral("select a.attname, format_type(a.atttypid, a.atttypmod), case when a.attnotnull then 0 else "
                       "1 end, pg_get_expr(d.adbin, d.adrelid), col_description(a.attrelid, a.attnum) "
                       "from pg_catalog.pg_attribute a left join pg_catalog.pg_attrdef d "
                       "on d.adrelid = a.attrelid and d.adnum = a.attnum "
                       "where a.attrelid = cast(cast(? as text) as regclass) and a.attnum > 0 "
                       "and not a.attisdropped order by a.attnum"),
        {connection.quoteIdentifier(table)});
    QList<Column> result;
    for (const QStringList &row : found)
        result.append({row[0], row[1], row[2] == QLatin1String("1"), row[3], row[4]});
    return result;
}

TableColumns::PrimaryKey PostgresTableColumns::key(TADOConnection &connection, const QString &table) const
{
    // unnest with ordinality numbers the entries of conkey, so ordering by k.n gives the key
    // columns in constraint order rather than table order; conname becomes the key's name. contype
    // 'p' keeps only the primary key, so a table without one gives an empty key.
    return keyOf(
        rows(connection,
             QStringLiteral("select c.conname, a.attname from pg_catalog.pg_constraint c "
                            "cross join unnest(c.conkey) with ordinality as k(attnum, n) "
                            "join pg_catalog.pg_attribute a on a.attrelid = c.conrelid and a.attnum = k.attnum "
                            "where c.conrelid = cast(cast(? as text) as regclass) and c.contype = 'p' "
                            "order by k.n"),
             {connection.quoteIdentifier(table)}));
}

QString PostgresTableColumns::comment(TADOConnection &connection, const QString &table) const
{
    const QList<QStringList> found =
        rows(connection, QStringLiteral("select obj_description(cast(cast(? as text) as regclass), 'pg_class')"),
             {connection.quoteIdentifier(table)});
    // obj_description yields a null for a table without a comment, which rows turns into a null
    // QString.
    return found.isEmpty() || found.front().isEmpty() ? QString() : found.front().front();
}
