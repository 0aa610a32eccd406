/*
 * Passes stored-connection requests to the connection store's free functions. These list names,
 * fill combo and list widgets in place, check an entry, read and write the auto-connect list, and
 * export a connection to a UDL file.
 */
#include "app/AppStoredConnections.h"

#include "connections/AutoConnectList.h"
#include "connections/ConnectionFillers.h"
#include "connections/ConnectionStore.h"
#include "connections/UdlFile.h"

QStringList AppStoredConnections::connectionNames()
{
    QStringList names;
    // ListConnections fills the list passed to it, so the names come back through a local.
    ListConnections(names);
    return names;
}

void AppStoredConnections::fillConnectionCombo(QComboBox *list, const QString &selectName)
{
    FillConnectionCombo(list, selectName);
}

void AppStoredConnections::fillConnectionList(QListWidget *list)
{
    // An empty string goes to FillConnectionListView as its second argument.
    FillConnectionListView(list, QString());
}

void AppStoredConnections::checkConnection(QListWidget *list, const QString &name)
{
    CheckList(list, name);
}

QString AppStoredConnections::readAutoConnectList()
{
    return ReadAutoConnectList();
}

void AppStoredConnections::writeAutoConnectList(const QString &plainList)
{
    WriteAutoConnectList(plainList);
}

void AppStoredConnections::exportUdl(const QString &file, const QString &name)
{
    ExportConnectionToUdl(file, name);
}
