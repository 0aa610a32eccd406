/*
 * ExtractRows sets OldCn from the first rule, walks the document's elements and keeps each one
 * that matches that container as a row. ExtractRowValues then runs one of the two recursive
 * searches per rule. Both searches go through searchedChildren, which compares a rule's container
 * with OldCn, so they rely on ExtractRows having set it. Every value passes through outputForm,
 * chosen by json, and status texts and found values collect in m_console.
 */
#include "transfer/web/WebExtractor.h"

#include "platform/ado/SqlIdentifier.h"
#include "platform/ado/SqlLiteral.h"
#include "transfer/export/JsonExportWriter.h"
#include "transfer/web/HtmlDocument.h"

#include <stdexcept>

namespace {

// Every dot goes, not only a leading one: ".item" gives "item" and "a.b" gives "ab".
QString withoutDots(const QString &text)
{
    QString result = text;
    return result.remove(u'.');
}

bool isBlankOrControl(QChar c)
{
    return c.isSpace() || c.category() == QChar::Other_Control;
}

} // namespace

bool WebExtractor::matches(const HtmlElement &element, const QString &name)
{
    if (name == QLatin1String("*"))
        return true;
    return HtmlElement::classHolds(element.className(), name) || element.tagName() == name || element.id() == name;
}

// Spaces, line breaks and control characters at both ends are cut before escaping, so "  42\n"
// becomes "42".
QString WebExtractor::jsonText(const QString &value)
{
    qsizetype start = 0;
    qsizetype end = value.size();
    while (start < end && isBlankOrControl(value.at(start)))
        ++start;
    while (end > start && isBlankOrControl(value.at(end - 1)))
        --end;
    // The JSON writer's escaping without its enclosing quotes.
    return JsonExportWriter::quoted(value.mid(start, end - start)).mid(1).chopped(1);
}

// The first status on an empty console is appended; later ones overwrite whatever line is last,
// whether an earlier status or a value that addValue just added.
void WebExtractor::ConsoleLine(const QString &status)
{
    if (m_console.isEmpty())
        m_console.append(status);
    else
        m_console.last() = status;
}

void WebExtractor::addValue(const QString &value)
{
    m_console.append(value);
}

QString WebExtractor::fieldName(const QString &field) const
{
    // A field is one name as typed: dots and quotes in it belong to the name.
    return SqlIdentifier::quotePart(field, quoting.quote, SqlIdentifier::Folding::None);
}

// Fields "title" and "price" give an autoincrement id column, then the quoted title and price
// columns, each VARCHAR(4000), joined by commas without spaces.
QString WebExtractor::BuildCreateTableText(const QList<WebRule> &rules) const
{
    QStringList columns;
    for (const WebRule &rule : rules)
        columns.append(fieldName(rule.field) + QStringLiteral(" VARCHAR(4000)"));
    return QStringLiteral("CREATE TABLE IF NOT EXISTS ") + quoting.name(tableName) +
           QStringLiteral(" (id integer PRIMARY KEY autoincrement,") + columns.join(u',') + QStringLiteral(");");
}

QString WebExtractor::outputForm(const QString &value) const
{
    return json ? jsonText(value) : SqlLiteral::text(value, quoting.backslashEscapes);
}

QStringList WebExtractor::ExtractRows(const HtmlDocument *document, const QList<WebRule> &rules)
{
    if (!document)
        throw std::runtime_error("Invalid HTML document");
    QStringList output;
    if (rules.isEmpty())
        return output;

    QStringList columns;
    for (const WebRule &rule : rules)
        columns.append(fieldName(rule.field));
    const QString columnList = columns.join(u',');
    const QString table = quoting.name(tableName);
    if (!json)
        output.append(BuildCreateTableText(rules));

    // Kept as written, dots included, so that searchedChildren can recognise rules whose container
    // is the row itself.
    OldCn = rules.first().cls;
    const QString rowName = withoutDots(OldCn);
    int objects = 0;
    for (const HtmlElement &element : document->all()) {
        if (console)
            ConsoleLine(QStringLiteral("Class + tag + id => ") + element.className() + u' ' + element.tagName() + u' ' +
                        element.id());
        if (!matches(element, rowName))
            continue;
        if (console)
            ConsoleLine(QStringLiteral("Founded... ") + element.className());
        const QStringList values = ExtractRowValues(element, rules);
        QStringList forms;
        for (const QString &value : values)
            forms.append(outputForm(value));
        // Rows whose joined output has five characters or fewer are dropped: in JSON mode two
        // empty values join to "," and a lone value "12.50" is dropped too.
        if (forms.join(u',').size() <= 5)
            continue;
        if (!json) {
            output.append(QStringLiteral("insert into ") + table + u'(' + columnList + QStringLiteral(") values (") +
                          forms.join(u',') + QStringLiteral(");"));
            continue;
        }
        // The brackets come with the first kept object, so a JSON run that keeps no row returns no
        // lines. Later objects are inserted before "]", and only the first has no leading comma.
        if (output.isEmpty())
            output << QStringLiteral("[") << QStringLiteral("]");
        QStringList members;
        for (int i = 0; i < rules.size(); ++i)
            members.append(u'"' + jsonText(rules.at(i).field) + QStringLiteral("\":\"") + forms.at(i) + u'"');
        output.insert(output.size() - 1,
                      (objects > 0 ? QStringLiteral(",{") : QStringLiteral("{")) + members.join(u',') + u'}');
        ++objects;
    }
    return output;
}

