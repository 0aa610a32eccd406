#pragma once

// Tab files: one line per list-view item, the caption followed by a TAB and each sub-item's text.
// Texts are stored as they are, so a TAB or line break inside a text splits it when read back.

#include <QList>
#include <QString>
#include <QStringList>

class QTreeWidget;

class ListViewFiles
{
public:
    // Writes the whole file once, replacing the old one only when the new one is complete.
    static void SaveListViewToTabFile(const QString &file, const QTreeWidget *list);
    static void LoadListViewFromTabFile(const QString &file, QTreeWidget *list, bool clear);

    // The same for views over other models: each row is the caption followed by the sub-items.
    static void writeRows(const QString &file, const QList<QStringList> &rows);
    static QList<QStringList> readRows(const QString &file);

    // A list view's top-level items as rows, and rows added as items.
    static QList<QStringList> itemRows(const QTreeWidget *list);
    static void addItemRows(QTreeWidget *list, const QList<QStringList> &rows);
};
