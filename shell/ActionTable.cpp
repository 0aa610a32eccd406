/*
 * Builds a window's QActions from ActionSpec rows and puts them into places given by
 * slash-separated paths, whose first section names a widget registered with addPlace. add creates
 * and registers each action, then records where it goes: plain places append in call order, while
 * menu places insert by their order number. Both records are kept, so rows may be added before
 * their place exists, and addPlace replays them when it arrives. A separator is a row without an
 * action and is made afresh in each place.
 */
#include "shell/ActionTable.h"

#include "foundation/text/Translation.h"
#include "shell/AllImages.h"
#include "shell/FormControl.h"
#include "shell/ShortcutRouter.h"
#include "shell/SlotGuard.h"
#include "shell/TAForm.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QStyle>
#include <QWidget>

#include <algorithm>

ActionSpec ActionSpec::command(const char *name, const char *caption, std::function<void()> run, const char *hint,
                               const QKeySequence &shortcut)
{
    ActionSpec entry;
    entry.name = QString::fromLatin1(name);
    entry.caption = Translation::TranslateText(QString::fromUtf8(caption));
    if (hint)
        entry.hint = Translation::TranslateText(QString::fromUtf8(hint));
    entry.shortcut = shortcut;
    entry.handler = [run = std::move(run)](QAction *) { run(); };
    return entry;
}

ActionSpec ActionSpec::separator(const QStringList &places)
{
    ActionSpec entry;
    entry.name = ActionTable::SeparatorName;
    entry.places = places;
    return entry;
}

ActionTable::ActionTable(QWidget *window)
    : QObject(window)
    , m_window(window)
{}

QAction *ActionTable::add(const ActionSpec &entry)
{
    const auto place = [this, &entry](QAction *action) {
        for (const MenuPlace &menu : entry.menus) {
            m_menuItems.append({entry.name, menu, entry.visible});
            m_ordered.append({menu, action, entry.visible});
            showAt(menu, action, entry.visible);
        }
        if (entry.places.isEmpty())
            return;
        m_placed.append({entry.places, action});
        for (const QString &path : entry.places)
            show(path, action);
    };
    // A separator has no action to return; place turns the null action into a separator in each of
    // its places.
    if (entry.name == SeparatorName) {
        place(nullptr);
        return nullptr;
    }
    // A shared action is only placed: it stays out of the window, m_actions and m_byName, so
    // action() does not find it under this row's name and its shortcut does not block later rows.
    if (entry.shared) {
        place(entry.shared);
        return entry.shared;
    }
    auto *action = new QAction(entry.caption, m_window);
    action->setObjectName(entry.name);
    action->setStatusTip(entry.hint);
    action->setToolTip(entry.hint.isEmpty() ? entry.caption : entry.hint);
    action->setData(entry.tag);
    action->setCheckable(entry.checkable);
    action->setVisible(entry.visible);
    action->setShortcutContext(entry.shortcutContext);
    // icon wins over styleIcon; with both negative the action gets no icon.
    if (entry.icon >= 0)
        action->setIcon(AllImages::icon(entry.icon));
    else if (entry.styleIcon >= 0)
        action->setIcon(QApplication::style()->standardIcon(QStyle::StandardPixmap(entry.styleIcon)));
    // A key goes to the first command that asks for it; a later row with the same shortcut is left
    // without one.
    if (!entry.shortcut.isEmpty()) {
        bool taken = false;
        for (const QAction *earlier : std::as_const(m_actions))
            taken = taken || earlier->shortcut() == entry.shortcut;
        // A key the command does not get is not shown either: pressing it runs the command that holds it.
        if (!taken && !ShortcutRouter::heldElsewhere(FormControl::MainForm(), entry.shortcut, entry.name))
            action->setShortcut(entry.shortcut);
    }
    if (entry.handler) {
        const auto handler = entry.handler;
        connect(action, &QAction::triggered, this, guarded([handler, action] { handler(action); }));
    }
    m_window->addAction(action);
    m_actions.append(action);
    // Names are folded to lower case, so action() ignores case, and a later row of the same name
    // replaces the earlier one in lookup.
    m_byName.insert(entry.name.toLower(), action);
    place(action);
    return action;
}

void ActionTable::addAll(const QList<ActionSpec> &rows)
{
    for (const ActionSpec &row : rows)
        add(row);
}

void ActionTable::addPlace(const QString &name, QWidget *place)
{
    m_places.insert(name, place);
    // Replays earlier rows whose path starts at this place: a row placed at "main/File" is shown
    // once "main" is added.
    for (const Placed &placed : std::as_const(m_placed)) {
        for (const QString &path : placed.places) {
            if (path.section(QLatin1Char('/'), 0, 0) == name)
                show(path, placed.action);
        }
    }
    for (const Ordered &ordered : std::as_const(m_ordered)) {
        if (ordered.place.path.section(QLatin1Char('/'), 0, 0) == name)
            showAt(ordered.place, ordered.action, ordered.visible);
    }
}

QWidget *ActionTable::placeWidget(const QString &path)
{
    if (QWidget *known = m_places.value(path))
        return known;
    // A nested path first resolves its parent. Only a QMenu can hold a submenu, so below a toolbar
    // or another plain widget the path yields null and the row is not shown.
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return nullptr;
    auto *parent = qobject_cast<QMenu *>(placeWidget(path.left(slash)));
    if (!parent)
        return nullptr;
    // A submenu comes where its first command is.
    QMenu *menu = parent->addMenu(path.mid(slash + 1));
    m_places.insert(path, menu);
    return menu;
}

void ActionTable::show(const QString &path, QAction *action)
{
    if (!m_places.contains(path.section(QLatin1Char('/'), 0, 0)))
        return;
    QWidget *target = placeWidget(path);
    if (!target)
        return;
    if (action) {
        target->addAction(action);
        return;
    }
    // Each place gets its own separator action, owned by the target widget.
    auto *separator = new QAction(target);
    separator->setSeparator(true);
    target->addAction(separator);
}

void ActionTable::showAt(const MenuPlace &place, QAction *action, bool visible)
{
    if (!m_places.contains(place.path.section(QLatin1Char('/'), 0, 0)))
        return;
    QWidget *target = placeWidget(place.path);
    if (!target)
        return;
    if (!action) {
        action = new QAction(target);
        action->setSeparator(true);
        action->setVisible(visible);
    }
    // m_keys holds the order numbers already inserted into each widget, ascending. The action goes
    // before the first greater number, so equal numbers keep call order: with 10 and 30 present, a
    // 20 goes before the 30's action, giving 10, 20, 30.
    QList<std::pair<int, QAction *>> &keys = m_keys[target];
    const auto later =
        std::find_if(keys.begin(), keys.end(), [&place](const auto &key) { return key.first > place.order; });
    target->insertAction(later == keys.end() ? nullptr : later->second, action);
    keys.insert(later, {place.order, action});
}

QAction *ActionTable::action(const QString &name) const
{
    return m_byName.value(name.toLower());
}
