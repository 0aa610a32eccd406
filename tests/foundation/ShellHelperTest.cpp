/*
 * Checks how ShellHelper hands files, folders, addresses and programs to the desktop, using a
 * RecordingDesktop that records each request. Constructing one in a test is enough for
 * ShellHelper's calls to reach it. Each OpenCase gives a file (with "$DIR" replaced by the test
 * folder), parameters and a working folder, then the expected return code and the single recorded
 * call, or no call. Further tests cover failure reporting, ShellOpenInFolder, ShellExplore,
 * OpenWebAddress's scheme filter, and file type registration written to the XDG mime apps list and
 * a desktop entry.
 */
#include "foundation/system/ShellHelper.h"
#include "platform/desktop/RecordingDesktop.h"
#include "platform/desktop/XdgFileTypes.h"
#include "tests/support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <optional>
#include <ostream>

namespace {

using Kind = RecordingDesktop::Kind;

struct OpenCase
{
    const char *name;
    QString file; // "$DIR" stands for the test folder
    QString parameters;
    QString folder;
    // 0 for an empty name, otherwise one of ShellHelper's codes.
    int result;
    // Left empty when the desktop must receive no call at all.
    std::optional<Kind> kind;
    QString target;
    // Defaults to empty so cases without program arguments can leave it out.
    QStringList arguments = {};
};

void PrintTo(const OpenCase &c, std::ostream *os)
{
    *os << c.name;
}

class ShellOpen : public testing::TestWithParam<OpenCase>
{
protected:
    void SetUp() override
    {
        // notes.txt and marked.txt differ only in the executable bit, showing a document is opened
        // rather than run even when marked executable. tool.sh starts with a shebang and counts as
        // a program. The blank in "with blank.lst" tests unquoted editor parameters.
        write("notes.txt", "plain text\n", false);
        write("marked.txt", "plain text with the executable bit\n", true);
        write("tool.sh", "#!/bin/sh\necho hi\n", true);
        write("with blank.lst", "a\n", false);
        QDir().mkpath(m_dir.file("sub"));
    }

