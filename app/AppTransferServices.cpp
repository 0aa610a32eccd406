/*
 * Lists a connection's tables through the connection pane.
 */
#include "app/AppTransferServices.h"

#include "connections/tree/ConnectionPane.h"
#include "connections/tree/TConnectCenter.h"

QStringList AppTransferServices::tablesFromConnection(const QString &connectionName)
{
    QStringList tables;
    if (TConnectCenter *pane = ConnectionPane::current())
        pane->GetTablesFromConnection(tables, connectionName);
    // An empty list comes back when there is no pane.
    return tables;
}
