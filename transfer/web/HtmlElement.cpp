/*
 * Reads parsed libxml2 element nodes the way a browser's DOM presents them: tag names in upper
 * case, attribute names matched ignoring case, and property names such as innerText, innerHTML and
 * className mapped to computed values. Link attributes are resolved against the owning document's
 * URL. innerText comes from TextBuilder, which walks the subtree once, collapsing blanks outside
 * pre, breaking lines at br and around block tags, and putting tabs between table cells. Markup is
 * serialized with libxml2's HTML dumper.
 */
#include "transfer/web/HtmlElement.h"

#include "transfer/web/HtmlDocument.h"

#include <QSet>
#include <QUrl>

#include <libxml/HTMLtree.h>
#include <libxml/tree.h>

namespace {

// A null libxml2 string gives a null QString.
QString fromXml(const xmlChar *text)
{
    return text ? QString::fromUtf8(reinterpret_cast<const char *>(text)) : QString();
}

QString lowerName(const xmlNode *node)
{
    return fromXml(node->name).toLower();
}

bool isBlock(const QString &tag)
{
    // Tags that get a line break before and after their text.
    static const QSet<QString> blocks = {
        "address", "article", "aside", "blockquote", "dd",    "div",   "dl",    "dt",     "fieldset",
        "figure",  "footer",  "form",  "h1",         "h2",    "h3",    "h4",    "h5",     "h6",
        "header",  "hr",      "li",    "main",       "nav",   "ol",    "p",     "pre",    "section",
        "table",   "tr",      "ul",    "caption",    "thead", "tbody", "tfoot", "option", "body"};
    return blocks.contains(tag);
}

bool isHidden(const QString &tag)
{
    // Tags whose whole subtree adds no text.
    return tag == QLatin1String("script") || tag == QLatin1String("style") || tag == QLatin1String("head") ||
           tag == QLatin1String("noscript") || tag == QLatin1String("template") || tag == QLatin1String("title");
}

// Rendered text as a browser's innerText gives it: blanks collapsed, line breaks at <br> and around blocks.
class TextBuilder
{
public:
    // Visits node and each of its following siblings. The pre flag passes down to descendants, so
    // whitespace inside a pre stays as written.
    void walk(const xmlNode *node, bool pre)
    {
        for (const xmlNode *child = node; child; child = child->next) {
            if (child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE) {
                text(fromXml(child->content), pre);
            } else if (child->type == XML_ELEMENT_NODE) {
                const QString tag = lowerName(child);
                if (isHidden(tag))
                    continue;
                // Trailing spaces are dropped and a newline is always added, so two br tags in a
                // row leave an empty line. The pending blank is cancelled.
                if (tag == QLatin1String("br")) {
                    trimEnd();
                    m_out += u'\n';
                    m_space = false;
                    continue;
                }
                const bool block = isBlock(tag);
                if (block)
                    lineBreak();
                // Puts a tab before a cell only when it is not at the start of a line. For
                // example, "<tr><td>a</td><td>b</td></tr>" gives "a", a tab, "b" and a newline.
                if ((tag == QLatin1String("td") || tag == QLatin1String("th")) && !m_out.isEmpty() &&
                    !m_out.endsWith(u'\n'))
                    m_out += u'\t';
                walk(child->children, pre || tag == QLatin1String("pre"));
                if (block)
                    lineBreak();
            }
        }
    }

    QString result() const
    {
        QString out = m_out;
        // Strips all trailing whitespace, newlines included; leading text is kept as built.
        while (!out.isEmpty() && out.back().isSpace())
            out.chop(1);
        return out;
    }

private:
    // Outside pre, a run of whitespace becomes one pending blank. It is written only before the
    // next visible character, and only if the output is non-empty and does not already end in
    // whitespace. So "a  \n b" gives "a b". A non-breaking space counts as a visible character.
    void text(const QString &t, bool pre)
    {
        if (pre) {
            m_out += t;
            return;
        }
        for (const QChar c : t) {
            if (c.isSpace() && c != QChar(0xA0)) {
                m_space = true;
                continue;
            }
            if (m_space && !m_out.isEmpty() && !m_out.back().isSpace())
                m_out += u' ';
            m_space = false;
            m_out += c;
        }
    }

    void trimEnd()
    {
        while (m_out.endsWith(u' '))
            m_out.chop(1);
    }

    // Adds at most one newline, so nested blocks do not pile up empty lines: "<div><p>x</p></div>"
    // gives "x".
    void lineBreak()
    {
        trimEnd();
        if (!m_out.isEmpty() && !m_out.endsWith(u'\n'))
            m_out += u'\n';
        m_space = false;
    }

