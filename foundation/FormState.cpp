/*
 * Saves and restores widget state and list rows through the Cfg settings store, one setting per
 * value, each named after a widget or a row prefix. SaveFormState and LoadFormState walk every
 * named child of a form and map each supported widget type to a bool, int or string setting. The
 * list routines turn a QTreeWidget's top-level items into ListViewRow records and store them under
 * one prefix as a count plus numbered item, sub-item and flag settings, and turn them back. Runs
 * of settings go through one store transaction in registry mode, and CacheOnSet is set for the run
 * and put back to true afterwards.
 */
#include "foundation/FormState.h"

#include "foundation/Cfg.h"
#include "platform/registry/RegistryBatch.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTextEdit>
#include <QTreeWidget>

#include <memory>
#include <optional>

namespace {

// Puts the store's CacheOnSet back to true however the routine ends.
class CacheOnSetScope
{
public:
    explicit CacheOnSetScope(bool cacheOnSet) { Cfg::CacheOnSet = cacheOnSet; }
    // Sets true on exit, not the value found on entry.
    ~CacheOnSetScope() { Cfg::CacheOnSet = true; }
    CacheOnSetScope(const CacheOnSetScope &) = delete;
    CacheOnSetScope &operator=(const CacheOnSetScope &) = delete;
};

// One store transaction for a run of settings. The portable settings file has no transactions; there
// every write stands alone.
class StoreTransaction
{
public:
    // The batch exists only in registry mode, so commit does nothing in portable mode.
    StoreTransaction()
    {
        if (Cfg::RegistryMode)
            m_batch.emplace();
    }
    void commit()
    {
        if (m_batch)
            m_batch->commit();
    }

private:
    std::optional<RegistryBatch> m_batch;
};

QString countName(const QString &p)
{
    return p + QStringLiteral(".Count");
}

QString rowName(const QString &p, const char *what, int i)
{
    // e.g. prefix "Log", "Item" and 2 give "Log.Item 2"; subItemName adds the column, as in
    // "Log.SubItem 2 0", and countName gives "Log.Count".
    return p + u'.' + QLatin1String(what) + u' ' + QString::number(i);
}

QString subItemName(const QString &p, int i, int j)
{
    return rowName(p, "SubItem", i) + u' ' + QString::number(j);
}

QList<QObject *> components(const QWidget *form)
{
    QList<QObject *> result;
    // findChildren searches recursively, so nested widgets count too; unnamed objects and Qt's own
    // "qt_" objects are skipped because the name is the settings key.
    for (QObject *object : form->findChildren<QObject *>()) {
        const QString name = object->objectName();
        if (!name.isEmpty() && !name.startsWith(QLatin1String("qt_")))
            result.append(object);
    }
    return result;
}

bool isDropDownList(const QComboBox *combo)
{
    // A non-editable combo is stored by index, an editable one by text.
    return !combo->isEditable();
}

} // namespace

void FormState::saveRows(const QString &p, const QList<ListViewRow> &rows, bool cacheFlag)
{
    const CacheOnSetScope cacheScope(cacheFlag);
    StoreTransaction batch;
    // Rows beyond the new count stay stored; the count bounds every later load.
    Cfg::DeleteValue(p);
    // Stored as the last index, so an empty list writes -1, which loadRows reads as no rows.
    Cfg::SetInt(countName(p), int(rows.size()) - 1);
    for (int i = 0; i < rows.size(); ++i) {
        const ListViewRow &row = rows.at(i);
        // The sub-item count is also stored as the last index, -1 for none.
        Cfg::SetInt(rowName(p, "SubCount", i), int(row.subItems.size()) - 1);
        Cfg::SetString(rowName(p, "Item", i), row.caption);
        Cfg::SetBool(rowName(p, "Checked", i), row.checked);
        Cfg::SetInt(rowName(p, "Imageindex", i), row.imageIndex);
        for (int j = 0; j < row.subItems.size(); ++j)
            Cfg::SetString(subItemName(p, i, j), row.subItems.at(j));
    }
    batch.commit();
}

QList<FormState::ListViewRow> FormState::loadRows(const QString &p)
{
    const CacheOnSetScope cacheScope(false);
    // Reads inside one transaction share the store's lock instead of taking it per setting.
    StoreTransaction batch;
    QList<ListViewRow> rows;
    // The default of -1 makes a list that was never saved load as empty.
    const int last = Cfg::GetInt(countName(p), -1);
    if (last < 0)
        return rows;
    rows.reserve(last + 1);
    for (int i = 0; i <= last; ++i) {
        ListViewRow row;
        const int lastSub = Cfg::GetInt(rowName(p, "SubCount", i), -1);
        row.caption = Cfg::GetString(rowName(p, "Item", i), QString());
        for (int j = 0; j <= lastSub; ++j)
            row.subItems.append(Cfg::GetString(subItemName(p, i, j), QString()));
        row.imageIndex = Cfg::GetInt(rowName(p, "Imageindex", i), -1);
        rows.append(row);
    }
    batch.commit();
    return rows;
}

