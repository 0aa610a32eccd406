/*
 * Drives the reports window (TRForm) through real mouse clicks and its named actions. SetUp builds
 * a report folder holding a simple report, a results folder with two files, a text file and a
 * hidden folder, and replaces text prompts and confirmations with recorded answers before showing
 * the window. TearDown destroys the window and requires that no error reached the handler. The
 * helpers find tree items by path, list all paths with a slash after folders, and click an item at
 * its visible centre.
 */
#include "shell/AllImages.h"
#include "tests/support/TestServices.h"
#include "tests/transfer/ReportFixture.h"
#include "transfer/report/TRForm.h"

#include <QAction>
#include <QFileInfo>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <memory>

namespace {

class ReportsWindow : public ReportFixture
{
protected:
    void SetUp() override
    {
        ReportFixture::SetUp();
        reports = ReportFiles::ReportDir();
        simple("sales.rep", "Sales", "SELECT 1");
        put(ReportFiles::ResultDir() + "sales.htm", "<HTML></HTML>");
        put(ReportFiles::ResultDir() + "style.css", "body {}");
        put(reports + "notes.txt", "kept here");
        // The hidden folder holds a file, so the tests can check that its contents are not listed.
        QDir().mkpath(reports + ".hidden");
        put(reports + ".hidden/inside.txt", "not listed");

        TestServices::Answers &answers = TestServices::get().answers;
        // Each prompt is recorded as caption|prompt|value, and the test's answer is returned; it
        // stays empty until a test sets it.
        answers.askText = [this](const QString &caption, const QString &prompt, const QString &value) {
            asked.append(caption + "|" + prompt + "|" + value);
            return answer;
        };
        // Every confirmation is recorded and answered yes.
        answers.confirm = [this](const QString &question) {
            asked.append(question);
            return true;
        };
        window = std::make_unique<TRForm>();
        window->resize(400, 500);
        window->show();
        // Clicks and item rectangles need the window on screen first.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    void TearDown() override
    {
        // The window goes before failures are checked, so errors raised while it closes are
        // counted too.
        window.reset();
        EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
        ReportFixture::TearDown();
    }

    QTreeWidgetItem *node(const QString &path) const
    {
        for (QTreeWidgetItemIterator it(window->CodeTree); *it; ++it) {
            if (TRForm::nodePath(*it) == path)
                return *it;
        }
        return nullptr;
    }

    QStringList paths() const
    {
        QStringList all;
        for (QTreeWidgetItemIterator it(window->CodeTree); *it; ++it)
            all.append(TRForm::nodePath(*it) + (TRForm::imageOf(*it) == TRForm::FolderImage ? "/" : ""));
        return all;
    }

    void click(const QString &path)
    {
        QTreeWidgetItem *item = node(path);
        ASSERT_TRUE(item) << path.toStdString();
        // visualItemRect is only meaningful for an item scrolled into view.
        window->CodeTree->scrollToItem(item);
        QTest::mouseClick(window->CodeTree->viewport(), Qt::LeftButton, {},
                          window->CodeTree->visualItemRect(item).center());
    }

    QString reports;
    std::unique_ptr<TRForm> window;
    QStringList asked;
    std::optional<QString> answer;
    // Times the main window's report builder command ran.
    static int builderShown() { return int(TestServices::get().calls.count("runMainCommand: ReportConfigurator")); }
};

TEST_F(ReportsWindow, ListsTheFolderTreeWithHiddenFoldersAsFiles)
{
    // ".hidden" has no slash: it is shown as a file and its inside.txt is not listed. The results
    // folder is listed with its children after it.
    EXPECT_EQ(paths(),
              (QStringList{".hidden", "notes.txt", "results/", "results/sales.htm", "results/style.css", "sales.rep"}));
    EXPECT_EQ(TRForm::imageOf(node(".hidden")), TRForm::FileImage);
    // The results folder starts expanded.
    EXPECT_TRUE(node("results")->isExpanded());
}

TEST_F(ReportsWindow, SelectingOpensReportsInTheBuilderAndOtherFilesOnTheDesktop)
{
    // A .rep file opens in the report builder and nothing reaches the desktop; other files go to
    // the desktop as OpenFile.
    click("sales.rep");
    EXPECT_EQ(builderShown(), 1);
    EXPECT_TRUE(desktop.calls.isEmpty());
    click("results/sales.htm");
    ASSERT_EQ(desktop.calls.size(), 1);
    EXPECT_EQ(desktop.calls.at(0).kind, RecordingDesktop::Kind::OpenFile);
    EXPECT_EQ(QFileInfo(desktop.calls.at(0).target), QFileInfo(ReportFiles::ResultDir() + "sales.htm"));
}

TEST_F(ReportsWindow, FindOpensTheFirstMatchInTreeOrder)
{
    window->Find("xyz");
    EXPECT_TRUE(desktop.calls.isEmpty());
    EXPECT_EQ(builderShown(), 0);
    // Matching ignores case: "S.H" finds sales.htm. The miss before it opened nothing.
    window->Find("S.H");
    ASSERT_EQ(desktop.calls.size(), 1);
    EXPECT_EQ(QFileInfo(desktop.calls.at(0).target), QFileInfo(ReportFiles::ResultDir() + "sales.htm"));

    // "SALES" matches both sales.htm and sales.rep; results/sales.htm comes first in tree order,
    // so it becomes current.
    answer = "SALES";
    window->action("FindInTemplate")->trigger();
    EXPECT_EQ(asked.last(), "Find in tree|Enter text to find|");
    EXPECT_EQ(window->CodeTree->currentItem(), node("results/sales.htm"));
}

TEST_F(ReportsWindow, RenameKeepsTheOldNameWhenTheNewOneIsTaken)
{
    window->CodeTree->setCurrentItem(node("notes.txt"));
    answer = "sales.rep";
    // "sales.rep" is taken, so notes.txt keeps its name and the existing report's content is
    // untouched.
    window->action("RenameTemplate")->trigger();
    EXPECT_EQ(asked.last(), "Rename|Enter new name|notes.txt");
    EXPECT_TRUE(node("notes.txt"));
    EXPECT_EQ(read(reports + "sales.rep").contains("<SQL>SELECT 1</SQL>"), true);

    window->CodeTree->setCurrentItem(node("notes.txt"));
    answer = "kept.txt";
    window->action("RenameTemplate")->trigger();
    EXPECT_FALSE(node("notes.txt"));
    EXPECT_EQ(read(reports + "kept.txt"), "kept here");
}

TEST_F(ReportsWindow, DeletesFilesButNotFolders)
{
    // A folder is not deleted, and no confirmation is even asked.
    window->CodeTree->setCurrentItem(node("results"));
    window->action("DeleteTemplate")->trigger();
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_TRUE(node("results"));

    window->CodeTree->setCurrentItem(node("notes.txt"));
    window->action("DeleteTemplate")->trigger();
    EXPECT_EQ(asked, QStringList{"Delete selected?"});
    EXPECT_FALSE(node("notes.txt"));
    EXPECT_FALSE(QFileInfo::exists(reports + "notes.txt"));
}

TEST_F(ReportsWindow, MissingFolderGivesAnEmptyTree)
{
    // With the report folder gone, reloading gives an empty tree, and TearDown still expects no
    // error.
    QDir(reports).removeRecursively();
    window->ReloadExecute();
    EXPECT_EQ(window->CodeTree->topLevelItemCount(), 0);
}

} // namespace
