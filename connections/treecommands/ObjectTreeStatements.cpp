/*
 * Turns the object selected in the tree into short SQL statements, quoting each name part with a
 * Quote built from the connection. Quote::of captures the connection's identifier quote, its own
 * quoting function and its server's rules (SqlNames). Each statement function then reads the
 * selection through selected, triggerOfTable or the listed parts, and consults the family's
 * writing rules to pick the dialect's form. Names the tree listed with owner and name are quoted
 * part by part, while a bare caption is split at its first dot instead. Nothing here runs a
 * statement: each function only returns text.
 */
#include "connections/treecommands/ObjectTreeStatements.h"

#include "connections/tree/TreeSelection.h"
#include "foundation/settings/DataDir.h"
#include "foundation/settings/SelectionKind.h"
#include "platform/ado/SqlIdentifier.h"
#include "platform/ado/TADOConnection.h"

#include <QHash>

ObjectTreeStatements::Quote ObjectTreeStatements::Quote::of(const TADOConnection *connection)
{
    // With no connection, or one that is not open, the defaults stand: double quotes, no plain
    // function and names as constructed, so part falls back to SqlIdentifier::quotePart.
    Quote quoting;
    if (connection && connection->connected()) {
        quoting.quote = connection->identifierQuote();
        // The lambda keeps the raw pointer, so the connection must outlive every use of this
        // Quote's plain.
        quoting.plain = [connection](const QString &part) { return connection->quoteIdentifier(part); };
        quoting.names = SqlNames::of(connection);
    }
    return quoting;
}

QString ObjectTreeStatements::Quote::part(const QString &raw) const
{
    // A quote of nothing or only spaces leaves every name as given, dots and all.
    if (quote.trimmed().isEmpty())
        return raw;
    // A quote character or a dot inside makes the whole name one quoted part, inner quotes
    // doubled: with the double quote, a.b becomes "a.b" and my"t becomes "my""t", so the dot is
    // never read as an owner separator.
    if (raw.contains(quote) || raw.contains(QLatin1Char('.')))
        return quote + QString(raw).replace(quote, quote + quote) + quote;
    // Other names go to the connection's own quoting when there is one, else to SqlIdentifier with
    // letter case kept.
    return plain ? plain(raw) : SqlIdentifier::quotePart(raw, quote, SqlIdentifier::Folding::None);
}

namespace {

// A routine listed by signature, "name(types)": the argument list is SQL already and stays as it is.
void splitArguments(QString &name, QString &arguments)
{
    // open > 0 leaves a name that starts with a parenthesis whole; f(int,text) becomes name f and
    // arguments (int,text).
    const qsizetype open = name.indexOf(QLatin1Char('('));
    if (open > 0 && name.endsWith(QLatin1Char(')'))) {
        arguments = name.mid(open);
        name = name.left(open);
    }
}

const SqlWritingRules &writing(const ObjectTreeStatements::Quote &quote)
{
    return quote.names.family().writing;
}

// Where a trigger is named within its table: the selected trigger's name alone and its table, in the schema
// the trigger was listed under; false when the tree did not list it with its table.
bool triggerOfTable(const ObjectTreeStatements::Quote &quote, QString &trigger, QString &table)
{
    QString owner, name;
    const QString listedTable = TreeSelection::table(SelectionKind::Triggers);
    // All three must hold: the server's rules name triggers within tables, the tree published the
    // trigger's table, and it listed the trigger's owner and name.
    if (!writing(quote).triggersWithinTable || listedTable.isEmpty() ||
        !TreeSelection::parts(SelectionKind::Triggers, owner, name))
        return false;
    trigger = quote.part(name);
    // The table is qualified with the trigger's owner; without an owner the table name stands
    // alone.
    table = owner.isEmpty() ? quote.part(listedTable) : quote.part(owner) + QLatin1Char('.') + quote.part(listedTable);
    return true;
}

// The selected object of a kind: the owner and name the tree listed it under, each quoted whole (a name may
// hold a dot), else its caption.
QString selected(const QString &kind, const ObjectTreeStatements::Quote &quote)
{
    QString owner, name, arguments;
    // listed tells whether the tree published owner and name; false sends the caption through
    // Quote::caption below.
    const bool listed = TreeSelection::parts(kind, owner, name);
    // An account at its host is listed whole, as 'user'@'host'.
    if (kind == SelectionKind::Users && writing(quote).accountsAtHosts) {
        const QString account = listed ? name : ObjectTreeStatements::sel(kind);
        // An account that is empty, listed or not, gives an empty name.
        return account.isEmpty() ? QString() : quote.names.account(account);
    }
    if (!listed)
        return quote.caption(ObjectTreeStatements::sel(kind));
    // A listed but empty name gives an empty result rather than falling back to the caption.
    if (name.isEmpty())
        return QString();
    // Only routines are listed by signature; a table's name may hold parentheses of its own.
    if ((kind == SelectionKind::Functions || kind == SelectionKind::Procedures) && writing(quote).routinesBySignature)
        splitArguments(name, arguments);
    // The argument list is appended unquoted after the quoted name, so f(int) gives part(f)
    // followed by (int).
    const QString object = quote.part(name) + arguments;
    return owner.isEmpty() ? object : quote.part(owner) + QLatin1Char('.') + object;
}

} // namespace

