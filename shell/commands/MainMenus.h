#pragma once

// The layout of the main window's menu bar and pop-up menus, made from the menu places of the command rows. An
// entry is a command's name, "-" a separator, "@-" a hidden separator, ">Title" opens a submenu that "<" closes,
// and "ConnectCenter.Name" a command of the connection pane.

#include "shell/ActionTable.h"

#include <QList>
#include <QString>
#include <QStringList>

struct MenuLayout
{
    QString title;
    QStringList entries;
};

class MainMenus
{
public:
    MainMenus() = delete;

    static inline const QString PanePrefix = QStringLiteral("ConnectCenter.");
    // Menu paths that start with one of these are pop-up menus; every other path is on the bar.
    static inline const QStringList PopupNames{QStringLiteral("ControlMenu"), QStringLiteral("CopyPasteMenu"),
                                               QStringLiteral("SelectTypeMenu"), QStringLiteral("TopMenu")};

    // The menus of the bar in the order of their keys; the last, untitled one holds the commands directly on the
    // bar.
    static QList<MenuLayout> bar(const QList<ActionTable::MenuItem> &items);
    // The pop-up menus in the order of PopupNames.
    static QList<MenuLayout> popups(const QList<ActionTable::MenuItem> &items);
    // The same from the main window's own rows alone.
    static const QList<MenuLayout> &bar();
    static const QList<MenuLayout> &popups();
    // The menu places that rows name, as a table that added them would list them.
    static QList<ActionTable::MenuItem> itemsOf(const QList<ActionSpec> &rows);
};
