/*
 * Shows the connection dialogs modally through their shared instances. The wizard and the ODBC
 * dialog report afterwards whether they created a connection.
 */
#include "app/AppConnectionDialogs.h"

#include "connections/connect/TConnectData.h"
#include "connections/connect/TODBCForm.h"
#include "connections/connect/TWzdCon.h"

void AppConnectionDialogs::showConnectionProperties(const QString &name)
{
    TConnectData &dialog = TConnectData::instance();
    // Loads the named connection before exec so the dialog opens showing it.
    dialog.LoadConnection(name);
    dialog.exec();
}

void AppConnectionDialogs::showCreateConnection()
{
    TConnectData::instance().exec();
}

bool AppConnectionDialogs::showConnectionWizard()
{
    TWzdCon &wizard = TWzdCon::instance();
    wizard.exec();
    return wizard.created();
}

bool AppConnectionDialogs::showODBCDialog()
{
    TODBCForm &dialog = TODBCForm::instance();
    dialog.exec();
    return dialog.created();
}