QString ObjectTreeStatements::Quote::caption(const QString &text) const
{
    if (text.isEmpty())
        return QString();
    QString name = text;
    QString arguments;
    // Arguments are split off before the dot search, so s.f(a.b) splits only at the dot in s.f.
    splitArguments(name, arguments);
    // The first dot separates owner from name and the rest stays one part: with double quotes,
    // a.b.c gives part(a) + "." + "b.c", the second part quoted whole because it holds a dot.
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    if (dot < 0)
        return part(name) + arguments;
    return part(name.left(dot)) + QLatin1Char('.') + part(name.mid(dot + 1)) + arguments;
}

QString ObjectTreeStatements::Quote::typed(const QString &text) const
{
    if (text.isEmpty())
        return QString();
    // Unlike part and caption, no dot split happens here; the whole text goes to
    // SqlIdentifier::quote without case folding.
    return SqlIdentifier::quote(text, quote, SqlIdentifier::Folding::None);
}

QString ObjectTreeStatements::sel(const QString &kind)
{
    return DataDir::GetSelectedObject(kind);
}

QString ObjectTreeStatements::typedName(const QString &kind, const Quote &quote)
{
    QString owner, name;
    // Without listed parts, or with an empty listed name, the caption comes back unquoted.
    if (!TreeSelection::parts(kind, owner, name) || name.isEmpty())
        return sel(kind);
    return owner.isEmpty() ? quote.part(name) : quote.part(owner) + QLatin1Char('.') + quote.part(name);
}

QString ObjectTreeStatements::DropObjectScript(const QString &word, const QString &group, const QString &suffix,
                                               const Quote &quote)
{
    // group is the SelectionKind the object is selected under; suffix goes between the name and
    // the semicolon, e.g. " CASCADE".
    return QStringLiteral("DROP ") + word + QLatin1Char(' ') + selected(group, quote) + suffix + QLatin1Char(';');
}

QString ObjectTreeStatements::DropNamed(const QString &word, const QString &name, const QString &suffix,
                                        const Quote &quote)
{
    return QStringLiteral("DROP ") + word + QLatin1Char(' ') + quote.typed(name) + suffix + QLatin1Char(';');
}

QString ObjectTreeStatements::DropTable(const Quote &quote)
{
    return QStringLiteral("DROP TABLE ") + selected(SelectionKind::Tables, quote) + QLatin1Char(';');
}

QString ObjectTreeStatements::DropIndex(const Quote &quote)
{
    // Servers whose rules do not name indexes within tables use the generic DROP INDEX form.
    if (!writing(quote).indexesWithinTable)
        return DropObjectScript(QStringLiteral("INDEX"), SelectionKind::Indexes, QString(), quote);
    QString table, index;
    // Here the owner slot of the listed parts receives the table.
    if (!TreeSelection::parts(SelectionKind::Indexes, table, index)) {
        // A caption is "table.index"; without the listed parts it is split at its last dot.
        const QString caption = sel(SelectionKind::Indexes);
        const qsizetype dot = caption.lastIndexOf(QLatin1Char('.'));
        // E.g. s.t.idx gives table s.t and index idx; a caption without a dot gives no table and
        // no ON clause.
        table = dot < 0 ? QString() : caption.left(dot);
        index = dot < 0 ? caption : caption.mid(dot + 1);
    }
    QString sql = QStringLiteral("DROP INDEX ") + quote.part(index);
    if (!table.isEmpty())
        sql += QStringLiteral(" ON ") + quote.part(table);
    return sql + QLatin1Char(';');
}

