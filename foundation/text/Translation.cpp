/*
 * Moves user-visible texts between Qt widgets and TextPairs. This lets a form, a menu bar and the
 * messages table be exported to a language file and later relabelled from one. A form's named
 * descendants are found by object name, and each text property is reached through a table that
 * maps the key-scheme names Caption, Hint and TextHint to the Qt property of the component's
 * class. Tree items and column titles are numbered in display order, and menu actions get
 * depth-first numbers unless they carry their own. Export skips empty texts and applying skips
 * missing ones, so an incomplete language file leaves the remaining texts unchanged.
 */
#include "foundation/text/Translation.h"

#include "foundation/text/MessagesTable.h"
#include "foundation/text/TextPairs.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QDockWidget>
#include <QGroupBox>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTableView>
#include <QTextDocument>
#include <QTextEdit>
#include <QTreeView>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <functional>

namespace {

// A guarded pointer: it becomes null when the registered table is destroyed, and TranslateText
// then returns texts unchanged.
QPointer<MessagesTable> g_messages;

// The property names of the key scheme and the Qt property that holds each, per class.
// The first row whose class the component inherits answers.
struct PropertyAlias
{
    const char *name;
    const QMetaObject *cls;
    const char *qtProperty;
};

// For example, a QPushButton's Caption is its text through QAbstractButton, a QGroupBox's Caption
// is its title, and every widget's Hint is its toolTip.
const PropertyAlias aliases[] = {
    {"Caption", &QAbstractButton::staticMetaObject, "text"},
    {"Caption", &QLabel::staticMetaObject, "text"},
    {"Caption", &QAction::staticMetaObject, "text"},
    {"Caption", &QGroupBox::staticMetaObject, "title"},
    {"Caption", &QMenu::staticMetaObject, "title"},
    {"Caption", &QDockWidget::staticMetaObject, "windowTitle"},
    {"Hint", &QWidget::staticMetaObject, "toolTip"},
    {"Hint", &QAction::staticMetaObject, "toolTip"},
    {"TextHint", &QLineEdit::staticMetaObject, "placeholderText"},
    {"TextHint", &QPlainTextEdit::staticMetaObject, "placeholderText"},
    {"TextHint", &QTextEdit::staticMetaObject, "placeholderText"},
    {"TextHint", &QComboBox::staticMetaObject, "placeholderText"},
};

// The key-scheme names tried for each component, in this order.
const char *const textProperties[] = {"Caption", "Hint", "TextHint"};

// Holds the plain text of a tool tip that had to be wrapped so that it is not read as rich text.
constexpr const char *plainToolTipProperty = "tevrandiPlainToolTip";

const char *qtPropertyFor(const QObject *object, const char *name)
{
    for (const PropertyAlias &alias : aliases) {
        // A class that matches no row for this name has no such property (a QLabel has no
        // TextHint, for example), and callers skip it.
        if (qstrcmp(alias.name, name) == 0 && object->metaObject()->inherits(alias.cls))
            return alias.qtProperty;
    }
    return nullptr;
}

// Qt shows the action's text as its tool tip when none was set; that text is not a hint of its own.
QString actionAutoToolTip(const QAction *action)
{
    QString s = action->text();
    s.remove(QStringLiteral("..."));
    // Each ampersand is removed; the character after it moves to i and is not checked again, so
    // "&&" keeps one ampersand. For example, "&Open..." gives "Open".
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s.at(i) == u'&')
            s.remove(i, 1);
    }
    return s.trimmed();
}

QString wrappedToolTip(const QString &plain)
{
    // The escaped text inside a pre-wrap paragraph is shown literally, line breaks included, even
    // though the tool tip is then rich text.
    return QStringLiteral("<p style=\"white-space:pre-wrap\">") + plain.toHtmlEscaped() + QStringLiteral("</p>");
}

