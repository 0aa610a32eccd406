#pragma once

#include <QString>

// Opening files, folders and addresses the way the desktop would, and registering the program for file types.
// Results follow the shell's convention: above 32 is success, 0 means no file was named.
class ShellHelper
{
public:
    ShellHelper() = delete;

    // The desktop decides how windows appear; the mode is accepted for the callers' sake.
    enum class ShowMode { Hide, Normal, Minimized, Maximized };

    static constexpr int ShellOk = 42;
    static constexpr int ShellFileNotFound = 2;
    static constexpr int ShellAccessDenied = 5;
    static constexpr int ShellNoAssociation = 31;

    // Opens file: an http, https or mailto address in its program, a folder in the file manager, a program (found
    // on PATH or an executable file) started with the parameters as its arguments in the folder, any other file
    // in its associated program. "notepad" opens the file named by the parameters in a text editor.
    static int ShellOpen(const QString &file, const QString &parameters = QString(), const QString &folder = QString(),
                         ShowMode show = ShowMode::Normal);
    // As ShellOpen, the working folder being the file's own.
    static int ShellOpenInFolder(const QString &file, const QString &parameters = QString());
    // Shows the folder (or a file's folder) in the file manager.
    static int ShellExplore(const QString &folder);
    // Opens an address taken from data or from the network; anything but http and https is refused.
    static bool OpenWebAddress(const QString &address);

    // The program as the opener of a file type (a desktop entry named after typeKey) and an extension bound to it.
    // A step that cannot be written is skipped silently.
    static void RegisterFileType(const QString &typeKey, const QString &description, const QString &icon,
                                 const QString &program);
    static void AssociateExtension(const QString &extension, const QString &icon, const QString &typeName);
};
