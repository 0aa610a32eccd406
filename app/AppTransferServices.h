#pragma once

#include "transfer/services/ITransferServices.h"

// The transfer windows' way to the connection pane.
class AppTransferServices : public ITransferServices
{
public:
    QStringList tablesFromConnection(const QString &connectionName) override;
};
