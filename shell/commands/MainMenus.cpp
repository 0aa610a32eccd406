/*
 * Turns the flat menu places of the command rows (name, slash-separated path, order key,
 * visibility) into ordered entry lists for each menu. A submenu sits where the lowest key of
 * anything under it puts it. entriesOf flattens nested menus recursively into ">Title" … "<"
 * brackets. bar() separates out every path whose first segment is a pop-up name and puts entries
 * directly on the bar last. The parameterless forms build the layouts once from the main list
 * alone and keep them.
 */
#include "shell/commands/MainMenus.h"

#include "shell/commands/MainCommandList.h"

#include <algorithm>
#include <limits>

namespace {

bool isUnder(const QString &path, const QString &menu)
{
    // An empty menu is the root, and every non-empty path lies under it.
    if (menu.isEmpty())
        return !path.isEmpty();
    // The slash check keeps "ToolsExtra" from counting as under "Tools", while "Tools/Export"
    // does.
    return path.size() > menu.size() && path.startsWith(menu) && path.at(menu.size()) == QLatin1Char('/');
}

QString childPath(const QString &menu, const QString &title)
{
    return menu.isEmpty() ? title : menu + QLatin1Char('/') + title;
}

// The lowest key under a menu: where the menu sits in its parent.
int lowestKey(const QList<ActionTable::MenuItem> &items, const QString &menu)
{
    // A menu with nothing under it would get the largest int and sort last.
    int lowest = std::numeric_limits<int>::max();
    for (const ActionTable::MenuItem &item : items) {
        if (item.place.path == menu || isUnder(item.place.path, menu))
            lowest = std::min(lowest, item.place.order);
    }
    return lowest;
}

struct Child
{
    int order;
    QString entry;   // a command's name, "-" or "@-"
    QString submenu; // the title of a submenu, else empty
};

// The entries and submenus directly in a menu, in the order of their keys.
QList<Child> childrenOf(const QList<ActionTable::MenuItem> &items, const QString &menu)
{
    QList<Child> children;
    QStringList submenus;
    for (const ActionTable::MenuItem &item : items) {
        const QString &path = item.place.path;
        if (path == menu) {
            const QString entry = item.name != ActionTable::SeparatorName ? item.name
                                  : item.visible                          ? QStringLiteral("-")
                                                                          : QStringLiteral("@-");
            children.append({item.place.order, entry, QString()});
        } else if (isUnder(path, menu)) {
            // For menu "Tools" and path "Tools/Export/Csv" the title is "Export".
            const QString title = path.mid(menu.isEmpty() ? 0 : menu.size() + 1).section(QLatin1Char('/'), 0, 0);
            // Each submenu is added once, keyed by the lowest order found under it.
            if (!submenus.contains(title)) {
                submenus.append(title);
                children.append({lowestKey(items, childPath(menu, title)), QString(), title});
            }
        }
    }
    // The sort is stable, so entries with equal keys keep the order in which the items were
    // listed.
    std::stable_sort(children.begin(), children.end(),
                     [](const Child &a, const Child &b) { return a.order < b.order; });
    return children;
}

QStringList entriesOf(const QList<ActionTable::MenuItem> &items, const QString &menu)
{
    QStringList entries;
    for (const Child &child : childrenOf(items, menu)) {
        if (child.submenu.isEmpty()) {
            entries.append(child.entry);
            continue;
        }
        entries.append(QLatin1Char('>') + child.submenu);
        entries.append(entriesOf(items, childPath(menu, child.submenu)));
        entries.append(QStringLiteral("<"));
    }
    return entries;
}

QList<ActionTable::MenuItem> mainItems()
{
    return MainMenus::itemsOf(MainCommandList::all() + MainCommandList::separators());
}

} // namespace

QList<MenuLayout> MainMenus::bar(const QList<ActionTable::MenuItem> &items)
{
    QList<ActionTable::MenuItem> onBar;
    for (const ActionTable::MenuItem &item : items) {
        // The whole item goes to the pop-ups when its first path segment is a pop-up name.
        if (!PopupNames.contains(item.place.path.section(QLatin1Char('/'), 0, 0)))
            onBar.append(item);
    }
    QList<MenuLayout> menus;
    QStringList direct;
    for (const Child &child : childrenOf(onBar, QString())) {
        if (child.submenu.isEmpty())
            direct.append(child.entry);
        else
            menus.append({child.submenu, entriesOf(onBar, child.submenu)});
    }
    // Commands directly on the bar come after the menus.
    menus.append({QString(), direct});
    return menus;
}

QList<MenuLayout> MainMenus::popups(const QList<ActionTable::MenuItem> &items)
{
    QList<MenuLayout> menus;
    for (const QString &name : PopupNames)
        menus.append({name, entriesOf(items, name)});
    return menus;
}

const QList<MenuLayout> &MainMenus::bar()
{
    // Built on the first call and kept for the rest of the run.
    static const QList<MenuLayout> menus = bar(mainItems());
    return menus;
}

const QList<MenuLayout> &MainMenus::popups()
{
    static const QList<MenuLayout> menus = popups(mainItems());
    return menus;
}

QList<ActionTable::MenuItem> MainMenus::itemsOf(const QList<ActionSpec> &rows)
{
    QList<ActionTable::MenuItem> items;
    for (const ActionSpec &row : rows) {
        // A row with several places gives one item per place, and a row with none gives no item.
        for (const MenuPlace &place : row.menus)
            items.append({row.name, place, row.visible});
    }
    return items;
}
