#pragma once

#include <QIcon>
#include <QList>
#include <QString>

class QAction;
class QMenuBar;

// One row of the command browser: a command of the main window's menu bar.
struct MenuRow
{
    QString caption;
    QString hotKey;
    QString hint;
    // The menu that holds the command.
    QString group;
    QIcon icon;
    QAction *action = nullptr;
};

// Reads the commands of a menu bar for the command browser and runs them by caption.
class MenuCommands
{
public:
    MenuCommands() = delete;

    // The caption without "&" and without the shortcut shown after a tab.
    static QString Caption(const QAction *item);
    // Every visible command below the bar's menus, depth first; separators and hidden entries (with everything
    // below them) are left out, the menus on the bar get no row.
    static QList<MenuRow> CreateList(const QMenuBar *menu);
    // The rows whose caption contains the text, letter case ignored; an empty text keeps none.
    static QList<MenuRow> Filter(const QList<MenuRow> &rows, const QString &text);
    // Runs every visible command whose caption equals MenuName; hidden sub-menus are searched too. Returns how many
    // ran.
    static int ExecByName(const QString &MenuName, const QMenuBar *menu);
};
