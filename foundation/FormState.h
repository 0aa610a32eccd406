#pragma once

// Window content kept in the settings store without per-field code: the values of a form's input
// controls under their object names, and the rows of a list view under a prefix.
//
// A list view is a QTreeWidget of top-level items: column 0 holds the caption, the further columns
// the sub-items, the check mark is column 0's check state and the image index is ImageIndexRole.

#include <QString>
#include <QStringList>

class QTreeWidget;
class QWidget;

class FormState
{
public:
    struct ListViewRow
    {
        QString caption;
        QStringList subItems;
        bool checked = false;
        int imageIndex = -1;

        bool operator==(const ListViewRow &) const = default;
    };

    static constexpr int ImageIndexRole = Qt::UserRole + 1;

    // Writes the rows in one store transaction. A missing list view writes nothing.
    static void SaveListViewToConfig(const QTreeWidget *list, const QString &prefix, bool cacheFlag);
    // Appends the stored rows; check marks are not restored.
    static void LoadListViewFromConfig(QTreeWidget *list, const QString &prefix);

    static void LoadFormState(QWidget *form);
    // Writes the form's controls in one store transaction.
    static void SaveFormState(const QWidget *form, bool cacheFlag);

    // The same for views over other models (p is the prefix itself).
    static void saveRows(const QString &p, const QList<ListViewRow> &rows, bool cacheFlag);
    static QList<ListViewRow> loadRows(const QString &p);

    static QList<ListViewRow> itemRows(const QTreeWidget *list);
    static void addItemRows(QTreeWidget *list, const QList<ListViewRow> &rows);
};