    QString m_out;
    bool m_space = false;
};

QString dump(xmlNode *node)
{
    // Serializes the node with its subtree into a temporary buffer, which is freed once the text
    // has been copied.
    xmlBuffer *buffer = xmlBufferCreate();
    htmlNodeDump(buffer, node->doc, node);
    QString text = fromXml(xmlBufferContent(buffer));
    xmlBufferFree(buffer);
    return text;
}

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber();
}

} // namespace

QString HtmlElement::tagName() const
{
    return m_node ? fromXml(m_node->name).toUpper() : QString();
}

// Only element children are returned; text and comment nodes are skipped.
QList<HtmlElement> HtmlElement::children() const
{
    QList<HtmlElement> result;
    if (!m_node)
        return result;
    for (xmlNode *child = m_node->children; child; child = child->next) {
        if (child->type == XML_ELEMENT_NODE)
            result.append(HtmlElement(child, m_document));
    }
    return result;
}

QString HtmlElement::rawAttribute(const QString &name, bool &found) const
{
    // Takes the first attribute whose name matches ignoring case and joins its value nodes into
    // one string. found separates an absent attribute from an empty one. Callers check m_node
    // first.
    found = false;
    for (xmlAttr *attr = m_node->properties; attr; attr = attr->next) {
        if (fromXml(attr->name).compare(name, Qt::CaseInsensitive) != 0)
            continue;
        found = true;
        xmlChar *value = xmlNodeListGetString(m_node->doc, attr->children, 1);
        const QString text = fromXml(value);
        xmlFree(value);
        return text;
    }
    return QString();
}

QString HtmlElement::attribute(const QString &name) const
{
    if (!m_node)
        return QString();
    // Lowering the key makes DOM property names match regardless of case. outerText returns the
    // same text as innerText.
    const QString key = name.toLower();
    if (key == QLatin1String("innertext") || key == QLatin1String("outertext"))
        return innerText();
    if (key == QLatin1String("textcontent")) {
        // textContent is the raw text of every descendant, including script and style, with no
        // whitespace handling.
        xmlChar *content = xmlNodeGetContent(m_node);
        const QString text = fromXml(content);
        xmlFree(content);
        return text;
    }
    if (key == QLatin1String("innerhtml"))
        return innerHtml();
    if (key == QLatin1String("outerhtml"))
        return outerHtml();
    if (key == QLatin1String("tagname") || key == QLatin1String("nodename"))
        return tagName();
    bool found = false;
    if (key == QLatin1String("classname"))
        return rawAttribute(QStringLiteral("class"), found);
    const QString value = rawAttribute(key, found);
    // A textarea without a value attribute returns its text content.
    if (key == QLatin1String("value") && !found && lowerName(m_node) == QLatin1String("textarea"))
        return attribute(QStringLiteral("textContent"));
    if (found && m_document && m_document->url().isValid() &&
        (key == QLatin1String("href") || key == QLatin1String("src") || key == QLatin1String("action")))
        return m_document->url().resolved(QUrl(value.trimmed())).toString();
    return value;
}

QString HtmlElement::innerText() const
{
    if (!m_node)
        return QString();
    TextBuilder builder;
    // When the element itself is a pre, whitespace is kept for its whole content.
    builder.walk(m_node->children, lowerName(m_node) == QLatin1String("pre"));
    return builder.result();
}

QString HtmlElement::outerHtml() const
{
    return m_node ? dump(m_node) : QString();
}

QString HtmlElement::innerHtml() const
{
    QString html;
    if (!m_node)
        return html;
    // Joins the markup of every child, text nodes included, without the element's own tags.
    for (xmlNode *child = m_node->children; child; child = child->next)
        html += dump(child);
    return html;
}

bool HtmlElement::classHolds(const QString &classText, const QString &word)
{
    // Finds word in classText ignoring case, trying each occurrence, and accepts it only when no
    // letter or digit touches either side. For example, "primary" matches in "btn btn-primary",
    // because the hyphen is a boundary, but "bt" does not match in "btn". An empty word never
    // matches.
    if (word.isEmpty())
        return false;
    for (qsizetype at = classText.indexOf(word, 0, Qt::CaseInsensitive); at >= 0;
         at = classText.indexOf(word, at + 1, Qt::CaseInsensitive)) {
        const qsizetype end = at + word.size();
        if ((at == 0 || !isWordChar(classText.at(at - 1))) &&
            (end == classText.size() || !isWordChar(classText.at(end))))
            return true;
    }
    return false;
}
