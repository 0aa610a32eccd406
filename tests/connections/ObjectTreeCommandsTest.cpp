/*
 * Drives the object tree's context menus and commands on the real main window and checks their
 * results. It checks the entries of each menu, the statement written into a new editor tab, the
 * prompts and confirmations, and that generated statements run on SQLite and, in the server tests,
 * on PostgreSQL and MariaDB. Documents are FakeDocuments that keep their text and count
 * executions. Tests publish the selection with DataDir::SetSelectedObject, trigger an entry by
 * caption through the menus that TConnectCenter::host() returns, and read the open documents back
 * from FormFactory. The prompt and confirm services answer from the fixture's answer and confirm
 * fields and record what was asked.
 */
#include "connections/treecommands/ObjectTreeCommands.h"
#include "connections/tree/TConnectCenter.h"
#include "connections/treecommands/ObjectTreeStatements.h"
#include "foundation/settings/Cfg.h"
#include "foundation/settings/DataDir.h"
#include "foundation/settings/SelectionKind.h"
#include "platform/ado/TADOConnection.h"
#include "shell/ActionTable.h"
#include "shell/FormControl.h"
#include "shell/FormFactory.h"
#include "shell/TAForm.h"
#include "shell/commands/MainCommands.h"
#include "tests/connections/TreeFixture.h"
#include "tests/shell/FakeDocument.h"
#include "tests/support/TestServices.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QProcessEnvironment>
#include <QTabWidget>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

// The real main window with the tree's commands and menus; documents are fakes that keep their text.
class ObjectTreeCommandsTest : public TreeFixture
{
protected:
    void SetUp() override
    {
        TreeFixture::SetUp();
        Cfg::Reset();
        // Saved before ObjectTreeCommands::install runs, so TearDown can put the pane host back as
        // it was, and the menu test can compare names the tree does not own against the earlier
        // hook.
        m_savedPaneHost = TConnectCenter::host();
        m_previousHandler =
            FormControl::setErrorHandler([this](const QString &message, const QString &) { errors.append(message); });
        // Every document kind the commands open gets a creator that returns a FakeDocument, so
        // opening a table, form or editor touches no real window or database.
        for (DocumentKind kind : {DocumentKind::SqlEditor, DocumentKind::Table, DocumentKind::Form})
            FormFactory::registerCreator(
                kind, [kind](const DocumentArgs &args) -> IDocumentForm * { return new FakeDocument(kind, args); });
        main = std::make_unique<TAForm>();
        // Commands are registered and installed on this main window; the menus that trigger() and
        // the menu test read come from here.
        ObjectTreeCommands::registerCommands();
        ObjectTreeCommands::install(*main);
        // Records "caption/prompt" and returns answer; a std::nullopt answer acts as a cancelled
        // prompt, which in the "cancelled" case opens no document.
        TestServices::get().answers.askText = [this](const QString &caption, const QString &prompt, const QString &) {
            asked.append(caption + "/" + prompt);
            return answer;
        };
        // Records the question and returns confirm, which starts out false, so any drop that asks
        // is refused unless a case says yes.
        TestServices::get().answers.confirm = [this](const QString &question) {
            confirmed.append(question);
            return confirm;
        };
    }

    void TearDown() override
    {
        // The window goes first, then the factory's documents and creators, mirroring SetUp in
        // reverse.
        main.reset();
        FormFactory::reset();
        for (DocumentKind kind : {DocumentKind::SqlEditor, DocumentKind::Table, DocumentKind::Form})
            FormFactory::unregisterCreator(kind);
        TConnectCenter::host() = m_savedPaneHost;
        FormControl::setErrorHandler(m_previousHandler);
        Cfg::Reset();
        TreeFixture::TearDown();
    }

    // Separators become "-", the form the MenuCase entries use.
    static QStringList captions(const QMenu *menu)
    {
        QStringList result;
        for (const QAction *action : menu->actions())
            result.append(action->isSeparator() ? QStringLiteral("-") : action->text());
        return result;
    }

    // Documents of the strip in page order: kind letter and text.
    QStringList documents() const
    {
        QStringList result;
        for (IDocumentForm *document : FormFactory::documents()) {
            const char *kind = document->kind() == DocumentKind::SqlEditor ? "sql"
                               : document->kind() == DocumentKind::Table   ? "table"
                                                                           : "form";
            result.append(QString::fromLatin1(kind) + ": " + document->text());
        }
        return result;
    }

