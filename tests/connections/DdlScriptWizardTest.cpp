/*
 * These tests cover the DDL script code: DdlScript::Script and ReadTable,
 * TWzdDDLForm::GenerateDDL, and the wizard's Generate button. They run against SQLite files, and
 * against PostgreSQL and MariaDB servers, all through ODBC connections. Most tests follow one
 * path: create a schema on a source connection, generate a script, run that script on an empty
 * target, and compare the two catalogues with describe(). The helpers run statements in order,
 * split a generated script back into statements, and build a parent/child schema that has a
 * composite key and a foreign key.
 */
#include "connections/tree/TConnectCenter.h"
#include "connections/wizards/DdlScript.h"
#include "connections/wizards/TCheckedTreeView.h"
#include "connections/wizards/TWzdDDLForm.h"
#include "platform/ado/TADOConnection.h"
#include "platform/ado/TADOQuery.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestDatabases.h"

#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProcessEnvironment>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// Reuses one query for every statement and reads no results; statements run in list order, so a
// referenced table must come before the table that references it.
void run(TADOConnection &connection, const QStringList &statements)
{
    TADOQuery query;
    query.setConnection(&connection);
    for (const QString &sql : statements) {
        query.setSql(sql);
        query.ExecSQL();
    }
}

// The statements of a generated script: each CREATE TABLE ends in ");".
QStringList statementsOf(const QString &script)
{
    QStringList statements;
    // Splitting on ");" strips each statement's closing parenthesis, so it is appended again. For
    // example, "CREATE TABLE a (x int);\n-- v\nCREATE VIEW..." gives "CREATE TABLE a (x int)", and
    // the view part is dropped. Any comment text placed before a CREATE TABLE stays in that
    // statement.
    for (QString part : script.split(QStringLiteral(");"), Qt::SkipEmptyParts)) {
        if (!part.trimmed().isEmpty() && part.contains(QLatin1String("CREATE TABLE")))
            statements.append(part + QStringLiteral(")"));
    }
    return statements;
}

// The parent has a single-column key. The child has the composite key (id, line) and a parent_id
// foreign key, and the list is in creation order, parent first.
QStringList schema(const QString &parent, const QString &child)
{
    return {QString("create table %1 (id integer primary key, name varchar(20) not null, born date)").arg(parent),
            QString("create table %1 (id integer, line integer, parent_id integer references %2(id), "
                    "note varchar(40), primary key (id, line))")
                .arg(child, parent)};
}

// What the catalogue says about a table, for comparing two databases.
std::string describe(TADOConnection &connection, const QString &table)
{
    // Everything is lowercased, so case differences between source and copy do not count. A table
    // prints like "id integer; name varchar(20) not null; pk id; fk parent_id > parent(id)", with
    // " not null" only on non-nullable columns.
    const DdlScript::Table t = DdlScript::ReadTable(connection, table);
    QStringList parts;
    for (const DdlScript::Column &c : t.columns)
        parts.append(c.name.toLower() + u' ' + c.type.toLower() + (c.nullable ? "" : " not null"));
    parts.append("pk " + t.primaryKey.join(',').toLower());
    for (const DdlScript::ForeignKey &k : t.foreignKeys)
        parts.append("fk " + k.columns.join(',').toLower() + " > " + k.refTable.toLower() + u'(' +
                     k.refColumns.join(',').toLower() + u')');
    return parts.join(QStringLiteral("; ")).toStdString();
}

// The source gets the parent/child schema and the target stays empty. dir is declared first, so it
// is destroyed last, after both connections.
class DdlScriptSqliteTest : public testing::Test
{
protected:
    void SetUp() override
    {
        source.setConnectionString(TestDatabases::sqliteOdbcString(dir.file("source.db")));
        source.open();
        run(source, schema("parent", "child"));
        target.setConnectionString(TestDatabases::sqliteOdbcString(dir.file("target.db")));
        target.open();
    }

    TempDir dir;
    TADOConnection source;
    TADOConnection target;
};