QString readText(const QObject *object, const char *name)
{
    const char *qtName = qtPropertyFor(object, name);
    if (!qtName)
        return {};
    const QString value = object->property(qtName).toString();
    if (qstrcmp(qtName, "toolTip") == 0) {
        const QVariant plain = object->property(plainToolTipProperty);
        // The stored plain text is used only while the tool tip still equals its wrapped form; a
        // tool tip set elsewhere since then is read as it stands.
        if (plain.isValid() && value == wrappedToolTip(plain.toString()))
            return plain.toString();
        // An action whose tool tip is just its own text without ampersands and dots yields empty,
        // which AddTextPair skips.
        if (const auto *action = qobject_cast<const QAction *>(object); action && value == actionAutoToolTip(action))
            return {};
    }
    return value;
}

// Translated texts are always shown as plain text, so a language file cannot add links or images.
void writeText(QObject *object, const char *name, const QString &text)
{
    const char *qtName = qtPropertyFor(object, name);
    if (!qtName)
        return;
    // Labels are switched to plain text before the text is set.
    if (auto *label = qobject_cast<QLabel *>(object); label && qstrcmp(qtName, "text") == 0) {
        label->setTextFormat(Qt::PlainText);
        label->setText(text);
        return;
    }
    if (qstrcmp(qtName, "toolTip") == 0) {
        // Text that Qt would take for rich text is stored plain in a dynamic property and shown
        // wrapped; readText undoes this on export.
        if (Qt::mightBeRichText(text)) {
            object->setProperty(plainToolTipProperty, text);
            object->setProperty(qtName, wrappedToolTip(text));
        } else {
            // An invalid QVariant removes the dynamic property, so readText cannot return an
            // earlier plain form for this new tool tip.
            object->setProperty(plainToolTipProperty, QVariant());
            object->setProperty(qtName, text);
        }
        return;
    }
    object->setProperty(qtName, text);
}

bool isNamedComponent(const QObject *object)
{
    const QString name = object->objectName();
    // Unnamed objects, and Qt's internal children whose names start with qt_, get no keys.
    return !name.isEmpty() && !name.startsWith(QLatin1String("qt_"));
}

QTreeWidget *asTreeView(QObject *object)
{
    auto *tree = qobject_cast<QTreeWidget *>(object);
    // Only a tree widget with a hidden header has its items translated. One with a visible header
    // falls through to listViewModel and gets its column titles translated instead.
    return tree && tree->isHeaderHidden() ? tree : nullptr;
}

// An item view that shows column titles; its model holds them.
QAbstractItemModel *listViewModel(QObject *object)
{
    auto *view = qobject_cast<QAbstractItemView *>(object);
    if (!view || !view->model())
        return nullptr;
    // Other item views, such as list views, get no column keys.
    if (auto *tree = qobject_cast<QTreeView *>(view))
        return tree->isHeaderHidden() ? nullptr : tree->model();
    if (auto *table = qobject_cast<QTableView *>(view))
        return table->horizontalHeader()->isHidden() ? nullptr : table->model();
    return nullptr;
}

QList<QObject *> components(const QWidget *form)
{
    QList<QObject *> result;
    // findChildren searches all descendants, and keys carry only the object name, so same-named
    // components in one form share their keys.
    const QList<QObject *> all = form->findChildren<QObject *>();
    for (QObject *object : all) {
        if (isNamedComponent(object))
            result.append(object);
    }
    return result;
}

QString formName(const QWidget *form)
{
    return form->objectName();
}

QString componentKey(const QString &form, const QString &component, const char *property)
{
    // For example, form MainForm, component OkBtn and Caption give "MainForm.OkBtn.Caption".
    return QStringLiteral("%1.%2.%3").arg(form, component, QLatin1String(property));
}

// Menu actions of a bar with their identifiers, in depth-first order.
QHash<const QAction *, int> menuIds(const QMenuBar *bar)
{
    QHash<const QAction *, int> ids;
    int next = 0;
    // A std::function lets the lambda call itself for submenus.
    std::function<void(const QList<QAction *> &)> walk = [&](const QList<QAction *> &actions) {
        for (const QAction *action : actions) {
            bool ok = false;
            const int own = action->property(Translation::MenuIdProperty).toInt(&ok);
            // The counter advances for every action, including separators and actions with their
            // own id. For example, a bar with File (Open, Save) and Edit gives 0, 1, 2 and 3. An
            // integer MenuIdProperty replaces only that action's number.
            ids.insert(action, ok ? own : next);
            ++next;
            if (action->menu())
                walk(action->menu()->actions());
        }
    };
    walk(bar->actions());
    return ids;
}

