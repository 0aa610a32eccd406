/*
 * Parses HTML text with libxml2's recovering HTML parser into a tree that the document owns and
 * frees, and flattens every element into HtmlElement handles that point into that tree. The
 * handles are usable only while the document lives.
 */
#include "transfer/web/HtmlDocument.h"

#include <libxml/HTMLparser.h>

namespace {

// Walks the tree depth first, adding each element before its descendants.
void collect(xmlNode *node, const HtmlDocument *document, QList<HtmlElement> &all)
{
    for (xmlNode *child = node; child; child = child->next) {
        if (child->type == XML_ELEMENT_NODE) {
            all.append(HtmlElement(child, document));
            collect(child->children, document, all);
        }
    }
}

} // namespace

HtmlDocument::HtmlDocument(const QString &html, const QUrl &url)
    : m_url(url)
    , m_source(html)
{
    const QByteArray bytes = html.toUtf8();
    // Empty text leaves no tree and no elements.
    if (bytes.isEmpty())
        return;
    const QByteArray address = url.toEncoded();
    m_doc = htmlReadMemory(bytes.constData(), int(bytes.size()), address.constData(), "UTF-8",
                           HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET);
    if (m_doc)
        collect(xmlDocGetRootElement(m_doc), this, m_all);
}

HtmlDocument::~HtmlDocument()
{
    if (m_doc)
        xmlFreeDoc(m_doc);
}
