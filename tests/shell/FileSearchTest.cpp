/*
 * Tests the file search walk and word match in FileSearch, and the TFileFindForm built on them.
 * The fixture builds a fresh temporary tree for each test, with Cfg reset before and after, and
 * its search() runs SearchInDirectory with a Query of folder, word and extension and a sink whose
 * found callback collects each path relative to the tree, sorted. Parameterised cases fix how
 * extensions and words match and how a word lying across two read pieces is still found. The form
 * tests drive the find and stop buttons and wait for the searchEnded signal before checking the
 * results, status line and saved inputs.
 */
#include "shell/filesearch/FileSearch.h"
#include "foundation/settings/Cfg.h"
#include "foundation/text/MessagesTable.h"
#include "foundation/text/Translation.h"
#include "shell/filesearch/TFileFindForm.h"
#include "tests/support/TempDir.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <unistd.h>

#include <memory>

namespace {

// A small tree: files of several types, a word as a whole word and as the start of a longer one, a hidden folder
// and a link back to the top.
class FileSearchTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The form stores its inputs in Cfg, so settings from an earlier test would otherwise
        // change this one.
        Cfg::Reset();
        write("a.sql", "select * from users;");
        write("b.SQL", "users");
        write("c.sqlite", "users");
        write("noext", "users");
        write("sub/d.sql", "usersx and superusers");
        write("sub/e.sql", "delete from USERS");
        write("sub/deeper/f.sql", "");
        write(".hidden/g.sql", "users");
        // loop links back to the top and link.sql to a file: the expected lists hold link.sql but
        // nothing under loop/ or .hidden/.
        QFile::link(dir.path(), dir.file("loop"));
        QFile::link(dir.file("a.sql"), dir.file("link.sql"));
    }
    void TearDown() override { Cfg::Reset(); }

    void write(const QString &name, const QByteArray &text)
    {
        QDir().mkpath(QFileInfo(dir.file(name)).absolutePath());
        put(dir.file(name), text);
    }

    // The found files relative to the tree, sorted.
    QStringList search(const QString &extension, const QString &word, const QString &folder = QString())
    {
        // Without a folder the tree's own path with a final slash is searched.
        FileSearch::Query query{folder.isEmpty() ? dir.path() + u'/' : folder, word, extension};
        // Never set here, so the walk runs to its end.
        std::atomic<bool> stop = false;
        QStringList found;
        FileSearch::Sink sink;
        sink.found = [&](const QString &path) { found.append(relative(path)); };
        FileSearch::SearchInDirectory(query, stop, sink);
        found.sort();
        return found;
    }

    QString relative(const QString &path) const { return QDir(dir.path()).relativeFilePath(path); }

    TempDir dir;
};

struct WalkCase
{
    const char *name;
    const char *extension;
    const char *word;
    // Paths relative to the tree, sorted as search() returns them.
    QStringList expected;
};

class FileSearchWalkTest : public FileSearchTest, public testing::WithParamInterface<WalkCase>
{
};

TEST_P(FileSearchWalkTest, FindsFilesOfTheTypeHoldingTheWord)
{
    const WalkCase &c = GetParam();
    EXPECT_EQ(search(QString::fromUtf8(c.extension), QString::fromUtf8(c.word)), c.expected);
}

// Extensions match case by case: ".sql" misses b.SQL and c.sqlite. Words match whole and in any
// case: d.sql holds only "usersx" and "superusers", so "users" misses it while e.sql's "USERS"
// counts. With no word every file of the type is listed, the empty f.sql too; an empty extension
// finds only noext.
INSTANTIATE_TEST_SUITE_P(
    Cases, FileSearchWalkTest,
    testing::Values(
        WalkCase{"AnyFileOfTheType", ".sql", "", {"a.sql", "link.sql", "sub/d.sql", "sub/deeper/f.sql", "sub/e.sql"}},
        WalkCase{"ExtensionCaseCounts", ".SQL", "", {"b.SQL"}}, WalkCase{"OtherType", ".sqlite", "users", {"c.sqlite"}},
        WalkCase{"WholeWordAnyCase", ".sql", "users", {"a.sql", "link.sql", "sub/e.sql"}},
        WalkCase{"UpperCaseWord", ".sql", "USERS", {"a.sql", "link.sql", "sub/e.sql"}},
        WalkCase{"StartOfALongerWordIsNoMatch", ".sql", "user", {}}, WalkCase{"NoExtension", "", "", {"noext"}}),
    [](const testing::TestParamInfo<WalkCase> &info) { return std::string(info.param.name); });

