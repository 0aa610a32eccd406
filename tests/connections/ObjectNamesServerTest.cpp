/*
 * Checks, on live MariaDB and PostgreSQL servers, that statements built from names as a user types
 * or picks them reach the intended table, column and index. Each case makes its table through the
 * server's own command-line client, with names quoted by hand. It then creates an index through
 * ObjectStatements::CreateIndex and drops the index, the column and the table through
 * ObjectTreeStatements after publishing the selection. After each step it counts through the
 * client what the catalogue shows, as "table|column|index". Cases marked fromTree also run the
 * tree's table commands under a form factory scope. A separate test checks that MariaDB user
 * passwords and grants take effect by logging in with the client.
 */
#include "connections/dialogs/ObjectStatements.h"
#include "connections/tree/TreeSelection.h"
#include "connections/treecommands/ObjectTreeCommands.h"
#include "connections/treecommands/ObjectTreeStatements.h"
#include "foundation/settings/DataDir.h"
#include "foundation/settings/SelectionKind.h"
#include "platform/ado/TADOConnection.h"
#include "platform/ado/TADOTable.h"
#include "shell/FormFactory.h"
#include "tests/connections/TreeFixture.h"
#include "tests/shell/FakeDocument.h"
#include "tests/support/TestServices.h"
#include "workbench/table/TTblForm.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

namespace {

using TestDatabases::Engine;

// A table and one of its columns with names as a user meets them on a server: typed bare into the index
// dialog, then dropped through the object tree's commands. The server's own client makes the table with
// the names quoted by hand and tells afterwards what became of it.
struct NameCase
{
    const char *name;
    Engine engine;
    const char *table;
    const char *column;
    const char *index;
    // The database or schema the table lives in; empty for the connection's own.
    const char *owner = "";
    // What is typed into the index dialog's table and fields box; empty: the names bare.
    const char *typed = "";
    // Picked in the object tree, which keeps owner and name apart, rather than named by a window.
    bool fromTree = false;
};

// m_pg or m_maria must be stored by the test body before client() or found() runs, because both
// log in with them.
class ObjectNamesServerTest : public TreeFixture, public testing::WithParamInterface<NameCase>
{
protected:
    void TearDown() override
    {
        FormFactory::reset();
        TreeFixture::TearDown();
    }

    bool maria() const { return GetParam().engine == Engine::MariaDB; }

    // The tree's table commands on the selected table, whose rows the client counts: the table window shows
    // those rows, the entry form opens that table and the rows command shows that count.
    void openFromTheTree(TADOConnection &connection, const QString &qualified)
    {
        // Three rows, so the table window, the entry form and the row count can all be checked
        // against 3.
        client(QStringLiteral("insert into %1 (id) values (1), (2), (3);").arg(qualified));
        const QString rows = client(QStringLiteral("select count(*) from %1;").arg(qualified)).value(0);
        ASSERT_EQ(rows, "3");
        // The connection is saved under the name "Server", which is what the lastConnection answer
        // below gives the commands.
        SaveCustomConnection("Server", connection.connectionString(), QString());
        {
            // The scope lets the FormFactory create Form documents; TTblForm registers its creator
            // inside it.
            FakeFactoryScope scope({DocumentKind::Form});
            TTblForm::registerCreator();
            TestServices::get().answers.paneConnection = [&connection] { return &connection; };
            TestServices::get().answers.lastConnection = [] { return QStringLiteral("Server"); };
            // Showtable and Form each add one document, in that order. CalculateRows shows a
            // message, so two documents and one message text are expected.
            for (const char *command : {"Showtable", "Form", "CalculateRows"})
                EXPECT_NO_THROW(ObjectTreeCommands::run(command)) << command;
            ASSERT_EQ(FormFactory::documents().size(), 2);
            TCustomADODataSet *shown = FormFactory::documents()[0]->dataSet();
            // Gives -1 when there is no active data set, so a failure reports that instead of
            // dereferencing null.
            EXPECT_EQ(shown && shown->active() ? shown->recordCount() : -1, 3)
                << FormFactory::documents()[0]->text().toStdString();
            // The form opens its table as a table window does.
            const QString formTable = FormFactory::documents()[1]->text();
            TADOTable form;
            form.setConnection(&connection);
            // The document text is trimmed before it is used as the table name.
            form.setTableName(formTable.trimmed());
            EXPECT_NO_THROW(form.open()) << formTable.toStdString();
            EXPECT_EQ(form.recordCount(), 3) << formTable.toStdString();
            EXPECT_EQ(TestServices::get().messageTexts(), QStringList{"Rows : " + rows});
        }
        // The pane connection is answered again after the scope closes, for the drop statements
        // that follow.
        TestServices::get().answers.paneConnection = [&connection] { return &connection; };
    }

