/*
 * Tests how OdbcDriverLibrary reads a driver library's word size from the first bytes of its file,
 * and which word sizes this build agrees to load. Parameterised cases write a few header bytes
 * into a temporary driver.so and expect wordSizeOf to classify them. A missing file or
 * unrecognised content yields Unknown rather than an error. A last test resolves the installed
 * drivers by name and compares wordSizeOf with what the file utility prints.
 */
#include "platform/ado/OdbcDriverLibrary.h"

#include "tests/support/TempDir.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace {

using W = OdbcDriverLibrary::WordSize;

// One header to write and the word size expected from it; name becomes the generated test's
// suffix.
struct HeaderCase
{
    const char *name;
    QByteArray bytes;
    W expected;
};

class DriverWordSize : public testing::TestWithParam<HeaderCase>
{
};

TEST_P(DriverWordSize, IsReadFromTheElfHeader)
{
    TempDir dir;
    const QString path = dir.file(QStringLiteral("driver.so"));
    // The file is written anew for every parameter, so wordSizeOf sees only that case's bytes.
    put(path, GetParam().bytes);
    EXPECT_EQ(OdbcDriverLibrary::wordSizeOf(path), GetParam().expected);
}

// Besides the two named ELF headers, the BadClass header, a shell script and an empty file must
// all give Unknown.
INSTANTIATE_TEST_SUITE_P(Headers, DriverWordSize,
                         testing::Values(HeaderCase{"Elf32",
                                                    QByteArray("\x7f"
                                                               "ELF\x01\x01\x01",
                                                               7),
                                                    W::Bits32},
                                         HeaderCase{"Elf64",
                                                    QByteArray("\x7f"
                                                               "ELF\x02\x01\x01",
                                                               7),
                                                    W::Bits64},
                                         HeaderCase{"BadClass",
                                                    QByteArray("\x7f"
                                                               "ELF\x07",
                                                               5),
                                                    W::Unknown},
                                         HeaderCase{"Script", QByteArray("#!/bin/sh\n"), W::Unknown},
                                         HeaderCase{"Empty", QByteArray(), W::Unknown}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(DriverWordSize, MissingFileIsUnknownAndKept)
{
    // A path that does not exist gives Unknown, not an error.
    EXPECT_EQ(OdbcDriverLibrary::wordSizeOf(QStringLiteral("/nonexistent/driver.so")), W::Unknown);
    // Unknown is accepted for loading, so a driver whose size cannot be read is kept rather than
    // refused.
    EXPECT_TRUE(OdbcDriverLibrary::loadableByThisBuild(W::Unknown));
}

TEST(DriverWordSize, OnlyTheOtherWordSizeIsRefused)
{
    // The build's own word size is taken from the pointer size; only the other size may be
    // refused.
    const bool is64 = sizeof(void *) == 8;
    EXPECT_EQ(OdbcDriverLibrary::loadableByThisBuild(W::Bits64), is64);
    EXPECT_EQ(OdbcDriverLibrary::loadableByThisBuild(W::Bits32), !is64);
}

// The installed drivers, named in odbcinst.ini by bare file names, resolve to the files the driver manager loads,
// whose word size `file` agrees with.
TEST(DriverWordSize, InstalledDriversAgreeWithFile)
{
    for (const char *driver : {"SQLite3", "PostgreSQL Unicode", "MariaDB Unicode"}) {
        SCOPED_TRACE(driver);
        // libraryOf gives the library registered for the driver, which may be a bare file name,
        // and resolve turns it into a path that must not be empty for an installed driver.
        const QString library = OdbcDriverLibrary::resolve(OdbcDriverLibrary::libraryOf(QString::fromLatin1(driver)));
        ASSERT_FALSE(library.isEmpty());
        QProcess file;
        // -L follows symbolic links so the real library is described, and -b leaves the file name
        // out of the output, so only the description is searched.
        file.start(QStringLiteral("file"), {QStringLiteral("-L"), QStringLiteral("-b"), library});
        ASSERT_TRUE(file.waitForFinished(10000));
        const QString described = QString::fromUtf8(file.readAllStandardOutput());
        // The expected size comes from file's description; any other text maps to Unknown.
        const W expected = described.contains(QLatin1String("ELF 64-bit"))   ? W::Bits64
                           : described.contains(QLatin1String("ELF 32-bit")) ? W::Bits32
                                                                             : W::Unknown;
        EXPECT_EQ(OdbcDriverLibrary::wordSizeOf(library), expected) << described.toStdString();
        // The overload taking a driver name must accept every installed driver.
        EXPECT_TRUE(OdbcDriverLibrary::loadableByThisBuild(QString::fromLatin1(driver)));
    }
}

} // namespace