TEST_F(FileSearchTest, AFolderWithoutItsFinalSlashIsSearchedItself)
{
    EXPECT_EQ(search(QStringLiteral(".sql"), QStringLiteral("users"), dir.file(QStringLiteral("sub"))),
              QStringList{QStringLiteral("sub/e.sql")});
}

TEST_F(FileSearchTest, AFolderThatCannotBeListedIsSkipped)
{
    // Running as root ignores the permissions, so the case is skipped there.
    if (geteuid() == 0)
        GTEST_SKIP() << "permissions do not keep the administrator out";
    // Write-only: sub cannot be listed, so nothing below it is found.
    QFile::setPermissions(dir.file(QStringLiteral("sub")), QFileDevice::WriteOwner);
    const QStringList found = search(QStringLiteral(".sql"), QString());
    // Permissions are restored before the check so the temporary tree can still be removed.
    QFile::setPermissions(dir.file(QStringLiteral("sub")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(found, (QStringList{QStringLiteral("a.sql"), QStringLiteral("link.sql")}));
}

TEST_F(FileSearchTest, TheWalkEndsAtTheNextEntryOnceStopped)
{
    FileSearch::Query query{dir.path(), QString(), QStringLiteral(".sql")};
    std::atomic<bool> stop = false;
    QStringList found;
    FileSearch::Sink sink;
    // Setting stop on the first find leaves exactly one path reported, so the flag is checked
    // before each further entry.
    sink.found = [&](const QString &path) {
        found.append(path);
        stop = true;
    };
    FileSearch::SearchInDirectory(query, stop, sink);
    EXPECT_EQ(found.size(), 1);
}

struct SeamCase
{
    const char *name;
    qint64 offset; // where the word starts
    const char *before;
    const char *after;
    bool expected;
};

class FileSearchSeamTest : public testing::TestWithParam<SeamCase>
{
};

// Files are read in pieces of some megabytes; a word across the seam of two pieces or at the very end still counts.
TEST_P(FileSearchSeamTest, FindsTheWordWhereverItLies)
{
    const SeamCase &c = GetParam();
    TempDir dir;
    // The file is offset x's, then before, "needle" and after.
    QByteArray text(c.offset, 'x');
    text.append(c.before).append("needle").append(c.after);
    const QString file = dir.file(QStringLiteral("big.sql"));
    put(file, text);
    const std::atomic<bool> stop = false;
    // The word is searched in upper case while the file holds it in lower case, so case is
    // ignored.
    EXPECT_EQ(FileSearch::containsWord(file, QStringLiteral("NEEDLE"), stop), c.expected);
}

// Four MiB, 4,194,304 bytes, the piece size the cases assume. With offset Seam - 4 the space sits
// at Seam - 4 and "needle" spans Seam - 3 to Seam + 2, across the seam; with Seam - 1 the space
// ends the first piece and the word opens the second.
constexpr qint64 Seam = 4 * 1024 * 1024;

// "s" after or "x" before joins the needle to a longer word, which is no match.
INSTANTIATE_TEST_SUITE_P(Cases, FileSearchSeamTest,
                         testing::Values(SeamCase{"AcrossTheSeam", Seam - 4, " ", " tail", true},
                                         SeamCase{"RightAfterTheSeam", Seam - 1, " ", " tail", true},
                                         SeamCase{"AtTheEnd", Seam + 100, " ", "", true},
                                         SeamCase{"LongerWordAcrossTheSeam", Seam - 4, " ", "s tail", false},
                                         SeamCase{"LongerWordBeforeIt", Seam - 4, "x", " tail", false}),
                         [](const testing::TestParamInfo<SeamCase> &info) { return std::string(info.param.name); });

class FileFindFormTest : public FileSearchTest
{
protected:
    void SetUp() override
    {
        FileSearchTest::SetUp();
        // The form starts with the tree, ".sql" and "users", the same search as the
        // WholeWordAnyCase case.
        form = std::make_unique<TFileFindForm>();
        form->show();
        form->FDir->setText(dir.path() + u'/');
        form->FileFilter->setCurrentText(QStringLiteral(".sql"));
        form->Find->setText(QStringLiteral("users"));
    }
    void TearDown() override
    {
        // The form is destroyed before Cfg is reset, since destroying it stores its inputs.
        form.reset();
        FileSearchTest::TearDown();
    }

    void find()
    {
        // The spy is made before the click so a quick searchEnded is not missed; the wait allows
        // ten seconds.
        QSignalSpy ended(form.get(), &TFileFindForm::searchEnded);
        QTest::mouseClick(form->FindButton, Qt::LeftButton);
        ASSERT_TRUE(ended.wait(10000));
    }

    QStringList results() const
    {
        QStringList paths;
        for (const QString &path : form->results())
            paths.append(relative(path));
        return paths;
    }

    std::unique_ptr<TFileFindForm> form;
};

TEST_F(FileFindFormTest, ListsTheFoundFilesAndTheCount)
{
    find();
    EXPECT_EQ(results(), (QStringList{"a.sql", "link.sql", "sub/e.sql"}));
    // The status starts with a space and counts the three files found.
    EXPECT_EQ(form->Status->text(), QStringLiteral(" Search complete. Count: 3"));
    EXPECT_TRUE(form->FindButton->isEnabled());
    EXPECT_FALSE(form->StopButton->isEnabled());
}

TEST_F(FileFindFormTest, TheCountHasOneColonWithTheBuiltInTexts)
{
    MessagesTable table;
    Translation::setMessagesTable(&table);
    // The status must read the same with a MessagesTable installed as with the built-in texts.
    find();
    Translation::setMessagesTable(nullptr);
    EXPECT_EQ(form->Status->text(), QStringLiteral(" Search complete. Count: 3"));
}

TEST_F(FileFindFormTest, ClearResultDecidesWhetherASecondSearchAppends)
{
    find();
    form->ClearResult->setChecked(false);
    form->Find->setText(QString());
    form->FileFilter->setCurrentText(QStringLiteral(".SQL"));
    find();
    // With ClearResult off the second search, any file of type ".SQL", appends b.SQL after the
    // earlier three; switched on, the list holds only the new search.
    EXPECT_EQ(results(), (QStringList{"a.sql", "link.sql", "sub/e.sql", "b.SQL"}));
    form->ClearResult->setChecked(true);
    find();
    EXPECT_EQ(results(), QStringList{"b.SQL"});
}

TEST_F(FileFindFormTest, StopEndsTheSearchAndIgnoresWhatTheWalkStillSends)
{
    QSignalSpy ended(form.get(), &TFileFindForm::searchEnded);
    QTest::mouseClick(form->FindButton, Qt::LeftButton);
    EXPECT_FALSE(form->FindButton->isEnabled());
    ASSERT_TRUE(form->StopButton->isEnabled());
    // Stop ends the search at once: searchEnded is emitted and the buttons swap back before the
    // walk has finished.
    QTest::mouseClick(form->StopButton, Qt::LeftButton);
    EXPECT_EQ(ended.count(), 1);
    EXPECT_EQ(form->Status->text(), QStringLiteral("Terminated by user ..."));
    EXPECT_TRUE(form->FindButton->isEnabled());
    EXPECT_FALSE(form->StopButton->isEnabled());
    // Whatever the stopped walk posted before it saw the request is dropped.
    QTRY_VERIFY_WITH_TIMEOUT(form->search().idle(), 10000);
    EXPECT_TRUE(form->results().isEmpty());
    EXPECT_EQ(form->Status->text(), QStringLiteral("Terminated by user ..."));
    EXPECT_EQ(ended.count(), 1);
}

TEST_F(FileFindFormTest, InputsAreKeptUnderTheControlNames)
{
    form->ClearResult->setChecked(false);
    // Destroying the form stores each input in Cfg under its widget's name; a new form reads them
    // back.
    form.reset();
    EXPECT_EQ(Cfg::GetString(QStringLiteral("FDir"), QString()), dir.path() + u'/');
    EXPECT_EQ(Cfg::GetString(QStringLiteral("Find"), QString()), QStringLiteral("users"));
    EXPECT_EQ(Cfg::GetString(QStringLiteral("FileFilter"), QString()), QStringLiteral(".sql"));
    EXPECT_FALSE(Cfg::GetBool(QStringLiteral("ClearResult"), true));
    TFileFindForm again;
    EXPECT_EQ(again.FDir->text(), dir.path() + u'/');
    EXPECT_FALSE(again.ClearResult->isChecked());
}

} // namespace
