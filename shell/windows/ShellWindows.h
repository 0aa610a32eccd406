#pragma once

class TAForm;

// The shell's small windows and what they take part in: the window list, notes and welcome page as tool windows,
// the command browser and the object search as search strategies, and the main window's commands that open them.
class ShellWindows
{
public:
    ShellWindows() = delete;

    // Tool windows "WinForm", "NoteForm" and "WelcomeForm"; before the main window is shown.
    static void registerWindows();
    // The search windows and the commands "ABOUT", "ShowHotKey", "SearchObj", "SearchAction", "DBHelp" and the
    // update check.
    static void install(TAForm &main);

    static inline const char *HotKeyWindow = "HotKeyForm";
    static inline const char *FindObjectWindow = "FindObjForm";
};
