/*
 * Carries out the connection dialogs' requests on the connection pane and on the main window's
 * command table. Each call looks up ConnectionPane::current() or FormControl::MainForm() again, so
 * nothing is kept between calls. When the pane or main window is missing, the call does nothing or
 * returns false.
 */
#include "app/AppConnectDialogServices.h"

#include "connections/tree/ConnectionPane.h"
#include "connections/tree/TConnectCenter.h"
#include "foundation/text/Translation.h"
#include "shell/ActionTable.h"
#include "shell/FormControl.h"
#include "shell/TAForm.h"

#include <QAction>
#include <QApplication>
#include <QMessageBox>

bool AppConnectDialogServices::connectionExists(const QString &name)
{
    TConnectCenter *center = ConnectionPane::current();
    // A missing pane counts the same as an unknown name: the caller is told the name is free and
    // no box appears.
    if (!center || !center->IsConnectionExist(name))
        return false;
    // The user hears of the clash here, so a true result needs no further message from the caller.
    QMessageBox::information(QApplication::activeWindow(),
                             Translation::TranslateText(QStringLiteral("Connection is exists!")),
                             Translation::TranslateText(QStringLiteral("Rename connection")));
    return true;
}

void AppConnectDialogServices::refreshConnections()
{
    if (TConnectCenter *center = ConnectionPane::current())
        center->refillConnections();
}

void AppConnectDialogServices::openConnection(const QString &name)
{
    TConnectCenter *center = ConnectionPane::current();
    if (!center)
        return;
    // Refilling first loads the tree's current stored connections before the name is selected and
    // opened.
    center->refillConnections();
    center->SelectConnectionByName(name);
    center->OpenConnection(name);
}

void AppConnectDialogServices::openSchema(const QString &schema)
{
    if (TConnectCenter *center = ConnectionPane::current())
        center->OpenSchema(schema);
}

bool AppConnectDialogServices::runToolCommand(const QString &commandName)
{
    TAForm *main = FormControl::MainForm();
    QAction *action = main && main->actLst ? main->actLst->action(commandName) : nullptr;
    // False covers a missing main window, a missing action table and a name the table does not
    // know.
    if (!action)
        return false;
    action->trigger();
    return true;
}
