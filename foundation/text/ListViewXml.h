#pragma once

// The columns and rows of a report-style list stored as an XML file: a root "ListView" whose first child "Columns"
// holds one "Column" per column and whose further children "Items" hold one row each, every value in an attribute.
//
// A list view is a QTreeWidget of top-level items: column 0 holds the caption, the further columns the sub-items.

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class QTreeWidget;

class ListViewXml
{
public:
    ListViewXml() = delete;

    struct Row
    {
        QString caption;
        QStringList subItems;

        bool operator==(const Row &) const = default;
    };

    // What a file holds as far as it could be read: the columns, and the rows up to the first one that is not
    // readable.
    struct Content
    {
        QStringList columns;
        QList<Row> rows;
    };

    // Builds the document and writes it to the path, replacing the file. Throws FileError when it cannot.
    static void SaveListViewToXML(const QTreeWidget *list, const QString &file);
    // Reads the file; unless keepColumns is set the list's columns become the file's. The rows are emptied and
    // replaced by the file's. A file that cannot be read as a list (missing, bad XML, no root or "Columns" node,
    // or a first node that is not the root) leaves the list as it was; a row without a number in "Count" ends
    // the reading there.
    static void LoadListViewFromXML(QTreeWidget *list, const QString &file, bool keepColumns);

    // The same for views over other models.
    static QByteArray toXml(const Content &content);
    static void write(const QString &file, const Content &content);
    static std::optional<Content> read(const QString &file);
    static std::optional<Content> fromXml(const QByteArray &xml);

    static Content itemContent(const QTreeWidget *list);
    static void addItemRows(QTreeWidget *list, const QList<Row> &rows);
};
