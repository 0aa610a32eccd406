/*
 * Declares the IStoredConnections implementation over the connection store. Widgets passed in are
 * filled in place, and the auto-connect list travels as one plain string.
 */
#pragma once

#include "shell/services/IStoredConnections.h"

// The stored connections of the connection store.
class AppStoredConnections : public IStoredConnections
{
public:
    QStringList connectionNames() override;
    void fillConnectionCombo(QComboBox *list, const QString &selectName) override;
    void fillConnectionList(QListWidget *list) override;
    void checkConnection(QListWidget *list, const QString &name) override;
    QString readAutoConnectList() override;
    void writeAutoConnectList(const QString &plainList) override;
    void exportUdl(const QString &file, const QString &name) override;
};
