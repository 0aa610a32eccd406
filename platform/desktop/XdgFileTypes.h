#pragma once

#include <QString>

// File types of the user's desktop in the freedesktop.org form: a .desktop file in the user's applications folder
// names the program, mimeapps.list makes it the default for a MIME type, and an extension that the system does not
// know gets a MIME type of its own. Everything is per user, so no rights are needed.
class XdgFileTypes
{
public:
    // Writes the application entry of the type: its name, icon and the command that opens a file with the program.
    // A MIME type list already in the entry is kept.
    static bool registerApplication(const QString &typeKey, const QString &description, const QString &icon,
                                    const QString &program);
    // Makes the application of the type the default program for files with the extension (".sql" or "sql").
    static bool associateExtension(const QString &extension, const QString &typeKey);

    static QString desktopFileId(const QString &typeKey);
    static QString desktopFilePath(const QString &typeKey);
    static QString mimeAppsListPath();
    // The MIME type that files with the extension get, defining one for the user when the system has none.
    static QString mimeTypeForExtension(const QString &extension, const QString &typeKey);
    // The command line of an Exec key, quoted as the Desktop Entry format wants it.
    static QString execLine(const QString &program);
};
