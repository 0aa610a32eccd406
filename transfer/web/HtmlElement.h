#pragma once

// One element of a parsed HTML page, read as a browser's document model offers it. A light handle: valid while
// its HtmlDocument lives.

#include <QList>
#include <QString>

struct _xmlNode;
class HtmlDocument;

class HtmlElement
{
public:
    HtmlElement() = default;
    HtmlElement(_xmlNode *node, const HtmlDocument *document)
        : m_node(node)
        , m_document(document)
    {}

    bool isNull() const { return m_node == nullptr; }
    // In capitals, as browsers report tag names.
    QString tagName() const;
    QString className() const { return attribute(QStringLiteral("class")); }
    QString id() const { return attribute(QStringLiteral("id")); }
    // The element children, in order.
    QList<HtmlElement> children() const;

    // An attribute or an element property, by name without regard to case: "innerText", "outerText",
    // "textContent", "innerHTML", "outerHTML", "tagName", "className" and "value" (a text area's text) are
    // properties; "href", "src" and "action" give the address resolved against the page's; empty when missing.
    QString attribute(const QString &name) const;
    QString innerText() const;
    QString outerHtml() const;
    QString innerHtml() const;

    // True when the class attribute holds word as a whole word, ignoring case; a word ends at any character that
    // is not a letter or a digit.
    static bool classHolds(const QString &classText, const QString &word);

private:
    QString rawAttribute(const QString &name, bool &found) const;

    _xmlNode *m_node = nullptr;
    const HtmlDocument *m_document = nullptr;
};