QString ObjectTreeStatements::DropUser(const Quote &quote)
{
    // The suffix comes only from the server's writing rules; DropObjectScript puts it after the
    // name.
    const QString suffix = writing(quote).dropUserCascade ? QStringLiteral(" CASCADE") : QString();
    return DropObjectScript(QStringLiteral("USER"), SelectionKind::Users, suffix, quote);
}

QString ObjectTreeStatements::DropTrigger(const Quote &quote)
{
    QString trigger, table;
    // The table form needs everything triggerOfTable checks; otherwise the trigger is dropped by
    // its name alone.
    if (triggerOfTable(quote, trigger, table))
        return QStringLiteral("DROP TRIGGER ") + trigger + QStringLiteral(" ON ") + table + QLatin1Char(';');
    return DropObjectScript(QStringLiteral("TRIGGER"), SelectionKind::Triggers, QString(), quote);
}

QString ObjectTreeStatements::DropType(const QString &typeName, const Quote &quote)
{
    return QStringLiteral("Drop type ") + quote.typed(typeName);
}

QString ObjectTreeStatements::DropField(const Quote &quote)
{
    // The table comes from the Tables selection and the column from the Fields selection, each
    // read on its own.
    return QStringLiteral("ALTER TABLE ") + selected(SelectionKind::Tables, quote) + QStringLiteral(" DROP COLUMN ") +
           selected(SelectionKind::Fields, quote) + QLatin1Char(';');
}

QString ObjectTreeStatements::EnableTrigger(bool enable, const Quote &quote)
{
    QString trigger, table;
    if (triggerOfTable(quote, trigger, table))
        return QStringLiteral("ALTER TABLE ") + table +
               (enable ? QStringLiteral(" ENABLE") : QStringLiteral(" DISABLE")) + QStringLiteral(" TRIGGER ") +
               trigger + QLatin1Char(';');
    // The generic form writes ENABLE or DISABLE after the trigger's name.
    return QStringLiteral("ALTER TRIGGER ") + selected(SelectionKind::Triggers, quote) +
           (enable ? QStringLiteral(" ENABLE;") : QStringLiteral(" DISABLE;"));
}

QString ObjectTreeStatements::AlterUser(const QString &clause, const Quote &quote)
{
    static const QHash<QString, QString> byLogin{
        {QStringLiteral("ACCOUNT LOCK"), QStringLiteral("NOLOGIN")},
        {QStringLiteral("ACCOUNT UNLOCK"), QStringLiteral("LOGIN")},
        {QStringLiteral("PASSWORD EXPIRE"), QStringLiteral("VALID UNTIL '-infinity'")}};
    // Clauses not in the table pass through as they are, even where locksByLogin holds.
    const QString said = writing(quote).locksByLogin ? byLogin.value(clause, clause) : clause;
    return QStringLiteral("ALTER USER ") + selected(SelectionKind::Users, quote) + QLatin1Char(' ') + said +
           QLatin1Char(';');
}

QString ObjectTreeStatements::RebuildIndex(const Quote &quote)
{
    // The writing rules hold a Latin-1 template whose %1 takes the selected index; the rest of the
    // text comes from those rules.
    return QString::fromLatin1(writing(quote).rebuildIndex).arg(selected(SelectionKind::Indexes, quote));
}

QString ObjectTreeStatements::TestFunction(const Quote &quote)
{
    // Same scheme: the rules' template gets the selected function, with any argument list as the
    // tree listed it, in place of %1.
    return QString::fromLatin1(writing(quote).testFunction).arg(selected(SelectionKind::Functions, quote));
}

QString ObjectTreeStatements::SelectUserDefined(const Quote &quote)
{
    return QStringLiteral("select * from ") + selected(SelectionKind::UserDefined, quote);
}

QString ObjectTreeStatements::Compile(const QString &word, const QString &group, const Quote &quote)
{
    // E.g. word PACKAGE with the package selected gives ALTER PACKAGE followed by its quoted owner
    // and name, then COMPILE;.
    return QStringLiteral("ALTER ") + word + QLatin1Char(' ') + selected(group, quote) + QStringLiteral(" COMPILE;");
}
