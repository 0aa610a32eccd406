/*
 * Decides where the per-user data folder lies and switches Cfg between registry and portable
 * storage. Folder look-ups go through folders(), whose non-empty fields replace the system's
 * paths. GetDataDir computes the data folder once and keeps it in dataDir() until Reset clears it
 * or ComputeDataDir runs again. ComputeDataDir also sets Cfg::RegistryMode and Cfg::ConfigFolder,
 * so the settings back end follows the portable marker only after it has run. SetPortableMode
 * moves the marker to and from its backup name and then recomputes.
 */
#include "foundation/settings/DataDir.h"

#include "foundation/settings/Cfg.h"
#include "foundation/settings/DataEntry.h"
#include "platform/inifile/IniFileError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

DataDir::Folders &folders()
{
    static DataDir::Folders stored;
    return stored;
}

QString &dataDir()
{
    static QString stored;
    return stored;
}

// Each warning once per run: start-up asks about the same marker several times.
void warnOnce(const QString &message)
{
    static QSet<QString> written;
    if (written.contains(message))
        return;
    written.insert(message);
    qWarning("%s", qPrintable(message));
}

// Why path may not steer the program, or empty text when it may.
QString distrust(const QString &path)
{
    struct stat info = {};
    // stat follows symbolic links, so a linked path is judged by its target's owner and mode.
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return QStringLiteral("cannot be examined (%1)").arg(QString::fromLocal8Bit(std::strerror(errno)));
    // Root counts as the user's own; a path owned by uid 1001 while the program runs as 1000 is
    // refused.
    if (info.st_uid != ::geteuid() && info.st_uid != 0)
        return QStringLiteral("belongs to another user");
    // Only the group and other write bits matter: mode 0644 passes, 0664 fails.
    if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        return QStringLiteral("is writable by other users");
    return {};
}

bool trusted(const QString &path)
{
    const QString reason = distrust(path);
    if (reason.isEmpty())
        return true;
    warnOnce(QStringLiteral("portable mode ignored: %1 %2").arg(QDir::toNativeSeparators(path), reason));
    return false;
}

bool programFolderTrusted()
{
    QString folder = DataDir::GetExeDir();
    // Drops the "/" GetExeDir appends, so stat and the warning see the plain folder path,
    // "/opt/app/" becoming "/opt/app".
    folder.chop(1);
    return trusted(folder);
}

// The marker counts when it exists and both it and the program folder are the user's own.
bool markerHonoured()
{
    const QString marker = DataDir::GetPortableCfgPath();
    // Short-circuit order: a missing marker costs no stat calls and writes no warning, and the
    // folder is checked before the marker.
    return QFileInfo::exists(marker) && programFolderTrusted() && trusted(marker);
}

// POSIX rename: replaces an existing target, and on failure leaves both names as they were.
void renameReplacing(const QString &from, const QString &to)
{
    // A failure is only warned about; callers go on, and ComputeDataDir decides from what is on
    // disk.
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        warnOnce(QStringLiteral("could not rename %1 to %2: %3")
                     .arg(from, to, QString::fromLocal8Bit(std::strerror(errno))));
}

QString xdgDataDir()
{
    return DataDir::AddTrailingBackslash(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
}

} // namespace

void DataDir::SetFolders(const Folders &replacement)
{
    folders() = replacement;
}

void DataDir::Reset()
{
    folders() = Folders();
    // The next GetDataDir then recomputes, which also reapplies the marker to Cfg's mode.
    dataDir().clear();
}

QString DataDir::GetExeDir()
{
    // absolutePath drops the file name: "/opt/app/bin/run" gives "/opt/app/bin/".
    return AddTrailingBackslash(QFileInfo(GetExeFileName()).absolutePath());
}

QString DataDir::GetExeFileName()
{
    if (!folders().programFile.isEmpty())
        return folders().programFile;
    return QCoreApplication::applicationFilePath();
}

QString DataDir::GetMyDocumentsDir()
{
    QString documents = folders().documents;
    if (documents.isEmpty())
        documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // A fresh account often has no documents folder yet; when it cannot be made, the data folder falls back.
    ForceFolder(documents);
    return AddTrailingBackslash(documents);
}

QString DataDir::GetUserProfileDir()
{
    const QString home = folders().home;
    return AddTrailingBackslash(home.isEmpty() ? QDir::homePath() : home);
}

QString DataDir::GetTempDir()
{
    return AddTrailingBackslash(QDir::tempPath());
}

QString DataDir::GetWindowsDir()
{
    return QStringLiteral("/etc/");
}

QString DataDir::AddTrailingBackslash(const QString &path)
{
    // Empty stays empty rather than becoming "/", so a missing location never turns into the root
    // folder.
    if (path.isEmpty() || path.endsWith(u'/'))
        return path;
    return path + u'/';
}

bool DataDir::ForceFolder(const QString &path)
{
    if (path.isEmpty())
        return false;
    return QFileInfo(path).isDir() || QDir().mkpath(path);
}