TEST_F(DdlScriptSqliteTest, ScriptRecreatesTheTablesOnAnEmptyDatabase)
{
    // Tables are listed child first, so the ordering check below only passes if the script puts
    // the referenced table first.
    const QString script = DdlScript::Script(source, {"child", "parent"});
    // The referenced table comes first, so the script runs in order.
    EXPECT_LT(script.indexOf("parent"), script.indexOf("child")) << script.toStdString();
    run(target, statementsOf(script));
    for (const char *table : {"parent", "child"})
        EXPECT_EQ(describe(target, table), describe(source, table)) << table;
    // Equality alone would also pass if both sides lost the foreign key, so its presence is
    // checked on its own.
    EXPECT_EQ(describe(target, "child").find("fk parent_id > parent(id)") != std::string::npos, true)
        << describe(target, "child");
}

// name becomes the test's suffix through the lambda given to INSTANTIATE_TEST_SUITE_P, so it must
// be a valid gtest name (letters, digits, underscores).
struct LayoutCase
{
    const char *name;
    QString create;
    QString table;
    QString expected;
};

class GenerateDdlLayoutTest : public testing::TestWithParam<LayoutCase>
{
};

TEST_P(GenerateDdlLayoutTest, WritesTheStatementTheDatabaseKeeps)
{
    TempDir dir;
    TADOConnection connection;
    connection.setConnectionString(TestDatabases::sqliteOdbcString(dir.file("layout.db")));
    connection.open();
    run(connection, {GetParam().create});
    TADOQuery query;
    query.setConnection(&connection);
    query.setSql("select * from " + GetParam().table);
    // In every case the expected text is the stored statement with "create table" written as
    // "CREATE TABLE" and ";" appended; "create table T2 (ID integer primary key)" becomes "CREATE
    // TABLE T2 (ID integer primary key);".
    EXPECT_EQ(TWzdDDLForm::GenerateDDL(query, GetParam().table).toStdString(), GetParam().expected.toStdString());
}

// SQLite keeps each table's statement: the one-table script is that statement, as the wizard writes it.
const LayoutCase layoutCases[] = {
    {"KeyAndText", "create table T1 (ID integer primary key, NAME varchar(50))", "T1",
     "CREATE TABLE T1 (ID integer primary key, NAME varchar(50));"},
    {"OnlyFieldIsTheKey", "create table T2 (ID integer primary key)", "T2",
     "CREATE TABLE T2 (ID integer primary key);"},
    {"NoKeyNotNull", "create table T3 (A integer not null, \"b c\" varchar(5))", "T3",
     "CREATE TABLE T3 (A integer not null, \"b c\" varchar(5));"},
    {"EveryClause",
     "create table T4 (id integer primary key autoincrement, s text default 'a''b', p integer references T1(ID) "
     "on delete cascade)",
     "T4",
     "CREATE TABLE T4 (id integer primary key autoincrement, s text default 'a''b', p integer references T1(ID) "
     "on delete cascade);"},
};

