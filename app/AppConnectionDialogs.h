/*
 * Maps the connection-dialog interface onto the program's modal dialogs; the bool results report
 * creation.
 */
#pragma once

#include "connections/services/IConnectionDialogs.h"

// The connection dialogs, shown modally.
class AppConnectionDialogs : public IConnectionDialogs
{
public:
    void showConnectionProperties(const QString &name) override;
    void showCreateConnection() override;
    bool showConnectionWizard() override;
    bool showODBCDialog() override;
};
