#pragma once

// The main window's command list: every command in its fixed order with its caption, hint, shortcut, Tag and
// places in the menus.
// Where two commands name one shortcut, the first one listed keeps it (ActionTable shows it in the other's
// caption only).

#include "shell/ActionTable.h"

#include <QList>
#include <QString>

class MainCommandList
{
public:
    MainCommandList() = delete;

    // The rows without handlers; MainCommands gives each its handler.
    static const QList<ActionSpec> &all();
    // The separators of the menu bar and the pop-up menus.
    static const QList<ActionSpec> &separators();
    // nullptr for a name that is not in the list.
    static const ActionSpec *find(const QString &name);
};
