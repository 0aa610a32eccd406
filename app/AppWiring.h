#pragma once

class TAForm;

// Puts the program together: the program's entry point calls these, and so do the tests of the whole program.
namespace AppWiring {

// The program's own dialogs and status bar behind the services every part reaches; only the entry point calls
// this, the tests keep their double.
void installServices();

// The windows and commands of every subsystem; before the main window is made.
void registerSubsystems();
// What the main window needs of the subsystems; right after it is made.
void install(TAForm &form);

} // namespace AppWiring
