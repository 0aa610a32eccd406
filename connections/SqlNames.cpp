/*
 * Reads the quoting rules of a connection into SqlNames and uses them to quote identifiers and
 * build literals for generated SQL. current() prefers the active editor's connection and falls
 * back to the connection pane's.
 */
#include "connections/SqlNames.h"

#include "platform/ado/SqlLiteral.h"
#include "platform/ado/TADOConnection.h"
#include "shell/FormFactory.h"
#include "shell/services/IConnectionServices.h"

#include <QStringList>

SqlNames SqlNames::of(const TADOConnection *connection)
{
    SqlNames names;
    // A null or closed connection leaves the member defaults in place.
    if (connection && connection->connected()) {
        names.quote = connection->identifierQuote();
        names.folding = connection->identifierFolding();
        names.backslashEscapes = connection->backslashEscapes();
        names.kind = connection->driverFamily().kind;
    }
    return names;
}

SqlNames SqlNames::current()
{
    TADOConnection *connection = FormFactory::GetConnection();
    if (!connection || !connection->connected())
        connection = connectionServices().paneConnection();
    return of(connection);
}

QString SqlNames::name(const QString &typed) const
{
    return SqlIdentifier::quote(typed, quote, folding);
}

QString SqlNames::part(const QString &raw) const
{
    return SqlIdentifier::quotePart(raw, quote, folding);
}

QString SqlNames::nameList(const QString &typed) const
{
    QStringList names;
    // Example: "a, ,b" splits into "a", " " and "b". The blank entry is dropped, giving name("a")
    // + ", " + name("b").
    for (const QString &entry : typed.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        if (!entry.trimmed().isEmpty())
            names.append(name(entry.trimmed()));
    }
    return names.join(QStringLiteral(", "));
}

QString SqlNames::literal(const QString &text) const
{
    return SqlLiteral::text(text, backslashEscapes);
}

QString SqlNames::account(const QString &listed) const
{
    // Example: 'bob'@'localhost' (17 chars) with q = ' finds the separator at 4. The user is
    // mid(1,3) = bob and the host is mid(7,9) = localhost, and each becomes its own literal.
    for (const QChar q : {u'\'', u'`', u'"'}) {
        const QString separator = QString(q) + u'@' + q;
        const qsizetype at = listed.lastIndexOf(separator);
        // The last separator: a host is a name or an address pattern, a user name may hold anything.
        if (listed.size() >= 5 && listed.startsWith(q) && listed.endsWith(q) && at >= 1 &&
            at + separator.size() < listed.size())
            return literal(listed.mid(1, at - 1)) + u'@' +
                   literal(listed.mid(at + separator.size(), listed.size() - at - separator.size() - 1));
    }
    // No quote kind matched, so the whole text becomes a single user literal.
    return literal(listed);
}
