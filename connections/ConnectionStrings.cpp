/*
 * Builds the ADO connection string of a stored connection, extracts a ProgId from a provider-list
 * item and picks a list image for a connection. FormatConnectionString passes every value through
 * QuoteConnectionValue, which quotes only what needsQuotes flags.
 */
#include "connections/ConnectionStrings.h"

namespace {

bool needsQuotes(const QString &value)
{
    if (value.isEmpty())
        return false;
    // Blanks at either end and a leading brace would be read differently by a parser, so they
    // force quoting just like the characters below.
    if (value.front().isSpace() || value.back().isSpace() || value.front() == QLatin1Char('{'))
        return true;
    for (const QChar c : value) {
        if (c == QLatin1Char(';') || c == QLatin1Char('"') || c == QLatin1Char('\''))
            return true;
    }
    return false;
}

} // namespace

QString QuoteConnectionValue(const QString &value)
{
    if (!needsQuotes(value))
        return value;
    QString quoted = value;
    // Example: a"b holds a quote, so it is doubled to a""b and wrapped, giving "a""b".
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString FormatConnectionString(const QString &User, const QString &Password, const QString &DB,
                               const QString &ProviderId, qint32 Wa, const QString &InitCatalog)
{
    QString s = QLatin1String("Provider=") + QuoteConnectionValue(ProviderId) + QLatin1String(";Data Source=") +
                QuoteConnectionValue(DB) + QLatin1String(";Persist Security Info=") +
                QLatin1String(Wa == 0 ? "true;" : "false;");
    // With Wa 2 no login part is added and only Persist Security Info=false marks it. With Wa 0 an
    // empty password leaves out the Password pair entirely.
    if (Wa == 0) {
        s += QLatin1String("User ID=") + QuoteConnectionValue(User) + QLatin1Char(';');
        if (!Password.isEmpty())
            s += QLatin1String("Password=") + QuoteConnectionValue(Password) + QLatin1Char(';');
    } else if (Wa == 1) {
        s += QLatin1String(" Integrated Security=SSPI;");
    }
    if (!InitCatalog.isEmpty())
        s += QLatin1String("database=") + QuoteConnectionValue(InitCatalog) + QLatin1Char(';');
    return s;
}

QString ExtractProviderId(const QString &ProviderText)
{
    if (!ProviderText.contains(QLatin1Char('(')))
        return ProviderText;
    // Driver descriptions may hold parentheses of their own, so the ProgId is the last group that is closed.
    for (qsizetype open = ProviderText.lastIndexOf(QLatin1Char('(')); open >= 0;) {
        const qsizetype close = ProviderText.indexOf(QLatin1Char(')'), open);
        if (close >= 0)
            return ProviderText.mid(open + 1, close - open - 1);
        // Stops at position 0 because lastIndexOf with -1 would search again from the end of the
        // text and loop.
        if (open == 0)
            break;
        open = ProviderText.lastIndexOf(QLatin1Char('('), open - 1);
    }
    return {};
}

int ProviderImageIndex(const QString &UpperProvider, const QString &CustomFlag)
{
    // The custom flag is checked first, so a custom Oracle string still gets the Custom image.
    if (CustomFlag == QLatin1String("1"))
        return ProviderImage::Custom;
    if (UpperProvider.contains(QLatin1String("ORACLE")))
        return ProviderImage::Oracle;
    if (UpperProvider.contains(QLatin1String("SQL SERVER")))
        return ProviderImage::SqlServer;
    return ProviderImage::Database;
}
