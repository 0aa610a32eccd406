/*
 * Carries window and control state between Qt widgets and a registry-backed store. Save and Load
 * walk the components that components() picks; for each one, Savecomponent or Loadcomponent writes
 * or reads one subkey named after its objectName, with one value per property the mask allows.
 * Small getter and setter pairs in the anonymous namespace map each property onto the Qt classes
 * that have it, so a property is touched only on components that carry it. Loading reads each
 * subkey once through StoredSection and falls back to the control's current value for any absent
 * name. A process-wide set of unread keys ties the two directions together: a Load that meets new
 * read failures marks its key, and Save skips marked keys until a later clean Load.
 */
#include "foundation/state/TINISave.h"

#include "foundation/settings/Cfg.h"
#include "foundation/settings/TExRegIniFile.h"
#include "foundation/state/RegFile.h"
#include "platform/registry/Registry.h"
#include "platform/registry/RegistryBatch.h"
#include "platform/registry/RegistryStore.h"

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSet>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextEdit>
#include <QTreeWidget>

#include <optional>

namespace {

// Builds the value names for numbered entries: indexed("Caption", 2) gives "Caption 2", and tree
// sub-items append a second number, as in "SubItem 1 0".
QString indexed(const char *name, int i)
{
    return QLatin1String(name) + u' ' + QString::number(i);
}

// A QListWidget counts as a check-list box as soon as any one item is user-checkable; a list with
// no such item, or with no items at all, is not treated as one.
bool isCheckList(const QObject *comp)
{
    const auto *list = qobject_cast<const QListWidget *>(comp);
    if (!list)
        return false;
    for (int i = 0; i < list->count(); ++i) {
        if (list->item(i)->flags().testFlag(Qt::ItemIsUserCheckable))
            return true;
    }
    return false;
}

bool isMemo(const QObject *comp)
{
    return qobject_cast<const QPlainTextEdit *>(comp) || qobject_cast<const QTextEdit *>(comp);
}

// The widget's own flags, whatever its parents show.
bool ownVisible(const QWidget *w)
{
    // For a child, isVisibleTo(parent) answers the widget's own hidden flag, so a control on a
    // hidden page still reads as visible; a top-level window has no parent to ask and reports
    // isVisible.
    return w->isWindow() ? w->isVisible() : w->isVisibleTo(w->parentWidget());
}

bool ownEnabled(const QWidget *w)
{
    // WA_ForceDisabled is set only by an explicit setEnabled(false) on this widget, so a control
    // that is disabled merely through a disabled parent still reads as enabled.
    return !w->testAttribute(Qt::WA_ForceDisabled);
}

// Each getter below answers nullopt for a component without that property, and Savecomponent and
// Loadcomponent then skip the property, so a matching setter is reached only for kinds its getter
// accepted.
std::optional<QString> hintOf(const QObject *comp)
{
    if (const auto *w = qobject_cast<const QWidget *>(comp))
        return w->toolTip();
    if (const auto *a = qobject_cast<const QAction *>(comp))
        return a->toolTip();
    return std::nullopt;
}

void setHint(QObject *comp, const QString &text)
{
    if (auto *w = qobject_cast<QWidget *>(comp))
        w->setToolTip(text);
    else if (auto *a = qobject_cast<QAction *>(comp))
        a->setToolTip(text);
}

std::optional<QString> captionOf(const QObject *comp)
{
    if (const auto *label = qobject_cast<const QLabel *>(comp))
        return label->text();
    if (const auto *button = qobject_cast<const QAbstractButton *>(comp))
        return button->text();
    if (const auto *group = qobject_cast<const QGroupBox *>(comp))
        return group->title();
    if (const auto *a = qobject_cast<const QAction *>(comp))
        return a->text();
    return std::nullopt;
}

void setCaption(QObject *comp, const QString &text)
{
    if (auto *label = qobject_cast<QLabel *>(comp))
        label->setText(text);
    else if (auto *button = qobject_cast<QAbstractButton *>(comp))
        button->setText(text);
    else if (auto *group = qobject_cast<QGroupBox *>(comp))
        group->setTitle(text);
    else if (auto *a = qobject_cast<QAction *>(comp))
        a->setText(text);
}

std::optional<bool> enabledOf(const QObject *comp)
{
    if (const auto *w = qobject_cast<const QWidget *>(comp))
        return ownEnabled(w);
    if (const auto *a = qobject_cast<const QAction *>(comp))
        return a->isEnabled();
    return std::nullopt;
}

void setEnabled(QObject *comp, bool on)
{
    if (auto *w = qobject_cast<QWidget *>(comp))
        w->setEnabled(on);
    else if (auto *a = qobject_cast<QAction *>(comp))
        a->setEnabled(on);
}

std::optional<bool> visibleOf(const QObject *comp)
{
    if (const auto *w = qobject_cast<const QWidget *>(comp))
        return ownVisible(w);
    if (const auto *a = qobject_cast<const QAction *>(comp))
        return a->isVisible();
    return std::nullopt;
}

void setVisible(QObject *comp, bool on)
{
    if (auto *w = qobject_cast<QWidget *>(comp))
        w->setVisible(on);
    else if (auto *a = qobject_cast<QAction *>(comp))
        a->setVisible(on);
}

std::optional<bool> checkedOf(const QObject *comp)
{
    // Only checkable controls report a checked state, so a plain push button gives nullopt and no
    // Checked value is kept for it.
    if (const auto *button = qobject_cast<const QAbstractButton *>(comp); button && button->isCheckable())
        return button->isChecked();
    if (const auto *group = qobject_cast<const QGroupBox *>(comp); group && group->isCheckable())
        return group->isChecked();
    if (const auto *a = qobject_cast<const QAction *>(comp); a && a->isCheckable())
        return a->isChecked();
    return std::nullopt;
}

void setChecked(QObject *comp, bool on)
{
    if (auto *button = qobject_cast<QAbstractButton *>(comp))
        button->setChecked(on);
    else if (auto *group = qobject_cast<QGroupBox *>(comp))
        group->setChecked(on);
    else if (auto *a = qobject_cast<QAction *>(comp))
        a->setChecked(on);
}

// Example: with items "a" and "b" at index 1 and the user having typed "bx", the edit text no
// longer matches item 1, so -1 is returned.
std::optional<int> itemIndexOf(const QObject *comp)
{
    // Free text in an editable box selects no item.
    if (const auto *combo = qobject_cast<const QComboBox *>(comp))
        return combo->isEditable() && combo->currentText() != combo->itemText(combo->currentIndex())
                   ? -1
                   : combo->currentIndex();
    if (const auto *list = qobject_cast<const QListWidget *>(comp))
        return list->currentRow();
    // With no button checked, checkedButton() is null, which indexOf does not find, so the group
    // reports -1.
    if (const auto *group = qobject_cast<const QButtonGroup *>(comp))
        return int(group->buttons().indexOf(group->checkedButton()));
    return std::nullopt;
}

void setItemIndex(QObject *comp, int index)
{
    if (auto *combo = qobject_cast<QComboBox *>(comp)) {
        if (combo->isEditable() && index == -1)
            return; // the box keeps its free text
        // A stored index outside the items, such as 7 for a box of 5, falls back to -1 and clears
        // the selection.
        combo->setCurrentIndex(index >= -1 && index < combo->count() ? index : -1);
    } else if (auto *list = qobject_cast<QListWidget *>(comp)) {
        list->setCurrentRow(index >= -1 && index < list->count() ? index : -1);
    } else if (auto *group = qobject_cast<QButtonGroup *>(comp)) {
        const QList<QAbstractButton *> buttons = group->buttons();
        // -1 or any index past the buttons leaves the group with no button chosen.
        if (index >= 0 && index < buttons.size()) {
            buttons.at(index)->setChecked(true);
        } else if (QAbstractButton *checked = group->checkedButton()) {
            // An exclusive group only lets go of its choice with exclusivity off.
            const bool exclusive = group->exclusive();
            group->setExclusive(false);
            checked->setChecked(false);
            group->setExclusive(exclusive);
        }
    }
}

// A spin box gives its value as decimal text, which setTextOf parses back; a combo box gives its
// current text whether or not it is editable.
std::optional<QString> textOf(const QObject *comp)
{
    if (const auto *edit = qobject_cast<const QLineEdit *>(comp))
        return edit->text();
    if (const auto *combo = qobject_cast<const QComboBox *>(comp))
        return combo->currentText();
    if (const auto *spin = qobject_cast<const QSpinBox *>(comp))
        return QString::number(spin->value());
    if (const auto *memo = qobject_cast<const QPlainTextEdit *>(comp))
        return memo->toPlainText();
    if (const auto *rich = qobject_cast<const QTextEdit *>(comp))
        return rich->toPlainText();
    return std::nullopt;
}

void setTextOf(QObject *comp, const QString &text)
{
    if (auto *edit = qobject_cast<QLineEdit *>(comp)) {
        edit->setText(text);
    } else if (auto *combo = qobject_cast<QComboBox *>(comp)) {
        // A non-editable box can only show one of its items, so the text is matched exactly and
        // case-sensitively; no match gives index -1, an empty selection.
        if (combo->isEditable())
            combo->setEditText(text);
        else
            combo->setCurrentIndex(combo->findText(text, Qt::MatchFixedString | Qt::MatchCaseSensitive));
    } else if (auto *spin = qobject_cast<QSpinBox *>(comp)) {
        bool ok = false;
        const int value = text.toInt(&ok);
        // Text that is not an integer leaves the spin box at its current value.
        if (ok)
            spin->setValue(value);
    } else if (auto *memo = qobject_cast<QPlainTextEdit *>(comp)) {
        memo->setPlainText(text);
    } else if (auto *rich = qobject_cast<QTextEdit *>(comp)) {
        rich->setPlainText(text);
    }
}

std::optional<int> activePageOf(const QObject *comp)
{
    if (const auto *tabs = qobject_cast<const QTabWidget *>(comp))
        return tabs->currentIndex();
    if (const auto *stack = qobject_cast<const QStackedWidget *>(comp))
        return stack->currentIndex();
    return std::nullopt;
}

void setActivePage(QObject *comp, int index)
{
    // The index is range-checked, so a stored page number beyond the current pages leaves the
    // current page as it is.
    if (auto *tabs = qobject_cast<QTabWidget *>(comp); tabs && index >= 0 && index < tabs->count())
        tabs->setCurrentIndex(index);
    else if (auto *stack = qobject_cast<QStackedWidget *>(comp); stack && index >= 0 && index < stack->count())
        stack->setCurrentIndex(index);
}

// One component's subkey, read once: names compare without regard to case, as registry value names do.
class StoredSection
{
public:
    // Splits each name=value line at its first '=', so a value may itself contain '=': the line
    // "Text=a=b" stores "a=b" under the folded name "text".
    StoredSection(const TExRegIniFile &rini, const QString &section)
    {
        m_exists = rini.sectionExists(section);
        if (!m_exists)
            return;
        QStringList lines;
        rini.readSectionValues(section, lines);
        for (const QString &line : lines) {
            const qsizetype eq = line.indexOf(u'=');
            m_values.insert(line.left(eq).toCaseFolded(), line.mid(eq + 1));
        }
    }

