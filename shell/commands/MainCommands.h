#pragma once

// The main window's commands: builds every entry of the command list as an action of the main window, the
// menu bar and the pop-up menus from the rows' menu places, and dispatches each command to its handler.
//
// This is the one registration point for command handlers. The shell gives handlers to the commands it can
// run itself; a subsystem whose window opens from a command registers its handler by name:
//
//     MainCommands::setHandler("Extract", [](QAction *) { showExportWizard(); });
//
// A command without a handler stays in the list and its menus, disabled, with its hint.

#include "shell/ActionTable.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QAction;
class QMenu;
class TAForm;

class MainCommands : public QObject
{
    Q_OBJECT

public:
    using Handler = std::function<void(QAction *action)>;
    // Run whenever command states are refreshed: may change the caption, visibility, check mark or enabled
    // state (the command is enabled before it runs).
    using Update = std::function<void(QAction *action)>;

    // Handlers from outside the shell; they take the place of the shell's own one. Live main windows
    // enable the command at once.
    static void setHandler(const QString &name, Handler handler, Update update = {});
    static void removeHandler(const QString &name);
    static bool hasHandler(const QString &name);

    // Builds the actions into main.actLst and the menus into its menu bar.
    explicit MainCommands(TAForm &main);
    ~MainCommands() override;

    // The shell's own handler of a command.
    void setBuiltIn(const QString &name, Handler handler, Update update = {});
    // Runs every update handler and enables exactly the commands that have a handler.
    void refresh();
    // "ControlMenu", "CopyPasteMenu", "SelectTypeMenu" or "TopMenu"; nullptr for other names.
    QMenu *popup(const QString &name) const;
    // The menu of the bar with that title ("File", "Tools"); nullptr when there is none.
    QMenu *menu(const QString &title) const;
    // The command's action; nullptr for a name outside the list.
    QAction *action(const QString &name) const;

private:
    struct Entry
    {
        Handler handler;
        Update update;
    };

    void run(const QString &name, QAction *action);
    const Entry *entryFor(const QString &name) const;
    void fill(QMenu *menu, const QStringList &entries, const QString &path);
    // The connection pane's places in the main window's menus, its commands named with MainMenus::PanePrefix.
    QList<ActionTable::MenuItem> paneItems() const;
    void refillPaneMenus();
    QAction *paneCommand(const QString &name) const;

    TAForm &m_main;
    QHash<QString, Entry> m_builtIn;
    QHash<QString, QMenu *> m_popups;
    QHash<QString, QMenu *> m_menus;
};
