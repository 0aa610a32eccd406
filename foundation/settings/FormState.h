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

    // The same for views over other models (p is the prefix itself). Saving from firstChanged on writes the count
    // and the rows from there, for a caller that knows the rows before it are stored as they are, storedCount
    // rows having been stored when it last loaded or saved; when the store holds another count, every row is written.
    static void saveRows(const QString &p, const QList<ListViewRow> &rows, bool cacheFlag, int firstChanged = 0,
                         int storedCount = 0);
    // The same for a caller that holds the rows as the store holds them (stored): only the settings whose value
    // differs are written. When the store holds another count than stored, every row is written.
    static void saveRowChanges(const QString &p, const QList<ListViewRow> &rows, const QList<ListViewRow> &stored,
                               bool cacheFlag);
    // Reads every stored row setting with one read of the store into the read cache, then the rows from the cache.
    static QList<ListViewRow> loadRows(const QString &p);
    // The rows as the store holds them, with one read of the store, leaving the read cache alone: for views that
    // keep the rows in their own model (tens of thousands of rows would otherwise stay cached for the whole run).
    static QList<ListViewRow> loadStoredRows(const QString &p);

    static QList<ListViewRow> itemRows(const QTreeWidget *list);
    static void addItemRows(QTreeWidget *list, const QList<ListViewRow> &rows);
};
