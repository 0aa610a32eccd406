/*
 * Drives the connection tree pane, TConnectCenter, against real databases. These are the SQLite
 * connection Sample that the fixture stores, plus PostgreSQL and MariaDB servers when the test
 * macros find them. Tests open connections into the pane's QTreeWidget and find nodes by caption.
 * They check group captions with counts, object order, key images, and selection published through
 * DataDir. They also cover find and filter, record counts, drag and drop into a TSQLForm, and the
 * statements ObjectTreeStatements builds for the current node. Documents the pane opens are caught
 * by FakeFactoryScope and read from FormFactory::documents(). Server tests name their objects with
 * the process id and drop them at the end.
 */
#include "connections/AutoConnectList.h"
#include "connections/ConnectionError.h"
#include "connections/keys/TableColumns.h"
#include "connections/schema/SchemaFile.h"
#include "connections/tree/TConnectCenter.h"
#include "connections/tree/TreeImages.h"
#include "connections/treecommands/ObjectTreeStatements.h"
#include "foundation/settings/SelectionKind.h"
#include "platform/ado/TADOTable.h"
#include "shell/FormControl.h"
#include "tests/connections/TreeFixture.h"
#include "tests/shell/FakeDocument.h"
#include "tests/support/TestServices.h"
#include "workbench/sqlform/TSQLForm.h"

#include <Qsci/qsciscintilla.h>

#include <QCoreApplication>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>
#include <QTreeWidget>

#include <functional>
#include <memory>

namespace {

class ConnectionTree : public TreeFixture
{
protected:
    // Sample is stored before the pane is made, so the pane's tree already has its root. The pane
    // is shown so clicks and visualItemRect work on real geometry.
    void SetUp() override
    {
        TreeFixture::SetUp();
        storeSqlite("Sample");
        m_pane = std::make_unique<TConnectCenter>();
        m_pane->resize(400, 600);
        m_pane->show();
    }

    void TearDown() override
    {
        // The pane goes before the fixture tears down its store and files.
        m_pane.reset();
        TreeFixture::TearDown();
    }

    // Exact, case-sensitive caption match among the top-level roots; nullptr when none matches.
    QTreeWidgetItem *connectionNode(const QString &name) const
    {
        for (int i = 0; i < tree()->topLevelItemCount(); ++i) {
            if (tree()->topLevelItem(i)->text(0) == name)
                return tree()->topLevelItem(i);
        }
        return nullptr;
    }

    // First child whose caption starts with the given text, so "Tables" finds "Tables (2)". A null
    // node gives nullptr, which lets lookups be chained.
    static QTreeWidgetItem *child(QTreeWidgetItem *node, const QString &captionStart)
    {
        for (int i = 0; node && i < node->childCount(); ++i) {
            if (node->child(i)->text(0).startsWith(captionStart))
                return node->child(i);
        }
        return nullptr;
    }

    static QStringList captions(const QTreeWidgetItem *node)
    {
        QStringList result;
        for (int i = 0; node && i < node->childCount(); ++i)
            result.append(node->child(i)->text(0));
        return result;
    }

    static int image(const QTreeWidgetItem *node) { return node->data(0, TConnectCenter::ImageRole).toInt(); }

    // A database of the shared server for one test alone, made afresh: listing views and indexes reads their
    // definitions, which fails while a test running beside drops one of the shared database's.
    static TestDatabases::PgServer ownPostgresDatabase(const TestDatabases::PgServer &shared, const QString &name)
    {
        // A copy of the shared server's details with only the database name changed. The database
        // is dropped and re-created through a connection to the shared one.
        TestDatabases::PgServer server = shared;
        server.database = name;
        TADOConnection admin;
        admin.setConnectionString(TestDatabases::postgresOdbcString(shared));
        admin.open();
        run(admin, {"drop database if exists " + name, "create database " + name});
        return server;
    }

    QTreeWidget *tree() const { return m_pane->ConnectLst; }

    // The objects of one group that are among the expected ones, in tree order; every group is free of errors.
    QStringList listed(const QString &connection, const QString &group, const QStringList &expected) const
    {
        QStringList result;
        const QTreeWidgetItem *node = connectionNode(connection);
        for (const QString &caption : captions(node))
            EXPECT_FALSE(caption.contains("Error")) << caption.toStdString();
        // Objects not in the expected list are skipped, so other objects in the database do not
        // matter; the tree order of the rest is kept.
        for (const QString &caption : captions(child(const_cast<QTreeWidgetItem *>(node), group + " ("))) {
            if (expected.contains(caption))
                result.append(caption);
        }
        return result;
    }

