#include "shell/ActionTable.h"

#include "shell/AllImages.h"
#include "shell/SlotGuard.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

ActionTable::ActionTable(QWidget *window)
    : QObject(window)
    , m_window(window)
{}

QAction *ActionTable::add(const ActionSpec &spec)
{
    if (spec.name == SeparatorName) {
        m_entries.append({spec.menuPath, nullptr});
        return nullptr;
    }
    auto *action = new QAction(spec.caption, m_window);
    action->setObjectName(spec.name);
    action->setStatusTip(spec.hint);
    action->setToolTip(spec.hint.isEmpty() ? spec.caption : spec.hint);
    action->setData(spec.tag);
    action->setCheckable(spec.checkable);
    if (spec.icon >= 0)
        action->setIcon(AllImages::icon(spec.icon));
    if (!spec.shortcut.isEmpty()) {
        bool taken = false;
        for (const QAction *earlier : std::as_const(m_actions))
            taken = taken || earlier->shortcut() == spec.shortcut;
        if (taken)
            action->setText(spec.caption + QLatin1Char('\t') + spec.shortcut.toString(QKeySequence::NativeText));
        else
            action->setShortcut(spec.shortcut);
    }
    if (spec.handler) {
        const auto handler = spec.handler;
        connect(action, &QAction::triggered, this, guarded([handler, action] { handler(action); }));
    }
    m_window->addAction(action);
    m_actions.append(action);
    m_byName.insert(spec.name.toLower(), action);
    if (!spec.menuPath.isEmpty())
        m_entries.append({spec.menuPath, action});
    return action;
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
