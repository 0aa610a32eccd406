#include "platform/ado/SqlLiteral.h"

QString SqlLiteral::text(const QString &value, bool backslashEscapes)
{
    QString body = value;
    if (backslashEscapes)
        body.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    body.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + body + QLatin1Char('\'');
}
