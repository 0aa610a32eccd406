/*
 * Dispatches catalogue reads to the reader chosen by the connection's driver family, and is itself
 * the reader for other engines, using the ADO columns schema rowset and CatalogKeys. read and
 * primaryKey open a closed connection before dispatching; tableComment does not. rows is the
 * shared query helper the engine readers build their catalogue queries on, and keyOf turns its
 * rows into a PrimaryKey.
 */
#include "connections/keys/TableColumns.h"

#include "connections/keys/CatalogKeys.h"
#include "connections/keys/MysqlTableColumns.h"
#include "connections/keys/PostgresTableColumns.h"
#include "connections/keys/SqliteTableColumns.h"
#include "connections/wizards/DdlScript.h"
#include "platform/ado/OdbcDriverFamily.h"
#include "platform/ado/TADOConnection.h"
#include "platform/ado/TADODataSet.h"
#include "platform/ado/TADOQuery.h"
#include "platform/ado/TField.h"

namespace {

// A missing field and a null value both give a null QString.
QString valueOf(const TField *field)
{
    return !field || field->isNull() ? QString() : field->asString();
}

} // namespace

QList<QStringList> TableColumns::rows(TADOConnection &connection, const QString &sql, const QStringList &parameters)
{
    TADOQuery query;
    query.setConnection(&connection);
    query.setSql(sql);
    // Parameters are bound in list order as wide-string inputs named p0, p1 and so on, matching
    // the order of the "?" marks in the SQL. The declared size is at least 1, so an empty text is
    // not declared with size 0.
    for (qsizetype i = 0; i < parameters.size(); ++i)
        query.parameters().createParameter(QStringLiteral("p%1").arg(i), TFieldType::ftWideString,
                                           TParameterDirection::pdInput,
                                           int(std::max<qsizetype>(1, parameters[i].size())), parameters[i]);
    query.open();
    QList<QStringList> result;
    // Every field of every row is read as text and the whole result is held in memory before the
    // query is closed.
    for (query.first(); !query.eof(); query.next()) {
        QStringList row;
        for (int c = 0; c < query.fieldCount(); ++c)
            row.append(valueOf(query.fields(c)));
        result.append(row);
    }
    query.close();
    return result;
}

const TableColumns &TableColumns::of(OdbcDriverFamily::Kind kind)
{
    // Function-local statics are built on the first call, so every call returns one of the same
    // four reader objects; pick chooses among them by kind.
    static const SqliteTableColumns sqlite;
    static const PostgresTableColumns postgres;
    static const MysqlTableColumns mysql;
    static const TableColumns standard;
    return OdbcDriverFamily::pick<TableColumns>(kind, sqlite, postgres, mysql, standard);
}

QList<TableColumns::Column> TableColumns::read(TADOConnection &connection, const QString &table)
{
    if (!connection.connected())
        connection.open();
    return of(connection.driverFamily().kind).columns(connection, table);
}

TableColumns::PrimaryKey TableColumns::primaryKey(TADOConnection &connection, const QString &table)
{
    if (!connection.connected())
        connection.open();
    return of(connection.driverFamily().kind).key(connection, table);
}

QString TableColumns::tableComment(TADOConnection &connection, const QString &table)
{
    // Unlike read and primaryKey, the connection is not opened here first.
    return of(connection.driverFamily().kind).comment(connection, table);
}

QList<TableColumns::Column> TableColumns::columns(TADOConnection &connection, const QString &table) const
{
    const CatalogKeys::TableName name = CatalogKeys::SplitTableName(connection, table);
    TADODataSet rows;
    // The restrictions are catalogue (left empty), owner and bare name.
    connection.OpenSchema(TSchemaInfo::siColumns, {QString(), name.owner, name.name}, rows);
    TField *tableName = rows.fieldByName(QStringLiteral("TABLE_NAME"));
    TField *owner = rows.fieldByName(QStringLiteral("TABLE_SCHEMA"));
    QList<Column> found;
    // Gives -1 where the rowset lacks the field or its value is null, so TypeText receives -1 for
    // any size the catalogue does not give.
    const auto integer = [&rows](const char *field) {
        const TField *f = rows.fieldByName(QLatin1String(field));
        return f && !f->isNull() ? f->asInteger() : -1;
    };
    for (rows.first(); !rows.eof(); rows.next()) {
        // The name restriction is a pattern ("_" matches any letter): only the table itself counts.
        if (tableName->asString().compare(name.name, Qt::CaseInsensitive) != 0 ||
            (!name.owner.isEmpty() && valueOf(owner).compare(name.owner, Qt::CaseInsensitive) != 0))
            continue;
        Column column;
        column.name = rows.fieldByName(QStringLiteral("COLUMN_NAME"))->asString();
        column.type = DdlScript::TypeText(rows.fieldByName(QStringLiteral("TYPE_NAME"))->asString(),
                                          integer("CHARACTER_MAXIMUM_LENGTH"), integer("NUMERIC_PRECISION"),
                                          integer("NUMERIC_SCALE"));
        const TField *nullable = rows.fieldByName(QStringLiteral("IS_NULLABLE"));
        // A null IS_NULLABLE counts as nullable, like the default of Column.
        column.nullable = nullable->isNull() || nullable->asInteger() != 0;
        column.defaultText = valueOf(rows.fieldByName(QStringLiteral("COLUMN_DEFAULT")));
        found.append(column);
    }
    return found;
}

TableColumns::PrimaryKey TableColumns::key(TADOConnection &connection, const QString &table) const
{
    PrimaryKey key;
    const CatalogKeys::KeyColumns keys = CatalogKeys::ReadKeyColumns(connection, table);
    // The qualified call always runs the base columns. Walking the columns in table order keeps
    // only those the catalogue lists as primary, so this key's columns come in column order, not
    // key order, and the key has no name.
    for (const Column &column : TableColumns::columns(connection, table)) {
        if (keys.isPrimary(column.name))
            key.columns.append(column.name);
    }
    return key;
}

QString TableColumns::comment(TADOConnection &, const QString &) const
{
    return QString();
}

TableColumns::PrimaryKey TableColumns::keyOf(const QList<QStringList> &found)
{
    PrimaryKey key;
    for (const QStringList &row : found) {
        // Each row sets the name again, so the last row's first value is the name kept. No rows
        // give an empty name and no columns.
        key.name = row[0];
        key.columns.append(row[1]);
    }
    return key;
}
