#pragma once

// The requests of the web service window: a GET address with its query, and the form fields of a POST.

#include <QList>
#include <QString>
#include <QStringList>

struct WebServiceParam
{
    QString name;
    QString value;
};

class WebServiceRequest
{
public:
    // The address, "?" (also without parameters) and name=value pairs joined by "&", in list order. Names and
    // values are URL-encoded, so a value holding "&", "=" or "#" stays one value.
    static QString getAddress(const QString &address, const QList<WebServiceParam> &params);
    // One "name=value" line per parameter, in list order, as the form post takes them.
    static QStringList postFields(const QList<WebServiceParam> &params);
};