bool hasChildItems(const QAction *action)
{
    // An action whose menu is empty counts as having no child items.
    return action->menu() && !action->menu()->actions().isEmpty();
}

void exportSubItems(const QAction *parent, const QHash<const QAction *, int> &ids, TextPairs &object)
{
    // Only children that open a submenu get a key, "ActionMenuSubItems.<parent id>.<child id>";
    // plain menu entries get none here.
    for (const QAction *child : parent->menu()->actions()) {
        if (!hasChildItems(child))
            continue;
        Translation::AddTextPair(
            QStringLiteral("ActionMenuSubItems.%1.%2").arg(ids.value(parent)).arg(ids.value(child)), child->text(),
            object);
        exportSubItems(child, ids, object);
    }
}

void applySubItems(QAction *parent, const QHash<const QAction *, int> &ids, const TextPairs &object)
{
    // Uses the same numbering as exportSubItems, so keys match only while the menu structure is
    // the same as at export.
    for (QAction *child : parent->menu()->actions()) {
        if (!hasChildItems(child))
            continue;
        const QString text = Translation::GetJSONText(
            QStringLiteral("ActionMenuSubItems.%1.%2").arg(ids.value(parent)).arg(ids.value(child)), object);
        if (!text.isEmpty())
            child->setText(text);
        applySubItems(child, ids, object);
    }
}

} // namespace

QString Translation::TranslateText(const QString &text)
{
    // Converting the guarded pointer gives null once the table is gone.
    const MessagesTable *table = g_messages;
    if (!table)
        return text;
    const int row = table->findKey(text);
    if (row < 0)
        return text;
    const QString shown = table->text(row);
    // A message found with an empty translation falls back to the given text, as a missing table
    // or key does.
    return shown.isEmpty() ? text : shown;
}

void Translation::setMessagesTable(MessagesTable *table)
{
    g_messages = table;
}

MessagesTable *Translation::messagesTable()
{
    return g_messages;
}

void Translation::ExportFormTexts(const QWidget *form, TextPairs &object)
{
    const QString name = formName(form);
    if (name.isEmpty())
        return;
    // The window title uses the key form.Caption, with no component part.
    AddTextPair(name + QStringLiteral(".Caption"), form->windowTitle(), object);
    for (QObject *component : components(form)) {
        const QString componentName = component->objectName();
        if (QTreeWidget *tree = asTreeView(component)) {
            if (!IsSkippedTreeName(componentName)) {
                int i = 0;
                // The iterator visits every item at every level in display order, so the numbers
                // run across levels; only column 0 is exported.
                for (QTreeWidgetItemIterator it(tree); *it; ++it, ++i)
                    AddTextPair(componentName + u'.' + QString::number(i), (*it)->text(0), object);
            }
        } else if (const QAbstractItemModel *model = listViewModel(component)) {
            // Column titles are taken from the model's horizontal header data.
            for (int i = 0; i < model->columnCount(); ++i)
                AddTextPair(componentName + u'.' + QString::number(i),
                            model->headerData(i, Qt::Horizontal, Qt::DisplayRole).toString(), object);
        }
        for (const char *property : textProperties) {
            if (!qtPropertyFor(component, property))
                continue;
            const QString text = readText(component, property);
            // A text identical to the object name gives no pair; empty texts are dropped later, in
            // AddTextPair.
            if (text != componentName)
                AddTextPair(componentKey(name, componentName, property), text, object);
        }
    }
}