    std::unique_ptr<TConnectCenter> m_pane;
};

TEST_F(ConnectionTree, OpenedConnectionShowsGroupsObjectsAndLoadTime)
{
    m_pane->OpenConnection("Sample");
    QTreeWidgetItem *node = connectionNode("Sample");
    ASSERT_TRUE(node);
    // Groups come in this order, with their object counts in parentheses; tables are listed by
    // name.
    EXPECT_EQ(captions(node), QStringList({"Tables (2)", "Triggers (0)", "Views (1)", "Indexes (0)"}));
    EXPECT_EQ(captions(child(node, "Tables")), QStringList({"child", "parent"}));
    EXPECT_EQ(captions(child(node, "Views")), QStringList({"child_view"}));
    EXPECT_EQ(image(child(child(node, "Tables"), "parent")), 65);
    // Opening records a load time and the connection's schema file in Cfg.
    EXPECT_TRUE(Cfg::GetString("Load time").startsWith("Load time "));
    EXPECT_EQ(Cfg::GetString("Schema"), "SQLITE.scm");
}

TEST_F(ConnectionTree, TableColumnsCarryKeyImages)
{
    m_pane->OpenConnection("Sample");
    QTreeWidgetItem *tables = child(connectionNode("Sample"), "Tables");
    const struct
    {
        const char *table;
        QStringList columns;
        QList<int> images;
    } cases[] = {
        {"parent", {"id", "name", "born"}, {TreeImages::PrimaryKeyColumn, TreeImages::Column, TreeImages::Column}},
        {"child", {"id", "parent_id", "note"}, {TreeImages::PrimaryKeyColumn, TreeImages::Column, TreeImages::Column}},
    };
    for (const auto &c : cases) {
        QTreeWidgetItem *table = child(tables, c.table);
        // The table is made current before its columns are read. In both tables id carries the
        // primary-key image.
        tree()->setCurrentItem(table);
        EXPECT_EQ(captions(table), c.columns) << c.table;
        QList<int> images;
        for (int i = 0; i < table->childCount(); ++i)
            images.append(image(table->child(i)));
        EXPECT_EQ(images, c.images) << c.table;
    }
    QTreeWidgetItem *view = child(child(connectionNode("Sample"), "Views"), "child_view");
    tree()->setCurrentItem(view);
    // A view lists its columns as well.
    EXPECT_EQ(captions(view), QStringList({"id", "name"}));
}

TEST_F(ConnectionTree, DroppedNodeTextGoesToTheEditorsCaret)
{
    m_pane->OpenConnection("Sample");
    QTreeWidgetItem *tables = child(connectionNode("Sample"), "Tables");
    QTreeWidgetItem *parent = child(tables, "parent");
    // Expanding parent lists its columns, so child(parent, "born") in the cases below finds a
    // node.
    tree()->expandItem(parent);
    const struct
    {
        QTreeWidgetItem *node;
        const char *text;
    } cases[] = {
        {child(tables, "child"), "select child from t"},
        {child(parent, "born"), "select born from t"},
        {connectionNode("Sample"), "select Sample from t"},
    };
    TSQLForm editor;
    editor.resize(600, 400);
    editor.show();
    QWidget *viewport = editor.GSQL->scintilla()->viewport();
    for (const auto &c : cases) {
        ASSERT_NE(c.node, nullptr) << c.text;
        tree()->setCurrentItem(c.node);
        // The mime data a drag of the current node would carry, taken from the tree's model.
        std::unique_ptr<QMimeData> data(tree()->model()->mimeData({tree()->currentIndex()}));
        editor.setText("select  from t");
        // "select  from t" has two blanks at indices 6 and 7. The caret at 7 sits between them, so
        // an insert at the caret gives "select child from t".
        editor.GSQL->setCaretPosition(7);
        // Dragged over and dropped on the first character: the text still lands at the caret.
        const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
        QDragEnterEvent enter(QPoint(2, 2), actions, data.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &enter);
        QDragMoveEvent move(QPoint(2, 2), actions, data.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &move);
        QDropEvent drop(QPointF(2, 2), actions, data.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &drop);
        EXPECT_EQ(editor.GSQL->text(), c.text);
        EXPECT_TRUE(drop.isAccepted()) << c.text;
        EXPECT_EQ(drop.dropAction(), Qt::CopyAction) << "a move would take the node out of the tree";
    }
}

TEST_F(ConnectionTree, ReferencedColumnShowsTheForeignKeyImage)
{
    // A referenced column that is not a primary key itself gets the foreign-key image.
    TADOConnection connection;
    // tree.db is the file behind Sample, so these tables show up once Sample is opened.
    connection.setConnectionString(TestDatabases::sqliteOdbcString(m_dir.file("tree.db")));
    connection.open();
    run(connection, {"create table code (id integer primary key, tag varchar(10) unique)",
                     "create table tagged (id integer primary key, tag varchar(10) references code(tag))"});
    connection.close();
    m_pane->OpenConnection("Sample");
    QTreeWidgetItem *code = child(child(connectionNode("Sample"), "Tables"), "code");
    ASSERT_TRUE(code);
    tree()->setCurrentItem(code);
    ASSERT_EQ(code->childCount(), 2);
    // code has two columns, id and tag; tag, the one referenced from tagged, is child 1.
    EXPECT_EQ(image(code->child(1)), TreeImages::ReferencedColumn);
}

TEST_F(ConnectionTree, SelectionIsPublishedByClickAndByKeyboard)
{
    m_pane->OpenConnection("Sample");
    QTreeWidgetItem *tables = child(connectionNode("Sample"), "Tables");
    tables->setExpanded(true);
    QTreeWidgetItem *first = child(tables, "child");
    QTreeWidgetItem *parent = child(tables, "parent");
    // A click on the table.
    const QRect rect = tree()->visualItemRect(first);
    QTest::mouseClick(tree()->viewport(), Qt::LeftButton, {}, rect.center());
    // The click publishes the table's name under the Tables kind.
    EXPECT_EQ(DataDir::GetSelectedObject(SelectionKind::Tables), "child");
    // The arrow key moves to the next table (the columns just listed under "child" stay folded).
    tree()->setFocus();
    first->setExpanded(false);
    QTest::keyClick(tree(), Qt::Key_Down);
    ASSERT_TRUE(tree()->currentItem());
    EXPECT_EQ(tree()->currentItem()->text(0), "parent");
    EXPECT_EQ(DataDir::GetSelectedObject(SelectionKind::Tables), "parent");
    // A column publishes its name under Fields and its table under Tables.
    parent->setExpanded(true);
    // Column 1 of parent is "name"; Down moves to "born". The column is published under Fields and
    // its table under Tables.
    tree()->setCurrentItem(parent->child(1));
    QTest::keyClick(tree(), Qt::Key_Down);
    EXPECT_EQ(DataDir::GetSelectedObject(SelectionKind::Fields), "born");
    EXPECT_EQ(DataDir::GetSelectedObject(SelectionKind::Tables), "parent");
}

TEST_F(ConnectionTree, GroupsPublishUnderTheReadersKinds)
{
    const struct
    {
        const char *caption;
        QString kind;
    } cases[] = {{"Package bodys", SelectionKind::PackageBodies},
                 {"Table spaces", SelectionKind::Tablespaces},
                 {"Functions", SelectionKind::Functions}};
    QTreeWidgetItem *connection = connectionNode("Sample");
    for (const auto &c : cases) {
        // Each group and object is built by hand, with the " (1)" suffix the pane's own groups
        // carry. The group's caption alone picks the selection kind.
        auto *group = new QTreeWidgetItem(connection, QStringList(QString(c.caption) + " (1)"));
        auto *object = new QTreeWidgetItem(group, QStringList("OBJ_" + QString(c.caption).left(3)));
        tree()->setCurrentItem(object);
        EXPECT_EQ(DataDir::GetSelectedObject(c.kind), object->text(0)) << c.caption;
    }
}

TEST_F(ConnectionTree, FindSelectsTheFirstMatchIgnoringCase)
{
    m_pane->OpenConnection("Sample");
    const struct
    {
        const char *text;
        const char *selected;
    } cases[] = {{"CHILD", "child"}, {"view", "Views (1)"}, {"samp", "Sample"}};
    for (const auto &c : cases) {
        m_pane->Find(c.text);
        ASSERT_TRUE(tree()->currentItem()) << c.text;
        EXPECT_EQ(tree()->currentItem()->text(0), c.selected) << c.text;
    }
    tree()->setCurrentItem(connectionNode("Sample"));
    // With no match the current item stays where it was.
    m_pane->Find("no such thing");
    EXPECT_EQ(tree()->currentItem()->text(0), "Sample");
}

TEST_F(ConnectionTree, FilterKeepsMatchingObjectsAndRecountsGroups)
{
    // Plain "chi" keeps the child table and child_view. Inverted keeps the rest, so parent stays
    // and the only view goes. An empty inverted filter hides everything, since every name contains
    // the empty text.
    const struct
    {
        const char *name;
        const char *filter;
        bool invert;
        QStringList groups;
    } cases[] = {
        {"Plain", "chi", false, {"Tables (1)", "Triggers (0)", "Views (1)", "Indexes (0)"}},
        {"Inverted", "chi", true, {"Tables (1)", "Triggers (0)", "Views (0)", "Indexes (0)"}},
        {"EmptyInverted", "", true, {"Tables (0)", "Triggers (0)", "Views (0)", "Indexes (0)"}},
    };
    for (const auto &c : cases) {
        // Sample is reopened before each case, and the expected counts are those of the full
        // lists, so one case's filter does not carry into the next.
        m_pane->OpenConnection("Sample");
        m_pane->AllSearch->setText(c.filter);
        m_pane->InvertFilterAct->setChecked(c.invert);
        // Return in the search box applies the filter.
        QTest::keyClick(m_pane->AllSearch, Qt::Key_Return);
        EXPECT_EQ(captions(connectionNode("Sample")), c.groups) << c.name;
    }
}

TEST_F(ConnectionTree, RecordsCountAppendsCountStarPerTable)
{
    // The record count asks the services for the pane's connection; this answer hands back the
    // pane's selected one.
    TestServices::get().answers.paneConnection = [this] { return m_pane->Selected; };
    m_pane->OpenConnection("Sample");
    QTreeWidgetItem *tables = child(connectionNode("Sample"), "Tables");
    tree()->setCurrentItem(tables);
    m_pane->CalculateRecExecute();
    // Each table's count is appended to its caption: child has 3 rows and parent 2. A second run
    // appends again rather than replacing, giving "child (3) (3)".
    EXPECT_EQ(captions(tables), QStringList({"child (3)", "parent (2)"}));
    m_pane->CalculateRecExecute();
    EXPECT_EQ(captions(tables), QStringList({"child (3) (3)", "parent (2) (2)"}));
}

TEST_F(ConnectionTree, NameNotStoredEndsWithAMessageAndKeepsTheGroups)
{
    m_pane->OpenConnection("Sample");
    const QStringList before = captions(connectionNode("Sample"));
    // An unknown name throws ConnectionError and leaves Sample's groups as they were.
    EXPECT_THROW(m_pane->OpenConnection("Missing"), ConnectionError);
    EXPECT_EQ(captions(connectionNode("Sample")), before);
}

TEST_F(ConnectionTree, UpdateRebuildsTheGroupFromItsOwnConnection)
{
    const QString otherFile = m_dir.file("other.db");
    {
        TADOConnection other;
        other.setConnectionString(TestDatabases::sqliteOdbcString(otherFile));
        other.open();
        // other.db holds only only_here. A rebuild that used the last opened connection would list
        // it instead of child and parent.
        run(other, {"create table only_here (x integer)"});
    }
    SaveConnection("Other", otherFile, "", "", SqliteProvider, 2, "SQLITE.scm", "", false, "", "");
    m_pane->RefreshConnectionListExecute();
    m_pane->OpenConnection("Sample");
    // Other is opened last, so the pane's latest connection is not the one Sample's node belongs
    // to.
    m_pane->OpenConnection("Other");
    QTreeWidgetItem *tables = child(connectionNode("Sample"), "Tables");
    tree()->setCurrentItem(tables);
    // The group is rebuilt from its own connection. The rebuilt node is found afresh and is left
    // current.
    m_pane->UpdateItemExecute();
    QTreeWidgetItem *rebuilt = child(connectionNode("Sample"), "Tables");
    ASSERT_TRUE(rebuilt);
    EXPECT_EQ(captions(rebuilt), QStringList({"child", "parent"}));
    EXPECT_EQ(tree()->currentItem(), rebuilt);
}

TEST_F(ConnectionTree, TablesFromAnotherConnectionLeaveTheSelectionAlone)
{
    m_pane->OpenConnection("Sample");
    QTreeWidgetItem *views = child(connectionNode("Sample"), "Views");
    tree()->setCurrentItem(views);
    QStringList tables;
    // Listing a named connection's tables leaves the selection on the Views node.
    m_pane->GetTablesFromConnection(tables, "Sample");
    EXPECT_EQ(tables, QStringList({"child", "parent"}));
    EXPECT_EQ(tree()->currentItem(), views);
    EXPECT_THROW(m_pane->GetTablesFromConnection(tables, "Missing"), ConnectionError);
    QStringList fields;
    // Columns come back in table order.
    m_pane->GetFieldNames("child", fields);
    EXPECT_EQ(fields, QStringList({"id", "parent_id", "note"}));
}

TEST_F(ConnectionTree, DefaultActionsSendTextWithoutRunningIt)
{
    FakeFactoryScope scope({DocumentKind::SqlEditor});
    // AutoSQL is switched on, yet the documents must still not be executed.
    Cfg::SetBool("AutoSQL", true);
    m_pane->OpenConnection("Sample");
    QTreeWidgetItem *views = child(connectionNode("Sample"), "Views");
    tree()->setCurrentItem(child(views, "child_view"));
    // Properties on a view opens a skeleton statement for it in an editor.
    m_pane->ConnectionPropertiesExecute();
    // The source of the view, found with its name bound as a parameter.
    m_pane->ViewObjSource("Views", "child_view");
    const QList<IDocumentForm *> documents = FormFactory::documents();
    ASSERT_EQ(documents.size(), 2);
    EXPECT_EQ(documents[0]->text(), "CREATE OR REPLACE VIEW child_view AS ; ");
    // The second document holds the view's definition as the database keeps it.
    EXPECT_TRUE(documents[1]->text().startsWith("CREATE VIEW child_view"));
    for (IDocumentForm *document : documents)
        EXPECT_EQ(fake(document)->executed, 0);
    // Bound as a parameter, a name with a quote matches no view and opens no document.
    m_pane->ViewObjSource("Views", "no' such");
    EXPECT_EQ(FormFactory::documents().size(), 2);
    Cfg::SetBool("AutoSQL", false);
}

TEST_F(ConnectionTree, StartupListOpensEveryNamedConnection)
{
    QStringList shown;
    // Error messages are collected instead of shown, and the previous handler is put back
    // afterwards.
    const auto previous =
        FormControl::setErrorHandler([&shown](const QString &message, const QString &) { shown.append(message); });
    // The list starts with an empty entry. Only Missing raises a message, and Sample still opens
    // with its four groups.
    WriteAutoConnectList(";Missing;Sample");
    m_pane->ConnectDBAfterStartup();
    FormControl::setErrorHandler(previous);
    EXPECT_EQ(shown.size(), 1);
    EXPECT_EQ(captions(connectionNode("Sample")).size(), 4);
}

TEST_F(ConnectionTree, PostgresTreeWithOwnersAndKeys)
{
    TEVRANDI_REQUIRE_POSTGRES(server);
    TADOConnection connection;
    connection.setConnectionString(TestDatabases::postgresOdbcString(server));
    connection.open();
    // The schema carries the process id, so runs against one server use distinct schemas.
    const QString schema = QStringLiteral("tree_%1").arg(QCoreApplication::applicationPid());
    run(connection, {"drop schema if exists " + schema + " cascade", "create schema " + schema});
    run(connection, parentChildSchema(schema + ".parent", schema + ".child", schema + ".child_view"));
    run(connection, {"create function " + schema + ".twice(x integer) returns integer language sql as 'select 2 * x'"});
    SaveConnection("Pg", QString("%1:%2").arg(server.host).arg(server.port), server.user, server.password, PgProvider,
                   0, "POSTGRESQL.scm", server.database, false, "", "");
    m_pane->RefreshConnectionListExecute();
    m_pane->OpenConnection("Pg");
    QTreeWidgetItem *node = connectionNode("Pg");
    QTreeWidgetItem *tables = child(node, "Tables");
    ASSERT_TRUE(tables);
    // Server objects are captioned schema.name; functions add their argument types.
    EXPECT_TRUE(captions(tables).contains(schema + ".parent"));
    EXPECT_TRUE(captions(child(node, "Views")).contains(schema + ".child_view"));
    EXPECT_TRUE(captions(child(node, "Functions")).contains(schema + ".twice(integer)"));
    for (const QString &caption : captions(node))
        EXPECT_FALSE(caption.contains("Error")) << caption.toStdString();
    QTreeWidgetItem *parent = child(tables, schema + ".parent");
    tree()->setCurrentItem(parent);
    EXPECT_EQ(captions(parent), QStringList({"id", "name", "born"}));
    ASSERT_EQ(parent->childCount(), 3);
    EXPECT_EQ(image(parent->child(0)), TreeImages::PrimaryKeyColumn);
    // The function's own code opens instead of a skeleton.
    FakeFactoryScope scope({DocumentKind::SqlEditor});
    tree()->setCurrentItem(child(child(node, "Functions"), schema + ".twice(integer)"));
    m_pane->ConnectionPropertiesExecute();
    ASSERT_EQ(FormFactory::documents().size(), 1);
    EXPECT_TRUE(FormFactory::documents()[0]->text().contains("select 2 * x"));
    // The pane is reset before the schema is dropped, as in the other server tests.
    m_pane.reset();
    run(connection, {"drop schema " + schema + " cascade"});
}

// Objects made in the order c, a, b are listed a, b, c in every group, each engine by its shipped schema.
TEST_F(ConnectionTree, SqliteGroupsListObjectsByName)
{
    TADOConnection connection;
    connection.setConnectionString(TestDatabases::sqliteOdbcString(m_dir.file("tree.db")));
    connection.open();
    // Created in the order c, a, b, so a list in creation order fails the check.
    for (const char *x : {"c", "a", "b"}) {
        run(connection, {QString("create table t_%1 (id integer)").arg(x),
                         QString("create view v_%1 as select id from t_%1").arg(x),
                         QString("create index i_%1 on t_%1 (id)").arg(x),
                         QString("create trigger g_%1 after insert on t_%1 begin select 1; end").arg(x)});
    }
    m_pane->OpenConnection("Sample");
    const struct
    {
        const char *group;
        const char *stem;
    } groups[] = {{"Tables", "t_"}, {"Views", "v_"}, {"Indexes", "i_"}, {"Triggers", "g_"}};
    for (const auto &g : groups) {
        const QStringList expected{QString(g.stem) + "a", QString(g.stem) + "b", QString(g.stem) + "c"};
        // listed skips objects outside the expected list, such as Sample's own tables.
        EXPECT_EQ(listed("Sample", g.group, expected), expected) << g.group;
    }
}

TEST_F(ConnectionTree, PostgresGroupsListObjectsByOwnerAndNameAndRoutinesBySignature)
{
    TEVRANDI_REQUIRE_POSTGRES(shared);
    const QString pid = QString::number(QCoreApplication::applicationPid());
    // A fresh database per test, made by the helper above.
    const TestDatabases::PgServer server = ownPostgresDatabase(shared, "tree_order_" + pid);
    TADOConnection connection;
    connection.setConnectionString(TestDatabases::postgresOdbcString(server));
    connection.open();
    // Schema _b is created first and _a second; the expected order still puts _a first.
    const QStringList schemas{"order_" + pid + "_b", "order_" + pid + "_a"};
    for (const QString &schema : schemas) {
        run(connection, {"drop schema if exists " + schema + " cascade", "create schema " + schema});
        for (const char *x : {"c", "a", "b"}) {
            const QString t = QString("%1.t_%2").arg(schema, x);
            run(connection, {QString("create table %1 (id integer)").arg(t),
                             QString("create view %1.v_%2 as select id from %3").arg(schema, x, t),
                             QString("create index i_%1 on %2 (id)").arg(x, t),
                             QString("create function %1.f_%2() returns trigger language plpgsql as "
                                     "'begin return new; end'")
                                 .arg(schema, x),
                             QString("create trigger g_%1 before insert on %2 for each row execute function "
                                     "%3.f_%1()")
                                 .arg(x, t, schema),
                             QString("create procedure %1.p_%2() language sql as 'select 1'").arg(schema, x)});
        }
        // Two overloads of twice per schema. They are listed by signature, integer before text.
        run(connection, {"create function " + schema + ".twice(x text) returns text language sql as 'select x || x'",
                         "create function " + schema +
                             ".twice(x integer) returns integer language sql as "
                             "'select 2 * x'"});
    }
    SaveConnection("Pg", QString("%1:%2").arg(server.host).arg(server.port), server.user, server.password, PgProvider,
                   0, "POSTGRESQL.scm", server.database, false, "", "");
    m_pane->RefreshConnectionListExecute();
    m_pane->OpenConnection("Pg");
    const struct
    {
        const char *group;
        QStringList names;
    } groups[] = {{"Tables", {"t_a", "t_b", "t_c"}},
                  {"Views", {"v_a", "v_b", "v_c"}},
                  {"Indexes", {"i_a", "i_b", "i_c"}},
                  {"Triggers", {"g_a", "g_b", "g_c"}},
                  {"Functions", {"f_a()", "f_b()", "f_c()", "twice(integer)", "twice(text)"}},
                  {"Procedures", {"p_a()", "p_b()", "p_c()"}}};
    for (const auto &g : groups) {
        QStringList expected;
        // Schema _a before _b, then the names in order within each schema.
        for (const QString &schema : {schemas[1], schemas[0]}) {
            for (const QString &name : g.names)
                expected.append(schema + "." + name);
        }
        EXPECT_EQ(listed("Pg", g.group, expected), expected) << g.group;
    }
    // Each signature opens its own code, and its name drops that one routine.
    FakeFactoryScope scope({DocumentKind::SqlEditor});
    m_pane->ViewObjSource("Functions", schemas[0] + ".twice(text)");
    ASSERT_EQ(FormFactory::documents().size(), 1);
    EXPECT_TRUE(FormFactory::documents()[0]->text().contains("select x || x"));
    EXPECT_FALSE(FormFactory::documents()[0]->text().contains("select 2 * x"));
    // Quote formats the caption for this connection. So the drop names the text overload alone,
    // and the integer one stays for the cleanup.
    ObjectTreeStatements::Quote quote = ObjectTreeStatements::Quote::of(&connection);
    run(connection, {"drop function " + quote.caption(schemas[0] + ".twice(text)")});
    m_pane.reset();
    for (const QString &schema : schemas)
        run(connection, {"drop schema " + schema + " cascade"});
}

// The shipped MariaDB schema lists every category of the current database, events and foreign keys too.
TEST_F(ConnectionTree, MariaDbGroupsListEveryCategoryByName)
{
    TEVRANDI_REQUIRE_MARIADB(server);
    TADOConnection connection;
    connection.setConnectionString(TestDatabases::mariadbOdbcString(server));
    connection.open();
    // Prefix with the process id, so names do not clash with other runs on the same database.
    const QString p = QString("tree%1_").arg(QCoreApplication::applicationPid());
    QStringList statements;
    for (const char *x : {"c", "a", "b"}) {
        statements
            << QString("create table %1t_%2 (id integer primary key, up integer)").arg(p, x)
            << QString("create view %1v_%2 as select id from %1t_%2").arg(p, x)
            << QString("create index %1i_%2 on %1t_%2 (up)").arg(p, x)
            << QString("alter table %1t_%2 add constraint %1k_%2 foreign key (up) references %1t_%2 (id)").arg(p, x)
            << QString("create trigger %1g_%2 before update on %1t_%2 for each row begin set @a = 1; "
                       "set @b = 2; end")
                   .arg(p, x)
            << QString("create function %1f_%2() returns int return 1").arg(p, x)
            << QString("create procedure %1p_%2() begin select 1; select 2; end").arg(p, x)
            << QString("create event %1e_%2 on schedule every 1 day disable do set @e = 1").arg(p, x)
            << QString("create sequence %1s_%2").arg(p, x);
    }
    run(connection, statements);
    SaveConnection("Maria", QString("%1:%2").arg(server.host).arg(server.port), server.user, server.password,
                   MariaDbProvider, 0, "MARIADB.scm", server.database, false, "", "");
    m_pane->RefreshConnectionListExecute();
    m_pane->OpenConnection("Maria");
    const struct
    {
        const char *group;
        const char *stem;
        bool tablePrefix;
    } groups[] = {{"Tables", "t_", false},     {"Views", "v_", false},       {"Functions", "f_", false},
                  {"Procedures", "p_", false}, {"Triggers", "g_", false},    {"Events", "e_", false},
                  {"Sequences", "s_", false},  {"Foreign keys", "k_", true}, {"Indexes", "i_", true}};
    for (const auto &g : groups) {
        QStringList expected;
        for (const char *x : {"a", "b", "c"}) {
            const QString name = p + g.stem + x;
            expected.append(g.tablePrefix ? QString("%1t_%2.%3").arg(p, x, name) : name);
        }
        EXPECT_EQ(listed("Maria", g.group, expected), expected) << g.group;
    }
    FakeFactoryScope scope({DocumentKind::SqlEditor});
    // Events open their code as well.
    m_pane->ViewObjSource("Events", p + "e_b");
    ASSERT_EQ(FormFactory::documents().size(), 1);
    EXPECT_TRUE(FormFactory::documents()[0]->text().contains("set @e = 1"));

    // Routines, triggers and views show the statement that makes them: run again in place of the object, it
    // makes what the server showed before.
    run(connection, {QString("create function %1f_args(a int, b varchar(10)) returns varchar(20) deterministic "
                             "comment 'it''s joined' return concat(b, a)")
                         .arg(p),
                     QString("create procedure %1p_args(in a int, out b int) sql security invoker begin set b = a; "
                             "end")
                         .arg(p),
                     QString("create view `%1v q` as select id from %1t_a with check option").arg(p)});
    // Catalogue rows that capture a routine's definition, flags, comment and parameters. They are
    // compared before the object is re-created and again after.
    const QString routine =
        "select r.dtd_identifier, r.routine_definition, r.is_deterministic, r.sql_data_access, r.security_type, "
        "r.routine_comment, (select group_concat(concat_ws(' ', p.parameter_mode, p.parameter_name, "
        "p.dtd_identifier) order by p.ordinal_position) from information_schema.parameters p where "
        "p.specific_schema = r.routine_schema and p.specific_name = r.specific_name) from "
        "information_schema.routines r where r.routine_schema = database() and r.routine_name = ?";
    const struct
    {
        const char *group;
        QString name;
        const char *kind;
        QString catalogue;
    } sources[] = {{"Functions", p + "f_args", "function", routine},
                   {"Procedures", p + "p_args", "procedure", routine},
                   {"Triggers", p + "g_b", "trigger",
                    "select action_timing, event_manipulation, event_object_table, action_statement from "
                    "information_schema.triggers where trigger_schema = database() and trigger_name = ?"},
                   {"Views", p + "v q", "view",
                    "select view_definition, check_option from information_schema.views where table_schema = "
                    "database() and table_name = ?"}};
    for (const auto &object : sources) {
        // TableColumns::rows binds the object name to the ? placeholder.
        const auto shown = [&] { return TableColumns::rows(connection, object.catalogue, {object.name}); };
        const QList<QStringList> before = shown();
        ASSERT_EQ(before.size(), 1) << object.group;
        const int documents = int(FormFactory::documents().size());
        m_pane->ViewObjSource(object.group, object.name);
        ASSERT_EQ(FormFactory::documents().size(), documents + 1) << object.group;
        const QString source = FormFactory::documents().back()->text();
        EXPECT_TRUE(source.startsWith("CREATE ")) << source.toStdString();
        // Routines and triggers are dropped before their source runs; views are not.
        if (QString(object.kind) != "view")
            run(connection, {QString("drop %1 `%2`").arg(object.kind, object.name)});
        run(connection, {source});
        // The catalogue rows after re-creation must equal the rows before.
        EXPECT_EQ(shown(), before) << source.toStdString();
    }
    run(connection, {"drop function " + p + "f_args", "drop procedure " + p + "p_args", "drop view `" + p + "v q`"});
    m_pane.reset();
    QStringList drops;
    for (const char *x : {"a", "b", "c"}) {
        drops << QString("drop event %1e_%2").arg(p, x) << QString("drop procedure %1p_%2").arg(p, x)
              << QString("drop function %1f_%2").arg(p, x) << QString("drop sequence %1s_%2").arg(p, x)
              << QString("drop view %1v_%2").arg(p, x) << QString("drop table %1t_%2").arg(p, x);
    }
    // Tables are dropped last; their indexes, foreign keys and triggers go with them.
    run(connection, drops);
}

} // namespace

