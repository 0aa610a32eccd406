/*
 * Both builders keep list order; only the GET form percent-encodes.
 */
#include "transfer/web/WebServiceRequest.h"

#include <QUrl>

QString WebServiceRequest::getAddress(const QString &address, const QList<WebServiceParam> &params)
{
    QStringList pairs;
    pairs.reserve(params.size());
    for (const WebServiceParam &param : params)
        pairs.append(
            QString::fromLatin1(QUrl::toPercentEncoding(param.name) + '=' + QUrl::toPercentEncoding(param.value)));
    return address + u'?' + pairs.join(u'&');
}

QStringList WebServiceRequest::postFields(const QList<WebServiceParam> &params)
{
    QStringList fields;
    fields.reserve(params.size());
    for (const WebServiceParam &param : params)
        fields.append(param.name + u'=' + param.value);
    return fields;
}