    bool exists() const { return m_exists; }
    // The number of values in the subkey; Loadcomponent uses it to cap stored counts.
    qsizetype size() const { return m_values.size(); }

    QString text(const QString &name, const QString &defvalue) const
    {
        return m_values.value(name.toCaseFolded(), defvalue);
    }
    int integer(const QString &name, int defvalue) const
    {
        const auto found = m_values.constFind(name.toCaseFolded());
        // Only a present value reaches Cfg::TextToInt, which is also given defvalue to return for
        // text it cannot read.
        return found == m_values.cend() ? defvalue : Cfg::TextToInt(*found, defvalue);
    }
    // Booleans are kept as integers: any nonzero value reads as true, and the default is passed
    // through as 1 or 0.
    bool boolean(const QString &name, bool defvalue) const { return integer(name, defvalue ? 1 : 0) != 0; }

private:
    bool m_exists = false;
    QHash<QString, QString> m_values;
};

} // namespace

// The key is always KeyPrefix plus the given name, and the store opens on it at once.
TINISave::TINISave(const QString &regFileName)
    : Filename(KeyPrefix + regFileName)
    , Rini(std::make_unique<TExRegIniFile>(Filename))
{}

TINISave::~TINISave() = default;

void TINISave::Setfilename(const QString &filename)
{
    // Unlike the constructor, Setfilename adds no prefix; replacing Rini releases the store on the
    // old key.
    Filename = filename;
    Rini = std::make_unique<TExRegIniFile>(Filename);
}