INSTANTIATE_TEST_SUITE_P(Sqlite, GenerateDdlLayoutTest, testing::ValuesIn(layoutCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(DdlScriptPostgres, ScriptRecreatesTheTablesInAnEmptyDatabase)
{
    TEVRANDI_REQUIRE_POSTGRES(server);
    // The process id keeps table and database names apart from other runs on the same server.
    // Dropping child before parent clears leftovers without breaking the foreign key.
    const QString suffix = QString::number(QCoreApplication::applicationPid());
    const QString parent = "ddl_parent_" + suffix, child = "ddl_child_" + suffix, copy = "ddl_copy_" + suffix;
    TADOConnection source;
    source.setConnectionString(TestDatabases::postgresOdbcString(server));
    source.open();
    run(source, {"drop table if exists " + child, "drop table if exists " + parent});
    run(source, schema(parent, child));
    run(source, {"drop database if exists " + copy, "create database " + copy});

    const QString script = DdlScript::Script(source, {child, parent});
    // The copy connects with the same server settings, but its database is swapped for the freshly
    // created one.
    TestDatabases::PgServer empty = server;
    empty.database = copy;
    {
        TADOConnection target;
        target.setConnectionString(TestDatabases::postgresOdbcString(empty));
        target.open();
        run(target, statementsOf(script));
        for (const QString &table : {parent, child})
            EXPECT_EQ(describe(target, table), describe(source, table)) << table.toStdString();
        EXPECT_NE(describe(target, child).find("fk parent_id > " + parent.toStdString()), std::string::npos)
            << script.toStdString();
        target.close();
    }
    run(source, {"drop database " + copy, "drop table " + child, "drop table " + parent});
}

// What the mariadb client prints for a script run on one database, fields joined by "|"; empty on failure.
QStringList mariadbClient(const TestDatabases::MariaDbServer &server, const QString &database, const QString &sql,
                          bool &ok)
{
    // --no-defaults skips option files, -N drops the column-name header, and --raw leaves values
    // unescaped. ok reports whether the client run succeeded.
    return TestDatabases::clientLines("mariadb",
                                      QStringList{"--no-defaults", "--batch", "--raw", "-N"} +
                                          TestDatabases::clientLogin(server, database),
                                      TestDatabases::clientEnvironment(server), sql, &ok);
}

// Tables whose names hold a dot are scripted as themselves, not as the tables of the database their names
// start with, and a table comes after the table it references: the client runs the wizard's script on an empty
// database and finds the same columns.
TEST(DdlScriptMariaDb, DottedNamesStayWholeAndReferencedTablesComeFirst)
{
    TEVRANDI_REQUIRE_MARIADB(server);
    // Each table name in the default database reads like "<other>.parent". Database other really
    // holds tables named parent and child, but with different columns (z, w). A script that took
    // the name apart would therefore produce the wrong columns. The constraint name "fk.1" also
    // contains a dot.
    const QString p = QString("ddl%1_").arg(QCoreApplication::applicationPid());
    const QString other = p + "x", copy = p + "copy";
    const QString parent = other + ".parent", child = other + ".child";
    bool ok = false;
    mariadbClient(server, server.database,
                  QString("drop database if exists `%1`; drop database if exists `%2`; create database `%1`; "
                          "create database `%2`; create table `%1`.`parent` (z integer); create table `%1`.`child` "
                          "(w integer); drop table if exists `%4`, `%3`; create table `%3` (id integer primary key, "
                          "name varchar(20)); create table `%4` (id integer primary key, parent_id integer, "
                          "constraint `fk.1` foreign key (parent_id) references `%3` (id));")
                      .arg(other, copy, parent, child),
                  ok);
    // Without the setup the rest of the test means nothing, so it stops here.
    ASSERT_TRUE(ok);
    TADOConnection source;
    source.setConnectionString(TestDatabases::mariadbOdbcString(server));
    source.open();
    // As the object tree lists them: the name alone, without an owner, child before parent.
    QTreeWidget pane;
    auto *connection = new QTreeWidgetItem(QStringList("maria"));
    pane.addTopLevelItem(connection);
    auto *tables = new QTreeWidgetItem(connection, QStringList("Tables (2)"));
    // The same image values the flow fixture below uses for a tables folder and a table node. The
    // owner is empty, and NameRole holds the whole dotted name.
    tables->setData(0, TConnectCenter::ImageRole, 173);
    for (const QString &name : {child, parent}) {
        auto *node = new QTreeWidgetItem(tables, QStringList(name));
        node->setData(0, TConnectCenter::ImageRole, 65);
        node->setData(0, TConnectCenter::OwnerRole, QString());
        node->setData(0, TConnectCenter::NameRole, name);
    }
    TWzdDDLForm wizard;
    wizard.sourceTree = [&pane] { return &pane; };
    // Every connection name resolves to the one MariaDB source.
    wizard.connectionFor = [&source](const QString &) { return &source; };
    wizard.show();
    QTest::mouseClick(wizard.GenerateBtn, Qt::LeftButton);
    const QString script = wizard.SQLMemo->toPlainText();

    mariadbClient(server, copy, script, ok);
    EXPECT_TRUE(ok) << script.toStdString();
    // The same query runs against the copy and against the original database. column_key is
    // included, so key markings have to match as well as names.
    const QString columns = "select table_name, column_name, column_key from information_schema.columns where "
                            "table_schema = '%1' and table_name in ('%2', '%3') order by table_name, ordinal_position;";
    const QStringList made = mariadbClient(server, server.database, columns.arg(copy, parent, child), ok);
    EXPECT_EQ(made, mariadbClient(server, server.database, columns.arg(server.database, parent, child), ok))
        << script.toStdString();
    // Two columns in each table (id, name and id, parent_id) give four rows. This catches the case
    // where both queries return nothing.
    EXPECT_EQ(made.size(), 4) << script.toStdString();
    source.close();
    // Child is dropped before parent because of the foreign key.
    mariadbClient(server, server.database,
                  QString("drop table if exists `%3`, `%2`; drop database `%1`; drop database `%4`;")
                      .arg(other, parent, child, copy),
                  ok);
}

// The connection pane's tree as the wizard copies it: a connection, its tables and a view.
class DdlWizardFlowTest : public DdlScriptSqliteTest
{
protected:
    // The pane holds connection "test db", a tables folder with parent and child, and a views
    // folder with child_view; child_view is created here on the source. connectionFor returns the
    // source only for "test db" and nullptr for any other name.
    void SetUp() override
    {
        DdlScriptSqliteTest::SetUp();
        run(source, {"create view child_view as select id, note from child"});
        auto *connection = node(nullptr, "test db", -1);
        pane.addTopLevelItem(connection);
        auto *tables = node(connection, "Tables (2)", 173);
        node(tables, "parent", 65);
        node(tables, "child", 65);
        auto *views = node(connection, "Views (1)", 21);
        node(views, "child_view", 122);
        wizard.sourceTree = [this] { return &pane; };
        wizard.connectionFor = [this](const QString &name) { return name == "test db" ? &source : nullptr; };
    }

    // An item without a parent stays detached until the caller adds it to the pane. Items created
    // with a parent become that parent's last child.
    static QTreeWidgetItem *node(QTreeWidgetItem *parent, const QString &text, int image)
    {
        auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem;
        item->setText(0, text);
        item->setData(0, TConnectCenter::ImageRole, image);
        return item;
    }

    // pane is declared before wizard, so the wizard, whose lambdas point at the pane, is destroyed
    // first.
    QTreeWidget pane;
    TWzdDDLForm wizard;
};

TEST_F(DdlWizardFlowTest, GenerateWritesEveryTickedNodeAndTheTables)
{
    wizard.show();
    // Six nodes: the connection, two folders, two tables and the view.
    EXPECT_EQ(wizard.DbTree->nodeCount(), 6);
    // child(1)->child(0) is child_view inside the views folder, which is ticked right after
    // show().
    EXPECT_TRUE(TCheckedTreeView::isTicked(wizard.DbTree->topLevelItem(0)->child(1)->child(0)));
    EXPECT_TRUE(wizard.DbTree->topLevelItem(0)->isExpanded());
    QTest::mouseClick(wizard.GenerateBtn, Qt::LeftButton);

    const QString memo = wizard.SQLMemo->toPlainText();
    // Each ticked group node writes a "-- <text>" header line.
    for (const char *line : {"\n-- test db", "\n-- Tables (2)", "\n-- Views (1)"})
        EXPECT_TRUE(memo.contains(line)) << line << "\n" << memo.toStdString();
    EXPECT_EQ(memo.count("CREATE TABLE"), 2) << memo.toStdString();
    EXPECT_EQ(memo.count("CREATE VIEW child_view"), 1) << memo.toStdString();
    EXPECT_EQ(wizard.PBar->maximum(), 5);
    // The bar ends at its maximum, so every generation step advanced it.
    EXPECT_EQ(wizard.PBar->value(), 5);
    // statementsOf keeps only the CREATE TABLE parts, so only the tables are run on the target.
    run(target, statementsOf(memo));
    EXPECT_EQ(describe(target, "child"), describe(source, "child"));
}

TEST_F(DdlWizardFlowTest, UntickedNodesGiveAnEmptyScript)
{
    wizard.show();
    wizard.DbTree->tickAll(false);
    QTest::mouseClick(wizard.GenerateBtn, Qt::LeftButton);
    // Even the header comment lines are missing when nothing is ticked.
    EXPECT_TRUE(wizard.SQLMemo->toPlainText().isEmpty());
}

TEST_F(DdlWizardFlowTest, TheCopySharesNothingWithThePane)
{
    wizard.show();
    pane.topLevelItem(0)->setText(0, "renamed");
    // takeChild(1) removes the views folder from the pane. The wizard's copy was made at show()
    // and still counts six nodes.
    delete pane.topLevelItem(0)->takeChild(1);
    EXPECT_EQ(wizard.DbTree->topLevelItem(0)->text(0), "test db");
    EXPECT_EQ(wizard.DbTree->nodeCount(), 6);
}

} // namespace