    void write(const QString &name, const QByteArray &text, bool executable)
    {
        QFile file(m_dir.file(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        file.close();
        // Only the owner's executable bit is added; the other permission bits stay as created.
        if (executable)
            file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
    }

    // Replaces each "$DIR" in a case field, including the expected target, with the test folder's
    // path.
    QString expand(QString text) const { return text.replace("$DIR", m_dir.path()); }

    TempDir m_dir;
    RecordingDesktop m_desktop;
};

TEST_P(ShellOpen, HandsTheFileToTheRightPartOfTheDesktop)
{
    const OpenCase &c = GetParam();
    // Parameters reach ShellOpen as one string; the recorded arguments show how it was split.
    EXPECT_EQ(ShellHelper::ShellOpen(expand(c.file), expand(c.parameters), expand(c.folder)), c.result);
    if (!c.kind) {
        EXPECT_TRUE(m_desktop.calls.isEmpty());
        return;
    }
    ASSERT_EQ(m_desktop.calls.size(), 1);
    EXPECT_EQ(m_desktop.calls[0].kind, *c.kind);
    EXPECT_EQ(m_desktop.calls[0].target, expand(c.target));
    EXPECT_EQ(m_desktop.calls[0].arguments, c.arguments);
}

// Expected target for program_on_path: a bare program name is resolved to its full path from PATH.
const QString Sh = QStandardPaths::findExecutable("sh");

// Of the schemes shown, web, mailto and file addresses are acted on, while javascript: and smb:
// give ShellAccessDenied with no call. The script case splits parameters like a shell and keeps
// $HOME literal. notepad and NOTEPAD.EXE go to the editor with the whole parameter text taken as
// one path, relative to the folder when given. Missing files and programs give ShellFileNotFound.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShellOpen,
    testing::Values(
        OpenCase{"empty_name", "", "", "", 0, std::nullopt, ""},
        OpenCase{"web_address", "https://example.com/a?b=1", "", "", ShellHelper::ShellOk, Kind::OpenUrl,
                 "https://example.com/a?b=1"},
        OpenCase{"mail_link", "mailto:a@b.example?Subject=&Body=x", "", "", ShellHelper::ShellOk, Kind::OpenUrl,
                 "mailto:a@b.example?Subject=&Body=x"},
        OpenCase{"script_address_refused", "javascript:alert(1)", "", "", ShellHelper::ShellAccessDenied, std::nullopt,
                 ""},
        OpenCase{"other_scheme_refused", "smb://host/share", "", "", ShellHelper::ShellAccessDenied, std::nullopt, ""},
        OpenCase{"folder", "$DIR/sub", "", "", ShellHelper::ShellOk, Kind::ExploreFolder, "$DIR/sub"},
        OpenCase{"document", "$DIR/notes.txt", "", "", ShellHelper::ShellOk, Kind::OpenFile, "$DIR/notes.txt"},
        OpenCase{"file_address", "file://$DIR/notes.txt", "", "", ShellHelper::ShellOk, Kind::OpenFile,
                 "$DIR/notes.txt"},
        OpenCase{"document_with_executable_bit_is_not_run", "$DIR/marked.txt", "", "", ShellHelper::ShellOk,
                 Kind::OpenFile, "$DIR/marked.txt"},
        OpenCase{"relative_to_the_folder", "notes.txt", "", "$DIR", ShellHelper::ShellOk, Kind::OpenFile,
                 "$DIR/notes.txt"},
        OpenCase{"script_with_parameters",
                 "$DIR/tool.sh",
                 "-a 'b c' $HOME",
                 "$DIR",
                 ShellHelper::ShellOk,
                 Kind::StartProgram,
                 "$DIR/tool.sh",
                 {"-a", "b c", "$HOME"}},
        OpenCase{
            "program_on_path", "sh", "-c 'exit 0'", "", ShellHelper::ShellOk, Kind::StartProgram, Sh, {"-c", "exit 0"}},
        OpenCase{"notepad_with_unquoted_blank", "notepad", "$DIR/with blank.lst", "", ShellHelper::ShellOk,
                 Kind::StartEditor, "$DIR/with blank.lst"},
        OpenCase{"notepad_exe_relative", "NOTEPAD.EXE", "notes.txt", "$DIR", ShellHelper::ShellOk, Kind::StartEditor,
                 "$DIR/notes.txt"},
        OpenCase{"missing_file", "$DIR/none.txt", "", "", ShellHelper::ShellFileNotFound, std::nullopt, ""},
        OpenCase{"missing_program", "no-such-program-here", "", "", ShellHelper::ShellFileNotFound, std::nullopt, ""}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ShellHelperTest, FailureOfTheDesktopIsReported)
{
    TempDir dir;
    RecordingDesktop desktop;
    // With result set to false, every request the desktop records reports failure, and ShellOpen
    // must then return 32 or less for both a folder and an address.
    desktop.result = false;
    EXPECT_LE(ShellHelper::ShellOpen(dir.path()), 32);
    EXPECT_LE(ShellHelper::ShellOpen("https://example.com"), 32);
}

TEST(ShellHelperTest, OpenInFolderWorksInTheFilesFolder)
{
    TempDir dir;
    const QString tool = dir.file("tool.sh");
    QFile file(tool);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\n");
    file.close();
    file.setPermissions(file.permissions() | QFileDevice::ExeOwner);

    RecordingDesktop desktop;
    // An empty file name gives 0 with no call. The one call made for tool.sh runs in the folder
    // that holds the file.
    EXPECT_EQ(ShellHelper::ShellOpenInFolder("", "x"), 0);
    EXPECT_EQ(ShellHelper::ShellOpenInFolder(tool, "x"), ShellHelper::ShellOk);
    ASSERT_EQ(desktop.calls.size(), 1);
    EXPECT_EQ(desktop.calls[0].workingFolder, dir.path());
}

TEST(ShellHelperTest, ExploreShowsExistingFoldersOnly)
{
    TempDir dir;
    RecordingDesktop desktop;
    // Only the existing folder reaches the desktop: an empty path gives 0 and a missing one gives
    // ShellFileNotFound.
    EXPECT_EQ(ShellHelper::ShellExplore(""), 0);
    EXPECT_EQ(ShellHelper::ShellExplore(dir.file("missing")), ShellHelper::ShellFileNotFound);
    EXPECT_EQ(ShellHelper::ShellExplore(dir.path()), ShellHelper::ShellOk);
    ASSERT_EQ(desktop.calls.size(), 1);
    EXPECT_EQ(desktop.calls[0].kind, Kind::ExploreFolder);
}

struct AddressCase
{
    const char *name;
    QString address;
    bool opened;
};

void PrintTo(const AddressCase &c, std::ostream *os)
{
    *os << c.name;
}

class OpenWebAddress : public testing::TestWithParam<AddressCase>
{
};

TEST_P(OpenWebAddress, OpensHttpAndHttpsOnly)
{
    RecordingDesktop desktop;
    EXPECT_EQ(ShellHelper::OpenWebAddress(GetParam().address), GetParam().opened);
    // A refused address must not reach the desktop at all.
    EXPECT_EQ(desktop.calls.size(), GetParam().opened ? 1 : 0);
}

// The scheme matches without regard to case and a host is required. file, javascript, mailto, bare
// paths and empty text are refused.
INSTANTIATE_TEST_SUITE_P(Cases, OpenWebAddress,
                         testing::Values(AddressCase{"http", "http://example.com/x", true},
                                         AddressCase{"https_upper", "HTTPS://example.com", true},
                                         AddressCase{"file", "file:///etc/passwd", false},
                                         AddressCase{"javascript", "javascript:alert(1)", false},
                                         AddressCase{"mailto", "mailto:a@b.example", false},
                                         AddressCase{"no_host", "http:///x", false},
                                         AddressCase{"plain_path", "/usr/bin/xterm", false},
                                         AddressCase{"empty", "", false}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(ShellHelperTest, FileTypeRegistrationMakesTheProgramTheDefault)
{
    // The type is registered before the extension is associated. The capitalised ".JSON" still
    // maps to application/json, which the mime apps list then assigns to the type's desktop entry,
    // and that entry's MimeType line lists it.
    ShellHelper::RegisterFileType("TevrandiShellTest", "TevrandiShellTest", "/opt/tv/tevrandi,0", "/opt/tv/tevrandi");
    ShellHelper::AssociateExtension(".JSON", "/opt/tv/tevrandi,2", "TevrandiShellTest");
    QFile list(XdgFileTypes::mimeAppsListPath());
    ASSERT_TRUE(list.open(QIODevice::ReadOnly));
    EXPECT_TRUE(list.readAll().contains("application/json=TevrandiShellTest.desktop\n"));
    QFile entry(XdgFileTypes::desktopFilePath("TevrandiShellTest"));
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    EXPECT_TRUE(entry.readAll().contains("\nMimeType=application/json;\n"));
}

} // namespace
