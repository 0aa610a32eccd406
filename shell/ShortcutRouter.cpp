/*
 * Installs an application-wide event filter that lets an action bound to a widget take a key that
 * its window also binds as a shortcut. For each ShortcutOverride or KeyPress that reaches the
 * focus widget, ownAction() looks for an enabled widget-level action with that key. It claims the
 * event only when the window also holds the key. The override is accepted so that Qt delivers the
 * key as a press instead of firing the window's shortcut, and the press then triggers the action.
 * commandFor() and heldElsewhere() are separate lookups for other callers.
 */
#include "shell/ShortcutRouter.h"

#include "shell/SlotGuard.h"
#include "shell/TAForm.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QTabWidget>
#include <QWidget>

namespace {

bool holds(const QAction *action, const QKeySequence &key)
{
    // Disabled actions never count as holding a key.
    return action->isEnabled() && action->shortcuts().contains(key);
}

bool windowHolds(const QWidget *window, const QKeySequence &key)
{
    for (const QAction *action : window->actions()) {
        // WidgetShortcut actions on the window are skipped, because they fire only when the window
        // itself has focus.
        if (holds(action, key) && action->shortcutContext() != Qt::WidgetShortcut)
            return true;
    }
    return false;
}

} // namespace

QKeySequence ShortcutRouter::keyOf(const QKeyEvent *event)
{
    // The keypad flag is dropped, so Ctrl with the keypad '+' matches a Ctrl++ shortcut.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    return QKeySequence(QKeyCombination(modifiers, Qt::Key(event->key())));
}

QAction *ShortcutRouter::commandFor(QWidget *focus, const QKeyEvent *event)
{
    if (!focus || event->key() == 0 || event->key() == Qt::Key_unknown)
        return nullptr;
    const QKeySequence key = keyOf(event);
    QWidget *window = focus->window();
    // Considers every action under the window, but only through widgets that belong to that same
    // window.
    for (QAction *action : window->findChildren<QAction *>()) {
        if (!action->shortcuts().contains(key))
            continue;
        for (QObject *object : action->associatedObjects()) {
            auto *widget = qobject_cast<QWidget *>(object);
            if (!widget || widget->window() != window)
                continue;
            switch (action->shortcutContext()) {
            case Qt::WidgetShortcut:
                if (widget == focus)
                    return action;
                break;
            case Qt::WidgetWithChildrenShortcut:
                if (widget == focus || widget->isAncestorOf(focus))
                    return action;
                break;
            case Qt::WindowShortcut:
            case Qt::ApplicationShortcut:
                // Window and application shortcuts match as soon as any associated widget in the
                // window is found.
                return action;
            }
        }
    }
    return nullptr;
}

bool ShortcutRouter::heldElsewhere(const TAForm *main, const QKeySequence &key, const QString &name)
{
    if (!main || key.isEmpty())
        return false;
    for (const QAction *action : main->findChildren<QAction *>()) {
        // The action with the given name is skipped, compared case-insensitively, so a setting
        // does not collide with itself.
        if (!action->shortcuts().contains(key) || action->objectName().compare(name, Qt::CaseInsensitive) == 0)
            continue;
        const auto *owner = qobject_cast<const QWidget *>(action->parent());
        // Actions owned by widgets inside PageBin do not count as clashes.
        if (owner && main->PageBin && main->PageBin->isAncestorOf(owner))
            continue;
        return true;
    }
    return false;
}

void ShortcutRouter::install()
{
    // The QPointer turns null if the router is deleted, so a later call installs a new one; qApp
    // owns it.
    static QPointer<ShortcutRouter> router;
    if (!router)
        qApp->installEventFilter(router = new ShortcutRouter(qApp));
}

QAction *ShortcutRouter::ownAction(QWidget *focus, const QKeyEvent *event)
{
    if (!focus || event->key() == 0 || event->key() == Qt::Key_unknown)
        return nullptr;
    QWidget *window = focus->window();
    const QKeySequence key = keyOf(event);
    // Walks from the focus widget up its parents, stopping before the window itself.
    for (QWidget *widget = focus; widget && widget != window; widget = widget->parentWidget()) {
        for (QAction *action : widget->actions()) {
            const Qt::ShortcutContext context = action->shortcutContext();
            const bool reaches =
                context == Qt::WidgetWithChildrenShortcut || (context == Qt::WidgetShortcut && widget == focus);
            if (reaches && holds(action, key))
                return windowHolds(window, key) ? action : nullptr;
        }
    }
    return nullptr;
}

bool ShortcutRouter::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress)
        return false;
    auto *widget = qobject_cast<QWidget *>(watched);
    // Key events travel up the parents; only the focus widget's delivery counts.
    if (!widget || widget != QApplication::focusWidget())
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    QAction *action = ownAction(widget, key);
    if (!action)
        return false;
    if (type == QEvent::ShortcutOverride) {
        // Taken as an ordinary key press, so the window's shortcut does not fire; the press runs the action.
        event->accept();
        return true;
    }
    // Returning true consumes the press, so the focus widget does not also handle the key.
    SlotGuard::run([action] { action->trigger(); });
    return true;
}
