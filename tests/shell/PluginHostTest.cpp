/*
 * Tests PluginHost's discovery of shared-library plug-ins and the TPlugForm window that lists and
 * runs them. The fixture copies built test-plug-in variants into a private folder under chosen
 * names. It also points TEVRANDI_PLUGIN_LOG at a file that the running test plug-ins write to, so
 * log() shows which plug-in ran (for example "named\n").
 */
#include "shell/plugins/PluginHost.h"
#include "shell/plugins/TPlugForm.h"
#include "tests/support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The folder of built test plug-ins, passed in as a build macro.
const QString builtPlugins = QStringLiteral(TEVRANDI_TEST_PLUGIN_DIR);

// A plug-in folder of the test's own, filled with copies of the built test plug-ins.
class PluginFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        m_folder = m_dir.file("plugins") + "/";
        QDir().mkpath(m_folder);
        m_log = m_dir.file("work.log");
        qputenv("TEVRANDI_PLUGIN_LOG", QFile::encodeName(m_log));
    }
    void TearDown() override { qunsetenv("TEVRANDI_PLUGIN_LOG"); }

    void install(const QString &variant, const QString &asName)
    {
        // The built variants are named "libtest_plugin_<variant>.so"; the copy gets whatever name
        // the test picks.
        ASSERT_TRUE(QFile::copy(builtPlugins + "/libtest_plugin_" + variant + ".so", m_folder + asName))
            << variant.toStdString();
    }

    QStringList captions(const TPlugForm &form) const
    {
        QStringList texts;
        for (int i = 0; i < form.PlugList->count(); ++i)
            texts << form.PlugList->item(i)->text();
        return texts;
    }

    // Empty when no plug-in has run and so no log file exists.
    QByteArray log() const { return QFileInfo::exists(m_log) ? contents(m_log) : QByteArray(); }

    TempDir m_dir;
    QString m_folder;
    QString m_log;
};

// Only libraries exporting the info entry are listed. An unloadable file and a library without the
// entry are each skipped with a reason, and "readme.txt" is neither listed nor skipped.
TEST_F(PluginFixture, ListsTheLibrariesThatExportTheInfoEntryAndSkipsTheRestWithAReason)
{
    install("named", "named.so");
    install("silent", "silent.so");
    install("noinfo", "noinfo.so");
    put(m_folder + "broken.so", "not a library");
    put(m_folder + "readme.txt", "not a plug-in");

    QStringList skipped;
    QStringList names;
    for (const QString &path : PluginHost::ListPluginDlls(m_folder, &skipped))
        names << QFileInfo(path).fileName();
    names.sort();
    EXPECT_EQ(names, (QStringList{"named.so", "silent.so"}));
    skipped.sort();
    ASSERT_EQ(skipped.size(), 2);
    EXPECT_TRUE(skipped[0].startsWith("broken.so: ")) << skipped[0].toStdString();
    EXPECT_EQ(skipped[1], "noinfo.so: no entry point \"getdllinfo\"");
}

TEST_F(PluginFixture, CaptionsAreTheReportedNames)
{
    struct Case
    {
        const char *name;
        QString variant;
        QString caption;
    };
    // The caption is whatever name the plug-in reports, kept in full up to 255 characters and
    // empty when none is written.
    const Case cases[] = {
        {"a short name", "named", "Row counter"},
        {"a plug-in that writes no name", "silent", ""},
        {"a name of 255 characters", "long", QString(255, 'x')},
    };
    for (const Case &c : cases) {
        PluginInfo info;
        PluginHost::GetPluginInfo(info, builtPlugins + "/libtest_plugin_" + c.variant + ".so");
        EXPECT_EQ(info.displayName(), c.caption) << c.name;
    }
}

TEST_F(PluginFixture, WindowListsThePluginsAndAClickRunsTheSelectedOne)
{
    install("named", "named.so");
    install("noinfo", "noinfo.so");
    // The window lists only the named plug-in, selects its row, and shows the label because one
    // file was skipped.
    TPlugForm form(nullptr, m_folder);
    ASSERT_EQ(captions(form), QStringList{"Row counter"});
    EXPECT_EQ(form.PlugList->currentRow(), 0);
    EXPECT_EQ(form.skipped().size(), 1);
    EXPECT_FALSE(form.findChild<QLabel *>("SkippedLabel")->isHidden());

    form.show();
    const QRect row = form.PlugList->visualItemRect(form.PlugList->item(0));
    // Clicking the row's centre runs the selected plug-in, which writes its variant name to the
    // log.
    QTest::mouseClick(form.PlugList->viewport(), Qt::LeftButton, {}, row.center());
    EXPECT_EQ(log(), "named\n");
}

TEST_F(PluginFixture, PluginWithoutWorkDoesNothingAndAMissingFolderGivesAnEmptyWindow)
{
    install("silent", "silent.so");
    TPlugForm form(nullptr, m_folder);
    ASSERT_EQ(captions(form), QStringList{""});
    // Running a plug-in that writes no name leaves the log empty.
    form.RunSelected();
    EXPECT_EQ(log(), "");

    // A folder that does not exist gives no rows and a hidden label. Running then does nothing,
    // and RunPlugin on a missing file returns false.
    TPlugForm empty(nullptr, m_dir.file("absent") + "/");
    EXPECT_EQ(empty.PlugList->count(), 0);
    EXPECT_TRUE(empty.findChild<QLabel *>("SkippedLabel")->isHidden());
    empty.RunSelected();
    EXPECT_FALSE(PluginHost::RunPlugin(m_dir.file("absent/none.so")));
}

TEST_F(PluginFixture, RunningReadsTheFolderAgain)
{
    install("named", "named.so");
    TPlugForm form(nullptr, m_folder);
    ASSERT_EQ(form.PlugList->count(), 1);
    QFile::remove(m_folder + "named.so");
    install("long", "long.so");
    // RunSelected rescans the folder and runs whatever now sits at the selected row, here the
    // library copied in after the window opened.
    form.RunSelected();
    EXPECT_EQ(log(), "long\n") << "the selected row's position in the current list";
}

} // namespace