// Walks all descendants, not only direct children, in findChildren order. Unnamed objects are left
// out because the objectName becomes the subkey, and so are Qt's inner "qt_" objects and any
// object marked with NotKeptProperty. Other QObjects, such as timers or models, never qualify.
QList<QObject *> TINISave::components(const QWidget *form)
{
    QList<QObject *> result;
    if (!form)
        return result;
    for (QObject *object : form->findChildren<QObject *>()) {
        const QString name = object->objectName();
        if (name.isEmpty() || name.startsWith(QLatin1String("qt_")) || object->property(NotKeptProperty).toBool())
            continue;
        if (object->isWidgetType() || qobject_cast<QAction *>(object) || qobject_cast<QButtonGroup *>(object))
            result.append(object);
    }
    return result;
}

namespace {

// Keys (folded) whose last load met a store it could not read: the form shows defaults, which are not written over
// the stored layout.
QSet<QString> &unreadKeys()
{
    // One set for the whole process, shared by every TINISave, so two stores on the same key see
    // each other's marks.
    static QSet<QString> keys;
    return keys;
}

} // namespace

void TINISave::Save(const QWidget *form)
{
    // Keys are case-folded, so names that differ only in case share one mark, as registry key
    // names do.
    if (!form || unreadKeys().contains(Filename.toCaseFolded()))
        return;
    // The batch spans the window position and every component. If any write throws, the exception
    // leaves before commit is reached.
    RegistryBatch batch;
    if (Savemask.contains(TSaveMask::SmWindowPosition) && form->isWindow())
        Saveposition(form);
    for (const QObject *comp : components(form))
        Savecomponent(comp);
    batch.commit();
}

