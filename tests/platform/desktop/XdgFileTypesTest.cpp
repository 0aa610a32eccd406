/*
 * Tests registering an application as a desktop entry, quoting the program in its Exec line, and
 * pointing file extensions at the application. Associations go into the mimeapps list, which keeps
 * existing groups and defaults. An unknown extension gets a MIME package definition of its own.
 * Paths come from QStandardPaths writable locations. SetUp deletes the list and the test entry so
 * each test starts without them.
 */
#include "platform/desktop/XdgFileTypes.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <ostream>

namespace {

// Returns an empty string when the file cannot be opened.
QString readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

void writeAll(const QString &path, const QByteArray &text)
{
    // Creates the parent folders first, since the list may be written before anything else exists
    // there.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

class XdgFileTypesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        QFile::remove(XdgFileTypes::mimeAppsListPath());
        QFile::remove(XdgFileTypes::desktopFilePath("Tevrandi Test"));
    }
};

TEST_F(XdgFileTypesTest, ApplicationEntryNamesTheProgramAndItsIcon)
{
    // The third argument carries a ",0" suffix, which the Icon line drops. The blank in the
    // application name becomes a hyphen in the desktop file name.
    ASSERT_TRUE(
        XdgFileTypes::registerApplication("Tevrandi Test", "Tevrandi Test", "/opt/tv/tevrandi,0", "/opt/tv/tevrandi"));
    EXPECT_EQ(XdgFileTypes::desktopFilePath("Tevrandi Test"),
              QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation) + "/Tevrandi-Test.desktop");
    const QString entry = readAll(XdgFileTypes::desktopFilePath("Tevrandi Test"));
    EXPECT_TRUE(entry.startsWith("[Desktop Entry]\n"));
    EXPECT_TRUE(entry.contains("\nName=Tevrandi Test\n"));
    EXPECT_TRUE(entry.contains("\nIcon=/opt/tv/tevrandi\n"));
    EXPECT_TRUE(entry.contains("\nExec=\"/opt/tv/tevrandi\" %f\n"));
}

struct ExecCase
{
    const char *name;
    QString program;
    QString expected;
};

void PrintTo(const ExecCase &c, std::ostream *os)
{
    *os << c.name;
}

class ExecLine : public testing::TestWithParam<ExecCase>
{
};

TEST_P(ExecLine, QuotesTheProgram)
{
    EXPECT_EQ(XdgFileTypes::execLine(GetParam().program), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ExecLine,
                         testing::Values(ExecCase{"plain", "/usr/bin/tv", "\"/usr/bin/tv\" %f"},
                                         ExecCase{"blank", "/opt/my tv/tv", "\"/opt/my tv/tv\" %f"},
                                         ExecCase{"reserved", "/a\"b$c`d\\e", "\"/a\\\"b\\$c\\`d\\\\e\" %f"},
                                         ExecCase{"percent", "/a%fb", "\"/a%%fb\" %f"}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(XdgFileTypesTest, KnownExtensionGetsTheProgramAsDefault)
{
    // The list already holds one default and another group. The new defaults must follow the
    // existing line in the same group, the other group must survive, and Added Associations must
    // receive a semicolon-terminated entry.
    writeAll(XdgFileTypes::mimeAppsListPath(), "[Default Applications]\ntext/html=firefox.desktop\n\n[Other]\nx=y\n");
    ASSERT_TRUE(XdgFileTypes::registerApplication("Tevrandi Test", "Tevrandi Test", "", "/opt/tv/tevrandi"));
    // A leading dot and the letter case do not matter: ".SQL" maps to application/sql, and "csv"
    // maps to text/csv.
    ASSERT_TRUE(XdgFileTypes::associateExtension(".SQL", "Tevrandi Test"));
    ASSERT_TRUE(XdgFileTypes::associateExtension("csv", "Tevrandi Test"));

    const QString list = readAll(XdgFileTypes::mimeAppsListPath());
    EXPECT_TRUE(
        list.contains("[Default Applications]\ntext/html=firefox.desktop\napplication/sql=Tevrandi-Test.desktop\n"
                      "text/csv=Tevrandi-Test.desktop\n"))
        << list.toStdString();
    EXPECT_TRUE(list.contains("[Other]\nx=y\n"));
    EXPECT_TRUE(list.contains("[Added Associations]\napplication/sql=Tevrandi-Test.desktop;\n"));
    const QString entry = readAll(XdgFileTypes::desktopFilePath("Tevrandi Test"));
    EXPECT_TRUE(entry.contains("\nMimeType=text/csv;application/sql;\n")) << entry.toStdString();

    // Registering again keeps the types already associated.
    ASSERT_TRUE(XdgFileTypes::registerApplication("Tevrandi Test", "Tevrandi Test", "", "/opt/tv/tevrandi"));
    EXPECT_TRUE(
        readAll(XdgFileTypes::desktopFilePath("Tevrandi Test")).contains("\nMimeType=text/csv;application/sql;\n"));
}

TEST_F(XdgFileTypesTest, UnknownExtensionGetsATypeOfItsOwn)
{
    // The made-up type joins the lower-cased, hyphenated application name and the lower-cased
    // extension. The definition file is named after the type.
    ASSERT_TRUE(XdgFileTypes::associateExtension(".TVXQ", "Tevrandi Test"));
    const QString mimeType = "application/x-tevrandi-test-tvxq";
    const QString definition = readAll(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                                       "/mime/packages/application-x-tevrandi-test-tvxq.xml");
    EXPECT_TRUE(definition.contains("type=\"" + mimeType + "\"")) << definition.toStdString();
    EXPECT_TRUE(definition.contains("<glob pattern=\"*.tvxq\"/>"));
    EXPECT_TRUE(readAll(XdgFileTypes::mimeAppsListPath()).contains(mimeType + "=Tevrandi-Test.desktop\n"));
}

TEST_F(XdgFileTypesTest, EmptyNamesAreRefused)
{
    // Covers a name of blanks only, an extension of just a dot, and an empty application name. The
    // mimeapps list must not be created for any of them.
    EXPECT_FALSE(XdgFileTypes::registerApplication(" ", "x", "", "/bin/true"));
    EXPECT_FALSE(XdgFileTypes::associateExtension(".", "Tevrandi Test"));
    EXPECT_FALSE(XdgFileTypes::associateExtension(".sql", ""));
    EXPECT_FALSE(QFile::exists(XdgFileTypes::mimeAppsListPath()));
}

} // namespace
