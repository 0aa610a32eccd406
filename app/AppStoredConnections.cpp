#include "app/AppStoredConnections.h"

#include "connections/ConnectionFillers.h"
#include "connections/ConnectionStore.h"

QStringList AppStoredConnections::connectionNames()
{
    QStringList names;
    ListConnections(names);
    return names;
}

void AppStoredConnections::fillConnectionCombo(QComboBox *list, const QString &selectName)
{
    FillConnectionCombo(list, selectName);
}
