#pragma once

// What the shell and the document windows ask of the connection pane and the stored connections, which live
// in a higher layer.

#include "foundation/services/Service.h"

#include <QString>

class TADOConnection;

class IConnectionServices
{
public:
    static constexpr const char *serviceName = "connections";

    virtual ~IConnectionServices() = default;

    // Name of the stored connection selected in the connection pane; empty without a pane.
    virtual QString lastConnection() = 0;
    // Selects the pane's top-level node with exactly this text.
    virtual void selectConnection(const QString &name) = 0;
    // The connection pane's own database connection; nullptr without a pane.
    virtual TADOConnection *paneConnection() = 0;
    // Connection string of a stored connection by name; empty when it is not stored.
    virtual QString connectionString(const QString &name) = 0;
    // The CREATE TABLE script of a table, from the connection pane's query; empty without a pane.
    virtual QString ddlScript(const QString &tableName) = 0;
    // The script macros of new SQL texts (%author%, %datetime% ...).
    virtual QString expandMacros(const QString &text) = 0;
};

inline IConnectionServices &connectionServices()
{
    return Service<IConnectionServices>::get();
}
