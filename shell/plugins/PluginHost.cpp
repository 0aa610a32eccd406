/*
 * Finds, inspects and runs plug-in shared libraries. Each public call wraps its path in a
 * LoadedLibrary, which loads on construction and unloads in its destructor, so the library is
 * released when the call returns. ListPluginDlls screens the folder's entries through
 * HasPluginInfoExport, while GetPluginInfo and RunPlugin each resolve and call one entry point.
 */
#include "shell/plugins/PluginHost.h"

#include "foundation/settings/DataDir.h"
#include "foundation/settings/DataEntry.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QStringDecoder>

namespace {

using GetInfoEntry = void (*)(void *record);
using WorkEntry = void (*)();

const char *const getInfoName = "getdllinfo";
const char *const workName = "work";

// Unloads the library whatever happens inside the entry point.
class LoadedLibrary
{
public:
    explicit LoadedLibrary(const QString &path)
        : m_library(path)
    {
        // The destructor and resolve both check this flag, so a failed load is never unloaded and
        // never yields a symbol.
        m_loaded = m_library.load();
    }
    ~LoadedLibrary()
    {
        if (m_loaded)
            m_library.unload();
    }
    // Copies are deleted so that two owners can never unload the same library twice.
    LoadedLibrary(const LoadedLibrary &) = delete;
    LoadedLibrary &operator=(const LoadedLibrary &) = delete;

    bool loaded() const { return m_loaded; }
    QString errorString() const { return m_library.errorString(); }
    QFunctionPointer resolve(const char *name) { return m_loaded ? m_library.resolve(name) : nullptr; }

private:
    QLibrary m_library;
    bool m_loaded = false;
};

} // namespace

QString PluginInfo::displayName() const
{
    // The first byte is the name's length, 0 to 255. With offset 9 the name spans bytes 10 to at
    // most 265, which stays within the 516-byte record.
    const int length = bytes[NameOffset];
    const QByteArray raw(reinterpret_cast<const char *>(bytes.data()) + NameOffset + 1, length);
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(raw);
    if (!utf8.hasError())
        return text;
    // When the build has no windows-1252 codec, the decoder is invalid and the bytes are read as
    // Latin-1.
    QStringDecoder ansi("windows-1252");
    return ansi.isValid() ? QString(ansi.decode(raw)) : QString::fromLatin1(raw);
}

QString PluginHost::PluginFolder()
{
    return DataDir::AddTrailingBackslash(DataDir::FindEntry(DataDir::GetDataDir(), DataEntry::Plugins));
}

QStringList PluginHost::ListPluginDlls(const QString &Folder, QStringList *skipped)
{
    QStringList paths;
    const QDir folder(Folder);
    const QFileInfoList entries =
        folder.entryInfoList({QStringLiteral("*.so"), QStringLiteral("*.so.*")}, QDir::Files, QDir::Unsorted);
    for (const QFileInfo &entry : entries) {
        QString whyNot;
        // Listing loads and unloads each candidate once, so its load-time code runs here.
        if (HasPluginInfoExport(entry.absoluteFilePath(), &whyNot))
            paths.append(entry.absoluteFilePath());
        else if (skipped)
            skipped->append(entry.fileName() + QStringLiteral(": ") + whyNot);
    }
    return paths;
}

bool PluginHost::HasPluginInfoExport(const QString &Path, QString *whyNot)
{
    LoadedLibrary library(Path);
    if (!library.loaded()) {
        if (whyNot)
            *whyNot = library.errorString();
        return false;
    }
    if (library.resolve(getInfoName))
        return true;
    if (whyNot)
        *whyNot = QStringLiteral("no entry point \"%1\"").arg(QLatin1String(getInfoName));
    return false;
}

void PluginHost::GetPluginInfo(PluginInfo &Record, const QString &Path)
{
    LoadedLibrary library(Path);
    // When the load fails, resolve gives null and Record is left unchanged.
    if (auto entry = reinterpret_cast<GetInfoEntry>(library.resolve(getInfoName)))
        entry(Record.bytes.data());
}

bool PluginHost::RunPlugin(const QString &Path)
{
    LoadedLibrary library(Path);
    if (!library.loaded())
        return false;
    // A library without "work" still returns true, because only a failed load gives false.
    if (auto entry = reinterpret_cast<WorkEntry>(library.resolve(workName)))
        entry();
    return true;
}