    // Null when no document is open, and also when the last one is not a FakeDocument, since
    // dynamic_cast fails.
    FakeDocument *lastDocument() const
    {
        const QList<IDocumentForm *> all = FormFactory::documents();
        return all.isEmpty() ? nullptr : dynamic_cast<FakeDocument *>(all.last());
    }

    // Fires the first entry whose caption matches exactly. A disabled entry or a missing one fails
    // the test, but an ASSERT or FAIL here returns only from this helper, so the calling test goes
    // on running.
    void trigger(const QString &menuName, const QString &caption) const
    {
        QMenu *menu = TConnectCenter::host().objectMenu(menuName);
        ASSERT_TRUE(menu) << menuName.toStdString();
        for (QAction *action : menu->actions()) {
            if (action->text() == caption) {
                ASSERT_TRUE(action->isEnabled()) << caption.toStdString();
                action->trigger();
                return;
            }
        }
        FAIL() << "no entry " << caption.toStdString() << " in " << menuName.toStdString();
    }

    std::unique_ptr<TAForm> main;
    // What the text prompt returns; std::nullopt means the user cancelled.
    std::optional<QString> answer;
    bool confirm = false;
    // Each prompt as "caption/prompt", in the order asked.
    QStringList asked;
    // Texts of the messages shown through TestServices, such as the row count.
    static QStringList messages() { return TestServices::get().messageTexts(); }
    QStringList confirmed;
    QStringList errors;
    TConnectCenter::Host m_savedPaneHost;

private:
    FormControl::ErrorHandler m_previousHandler;
};

// A menu name and its captions in order, with "-" for each separator.
struct MenuCase
{
    const char *menu;
    QStringList entries;
};

TEST_F(ObjectTreeCommandsTest, EveryMenuListsItsEntries)
{
    const MenuCase cases[] = {
        {"TablesMenu",
         {"Create table", "Alter table", "Drop table", "-", "Generate DDL", "Rows count", "-",
          "Generate \"select\" script", "Generate \"insert\" script", "Generate \"update\" script",
          "Generate \"delete\" script", "-", "Show table", "Show form"}},
        {"ViewMenu", {"Show table", "-", "Create view", "Drop view", "-", "Open view", "-", "View source"}},
        {"ProcMenu", {"Create procedure", "Drop procedure", "Compile", "-", "View source"}},
        {"FuncMenu", {"Create function", "Drop function", "Compile function", "-", "Test function"}},
        {"PackMenu", {"Create package", "Drop package", "Compile package"}},
        {"PKBODYMenu", {"Create package body", "Drop  package body", "Compile package's body"}},
        {"TriggerMenu", {"Create trigger", "Drop trigger", "-", "Enable trigger", "Disable trigger"}},
        {"SeqMenu", {"Create sequence", "Drop sequence"}},
        {"TSMenu", {"Create tablespace", "Drop tablespace"}},
        {"SynMenu", {"Create synonym", "Drop synonym"}},
        {"IndexMenu", {"Create index", "Drop index", "-", "Rebuild index"}},
        {"RoleMenu", {"Create role", "Drop role"}},
        {"UserMenu",
         {"Users list", "Show SQL Filter", "-", "Create user", "Drop user", "-", "Change password", "Lock user",
          "Unlock user", "Expire password now"}},
        {"SourceMenu", {"Select"}},
        {"ColumnMenu", {"Add", "Drop", "-", "Manage constraints"}},
    };
    // The names are sorted before the comparison, so menuNames() must return exactly these fifteen
    // names, already in sorted order.
    QStringList names;
    for (const MenuCase &c : cases) {
        names.append(c.menu);
        QMenu *menu = TConnectCenter::host().objectMenu(c.menu);
        ASSERT_TRUE(menu) << c.menu;
        EXPECT_EQ(captions(menu), c.entries) << c.menu;
    }
    names.sort();
    EXPECT_EQ(ObjectTreeCommands::menuNames(), names);
    // Names of other modules go on to the hook that was there.
    EXPECT_EQ(TConnectCenter::host().objectMenu("ConMnu"),
              m_savedPaneHost.objectMenu ? m_savedPaneHost.objectMenu("ConMnu") : nullptr);
}

