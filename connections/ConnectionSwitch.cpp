/*
 * Points the window's connection at the drop-down's choice, and replaces the connection string
 * only when that choice differs from CurrentName.
 */
#include "connections/ConnectionSwitch.h"

#include "connections/ConnectionStore.h"
#include "platform/ado/TADOConnection.h"

#include <QComboBox>

void SwitchConnection(QString &CurrentName, QComboBox *Combo, TADOConnection &Connection)
{
    // With nothing selected the choice is empty text, and it is still compared with CurrentName
    // like any other name.
    const QString chosen = Combo->currentIndex() >= 0 ? Combo->currentText() : QString();
    if (chosen != CurrentName) {
        const QString s = GetConnectionString(chosen);
        if (Connection.connected())
            Connection.close();
        Connection.setConnectionString(s);
        Connection.open();
        CurrentName = chosen;
    } else if (!Connection.connected()) {
        Connection.open();
    }
}
