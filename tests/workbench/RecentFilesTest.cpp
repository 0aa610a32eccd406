/*
 * Tests RecentFiles, which keeps up to ten recently opened paths both in a ten-slot array and in
 * one Cfg string where each path ends with "\r\n". AddtoLastFiles updates the list. LoadLastFiles
 * turns the stored string into menu entries, only for files that exist. ReloadMenu copies those
 * entries onto numbered actions. Both the setting and the array are reached through the class
 * itself, so every test starts and ends with them cleared.
 */
#include "workbench/files/RecentFiles.h"
#include "foundation/settings/Cfg.h"
#include "tests/support/TempDir.h"

#include <QAction>
#include <QFile>
#include <gtest/gtest.h>

#include <memory>

namespace {

class RecentFilesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        Cfg::SetString(RecentFiles::LastFilesSetting, QString());
        RecentFiles::Last10Files().fill(QString());
    }
    // Clearing again on the way out keeps later tests from inheriting these paths.
    void TearDown() override { SetUp(); }

    // Returns a path in the temporary directory; with create true, an empty file is written so the
    // path counts as existing.
    QString file(const QString &name, bool create = true) const
    {
        const QString path = dir.file(name);
        if (create) {
            QFile f(path);
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        }
        return path;
    }

    TempDir dir;
};

TEST_F(RecentFilesTest, AddKeepsTheNewestTenOnceEachWithLetterCase)
{
    struct Case
    {
        const char *name;
        QStringList added;
        QStringList expected;
    };
    QStringList eleven;
    for (int i = 1; i <= 11; ++i)
        eleven.append(QString("/s/%1.sql").arg(i));
    // "eleventh drops the oldest" adds /s/1.sql through /s/11.sql and expects /s/2.sql through
    // /s/11.sql, the newest ten. Comparison is case-sensitive, so /s/A.sql becomes a second entry.
    const Case cases[] = {
        {"one", {"/s/a.sql"}, {"/s/a.sql"}},
        {"in order of use", {"/s/a.sql", "/s/b.sql"}, {"/s/a.sql", "/s/b.sql"}},
        {"again moves to the end", {"/s/a.sql", "/s/b.sql", "/s/a.sql"}, {"/s/b.sql", "/s/a.sql"}},
        {"letter case makes another file", {"/s/a.sql", "/s/A.sql"}, {"/s/a.sql", "/s/A.sql"}},
        {"eleventh drops the oldest", eleven, eleven.mid(1)},
        {"empty name is ignored", {"/s/a.sql", ""}, {"/s/a.sql"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Reset before each case so every sequence starts from an empty list.
        SetUp();
        for (const QString &f : c.added)
            RecentFiles::AddtoLastFiles(f);
        EXPECT_EQ(RecentFiles::lastFiles(), c.expected);
        // The stored form ends every path with "\r\n", the last one included.
        EXPECT_EQ(Cfg::GetString(RecentFiles::LastFilesSetting), c.expected.join("\r\n") + "\r\n");
    }
}

TEST_F(RecentFilesTest, MissingFilesGetNoEntryAndKeepTheOthersInTheirSlots)
{
    const QString a = file("a.sql");
    const QString gone = file("gone.sql", false);
    const QString c = file("c.sql");
    // Slot 1 is preset to show that the missing second file does not overwrite it.
    RecentFiles::Last10Files()[1] = "/earlier/kept.sql";
    Cfg::SetString(RecentFiles::LastFilesSetting, a + "\r\n" + gone + "\r\n" + c + "\r\n");

    const QList<RecentFiles::Entry> entries = RecentFiles::LoadLastFiles();
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0].slot, 0);
    EXPECT_EQ(entries[0].caption, "Open a.sql");
    EXPECT_EQ(entries[0].hint, "Load file a.sql to SQL Editor");
    // Entries keep the slot of their line: c.sql was the third line, so its slot is 2 even though
    // it is the second entry.
    EXPECT_EQ(entries[1].slot, 2);
    EXPECT_EQ(entries[1].file, c);
    EXPECT_EQ(RecentFiles::Last10Files()[1], "/earlier/kept.sql");

    std::vector<std::unique_ptr<QAction>> commands;
    for (int i = 0; i < RecentFiles::MaxFiles; ++i) {
        commands.push_back(std::make_unique<QAction>());
        commands.back()->setVisible(false);
    }
    // The lookup turns an action name into a command by the number after its fourth character,
    // taken as one-based.
    RecentFiles::ReloadMenu([&](const QString &name) { return commands[name.mid(4).toInt() - 1].get(); });
    EXPECT_TRUE(commands[0]->isVisible());
    EXPECT_EQ(commands[0]->text(), "Open a.sql");
    EXPECT_EQ(commands[0]->toolTip(), "Load file a.sql to SQL Editor");
    EXPECT_EQ(commands[2]->data().toInt(), 2);
    EXPECT_TRUE(commands[1]->isVisible()) << "the slot kept its earlier file";
    // Slot 3 had neither a line nor an earlier file, so its action stays hidden.
    EXPECT_FALSE(commands[3]->isVisible());
}

TEST_F(RecentFilesTest, OnlyTheFirstTenLinesAreShown)
{
    QString lines;
    for (int i = 0; i < 12; ++i)
        lines += file(QString("f%1.sql").arg(i)) + "\r\n";
    Cfg::SetString(RecentFiles::LastFilesSetting, lines);
    const QList<RecentFiles::Entry> entries = RecentFiles::LoadLastFiles();
    // Twelve existing files are stored, but only f0 through f9 become entries.
    ASSERT_EQ(entries.size(), 10);
    EXPECT_EQ(entries.last().caption, "Open f9.sql");
}

} // namespace