    // Uses a backquote on MariaDB and a double quote on PostgreSQL, doubling any inner quote
    // character: odd`table becomes `odd``table`.
    QString quoted(const QString &name) const
    {
        const QString q = maria() ? QStringLiteral("`") : QStringLiteral("\"");
        return q + QString(name).replace(q, q + q) + q;
    }

    // Single-quoted SQL literal with inner quotes doubled: it's becomes 'it''s'.
    static QString literal(const QString &text) { return u'\'' + QString(text).replace(u'\'', "''") + u'\''; }

    // The rows the server's client prints for a script, fields joined by "|".
    QStringList client(const QString &sql)
    {
        // MariaDB's client runs without option files, in batch and raw mode and without column
        // names. psql runs without psqlrc, quietly, unaligned, tuples only, and stops at the first
        // error. The notice level is raised so that messages such as those from "drop ... if
        // exists" do not mix into the output.
        if (maria())
            return TestDatabases::clientLines(
                "mariadb", QStringList{"--no-defaults", "--batch", "--raw", "-N"} + TestDatabases::clientLogin(m_maria),
                TestDatabases::clientEnvironment(m_maria), sql);
        return TestDatabases::clientLines(
            "psql", QStringList{"-X", "-q", "-A", "-t", "-v", "ON_ERROR_STOP=1"} + TestDatabases::clientLogin(m_pg),
            TestDatabases::clientEnvironment(m_pg), "set client_min_messages = warning;\n" + sql);
    }

    // How many of the table, its column and its index the catalogue shows.
    QString found(const QString &owner, const NameCase &c)
    {
        // An empty owner means the connection's own: database() on MariaDB and 'public' on
        // PostgreSQL.
        const QString schema =
            owner.isEmpty() ? (maria() ? QStringLiteral("database()") : QStringLiteral("'public'")) : literal(owner);
        const QString table = literal(QString::fromUtf8(c.table));
        // MariaDB's statistics view has one row per indexed column, hence count(distinct
        // index_name). pg_indexes has one row per index.
        const QString indexes =
            maria() ? QStringLiteral("select count(distinct index_name) from information_schema.statistics where "
                                     "table_schema = %1 and table_name = %2 and index_name = %3")
                    : QStringLiteral("select count(*) from pg_indexes where schemaname = %1 and tablename = %2 and "
                                     "indexname = %3");
        // One row of three counts. For example, after the index is made the expected row is
        // "1|1|1".
        const QStringList rows =
            client(QStringLiteral("select (select count(*) from information_schema.tables where table_schema = %1 and "
                                  "table_name = %2), (select count(*) from information_schema.columns where "
                                  "table_schema = %1 and table_name = %2 and column_name = %3), (%4);")
                       .arg(schema, table, literal(QString::fromUtf8(c.column)),
                            indexes.arg(schema, table, literal(QString::fromUtf8(c.index)))));
        // value(0) gives an empty string when the client printed nothing, which then fails the
        // comparison.
        return rows.value(0);
    }

