#pragma once

// Puts the connection pane into the main window: registers the tool window "ConnectCenter", its start-up
// connections and FormFactory's questions about the pane's connection.
class TConnectCenter;

namespace ConnectionPane {

void registerWindow();
// The pane of the main window; nullptr while there is none.
TConnectCenter *current();

} // namespace ConnectionPane
