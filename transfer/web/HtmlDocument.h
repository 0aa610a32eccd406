#pragma once

// An HTML page parsed into an element tree (libxml2's forgiving HTML parser, no network access).

#include "transfer/web/HtmlElement.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <memory>

struct _xmlDoc;

class HtmlDocument
{
public:
    HtmlDocument(const QString &html, const QUrl &url);
    ~HtmlDocument();
    HtmlDocument(const HtmlDocument &) = delete;
    HtmlDocument &operator=(const HtmlDocument &) = delete;

    QUrl url() const { return m_url; }
    QString source() const { return m_source; }
    // Every element in document order.
    const QList<HtmlElement> &all() const { return m_all; }

private:
    QUrl m_url;
    QString m_source;
    _xmlDoc *m_doc = nullptr;
    QList<HtmlElement> m_all;
};
