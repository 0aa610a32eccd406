#pragma once

#include <QString>

// The entry points through which the connection pane opens the three connection dialogs; they go through the
// connection dialogs service, so tests observe the calls without modal windows.

// Loads the stored connection into the properties dialog and shows it modally.
void ShowConnectionProperties(const QString &name);
// Shows the properties dialog without loading, so the fields of the connection shown last serve as a template.
void ShowCreateConnection();
// The same for a new connection of that name (the dialog's SetConnectionName first).
void ShowCreateConnection(const QString &name);
// Runs the connection wizard; true when it created a connection.
bool ShowConnectionWizard();
// Runs the ODBC dialog; true when it created a connection.
bool ShowODBCDialog();
