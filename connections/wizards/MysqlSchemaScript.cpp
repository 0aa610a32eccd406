#include "connections/SqlNames.h"
#include "connections/keys/CatalogKeys.h"
#include "connections/keys/TableColumns.h"
#include "connections/wizards/DdlScript.h"
#include "connections/wizards/SchemaScripts.h"
#include "platform/ado/TADOConnection.h"

#include <QRegularExpression>

namespace {

// The statement a SHOW CREATE gives in the given column.
QString shown(TADOConnection &connection, const char *kind, const QString &name, int column)
{
    const QList<QStringList> rows =
        TableColumns::rows(connection, QStringLiteral("show create %1 %2").arg(QLatin1String(kind), name), {});
    return rows.isEmpty() || rows.front().size() <= column ? QString() : rows.front()[column].trimmed();
}

QString statement(const QString &text)
{
    return text.isEmpty() ? QString() : text + QStringLiteral(";\n\n");
}

// A body that holds ";" goes between DELIMITER lines, as the server's own client and dump read it.
QString routine(const QString &text)
{
    return text.isEmpty() ? QString() : QStringLiteral("DELIMITER $$\n") + text + QStringLiteral("$$\nDELIMITER ;\n\n");
}

// A name as SHOW CREATE writes it: always in backquotes.
QString shownName(const QString &name)
{
    return u'`' + QString(name).replace(QStringLiteral("`"), QStringLiteral("``")) + u'`';
}

struct View
{
    QString name;
    QString text;
};

} // namespace

QString MysqlSchemaScript::script(TADOConnection &connection, const DdlScript::Objects &objects)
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
    for (const QString &table : objects.tables) {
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
        text += statement(shown(connection, "table", table.name, 1));

    // Routine bodies are checked when they run, so they may read views made after them; a view that calls a
    // function needs it first.
    for (const DdlScript::Listed &function : objects.functions)
        text += routine(shown(connection, "function", key(function.owner, function.name), 2));
    for (const DdlScript::Listed &procedure : objects.procedures)
        text += routine(shown(connection, "procedure", key(procedure.owner, procedure.name), 2));

    // The server writes every name a view reads with its database: the current database's is left out, so
    // the script builds its views on the database it runs in, and shows which views each one reads.
    const QString prefix = database.isEmpty() ? QString() : shownName(database) + u'.';
    QList<View> views;
    for (const QString &typed : objects.views) {
        const CatalogKeys::TableName name = CatalogKeys::SplitTableName(connection, typed);
        View view;
        view.name = name.name;
        view.text = shown(connection, "view", key(name.owner, name.name), 1);
        if (view.text.isEmpty())
            continue;
        views.append(view);
    }
    QStringList keys;
    QList<QStringList> needs;
    for (const View &view : std::as_const(views)) {
        keys.append(view.name);
        QStringList reads;
        for (const View &other : std::as_const(views)) {
            if (&other == &view)
                continue;
            // A view of the current database may be shown without its database, after FROM or JOIN.
            const QString quoted = shownName(other.name);
            const QRegularExpression bare(QStringLiteral("\\b(?:from|join)\\s+[(\\s]*") +
                                              QRegularExpression::escape(quoted),
                                          QRegularExpression::CaseInsensitiveOption);
            if (view.text.contains(prefix + quoted) || view.text.contains(bare))
                reads.append(other.name);
        }
        needs.append(reads);
    }
    for (const qsizetype i : DdlScript::ReadyOrder(keys, needs))
        text += statement(prefix.isEmpty() ? views[i].text : QString(views[i].text).replace(prefix, QString()));

    for (const DdlScript::Listed &trigger : objects.triggers)
        text += routine(shown(connection, "trigger", key(trigger.owner, trigger.name), 2));
    return text;
}
