#include "foundation/text/ListViewXml.h"

#include "foundation/text/TextFiles.h"
#include "platform/files/FileError.h"

#include <QFile>
#include <QTreeWidget>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>

namespace {

const QString SubitemPrefix = QStringLiteral("Subitem");

// One node of the document: an element with its attributes, or any other node (a comment, an instruction), which
// reads as an element without attributes.
struct Node
{
    QXmlStreamAttributes attributes;
    QList<Node> children;
};

QString attribute(const Node &node, const QString &name)
{
    return node.attributes.value(name).toString();
}

// The children of the element the reader has just entered, as far as the document goes.
QList<Node> readChildren(QXmlStreamReader &reader)
{
    QList<Node> children;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            Node node;
            node.attributes = reader.attributes();
            node.children = readChildren(reader);
            children.append(node);
            break;
        }
        case QXmlStreamReader::EndElement:
            return children;
        case QXmlStreamReader::Comment:
        case QXmlStreamReader::ProcessingInstruction:
            children.append(Node());
            break;
        default:
            // Text between elements is ignored; values live in attributes.
            break;
        }
    }
    return children;
}

// XML 1.0 has no way to hold these, not even as character references: the writer would drop them unseen.
bool unwritableAt(const QString &text, qsizetype i)
{
    const QChar c = text.at(i);
    const char16_t u = c.unicode();
    if (c.isHighSurrogate())
        return i + 1 >= text.size() || !text.at(i + 1).isLowSurrogate();
    if (c.isLowSurrogate())
        return i == 0 || !text.at(i - 1).isHighSurrogate();
    return (u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r') || u == 0xFFFE || u == 0xFFFF;
}

void refuseUnwritable(const QString &file, const QString &text)
{
    qsizetype first = -1;
    QString shown = text;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!unwritableAt(text, i))
            continue;
        if (first < 0)
            first = i;
        shown[i] = QChar(0xFFFD);
    }
    if (first < 0)
        return;
    throw FileError(file,
                    QStringLiteral("The text \"%1\" holds the character U+%2, which an XML file cannot keep")
                        .arg(shown, QString::number(text.at(first).unicode(), 16).toUpper().rightJustified(4, u'0')));
}

} // namespace

QByteArray ListViewXml::toXml(const Content &content)
{
    QByteArray xml;
    QXmlStreamWriter writer(&xml);
    writer.setAutoFormatting(true);
    // No XML declaration: readers take the document's first node as the root.
    writer.writeStartElement(QStringLiteral("ListView"));
    writer.writeStartElement(QStringLiteral("Columns"));
    writer.writeAttribute(QStringLiteral("Count"), QString::number(content.columns.size()));
    for (const QString &column : content.columns) {
        writer.writeEmptyElement(QStringLiteral("Column"));
        writer.writeAttribute(QStringLiteral("name"), column);
    }
    writer.writeEndElement();
    for (const Row &row : content.rows) {
        writer.writeEmptyElement(QStringLiteral("Items"));
        writer.writeAttribute(QStringLiteral("Caption"), row.caption);
        writer.writeAttribute(QStringLiteral("Count"), QString::number(row.subItems.size()));
        for (qsizetype i = 0; i < row.subItems.size(); ++i)
            writer.writeAttribute(SubitemPrefix + QString::number(i), row.subItems.at(i));
    }
    writer.writeEndElement();
    // The indenting writer starts every element on a new line, the first one too.
    if (xml.startsWith('\n'))
        xml.remove(0, 1);
    xml.append('\n');
    return xml;
}

void ListViewXml::write(const QString &file, const Content &content)
{
    for (const QString &column : content.columns)
        refuseUnwritable(file, column);
    for (const Row &row : content.rows) {
        refuseUnwritable(file, row.caption);
        for (const QString &subItem : row.subItems)
            refuseUnwritable(file, subItem);
    }
    TextFiles::writeWholeFile(file, toXml(content));
}

std::optional<ListViewXml::Content> ListViewXml::fromXml(const QByteArray &xml)
{
    QXmlStreamReader reader(xml);
    // The first node must be the root element itself: a declaration, comment or DTD before it means the file is not
    // one of ours. The reader resolves no external entities.
    QList<Node> top;
    bool first = true;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartDocument) {
            if (!reader.documentVersion().isEmpty())
                return std::nullopt;
            continue;
        }
        if (token == QXmlStreamReader::Characters && reader.isWhitespace())
            continue;
        if (token == QXmlStreamReader::StartElement) {
            if (!first)
                break;
            Node root;
            root.attributes = reader.attributes();
            root.children = readChildren(reader);
            top.append(root);
            first = false;
            continue;
        }
        if (token == QXmlStreamReader::EndDocument || token == QXmlStreamReader::Invalid)
            break;
        if (first)
            return std::nullopt;
    }
    // A document that is not well formed is not read at all, even where its start would be.
    if (reader.hasError() && reader.error() != QXmlStreamReader::NoError)
        return std::nullopt;
    if (top.isEmpty() || top.first().children.isEmpty())
        return std::nullopt;

    const Node &root = top.first();
    Content content;
    for (const Node &column : root.children.first().children)
        content.columns.append(attribute(column, QStringLiteral("name")));
    for (qsizetype i = 1; i < root.children.size(); ++i) {
        const Node &item = root.children.at(i);
        bool ok = false;
        const int count = attribute(item, QStringLiteral("Count")).toInt(&ok);
        if (!ok)
            break;
        // Count is only a number in the file: a row gets no more sub-items than it has attributes or the list
        // has columns, so a wrong Count cannot exhaust memory. Rows as written, Subitem0 on, all fit the bound.
        const qsizetype limit = std::max(item.attributes.size(), content.columns.size());
        Row row;
        row.caption = attribute(item, QStringLiteral("Caption"));
        for (qsizetype j = 0; j < std::min<qsizetype>(count, limit); ++j)
            row.subItems.append(attribute(item, SubitemPrefix + QString::number(j)));
        content.rows.append(row);
    }
    return content;
}

std::optional<ListViewXml::Content> ListViewXml::read(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    return fromXml(f.readAll());
}

void ListViewXml::SaveListViewToXML(const QTreeWidget *list, const QString &file)
{
    write(file, itemContent(list));
}

void ListViewXml::LoadListViewFromXML(QTreeWidget *list, const QString &file, bool keepColumns)
{
    if (!list)
        return;
    const std::optional<Content> content = read(file);
    if (!content)
        return;
    if (!keepColumns) {
        list->setColumnCount(std::max<int>(int(content->columns.size()), 1));
        list->setHeaderLabels(content->columns);
    }
    list->clear();
    addItemRows(list, content->rows);
}

ListViewXml::Content ListViewXml::itemContent(const QTreeWidget *list)
{
    Content content;
    if (!list)
        return content;
    const QTreeWidgetItem *header = list->headerItem();
    for (int c = 0; c < list->columnCount(); ++c)
        content.columns.append(header ? header->text(c) : QString());
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = list->topLevelItem(i);
        Row row;
        row.caption = item->text(0);
        for (int c = 1; c < item->columnCount(); ++c)
            row.subItems.append(item->text(c));
        content.rows.append(row);
    }
    return content;
}

void ListViewXml::addItemRows(QTreeWidget *list, const QList<Row> &rows)
{
    QList<QTreeWidgetItem *> items;
    items.reserve(rows.size());
    for (const Row &row : rows)
        items.append(new QTreeWidgetItem(QStringList{row.caption} + row.subItems));
    list->addTopLevelItems(items);
}
