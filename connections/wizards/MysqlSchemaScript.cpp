#include "connections/SqlNames.h"
#include "connections/keys/CatalogKeys.h"
#include "connections/keys/TableColumns.h"
#include "connections/wizards/DdlScript.h"
#include "connections/wizards/SchemaScripts.h"
#include "platform/ado/TADOConnection.h"

namespace {

// The statement a SHOW CREATE gives in its second column.
QString shownStatement(TADOConnection &connection, const char *kind, const QString &name)
{
    const QList<QStringList> rows = TableColumns::rows(
        connection, QStringLiteral("show create %1 %2").arg(QLatin1String(kind), connection.quoteIdentifier(name)), {});
    return rows.isEmpty() || rows.front().size() < 2 ? QString() : rows.front()[1].trimmed() + QStringLiteral(";\n\n");
}

} // namespace

QString MysqlSchemaScript::script(TADOConnection &connection, const QStringList &tables, const QStringList &views)
{
    // Tables are told apart by database and name, each quoted whole: a name may hold a dot.
    const SqlNames names = SqlNames::of(&connection);
    const QList<QStringList> current = TableColumns::rows(connection, QStringLiteral("select database()"), {});
    const QString database = current.isEmpty() ? QString() : current.front().value(0);
    const auto key = [&](const QString &owner, const QString &name) {
        const QString schema = owner.isEmpty() ? database : owner;
        return schema.isEmpty() ? names.part(name) : names.part(schema) + u'.' + names.part(name);
    };
    QList<DdlScript::Table> found;
    for (const QString &table : tables) {
        const CatalogKeys::TableName name = CatalogKeys::SplitTableName(connection, table);
        DdlScript::Table entry;
        entry.name = key(name.owner, name.name);
        for (const QStringList &reference : TableColumns::rows(
                 connection,
                 QStringLiteral("select distinct REFERENCED_TABLE_SCHEMA, REFERENCED_TABLE_NAME from "
                                "information_schema.KEY_COLUMN_USAGE where TABLE_SCHEMA = coalesce(nullif(?, ''), "
                                "database()) and TABLE_NAME = ? and REFERENCED_TABLE_NAME is not null"),
                 {name.owner, name.name}))
            entry.foreignKeys.append({{}, key(reference[0], reference[1]), {}});
        found.append(entry);
    }
    QString text;
    for (const DdlScript::Table &table : DdlScript::DependencyOrder(found))
        text += shownStatement(connection, "table", table.name);
    for (const QString &view : views)
        text += shownStatement(connection, "view", view);
    return text;
}
