#include "connections/SqlNames.h"
#include "connections/keys/CatalogKeys.h"
#include "connections/keys/TableColumns.h"
#include "connections/wizards/DdlScript.h"
#include "connections/wizards/SchemaScripts.h"
#include "platform/ado/TADOConnection.h"

#include <QRegularExpression>

namespace {

// The row a SHOW CREATE gives; empty when the object is gone.
QStringList shownRow(TADOConnection &connection, const char *kind, const QString &name)
{
    const QList<QStringList> rows =
        TableColumns::rows(connection, QStringLiteral("show create %1 %2").arg(QLatin1String(kind), name), {});
    return rows.isEmpty() ? QStringList() : rows.front();
}

// The statement a SHOW CREATE gives in the given column.
QString shown(TADOConnection &connection, const char *kind, const QString &name, int column)
{
    return shownRow(connection, kind, name).value(column).trimmed();
}

// How the server read an object's text: its sql_mode decides what quotes and backslashes mean.
struct Quoting
{
    bool backslashEscapes = true;
    bool ansiQuotes = false;

    static Quoting of(const QString &sqlMode)
    {
        const QStringList modes = sqlMode.toUpper().split(u',');
        return {!modes.contains(QLatin1String("NO_BACKSLASH_ESCAPES")),
                modes.contains(QLatin1String("ANSI_QUOTES")) || modes.contains(QLatin1String("ANSI"))};
    }
};

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$';
}

// Where the quoted text that opens at start ends: the quote doubled or (for literals) escaped stays inside.
qsizetype quotedEnd(const QString &text, qsizetype start, bool escapes)
{
    const QChar quote = text[start];
    qsizetype i = start + 1;
    while (i < text.size()) {
        if (escapes && text[i] == u'\\') {
            i += 2;
        } else if (text[i] == quote) {
            if (i + 1 < text.size() && text[i + 1] == quote)
                i += 2;
            else
                return i + 1;
        } else {
            ++i;
        }
    }
    return text.size();
}

// The text with the database's own name taken off the names it qualifies ("`db`.f(", "db.t"), so that the
// object reads and calls what the database it is made in holds. Literals, comments and other databases' names
// stay as they are.
QString withoutOwnDatabase(const QString &text, const QString &database, const Quoting &quoting)
{
    if (database.isEmpty())
        return text;
    const auto quotedName = [&](QChar quote) {
        return quote + QString(database).replace(quote, QString(2, quote)) + quote + u'.';
    };
    QString out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    qsizetype i = 0;
    // A name after a dot is a part of a longer name, never a database.
    const auto qualifies = [&](qsizetype at) { return at == 0 || text[at - 1] != u'.'; };
    while (i < n) {
        const QChar c = text[i];
        const QChar next = i + 1 < n ? text[i + 1] : QChar();
        qsizetype end = i + 1;
        if (c == u'`' || (c == u'"' && quoting.ansiQuotes)) {
            const QString own = quotedName(c);
            if (qualifies(i) && QStringView(text).mid(i).startsWith(own)) {
                i += own.size();
                continue;
            }
            end = quotedEnd(text, i, false);
        } else if (c == u'\'' || c == u'"') {
            end = quotedEnd(text, i, quoting.backslashEscapes);
        } else if (c == u'#' || (c == u'-' && next == u'-' && (i + 2 >= n || text[i + 2] <= u' '))) {
            end = text.indexOf(u'\n', i);
            end = end < 0 ? n : end;
        } else if (c == u'/' && next == u'*') {
            end = text.indexOf(QLatin1String("*/"), i + 2);
            end = end < 0 ? n : end + 2;
        } else if (isWordChar(c)) {
            while (end < n && isWordChar(text[end]))
                ++end;
            if (end < n && text[end] == u'.' && qualifies(i) && QStringView(text).mid(i, end - i) == database) {
                i = end + 1;
                continue;
            }
        }
        out += QStringView(text).mid(i, end - i);
        i = end;
    }
    return out;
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

QString firstValueOf(const QList<QStringList> &rows)
{
    return rows.isEmpty() ? QString() : rows.front().value(0);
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

    // A routine or trigger names its own database where it calls or reads its neighbours. It keeps the sql_mode
    // it was made under, which also decides how its body reads; the session's own comes back after them.
    bool modeSaved = false;
    const auto ownCode = [&](const char *kind, const DdlScript::Listed &object) {
        const QStringList row = shownRow(connection, kind, key(object.owner, object.name));
        const QString body = row.value(2).trimmed();
        if (body.isEmpty())
            return QString();
        const QString schema = object.owner.isEmpty() ? database : object.owner;
        QString mode;
        if (!modeSaved)
            mode = QStringLiteral("SET @saved_sql_mode = @@sql_mode;\n");
        modeSaved = true;
        mode += QStringLiteral("SET sql_mode = %1;\n").arg(names.literal(row.value(1)));
        return mode + routine(withoutOwnDatabase(body, schema, Quoting::of(row.value(1))));
    };
    const auto restoreMode = [&] {
        if (!modeSaved)
            return QString();
        modeSaved = false;
        return QStringLiteral("SET sql_mode = @saved_sql_mode;\n\n");
    };
    // Routine bodies are checked when they run, so they may read views made after them; a view that calls a
    // function needs it first.
    for (const DdlScript::Listed &function : objects.functions)
        text += ownCode("function", function);
    for (const DdlScript::Listed &procedure : objects.procedures)
        text += ownCode("procedure", procedure);
    text += restoreMode();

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
    const Quoting session =
        Quoting::of(firstValueOf(TableColumns::rows(connection, QStringLiteral("select @@sql_mode"), {})));
    for (const qsizetype i : DdlScript::ReadyOrder(keys, needs))
        text += statement(withoutOwnDatabase(views[i].text, database, session));

    for (const DdlScript::Listed &trigger : objects.triggers)
        text += ownCode("trigger", trigger);
    text += restoreMode();
    return text;
}
