/*
 * Exercises the file helpers against real temporary folders: listing files or folder entries by a
 * wildcard mask into a caller's list, deleting by mask, shell-style deletion, picking an unused
 * file name, stripping an extension and reading file sizes. SampleFolder builds one fixed layout
 * of files and folders for each test, and the listing and deletion checks are written against that
 * layout. Opening a text file is checked through RecordingDesktop, which records the request.
 * Printing is checked only where no default printer exists.
 */
#include "foundation/text/FileHelpers.h"
#include "platform/desktop/RecordingDesktop.h"
#include "tests/support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QPrinterInfo>
#include <gtest/gtest.h>

namespace {

// ASSERT_TRUE in a void helper returns only from this helper on failure, so the calling test goes
// on and the missing file shows in its own checks.
void touch(const QString &file, const QByteArray &bytes = "x")
{
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A folder with files, a plain folder, a hidden folder and a read-only one.
struct SampleFolder
{
    TempDir dir;

    SampleFolder()
    {
        touch(dir.file("b.lng"));
        touch(dir.file("A.LNG"));
        touch(dir.file("readme"));
        touch(dir.file(".hidden.lng"));
        QDir(dir.path()).mkdir("plain.lng");
        QDir(dir.path()).mkdir(".cache.lng");
        QDir(dir.path()).mkdir("locked.lng");
        // Owner read and execute only, with no write: the folder can still be listed, but its
        // content cannot be changed.
        QFile::setPermissions(dir.file("locked.lng"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    }
    // The destructor body runs before the member dir is destroyed, so the locked folder is
    // writable again while dir still exists.
    ~SampleFolder()
    {
        QFile::setPermissions(dir.file("locked.lng"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    // Ends with a slash, the form in which the listing and deletion calls are given the folder
    // here.
    QString folder() const { return dir.path() + u'/'; }
};

TEST(FileHelpers, Listings)
{
    struct Case
    {
        const char *name;
        bool folders;
        QString mask;
        QStringList expected;
    };
    // The file listings include the hidden folder .cache.lng but not plain.lng. Because "*.lng"
    // matches A.LNG, masks ignore letter case, and "*.*" also matches readme, which has no dot.
    const Case cases[] = {
        {"files by mask, any letter case", false, "*.lng", {".hidden.lng", "A.LNG", "b.lng", ".cache.lng"}},
        {"every file", false, "*.*", {".hidden.lng", "A.LNG", "b.lng", "readme", ".cache.lng"}},
        {"entries with folders",
         true,
         "*.lng",
         {".cache.lng", ".hidden.lng", "A.LNG", "b.lng", "locked.lng", "plain.lng"}},
    };
    SampleFolder sample;
    // isWritable tells whether the permissions set by SampleFolder actually hold for the user
    // running the test.
    const bool root = QFileInfo(sample.dir.file("locked.lng")).isWritable();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The list starts with one entry, so the checks show that the calls append to it rather
        // than replace it.
        QStringList list{"kept"};
        if (c.folders)
            FileHelpers::ListFolderEntries(sample.folder(), list, c.mask);
        else
            FileHelpers::ListFilesInFolder(sample.folder(), list, c.mask);
        QStringList expected = QStringList{"kept"} + c.expected;
        // A read-only folder is listed among the files too, unless the test runs with rights to write anyway.
        if (!c.folders && !root)
            expected << "locked.lng";
        // Both sides are sorted because the order of the listing is not part of what is checked.
        list.sort(Qt::CaseInsensitive);
        expected.sort(Qt::CaseInsensitive);
        EXPECT_EQ(list, expected);
    }
}

TEST(FileHelpers, DeleteFilesByMask)
{
    SampleFolder sample;
    // "*.LNG" removes b.lng, A.LNG and .hidden.lng, but no folder, not even those whose names
    // match the mask.
    FileHelpers::DeleteFilesByMask(sample.folder(), "*.LNG");
    QStringList left;
    FileHelpers::ListFolderEntries(sample.folder(), left, "*");
    left.sort();
    EXPECT_EQ(left, (QStringList{".cache.lng", "locked.lng", "plain.lng", "readme"}));
}

TEST(FileHelpers, ShellDeleteFiles)
{
    SampleFolder sample;
    touch(sample.dir.file("plain.lng/inner.txt"));
    // Without recursion, a matching folder that has content is left in place, yet the call still
    // reports success. With recursion on, the folder goes together with its file.
    EXPECT_TRUE(FileHelpers::ShellDeleteFiles(sample.dir.path(), "p*", false));
    EXPECT_TRUE(QFile::exists(sample.dir.file("plain.lng/inner.txt")));
    EXPECT_TRUE(FileHelpers::ShellDeleteFiles(sample.dir.path(), "p*", true));
    EXPECT_FALSE(QFile::exists(sample.dir.file("plain.lng")));
    EXPECT_TRUE(FileHelpers::ShellDeleteFiles(sample.dir.path(), "readme", false));
    EXPECT_FALSE(QFile::exists(sample.dir.file("readme")));
}

TEST(FileHelpers, UniqueFileName)
{
    TempDir dir;
    // The name is "file", then the lowest unused number starting from 0, then the extension. The
    // folder may be given with or without a trailing slash.
    EXPECT_EQ(FileHelpers::UniqueFileName(dir.path() + "/", ".sql"), dir.file("file0.sql"));
    touch(dir.file("file0.sql"));
    touch(dir.file("file2.sql"));
    // file0 and file2 exist, so the first gap, 1, is chosen, and the call does not create that
    // file.
    EXPECT_EQ(FileHelpers::UniqueFileName(dir.path(), ".sql"), dir.file("file1.sql"));
    EXPECT_FALSE(QFile::exists(dir.file("file1.sql")));
}

TEST(FileHelpers, StripExtension)
{
    // The text before the last dot is returned, or an empty text when there is no dot. So "name"
    // and ".profile" both give "".
    const std::pair<QString, QString> cases[] = {
        {"a.b.c", "a.b"}, {"name", ""}, {"name.", "name"}, {".profile", ""}, {"", ""}};
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(FileHelpers::StripExtension(text), expected) << text.toStdString();
}

TEST(FileHelpers, FileSizes)
{
    TempDir dir;
    touch(dir.file("five"), "12345");
    touch(dir.file("empty"), "");
    EXPECT_EQ(FileHelpers::GetFileLength(dir.file("five")), 5u);
    EXPECT_EQ(FileHelpers::GetFileLength(dir.file("empty")), 0u);
    // A missing file and a folder both give NoLength, while GetFileSizeOrZero gives 0 for a
    // missing file.
    EXPECT_EQ(FileHelpers::GetFileLength(dir.file("absent")), FileHelpers::NoLength);
    EXPECT_EQ(FileHelpers::GetFileLength(dir.path()), FileHelpers::NoLength);
    EXPECT_EQ(FileHelpers::GetFileSizeOrZero(dir.file("five")), 5u);
    EXPECT_EQ(FileHelpers::GetFileSizeOrZero(dir.file("absent")), 0u);
}

TEST(FileHelpers, OpenAsTextFile)
{
    // While desktop exists, requests to open files are recorded in desktop.calls.
    RecordingDesktop desktop;
    EXPECT_TRUE(FileHelpers::OpenAsTextFile("/tmp/export.csv"));
    ASSERT_EQ(desktop.calls.size(), 1);
    EXPECT_EQ(desktop.calls.first().kind, RecordingDesktop::Kind::StartEditor);
    EXPECT_EQ(desktop.calls.first().target, "/tmp/export.csv");
}

TEST(FileHelpers, PrintTextLineWithoutPrinter)
{
    // Only the case without a default printer is run, and there the call is expected to raise
    // std::runtime_error.
    if (!QPrinterInfo::defaultPrinter().isNull())
        GTEST_SKIP() << "a printer is installed; nothing is sent to it from a test";
    EXPECT_THROW(FileHelpers::PrintTextLine("line"), std::runtime_error);
}

} // namespace
