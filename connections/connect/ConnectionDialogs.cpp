/*
 * Forwards each call to the connection dialogs service, so the implementation that service holds
 * decides what is actually shown.
 */
#include "connections/connect/ConnectionDialogs.h"

#include "connections/connect/TConnectData.h"
#include "connections/services/IConnectionDialogs.h"

void ShowConnectionProperties(const QString &name)
{
    connectionDialogs().showConnectionProperties(name);
}

void ShowCreateConnection()
{
    connectionDialogs().showCreateConnection();
}

void ShowCreateConnection(const QString &name)
{
    // Clears and names the shared properties dialog first, so the dialog is shown with empty
    // fields instead of the last connection's.
    TConnectData::instance().NewConnection(name);
    ShowCreateConnection();
}

bool ShowConnectionWizard()
{
    return connectionDialogs().showConnectionWizard();
}

bool ShowODBCDialog()
{
    return connectionDialogs().showODBCDialog();
}
