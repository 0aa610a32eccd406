#pragma once

// Puts the connection pane into the main window: registers the tool window "ConnectCenter" and its start-up
// connections.
class TConnectCenter;

namespace ConnectionPane {

void registerWindow();
// The pane of the main window; nullptr while there is none.
TConnectCenter *current();
// The pane made last, also while its main window goes away; nullptr once it is gone.
TConnectCenter *made();

} // namespace ConnectionPane
