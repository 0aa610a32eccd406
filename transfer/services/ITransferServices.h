#pragma once

// What the transfer windows ask of the program around them beyond dialogs.

#include "foundation/services/Service.h"

#include <QStringList>

class ITransferServices
{
public:
    static constexpr const char *serviceName = "transfer";

    virtual ~ITransferServices() = default;

    // Table names of a stored connection as the connection pane reads them, for a connection whose own table
    // list fails; empty without the pane.
    virtual QStringList tablesFromConnection(const QString &connectionName) = 0;
};

inline ITransferServices &transferServices()
{
    return Service<ITransferServices>::get();
}
