/*
 * WebPage adds decoding and an HTML test to the fetched answer, and get builds one from a single
 * GET.
 */
#include "transfer/web/WebFetch.h"

#include "foundation/text/TextFiles.h"

#include <QStringDecoder>

QString WebPage::text() const
{
    // With text/html; charset="UTF-8" the name read is UTF-8; a name that QStringDecoder cannot
    // use falls through to the decoding used without a charset.
    const qsizetype at = contentType.indexOf(QLatin1String("charset="), 0, Qt::CaseInsensitive);
    if (at >= 0) {
        QString charset = contentType.mid(at + 8).section(u';', 0, 0).trimmed();
        charset.remove(u'"');
        QStringDecoder decoder(charset.toLatin1().constData());
        if (decoder.isValid())
            return decoder.decode(body);
    }
    return TextFiles::decode(body);
}

bool WebPage::isHtml() const
{
    const QString type = contentType.section(u';', 0, 0).trimmed().toLower();
    // Any text/ type counts, text/plain too, as does a missing type.
    return type.isEmpty() || type.startsWith(QLatin1String("text/")) || type.contains(QLatin1String("html"));
}

WebPage WebFetch::get(const QString &address, const HttpTimeouts &timeouts)
{
    return {WebHelper::Exchange(address, "GET", {}, timeouts)};
}
