/*
 * Builds a SQLite DDL script for the chosen tables and views from the CREATE statements stored in
 * sqlite_master. Each found table is paired with the tables its foreign keys reference and ordered
 * by DdlScript::DependencyOrder; its explicitly created indexes follow it. The views come next,
 * sorted by rowid, and then the triggers of every emitted table and view. Shadow tables and names
 * absent from the catalogue are skipped without a message.
 */
#include "connections/keys/CatalogKeys.h"
#include "connections/keys/TableColumns.h"
#include "connections/wizards/DdlScript.h"
#include "connections/wizards/SchemaScripts.h"
#include "platform/ado/TADOConnection.h"

namespace {

QString statement(const QString &sql)
{
    // Each statement gets one semicolon and a blank line, whatever whitespace the catalogue kept
    // around it.
    return sql.trimmed() + QStringLiteral(";\n\n");
}

} // namespace

QString SqliteSchemaScript::script(TADOConnection &connection, const DdlScript::Objects &objects)
{
    const QStringList &tables = objects.tables;
    const QStringList &views = objects.views;
    QList<DdlScript::Table> found;
    QHash<QString, QString> sqlOf;
    for (const QString &table : tables) {
        // Only the bare name is matched, and an unqualified sqlite_master reads the main schema.
        const CatalogKeys::TableName name = CatalogKeys::SplitTableName(connection, table);
        const QList<QStringList> rows = TableColumns::rows(
            connection,
            QStringLiteral("select name, sql from sqlite_master where type = 'table' and name = ? and name not in "
                           "(select name from pragma_table_list where type = 'shadow')"),
            {name.name});
        if (rows.isEmpty())
            continue;
        DdlScript::Table entry;
        entry.name = rows.front()[0];
        for (const QStringList &key : TableColumns::rows(
                 connection, QStringLiteral("select distinct \"table\" from pragma_foreign_key_list(?)"), {entry.name}))
            entry.foreignKeys.append({{}, key[0], {}});
        sqlOf.insert(entry.name, rows.front()[1]);
        found.append(entry);
    }
    QString text;
    QStringList owners;
    // Referenced tables come before the tables that point at them, and each table's indexes follow
    // it at once.
    for (const DdlScript::Table &table : DdlScript::DependencyOrder(found)) {
        text += statement(sqlOf.value(table.name));
        owners.append(table.name);
        // Indexes made for keys and UNIQUE have no statement of their own: the table makes them again.
        for (const QStringList &index : TableColumns::rows(
                 connection,
                 QStringLiteral("select sql from sqlite_master where type = 'index' and tbl_name = ? and "
                                "sql is not null order by rowid"),
                 {table.name}))
            text += statement(index[0]);
    }
    // Views in the order they were made, so a view follows the views it reads.
    QList<std::pair<qint64, QStringList>> ordered;
    for (const QString &view : views) {
        const QList<QStringList> rows = TableColumns::rows(
            connection, QStringLiteral("select rowid, name, sql from sqlite_master where type = 'view' and name = ?"),
            {CatalogKeys::SplitTableName(connection, view).name});
        if (!rows.isEmpty())
            ordered.append({rows.front()[0].toLongLong(), rows.front()});
    }
    // Rowids are unique within sqlite_master, so the order is fully determined even though
    // std::sort is not stable.
    std::sort(ordered.begin(), ordered.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    for (const auto &[rowid, row] : ordered) {
        text += statement(row[2]);
        owners.append(row[1]);
    }
    // Triggers go last, after every table and view exists, and because views are owners too,
    // triggers on views are included.
    for (const QString &owner : std::as_const(owners)) {
        for (const QStringList &trigger : TableColumns::rows(
                 connection,
                 QStringLiteral("select sql from sqlite_master where type = 'trigger' and tbl_name = ? order by rowid"),
                 {owner}))
            text += statement(trigger[0]);
    }
    return text;
}
