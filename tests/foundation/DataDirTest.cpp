/*
 * Tests how DataDir chooses at start-up between portable mode, with settings in a portable.cfg
 * marker in the program folder, and registry mode, and which data folder it then gives.
 * DataDirTest isolates every test in a temporary tree. It sets up its own registry file and
 * $XDG_DATA_HOME, injects the program, documents and home folders, and installs a Qt message
 * handler that collects warnings. start() does what the main window does first. The parameter
 * tables and tests cover markers of various owners and permissions, blocked data folders,
 * switching the mode off and on, folder and entry lookups, and publishing a selected object.
 */
#include "foundation/settings/DataDir.h"
#include "foundation/settings/Cfg.h"
#include "foundation/settings/DataEntry.h"
#include "foundation/settings/RegIniRoutines.h"
#include "platform/registry/RegistryStore.h"
#include "tests/support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// A function-local static, so that the message handler, a plain function, can reach the list.
QStringList &warnings()
{
    static QStringList list;
    return list;
}

void recordWarning(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    // Only warnings are kept, since the tests assert only on whether any was raised.
    if (type == QtWarningMsg)
        warnings().append(message);
}

// ASSERT_* in a void helper ends only this helper on failure, not the calling test.
void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(content);
}

void setMode(const QString &path, mode_t mode)
{
    // POSIX chmod sets exact permission bits such as 0664 and 0775, which the marker checks depend
    // on.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0) << path.toStdString();
}

// A program folder, a documents folder and a home folder of their own, a private registry and a private
// $XDG_DATA_HOME, with warnings recorded instead of printed.
class DataDirTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Saved so that TearDown can restore the environment for the tests that follow.
        m_oldData = qgetenv("XDG_DATA_HOME");
        m_oldRegistry = qgetenv("TEVRANDI_REGISTRY");
        // Both variables are set before any Cfg or registry access, so the test works only on its
        // temporary tree.
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir.file("xdg-data")));
        qputenv("TEVRANDI_REGISTRY", QFile::encodeName(m_dir.file("registry.db")));
        QDir().mkpath(app());
        // 0755 keeps the program folder writable only by its owner; some cases loosen it to test
        // the marker checks.
        setMode(app(), 0755);
        // Cfg and DataDir keep state between calls, so both are reset before any lookup in the new
        // tree.
        Cfg::Reset();
        DataDir::Reset();
        // The first folder is the executable path, so the program folder is app(), the folder
        // holding it.
        DataDir::SetFolders({app() + "tevrandi", m_dir.file("docs/Documents"), m_dir.file("home")});
        warnings().clear();
        // The handler goes in last and comes out first in TearDown, so only warnings raised by the
        // test itself are recorded.
        m_oldHandler = qInstallMessageHandler(recordWarning);
    }
    void TearDown() override
    {
        qInstallMessageHandler(m_oldHandler);
        Cfg::Reset();
        DataDir::Reset();
        // Closing every open registry store releases the temporary registry file before the
        // temporary tree is removed.
        RegistryStore::closeAll();
        qputenv("XDG_DATA_HOME", m_oldData);
        qputenv("TEVRANDI_REGISTRY", m_oldRegistry);
    }

    QString app() const { return m_dir.path() + "/app/"; }
    QString marker() const { return app() + "portable.cfg"; }
    QString backup() const { return marker() + ".bak"; }
    // The expected data folders, each ending in a slash as DataDir returns them.
    QString documentsData() const { return m_dir.path() + "/docs/Documents/Tevrandi/"; }
    QString programData() const { return app() + "Tevrandi/"; }
    QString xdgData() const { return m_dir.path() + "/xdg-data/Tevrandi/"; }

    // What the main window does first.
    void start() { DataDir::SetPortableMode(DataDir::IsPortableMode()); }
    // A new run of the program: nothing read so far.
    void newRun() { Cfg::Cache().GetRule("var")->ClearParameters(); }

    static QString iniValue(const QString &file, const QString &key) { return IniReadString(file, key, "<absent>"); }
    static QString registryValue(const QString &name)
    {
        return RegReadValueString(RegistryRoot::CurrentUser, "SAVE\\QEL\\" + name + "\\", "value", "<absent>");
    }

    TempDir m_dir;

private:
    QByteArray m_oldData;
    QByteArray m_oldRegistry;
    QtMessageHandler m_oldHandler = nullptr;
};

// How the marker is set up: missing, owned by the tester, owned by another user, group-writable,
// in a group-writable folder, or a link to a read-only file.
enum class Marker { None, Own, Foreign, GroupWritable, InGroupWritableFolder, ReadOnly };
enum class Place { Program, Documents, XdgData };

