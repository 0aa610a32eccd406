#pragma once

// The layout of the main window's menu bar and pop-up menus, by command name. An entry is a command of the
// main window's list, "-" a separator, "@-" a hidden separator, ">Title" opens a submenu that "<" closes,
// and "ConnectCenter.Name" a command of the connection pane.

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

    // The menus of the bar in their order; the last, untitled one holds the commands directly on the bar.
    static const QList<MenuLayout> &bar();
    // "ControlMenu", "CopyPasteMenu", "SelectTypeMenu", "TopMenu".
    static const QList<MenuLayout> &popups();
};
