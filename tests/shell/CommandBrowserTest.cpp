/*
 * Tests the command browser against menu bars. MenuCommands turns a bar into a flat list of
 * visible commands, filters that list by text and runs commands by caption. TShotForm shows the
 * list in a tree with a find box, a hint pane and count, clear and find buttons. The fixture
 * builds a small bar whose actions record their status tip in `ran` when triggered, so each test
 * can tell which command ran. The last test opens the real main window and checks that the browser
 * lists every visible command of the bar's menus and runs one through its handler.
 */
#include "foundation/settings/Cfg.h"
#include "platform/registry/Registry.h"
#include "shell/ActionTable.h"
#include "shell/FormControl.h"
#include "shell/FormFactory.h"
#include "shell/TAForm.h"
#include "shell/commandbrowser/MenuCommands.h"
#include "shell/commandbrowser/TShotForm.h"
#include "shell/commands/MainCommands.h"
#include "tests/support/TestServices.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Captions in list order, so a whole list can be checked in one comparison.
QStringList captions(const QList<MenuRow> &rows)
{
    QStringList result;
    for (const MenuRow &row : rows)
        result.append(row.caption);
    return result;
}

// Only top-level items are read, because the browser lists its rows flat; column 0 holds the
// caption.
QStringList captions(const QTreeWidget *tree)
{
    QStringList result;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        result.append(tree->topLevelItem(i)->text(0));
    return result;
}

// A small menu bar: File (Open, a separator, a hidden Secret, the sub-menu Recent with Last), a hidden sub-menu
// Extra with a second Open, and Edit with Undo.
class CommandBrowserTest : public testing::Test
{
protected:
    // "On the bar" sits directly on the bar rather than in a menu, and the list test expects it to
    // be left out. Undo's shortcut is only written after a tab in its text.
    void SetUp() override
    {
        QMenu *file = bar.addMenu("&File");
        add(file, "&Open", "Ctrl+O", "Opens a file");
        file->addSeparator();
        add(file, "Secret", "", "")->setVisible(false);
        QMenu *recent = file->addMenu("&Recent");
        add(recent, "Last", "", "The last file");
        QMenu *extra = file->addMenu("Extra");
        extra->menuAction()->setVisible(false);
        add(extra, "Open", "", "Opens it again");
        add(extra, "Hidden child", "", "");
        QMenu *edit = bar.addMenu("&Edit");
        add(edit, "&Undo\tCtrl+Z", "", "Undoes");
        bar.addAction("On the bar");
    }

    QAction *add(QMenu *menu, const QString &caption, const QString &key, const QString &hint)
    {
        QAction *action = menu->addAction(caption);
        action->setShortcut(QKeySequence(key));
        action->setStatusTip(hint);
        // Each action appends its own status tip, so the two actions called Open can be told apart
        // in `ran` by their hints.
        QObject::connect(action, &QAction::triggered, [this, action] { ran.append(action->statusTip()); });
        return action;
    }

    QMenuBar bar;
    QStringList ran;
};

// The separator, the hidden Secret and the hidden Extra menu with both its children give no rows.
// The submenu Recent is a row of its own with an empty hint, and ampersands are dropped from
// captions and groups.
TEST_F(CommandBrowserTest, ListHoldsVisibleCommandsWithKeysHintsAndGroups)
{
    const QList<MenuRow> rows = MenuCommands::CreateList(&bar);
    EXPECT_EQ(captions(rows), QStringList({"Open", "Recent", "Last", "Undo"}));
    // The key is shown as native text, so the expectation is built the same way rather than spelt
    // out.
    EXPECT_EQ(rows[0].hotKey, QKeySequence("Ctrl+O").toString(QKeySequence::NativeText));
    EXPECT_EQ(rows[0].hint, "Opens a file");
    EXPECT_EQ(rows[0].group, "File");
    // A command's group is the title of the menu that holds it, which for Last is the submenu
    // Recent rather than File.
    EXPECT_EQ(rows[2].group, "Recent");
    // Undo has no shortcut set, so this key can only come from the text after the tab in its
    // caption.
    EXPECT_EQ(rows[3].hotKey, "Ctrl+Z");
    EXPECT_TRUE(rows[1].hint.isEmpty());
}