struct StartCase
{
    const char *name;
    Marker marker;
    bool backup;
    // Puts a file where the program-folder data directory would go, so that it cannot be created.
    bool blockProgramData;
    bool blockDocuments;
    bool portable;
    Place data;
    // Whether at least one warning is expected.
    bool warning;
};

// A marker gives portable mode only if the runner owns it and neither it nor its folder is
// group-writable; otherwise the program stays in registry mode and warns. A read-only marker still
// gives portable mode, with a warning, and a backup alone changes nothing. When a data folder
// cannot be made, the next is tried: program, documents, then $XDG_DATA_HOME.
const StartCase startCases[] = {
    {"NoMarker", Marker::None, false, false, false, false, Place::Documents, false},
    {"BackupOnly", Marker::None, true, false, false, false, Place::Documents, false},
    {"OwnMarker", Marker::Own, false, false, false, true, Place::Program, false},
    {"OwnMarkerAndBackup", Marker::Own, true, false, false, true, Place::Program, false},
    {"ForeignMarker", Marker::Foreign, false, false, false, false, Place::Documents, true},
    {"GroupWritableMarker", Marker::GroupWritable, false, false, false, false, Place::Documents, true},
    {"MarkerInGroupWritableFolder", Marker::InGroupWritableFolder, false, false, false, false, Place::Documents, true},
    {"ReadOnlyMarker", Marker::ReadOnly, false, false, false, true, Place::Program, true},
    {"ProgramFolderCannotHoldData", Marker::Own, false, true, false, true, Place::Documents, false},
    {"DocumentsCannotBeCreated", Marker::None, false, false, true, false, Place::XdgData, false},
    {"NeitherCanHoldData", Marker::Own, false, true, true, true, Place::XdgData, false},
};

class PortableStartTest : public DataDirTest, public testing::WithParamInterface<StartCase>
{
};

TEST_P(PortableStartTest, Starts)
{
    const StartCase &c = GetParam();
    const QByteArray markerText = "[qel]\nColor=red\n";
    const QByteArray backupText = "[qel]\nColor=blue\n";
    switch (c.marker) {
    case Marker::None:
        break;
    case Marker::Own:
        writeFile(marker(), markerText);
        break;
    case Marker::Foreign:
        if (::geteuid() != 0)
            GTEST_SKIP() << "only root can give a file to another user";
        writeFile(marker(), markerText);
        // The uid and gid given only need to differ from the runner's.
        ASSERT_EQ(::chown(QFile::encodeName(marker()).constData(), 54321, 54321), 0);
        break;
    case Marker::GroupWritable:
        writeFile(marker(), markerText);
        setMode(marker(), 0664);
        break;
    case Marker::InGroupWritableFolder:
        writeFile(marker(), markerText);
        // The marker itself stays private, but its folder becomes group-writable.
        setMode(app(), 0775);
        break;
    case Marker::ReadOnly:
        // A file on a read-only file system: not even root can write it.
        ASSERT_TRUE(QFile::link("/proc/version", marker()));
        break;
    }
    if (c.backup)
        writeFile(backup(), backupText);
    if (c.blockProgramData)
        writeFile(programData().chopped(1), "a file where the folder should be");
    if (c.blockDocuments)
        writeFile(m_dir.file("docs"), "a file where the folder should be");
    // The marker's Color before start, so the test can show later that start() left that setting
    // alone.
    const QByteArray markerBefore = QFileInfo::exists(marker()) ? IniReadString(marker(), "Color", "").toUtf8() : "";

    start();

    EXPECT_EQ(DataDir::IsPortableMode(), c.portable);
    EXPECT_EQ(Cfg::RegistryMode, !c.portable);
    const QString expectedData = c.data == Place::Program     ? programData()
                                 : c.data == Place::Documents ? documentsData()
                                                              : xdgData();
    EXPECT_EQ(DataDir::GetDataDir(), expectedData);
    EXPECT_TRUE(QFileInfo(expectedData).isDir());
    EXPECT_EQ(!warnings().isEmpty(), c.warning) << warnings().join('\n').toStdString();

    if (c.portable) {
        EXPECT_EQ(Cfg::ConfigFolder, app());
        // Portable mode records Portable=TRUE in the marker, except when the marker cannot be
        // written.
        EXPECT_EQ(iniValue(marker(), "Portable"), c.marker == Marker::ReadOnly ? "<absent>" : "TRUE");
    } else {
        // Registry mode records Portable=FALSE in the registry instead.
        EXPECT_EQ(registryValue("Portable"), "FALSE");
    }
    if (c.marker != Marker::None && c.marker != Marker::ReadOnly) {
        EXPECT_EQ(iniValue(marker(), "Color").toUtf8(), markerBefore) << "the marker stays where it was";
    }
    if (c.backup) {
        EXPECT_EQ(iniValue(backup(), "Color"), "blue") << "the backup is left alone";
    } else {
        EXPECT_FALSE(QFileInfo::exists(backup()));
    }
    if (c.marker == Marker::ReadOnly) {
        EXPECT_TRUE(QFileInfo(marker()).isSymLink()) << "the read-only marker was not replaced";
    }
}