    TestDatabases::PgServer m_pg;
    TestDatabases::MariaDbServer m_maria;
};

TEST_P(ObjectNamesServerTest, DialogAndTreeStatementsReachTheNamedObject)
{
    const NameCase &c = GetParam();
    TADOConnection connection;
    // The server is stored in the member so that client() can log in with it.
    if (maria()) {
        TEVRANDI_REQUIRE_MARIADB(server);
        m_maria = server;
        connection.setConnectionString(TestDatabases::mariadbOdbcString(server));
    } else {
        TEVRANDI_REQUIRE_POSTGRES(server);
        m_pg = server;
        connection.setConnectionString(TestDatabases::postgresOdbcString(server));
    }
    connection.open();
    TestServices::get().answers.paneConnection = [&connection] { return &connection; };

    const QString table = QString::fromUtf8(c.table);
    const QString column = QString::fromUtf8(c.column);
    // The process id suffix keeps owners from clashing, e.g. names_other becomes names_other_4711.
    QString owner = QString::fromUtf8(c.owner);
    if (!owner.isEmpty())
        owner += QStringLiteral("_%1").arg(QCoreApplication::applicationPid());
    const QString qualified = owner.isEmpty() ? quoted(table) : quoted(owner) + u'.' + quoted(table);
    QString setup;
    // The owner is made from scratch: a database on MariaDB, a schema dropped with cascade on
    // PostgreSQL.
    if (!owner.isEmpty())
        setup = QStringLiteral("drop %1 if exists %2 %3; create %1 %2;\n")
                    .arg(maria() ? "database" : "schema", quoted(owner), maria() ? "" : "cascade");
    client(setup + QStringLiteral("drop table if exists %1; create table %1 (id integer, %2 varchar(20));")
                       .arg(qualified, quoted(column)));

    const QString typedTable = owner.isEmpty() ? table : owner + u'.' + table;
    // Unless the case gives its own text, the names are typed bare, e.g. "Order Lines(Unit
    // Price)", prefixed with "owner." when there is one.
    const QString typed = *c.typed ? QString::fromUtf8(c.typed) : typedTable + "(" + column + ")";
    const QString index = ObjectStatements::CreateIndex(QString::fromUtf8(c.index), typed, false, false);
    ASSERT_FALSE(index.isEmpty());
    EXPECT_NO_THROW(run(connection, {index})) << index.toStdString();
    EXPECT_EQ(found(owner, c), "1|1|1") << index.toStdString();

    // The tree lists a MariaDB index under its table, of the connection's database only; a PostgreSQL index
    // under its schema.
    const ObjectTreeStatements::Quote quote = ObjectTreeStatements::Quote::of(&connection);
    // A MariaDB index in another database is not dropped here; it goes with the table.
    if (!maria() || owner.isEmpty()) {
        const QString indexName = QString::fromUtf8(c.index);
        // The index's owner is the table name on MariaDB and the schema (public when none) on
        // PostgreSQL.
        const QString indexOwner = maria() ? table : owner.isEmpty() ? QStringLiteral("public") : owner;
        // The arguments are the full name, then the owner and the name kept apart, as the tree
        // publishes them.
        TreeSelection::publish(SelectionKind::Indexes, indexOwner + u'.' + indexName, indexOwner, indexName);
        const QString dropIndex = ObjectTreeStatements::DropIndex(quote);
        EXPECT_NO_THROW(run(connection, {dropIndex})) << dropIndex.toStdString();
        EXPECT_EQ(found(owner, c), "1|1|0") << dropIndex.toStdString();
    }

    // fromTree cases publish the selection as the tree does. The others name table and field
    // through DataDir, as a window does.
    if (c.fromTree) {
        TreeSelection::publish(SelectionKind::Tables, owner.isEmpty() ? table : owner + u'.' + table, owner, table);
        TreeSelection::publish(SelectionKind::Fields, column, QString(), column);
        openFromTheTree(connection, qualified);
    } else {
        DataDir::SetSelectedObject(SelectionKind::Tables, owner, table);
        DataDir::SetSelectedObject(SelectionKind::Fields, QString(), column);
    }
    // DropField uses the selected table and field; afterwards the table remains with neither
    // column nor index, "1|0|0".
    const QString dropField = ObjectTreeStatements::DropField(quote);
    EXPECT_NO_THROW(run(connection, {dropField})) << dropField.toStdString();
    EXPECT_EQ(found(owner, c), "1|0|0") << dropField.toStdString();

    const QString dropTable = ObjectTreeStatements::DropTable(quote);
    EXPECT_NO_THROW(run(connection, {dropTable})) << dropTable.toStdString();
    EXPECT_EQ(found(owner, c), "0|0|0") << dropTable.toStdString();

    // The client removes whatever is left, even when a step above failed.
    client(QStringLiteral("drop table if exists %1;").arg(qualified) +
           (owner.isEmpty() ? QString()
                            : QStringLiteral("drop %1 if exists %2 %3;")
                                  .arg(maria() ? "database" : "schema", quoted(owner), maria() ? "" : "cascade")));
}

// Cases cover blanks, quote characters inside names, non-ASCII text, 64-character names (MariaDB's
// identifier limit) and reserved words. The trailing fields give an owner, a typed dialog text and
// fromTree. Typed texts quote with the other engine's quote character as well as its own.
const NameCase kCases[] = {
    {"MariaDbMixedCaseAndBlank", Engine::MariaDB, "Order Lines", "Unit Price", "IxPrice"},
    {"MariaDbBackquoteInside", Engine::MariaDB, "odd`table", "col`umn", "ix`odd"},
    {"MariaDbSingleQuotes", Engine::MariaDB, "it's", "O'Brien", "ix'q"},
    {"MariaDbNonAscii", Engine::MariaDB, "Größe 日本", "Straße", "ÍndiceÄ"},
    {"MariaDbLongestNames", Engine::MariaDB, "t234567890123456789012345678901234567890123456789012345678901234",
     "c234567890123456789012345678901234567890123456789012345678901234",
     "i234567890123456789012345678901234567890123456789012345678901234"},
    {"MariaDbOtherDatabase", Engine::MariaDB, "Elsewhere", "Name", "IxName", "names_other"},
    {"MariaDbReservedRange", Engine::MariaDB, "range", "interval", "read"},
    {"MariaDbReservedLockAndShow", Engine::MariaDB, "lock", "show", "usage"},
    {"MariaDbReservedLinesAndKeys", Engine::MariaDB, "lines", "keys", "div"},
    {"MariaDbDotsCommasAndParentheses", Engine::MariaDB, "a.b", "x,y (z)", "ix(1)", "", "`a.b`(`x,y (z)` DESC)", true},
    {"MariaDbDoubleQuotedInTheIndexDialog", Engine::MariaDB, "Order (old)", "p.q", "ix,q", "",
     "\"Order (old)\"(\"p.q\")", true},
    {"MariaDbOtherDatabaseFromTheTree", Engine::MariaDB, "Else where", "Na me", "IxName", "names_tree", "", true},
    {"PostgresReservedArray", Engine::PostgreSQL, "array", "only", "window"},
    {"PostgresDotsCommasAndParentheses", Engine::PostgreSQL, "a.b", "x,y (z)", "ix(1)", "", "\"a.b\"(\"x,y (z)\" DESC)",
     true},
    {"PostgresBackquotedInTheIndexDialog", Engine::PostgreSQL, "Order (old)", "p.q", "ix,q", "", "`Order (old)`(`p.q`)",
     true},
    {"PostgresReservedTypeNames", Engine::PostgreSQL, "binary", "verbose", "collation"},
    {"PostgresReservedInOtherSchema", Engine::PostgreSQL, "do", "similar", "freeze", "names_other"},
};

INSTANTIATE_TEST_SUITE_P(Servers, ObjectNamesServerTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<NameCase> &info) { return std::string(info.param.name); });