// Filtering needs a match anywhere in the caption: "e" keeps Open and Recent but not Undo. Empty
// text keeps no rows at all, not every row.
TEST_F(CommandBrowserTest, FilterIgnoresLetterCaseAndEmptyTextKeepsNothing)
{
    const QList<MenuRow> rows = MenuCommands::CreateList(&bar);
    const struct
    {
        const char *text;
        QStringList kept;
    } cases[] = {
        {"OPE", {"Open"}}, {"e", {"Open", "Recent"}}, {"ast", {"Last"}}, {"", {}}, {"nothing", {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(captions(MenuCommands::Filter(rows, c.text)), c.kept) << c.text;
}

// Running by name needs the exact caption with the same letter case. It runs both Opens, including
// the one in the hidden Extra menu, and returns how many it ran. The hidden Secret and the submenu
// Recent run nothing, so 0 comes back.
TEST_F(CommandBrowserTest, RunByNameRunsEveryVisibleMatchAlsoInHiddenMenus)
{
    EXPECT_EQ(MenuCommands::ExecByName("Open", &bar), 2);
    EXPECT_EQ(ran, QStringList({"Opens a file", "Opens it again"}));
    ran.clear();
    EXPECT_EQ(MenuCommands::ExecByName("Secret", &bar), 0);
    EXPECT_EQ(MenuCommands::ExecByName("Recent", &bar), 0);
    EXPECT_EQ(MenuCommands::ExecByName("open", &bar), 0);
    EXPECT_TRUE(ran.isEmpty());
}

// Find fills the search box, shows the window and lists the matches for "o": Open and Undo.
TEST_F(CommandBrowserTest, WindowFindsCountsShowsHintsAndRunsOnDoubleClick)
{
    TShotForm form(&bar);
    form.Find("o");
    ASSERT_TRUE(form.isVisible());
    EXPECT_EQ(form.FindText->text(), "o");
    EXPECT_EQ(captions(form.TreeMenu), QStringList({"Open", "Undo"}));
    // The second row carries this tinted background.
    EXPECT_EQ(form.TreeMenu->topLevelItem(1)->background(0).color(), QColor(0xFF, 0xFB, 0xF0));

    // A second search while the window is open leaves its list alone.
    form.Find("Last");
    EXPECT_EQ(captions(form.TreeMenu), QStringList({"Open", "Undo"}));

    QTreeWidgetItem *open = form.TreeMenu->topLevelItem(0);
    const QRect place = form.TreeMenu->visualItemRect(open);
    QTest::mouseClick(form.TreeMenu->viewport(), Qt::LeftButton, {}, place.center());
    EXPECT_EQ(form.EHint->toPlainText(), "Opens a file");
    // The key label takes its text from column 1 of the clicked row.
    EXPECT_EQ(form.Htext->text(), open->text(1));
    // A double-click runs by caption, so both commands called Open run, as with ExecByName.
    QTest::mouseDClick(form.TreeMenu->viewport(), Qt::LeftButton, {}, place.center());
    EXPECT_EQ(ran, QStringList({"Opens a file", "Opens it again"}));

    form.CountButton->click();
    // The count goes through the message service; two rows are listed when it is asked for.
    EXPECT_EQ(TestServices::get().messageTexts(), QStringList{"Count : 2"});
    form.ClearButton->click();
    EXPECT_TRUE(form.FindText->text().isEmpty());
    // Clearing empties the search text and brings back the whole list of four rows.
    EXPECT_EQ(form.TreeMenu->topLevelItemCount(), 4);
    form.FindButton->click();
    // Searching with an empty box lists nothing, following Filter's rule for empty text.
    EXPECT_EQ(form.TreeMenu->topLevelItemCount(), 0);

    QTest::keyClick(&form, Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible());
}

// The real main window: every command of its menus is listed, and running one calls its handler.
TEST(CommandBrowserMainWindowTest, ListsTheMainMenuAndRunsItsCommands)
{
    // Global state is reset here and restored after the window is gone. Errors are collected
    // instead of shown, and the WebSite command gets a counting handler.
    Cfg::Reset();
    QStringList failures;
    const auto previous =
        FormControl::setErrorHandler([&](const QString &message, const QString &) { failures.append(message); });
    int calls = 0;
    MainCommands::setHandler("WebSite", [&](QAction *) { ++calls; });
    FormControl::Arguments() = {QStringLiteral("-nologo")};
    {
        TAForm main;
        TShotForm form(main.ActionMenuBar, &main);
        form.show();
        QStringList listed = captions(form.TreeMenu);
        int inMenus = 0;
        // A command counts only if it sits in a visible menu that hangs directly on the menu bar,
        // and is visible itself.
        for (QAction *action : main.actLst->actions()) {
            bool shownInBar = false;
            for (QObject *holder : action->associatedObjects()) {
                const auto *menu = qobject_cast<QMenu *>(holder);
                shownInBar = shownInBar || (menu && menu->menuAction()->isVisible() &&
                                            main.ActionMenuBar->actions().contains(menu->menuAction()));
            }
            if (!shownInBar || !action->isVisible())
                continue;
            ++inMenus;
            EXPECT_TRUE(listed.contains(MenuCommands::Caption(action))) << action->objectName().toStdString();
        }
        // Guards against the loop passing while checking nothing.
        EXPECT_GT(inMenus, 50);

        // Column 2 holds the hint and column 3 the group.
        const QList<QTreeWidgetItem *> home = form.TreeMenu->findItems("Home page", Qt::MatchExactly);
        EXPECT_EQ(home.size(), 1);
        for (const QTreeWidgetItem *row : home) {
            EXPECT_EQ(row->text(3), "Help");
            EXPECT_EQ(row->text(2), "Opens the program's home page");
        }
        // Found by its caption and run from the only row left.
        form.FindText->setText("home PAGE");
        form.FindButton->click();
        EXPECT_EQ(form.TreeMenu->topLevelItemCount(), 1);
        if (QTreeWidgetItem *row = form.TreeMenu->topLevelItem(0))
            emit form.TreeMenu->itemDoubleClicked(row, 0);
        EXPECT_EQ(calls, 1);
    }
    MainCommands::removeHandler("WebSite");
    FormControl::Arguments().clear();
    FormControl::setErrorHandler(previous);
    EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
    Cfg::Reset();
}

} // namespace
