#pragma once

// Turns a page into rows: every element that matches the first rule's container is one row, and each rule looks
// up one value inside it. The rows become an SQL script (CREATE TABLE and one INSERT per row) or a JSON array.

#include "transfer/import/ImportQuoting.h"
#include "transfer/web/HtmlElement.h"
#include "transfer/web/WebRule.h"

#include <QList>
#include <QString>
#include <QStringList>

class HtmlDocument;

class WebExtractor
{
public:
    QString tableName = QStringLiteral("web");
    bool json = false;
    // With the console off only the found values reach it.
    bool console = true;
    // Names and literals in the form the target connection reads.
    ImportQuoting quoting;

    // The output lines; nothing without rules. Raises "Invalid HTML document" without a document.
    QStringList ExtractRows(const HtmlDocument *document, const QList<WebRule> &rules);
    QString BuildCreateTableText(const QList<WebRule> &rules) const;

    // The console's lines: status texts replace the last line, found values are added.
    const QStringList &consoleLines() const { return m_console; }
    void clearConsole() { m_console.clear(); }
    void ConsoleLine(const QString &status);

    // True when the element matches a rule's container (dots removed): a class word, the tag name, the id or "*".
    static bool matches(const HtmlElement &element, const QString &name);
    static QString jsonText(const QString &value);

private:
    QStringList ExtractRowValues(const HtmlElement &row, const QList<WebRule> &rules);
    QString FindValueByClass(const HtmlElement &element, const QString &ruleClass, const QString &classWord,
                             const QString &attribute);
    QString FindValueByTag(const HtmlElement &element, const QString &ruleClass, const QString &tag,
                           const QString &attribute);
    static HtmlElement FindFirstMatching(const HtmlElement &element, const QString &ruleClass);
    // The children a search goes over at this level, after the container step; false when no container matched.
    bool searchedChildren(const HtmlElement &element, const QString &ruleClass, QList<HtmlElement> &children) const;
    QString readAttribute(const HtmlElement &element, const QString &attribute) const;
    void addValue(const QString &value);
    QString outputForm(const QString &value) const;
    QString fieldName(const QString &field) const;

    QString OldCn;
    QStringList m_console;
};
