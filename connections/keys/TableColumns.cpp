#include "connections/keys/TableColumns.h"

#include "connections/keys/CatalogKeys.h"
#include "connections/wizards/DdlScript.h"
#include "platform/ado/OdbcDriverFamily.h"
#include "platform/ado/TADOConnection.h"
#include "platform/ado/TADODataSet.h"
#include "platform/ado/TADOQuery.h"
#include "platform/ado/TField.h"

namespace {

using Kind = OdbcDriverFamily::Kind;

QString valueOf(const TField *field)
{
    return !field || field->isNull() ? QString() : field->asString();
}

QList<TableColumns::Column> postgresColumns(TADOConnection &connection, const QString &table)
{
    // The name goes to regclass as the server reads a typed name, so quotes and letter case are honoured.
    const QList<QStringList> found = TableColumns::rows(
        connection,
        QStringLiteral("select a.attname, format_type(a.atttypid, a.atttypmod), case when a.attnotnull then 0 else "
                       "1 end, pg_get_expr(d.adbin, d.adrelid), col_description(a.attrelid, a.attnum) "
                       "from pg_catalog.pg_attribute a left join pg_catalog.pg_attrdef d "
                       "on d.adrelid = a.attrelid and d.adnum = a.attnum "
                       "where a.attrelid = cast(cast(? as text) as regclass) and a.attnum > 0 "
                       "and not a.attisdropped order by a.attnum"),
        {connection.quoteIdentifier(table)});
    QList<TableColumns::Column> columns;
    for (const QStringList &row : found)
        columns.append({row[0], row[1], row[2] == QLatin1String("1"), row[3], row[4]});
    return columns;
}

QList<TableColumns::Column> sqliteColumns(TADOConnection &connection, const QString &table)
{
    const CatalogKeys::TableName name = CatalogKeys::SplitTableName(connection, table);
    const QList<QStringList> found =
        TableColumns::rows(connection,
                           QStringLiteral("select name, type, case when \"notnull\" then 0 else 1 end, dflt_value "
                                          "from pragma_table_info(?, ?) order by cid"),
                           {name.name, name.owner.isEmpty() ? QStringLiteral("main") : name.owner});
    QList<TableColumns::Column> columns;
    for (const QStringList &row : found)
        columns.append({row[0], row[1], row[2] == QLatin1String("1"), row[3], QString()});
    return columns;
}

QList<TableColumns::Column> mysqlColumns(TADOConnection &connection, const QString &table)
{
    const CatalogKeys::TableName name = CatalogKeys::SplitTableName(connection, table);
    // COLUMN_TYPE holds the sizes, the values of ENUM and SET and UNSIGNED; EXTRA what MODIFY must repeat.
    const QList<QStringList> found = TableColumns::rows(
        connection,
        QStringLiteral("select COLUMN_NAME, COLUMN_TYPE, case when IS_NULLABLE = 'YES' then 1 else 0 end, "
                       "COLUMN_DEFAULT, COLUMN_COMMENT, EXTRA, case when COLLATION_NAME <> (select "
                       "TABLE_COLLATION from information_schema.TABLES t where t.TABLE_SCHEMA = c.TABLE_SCHEMA "
                       "and t.TABLE_NAME = c.TABLE_NAME) then concat('CHARACTER SET ', CHARACTER_SET_NAME, "
                       "' COLLATE ', COLLATION_NAME) end, GENERATION_EXPRESSION from information_schema.COLUMNS c "
                       "where TABLE_SCHEMA = coalesce(nullif(?, ''), database()) and TABLE_NAME = ? "
                       "order by ORDINAL_POSITION"),
        {name.owner, name.name});
    QList<TableColumns::Column> columns;
    for (const QStringList &row : found) {
        TableColumns::Column column{row[0], row[1], row[2] == QLatin1String("1"), row[3], row[4], row[6]};
        const QString extra = row[5].trimmed();
        if (extra.contains(QLatin1String("GENERATED"), Qt::CaseInsensitive)) {
            // STORED is the word MySQL and MariaDB both take (MariaDB's PERSISTENT is the same).
            const bool stored = extra.startsWith(QLatin1String("STORED"), Qt::CaseInsensitive) ||
                                extra.startsWith(QLatin1String("PERSISTENT"), Qt::CaseInsensitive);
            column.extra =
                QStringLiteral("AS (%1) %2").arg(row[7], stored ? QStringLiteral("STORED") : QStringLiteral("VIRTUAL"));
            column.defaultText = QString();
        } else {
            column.extra = extra;
        }
        // "NULL" is how the server shows a nullable column without a default of its own.
        if (column.defaultText == QLatin1String("NULL") && column.nullable)
            column.defaultText = QString();
        columns.append(column);
    }
    return columns;
}

QList<TableColumns::Column> odbcColumns(TADOConnection &connection, const QString &table)
{
    const CatalogKeys::TableName name = CatalogKeys::SplitTableName(connection, table);
    TADODataSet rows;
    connection.OpenSchema(TSchemaInfo::siColumns, {QString(), name.owner, name.name}, rows);
    TField *tableName = rows.fieldByName(QStringLiteral("TABLE_NAME"));
    TField *owner = rows.fieldByName(QStringLiteral("TABLE_SCHEMA"));
    QList<TableColumns::Column> columns;
    const auto integer = [&rows](const char *field) {
        const TField *f = rows.fieldByName(QLatin1String(field));
        return f && !f->isNull() ? f->asInteger() : -1;
    };
    for (rows.first(); !rows.eof(); rows.next()) {
        // The name restriction is a pattern ("_" matches any letter): only the table itself counts.
        if (tableName->asString().compare(name.name, Qt::CaseInsensitive) != 0 ||
            (!name.owner.isEmpty() && valueOf(owner).compare(name.owner, Qt::CaseInsensitive) != 0))
            continue;
        TableColumns::Column column;
        column.name = rows.fieldByName(QStringLiteral("COLUMN_NAME"))->asString();
        column.type = DdlScript::TypeText(rows.fieldByName(QStringLiteral("TYPE_NAME"))->asString(),
                                          integer("CHARACTER_MAXIMUM_LENGTH"), integer("NUMERIC_PRECISION"),
                                          integer("NUMERIC_SCALE"));
        const TField *nullable = rows.fieldByName(QStringLiteral("IS_NULLABLE"));
        column.nullable = nullable->isNull() || nullable->asInteger() != 0;
        column.defaultText = valueOf(rows.fieldByName(QStringLiteral("COLUMN_DEFAULT")));
        columns.append(column);
    }
    return columns;
}

} // namespace