void Translation::ExportActionMenuTexts(const QMenuBar *bar, TextPairs &object)
{
    if (!bar)
        return;
    const QHash<const QAction *, int> ids = menuIds(bar);
    const QList<QAction *> top = bar->actions();
    // Only top-level items at index 0 through 10 are exported, at most eleven, while
    // ApplyActionMenuTexts applies texts to every top-level item.
    for (int index = 0; index < top.size() && index <= 10; ++index) {
        const QAction *item = top.at(index);
        AddTextPair(QStringLiteral("ActionMenu.%1").arg(ids.value(item)), item->text(), object);
        if (item->menu())
            exportSubItems(item, ids, object);
    }
}

void Translation::ExportMessagesToJSON(const MessagesTable &table, TextPairs &object)
{
    // Each message row is exported under its own key.
    for (const auto &[key, text] : table.rows())
        AddTextPair(key, text, object);
}

void Translation::ApplyFormTexts(QWidget *form, const TextPairs &object)
{
    const QString name = formName(form);
    if (name.isEmpty())
        return;
    // An empty or missing translation keeps the current text, here and for every component below.
    const QString caption = GetJSONText(name + QStringLiteral(".Caption"), object);
    if (!caption.isEmpty())
        form->setWindowTitle(caption);
    for (QObject *component : components(form)) {
        const QString componentName = component->objectName();
        // Trees are numbered exactly as in ExportFormTexts, so item keys match only while the tree
        // holds the same items in the same order.
        if (QTreeWidget *tree = asTreeView(component)) {
            // Connection and snippet names are the user's own; a language file never renames them.
            if (!IsSkippedTreeName(componentName)) {
                int i = 0;
                for (QTreeWidgetItemIterator it(tree); *it; ++it, ++i) {
                    const QString text = GetJSONText(componentName + u'.' + QString::number(i), object);
                    if (!text.isEmpty())
                        (*it)->setText(0, text);
                }
            }
        } else if (QAbstractItemModel *model = listViewModel(component)) {
            for (int i = 0; i < model->columnCount(); ++i) {
                const QString text = GetJSONText(componentName + u'.' + QString::number(i), object);
                if (!text.isEmpty())
                    model->setHeaderData(i, Qt::Horizontal, text, Qt::DisplayRole);
            }
        }
        for (const char *property : textProperties) {
            if (!qtPropertyFor(component, property))
                continue;
            const QString text = GetJSONText(componentKey(name, componentName, property), object);
            if (!text.isEmpty())
                writeText(component, property, text);
        }
    }
}

void Translation::ApplyActionMenuTexts(QMenuBar *bar, const TextPairs &object)
{
    if (!bar)
        return;
    const QHash<const QAction *, int> ids = menuIds(bar);
    for (QAction *item : bar->actions()) {
        // The ids come from the same menuIds numbering used on export; children that open submenus
        // go through applySubItems.
        const QString text = GetJSONText(QStringLiteral("ActionMenu.%1").arg(ids.value(item)), object);
        if (!text.isEmpty())
            item->setText(text);
        if (item->menu())
            applySubItems(item, ids, object);
    }
}

void Translation::ApplyMessageTexts(MessagesTable &table, const TextPairs &object)
{
    for (int row = 0; row < table.rowCount(); ++row) {
        // Rows are matched by key, not by position, so a language file written with a different
        // table order still applies.
        const QString text = GetJSONText(table.key(row), object);
        if (!text.isEmpty())
            table.setText(row, text);
    }
}

void Translation::AddTextPair(const QString &key, const QString &text, TextPairs &object)
{
    // Empty texts and a lone "-" never become pairs.
    if (text.isEmpty() || text == QLatin1String("-"))
        return;
    object.addPair(key, text);
}

QString Translation::GetJSONText(const QString &key, const TextPairs &object)
{
    // The first pair with this key answers. An absent key gives the empty string, which every
    // caller here takes as no translation.
    return object.text(key);
}

bool Translation::IsSkippedTreeName(const QString &name)
{
    // The comparison ignores letter case.
    return name.compare(QLatin1String("ConnectLst"), Qt::CaseInsensitive) == 0 ||
           name.compare(QLatin1String("CodeTree"), Qt::CaseInsensitive) == 0;
}
