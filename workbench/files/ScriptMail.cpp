#include "workbench/files/ScriptMail.h"
#include "foundation/text/TextFiles.h"

#include <QUrlQuery>

QUrl ScriptMail::mailtoUrl(const QStringList &lines)
{
    // Encoded beforehand: QUrlQuery alone leaves "+", "?" and a "%" before hex digits as they are.
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("Subject"), QString::fromLatin1(QUrl::toPercentEncoding(Subject)));
    query.addQueryItem(QStringLiteral("Body"),
                       QString::fromLatin1(QUrl::toPercentEncoding(lines.join(TextFiles::LineEnd))));
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(Recipient);
    url.setQuery(query);
    return url;
}