INSTANTIATE_TEST_SUITE_P(DataDir, PortableStartTest, testing::ValuesIn(startCases),
                         [](const testing::TestParamInfo<StartCase> &info) { return info.param.name; });

TEST_F(DataDirTest, SwitchingOffAndOnRestoresTheSettingsOfThePortablePeriod)
{
    writeFile(marker(), "[qel]\nColor=red\n");
    start();
    ASSERT_FALSE(Cfg::RegistryMode);

    // Switching off renames the marker to portable.cfg.bak with its settings and moves the data
    // folder to the documents folder.
    DataDir::SetPortableMode(false);
    EXPECT_FALSE(QFileInfo::exists(marker()));
    EXPECT_EQ(iniValue(backup(), "Color"), "red");
    EXPECT_TRUE(Cfg::RegistryMode);
    EXPECT_EQ(DataDir::GetDataDir(), documentsData());

    // A fresh run, so that the later read of Color goes to the restored file, not the cache.
    newRun();
    // Switching on renames the backup back into place, so the settings of the portable period
    // return.
    DataDir::SetPortableMode(true);
    EXPECT_FALSE(QFileInfo::exists(backup()));
    EXPECT_FALSE(Cfg::RegistryMode);
    EXPECT_EQ(Cfg::GetString("Color", "none"), "red");
    EXPECT_EQ(iniValue(marker(), "Portable"), "TRUE");
    EXPECT_EQ(DataDir::GetDataDir(), programData());
}

TEST_F(DataDirTest, SwitchingOffReplacesAnOlderBackup)
{
    writeFile(marker(), "[qel]\nColor=red\n");
    writeFile(backup(), "[qel]\nColor=blue\n");
    start();

    // The older backup is replaced, leaving a single file that holds the marker's content,
    // including the Portable=TRUE written at start.
    DataDir::SetPortableMode(false);
    EXPECT_FALSE(QFileInfo::exists(marker()));
    EXPECT_EQ(QDir(app()).entryList({"portable.cfg*"}, QDir::Files), QStringList{"portable.cfg.bak"});
    EXPECT_EQ(iniValue(backup(), "Color"), "red");
    EXPECT_EQ(iniValue(backup(), "Portable"), "TRUE");
}

TEST_F(DataDirTest, FailedRenameLeavesBothAsTheyWere)
{
    writeFile(marker(), "[qel]\nColor=red\n");
    // A non-empty folder at the backup path makes the rename fail.
    QDir().mkpath(backup());
    writeFile(backup() + "/keep", "x");
    start();

    // The failed rename only warns; the marker and the folder both stay as they were.
    DataDir::SetPortableMode(false);
    EXPECT_EQ(iniValue(marker(), "Color"), "red");
    EXPECT_TRUE(QFileInfo::exists(backup() + "/keep"));
    EXPECT_FALSE(warnings().isEmpty());
    // The marker is still there, so the program stays portable, as it will at the next start.
    EXPECT_TRUE(DataDir::IsPortableMode());
}

TEST_F(DataDirTest, SwitchingOnInAFolderOfOthersStaysInTheRegistry)
{
    // A world-writable program folder is not trusted, so switching on writes no marker, stays in
    // the registry and warns.
    setMode(app(), 0777);
    DataDir::SetPortableMode(true);
    EXPECT_FALSE(QFileInfo::exists(marker()));
    EXPECT_TRUE(Cfg::RegistryMode);
    EXPECT_EQ(DataDir::GetDataDir(), documentsData());
    EXPECT_FALSE(warnings().isEmpty());
}

TEST_F(DataDirTest, FolderLookupsUseTheInjectedFolders)
{
    EXPECT_EQ(DataDir::GetExeFileName(), app() + "tevrandi");
    EXPECT_EQ(DataDir::GetExeDir(), app());
    EXPECT_EQ(DataDir::GetPortableCfgPath(), app() + "portable.cfg");
    // The documents folder is created with its missing parents and returned with a trailing slash.
    EXPECT_EQ(DataDir::GetMyDocumentsDir(), m_dir.path() + "/docs/Documents/");
    EXPECT_TRUE(QFileInfo(m_dir.file("docs/Documents")).isDir()) << "created with its parents";
    EXPECT_EQ(DataDir::GetUserProfileDir(), m_dir.path() + "/home/");
    EXPECT_EQ(DataDir::GetTempDir(), QDir::tempPath() + "/");
    // A real system folder, so only its form is checked.
    EXPECT_TRUE(DataDir::GetWindowsDir().endsWith('/'));
}