QList<QStringList> TableColumns::rows(TADOConnection &connection, const QString &sql, const QStringList &parameters)
{
    TADOQuery query;
    query.setConnection(&connection);
    query.setSql(sql);
    for (qsizetype i = 0; i < parameters.size(); ++i)
        query.parameters().createParameter(QStringLiteral("p%1").arg(i), TFieldType::ftWideString,
                                           TParameterDirection::pdInput,
                                           int(std::max<qsizetype>(1, parameters[i].size())), parameters[i]);
    query.open();
    QList<QStringList> result;
    for (query.first(); !query.eof(); query.next()) {
        QStringList row;
        for (int c = 0; c < query.fieldCount(); ++c)
            row.append(valueOf(query.fields(c)));
        result.append(row);
    }
    query.close();
    return result;
}

QList<TableColumns::Column> TableColumns::read(TADOConnection &connection, const QString &table)
{
    if (!connection.connected())
        connection.open();
    switch (connection.driverFamily().kind) {
    case Kind::PostgreSQL:
        return postgresColumns(connection, table);
    case Kind::SQLite:
        return sqliteColumns(connection, table);
    case Kind::MySQL:
        return mysqlColumns(connection, table);
    case Kind::Generic:
        break;
    }
    return odbcColumns(connection, table);
}

TableColumns::PrimaryKey TableColumns::primaryKey(TADOConnection &connection, const QString &table)
{
    if (!connection.connected())
        connection.open();
    PrimaryKey key;
    QList<QStringList> found;
    const CatalogKeys::TableName name = CatalogKeys::SplitTableName(connection, table);
    switch (connection.driverFamily().kind) {
    case Kind::PostgreSQL:
        found = rows(connection,
                     QStringLiteral("select c.conname, a.attname from pg_catalog.pg_constraint c "
                                    "cross join unnest(c.conkey) with ordinality as k(attnum, n) "
                                    "join pg_catalog.pg_attribute a on a.attrelid = c.conrelid and a.attnum = k.attnum "
                                    "where c.conrelid = cast(cast(? as text) as regclass) and c.contype = 'p' "
                                    "order by k.n"),
                     {connection.quoteIdentifier(table)});
        break;
    case Kind::MySQL:
        found = rows(connection,
                     QStringLiteral("select CONSTRAINT_NAME, COLUMN_NAME from information_schema.KEY_COLUMN_USAGE "
                                    "where TABLE_SCHEMA = coalesce(nullif(?, ''), database()) and TABLE_NAME = ? "
                                    "and CONSTRAINT_NAME = 'PRIMARY' order by ORDINAL_POSITION"),
                     {name.owner, name.name});
        break;
    case Kind::SQLite:
        found =
            rows(connection, QStringLiteral("select '', name from pragma_table_info(?, ?) where pk > 0 order by pk"),
                 {name.name, name.owner.isEmpty() ? QStringLiteral("main") : name.owner});
        break;
    case Kind::Generic: {
        const CatalogKeys::KeyColumns keys = CatalogKeys::ReadKeyColumns(connection, table);
        for (const Column &column : odbcColumns(connection, table)) {
            if (keys.isPrimary(column.name))
                key.columns.append(column.name);
        }
        return key;
    }
    }
    for (const QStringList &row : found) {
        key.name = row[0];
        key.columns.append(row[1]);
    }
    return key;
}

QString TableColumns::tableComment(TADOConnection &connection, const QString &table)
{
    QList<QStringList> found;
    switch (connection.driverFamily().kind) {
    case Kind::PostgreSQL:
        found =
            rows(connection, QStringLiteral("select obj_description(cast(cast(? as text) as regclass), 'pg_class')"),
                 {connection.quoteIdentifier(table)});
        break;
    case Kind::MySQL: {
        const CatalogKeys::TableName name = CatalogKeys::SplitTableName(connection, table);
        found = rows(connection,
                     QStringLiteral("select TABLE_COMMENT from information_schema.TABLES "
                                    "where TABLE_SCHEMA = coalesce(nullif(?, ''), database()) and TABLE_NAME = ?"),
                     {name.owner, name.name});
        break;
    }
    case Kind::SQLite:
    case Kind::Generic:
        break;
    }
    return found.isEmpty() || found.front().isEmpty() ? QString() : found.front().front();
}
