/*
 * Runs the editor tab's rewrite and copy commands end to end on a TSQLForm connected to a
 * temporary SQLite database. SetUp creates the emp table, saves it as the connection "local",
 * records history entries and prompt values through TestServices, and shows the form with the
 * editor focused. Each command case sets text, caret and selection, triggers the action found by
 * object name, and then checks the editor text, the clipboard and the history. Other tests check
 * that shortcuts are unique, that a key reaches its command, and how the context menu groups the
 * commands.
 */
#include "connections/ConnectionStore.h"
#include "foundation/settings/Cfg.h"
#include "foundation/settings/DataDir.h"
#include "platform/ado/TADOCommand.h"
#include "platform/ado/TADOConnection.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestDatabases.h"
#include "tests/support/TestServices.h"
#include "workbench/rewrite/EditorRewriteCommands.h"
#include "workbench/sqlform/TSQLForm.h"

#include <gtest/gtest.h>

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QTest>

#include <memory>
#include <optional>

namespace {

// An editor tab on a SQLite database that holds emp(empno, ename).
class SqlRewriteTabTest : public testing::Test
{
protected:
    void SetUp() override
    {
        DataDir::SetFolders({QString(), m_dir.path(), m_dir.path()});
        Cfg::Reset();
        // The inner scope ends the setup connection and command before the form connects.
        const QString database = m_dir.file("rewrite.db");
        {
            TADOConnection connection;
            connection.setConnectionString(TestDatabases::sqliteOdbcString(database));
            connection.open();
            TADOCommand command(&connection);
            command.setCommandText("create table emp (empno integer, ename text)");
            command.execute();
        }
        SaveCustomConnection("local", TestDatabases::sqliteOdbcString(database), QString());
        // Each rewrite records the prior text in history; the zero-row and empty-connection checks
        // run inside every call.
        TestServices::get().answers.addToHistory = [this](const QString &statement, const QDateTime &, qint32 rows,
                                                          const QString &, const QString &connection) {
            history.append(statement);
            EXPECT_EQ(rows, 0);
            EXPECT_TRUE(connection.isEmpty());
        };
        // Records the value each prompt offers and answers with the answer field, where nullopt
        // cancels.
        TestServices::get().answers.askText = [this](const QString &, const QString &,
                                                     const QString &text) -> std::optional<QString> {
            asked.append(text);
            return answer;
        };
        form = std::make_unique<TSQLForm>();
        form->UpdateConnection("local");
        form->resize(800, 600);
        form->show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        // Focus on the scintilla widget lets the key test reach the tab's shortcuts.
        form->GSQL->scintilla()->setFocus();
    }

    void TearDown() override
    {
        form.reset();
        Cfg::Reset();
        DataDir::Reset();
    }

    // Looks a command up by object name; the result is nullptr when the tab has none.
    QAction *command(const char *name) const { return form->findChild<QAction *>(QString::fromUtf8(name)); }