namespace {

// A MariaDB table whose name holds a dot or a parenthesis is dropped from the tree as itself: not a table of that
// first part's database, nor the table its name starts with. An index is dropped from the table it is listed
// under, an account at its own host.
TEST_F(ConnectionTree, MariaDbDropFromTheTreeHitsTheListedTable)
{
    TEVRANDI_REQUIRE_MARIADB(server);
    TADOConnection connection;
    connection.setConnectionString(TestDatabases::mariadbOdbcString(server));
    connection.open();
    const QString p = QString("dot%1_").arg(QCoreApplication::applicationPid());
    const QString other = p + "db";
    const QString user = p + "u";
    // Look-alike pairs: table b in database other versus a table "other.b" in the current one, and
    // Order versus "Order (old)". Likewise an index x.y on two tables, one user at two hosts, and
    // views, procedures and triggers named the same way.
    run(connection, {"drop database if exists `" + other + "`",
                     "create database `" + other + "`",
                     "create table `" + other + "`.`b` (y integer)",
                     "create table `" + other + ".b` (x integer)",
                     "create table `" + p + "Order` (x integer)",
                     "create table `" + p + "Order (old)` (x integer)",
                     "create table `" + p + "i.x` (x integer, y integer)",
                     "create table `" + p + "i` (x integer)",
                     "create index `x.y` on `" + p + "i.x` (x)",
                     "create index `y` on `" + p + "i.x` (y)",
                     "create index `x.y` on `" + p + "i` (x)",
                     "drop user if exists '" + user + "'@'%'",
                     "drop user if exists '" + user + "'@'127.0.0.1'",
                     "create user '" + user + "'@'%'",
                     "create user '" + user + "'@'127.0.0.1'",
                     "create view `" + other + "`.`w` as select 1 as a",
                     "create view `" + other + ".w` as select 2 as a",
                     "create procedure `" + p + "r(1)`() select 1",
                     "create procedure `" + p + "r`() select 2",
                     "create trigger `" + other + "`.`g` before insert on `" + other + "`.`b` for each row set @g = 1",
                     "create trigger `" + other + ".g` before insert on `" + p + "i` for each row set @g = 2"});
    SaveConnection("Maria", QString("%1:%2").arg(server.host).arg(server.port), server.user, server.password,
                   MariaDbProvider, 0, "MARIADB.scm", server.database, false, "", "");
    m_pane->RefreshConnectionListExecute();
    m_pane->OpenConnection("Maria");
    // First cell of the first row, or empty text when there is none.
    const auto count = [&connection](const QString &sql, const QStringList &values) {
        return TableColumns::rows(connection, sql, values).value(0).value(0);
    };
    // An empty first value means the current database, through nullif and coalesce.
    const QString table = "select count(*) from information_schema.tables where table_schema = "
                          "coalesce(nullif(?, ''), database()) and table_name = ?";
    const QString index = "select count(distinct index_name) from information_schema.statistics where "
                          "table_schema = database() and table_name = ? and index_name = ?";
    const QString account = "select count(*) from mysql.user where user = ? and host = ?";
    const QString view = "select count(*) from information_schema.views where table_schema = "
                         "coalesce(nullif(?, ''), database()) and table_name = ?";
    const QString routine = "select count(*) from information_schema.routines where routine_schema = database() "
                            "and routine_name = ?";
    const QString trigger = "select count(*) from information_schema.triggers where trigger_schema = "
                            "coalesce(nullif(?, ''), database()) and trigger_name = ?";
    using Statements = ObjectTreeStatements;
    // Each case gives the caption to find, the statement to build from it, and two count queries:
    // one for the object that must go, one for its look-alike that must stay.
    const struct
    {
        const char *name;
        const char *group;
        QString selected;
        std::function<QString(const Statements::Quote &)> statement;
        // The object that goes and the one that must stay, each as a count query and its values.
        QString goneSql;
        QStringList gone;
        QString keptSql;
        QStringList kept;
    } cases[] = {
        {"DotInTheName",
         "Tables (",
         other + ".b",
         &Statements::DropTable,
         table,
         {"", other + ".b"},
         table,
         {other, "b"}},
        {"ParenthesesInTheName",
         "Tables (",
         p + "Order (old)",
         &Statements::DropTable,
         table,
         {"", p + "Order (old)"},
         table,
         {"", p + "Order"}},
        {"IndexOfATableWithADot",
         "Indexes (",
         p + "i.x.x.y",
         &Statements::DropIndex,
         index,
         {p + "i.x", "x.y"},
         index,
         {p + "i", "x.y"}},
        {"AccountAtItsHost",
         "Users (",
         "'" + user + "'@'127.0.0.1'",
         &Statements::DropUser,
         account,
         {user, "127.0.0.1"},
         account,
         {user, "%"}},
        {"ViewWithADot",
         "Views (",
         other + ".w",
         [](const Statements::Quote &q) { return Statements::DropObjectScript("View", SelectionKind::Views, "", q); },
         view,
         {"", other + ".w"},
         view,
         {other, "w"}},
        {"ProcedureWithParentheses",
         "Procedures (",
         p + "r(1)",
         [](const Statements::Quote &q) {
             return Statements::DropObjectScript("PROCEDURE", SelectionKind::Procedures, "", q);
         },
         routine,
         {p + "r(1)"},
         routine,
         {p + "r"}},
        {"TriggerWithADot",
         "Triggers (",
         other + ".g",
         &Statements::DropTrigger,
         trigger,
         {"", other + ".g"},
         trigger,
         {other, "g"}},
    };
    // Expanding a table lists its own columns, and a double click set to open tables opens it.
    Cfg::SetInt("ClkEvent", 1);
    // "other.b" in the current database has column x, while b in database other has y. "i.x" has x
    // and y, whereas "i" has only x.
    for (const auto &[caption, column] : {std::pair{other + ".b", "x"}, std::pair{p + "i.x", "x y"}}) {
        QTreeWidgetItem *tables = child(connectionNode("Maria"), "Tables (");
        QTreeWidgetItem *node = nullptr;
        for (int i = 0; tables && i < tables->childCount(); ++i) {
            if (tables->child(i)->text(0) == caption)
                node = tables->child(i);
        }
        ASSERT_TRUE(node) << caption.toStdString();
        m_pane->ExpandTableColumns(node);
        QStringList columns;
        for (int i = 0; i < node->childCount(); ++i)
            columns.append(node->child(i)->text(0));
        EXPECT_EQ(columns.join(' ').toStdString(), column) << caption.toStdString();
        FakeFactoryScope scope({DocumentKind::Table});
        // The default action opens a table document whose text names the table to open.
        m_pane->ObjectDefaultAction(node);
        ASSERT_EQ(FormFactory::documents().size(), 1) << caption.toStdString();
        TADOTable opened;
        opened.setConnection(&connection);
        // Opening by that text through TADOTable must reach the listed table, whose columns it
        // checks, not a look-alike.
        opened.setTableName(FormFactory::documents()[0]->text());
        EXPECT_NO_THROW(opened.open()) << FormFactory::documents()[0]->text().toStdString();
        QStringList fields;
        for (int i = 0; i < opened.fieldCount(); ++i)
            fields.append(opened.fields(i)->fieldName());
        EXPECT_EQ(fields.join(' ').toStdString(), column) << FormFactory::documents()[0]->text().toStdString();
    }
    // ClkEvent goes back to 0 for the tests that follow.
    Cfg::SetInt("ClkEvent", 0);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTreeWidgetItem *group = child(connectionNode("Maria"), c.group);
        QTreeWidgetItem *node = nullptr;
        for (int i = 0; group && i < group->childCount(); ++i) {
            if (group->child(i)->text(0) == c.selected)
                node = group->child(i);
        }
        ASSERT_TRUE(node) << c.selected.toStdString();
        tree()->setCurrentItem(node);
        // The statements are built from the current node, so it is set just before.
        const QString drop = c.statement(Statements::Quote::of(&connection));
        EXPECT_NO_THROW(run(connection, {drop})) << drop.toStdString();
        // The drop must remove exactly the listed object (count 0) and leave its look-alike in
        // place (count 1).
        EXPECT_EQ(count(c.goneSql, c.gone), "0") << drop.toStdString();
        EXPECT_EQ(count(c.keptSql, c.kept), "1") << drop.toStdString();
    }
    // Counting the records of the group counts each table's own rows.
    run(connection, {"insert into `" + p + "i.x` values (1, 1), (2, 2)"});
    QTreeWidgetItem *tables = child(connectionNode("Maria"), "Tables (");
    tree()->setCurrentItem(tables);
    TestServices::get().answers.paneConnection = [this] { return m_pane->Selected; };
    m_pane->CalculateRecExecute();
    TestServices::get().answers.paneConnection = nullptr;
    // The expected caption uses the server's own count of the two inserted rows.
    EXPECT_TRUE(captions(tables).contains(p + "i.x (" + count("select count(*) from `" + p + "i.x`", {}) + ")"))
        << captions(tables).join(", ").toStdString();
    m_pane.reset();
    // Database other goes with its own table, view and trigger; the rest are dropped one by one.
    run(connection, {"drop database `" + other + "`", "drop table if exists `" + other + ".b`",
                     "drop table if exists `" + p + "Order`", "drop table if exists `" + p + "Order (old)`",
                     "drop table if exists `" + p + "i.x`", "drop table if exists `" + p + "i`",
                     "drop user if exists '" + user + "'@'%'", "drop user if exists '" + user + "'@'127.0.0.1'",
                     "drop view if exists `" + other + ".w`", "drop procedure if exists `" + p + "r(1)`",
                     "drop procedure if exists `" + p + "r`"});
}