void TINISave::Load(QWidget *form)
{
    if (!form)
        return;
    // The store counts read failures globally, so comparing the count before and after tells
    // whether this load met any, whichever component caused it.
    const quint64 failures = RegistryStore::readFailureCount();
    if (Savemask.contains(TSaveMask::SmWindowPosition) && form->isWindow())
        Loadposition(form);
    for (QObject *comp : components(form))
        Loadcomponent(comp);
    // A clean load lifts an earlier mark, so saving to this key resumes.
    if (RegistryStore::readFailureCount() == failures) {
        unreadKeys().remove(Filename.toCaseFolded());
        return;
    }
    unreadKeys().insert(Filename.toCaseFolded());
    // The last read failure is reported once per failing Load, after every component has been
    // tried.
    Registry::reportUnreadable(RegistryStore::lastReadFailure());
}

// Properties are written in mask order. Check-list boxes and tree views return after their items,
// so none of their other properties are written.
void TINISave::Savecomponent(const QObject *comp)
{
    if (!comp)
        return;
    const QString sec = comp->objectName();
    const TSaveMasks mask = Savemask;

    if (mask.contains(TSaveMask::SmItems)) {
        if (isCheckList(comp)) {
            const auto *list = static_cast<const QListWidget *>(comp);
            Writebool(sec, QStringLiteral("Visible"), ownVisible(list));
            for (int i = 0; i < list->count(); ++i) {
                const QListWidgetItem *item = list->item(i);
                Writebool(sec, indexed("Checked", i), item->checkState() == Qt::Checked);
                Writebool(sec, indexed("Enabled", i), item->flags().testFlag(Qt::ItemIsEnabled));
                Writestring(sec, indexed("Caption", i), item->text());
            }
            return;
        }
        if (const auto *view = qobject_cast<const QTreeWidget *>(comp)) {
            Writebool(sec, QStringLiteral("Visible"), ownVisible(view));
            // Counts are stored as the last index, that is count minus one, so an empty view
            // writes -1; Loadcomponent reads them back the same way.
            Writeint(sec, QStringLiteral("Count"), view->topLevelItemCount() - 1);
            Writeint(sec, QStringLiteral("ColumnsCount"), view->columnCount() - 1);
            for (int i = 0; i < view->columnCount(); ++i)
                Writestring(sec, indexed("ColumnCaption", i), view->headerItem()->text(i));
            for (int i = 0; i < view->topLevelItemCount(); ++i) {
                const QTreeWidgetItem *item = view->topLevelItem(i);
                // subCount is the number of columns beyond column 0, and SubCount stores its last
                // index. Example: an item with 3 columns has 2 sub-items and writes SubCount 1,
                // "SubItem i 0" and "SubItem i 1".
                const int subCount = qMax(item->columnCount(), 1) - 1;
                Writeint(sec, indexed("SubCount", i), subCount - 1);
                Writestring(sec, indexed("Item", i), item->text(0));
                for (int j = 0; j < subCount; ++j)
                    Writestring(sec, indexed("SubItem", i) + u' ' + QString::number(j), item->text(j + 1));
            }
            return;
        }
        // A radio group goes on to its ItemIndex: its choice is the state worth keeping.
        if (const auto *group = qobject_cast<const QButtonGroup *>(comp)) {
            const QList<QAbstractButton *> buttons = group->buttons();
            for (int i = 0; i < buttons.size(); ++i)
                Writestring(sec, indexed("Caption", i), buttons.at(i)->text());
        }
        // An editable box also keeps its free text under Text, which Loadcomponent sets again
        // after rebuilding the items.
        if (const auto *combo = qobject_cast<const QComboBox *>(comp)) {
            Writeint(sec, QStringLiteral("Count"), combo->count() - 1);
            for (int i = 0; i < combo->count(); ++i)
                Writestring(sec, indexed("Items", i), combo->itemText(i));
            if (combo->isEditable())
                Writestring(sec, QStringLiteral("Text"), combo->currentText());
        }
        if (const auto *dialog = qobject_cast<const QFileDialog *>(comp)) {
            // The filters are joined with ";;" into one string and split on it again when loading.
            Writestring(sec, QStringLiteral("Filter"), dialog->nameFilters().join(QStringLiteral(";;")));
            Writestring(sec, QStringLiteral("DefaultExt"), dialog->defaultSuffix());
        }
        if (const std::optional<int> page = activePageOf(comp))
            Writeint(sec, QStringLiteral("ActivePageIndex"), *page);
    }
    if (mask.contains(TSaveMask::SmHint)) {
        if (const std::optional<QString> hint = hintOf(comp))
            Writestring(sec, QStringLiteral("Hint"), *hint);
    }
    if (mask.contains(TSaveMask::SmCaption)) {
        if (const std::optional<QString> caption = captionOf(comp))
            Writestring(sec, QStringLiteral("Caption"), *caption);
    }
    if (mask.contains(TSaveMask::SmEnabled)) {
        if (const std::optional<bool> enabled = enabledOf(comp))
            Writebool(sec, QStringLiteral("Enabled"), *enabled);
    }
    if (mask.contains(TSaveMask::SmVisible)) {
        if (const std::optional<bool> visible = visibleOf(comp))
            Writebool(sec, QStringLiteral("Visible"), *visible);
    }
    if (mask.contains(TSaveMask::SmChecked)) {
        if (const std::optional<bool> checked = checkedOf(comp))
            Writebool(sec, QStringLiteral("Checked"), *checked);
    }
    if (mask.contains(TSaveMask::SmItemIndex)) {
        if (const std::optional<int> index = itemIndexOf(comp))
            Writeint(sec, QStringLiteral("ItemIndex"), *index);
    }
    if (mask.contains(TSaveMask::SmText)) {
        if (const std::optional<QString> text = textOf(comp))
            Writestring(sec, QStringLiteral("Text"), *text);
    }
}

