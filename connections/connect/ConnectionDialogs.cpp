#include "connections/connect/ConnectionDialogs.h"

#include "connections/connect/TConnectData.h"
#include "connections/connect/TODBCForm.h"
#include "connections/connect/TWzdCon.h"

namespace {

ConnectionDialogHooks realHooks()
{
    ConnectionDialogHooks hooks;
    hooks.showConnectionProperties = [](const QString &name) {
        TConnectData &dialog = TConnectData::instance();
        dialog.LoadConnection(name);
        dialog.exec();
    };
    hooks.showCreateConnection = [] { TConnectData::instance().exec(); };
    hooks.showConnectionWizard = [] {
        TWzdCon &wizard = TWzdCon::instance();
        wizard.exec();
        return wizard.created();
    };
    hooks.showODBCDialog = [] {
        TODBCForm &dialog = TODBCForm::instance();
        dialog.exec();
        return dialog.created();
    };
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

void ShowCreateConnection(const QString &name)
{
    TConnectData::instance().NewConnection(name);
    ShowCreateConnection();
}

bool ShowConnectionWizard()
{
    return ConnectionDialogHooks::instance().showConnectionWizard();
}

bool ShowODBCDialog()
{
    return ConnectionDialogHooks::instance().showODBCDialog();
}