// PostgreSQL drops and switches a trigger through the table the tree lists it under, one of two triggers of one
// name in a schema, rebuilds an index, locks, unlocks and expires a user and drops it without CASCADE, in the
// statements it takes; psql tells what became of each.
TEST_F(ConnectionTree, PostgresTriggersAndUsersFromTheTreeAsPsqlSeesThem)
{
    TEVRANDI_REQUIRE_POSTGRES(shared);
    const QString pid = QString::number(QCoreApplication::applicationPid());
    const TestDatabases::PgServer server = ownPostgresDatabase(shared, "tree_trg_" + pid);
    TADOConnection connection;
    connection.setConnectionString(TestDatabases::postgresOdbcString(server));
    connection.open();
    const QString schema = "trg_" + pid;
    const QString user = "trg_user_" + pid;
    // psql without its startup file, quiet, unaligned and tuples only, stopping at the first
    // error; its output lines are joined by blanks.
    const auto psql = [&server](const QString &sql) {
        return TestDatabases::clientLines("psql",
                                          QStringList{"-X", "-q", "-A", "-t", "-v", "ON_ERROR_STOP=1"} +
                                              TestDatabases::clientLogin(server),
                                          TestDatabases::clientEnvironment(server), sql)
            .join(' ');
    };
    // Two triggers named g, on t1 and on "a.b", plus a trigger "x.y" on t1. Also an index "i.x", a
    // function "add.one" that inserts 7 into t1, and a user.
    psql("set client_min_messages = warning; drop schema if exists " + schema + " cascade; drop role if exists " +
         user + "; create schema " + schema + "; create table " + schema + ".t1 (id integer); create table " + schema +
         ".\"a.b\" (id integer); create function " + schema +
         ".f() returns trigger language plpgsql as 'begin return new; end'; create trigger g before insert on " +
         schema + ".t1 for each row execute function " + schema + ".f(); create trigger g before insert on " + schema +
         ".\"a.b\" for each row execute function " + schema + ".f(); create trigger \"x.y\" before insert on " +
         schema + ".t1 for each row execute function " + schema + ".f(); create index \"i.x\" on " + schema +
         ".t1 (id); create function " + schema + ".\"add.one\"() returns integer language sql as 'insert into " +
         schema + ".t1 values (7) returning 1'; create user " + user + ";");
    SaveConnection("Pg", QString("%1:%2").arg(server.host).arg(server.port), server.user, server.password, PgProvider,
                   0, "POSTGRESQL.scm", server.database, false, "", "");
    m_pane->RefreshConnectionListExecute();
    m_pane->OpenConnection("Pg");
    // Each trigger of the schema as psql shows it: name, table and whether it fires.
    const QString triggers = "select string_agg(t.tgname || '@' || c.relname || '=' || t.tgenabled::text, ',' order by "
                             "t.tgname, c.relname) from pg_trigger t join pg_class c on c.oid = t.tgrelid join "
                             "pg_namespace n on n.oid = c.relnamespace where n.nspname = '" +
                             schema + "' and not t.tgisinternal;";
    const QString users = "select count(*) from pg_roles where rolname = '" + user + "';";
    const QString login = "select rolcanlogin::text || ' ' || coalesce(rolvaliduntil::text, 'always') from pg_roles "
                          "where rolname = '" +
                          user + "';";
    // A rebuilt index is written to a new file: its file number no longer matches its oid.
    const QString rebuilt = "select count(*) from pg_class c join pg_namespace n on n.oid = c.relnamespace where "
                            "n.nspname = '" +
                            schema + "' and c.relname = 'i.x' and c.relfilenode <> c.oid;";
    using Statements = ObjectTreeStatements;
    // Cases run in order on shared state. First g on a.b is disabled and re-enabled. Then g on t1
    // is dropped, leaving the a.b one, and then x.y. The user is locked, unlocked and its password
    // expired, which sets rolvaliduntil to -infinity, and last it is dropped.
    const struct
    {
        const char *name;
        const char *group;
        QString caption;
        // The table the node is listed under; empty: the first node of that caption.
        QString table;
        std::function<QString(const Statements::Quote &)> statement;
        QString check;
        QString after;
    } cases[] = {
        {"DisableTheTriggerOfATableWithADot", "Triggers (", schema + ".g", "a.b",
         [](const Statements::Quote &q) { return Statements::EnableTrigger(false, q); }, triggers,
         "g@a.b=D,g@t1=O,x.y@t1=O"},
        {"EnableItAgain", "Triggers (", schema + ".g", "a.b",
         [](const Statements::Quote &q) { return Statements::EnableTrigger(true, q); }, triggers,
         "g@a.b=O,g@t1=O,x.y@t1=O"},
        {"DropOneOfTwoTriggersOfOneName", "Triggers (", schema + ".g", "t1", &Statements::DropTrigger, triggers,
         "g@a.b=O,x.y@t1=O"},
        {"DropATriggerWithADot", "Triggers (", schema + ".x.y", "t1", &Statements::DropTrigger, triggers, "g@a.b=O"},
        {"TestAFunctionWithADot", "Functions (", schema + ".add.one()", "", &Statements::TestFunction,
         "select count(*) from " + schema + ".t1 where id = 7;", "1"},
        {"RebuildAnIndexWithADot", "Indexes (", schema + ".i.x", "", &Statements::RebuildIndex, rebuilt, "1"},
        {"LockUser", "Users (", user, "",
         [](const Statements::Quote &q) { return Statements::AlterUser("ACCOUNT LOCK", q); }, login, "false always"},
        {"UnlockUser", "Users (", user, "",
         [](const Statements::Quote &q) { return Statements::AlterUser("ACCOUNT UNLOCK", q); }, login, "true always"},
        {"ExpirePassword", "Users (", user, "",
         [](const Statements::Quote &q) { return Statements::AlterUser("PASSWORD EXPIRE", q); }, login,
         "true -infinity"},
        {"DropUserWithoutCascade", "Users (", user, "", &Statements::DropUser, users, "0"},
    };
    // Each of the two triggers named g shows its own code.
    {
        FakeFactoryScope scope({DocumentKind::SqlEditor});
        QTreeWidgetItem *group = child(connectionNode("Pg"), "Triggers (");
        for (int i = 0; group && i < group->childCount(); ++i) {
            if (group->child(i)->text(0) == schema + ".g")
                m_pane->ViewNodeSource("Triggers", group->child(i));
        }
        QStringList shown;
        for (IDocumentForm *document : FormFactory::documents())
            shown.append(document->text().section(" ON ", 1).section(' ', 0, 0));
        EXPECT_EQ(shown, QStringList({schema + ".\"a.b\"", schema + ".t1"}));
    }
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTreeWidgetItem *group = child(connectionNode("Pg"), c.group);
        QTreeWidgetItem *node = nullptr;
        for (int i = 0; group && i < group->childCount() && !node; ++i) {
            QTreeWidgetItem *item = group->child(i);
            // When the case names a table, the node's TableRole must match it, which tells the two
            // g triggers apart.
            if (item->text(0) == c.caption &&
                (c.table.isEmpty() || item->data(0, TConnectCenter::TableRole).toString() == c.table))
                node = item;
        }
        ASSERT_TRUE(node) << c.caption.toStdString();
        tree()->setCurrentItem(node);
        const QString statement = c.statement(Statements::Quote::of(&connection));
        EXPECT_NO_THROW(run(connection, {statement})) << statement.toStdString();
        EXPECT_EQ(psql(c.check), c.after) << statement.toStdString();
    }
    // A database cannot be dropped while a session is connected to it. So the pane and this
    // connection close first, and the drop runs over the shared database.
    m_pane.reset();
    connection.close();
    psql("set client_min_messages = warning; drop role if exists " + user + ";");
    TADOConnection admin;
    admin.setConnectionString(TestDatabases::postgresOdbcString(shared));
    admin.open();
    run(admin, {"drop database if exists " + server.database});
}

} // namespace
