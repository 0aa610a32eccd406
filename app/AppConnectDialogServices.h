#pragma once

#include "connections/services/IConnectDialogServices.h"

// The connection dialogs' requests, carried out on the connection pane and the main window's commands.
class AppConnectDialogServices : public IConnectDialogServices
{
public:
    bool connectionExists(const QString &name) override;
    void refreshConnections() override;
    void openConnection(const QString &name) override;
    void openSchema(const QString &schema) override;
    bool runToolCommand(const QString &commandName) override;
};