// Reads back what Savecomponent wrote, with each control's current value as the default, so a
// value missing from the subkey leaves that property unchanged. Text is applied before items, and
// a combo box's rebuild below sets its edit text a second time.
void TINISave::Loadcomponent(QObject *comp)
{
    if (!comp)
        return;
    const QString sec = comp->objectName();
    const TSaveMasks mask = Savemask;
    const StoredSection stored(*Rini, sec);

    if (mask.contains(TSaveMask::SmText)) {
        // A memo takes only its text and returns here, so none of the properties further down are
        // applied to it.
        if (isMemo(comp)) {
            setTextOf(comp, stored.text(QStringLiteral("Text"), *textOf(comp)));
            return;
        }
        if (const std::optional<QString> text = textOf(comp))
            setTextOf(comp, stored.text(QStringLiteral("Text"), *text));
    }

    if (mask.contains(TSaveMask::SmItems)) {
        if (isCheckList(comp)) {
            auto *list = static_cast<QListWidget *>(comp);
            list->setVisible(stored.boolean(QStringLiteral("Visible"), ownVisible(list)));
            for (int i = 0; i < list->count(); ++i) {
                QListWidgetItem *item = list->item(i);
                const bool checked = stored.boolean(indexed("Checked", i), item->checkState() == Qt::Checked);
                item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
                const bool enabled = stored.boolean(indexed("Enabled", i), item->flags().testFlag(Qt::ItemIsEnabled));
                item->setFlags(item->flags().setFlag(Qt::ItemIsEnabled, enabled));
                item->setText(stored.text(indexed("Caption", i), item->text()));
            }
            return;
        }
        if (auto *group = qobject_cast<QButtonGroup *>(comp)) {
            const QList<QAbstractButton *> buttons = group->buttons();
            for (int i = 0; i < buttons.size(); ++i)
                buttons.at(i)->setText(stored.text(indexed("Caption", i), buttons.at(i)->text()));
        }
        // Only an existing subkey rebuilds the box; without one, the items stay as built.
        if (auto *combo = qobject_cast<QComboBox *>(comp); combo && stored.exists()) {
            QStringList old;
            for (int i = 0; i < combo->count(); ++i)
                old.append(combo->itemText(i));
            // A count can only name values that are stored or items the box holds; a larger one is damage.
            const int count =
                qMin(stored.integer(QStringLiteral("Count"), int(old.size()) - 1), int(old.size() + stored.size()) - 1);
            // Example: a box of 3 items and a subkey of 5 values storing Count 100 gives count
            // min(100, 3 + 5 - 1) = 7, so 8 items are added, and those with neither a stored nor
            // an old text come out empty. A count of -1 leaves the box untouched.
            if (count != -1) {
                // The current text is kept before clear(), so an editable box without a stored
                // Text gets it back.
                const QString text = combo->currentText();
                combo->clear();
                for (int i = 0; i <= count; ++i)
                    combo->addItem(stored.text(indexed("Items", i), old.value(i)));
                if (combo->isEditable())
                    combo->setEditText(stored.text(QStringLiteral("Text"), text));
            }
        }
        if (auto *view = qobject_cast<QTreeWidget *>(comp)) {
            view->setVisible(stored.boolean(QStringLiteral("Visible"), ownVisible(view)));
            // Only header columns the view already has are renamed: a stored ColumnsCount of 4 on
            // a 2-column view gives min(2, 5) = 2, touching columns 0 and 1.
            const int columns =
                qMin(view->columnCount(), stored.integer(QStringLiteral("ColumnsCount"), view->columnCount() - 1) + 1);
            for (int i = 0; i < columns; ++i)
                view->headerItem()->setText(i, stored.text(indexed("ColumnCaption", i), view->headerItem()->text(i)));
            // Without a stored subkey the view keeps the items it has.
            if (stored.exists()) {
                QList<QStringList> old;
                for (int i = 0; i < view->topLevelItemCount(); ++i) {
                    const QTreeWidgetItem *item = view->topLevelItem(i);
                    QStringList texts;
                    for (int j = 0; j < item->columnCount(); ++j)
                        texts.append(item->text(j));
                    old.append(texts);
                }
                const int count = qMin(stored.integer(QStringLiteral("Count"), int(old.size()) - 1),
                                       int(old.size() + stored.size()) - 1);
                // clear() deletes the old items, which is why their texts were copied into old
                // first.
                view->clear();
                QList<QTreeWidgetItem *> items;
                for (int i = 0; i <= count; ++i) {
                    const QStringList was = old.value(i);
                    QStringList texts{stored.text(indexed("Item", i), was.value(0))};
                    // The default is the last sub-item index, column count minus 2, as
                    // Savecomponent writes it. For example, 3 old columns give 1, so sub-items 0
                    // and 1 are read. A new row beyond the old ones defaults to -2 and gets no
                    // sub-items.
                    const int subCount = qMin(stored.integer(indexed("SubCount", i), int(was.size()) - 2),
                                              int(was.size() + stored.size()) - 1);
                    for (int j = 0; j <= subCount; ++j)
                        texts.append(stored.text(indexed("SubItem", i) + u' ' + QString::number(j), was.value(j + 1)));
                    items.append(new QTreeWidgetItem(texts));
                }
                view->addTopLevelItems(items);
            }
            // With SmItems set, a tree view returns here, so its hint, caption and other
            // properties below are not loaded.
            return;
        }
        if (auto *dialog = qobject_cast<QFileDialog *>(comp)) {
            const QString filter =
                stored.text(QStringLiteral("Filter"), dialog->nameFilters().join(QStringLiteral(";;")));
            // SkipEmptyParts turns an empty stored filter into no filters rather than one empty
            // filter.
            dialog->setNameFilters(filter.split(QStringLiteral(";;"), Qt::SkipEmptyParts));
            dialog->setDefaultSuffix(stored.text(QStringLiteral("DefaultExt"), dialog->defaultSuffix()));
        }
        if (const std::optional<int> page = activePageOf(comp))
            setActivePage(comp, stored.integer(QStringLiteral("ActivePageIndex"), *page));
    }

    if (mask.contains(TSaveMask::SmHint)) {
        if (const std::optional<QString> hint = hintOf(comp))
            setHint(comp, stored.text(QStringLiteral("Hint"), *hint));
    }
    if (mask.contains(TSaveMask::SmCaption)) {
        if (const std::optional<QString> caption = captionOf(comp))
            setCaption(comp, stored.text(QStringLiteral("Caption"), *caption));
    }
    if (mask.contains(TSaveMask::SmEnabled)) {
        if (const std::optional<bool> enabled = enabledOf(comp))
            setEnabled(comp, stored.boolean(QStringLiteral("Enabled"), *enabled));
    }
    if (mask.contains(TSaveMask::SmVisible)) {
        if (const std::optional<bool> visible = visibleOf(comp))
            setVisible(comp, stored.boolean(QStringLiteral("Visible"), *visible));
    }
    if (mask.contains(TSaveMask::SmChecked)) {
        if (const std::optional<bool> checked = checkedOf(comp))
            setChecked(comp, stored.boolean(QStringLiteral("Checked"), *checked));
    }
    if (mask.contains(TSaveMask::SmItemIndex)) {
        if (const std::optional<int> index = itemIndexOf(comp))
            setItemIndex(comp, stored.integer(QStringLiteral("ItemIndex"), *index));
    }
}

