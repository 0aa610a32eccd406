#pragma once

// The commands of the object tree's pop-up menus: the main window's handlers for the drop, alter, compile,
// enable/disable and other commands on the object selected in the tree, the entries of those menus that are
// not commands of the main window, and the menus themselves, which the connection pane asks for by name.
//
// Statements go to a new SQL editor tab (FormFactory::SQLUpdate). A drop that "AutoSQL" would run at once
// asks first; without a yes it only opens the statement.

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QMenu;
class TAForm;

class ObjectTreeCommands
{
public:
    ObjectTreeCommands() = delete;

    // What the commands ask of windows outside this library; unset entries use the standard dialogs or do
    // nothing.
    struct Host
    {
        // The table window's select (0), insert (1), update (2) or delete (3) script of a table, without a grid.
        std::function<void(int kind, const QString &table)> tableScript;
        // Asked before a drop statement that would run at once; true runs it.
        std::function<bool(const QString &statement)> confirmRun;
    };
    static Host &host();

    // "TablesMenu", "ViewMenu", ...
    static QStringList menuNames();

    // Gives the main window's command list the handlers of the tree's commands.
    static void registerCommands();
    // Builds the menus from main's commands and lets the connection pane show them; names this module
    // does not know go to the hook that was there before.
    static void install(TAForm &main);
    // The menu built by install; nullptr before it or for another name.
    static QMenu *menu(const QString &menuName);

    // Runs a command of the tree by name (a main window command or an entry of these menus); false when it is
    // not one of them.
    static bool run(const QString &name);

    // Opens the source of the object selected in the tree in a new editor tab, when the tree finds one.
    static void ViewObjSource();
    // The statement Compile writes for the object selected in the tree: function, package, package body or
    // (for anything else) procedure.
    static QString CompileStatement();
};
