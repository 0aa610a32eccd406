#include "connections/treecommands/ObjectTreeStatements.h"

#include "foundation/settings/DataDir.h"
#include "foundation/settings/SelectionKind.h"
#include "platform/ado/SqlIdentifier.h"
#include "platform/ado/TADOConnection.h"

ObjectTreeStatements::Quote ObjectTreeStatements::Quote::of(const TADOConnection *connection)
{
    Quote quoting;
    if (connection && connection->connected()) {
        quoting.quote = connection->identifierQuote();
        quoting.plain = [connection](const QString &part) { return connection->quoteIdentifier(part); };
    }
    return quoting;
}

QString ObjectTreeStatements::Quote::part(const QString &raw) const
{
    if (quote.trimmed().isEmpty())
        return raw;
    if (raw.contains(quote) || raw.contains(QLatin1Char('.')))
        return quote + QString(raw).replace(quote, quote + quote) + quote;
    return plain ? plain(raw) : SqlIdentifier::quotePart(raw, quote, SqlIdentifier::Folding::None);
}

QString ObjectTreeStatements::Quote::caption(const QString &text) const
{
    if (text.isEmpty())
        return QString();
    // A routine listed by signature, "owner.name(types)": the argument list is SQL already.
    QString name = text;
    QString arguments;
    const qsizetype open = text.indexOf(QLatin1Char('('));
    if (open > 0 && text.endsWith(QLatin1Char(')'))) {
        name = text.left(open);
        arguments = text.mid(open);
    }
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    if (dot < 0)
        return part(name) + arguments;
    return part(name.left(dot)) + QLatin1Char('.') + part(name.mid(dot + 1)) + arguments;
}

QString ObjectTreeStatements::Quote::typed(const QString &text) const
{
    if (text.isEmpty())
        return QString();
    return SqlIdentifier::quote(text, quote, SqlIdentifier::Folding::None);
}

QString ObjectTreeStatements::sel(const QString &kind)
{
    return DataDir::GetSelectedObject(kind);
}

QString ObjectTreeStatements::DropObjectScript(const QString &word, const QString &group, const QString &suffix,
                                               const Quote &quote)
{
    return QStringLiteral("DROP ") + word + QLatin1Char(' ') + quote.caption(sel(group)) + suffix + QLatin1Char(';');
}

QString ObjectTreeStatements::DropNamed(const QString &word, const QString &name, const QString &suffix,
                                        const Quote &quote)
{
    return QStringLiteral("DROP ") + word + QLatin1Char(' ') + quote.typed(name) + suffix + QLatin1Char(';');
}

QString ObjectTreeStatements::DropTable(const Quote &quote)
{
    return QStringLiteral("DROP TABLE ") + quote.caption(sel(SelectionKind::Tables)) + QLatin1Char(';');
}

QString ObjectTreeStatements::DropType(const QString &typeName, const Quote &quote)
{
    return QStringLiteral("Drop type ") + quote.typed(typeName);
}

QString ObjectTreeStatements::DropField(const Quote &quote)
{
    return QStringLiteral("ALTER TABLE ") + quote.caption(sel(SelectionKind::Tables)) +
           QStringLiteral(" DROP COLUMN ") + quote.caption(sel(SelectionKind::Fields)) + QLatin1Char(';');
}

QString ObjectTreeStatements::EnableTrigger(bool enable, const Quote &quote)
{
    return QStringLiteral("ALTER TRIGGER ") + quote.caption(sel(SelectionKind::Triggers)) +
           (enable ? QStringLiteral(" ENABLE;") : QStringLiteral(" DISABLE;"));
}

QString ObjectTreeStatements::AlterUser(const QString &clause, const Quote &quote)
{
    return QStringLiteral("ALTER USER ") + quote.caption(sel(SelectionKind::Users)) + QLatin1Char(' ') + clause +
           QLatin1Char(';');
}

QString ObjectTreeStatements::RebuildIndex(const Quote &quote)
{
    return QStringLiteral("ALTER INDEX ") + quote.caption(sel(SelectionKind::Indexes)) + QStringLiteral(" REBUILD");
}

QString ObjectTreeStatements::TestFunction(const Quote &quote)
{
    return QStringLiteral("SELECT ") + quote.caption(sel(SelectionKind::Functions)) + QStringLiteral(" FROM DUAL;");
}

QString ObjectTreeStatements::SelectUserDefined(const Quote &quote)
{
    return QStringLiteral("select * from ") + quote.caption(sel(SelectionKind::UserDefined));
}

QString ObjectTreeStatements::Compile(const QString &word, const QString &group, const Quote &quote)
{
    return QStringLiteral("ALTER ") + word + QLatin1Char(' ') + quote.caption(sel(group)) + QStringLiteral(" COMPILE;");
}