QStringList WebExtractor::ExtractRowValues(const HtmlElement &row, const QList<WebRule> &rules)
{
    QStringList values;
    values.reserve(rules.size());
    for (const WebRule &rule : rules) {
        // Any dot selects the class search, with all dots removed: ".price" looks for the class
        // word "price". Otherwise the position is a tag name.
        if (rule.where.contains(u'.'))
            values.append(FindValueByClass(row, rule.cls, withoutDots(rule.where), rule.attribute));
        else
            values.append(FindValueByTag(row, rule.cls, rule.where, rule.attribute));
    }
    return values;
}

HtmlElement WebExtractor::FindFirstMatching(const HtmlElement &element, const QString &ruleClass)
{
    const QString name = withoutDots(ruleClass);
    for (const HtmlElement &child : element.children()) {
        if (matches(child, name))
            return child;
    }
    return HtmlElement();
}

bool WebExtractor::searchedChildren(const HtmlElement &element, const QString &ruleClass,
                                    QList<HtmlElement> &children) const
{
    // The searches pass the same ruleClass down, so this container step repeats at every level
    // they descend to.
    if (ruleClass != OldCn && ruleClass != QLatin1String("*")) {
        const HtmlElement container = FindFirstMatching(element, ruleClass);
        if (container.isNull())
            return false;
        children = container.children();
        return true;
    }
    children = element.children();
    return true;
}

QString WebExtractor::readAttribute(const HtmlElement &element, const QString &attribute) const
{
    return element.attribute(attribute);
}

QString WebExtractor::FindValueByClass(const HtmlElement &element, const QString &ruleClass, const QString &classWord,
                                       const QString &attribute)
{
    QList<HtmlElement> children;
    if (!searchedChildren(element, ruleClass, children))
        return QString();
    QString value;
    for (const HtmlElement &child : children) {
        // A class match with an empty attribute is still searched below it.
        if (HtmlElement::classHolds(child.className(), classWord)) {
            const QString text = readAttribute(child, attribute);
            if (!text.isEmpty()) {
                addValue(text);
                return text;
            }
        }
        // A value found deeper is kept only until a later sibling gives one itself.
        if (value.isEmpty())
            value = FindValueByClass(child, ruleClass, classWord, attribute);
    }
    // A deeper value reaches addValue when it is found. So child A with "x" below it, followed by
    // child B carrying "y", returns "y" with both in the console.
    return value;
}

QString WebExtractor::FindValueByTag(const HtmlElement &element, const QString &ruleClass, const QString &tag,
                                     const QString &attribute)
{
    QList<HtmlElement> children;
    if (!searchedChildren(element, ruleClass, children))
        return QString();
    for (const HtmlElement &child : children) {
        // A child of another tag is skipped with everything beneath it, so the tag is only reached
        // through elements of the same tag; case is ignored.
        if (child.tagName().compare(tag, Qt::CaseInsensitive) != 0)
            continue;
        const QString text = readAttribute(child, attribute);
        if (!text.isEmpty()) {
            addValue(text);
            return text;
        }
        // A matching child with an empty attribute is searched below it, depth first.
        const QString deeper = FindValueByTag(child, ruleClass, tag, attribute);
        if (!deeper.isEmpty())
            return deeper;
    }
    return QString();
}