// One menu entry run against a published selection, with the single editor text it must produce.
struct StatementCase
{
    const char *label;
    const char *menu;
    const char *caption;
    // Selection kind and name pairs published before the command runs.
    QList<std::pair<QString, QString>> selected;
    std::optional<QString> answer;
    // The text of the editor tab it opens; "" none.
    QString statement;
};

// Joins the fixture with the parameter interface, so each StatementCase runs on a fresh main
// window.
class StatementTest : public ObjectTreeCommandsTest, public testing::WithParamInterface<StatementCase>
{
};

TEST_P(StatementTest, WritesTheStatementIntoANewEditor)
{
    const StatementCase &c = GetParam();
    // Every pair is published before the trigger; the column drop needs both the table and the
    // field.
    for (const auto &[kind, name] : c.selected)
        DataDir::SetSelectedObject(kind, QString(), name);
    answer = c.answer;
    trigger(c.menu, c.caption);
    // An empty statement means the entry must open no document.
    EXPECT_EQ(documents(), c.statement.isEmpty() ? QStringList() : QStringList({"sql: " + c.statement}));
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

using namespace SelectionKind;

INSTANTIATE_TEST_SUITE_P(
    ObjectTree, StatementTest,
    testing::Values(
        StatementCase{"DropTableQuoteInName",
                      "TablesMenu",
                      "Drop table",
                      {{Tables, "Order \"Items\""}},
                      {},
                      "DROP TABLE \"Order \"\"Items\"\"\";"},
        StatementCase{"DropTableEmpty", "TablesMenu", "Drop table", {{Tables, ""}}, {}, "DROP TABLE ;"},
        StatementCase{
            "DropViewOwner", "ViewMenu", "Drop view", {{Views, "scott.emp view"}}, {}, "DROP View scott.\"emp view\";"},
        StatementCase{
            "DropProcedure", "ProcMenu", "Drop procedure", {{Procedures, "raise"}}, {}, "DROP PROCEDURE raise;"},
        StatementCase{
            "DropFunction", "FuncMenu", "Drop function", {{Functions, "Calc-1"}}, {}, "DROP FUNCTION \"Calc-1\";"},
        StatementCase{"DropPackage", "PackMenu", "Drop package", {{Packages, "pkg"}}, {}, "DROP PACKAGE pkg;"},
        StatementCase{"DropPackageBody",
                      "PKBODYMenu",
                      "Drop  package body",
                      {{PackageBodies, "pkg"}},
                      {},
                      "DROP PACKAGE BODY pkg;"},
        StatementCase{
            "DropTrigger", "TriggerMenu", "Drop trigger", {{Triggers, "trg 1"}}, {}, "DROP TRIGGER \"trg 1\";"},
        StatementCase{"DropSequence", "SeqMenu", "Drop sequence", {{Sequences, "seq"}}, {}, "DROP SEQUENCE seq;"},
        StatementCase{"DropSynonym", "SynMenu", "Drop synonym", {{Synonyms, "syn"}}, {}, "DROP SYNONYM syn;"},
        StatementCase{"DropIndex", "IndexMenu", "Drop index", {{Indexes, "idx"}}, {}, "DROP INDEX idx;"},
        StatementCase{
            "DropRoleReservedWord", "RoleMenu", "Drop role", {{Roles, "select"}}, {}, "DROP ROLE \"select\";"},
        StatementCase{"DropTablespaceSuffix",
                      "TSMenu",
                      "Drop tablespace",
                      {{Tablespaces, "users"}},
                      {},
                      "DROP TABLESPACE users INCLUDING CONTENTS ;"},
        StatementCase{
            "DropUserCascade", "UserMenu", "Drop user", {{Users, "Scott's"}}, {}, "DROP USER \"Scott's\" CASCADE;"},
        StatementCase{"DropField",
                      "ColumnMenu",
                      "Drop",
                      {{Tables, "parent"}, {Fields, "born date"}},
                      {},
                      "ALTER TABLE parent DROP COLUMN \"born date\";"},
        StatementCase{"EnableTrigger",
                      "TriggerMenu",
                      "Enable trigger",
                      {{Triggers, "a.b.c"}},
                      {},
                      "ALTER TRIGGER a.\"b.c\" ENABLE;"},
        StatementCase{
            "DisableTrigger", "TriggerMenu", "Disable trigger", {{Triggers, "trg"}}, {}, "ALTER TRIGGER trg DISABLE;"},
        StatementCase{"LockUser", "UserMenu", "Lock user", {{Users, "scott"}}, {}, "ALTER USER scott ACCOUNT LOCK;"},
        StatementCase{
            "UnlockUser", "UserMenu", "Unlock user", {{Users, "scott"}}, {}, "ALTER USER scott ACCOUNT UNLOCK;"},
        StatementCase{"ExpirePassword",
                      "UserMenu",
                      "Expire password now",
                      {{Users, "scott"}},
                      {},
                      "ALTER USER scott PASSWORD EXPIRE;"},
        StatementCase{
            "RebuildIndexNoSemicolon", "IndexMenu", "Rebuild index", {{Indexes, "idx"}}, {}, "ALTER INDEX idx REBUILD"},
        StatementCase{"TestFunction", "FuncMenu", "Test function", {{Functions, "calc"}}, {}, "SELECT calc FROM DUAL;"},
        StatementCase{
            "SelectUserDefined", "SourceMenu", "Select", {{UserDefined, "my obj"}}, {}, "select * from \"my obj\""},
        StatementCase{
            "CompileWithoutNode", "ProcMenu", "Compile", {{Procedures, "raise"}}, {}, "ALTER PROCEDURE raise COMPILE;"},
        StatementCase{"CompileFunction",
                      "FuncMenu",
                      "Compile function",
                      {{Functions, "calc"}},
                      {},
                      "ALTER FUNCTION calc COMPILE;"},
        StatementCase{
            "CompilePackage", "PackMenu", "Compile package", {{Packages, "pkg"}}, {}, "ALTER PACKAGE pkg COMPILE;"},
        StatementCase{"CompilePackageBody",
                      "PKBODYMenu",
                      "Compile package's body",
                      {{PackageBodies, "pkg"}},
                      {},
                      "ALTER PACKAGE BODY pkg COMPILE;"}),
    [](const testing::TestParamInfo<StatementCase> &info) { return std::string(info.param.label); });

// command is an action name in the main window's action table, not a menu caption; asked is the
// one "caption/prompt" expected.
struct TypedCase
{
    const char *label;
    const char *command;
    std::optional<QString> answer;
    QString asked;
    QString statement;
};

TEST_F(ObjectTreeCommandsTest, SchemaAndTypeDropsAskForTheName)
{
    // These names come from the prompt, not from the selection. A plain name stays as typed, an
    // already quoted name is not quoted again, a name with a blank is quoted, the type drop has no
    // semicolon, and a cancelled prompt opens nothing.
    const TypedCase cases[] = {
        {"schema", "DropSchema", QString("sales"), "Drop schema/Enter schema name", "DROP SCHEMA sales;"},
        {"quoted schema", "DropSchema", QString("\"Sales Dept\""), "Drop schema/Enter schema name",
         "DROP SCHEMA \"Sales Dept\";"},
        {"type without semicolon", "DropType", QString("my type"), "Drop type/Enter type name",
         "Drop type \"my type\""},
        {"cancelled", "DropType", std::nullopt, "Drop type/Enter type name", ""},
    };
    for (const TypedCase &c : cases) {
        // Closing everything first leaves documents() showing only this case's tab.
        FormFactory::CloseAll();
        asked.clear();
        answer = c.answer;
        main->actLst->action(c.command)->trigger();
        EXPECT_EQ(asked, QStringList({c.asked})) << c.label;
        EXPECT_EQ(documents(), c.statement.isEmpty() ? QStringList() : QStringList({"sql: " + c.statement})) << c.label;
    }
}

// One entry run with AutoSQL and the confirm answer set, and the counts expected afterwards.
struct AutoRunCase
{
    const char *label;
    const char *menu;
    const char *caption;
    bool autoSql;
    bool yes;
    // Questions asked, and whether the editor ran its text.
    int asked;
    int executed;
};

TEST_F(ObjectTreeCommandsTest, ADropThatRunsAtOnceAsksFirst)
{
    // With AutoSQL off nothing asks and nothing runs. With it on, drops ask first and run only on
    // yes. The lock runs at once without asking, even though confirm is false.
    const AutoRunCase cases[] = {
        {"drop, AutoSQL off", "TablesMenu", "Drop table", false, false, 0, 0},
        {"drop, AutoSQL on, no", "TablesMenu", "Drop table", true, false, 1, 0},
        {"drop, AutoSQL on, yes", "TablesMenu", "Drop table", true, true, 1, 1},
        {"column drop, no", "ColumnMenu", "Drop", true, false, 1, 0},
        {"lock, AutoSQL on", "UserMenu", "Lock user", true, false, 0, 1},
    };
    // The selection is published once and serves every case in the loop.
    DataDir::SetSelectedObject(Tables, QString(), "parent");
    DataDir::SetSelectedObject(Users, QString(), "scott");
    for (const AutoRunCase &c : cases) {
        FormFactory::CloseAll();
        confirmed.clear();
        // AutoSQL is set per case, because whether the opened editor runs its text depends on it.
        Cfg::SetBool("AutoSQL", c.autoSql);
        confirm = c.yes;
        trigger(c.menu, c.caption);
        EXPECT_EQ(confirmed.size(), c.asked) << c.label;
        // Every case opens a document, even when nothing runs; the ASSERT keeps the next line from
        // dereferencing null.
        ASSERT_TRUE(lastDocument()) << c.label;
        EXPECT_EQ(lastDocument()->executed, c.executed) << c.label;
    }
}

// Runs the table and view entries against a real SQLite file in the fixture's directory. The
// pane's connection service hands out this connection.
TEST_F(ObjectTreeCommandsTest, TableEntriesOpenTabsScriptsAndTheRowCount)
{
    TADOConnection connection;
    connection.setConnectionString(TestDatabases::sqliteOdbcString(m_dir.file("rows.db")));
    connection.open();
    run(connection, parentChildSchema("parent", "child", "child_view"));
    TestServices::get().answers.paneConnection = [&connection] { return &connection; };
    DataDir::SetSelectedObject(Tables, QString(), "child");
    DataDir::SetSelectedObject(Views, QString(), "child_view");

    // The four generate entries each call showTableScript with the index of their position, 0 for
    // select through 3 for delete. Rows count shows a message, and Show table and Show form each
    // open a document on child.
    for (const char *caption :
         {"Generate \"select\" script", "Generate \"insert\" script", "Generate \"update\" script",
          "Generate \"delete\" script", "Rows count", "Show table", "Show form"})
        trigger("TablesMenu", caption);
    trigger("ViewMenu", "Open view");
    QStringList scripts;
    // TestServices records other calls as well, so only the script calls are kept; std::as_const
    // avoids detaching the shared list in the loop.
    for (const QString &call : std::as_const(TestServices::get().calls)) {
        if (call.startsWith("showTableScript"))
            scripts.append(call);
    }
    EXPECT_EQ(scripts, QStringList({"showTableScript: 0, child", "showTableScript: 1, child",
                                    "showTableScript: 2, child", "showTableScript: 3, child"}));
    EXPECT_EQ(messages(), QStringList({"Rows : 3"}));
    // Open view opens a table document on the view, after the two documents opened for child.
    EXPECT_EQ(documents(), QStringList({"table: child", "form: child", "table: child_view"}));
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

// The pane on a real SQLite file: the node's menu drops the node's table, and the statement runs there.
TEST_F(ObjectTreeCommandsTest, TreeNodesShowTheirMenuAndTheDropRunsOnSqlite)
{
    const QString path = storeSqlite("Sample");
    {
        // This connection goes out of scope at the closing brace, before the pane opens the same
        // file.
        TADOConnection setup;
        setup.setConnectionString(TestDatabases::sqliteOdbcString(path));
        setup.open();
        run(setup, {"create table \"odd \"\"name\"\"\" (id integer)", "create table \"a.b\" (id integer)",
                    "insert into \"a.b\" values (1), (2)",
                    "create trigger \"t.r\" after insert on \"a.b\" begin select 1; end",
                    "create view \"v (x)\" as select 3 as n", "create view v as select 4 as n",
                    "create index \"i.x\" on \"a.b\" (id)"});
    }
    auto *pane = new TConnectCenter;
    main->Pane->addTab(pane, "Connections");
    main->setToolWindow("ConnectCenter", pane);
    // Commands run on whatever connection the pane has selected.
    TestServices::get().answers.paneConnection = [pane] { return pane->Selected; };
    pane->OpenConnection("Sample");
    // Compares the caption's name part through captionName. A null node gives null, so a chain of
    // lookups ends at an ASSERT instead of crashing.
    const auto child = [](QTreeWidgetItem *node, const QString &caption) -> QTreeWidgetItem * {
        for (int i = 0; node && i < node->childCount(); ++i) {
            if (TConnectCenter::captionName(node->child(i)->text(0)) == caption)
                return node->child(i);
        }
        return nullptr;
    };
    QTreeWidgetItem *tables = child(pane->ConnectLst->topLevelItem(0), "Tables");
    QTreeWidgetItem *views = child(pane->ConnectLst->topLevelItem(0), "Views");

    struct NodeCase
    {
        QTreeWidgetItem *node;
        const char *firstEntry;
    };
    QTreeWidgetItem *odd = child(tables, "odd \"name\"");
    ASSERT_TRUE(odd);
    pane->ConnectLst->setCurrentItem(child(views, "child_view"));
    pane->ConnectLst->setCurrentItem(child(tables, "parent"));
    QTreeWidgetItem *column = child(child(tables, "parent"), "born");
    const NodeCase nodes[] = {
        {child(views, "child_view"), "Show table"},
        {column, "Add"},
        {odd, "Create table"},
    };
    // The current node picks the menu: a view node gives ViewMenu, a column gives ColumnMenu and a
    // table gives TablesMenu. Because odd comes last, the drop below targets it.
    for (const NodeCase &c : nodes) {
        ASSERT_TRUE(c.node);
        pane->ConnectLst->setCurrentItem(c.node);
        QMenu *menu = pane->currentMenu();
        ASSERT_TRUE(menu) << c.firstEntry;
        EXPECT_EQ(captions(menu).value(0), c.firstEntry);
    }

    trigger("TablesMenu", "Drop table");
    ASSERT_TRUE(lastDocument());
    EXPECT_EQ(lastDocument()->text(), "DROP TABLE \"odd \"\"name\"\"\";");
    // The text is run on the pane's connection; only the odd table may disappear.
    run(*pane->Selected, {lastDocument()->text()});
    QStringList names;
    pane->Selected->GetTableNames(names);
    EXPECT_FALSE(names.contains("odd \"name\""));
    EXPECT_TRUE(names.contains("parent"));

    // A table and a trigger whose names hold a dot: what the commands hand on reaches them, as sqlite3 shows.
    const auto sqlite3 = [&path](const QString &sql) {
        return TestDatabases::clientLines("sqlite3", {path}, QProcessEnvironment::systemEnvironment(), sql).join(' ');
    };
    // Unquoted, a.b would be read by SQLite as table b in schema a. The row count must therefore
    // match sqlite3's count for "a.b", and Show table's text must name a table holding the 2
    // inserted rows.
    pane->ConnectLst->setCurrentItem(child(tables, "a.b"));
    trigger("TablesMenu", "Rows count");
    EXPECT_EQ(messages(), QStringList({"Rows : " + sqlite3("select count(*) from \"a.b\";")}));
    trigger("TablesMenu", "Show table");
    ASSERT_TRUE(lastDocument());
    EXPECT_EQ(sqlite3("select count(*) from " + lastDocument()->text() + ";"), "2")
        << lastDocument()->text().toStdString();
    // A view named with a parenthesis: its own source, and "Show table" opens it rather than the last table.
    QTreeWidgetItem *view = nullptr;
    // Matches the raw item text; the caption itself is "v (x)".
    for (int i = 0; i < views->childCount(); ++i) {
        if (views->child(i)->text(0) == "v (x)")
            view = views->child(i);
    }
    ASSERT_TRUE(view);
    pane->ConnectLst->setCurrentItem(view);
    trigger("ViewMenu", "View source");
    EXPECT_TRUE(lastDocument()->text().contains("select 3")) << lastDocument()->text().toStdString();
    // The view "v (x)" selects 3 and the view v selects 4, so getting 3 proves the text names the
    // parenthesized view.
    trigger("ViewMenu", "Show table");
    EXPECT_EQ(sqlite3("select n from " + lastDocument()->text() + ";"), "3") << lastDocument()->text().toStdString();
    // The rebuild text must run without throwing and leave index i.x in place.
    pane->ConnectLst->setCurrentItem(child(child(pane->ConnectLst->topLevelItem(0), "Indexes"), "i.x"));
    trigger("IndexMenu", "Rebuild index");
    EXPECT_NO_THROW(run(*pane->Selected, {lastDocument()->text()})) << lastDocument()->text().toStdString();
    EXPECT_EQ(sqlite3("select count(*) from sqlite_master where type = 'index' and name = 'i.x';"), "1");
    // Dropping trigger t.r must remove the only trigger and leave both rows of a.b untouched.
    pane->ConnectLst->setCurrentItem(child(child(pane->ConnectLst->topLevelItem(0), "Triggers"), "t.r"));
    trigger("TriggerMenu", "Drop trigger");
    run(*pane->Selected, {lastDocument()->text()});
    EXPECT_EQ(sqlite3("select count(*) from sqlite_master where type = 'trigger';"), "0")
        << lastDocument()->text().toStdString();
    EXPECT_EQ(sqlite3("select count(*) from \"a.b\";"), "2");
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(ObjectTreeCommandsTest, GeneratedDropRunsOnPostgres)
{
    TEVRANDI_REQUIRE_POSTGRES(server);
    TADOConnection connection;
    connection.setConnectionString(TestDatabases::postgresOdbcString(server));
    connection.open();
    // The process id in the schema name keeps concurrent test runs apart; the schema is dropped
    // first in case an earlier run left it behind.
    const QString schema = QStringLiteral("tree_drop_%1").arg(QCoreApplication::applicationPid());
    run(connection, {"drop schema if exists " + schema + " cascade", "create schema " + schema,
                     "create table " + schema + ".\"Odd \"\"Name\"\"\" (id integer)",
                     "create view " + schema + ".plain_view as select 1 as one"});
    // Quoting rules are taken from the live connection, so the statements are built the way this
    // server expects.
    const ObjectTreeStatements::Quote quote = ObjectTreeStatements::Quote::of(&connection);
    // A schema prefix and a name holding quotes: the prefix stays bare, and the name is wrapped
    // with its quotes doubled.
    DataDir::SetSelectedObject(Tables, QString(), schema + ".Odd \"Name\"");
    DataDir::SetSelectedObject(Views, QString(), schema + ".plain_view");
    const QString dropTable = ObjectTreeStatements::DropTable(quote);
    const QString dropView = ObjectTreeStatements::DropObjectScript("View", Views, "", quote);
    EXPECT_EQ(dropTable, "DROP TABLE " + schema + ".\"Odd \"\"Name\"\"\";");
    run(connection, {dropTable, dropView});
    TADOQuery query;
    query.setConnection(&connection);
    query.setSql("select count(*) from pg_class c join pg_namespace n on n.oid = c.relnamespace where n.nspname = '" +
                 schema + "'");
    query.open();
    // Zero relations left in the schema means both the table and the view were dropped.
    EXPECT_EQ(query.fields(0)->asInteger(), 0);
    query.close();
    // Cleanup still runs after a failed EXPECT, since EXPECT does not stop the test.
    run(connection, {"drop schema " + schema + " cascade"});
}

TEST_F(ObjectTreeCommandsTest, GeneratedDropRunsOnMariaDb)
{
    TEVRANDI_REQUIRE_MARIADB(server);
    TADOConnection connection;
    connection.setConnectionString(TestDatabases::mariadbOdbcString(server));
    connection.open();
    // The table name holds backticks and the pid; to be quoted it needs its backticks doubled,
    // which is the form the expected DROP uses.
    const QString table = QStringLiteral("Odd `Name` %1").arg(QCoreApplication::applicationPid());
    const QString view = QStringLiteral("plain_view_%1").arg(QCoreApplication::applicationPid());
    QString quoted = table;
    quoted.replace("`", "``");
    run(connection, {"drop table if exists `" + quoted + "`", "drop view if exists " + view,
                     "create table `" + quoted + "` (id integer)", "create view " + view + " as select 1 as one"});
    const ObjectTreeStatements::Quote quote = ObjectTreeStatements::Quote::of(&connection);
    DataDir::SetSelectedObject(Tables, QString(), table);
    DataDir::SetSelectedObject(Views, QString(), view);
    const QString dropTable = ObjectTreeStatements::DropTable(quote);
    const QString dropView = ObjectTreeStatements::DropObjectScript("View", Views, "", quote);
    EXPECT_EQ(dropTable, "DROP TABLE `" + quoted + "`;");
    run(connection, {dropTable, dropView});
    TADOQuery query;
    query.setConnection(&connection);
    // The unquoted table name is put in a string literal with its single quotes doubled; a count
    // of zero means both drops took effect.
    query.setSql("select count(*) from information_schema.tables where table_schema = database() and table_name in ('" +
                 QString(table).replace("'", "''") + "', '" + view + "')");
    query.open();
    EXPECT_EQ(query.fields(0)->asInteger(), 0);
}

} // namespace
