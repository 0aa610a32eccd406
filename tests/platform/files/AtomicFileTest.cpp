/*
 * Tests AtomicFile::save, FileError and Utf8Text::decode. save must replace a whole file and leave
 * no other entry in its folder. It keeps an existing file's permissions, or forces owner-only
 * access when asked. It writes through a symbolic link to its target. On failure it raises a
 * FileError carrying the file name and the system's reason, without touching the old content. The
 * full-disk case needs a mounted FullFileSystem and is skipped otherwise. Utf8Text::decode must
 * keep a leading U+FEFF and report invalid input.
 */
#include "platform/files/AtomicFile.h"
#include "platform/files/FileError.h"
#include "platform/files/Utf8Text.h"
#include "tests/support/FullFileSystem.h"
#include "tests/support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

mode_t modeOf(const QString &file)
{
    struct stat info;
    // Keeps the permission and special bits. It returns 0 when stat fails.
    return ::stat(QFile::encodeName(file).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

QStringList entries(const QString &folder)
{
    // Includes hidden entries, so a leftover dot-named temporary file would also show.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

TEST(AtomicFile, ReplacesTheWholeFileAndLeavesNothingBeside)
{
    TempDir dir;
    const QString file = dir.file("a.txt");
    // The old content is longer than the new, so a save that wrote in place without truncating
    // would leave a tail behind.
    put(file, "a much longer old content");
    AtomicFile::save(file, "new");
    EXPECT_EQ(contents(file), "new");
    EXPECT_EQ(entries(dir.path()), QStringList{"a.txt"});
}

TEST(AtomicFile, AnExistingFileKeepsItsModeAndPrivateFilesAreTheOwnersAlone)
{
    TempDir dir;
    const QString shared = dir.file("shared.txt");
    put(shared, "old");
    // The 0640 mode set here must survive the replacement. A Private save must give 0600, even
    // over a file that was made 0644.
    ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 0640), 0);
    AtomicFile::save(shared, "new");
    EXPECT_EQ(modeOf(shared), mode_t(0640));

    const QString secret = dir.file("secret.udl");
    AtomicFile::save(secret, "password", AtomicFile::Access::Private);
    EXPECT_EQ(modeOf(secret), mode_t(0600));
    ASSERT_EQ(::chmod(QFile::encodeName(secret).constData(), 0644), 0);
    AtomicFile::save(secret, "password", AtomicFile::Access::Private);
    EXPECT_EQ(modeOf(secret), mode_t(0600));
}

TEST(AtomicFile, ALinkStaysALinkToTheReplacedFile)
{
    TempDir dir;
    const QString target = dir.file("target.txt");
    const QString link = dir.file("link.txt");
    put(target, "old");
    ASSERT_TRUE(QFile::link(target, link));
    // Saving by the link's name must update the target and leave the link in place.
    AtomicFile::save(link, "new");
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(contents(target), "new");
}

struct FailureCase
{
    const char *label;
    const char *name;
    const char *reason;
};

const FailureCase failureCases[] = {
    {"MissingFolder", "missing/a.txt", "No such file or directory"},
    {"Folder", "folder", "Is a directory"},
    {"NoName", "", "No file name"},
};

class AtomicFileFailure : public testing::TestWithParam<FailureCase>
{
};

TEST_P(AtomicFileFailure, RaisesNamingTheFile)
{
    TempDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder"));
    // An empty name stays an empty QString instead of becoming the folder's path.
    const QString file = *GetParam().name ? dir.file(GetParam().name) : QString();
    try {
        AtomicFile::save(file, "new");
        FAIL() << "no error";
    } catch (const FileError &error) {
        EXPECT_EQ(error.fileName(), file);
        EXPECT_EQ(error.reason(), GetParam().reason);
        EXPECT_TRUE(QString::fromUtf8(error.what()).startsWith(file)) << error.what();
    }
    // After the failure only the prepared folder remains, with no temporary file.
    EXPECT_EQ(entries(dir.path()), QStringList{"folder"});
}

INSTANTIATE_TEST_SUITE_P(AtomicFile, AtomicFileFailure, testing::ValuesIn(failureCases),
                         [](const auto &info) { return std::string(info.param.label); });

TEST(AtomicFile, AFullDiskRaisesAndKeepsTheOldFileWhole)
{
    FullFileSystem disk;
    if (!disk.mounted())
        GTEST_SKIP() << disk.skipReason().toStdString();
    const QString file = disk.file("script.sql");
    put(file, "select 1;\n");
    disk.fill();
    try {
        // The disk is full before the 100-byte save, so the save fails and the old content and the
        // filler stay as they were.
        AtomicFile::save(file, QByteArray(100, 'n'));
        FAIL() << "no error on a full disk";
    } catch (const FileError &error) {
        EXPECT_EQ(error.reason(), "No space left on device");
        EXPECT_EQ(error.fileName(), file);
    }
    EXPECT_EQ(contents(file), "select 1;\n");
    EXPECT_EQ(entries(disk.path()), (QStringList{"filler", "script.sql"}));
}

struct Utf8Case
{
    const char *label;
    QByteArray bytes;
    QString text;
    bool ok;
};

class Utf8TextDecode : public testing::TestWithParam<Utf8Case>
{
};

// The three UTF-8 bytes of U+FEFF decode to that character rather than being stripped. A lone 0xE9
// becomes U+FFFD and sets ok to false.
TEST_P(Utf8TextDecode, KeepsALeadingZeroWidthNoBreakSpace)
{
    bool ok = false;
    EXPECT_EQ(Utf8Text::decode(GetParam().bytes, ok), GetParam().text);
    EXPECT_EQ(ok, GetParam().ok);
}

INSTANTIATE_TEST_SUITE_P(Utf8Text, Utf8TextDecode,
                         testing::Values(Utf8Case{"Plain", "abc", "abc", true},
                                         Utf8Case{"LeadingFeff",
                                                  "\xEF\xBB\xBF"
                                                  "abc",
                                                  QChar(0xFEFF) + QString("abc"), true},
                                         Utf8Case{"NotUtf8", "a\xE9", QString("a") + QChar(0xFFFD), false}),
                         [](const auto &info) { return std::string(info.param.label); });

} // namespace