// Stores x() and y(), which include the window frame, together with width() and height() of the
// client area. Its own batch lets it commit when called on its own.
void TINISave::Saveposition(const QWidget *form)
{
    if (!form)
        return;
    RegistryBatch batch;
    Writeint(PositionSection, QStringLiteral("Left"), form->x());
    Writeint(PositionSection, QStringLiteral("Top"), form->y());
    Writeint(PositionSection, QStringLiteral("Height"), form->height());
    Writeint(PositionSection, QStringLiteral("Width"), form->width());
    batch.commit();
}

void TINISave::Loadposition(QWidget *form)
{
    if (!form)
        return;
    const StoredSection stored(*Rini, PositionSection);
    // Missing values fall back to the top-left corner and 300 by 300, not to the window's current
    // geometry, so a window with no stored position is still moved and resized.
    form->move(stored.integer(QStringLiteral("Left"), 0), stored.integer(QStringLiteral("Top"), 0));
    form->resize(stored.integer(QStringLiteral("Width"), 300), stored.integer(QStringLiteral("Height"), 300));
}

void TINISave::Deletefile()
{
    Deletefileex(Filename);
}

void TINISave::Deletefileex(const QString &key)
{
    Registry registry;
    // The leading backslash makes the path absolute from HKEY_CURRENT_USER. Setfilename then
    // reopens the store on the key as given, without KeyPrefix; Deletefile passes Filename, which
    // already carries it.
    registry.deleteKey(u'\\' + key);
    Setfilename(key);
}

void TINISave::Extracttofile(const QString &diskfilename) const
{
    RegFile::exportKey(Filename, diskfilename);
}

void TINISave::Importfromfile(const QString &diskfilename)
{
    RegFile::importFile(diskfilename);
}

void TINISave::Writebool(const QString &sec, const QString &path, bool value)
{
    Rini->writeBool(sec, path, value);
}

bool TINISave::Readbool(const QString &sec, const QString &path, bool defvalue) const
{
    return Rini->readBool(sec, path, defvalue);
}

void TINISave::Writestring(const QString &sec, const QString &path, const QString &value)
{
    Rini->WriteExpandString(sec, path, value);
}

QString TINISave::Readstring(const QString &sec, const QString &path, const QString &defvalue) const
{
    return Rini->readString(sec, path, defvalue);
}

void TINISave::Writeint(const QString &sec, const QString &path, qint32 value)
{
    Rini->writeInteger(sec, path, value);
}

qint32 TINISave::Readint(const QString &sec, const QString &path, qint32 defvalue) const
{
    return Rini->readInteger(sec, path, defvalue);
}
