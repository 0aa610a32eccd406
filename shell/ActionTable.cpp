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
#include <QMenuBar>
#include <QStyle>
#include <QWidget>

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
        if (entry.places.isEmpty())
            return;
        m_placed.append({entry.places, action});
        for (const QString &path : entry.places)
            show(path, action);
    };
    if (entry.name == SeparatorName) {
        if (!entry.menuPath.isEmpty())
            m_entries.append({entry.menuPath, nullptr});
        place(nullptr);
        return nullptr;
    }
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
    if (entry.icon >= 0)
        action->setIcon(AllImages::icon(entry.icon));
    else if (entry.styleIcon >= 0)
        action->setIcon(QApplication::style()->standardIcon(QStyle::StandardPixmap(entry.styleIcon)));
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
    m_byName.insert(entry.name.toLower(), action);
    if (!entry.menuPath.isEmpty())
        m_entries.append({entry.menuPath, action});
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
    for (const Placed &placed : std::as_const(m_placed)) {
        for (const QString &path : placed.places) {
            if (path.section(QLatin1Char('/'), 0, 0) == name)
                show(path, placed.action);
        }
    }
}

QWidget *ActionTable::placeWidget(const QString &path)
{
    if (QWidget *known = m_places.value(path))
        return known;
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
    auto *separator = new QAction(target);
    separator->setSeparator(true);
    target->addAction(separator);
}

QAction *ActionTable::action(const QString &name) const
{
    return m_byName.value(name.toLower());
}

void ActionTable::buildMenus(QMenuBar *bar) const
{
    QHash<QString, QMenu *> menus;
    const auto menuFor = [&](const QString &path) {
        std::function<QMenu *(const QString &)> find = [&](const QString &p) -> QMenu * {
            if (QMenu *menu = menus.value(p))
                return menu;
            const qsizetype slash = p.lastIndexOf(QLatin1Char('/'));
            QMenu *menu =
                slash < 0 ? bar->addMenu(QLatin1Char('&') + p) : find(p.left(slash))->addMenu(p.mid(slash + 1));
            menu->setObjectName(QString(p).replace(QLatin1Char('/'), QLatin1Char('_')) + QStringLiteral("Menu"));
            menus.insert(p, menu);
            return menu;
        };
        return find(path);
    };
    QList<const MenuEntry *> onBar;
    for (const MenuEntry &entry : m_entries) {
        if (entry.path == OnBar) {
            onBar.append(&entry);
            continue;
        }
        QMenu *menu = menuFor(entry.path);
        if (entry.action)
            menu->addAction(entry.action);
        else
            menu->addSeparator();
    }
    // Commands directly on the bar come after the menus.
    for (const MenuEntry *entry : onBar) {
        if (entry->action)
            bar->addAction(entry->action);
        else
            bar->addSeparator();
    }
}