TEST(DataDirPaths, AddTrailingBackslash)
{
    // Empty text stays empty; otherwise a slash is added once.
    EXPECT_EQ(DataDir::AddTrailingBackslash(""), "");
    EXPECT_EQ(DataDir::AddTrailingBackslash("/a"), "/a/");
    EXPECT_EQ(DataDir::AddTrailingBackslash("/a/"), "/a/");
}

TEST(DataDirPaths, ForceFolderCreatesMissingParents)
{
    TempDir dir;
    EXPECT_TRUE(DataDir::ForceFolder(dir.file("a/b/c")));
    EXPECT_TRUE(QFileInfo(dir.file("a/b/c")).isDir());
    // An existing folder succeeds again; a file in the way, a path through a file and an empty
    // path all fail.
    EXPECT_TRUE(DataDir::ForceFolder(dir.file("a/b/c")));
    writeFile(dir.file("file"), "x");
    EXPECT_FALSE(DataDir::ForceFolder(dir.file("file")));
    EXPECT_FALSE(DataDir::ForceFolder(dir.file("file/sub")));
    EXPECT_FALSE(DataDir::ForceFolder(""));
}

TEST_F(DataDirTest, EntriesAreFoundWhateverTheirLetterCase)
{
    const QString data = DataDir::GetDataDir();
    QDir().mkpath(data + "LANGUAGES");
    QDir().mkpath(data + "Skins");
    QDir().mkpath(data + "SKINS");
    writeFile(data + "modules.LST", "");

    // Entry names match without regard to case; when nothing matches, the single default spelling
    // is returned, as schemas/ shows.
    EXPECT_EQ(DataDir::GetLanguagesDir(), data + "LANGUAGES/");
    EXPECT_EQ(DataDir::GetSchemasDir(), data + "schemas/") << "the one spelling when nothing exists";
    // With two spellings present, the one equal to the entry's own spelling wins. FindEntry
    // returns no trailing slash, unlike the Get* folder calls.
    EXPECT_EQ(DataDir::FindEntry(data, DataEntry::Skins), data + "Skins") << "the exact spelling wins";
    EXPECT_EQ(DataDir::FindEntry(data, DataEntry::ModuleList), data + "modules.LST");
}

TEST_F(DataDirTest, WebsiteDefaultsToADocumentationDomain)
{
    // An unset or empty WebsiteSetting gives the built-in address; any other text is returned as
    // stored.
    EXPECT_EQ(DataDir::GetWebSite(), "https://tevrandi.example.org");
    Cfg::SetString(DataDir::WebsiteSetting, "");
    EXPECT_EQ(DataDir::GetWebSite(), "https://tevrandi.example.org");
    Cfg::SetString(DataDir::WebsiteSetting, "https://db.example.net");
    EXPECT_EQ(DataDir::GetWebSite(), "https://db.example.net");
}

struct SelectionCase
{
    const char *name;
    const char *owner;
    const char *object;
    const char *selected;
};

// An empty owner selects the bare name; otherwise owner and name are joined by a dot.
const SelectionCase selectionCases[] = {
    {"BareName", "", "EMP", "EMP"},
    {"OwnerAndName", "HR", "EMP", "HR.EMP"},
};

class SelectionTest : public DataDirTest, public testing::WithParamInterface<SelectionCase>
{
};

TEST_P(SelectionTest, PublishesTheSelectedObject)
{
    const SelectionCase &c = GetParam();
    // Turned off first, to show that SetSelectedObject turns it back on.
    Cfg::CacheOnSet = false;
    DataDir::SetSelectedObject("Tables", c.owner, c.object);
    EXPECT_TRUE(Cfg::CacheOnSet);
    EXPECT_EQ(DataDir::GetSelectedObject("Tables"), c.selected);
    EXPECT_EQ(DataDir::GetSelectedObjectOwner("Tables"), c.owner);
    // Only the object name is stored under Tables.Name; the owner is kept apart and returned by
    // its own getter.
    EXPECT_EQ(registryValue("Tables.Name"), c.object);
}

INSTANTIATE_TEST_SUITE_P(DataDir, SelectionTest, testing::ValuesIn(selectionCases),
                         [](const testing::TestParamInfo<SelectionCase> &info) { return info.param.name; });

} // namespace
