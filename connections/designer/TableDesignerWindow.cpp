#include "connections/designer/TableDesignerWindow.h"

#include "connections/designer/TTabForm.h"
#include "connections/tree/TConnectCenter.h"
#include "foundation/settings/DataDir.h"
#include "foundation/settings/SelectionKind.h"
#include "foundation/text/Translation.h"
#include "shell/FormControl.h"
#include "shell/SlotGuard.h"
#include "shell/TAForm.h"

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
    for (const auto &[name, caption] : commands) {
        if (menu->findChild<QAction *>(name))
            continue;
        auto *action = new QAction(translated(caption), menu);
        action->setObjectName(name);
        QObject::connect(action, &QAction::triggered, action, guarded([name] { runCommand(name); }));
        menu->addAction(action);
    }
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

void registerWindow(std::function<QString(TFieldType type)> typeName)
{
    TTabForm::host().typeName = std::move(typeName);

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
    TTabForm *form = designer();
    if (form->isVisible())
        form->done(QDialog::Rejected);
    form->AlterTable(tableName);
    form->exec();
}

bool runCommand(const QString &name)
{
    if (name == NewTableCommand) {
        showCreate();
        return true;
    }
    if (name == AlterTableCommand || name == AddFieldCommand) {
        showAlter(DataDir::GetSelectedObject(SelectionKind::Tables));
        return true;
    }
    return false;
}

} // namespace TableDesignerWindow