QString DataDir::FindEntry(const QString &folder, const QString &name)
{
    const QString base = AddTrailingBackslash(folder);
    // One existence check covers the usual exact spelling; the folder is listed only when it is
    // missing.
    if (QFileInfo::exists(base + name))
        return base + name;
    const QStringList entries =
        QDir(base).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return base + entry;
    }
    // With no match the expected spelling is returned, so callers can create the entry under it.
    return base + name;
}

QString DataDir::GetDataDir()
{
    // Empty means not yet computed: every branch of ComputeDataDir ends in FolderName + "/", so
    // its result is never empty.
    if (dataDir().isEmpty())
        ComputeDataDir();
    return dataDir();
}

void DataDir::ComputeDataDir()
{
    // Computed even in portable mode, because GetMyDocumentsDir also creates the documents folder
    // and documentsData is the first fallback.
    const QString documentsData = GetMyDocumentsDir() + FolderName + u'/';
    QString data = documentsData;
    if (markerHonoured()) {
        data = GetExeDir() + FolderName + u'/';
        Cfg::ConfigFolder = GetExeDir();
        Cfg::RegistryMode = false;
    } else {
        // Without an honoured marker the settings belong in the registry, also after a switch that failed.
        Cfg::RegistryMode = true;
    }
    // Fallback chain: the chosen folder, then the documents one unless it just failed, then the
    // generic data folder, typically "~/.local/share/Tevrandi/", used even when it cannot be made.
    // Cfg's mode stays as set above.
    if (!ForceFolder(data)) {
        if (data != documentsData && ForceFolder(documentsData)) {
            data = documentsData;
        } else {
            data = xdgDataDir() + FolderName + u'/';
            ForceFolder(data);
        }
    }
    dataDir() = data;
}

QString DataDir::GetLanguagesDir()
{
    return AddTrailingBackslash(FindEntry(GetDataDir(), DataEntry::Languages));
}

QString DataDir::GetSchemasDir()
{
    return AddTrailingBackslash(FindEntry(GetDataDir(), DataEntry::Schemas));
}

QString DataDir::GetPortableCfgPath()
{
    return GetExeDir() + PortableCfgName;
}

bool DataDir::IsPortableMode()
{
    return markerHonoured();
}

void DataDir::SetPortableMode(bool on)
{
    const QString marker = GetPortableCfgPath();
    const QString backup = marker + BackupSuffix;
    if (on) {
        // An untrusted program folder changes nothing on disk; recomputing finds no honoured
        // marker and puts Cfg on the registry.
        if (!programFolderTrusted()) {
            ComputeDataDir();
            return;
        }
        // A backup left by switching off comes back first, restoring the earlier portable
        // settings; an existing marker is never replaced.
        if (QFileInfo::exists(backup) && !QFileInfo::exists(marker))
            renameReplacing(backup, marker);
        if (QFileInfo::exists(marker) && !trusted(marker)) {
            ComputeDataDir();
            return;
        }
        // Switching before SetBool makes the flag go to the portable file rather than the
        // registry.
        Cfg::ConfigFolder = GetExeDir();
        Cfg::RegistryMode = false;
        try {
            Cfg::SetBool(PortableSetting, true);
        } catch (const IniFileError &error) {
            // A read-only marker still selects portable mode; only the flag could not be recorded.
            warnOnce(error.message());
        }
    } else {
        // Registry first, so the false flag is recorded in the registry; the renamed marker stays
        // as the backup for a later switch back.
        Cfg::RegistryMode = true;
        Cfg::SetBool(PortableSetting, false);
        // An ignored marker stays where it is: it was never this user's portable period.
        if (QFileInfo::exists(marker) && programFolderTrusted() && trusted(marker))
            renameReplacing(marker, backup);
    }
    // Applies the marker as it now stands: after a failed rename it is still there and portable
    // mode stays.
    ComputeDataDir();
}

QString DataDir::GetWebSite()
{
    const QString site = Cfg::GetString(WebsiteSetting, DefaultWebsite);
    // A stored empty text also yields the default, not only a missing setting.
    return site.isEmpty() ? DefaultWebsite : site;
}

void DataDir::SetSelectedObject(const QString &kind, const QString &owner, const QString &name)
{
    // Turned on and left on, so the Get methods below read back what was just written.
    Cfg::CacheOnSet = true;
    Cfg::SetString(kind + QStringLiteral(".Owner"), owner);
    Cfg::SetString(kind + QStringLiteral(".Name"), name);
}

QString DataDir::GetSelectedObject(const QString &kind)
{
    const QString owner = GetSelectedObjectOwner(kind);
    const QString name = Cfg::GetString(kind + QStringLiteral(".Name"), QString());
    // Owner "hr" and name "emp" give "hr.emp"; without an owner just "emp".
    return owner.isEmpty() ? name : owner + u'.' + name;
}

QString DataDir::GetSelectedObjectOwner(const QString &kind)
{
    return Cfg::GetString(kind + QStringLiteral(".Owner"), QString());
}
