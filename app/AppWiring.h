#pragma once

class TAForm;

// Puts the program together: the program's entry point calls these, and so do the tests of the whole program.
namespace AppWiring {

// The windows and commands of every subsystem; before the main window is made.
void registerSubsystems();
// What the main window needs of the subsystems; right after it is made.
void install(TAForm &form);

} // namespace AppWiring
