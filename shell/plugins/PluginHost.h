#pragma once

#include <QString>
#include <QStringList>

#include <array>

// The information record a plug-in fills through its "getdllinfo" entry point. Only the display name is read.
struct PluginInfo
{
    static constexpr int Size = 516;
    static constexpr int NameOffset = 9;
    std::array<unsigned char, Size> bytes{};

    // The length-prefixed name at offset 9: UTF-8 when it is valid UTF-8, else Windows-1252.
    QString displayName() const;
};

// Plug-ins: shared libraries in the data folder's "plugins" folder exporting "getdllinfo" (fills a PluginInfo) and
// optionally "work" (does the plug-in's job). Every call loads the library, calls one entry point and unloads it,
// so no plug-in stays loaded between calls.
class PluginHost
{
public:
    PluginHost() = delete;

    // The data folder's "plugins" folder, ending in "/" (it need not exist).
    static QString PluginFolder();

    // The shared libraries of the folder, in the order the folder lists them, that load and export "getdllinfo".
    // Each library left out adds "file name: reason" to skipped when it is given.
    static QStringList ListPluginDlls(const QString &Folder, QStringList *skipped = nullptr);
    // True when the library loads and exports "getdllinfo"; the reason otherwise when whyNot is given.
    static bool HasPluginInfoExport(const QString &Path, QString *whyNot = nullptr);
    // Loads the library and lets "getdllinfo" fill the record when it is exported.
    static void GetPluginInfo(PluginInfo &Record, const QString &Path);
    // Loads the library and calls "work" when it is exported; false when the library did not load.
    static bool RunPlugin(const QString &Path);
};
