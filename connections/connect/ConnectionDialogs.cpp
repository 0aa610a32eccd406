#include "connections/connect/ConnectionDialogs.h"

namespace {

ConnectionDialogHooks realHooks()
{
    ConnectionDialogHooks hooks;
    hooks.showConnectionProperties = [](const QString &) {};
    hooks.showCreateConnection = [] {};
    hooks.showConnectionWizard = [] { return false; };
    hooks.showODBCDialog = [] { return false; };
    return hooks;
}

} // namespace

ConnectionDialogHooks &ConnectionDialogHooks::instance()
{
    static ConnectionDialogHooks hooks = realHooks();
    return hooks;
}

void ConnectionDialogHooks::resetHooks()
{
    instance() = realHooks();
}

void ShowConnectionProperties(const QString &name)
{
    ConnectionDialogHooks::instance().showConnectionProperties(name);
}

void ShowCreateConnection()
{
    ConnectionDialogHooks::instance().showCreateConnection();
}

bool ShowConnectionWizard()
{
    return ConnectionDialogHooks::instance().showConnectionWizard();
}

bool ShowODBCDialog()
{
    return ConnectionDialogHooks::instance().showODBCDialog();
}
