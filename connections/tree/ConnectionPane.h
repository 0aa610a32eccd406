#pragma once

// Puts the connection pane into the main window: registers the tool window "ConnectCenter", its start-up
// connections and FormFactory's questions about the pane's connection.
namespace ConnectionPane {

void registerWindow();

} // namespace ConnectionPane
