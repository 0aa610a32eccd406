#pragma once

// The stored connections, for the shell's windows that list them; the connection store lives above the shell.

#include "foundation/services/Service.h"

#include <QString>
#include <QStringList>

class QComboBox;

class IStoredConnections
{
public:
    static constexpr const char *serviceName = "stored connections";

    virtual ~IStoredConnections() = default;

    virtual QStringList connectionNames() = 0;
    // Lists every stored connection with its provider icon and selects the named one (else the first).
    virtual void fillConnectionCombo(QComboBox *list, const QString &selectName) = 0;
};

inline IStoredConnections &storedConnections()
{
    return Service<IStoredConnections>::get();
}
