/*
 * Answers connection questions from the connection pane, the connection store and the description
 * window's macro expansion. The selection and the pane connection come through
 * ConnectionPane::made(), while the DDL comes through ConnectionPane::current(). Without a pane
 * these calls give an empty string or null.
 */
#include "app/AppConnectionServices.h"

#include "connections/ConnectionStore.h"
#include "connections/tree/ConnectionPane.h"
#include "connections/tree/TConnectCenter.h"
#include "workbench/describe/TIForm.h"

QString AppConnectionServices::lastConnection()
{
    TConnectCenter *pane = ConnectionPane::made();
    return pane ? pane->GetSelectedConnectionName() : QString();
}

void AppConnectionServices::selectConnection(const QString &name)
{
    if (TConnectCenter *pane = ConnectionPane::made())
        pane->selectConnectionNode(name);
}

TADOConnection *AppConnectionServices::paneConnection()
{
    TConnectCenter *pane = ConnectionPane::made();
    // The pointer refers to the connection reached through the pane's browser.
    return pane ? &pane->browser().connection() : nullptr;
}

QString AppConnectionServices::connectionString(const QString &name)
{
    return TryGetConnectionString(name);
}

QString AppConnectionServices::ddlScript(const QString &tableName)
{
    TConnectCenter *center = ConnectionPane::current();
    // No pane gives an empty script rather than a failure.
    return center ? center->browser().tableDdl(tableName) : QString();
}

QString AppConnectionServices::expandMacros(const QString &text)
{
    return TIForm::PrepareScript(text);
}
