#pragma once

// The main window's command list: every command in its fixed order with its caption, hint, shortcut and Tag.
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
    // nullptr for a name that is not in the list.
    static const ActionSpec *find(const QString &name);
};
