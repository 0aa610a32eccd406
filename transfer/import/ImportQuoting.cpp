#include "transfer/import/ImportQuoting.h"

#include "foundation/text/StrUtils.h"
#include "platform/ado/OdbcDriverFamily.h"
#include "platform/ado/SqlIdentifier.h"
#include "platform/ado/TADOConnection.h"

ImportQuoting ImportQuoting::of(const TADOConnection *connection)
{
    ImportQuoting quoting;
    if (connection && connection->connected()) {
        quoting.quote = connection->identifierQuote();
        quoting.backslashEscapes = connection->driverFamily().backslashEscapes;
    }
    return quoting;
}

QString ImportQuoting::name(const QString &text) const
{
    const QString doubleQuote = QStringLiteral("\"");
    if (quote != doubleQuote && !quote.trimmed().isEmpty() && text.size() >= 2 && text.startsWith(doubleQuote) &&
        text.endsWith(doubleQuote)) {
        QString inner = text.mid(1, text.size() - 2).replace(QStringLiteral("\"\""), doubleQuote);
        return quote + inner.replace(quote, quote + quote) + quote;
    }
    // Unquoted names are left to the server's own folding, so a header "Price" still finds a column price.
    return SqlIdentifier::quote(text, quote, SqlIdentifier::Folding::None);
}

QString ImportQuoting::literal(const QString &value, bool nullForEmpty, bool filter) const
{
    QString text = value;
    if (filter)
        text.remove(QLatin1Char(';')).remove(QLatin1Char('\''));
    QString result = StrUtils::ToSQLValue(text, nullForEmpty, false);
    if (backslashEscapes && result.startsWith(QLatin1Char('\'')))
        result.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    return result;
}
