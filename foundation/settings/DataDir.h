#pragma once

#include <QString>

// Where the program keeps its per-user files (the data folder) and its settings (the registry, or
// "portable.cfg" beside the program in portable mode), plus the standard folder look-ups. Folder results end
// in "/". A portable marker counts only when it and the program folder belong to the current user or root
// and neither is writable by group or others: the data folder also holds the plug-ins that the program loads.
class DataDir
{
public:
    DataDir() = delete;

    // Stand-ins for the system's folders; empty fields mean the system's own. Tests point them at
    // temporary folders so they never touch the real ones.
    struct Folders
    {
        QString programFile;
        QString documents;
        QString home;
    };
    static void SetFolders(const Folders &folders);
    // Forgets the data folder and the stand-ins.
    static void Reset();

    static inline const QString FolderName = QStringLiteral("Tevrandi");
    static inline const QString PortableCfgName = QStringLiteral("portable.cfg");
    static inline const QString BackupSuffix = QStringLiteral(".bak");
    static inline const QString PortableSetting = QStringLiteral("Portable");
    static inline const QString WebsiteSetting = QStringLiteral("Website");
    // An address on a domain reserved for documentation, until the maker's real site is configured.
    static inline const QString DefaultWebsite = QStringLiteral("https://tevrandi.example.org");

    static QString GetExeDir();
    static QString GetExeFileName();
    static QString GetMyDocumentsDir();
    static QString GetUserProfileDir();
    static QString GetTempDir();
    // Linux has no Windows folder; the system's configuration folder stands in for it.
    static QString GetWindowsDir();
    static QString AddTrailingBackslash(const QString &path);
    // True when the folder exists or could be created together with its missing parents.
    static bool ForceFolder(const QString &path);
    // folder + the entry whose name equals name without regard to case; the exact spelling wins, and
    // folder + name when there is none.
    static QString FindEntry(const QString &folder, const QString &name);

    static QString GetDataDir();
    static void ComputeDataDir();
    static QString GetLanguagesDir();
    static QString GetSchemasDir();
    static QString GetPortableCfgPath();
    static bool IsPortableMode();
    static void SetPortableMode(bool on);
    static QString GetWebSite();

    static void SetSelectedObject(const QString &kind, const QString &owner, const QString &name);
    static QString GetSelectedObject(const QString &kind);
    static QString GetSelectedObjectOwner(const QString &kind);
};
