#pragma once

// The stored connections, for the shell's windows that list them; the connection store lives above the shell.

#include "foundation/services/Service.h"

#include <QString>
#include <QStringList>

class QComboBox;
class QListWidget;

class IStoredConnections
{
public:
    static constexpr const char *serviceName = "stored connections";

    virtual ~IStoredConnections() = default;

    virtual QStringList connectionNames() = 0;
    // Lists every stored connection with its provider icon and selects the named one (else the first).
    virtual void fillConnectionCombo(QComboBox *list, const QString &selectName) = 0;
    // Lists every stored connection as an unticked checkable row with its provider icon.
    virtual void fillConnectionList(QListWidget *list) = 0;
    // Ticks every row whose text equals the name exactly.
    virtual void checkConnection(QListWidget *list, const QString &name) = 0;
    // The deciphered start-up list and its enciphering writer.
    virtual QString readAutoConnectList() = 0;
    virtual void writeAutoConnectList(const QString &plainList) = 0;
    // Writes the stored connection as a ".udl" file.
    virtual void exportUdl(const QString &file, const QString &name) = 0;
};

inline IStoredConnections &storedConnections()
{
    return Service<IStoredConnections>::get();
}