// A password typed into the new-user and change-password dialogs logs the user in on MariaDB as typed.
class PasswordsMariaDbTest : public TreeFixture
{
protected:
    void TearDown() override
    {
        FormFactory::reset();
        TreeFixture::TearDown();
    }
};

TEST_F(PasswordsMariaDbTest, TheClientLogsInWithTheTypedPassword)
{
    TEVRANDI_REQUIRE_MARIADB(server);
    TADOConnection connection;
    connection.setConnectionString(TestDatabases::mariadbOdbcString(server));
    connection.open();
    TestServices::get().answers.paneConnection = [&connection] { return &connection; };
    // The process id in the user name keeps parallel runs from sharing an account.
    const QString user = QStringLiteral("pw%1").arg(QCoreApplication::applicationPid());
    // The user logs in and the client prints 1 for the query.
    const auto logsIn = [&](const QString &password, const QString &query = QStringLiteral("select 1")) {
        // The password travels in MYSQL_PWD, not on the command line. --no-defaults ignores option
        // files, utf8mb4 carries non-ASCII passwords, and -N drops the column header so the output
        // is just the value.
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("MYSQL_PWD", password);
        process.setProcessEnvironment(environment);
        process.start("mariadb", {"--no-defaults", "--default-character-set=utf8mb4", "-N", "-h", server.host, "-P",
                                  QString::number(server.port), "-u", user, "-e", query});
        EXPECT_TRUE(process.waitForFinished(60000));
        // Logging in counts only when the client exits with 0 and prints exactly 1.
        return process.exitCode() == 0 && process.readAllStandardOutput().trimmed() == "1";
    };
    const struct
    {
        const char *name;
        const char *created;
        const char *changed;
        // The change names the user as the object tree lists it, 'user'@'host'.
        bool listed = false;
    } cases[] = {
        {"Backslashes", "pa\\ss\\", "new\\n\\"},
        {"Quotes", "it's\"q\"", "\"'\""},
        {"NonAscii", "Grüße😀", "日本語"},
        {"ListedAccount", "first\\pw", "sec'ond\\", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The account is dropped first, so CreateUser always starts from no account.
        run(connection, {"drop user if exists `" + user + "`"});
        // With the grant flag false and no roles, only CREATE USER is built.
        const QString create = ObjectStatements::CreateUser(user, QString::fromUtf8(c.created), false, {});
        EXPECT_NO_THROW(run(connection, {create})) << create.toStdString();
        EXPECT_TRUE(logsIn(QString::fromUtf8(c.created))) << create.toStdString();
        // The listed case passes the account in the form 'user'@'%', as the tree shows it.
        const QString change =
            ObjectStatements::ChangePassword(c.listed ? "'" + user + "'@'%'" : user, QString::fromUtf8(c.changed));
        EXPECT_NO_THROW(run(connection, {change})) << change.toStdString();
        EXPECT_TRUE(logsIn(QString::fromUtf8(c.changed))) << change.toStdString();
    }
    // The grant dialog takes the account as the tree lists it too; the user sees the database only while granted.
    const QString password = QString::fromUtf8(cases[std::size(cases) - 1].changed);
    // The count is 1 only while the user may see the test database, and 0 otherwise.
    const QString seesDatabase =
        "select count(*) from information_schema.schemata where schema_name = '" + server.database + "'";
    const QString privilege = "SELECT ON `" + server.database + "`.*";
    const QString listed = "'" + user + "'@'%'";
    // Before the grant, the count is 0, so logsIn fails.
    EXPECT_FALSE(logsIn(password, seesDatabase));
    const QString grant = ObjectStatements::GrantRevoke(privilege, listed, true);
    EXPECT_NO_THROW(run(connection, {grant})) << grant.toStdString();
    EXPECT_TRUE(logsIn(password, seesDatabase)) << grant.toStdString();
    const QString revoke = ObjectStatements::GrantRevoke(privilege, listed, false);
    EXPECT_NO_THROW(run(connection, {revoke})) << revoke.toStdString();
    EXPECT_FALSE(logsIn(password, seesDatabase)) << revoke.toStdString();
    // Removes the account so a later run starts clean.
    run(connection, {"drop user if exists `" + user + "`"});
}

} // namespace
