#include "connections/designer/TableDesignerWindow.h"

#include "connections/ConnectionError.h"
#include "connections/designer/TTabForm.h"
#include "connections/tree/TConnectCenter.h"
#include "connections/treecommands/ObjectTreeStatements.h"
#include "foundation/settings/SelectionKind.h"
#include "foundation/text/Translation.h"
#include "shell/ActionTable.h"
#include "shell/FormControl.h"
#include "shell/FormFactory.h"
#include "shell/TAForm.h"
#include "shell/services/IConnectionServices.h"

#include <QAction>
#include <QMenu>
#include <QPointer>

namespace TableDesignerWindow {

namespace {

QPointer<TTabForm> &instance()
{
    static QPointer<TTabForm> form;
    return form;
}

QString translated(const char *text)
{
    return Translation::TranslateText(QString::fromUtf8(text));
}

// Adds the designer's commands to a tree menu once; the menu may come from another subsystem.
QMenu *withCommands(QMenu *menu, const QList<std::pair<QString, const char *>> &commands)
{
    QList<ActionSpec> missing;
    for (const auto &[name, caption] : commands) {
        if (!menu->findChild<QAction *>(name))
            missing.append(
                {.name = name, .caption = translated(caption), .handler = [name](QAction *) { runCommand(name); }});
    }
    // The menu is the table's window, so the commands show in it.
    if (!missing.isEmpty())
        (new ActionTable(menu))->addAll(missing);
    return menu;
}

QMenu *ownMenu(const QString &menuName)
{
    static QHash<QString, QPointer<QMenu>> menus;
    QPointer<QMenu> &menu = menus[menuName];
    if (!menu) {
        menu = new QMenu;
        menu->setObjectName(menuName);
    }
    return menu;
}

} // namespace

void registerWindow()
{
    TConnectCenter::Host &pane = TConnectCenter::host();
    // Other subsystems answer the names they own; the pane's host is shared, so each hook passes the rest on.
    pane.runCommand = [next = pane.runCommand](const QString &name) {
        if (!runCommand(name) && next)
            next(name);
    };
    pane.objectMenu = [next = pane.objectMenu](const QString &menuName) -> QMenu * {
        QMenu *menu = next ? next(menuName) : nullptr;
        if (menuName == QLatin1String("TablesMenu"))
            return withCommands(menu ? menu : ownMenu(menuName),
                                {{NewTableCommand, "Create table"}, {AlterTableCommand, "Alter table"}});
        if (menuName == QLatin1String("ColumnMenu"))
            return withCommands(menu ? menu : ownMenu(menuName), {{AddFieldCommand, "Add"}});
        return menu;
    };
}

void install(TAForm &main)
{
    const auto run = [](QAction *action) { runCommand(action->objectName()); };
    const QList<ActionSpec> rows{
        {.name = NewTableCommand,
         .caption = translated("Create table"),
         .hint = translated("Opens the table designer for a new table"),
         .shortcut = QKeySequence(Qt::ALT | Qt::Key_3),
         .handler = run},
        {.name = AlterTableCommand,
         .caption = translated("Alter table"),
         .hint = translated("Opens the selected table in the table designer"),
         .handler = run},
        {.name = AddFieldCommand,
         .caption = translated("Add"),
         .hint = translated("Adds a column to the selected table in the table designer"),
         .handler = run},
    };
    // The main window's list names them with their menu places; a window without them gets the designer's own.
    QList<ActionSpec> missing;
    for (const ActionSpec &row : rows) {
        if (!main.actLst->action(row.name))
            missing.append(row);
    }
    main.actLst->addAll(missing);
}

TTabForm *designer()
{
    if (!instance())
        instance() = new TTabForm(FormControl::MainForm());
    return instance();
}

void showCreate()
{
    TTabForm *form = designer();
    form->setCreateMode();
    form->exec();
}

void showAlter(const QString &tableName)
{
    // Said before the designer is touched, so no empty designer follows the message.
    if (tableName.trimmed().isEmpty())
        throw ConnectionError(translated("No table is selected."));
    TTabForm *form = designer();
    if (form->isVisible())
        form->done(QDialog::Rejected);
    form->AlterTable(tableName);
    form->exec();
}

// The table selected in the tree, owner and name quoted as it was listed, so that a dot inside a name stays
// inside it.
QString selectedTable()
{
    return ObjectTreeStatements::typedName(SelectionKind::Tables,
                                           ObjectTreeStatements::Quote::of(connectionServices().paneConnection()));
}

bool runCommand(const QString &name)
{
    if (name == NewTableCommand) {
        showCreate();
        return true;
    }
    if (name == AlterTableCommand || name == AddFieldCommand) {
        showAlter(selectedTable());
        return true;
    }
    return false;
}

} // namespace TableDesignerWindow
