#pragma once

#include "shell/services/IConnectionServices.h"

// The connection pane, the stored connections and the description window's script macros.
class AppConnectionServices : public IConnectionServices
{
public:
    QString lastConnection() override;
    void selectConnection(const QString &name) override;
    TADOConnection *paneConnection() override;
    QString connectionString(const QString &name) override;
    QString ddlScript(const QString &tableName) override;
    QString expandMacros(const QString &text) override;
};
