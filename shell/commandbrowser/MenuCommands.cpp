/*
 * Turns the menu bar into rows for the command browser, filters those rows by caption, and runs
 * commands by caption. Both the list and the run compare the same Caption form: no ampersands and
 * nothing after a tab. Rows keep raw QAction pointers, so they are only usable while the menus
 * still exist.
 */
#include "shell/commandbrowser/MenuCommands.h"

#include "foundation/text/StrUtils.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include <functional>

namespace {

QString withoutAmpersands(QString text)
{
    return text.remove(QLatin1Char('&'));
}

QString hotKeyOf(const QAction *item)
{
    // A real shortcut wins. Otherwise the text after the tab is used, e.g. "Rename\tF2" gives
    // "F2"; with no tab the result is empty.
    if (!item->shortcut().isEmpty())
        return item->shortcut().toString(QKeySequence::NativeText);
    // A key that a window handles itself (the snippet tree's F2) is only named in the caption.
    const qsizetype tab = item->text().indexOf(QLatin1Char('\t'));
    return tab < 0 ? QString() : item->text().mid(tab + 1);
}

bool isSeparator(const QAction *item)
{
    // An action whose caption is "-" also counts as a separator.
    return item->isSeparator() || MenuCommands::Caption(item) == QLatin1String("-");
}

void CreateNode(const QMenu *parent, QList<MenuRow> &rows)
{
    const QString group = withoutAmpersands(parent->title());
    // A sub-menu entry gets a row with no hot key, hint, icon or action, and its children follow
    // it directly. The recursion comes after the visibility check, so a hidden entry drops its
    // whole subtree.
    for (QAction *child : parent->actions()) {
        if (!child->isVisible() || isSeparator(child))
            continue;
        MenuRow row;
        row.caption = MenuCommands::Caption(child);
        row.group = group;
        if (!child->menu()) {
            row.hotKey = hotKeyOf(child);
            row.hint = child->statusTip();
            row.icon = child->icon();
            row.action = child;
        }
        rows.append(row);
        if (const QMenu *sub = child->menu())
            CreateNode(sub, rows);
    }
}

} // namespace

QString MenuCommands::Caption(const QAction *item)
{
    const QString text = item->menu() ? item->menu()->title() : item->text();
    // Only the part before the first tab is kept: "&Save\tCtrl+S" gives "Save". For a sub-menu
    // entry the menu's title is used instead of the action's text.
    return withoutAmpersands(text.section(QLatin1Char('\t'), 0, 0));
}

QList<MenuRow> MenuCommands::CreateList(const QMenuBar *menu)
{
    QList<MenuRow> rows;
    if (!menu)
        return rows;
    // Only bar entries that open a menu are walked; plain actions on the bar are skipped.
    for (const QAction *top : menu->actions()) {
        if (const QMenu *entries = top->menu())
            CreateNode(entries, rows);
    }
    return rows;
}

QList<MenuRow> MenuCommands::Filter(const QList<MenuRow> &rows, const QString &text)
{
    QList<MenuRow> kept;
    if (text.isEmpty())
        return kept;
    // Both sides go through AsciiUpper, so "sel" matches "Select all".
    const QString wanted = StrUtils::AsciiUpper(text);
    for (const MenuRow &row : rows) {
        if (StrUtils::AsciiUpper(row.caption).contains(wanted))
            kept.append(row);
    }
    return kept;
}

int MenuCommands::ExecByName(const QString &MenuName, const QMenuBar *menu)
{
    if (!menu)
        return 0;
    // Collected first: a command may change the menus it runs from.
    QList<QAction *> matches;
    // Unlike CreateNode, visibility is checked only on commands, never on sub-menus. A visible
    // command inside a hidden sub-menu is therefore still matched.
    std::function<void(const QMenu *)> walk = [&](const QMenu *parent) {
        for (QAction *child : parent->actions()) {
            if (child->isSeparator())
                continue;
            if (child->isVisible() && !child->menu() && Caption(child) == MenuName)
                matches.append(child);
            if (const QMenu *sub = child->menu())
                walk(sub);
        }
    };
    for (const QAction *top : menu->actions()) {
        if (const QMenu *entries = top->menu())
            walk(entries);
    }
    // Every match runs, so commands with the same caption in different menus all fire.
    for (QAction *action : std::as_const(matches))
        action->trigger();
    return int(matches.size());
}
