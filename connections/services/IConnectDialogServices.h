#pragma once

// What the connection dialogs ask of the connection pane and the main window around them.

#include "foundation/services/Service.h"

#include <QString>

class IConnectDialogServices
{
public:
    static constexpr const char *serviceName = "connect dialog services";

    virtual ~IConnectDialogServices() = default;

    // True, after telling the user, when a tree node of the pane carries that caption.
    virtual bool connectionExists(const QString &name) = 0;
    // Refreshes the pane's list of connections.
    virtual void refreshConnections() = 0;
    // Refreshes the list, selects the connection's node and opens it in the pane.
    virtual void openConnection(const QString &name) = 0;
    // Opens the schema builder on a schema file.
    virtual void openSchema(const QString &schema) = 0;
    // Runs a command of the main window by its name ("LOADODBC", "Services", ...); false when there is none.
    virtual bool runToolCommand(const QString &commandName) = 0;
};

inline IConnectDialogServices &connectDialogServices()
{
    return Service<IConnectDialogServices>::get();
}
