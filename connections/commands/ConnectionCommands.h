#pragma once

#include <QString>

class QAction;
class TConnectCenter;

// The connection pane's commands on stored connections: create, delete, rename, clone, import and export,
// another login, the auto-connect list and the start-up switch. Questions go through the dialogs service, so
// tests can answer them; a refused or failed step raises an error with the user's message.
class ConnectionCommands
{
public:
    ConnectionCommands() = delete;

    // True, after the "Connection is exists!" box, when a tree node or a stored connection has that name.
    static bool CheckConnectionExists(TConnectCenter &pane, const QString &SearchText);

    static void CreateConnection(TConnectCenter &pane);
    static void DeleteConnection(TConnectCenter &pane);
    static void RenameConnection(TConnectCenter &pane);
    static void DublicateConnection(TConnectCenter &pane);
    static void ImportConnection(TConnectCenter &pane);
    static void ExportTOUDL(TConnectCenter &pane);
    static void ChangeLogin(TConnectCenter &pane);
    // The active document tab's connection.
    static void ChangeLoginX();
    static void ConnectionPropertiesX();

    // Adds the selected connection to the auto-connect list or takes it out; the tick follows the list.
    static void ConnectAfterStart(TConnectCenter &pane, QAction *action);
    // The tick of "Autoconnect after startup" for the selected connection, as the menu opens.
    static void UpdateConnectAfterStartTick(const TConnectCenter &pane, QAction *action);
    // Inverts the setting "ConnectAfterStart"; the tick follows it.
    static void ConnectAfterStartup(QAction *action);

    // Stores the ".udl" files of the data folder's "data" folder whose names are new, when "SaveData" is on.
    static void LoadData(TConnectCenter &pane);

    static inline const QString UdlFilter = QStringLiteral("*.udl (*.udl)");
    static inline const QString SaveDataSetting = QStringLiteral("SaveData");
};
