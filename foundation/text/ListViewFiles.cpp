/*
 * Saves and loads the top-level items of a QTreeWidget as tab-separated lines. The widget
 * functions only convert between items and rows. writeRows and readRows do the file work through
 * TextFiles, joining cells with TAB and rows with its line joiner.
 */
#include "foundation/text/ListViewFiles.h"

#include "foundation/text/TextFiles.h"

#include <QTreeWidget>

void ListViewFiles::SaveListViewToTabFile(const QString &file, const QTreeWidget *list)
{
    writeRows(file, itemRows(list));
}

void ListViewFiles::LoadListViewFromTabFile(const QString &file, QTreeWidget *list, bool clear)
{
    // Reading comes before clearing, so the list is emptied only once the rows are in hand.
    const QList<QStringList> rows = readRows(file);
    if (clear)
        list->clear();
    addItemRows(list, rows);
}

void ListViewFiles::writeRows(const QString &file, const QList<QStringList> &rows)
{
    QStringList lines;
    lines.reserve(rows.size());
    for (const QStringList &row : rows)
        lines.append(row.join(u'\t'));
    TextFiles::writeWholeFile(file, TextFiles::encode(TextFiles::joinLines(lines)));
}

QList<QStringList> ListViewFiles::readRows(const QString &file)
{
    QList<QStringList> rows;
    for (const QString &line : TextFiles::readLines(file))
        rows.append(line.split(u'\t'));
    return rows;
}

QList<QStringList> ListViewFiles::itemRows(const QTreeWidget *list)
{
    QList<QStringList> rows;
    if (!list)
        return rows;
    rows.reserve(list->topLevelItemCount());
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = list->topLevelItem(i);
        QStringList row;
        // An item always has its caption, even when no column was ever set.
        const int columns = std::max(1, item->columnCount());
        for (int j = 0; j < columns; ++j)
            row.append(item->text(j));
        rows.append(row);
    }
    return rows;
}

void ListViewFiles::addItemRows(QTreeWidget *list, const QList<QStringList> &rows)
{
    QList<QTreeWidgetItem *> items;
    items.reserve(rows.size());
    for (const QStringList &row : rows)
        items.append(new QTreeWidgetItem(row));
    list->addTopLevelItems(items);
}
