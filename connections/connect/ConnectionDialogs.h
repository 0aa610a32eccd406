#pragma once

#include <QString>

#include <functional>

// The entry points through which the connection pane opens the three connection dialogs. Tests replace the
// hooks to observe calls without showing modal windows; resetHooks() puts the real dialogs back.
struct ConnectionDialogHooks
{
    std::function<void(const QString &name)> showConnectionProperties;
    std::function<void()> showCreateConnection;
    std::function<bool()> showConnectionWizard;
    std::function<bool()> showODBCDialog;

    static ConnectionDialogHooks &instance();
    static void resetHooks();
};

// Loads the stored connection into the properties dialog and shows it modally.
void ShowConnectionProperties(const QString &name);
// Shows the properties dialog on a fresh name, keeping the fields of the connection shown last as a template.
void ShowCreateConnection();
// Runs the connection wizard; true when it created a connection.
bool ShowConnectionWizard();
// Runs the ODBC dialog; true when it created a connection.
bool ShowODBCDialog();