QList<FormState::ListViewRow> FormState::itemRows(const QTreeWidget *list)
{
    QList<ListViewRow> rows;
    rows.reserve(list->topLevelItemCount());
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = list->topLevelItem(i);
        ListViewRow row;
        row.caption = item->text(0);
        // Columns after the first are sub-items; e.g. texts "a", "b", "c" give caption "a" and
        // sub-items "b", "c".
        for (int j = 1; j < item->columnCount(); ++j)
            row.subItems.append(item->text(j));
        row.checked = item->checkState(0) == Qt::Checked;
        const QVariant image = item->data(0, ImageIndexRole);
        // An item without image data is stored with -1.
        row.imageIndex = image.isValid() ? image.toInt() : -1;
        rows.append(row);
    }
    return rows;
}

void FormState::addItemRows(QTreeWidget *list, const QList<ListViewRow> &rows)
{
    QList<QTreeWidgetItem *> items;
    items.reserve(rows.size());
    for (const ListViewRow &row : rows) {
        auto *item = new QTreeWidgetItem(QStringList{row.caption} + row.subItems);
        // The image index goes under ImageIndexRole in column 0, where itemRows reads it back.
        item->setData(0, ImageIndexRole, row.imageIndex);
        items.append(item);
    }
    // All rows are added in one call, after any items already in the list.
    list->addTopLevelItems(items);
}

void FormState::SaveListViewToConfig(const QTreeWidget *list, const QString &prefix, bool cacheFlag)
{
    // A null list still puts CacheOnSet back to true, as a full save does when it ends.
    if (!list) {
        Cfg::CacheOnSet = true;
        return;
    }
    // An empty prefix falls back to the list's object name.
    saveRows(prefix.isEmpty() ? list->objectName() : prefix, itemRows(list), cacheFlag);
}

void FormState::LoadListViewFromConfig(QTreeWidget *list, const QString &prefix)
{
    if (!list)
        return;
    // Painting is suspended while rows are added; Resume's destructor turns it back on however the
    // load ends, an exception included.
    list->setUpdatesEnabled(false);
    struct Resume
    {
        QTreeWidget *list;
        ~Resume() { list->setUpdatesEnabled(true); }
    } resume{list};
    addItemRows(list, loadRows(prefix.isEmpty() ? list->objectName() : prefix));
}

void FormState::LoadFormState(QWidget *form)
{
    for (QObject *component : components(form)) {
        const QString name = component->objectName();
        // Each widget's current value is the default, so a missing setting leaves the widget
        // unchanged.
        if (auto *check = qobject_cast<QCheckBox *>(component)) {
            check->setChecked(Cfg::GetBool(name, check->isChecked()));
        } else if (auto *edit = qobject_cast<QLineEdit *>(component)) {
            edit->setText(Cfg::GetString(name, edit->text()));
        } else if (auto *memo = qobject_cast<QPlainTextEdit *>(component)) {
            memo->setPlainText(Cfg::GetString(name, memo->toPlainText()));
        } else if (auto *rich = qobject_cast<QTextEdit *>(component)) {
            rich->setPlainText(Cfg::GetString(name, rich->toPlainText()));
        } else if (auto *combo = qobject_cast<QComboBox *>(component)) {
            if (isDropDownList(combo)) {
                // -1 (nothing was selected) and indexes beyond the list keep the current selection.
                const int index = Cfg::GetInt(name, combo->currentIndex());
                if (index >= 0 && index < combo->count())
                    combo->setCurrentIndex(index);
            } else {
                combo->setCurrentText(Cfg::GetString(name, combo->currentText()));
            }
        } else if (auto *spin = qobject_cast<QSpinBox *>(component)) {
            spin->setValue(Cfg::GetInt(name, spin->value()));
        }
    }
}

void FormState::SaveFormState(const QWidget *form, bool cacheFlag)
{
    // Every write in the loop updates the cache or not, according to cacheFlag.
    const CacheOnSetScope cacheScope(cacheFlag);
    StoreTransaction batch;
    for (QObject *component : components(form)) {
        const QString name = component->objectName();
        // Among buttons, only check boxes and radio buttons are saved, as TRUE or FALSE; push
        // buttons are passed over.
        if (auto *button = qobject_cast<QAbstractButton *>(component);
            button && (qobject_cast<QCheckBox *>(button) || qobject_cast<QRadioButton *>(button))) {
            Cfg::SetBool(name, button->isChecked());
        } else if (auto *action = qobject_cast<QAction *>(component); action && action->isCheckable()) {
            Cfg::SetBool(name, action->isChecked());
        } else if (auto *edit = qobject_cast<QLineEdit *>(component)) {
            Cfg::SetString(name, edit->text());
        } else if (auto *combo = qobject_cast<QComboBox *>(component)) {
            if (isDropDownList(combo))
                Cfg::SetInt(name, combo->currentIndex());
            else
                Cfg::SetString(name, combo->currentText());
        } else if (auto *spin = qobject_cast<QSpinBox *>(component)) {
            Cfg::SetInt(name, spin->value());
        }
        // Memos are only loaded: most of them show information, which is not worth storing.
    }
    batch.commit();
}