    TempDir m_dir;
    std::unique_ptr<TSQLForm> form;
    QStringList history;
    QStringList asked;
    std::optional<QString> answer;
};

struct CommandCase
{
    const char *name;
    const char *command;
    const char *text;
    int selectFrom; // -1: no selection
    int selectLength;
    int caret;
    // The prompt's answer; nullopt cancels it.
    std::optional<const char *> answer;
    const char *expected;
    // Null for commands that leave the clipboard alone.
    const char *clipboard; // nullptr: not a copy command
};

// The expected texts show that rewrites end lines with CRLF: DeleteEmptyLines turns "a\n\nb" into
// "a\r\nb\r\n". FormatStr with a selection leaves "select 1;\n" in front untouched, and the copy
// commands leave the editor unchanged.
const CommandCase commandCases[] = {
    {"SelectFieldsFromTheTable", "RefSelectFields", "select * from emp", -1, 0, 0, std::nullopt,
     "select  empno, ename from emp\r\n", nullptr},
    {"InsertFieldsFromTheTable", "RefInsertToFields", "insert into emp values (1, 'a')", -1, 0, 0, std::nullopt,
     "insert into emp ( empno, ename) values (1, 'a')\r\n", nullptr},
    {"FormatOnlyTheSelection", "FormatStr", "select 1;\nselect a from t", 10, 17, 0, std::nullopt,
     "select 1;\n\r\n\tselect a \r\nfrom\r\n\tt", nullptr},
    {"RenameWordAtCaret", "RefRename", "select * from emp where x = 1", -1, 0, 15, "dept",
     "select * from dept where x = 1", nullptr},
    {"RenameCancelled", "RefRename", "select * from emp", -1, 0, 15, std::nullopt, "select * from emp", nullptr},
    {"DeleteSymbol", "DeleteSome", "a;b;", -1, 0, 0, ";", "ab", nullptr},
    {"DeleteEmptyLines", "DeleteLines", "a\n\nb", -1, 0, 0, std::nullopt, "a\r\nb\r\n", nullptr},
    {"CopyAsDelphi", "CopyAsDelphi", "select 'a'", -1, 0, 0, std::nullopt, "select 'a'", "'select ''a'''\r\n"},
    {"CopyAsCOfSelection", "CopyAsCPP", "select \"A\" from t", 7, 3, 0, std::nullopt, "select \"A\" from t",
     "\"\\\"A\\\"\"\r\n"},
    {"CopyAsPHP", "SQLTOPHP", "it's", -1, 0, 0, std::nullopt, "it's", "'it\\'s'"},
    {"CopyAsJava", "CopyasJAVA", "say \"hi\"", -1, 0, 0, std::nullopt, "say \"hi\"", "\"say \\\"hi\\\"\""},
};

class SqlRewriteTabCommandTest : public SqlRewriteTabTest, public testing::WithParamInterface<CommandCase>
{
};

TEST_P(SqlRewriteTabCommandTest, RewritesTheEditorText)
{
    const CommandCase &c = GetParam();
    // Cleared so a copy case cannot pass on what an earlier case left behind.
    QGuiApplication::clipboard()->clear();
    form->setText(QString::fromUtf8(c.text));
    form->GSQL->setCaretPosition(c.caret);
    if (c.selectFrom >= 0)
        form->GSQL->setSelection(c.selectFrom, c.selectLength);
    answer = c.answer ? std::optional<QString>(QString::fromUtf8(*c.answer)) : std::nullopt;
    // For plain rewrites, history should hold exactly this text from before the command.
    const QString before = form->GetText();

    ASSERT_NE(command(c.command), nullptr);
    command(c.command)->trigger();

    EXPECT_EQ(form->GSQL->text(), QString::fromUtf8(c.expected));
    if (c.clipboard) {
        EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8(c.clipboard));
        EXPECT_TRUE(history.isEmpty());
    } else if (c.command == std::string_view("RefRename")) {
        // Rename works on the word at the caret, which it selects first.
        EXPECT_EQ(history, QStringList{"emp"});
        EXPECT_EQ(asked, QStringList{"emp"});
    } else {
        EXPECT_EQ(history, QStringList{before});
    }
}

INSTANTIATE_TEST_SUITE_P(Commands, SqlRewriteTabCommandTest, testing::ValuesIn(commandCases),
                         [](const testing::TestParamInfo<CommandCase> &info) { return info.param.name; });

TEST_F(SqlRewriteTabTest, ShortcutsAreUniqueOnTheTab)
{
    QStringList seen;
    for (QAction *action : form->actions()) {
        if (action->shortcut().isEmpty())
            continue;
        const QString key = action->shortcut().toString();
        EXPECT_FALSE(seen.contains(key)) << key.toStdString();
        seen.append(key);
    }
    const QKeySequence selectAll(Qt::CTRL | Qt::SHIFT | Qt::ALT | Qt::Key_A);
    // Select all takes Ctrl+Shift+Alt+A. The delete-comment command has no key, and no tab in its
    // text, so no key label appears in its menu entry.
    EXPECT_EQ(command("RefSelectAll")->shortcut(), selectAll);
    EXPECT_TRUE(command("RefactorDeleteComment")->shortcut().isEmpty());
    EXPECT_FALSE(command("RefactorDeleteComment")->text().contains(u'\t'));
}

TEST_F(SqlRewriteTabTest, KeyReachesTheCommand)
{
    form->setText("a");
    // The result, "a", a blank line and "a" again, shows the key reached a command rather than
    // being typed.
    QTest::keyClick(form->GSQL->scintilla(), Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(form->GSQL->text(), "a\r\n\r\na\r\n");
}

TEST_F(SqlRewriteTabTest, ContextMenuHoldsTheCommands)
{
    QStringList submenus;
    for (QAction *entry : form->SQLMenu->actions()) {
        if (entry->menu())
            submenus.append(entry->text());
    }
    EXPECT_TRUE(submenus.contains("Refactor"));
    EXPECT_TRUE(submenus.contains("Clipboard"));
    // findChildren also searches nested menus, so FormatStr counts wherever it sits below SQLMenu.
    const QList<QMenu *> menus = form->SQLMenu->findChildren<QMenu *>();
    bool formatListed = false;
    for (const QMenu *menu : menus)
        formatListed = formatListed || menu->actions().contains(command("FormatStr"));
    EXPECT_TRUE(formatListed);
    // SQLBuilder is a direct entry of the context menu, not one inside a submenu.
    EXPECT_TRUE(form->SQLMenu->actions().contains(command("SQLBuilder")));
}

} // namespace
