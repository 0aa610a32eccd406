// Statements reach the database exactly as written: what the runner sent is read back from the database's own
// catalogue and compared with the text, and real scripts nobody here wrote give the same database as the
// engine's own client.
#include "platform/ado/EADOError.h"
#include "platform/ado/TADOCommand.h"
#include "platform/ado/TADOConnection.h"
#include "platform/ado/TADOQuery.h"
#include "platform/ado/TField.h"
#include "platform/ado/TParameters.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestDatabases.h"
#include "workbench/history/StatementKind.h"
#include "workbench/sqlform/ScriptRunner.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <functional>

namespace {

// Chooses how a test gets its database. SQLite uses a file in the test's directory; PostgreSQL and
// MariaDB use a database created on a running server.
enum class Engine { SQLite, PostgreSQL, MariaDB };

// One history entry as the runner hands it to the history sink. The sink's time argument and its
// last string argument are dropped.
struct Record
{
    QString statement;
    // The row count the sink receives for the statement, which the parameter tests check after an
    // INSERT.
    qint32 rows;
    // Compared with ScriptRunner::Success for a statement that ran, or searched for a message such
    // as "psql" or ":missing" when it did not.
    QString result;
};

// A database of its own on a server for one test, dropped afterwards.
class FreshDatabase
{
public:
    // Opens an admin connection with adminOdbc, drops any database left under the same name by an
    // earlier run, then creates it. databaseOdbc is only stored for odbc(), and it is empty where
    // only client programs log into the database. The postgres flag picks the dialect of both the
    // CREATE and the later DROP.
    FreshDatabase(const QString &adminOdbc, const QString &name, const QString &databaseOdbc, bool postgres)
        : m_name(name)
        , m_odbc(databaseOdbc)
        , m_postgres(postgres)
    {
        m_admin.setConnectionString(adminOdbc);
        m_admin.open();
        run(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(name));
        // template0 lets PostgreSQL take an encoding other than the default template's. MariaDB
        // gets utf8mb4 so that four-byte characters such as emoji fit.
        run(postgres ? QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8'").arg(name)
                     : QStringLiteral("CREATE DATABASE %1 CHARACTER SET utf8mb4").arg(name));
    }
    // On PostgreSQL, WITH (FORCE) ends other sessions still connected to the database, which would
    // otherwise block the drop. A failure is swallowed because an exception leaving a destructor
    // would terminate the program.
    ~FreshDatabase()
    {
        try {
            run(QStringLiteral("DROP DATABASE IF EXISTS %1%2").arg(m_name, m_postgres ? " WITH (FORCE)" : ""));
        } catch (const EADOError &) {
            // The test server goes away after the run anyway.
        }
    }
    const QString &odbc() const { return m_odbc; }

private:
    // Runs one statement over the admin connection. An error from execute propagates, so a failed
    // CREATE ends the constructor; the destructor catches EADOError itself.
    void run(const QString &sql)
    {
        TADOCommand command(&m_admin);
        command.setCommandText(sql);
        command.execute();
    }

    TADOConnection m_admin;
    QString m_name;
    QString m_odbc;
    bool m_postgres;
};

// A PostgreSQL database of its own, with the server's settings for the client programs.
class FreshPostgresDatabase : public FreshDatabase
{
public:
    // The base class gets the server's own connection string for administration and a second
    // string naming the new database. m_server is then pointed at the new database too, so
    // server() hands client programs and pg_dump that database rather than the server's default.
    FreshPostgresDatabase(const TestDatabases::PgServer &server, const QString &name)
        : FreshDatabase(TestDatabases::postgresOdbcString(server), name, odbcFor(server, name), true)
        , m_server(server)
    {
        m_server.database = name;
    }
    // The copied server settings with the database set to this test's one, as clientLogin and
    // pg_dump need them.
    const TestDatabases::PgServer &server() const { return m_server; }

private:
    // Static, and taking the server by value, so that it can run in the base-class initializer
    // before m_server exists and can set the database name on a copy without touching the caller's
    // server.
    static QString odbcFor(TestDatabases::PgServer server, const QString &name)
    {
        server.database = name;
        return TestDatabases::postgresOdbcString(server);
    }

    TestDatabases::PgServer m_server;
};

// Builds stem_pid_hash. The process id keeps test processes running at once apart, and the hash of
// suite and test name keeps tests apart, zero-padded to at least eight hex digits. Every part is
// letters, digits or underscores, so the name can go unquoted into CREATE DATABASE. Two calls in
// one test with the same stem return the same name, which is why callers pass different stems.
QString uniqueName(const char *stem)
{
    const auto *info = testing::UnitTest::GetInstance()->current_test_info();
    return QStringLiteral("%1_%2_%3")
        .arg(QLatin1StringView(stem))
        .arg(QCoreApplication::applicationPid())
        .arg(qHash(QByteArray(info->test_suite_name()) + info->name()), 8, 16, QLatin1Char('0'));
}

// Runs a program and returns its standard output; a failure or any standard error output fails the test.
QByteArray runTool(const QString &program, const QStringList &arguments, const TestDatabases::PgServer *server)
{
    QProcess process;
    // Only the PostgreSQL tools get a login environment. SQLite callers pass nullptr, and the
    // process then inherits this program's environment.
    if (server) {
        QProcessEnvironment environment = TestDatabases::clientEnvironment(*server);
        // psql's notices about shell types are no errors.
        environment.insert(QStringLiteral("PGOPTIONS"), QStringLiteral("-c client_min_messages=warning"));
        process.setProcessEnvironment(environment);
    }
    process.start(program, arguments);
    // Waits up to two minutes. EXPECT rather than ASSERT lets the function go on, so the caller
    // still receives whatever output the tool produced.
    EXPECT_TRUE(process.waitForFinished(120000)) << program.toStdString();
    const QByteArray errors = process.readAllStandardError();
    EXPECT_EQ(process.exitCode(), 0) << program.toStdString() << ": " << errors.toStdString();
    // Any text on standard error counts as a failure, even with exit code 0; that is why the
    // notices are silenced above.
    EXPECT_TRUE(errors.isEmpty()) << program.toStdString() << ": " << errors.toStdString();
    return process.readAllStandardOutput();
}

// A runner over a connection, collecting its history records.
class RunnerFixture
{
public:
    // Opens Selected, attaches ExQuery to it and installs two sinks. Every history entry lands in
    // history; every result set the runner delivers adds its first value to results and all its
    // rows to lines, and its record count goes back to the runner. The lambdas capture this, so
    // the fixture must stay where it was built.
    explicit RunnerFixture(const QString &odbc)
    {
        Selected.setConnectionString(odbc);
        Selected.open();
        ExQuery.setConnection(&Selected);
        runner.setHistorySink(
            [this](const QString &statement, const QDateTime &, qint32 rows, const QString &result, const QString &) {
                history.append(Record{statement, rows, result});
            });
        runner.setResultSink([this](std::unique_ptr<TADOQuery> rows) {
            // A result with no rows still appends an empty string, so results keeps exactly one
            // entry per result set.
            results.append(rows->recordCount() > 0 ? rows->fields(0)->asString() : QString());
            collectLines(*rows);
            return rows->recordCount();
        });
    }

    // SELECTs open a query of their own, as a result tab does.
    void openSelectsAsQueries()
    {
        // From here on the runner gives the SQL text to this sink. The sink opens a TADOQuery of
        // its own on Selected, records it like the result sink does, and releases it when the
        // lambda returns.
        runner.setQuerySink([this](const QString &sql) {
            auto query = std::make_unique<TADOQuery>();
            query->setConnection(&Selected);
            query->setSql(sql);
            query->open();
            results.append(query->recordCount() > 0 ? query->fields(0)->asString() : QString());
            collectLines(*query);
            return query->recordCount();
        });
    }

    void collectLines(TADOQuery &rows)
    {
        // Starts from first() whatever the cursor's position, and joins each row's values in field
        // order. A result with no rows adds no line.
        for (rows.first(); !rows.eof(); rows.next()) {
            QStringList values;
            for (int i = 0; i < rows.fieldCount(); ++i)
                values.append(rows.fields(i)->asString());
            lines.append(values.join(u'|'));
        }
    }

    // Every statement of the script ran without an error.
    void expectAllSucceeded() const
    {
        // Compared as std::string so that a mismatch prints both texts, with the failing statement
        // attached.
        for (const Record &record : history)
            EXPECT_EQ(record.result.toStdString(), ScriptRunner::Success.toStdString())
                << record.statement.toStdString();
    }

    QString value(const QString &sql)
    {
        TADOQuery query;
        query.setConnection(&Selected);
        query.setSql(sql);
        query.open();
        return query.recordCount() == 0 || query.fields(0)->isNull() ? QStringLiteral("<none>")
                                                                     : query.fields(0)->asString();
    }

    // Declared before SQLCmd, ExQuery and runner, which take it. Those members are therefore built
    // on a constructed connection and destroyed before it.
    TADOConnection Selected;
    TADOCommand SQLCmd{&Selected};
    TADOQuery ExQuery;
    // The runner holds the connection, the command and ExQuery. ExQuery's parameters are the named
    // values the runner binds to markers.
    ScriptRunner runner{Selected, SQLCmd, ExQuery};
    QList<Record> history;
    QStringList results;
    // Every row of every result, its values joined by "|", as psql -A and mariadb --batch print them.
    QStringList lines;
};

// The ODBC string of a new database for the engine: a file for SQLite, a fresh database on the servers. Skips
// the test when the server is absent.
void openDatabase(Engine engine, TempDir &dir, std::optional<FreshDatabase> &database, QString &odbc)
{
    if (engine == Engine::PostgreSQL) {
        // The macro provides the server used below. After a skip, odbc stays empty, and callers
        // check IsSkipped before using it.
        TEVRANDI_REQUIRE_POSTGRES(server);
        const QString name = uniqueName("fresh");
        TestDatabases::PgServer own = server;
        own.database = name;
        // The admin connection uses the server's own string, and the new database is reached
        // through a copy of the settings carrying the new name.
        database.emplace(TestDatabases::postgresOdbcString(server), name, TestDatabases::postgresOdbcString(own), true);
    } else if (engine == Engine::MariaDB) {
        TEVRANDI_REQUIRE_MARIADB(server);
        const QString name = uniqueName("fresh");
        TestDatabases::MariaDbServer own = server;
        own.database = name;
        database.emplace(TestDatabases::mariadbOdbcString(server), name, TestDatabases::mariadbOdbcString(own), false);
    } else {
        // SQLite returns here because no FreshDatabase was made, so there is no odbc() to read
        // below.
        odbc = TestDatabases::sqliteOdbcString(dir.file("fresh.db"));
        return;
    }
    odbc = database->odbc();
}

// One case runs its script as a single text in a fresh database, then reads back what the engine
// stored, through its catalogue or its tables.
struct FidelityCase
{
    const char *name;
    Engine engine;
    // Run as one script, statements separated by ";".
    const char *script;
    // A query whose one value must equal expected, byte for byte.
    const char *check;
    // Some checks join a stored body with a row count, as in "...END|2": this shows the text was
    // kept and also that the body ran twice.
    const char *expected;
};

// Each script hides separators, comment markers or quotes where a naive splitter would cut: in
// bracketed names, strings, dollar-quoted bodies, nested comments, and trigger or routine bodies.
// A wrong split either fails a statement or changes the stored text. Worked case
// DashNeedsABlankOnMariaDb: "5--1" has no blank after the dashes, so it is 5 - -1 = 6, not a
// comment. QuestionMarkOperators inserts 1yes and 2no; the DELETE removes row 2 because the ?&
// test is false, leaving "1yes".
const FidelityCase fidelityCases[] = {
    {"BracketNameWithDashes", Engine::SQLite, "CREATE TABLE q([a--b] int, \"c;d\" text, `e` text)",
     "select sql from sqlite_master where name = 'q'", "CREATE TABLE q([a--b] int, \"c;d\" text, `e` text)"},
    {"TriggerKeepsCommentsAndLines", Engine::SQLite,
     "CREATE TABLE t(id int);\nCREATE TABLE log(id int);\n"
     "CREATE TRIGGER tr AFTER INSERT ON t BEGIN\n  -- note; here\n  INSERT INTO log VALUES (new.id); /* x; */\n"
     "  INSERT INTO log VALUES (new.id + 1);\nEND;\nINSERT INTO t VALUES (1)",
     "select sql || '|' || (select count(*) from log) from sqlite_master where name = 'tr'",
     "CREATE TRIGGER tr AFTER INSERT ON t BEGIN\n  -- note; here\n  INSERT INTO log VALUES (new.id); /* x; */\n"
     "  INSERT INTO log VALUES (new.id + 1);\nEND|2"},
    {"ViewWithComment", Engine::SQLite, "CREATE VIEW v AS SELECT 1 AS a -- one\r\n, 2 AS b",
     "select sql from sqlite_master where name = 'v'", "CREATE VIEW v AS SELECT 1 AS a -- one\r\n, 2 AS b"},
    {"EmojiOnSqlite", Engine::SQLite, "CREATE TABLE u(id int, v text);\nINSERT INTO u VALUES (3,'😀')",
     "select v from u where id = 3", "😀"},
    {"MultiLineStringOnSqlite", Engine::SQLite,
     "CREATE TABLE u(id int, v text);\nINSERT INTO u VALUES (4, 'multi\nline -- no comment; /* nor */\r\nend')",
     "select v from u", "multi\nline -- no comment; /* nor */\r\nend"},
    {"FunctionBodyKeepsComments", Engine::PostgreSQL,
     "CREATE FUNCTION f() RETURNS int LANGUAGE plpgsql AS $$\nBEGIN\n  -- see --help; here\n  RETURN 1; /* x */\n"
     "END\n$$",
     "select prosrc from pg_proc where proname = 'f'", "\nBEGIN\n  -- see --help; here\n  RETURN 1; /* x */\nEND\n"},
    {"TaggedBodyHoldsDollars", Engine::PostgreSQL,
     "CREATE FUNCTION g() RETURNS text LANGUAGE sql AS $body$ SELECT $$a;b$$ || 'c' $body$",
     "select prosrc from pg_proc where proname = 'g'", " SELECT $$a;b$$ || 'c' "},
    {"DollarStringHoldsDashes", Engine::PostgreSQL,
     "CREATE TABLE u(id int, v text);\nINSERT INTO u VALUES (1, $$see --help\nmulti$$)", "select v from u",
     "see --help\nmulti"},
    {"EscapeString", Engine::PostgreSQL, "CREATE TABLE u(id int, v text);\nINSERT INTO u VALUES (1, E'it\\'s; \\\\n')",
     "select v from u", "it's; \\n"},
    {"UnicodeEscapeString", Engine::PostgreSQL,
     "CREATE TABLE u(id int, v text);\nINSERT INTO u VALUES (1, U&'d\\0061t\\+000061;')", "select v from u", "data;"},
    {"NestedCommentAndCommentText", Engine::PostgreSQL,
     "CREATE TABLE u(id int) /* a /* b; */ c; */;\nCOMMENT ON TABLE u IS 'x -- y; /* z */'",
     "select obj_description('u'::regclass, 'pg_class')", "x -- y; /* z */"},
    {"RuleWithTwoActions", Engine::PostgreSQL,
     "CREATE TABLE a(id int);\nCREATE TABLE b(id int);\n"
     "CREATE RULE r AS ON INSERT TO a DO ALSO (INSERT INTO b VALUES (new.id); INSERT INTO b VALUES (new.id + 1));\n"
     "INSERT INTO a VALUES (1)",
     "select string_agg(id::text, ',' order by id) from b", "1,2"},
    {"QuestionMarkOperators", Engine::PostgreSQL,
     "CREATE TABLE u(id int, v text);\n"
     "INSERT INTO u SELECT 1, CASE WHEN '{\"a\":1}'::jsonb ? 'a' THEN 'yes' ELSE 'no' END;\n"
     "INSERT INTO u SELECT 2, CASE WHEN '{\"a\":1}'::jsonb ?| array['b','c'] THEN 'yes' ELSE 'no' END;\n"
     "DELETE FROM u WHERE id = 2 AND NOT '{\"a\":1}'::jsonb ?& array['a','b']",
     "select string_agg(id || v, ',' order by id) from u", "1yes"},
    {"QuestionMarksInQuotes", Engine::PostgreSQL,
     "CREATE TABLE u(id int, v text);\nINSERT INTO u VALUES (1, 'a?' || $$b?$$ || E'c\\'?' /* ? */) -- ?",
     "select v from u", "a?b?c'?"},
    {"QuestionMarkOperatorCreated", Engine::PostgreSQL,
     "CREATE FUNCTION gt(int, int) RETURNS bool LANGUAGE sql AS 'select $1 > $2';\n"
     "CREATE OPERATOR ? (LEFTARG = int, RIGHTARG = int, FUNCTION = gt);\nCREATE TABLE u(b bool);\n"
     "INSERT INTO u SELECT 3 ? 2",
     "select b::text from u", "true"},
    {"EmojiOnPostgres", Engine::PostgreSQL, "CREATE TABLE u(id int, v text);\nINSERT INTO u VALUES (3,'😀')",
     "select v from u where id = 3", "😀"},
    {"BackslashEscapesOnMariaDb", Engine::MariaDB,
     "CREATE TABLE u(id int, v text);\nINSERT INTO u VALUES (1, 'it\\'s; \\\\ \"ok\"')", "select v from u",
     "it's; \\ \"ok\""},
    {"HashCommentsOnMariaDb", Engine::MariaDB,
     "CREATE TABLE u(id int, v text); # a;b\nINSERT INTO u VALUES (1, 'x') # c;d\n;INSERT INTO u VALUES (2, 'y')",
     "select group_concat(id, v order by id) from u", "1x,2y"},
    {"DashNeedsABlankOnMariaDb", Engine::MariaDB,
     "CREATE TABLE u(id int);\nINSERT INTO u SELECT 5--1;\nINSERT INTO u VALUES (7) -- c;d\n;INSERT INTO u VALUES (8)",
     "select group_concat(id order by id) from u", "6,7,8"},
    {"RoutineWithoutDelimiterOnMariaDb", Engine::MariaDB,
     "CREATE TABLE u(id int, v text);\n"
     "CREATE PROCEDURE p() BEGIN\n  -- note; here\n  INSERT INTO u VALUES (1, 'p'); /* x; */\n"
     "  INSERT INTO u VALUES (2, 'q');\nEND;\nCALL p()",
     "select concat(routine_definition, '|', (select count(*) from u)) from information_schema.routines "
     "where routine_schema = database() and routine_name = 'p'",
     "BEGIN\n  -- note; here\n  INSERT INTO u VALUES (1, 'p'); /* x; */\n  INSERT INTO u VALUES (2, 'q');\nEND|2"},
    {"ExecutableCommentsRunOnMariaDb", Engine::MariaDB,
     "/*!40101 SET @x = 5 */;\nCREATE TABLE u(id int);\n/*M!100100 INSERT INTO u VALUES (@x) */;\n"
     "/* INSERT INTO u VALUES (99) */;",
     "select group_concat(id) from u", "5"},
    {"EmojiOnMariaDb", Engine::MariaDB,
     "CREATE TABLE u(id int, v text) CHARACTER SET utf8mb4;\n"
     "INSERT INTO u VALUES (3,'😀')",
     "select v from u where id = 3", "😀"},
};

class ScriptFidelityTest : public testing::TestWithParam<FidelityCase>
{
};

// The database and dir outlive the inner block, so the fixture's connection closes before
// FreshDatabase drops the database at the end of the test.
TEST_P(ScriptFidelityTest, DatabaseHoldsWhatWasWritten)
{
    const FidelityCase &c = GetParam();
    TempDir dir;
    std::optional<FreshDatabase> database;
    QString odbc;
    openDatabase(c.engine, dir, database, odbc);
    // Returns when openDatabase skipped the test or failed fatally, since odbc would then be
    // empty.
    if (IsSkipped() || HasFatalFailure())
        return;
    {
        RunnerFixture fixture(odbc);
        // true runs the text as a script split into statements. The tests that run one text as a
        // single selection pass false.
        fixture.runner.RunSQL(QString::fromUtf8(c.script), true);
        fixture.expectAllSucceeded();
        // The check text goes through fromUtf8 so that emoji and other non-ASCII check values
        // reach the query intact; the value is compared as UTF-8 bytes.
        EXPECT_EQ(fixture.value(QString::fromUtf8(c.check)).toStdString(), c.expected);
    }
}

// Names each instance after its case, so a failure reports the case name. gtest requires these
// names to be unique and made only of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Statements, ScriptFidelityTest, testing::ValuesIn(fidelityCases),
                         [](const testing::TestParamInfo<FidelityCase> &info) { return info.param.name; });

// Statements of every shape, and those that return no rows, run as the engine's own client runs them: the rows each
// prints and the database each leaves are the same.
struct ShapeCase
{
    const char *name;
    Engine engine;
    // Run first as a script; for the client, clientSetup where the client needs another form (DELIMITER).
    const char *setup;
    // Run alone, as a selection is.
    const char *statement;
    // Run afterwards as a script, on the same session.
    const char *after;
    // Left null when the client can take setup as it stands; then setup is written to the client
    // with a ";" added.
    const char *clientSetup = nullptr;
};

// Each statement has a shape that is easy to mishandle: a trailing line comment, CTEs that change
// data and may or may not return rows, SELECT INTO that returns none, PREPARE and EXECUTE in
// separate runs, and a CALL with two result sets. The test below sends every engine other than
// PostgreSQL down the MariaDB path.
const ShapeCase shapeCases[] = {
    {"QueryEndingInLineComment", Engine::PostgreSQL, "CREATE TABLE t(a int); INSERT INTO t VALUES (1), (2)",
     "SELECT a FROM t ORDER BY a -- the last line", ""},
    {"QueryEndingInLineCommentOnMariaDb", Engine::MariaDB, "CREATE TABLE t(a int); INSERT INTO t VALUES (1), (2)",
     "SELECT a FROM t ORDER BY a -- the last line", ""},
    {"DeleteMovedIntoInsert", Engine::PostgreSQL,
     "CREATE TABLE t(a int); CREATE TABLE t2(a int); INSERT INTO t VALUES (1), (2)",
     "WITH moved AS (DELETE FROM t WHERE a = 1 RETURNING *) INSERT INTO t2 SELECT * FROM moved",
     "SELECT (SELECT count(*) FROM t) || '|' || (SELECT count(*) FROM t2)"},
    {"InsertReturningRead", Engine::PostgreSQL, "CREATE TABLE t(a int)",
     "WITH x AS (INSERT INTO t VALUES (3) RETURNING a) SELECT a * 2 FROM x", "SELECT count(*) FROM t"},
    {"UpdateInCteWithComment", Engine::PostgreSQL, "CREATE TABLE t(a int); INSERT INTO t VALUES (1)",
     "WITH x AS (UPDATE t SET a = a + 1 RETURNING a) SELECT a FROM x -- changed", "SELECT a FROM t"},
    {"ExplainWithQuestionMark", Engine::PostgreSQL, "", "EXPLAIN (COSTS OFF) SELECT '{\"a\":1}'::jsonb ? 'a'", ""},
    {"SelectIntoTable", Engine::PostgreSQL, "CREATE TABLE t(a int); INSERT INTO t VALUES (1), (2)",
     "SELECT * INTO t2 FROM t", "SELECT count(*) FROM t2"},
    {"SelectIntoTempTable", Engine::PostgreSQL, "CREATE TABLE t(a int); INSERT INTO t VALUES (1), (2)",
     "SELECT a * 10 AS b INTO TEMP t3 FROM t", "SELECT sum(b) FROM t3"},
    {"PrepareThenExecute", Engine::PostgreSQL, "", "PREPARE p(int) AS SELECT $1 + 1", "EXECUTE p(41)"},
    {"SelectIntoVariable", Engine::MariaDB, "", "SELECT 8 INTO @x", "SELECT @x"},
    {"PrepareExecuteDeallocate", Engine::MariaDB, "SET @s = 'SELECT 41 + 1'", "PREPARE stmt FROM @s",
     "EXECUTE stmt; DEALLOCATE PREPARE stmt"},
    {"ExecuteUsingInserts", Engine::MariaDB,
     "CREATE TABLE t(a int); PREPARE ins FROM 'INSERT INTO t VALUES (?)'; SET @v = 5", "EXECUTE ins USING @v",
     "SELECT a FROM t"},
    {"ExecuteImmediateSelects", Engine::MariaDB, "", "EXECUTE IMMEDIATE 'SELECT 7'", ""},
    {"ExecuteImmediateCreates", Engine::MariaDB, "", "EXECUTE IMMEDIATE 'CREATE TABLE ei (a int)'",
     "SELECT count(*) FROM information_schema.tables WHERE table_schema = database() AND table_name = 'ei'"},
    {"CallSelectingTwice", Engine::MariaDB, "CREATE PROCEDURE p2() BEGIN SELECT 1 AS a; SELECT 2 AS b, 3 AS c; END",
     "CALL p2()", "",
     "DELIMITER //\nCREATE PROCEDURE p2() BEGIN SELECT 1 AS a; SELECT 2 AS b, 3 AS c; END//\n"
     "DELIMITER ;\n"},
};

class StatementShapeTest : public testing::TestWithParam<ShapeCase>
{
};

TEST_P(StatementShapeTest, RunsAsTheClientRunsIt)
{
    const ShapeCase &c = GetParam();
    const QString setup = QString::fromUtf8(c.setup);
    const QString statement = QString::fromUtf8(c.statement);
    const QString after = QString::fromUtf8(c.after);
    // Builds the client's script from clientSetup, or from setup plus ";\n". For
    // InsertReturningRead it becomes "CREATE TABLE t(a int);\n", then the statement followed by
    // "\n;\n", then "SELECT count(*) FROM t;\n".
    QString script = c.clientSetup ? QString::fromUtf8(c.clientSetup) : setup.isEmpty() ? QString() : setup + ";\n";
    // A final line comment would swallow the ";".
    script += statement + "\n;\n" + (after.isEmpty() ? QString() : after + ";\n");

    QString odbc;
    QStringList clientLines;
    std::optional<FreshPostgresDatabase> pgByRunner;
    std::optional<FreshPostgresDatabase> pgByClient;
    std::optional<FreshDatabase> byRunner;
    std::optional<FreshDatabase> byClient;
    // Two databases per case: the runner works in one and psql or mariadb in the other, so neither
    // side sees the other's tables.
    if (c.engine == Engine::PostgreSQL) {
        TEVRANDI_REQUIRE_POSTGRES(server);
        pgByRunner.emplace(server, uniqueName("shape_runner"));
        pgByClient.emplace(server, uniqueName("shape_client"));
        odbc = pgByRunner->odbc();
        // -A, -t and -F | make psql print bare rows with values joined by "|", the form
        // collectLines builds. -X ignores the user's psqlrc, and ON_ERROR_STOP makes any failure
        // show.
        clientLines =
            TestDatabases::clientLines(QStringLiteral("psql"),
                                       QStringList{"-X", "-q", "-A", "-t", "-F", "|", "-v", "ON_ERROR_STOP=1"} +
                                           TestDatabases::clientLogin(pgByClient->server()),
                                       TestDatabases::clientEnvironment(server), script);
    } else {
        TEVRANDI_REQUIRE_MARIADB(server);
        const QString runnerName = uniqueName("shape_runner");
        const QString clientName = uniqueName("shape_client");
        // into is a copy of server pointed at the runner's database. byClient gets an empty
        // connection string because only the client program logs into it.
        TestDatabases::MariaDbServer into = server;
        into.database = runnerName;
        odbc = TestDatabases::mariadbOdbcString(into);
        byRunner.emplace(TestDatabases::mariadbOdbcString(server), runnerName, odbc, false);
        byClient.emplace(TestDatabases::mariadbOdbcString(server), clientName, QString(), false);
        // --no-defaults keeps option files out of the client's behaviour, and --skip-column-names
        // leaves only the rows.
        clientLines = TestDatabases::clientLines(QStringLiteral("mariadb"),
                                                 QStringList{"--no-defaults", "--batch", "--skip-column-names"} +
                                                     TestDatabases::clientLogin(server, clientName),
                                                 TestDatabases::clientEnvironment(server), script);
    }
    // setup, statement and after run as three separate RunSQL calls on one connection. Session
    // state such as a prepared statement, a temporary table or a user variable must therefore
    // carry over from one call to the next.
    RunnerFixture fixture(odbc);
    fixture.openSelectsAsQueries();
    if (!setup.isEmpty())
        fixture.runner.RunSQL(setup, true);
    // false: the statement goes to the engine as it stands, including any trailing comment.
    fixture.runner.RunSQL(statement, false);
    if (!after.isEmpty())
        fixture.runner.RunSQL(after, true);
    fixture.expectAllSucceeded();
    // Compares every row of every result, in order, with what the client printed for the same
    // script.
    EXPECT_EQ(fixture.lines, clientLines);
}

INSTANTIATE_TEST_SUITE_P(Statements, StatementShapeTest, testing::ValuesIn(shapeCases),
                         [](const testing::TestParamInfo<ShapeCase> &info) { return info.param.name; });

// Text from a file that is not UTF-8 runs only where the connection takes its bytes as they are: elsewhere nothing
// is sent, and the history says why.
TEST(StatementShape, TextOfAFileThatIsNotUtf8RunsOnlyWhereItsBytesArrive)
{
    TEVRANDI_REQUIRE_POSTGRES(server);
    // file holds the raw bytes as read from disk. TextCodec::decode must recognise coding before
    // anything runs, which the ASSERT below checks.
    struct Case
    {
        const char *name;
        TextCoding coding;
        QByteArray file;
        // Only the lines after the first are run, as a selection is.
        bool selection;
        bool runs;
    };
    // The first two cases create the table. The Windows-1252 letter and the invalid bytes do not,
    // and their first history entry starts with "Nothing was run".
    const Case cases[] = {
        {"UTF-8", TextCoding::Utf8, "CREATE TABLE coded (v text); INSERT INTO coded VALUES ('\xC3\xA9')", false, true},
        {"Windows-1252 selection in ASCII", TextCoding::Windows1252,
         "-- caf\xE9\nCREATE TABLE coded (v text); INSERT INTO coded VALUES ('e')", true, true},
        {"Windows-1252 letter", TextCoding::Windows1252,
         "CREATE TABLE coded (v text);\nINSERT INTO coded VALUES ('\xE9')", false, false},
        {"binary bytes in UTF-8", TextCoding::Utf8WithRawBytes,
         "CREATE TABLE coded (v text);\nINSERT INTO coded VALUES ('\xF0\x9F\x98\x80\xFF')", false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new database in each round, so a table left by one case cannot count for the next; it
        // is dropped when the round ends.
        FreshPostgresDatabase database(server, uniqueName("coded"));
        RunnerFixture fixture(database.odbc());
        const TextCodec::Decoded decoded = TextCodec::decode(c.file);
        ASSERT_EQ(decoded.coding, c.coding);
        fixture.runner.setSourceCoding(decoded.coding);
        // For a selection only the text after the first newline runs, which drops the comment line
        // that holds the non-ASCII byte. indexOf gives -1 when there is no newline, and -1 + 1 = 0
        // keeps the whole text.
        fixture.runner.RunSQL(c.selection ? decoded.text.sliced(decoded.text.indexOf(u'\n') + 1) : decoded.text, true);
        ASSERT_FALSE(fixture.history.isEmpty());
        EXPECT_EQ(fixture.history[0].result.startsWith("Nothing was run"), !c.runs)
            << fixture.history[0].result.toStdString();
        // The table count is 1 when the script ran and 0 when nothing was sent.
        EXPECT_EQ(fixture.value("SELECT count(*) FROM pg_tables WHERE tablename = 'coded'"), c.runs ? "1" : "0");
    }
}

// A result tab opened again (its Update) shows its own result of the statement, not the statement's first.
TEST(StatementShape, EachResultOfACallOpensAgainAsItself)
{
    TempDir dir;
    std::optional<FreshDatabase> database;
    QString odbc;
    // Needs MariaDB; after a skip odbc is empty, so the test returns at once.
    openDatabase(Engine::MariaDB, dir, database, odbc);
    if (testing::Test::IsSkipped())
        return;
    RunnerFixture fixture(odbc);
    std::vector<std::unique_ptr<TADOQuery>> shown;
    // Replaces the fixture's result sink so that every result query stays alive after RunSQL and
    // can be reopened later. The count is read before the move, which leaves rows empty.
    fixture.runner.setResultSink([&](std::unique_ptr<TADOQuery> rows) {
        const qint64 count = rows->recordCount();
        shown.push_back(std::move(rows));
        return count;
    });
    // false sends the CREATE PROCEDURE as one statement, so the semicolons in its body are not
    // split.
    fixture.runner.RunSQL(QStringLiteral("CREATE PROCEDURE p2() BEGIN SELECT 1 AS a; SELECT 2 AS b, 3 AS c; END"),
                          false);
    fixture.runner.RunSQL(QStringLiteral("CALL p2()"), false);
    fixture.expectAllSucceeded();
    // Exactly one delivered query per SELECT in the procedure.
    ASSERT_EQ(shown.size(), 2u);
    const auto rowOf = [](TADOQuery &query) {
        QStringList values;
        for (int i = 0; i < query.fieldCount(); ++i)
            values.append(query.fields(i)->fieldName() + "=" + query.fields(i)->asString());
        return values.join(u',');
    };
    // Round 0 reads the queries as delivered. Round 1 closes and reopens each one, and each must
    // come back with its own result set: b=2,c=3 for the second, not the procedure's first result,
    // a=1.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "as run" : "opened again");
        if (round == 1) {
            for (const std::unique_ptr<TADOQuery> &query : shown) {
                query->close();
                query->open();
            }
        }
        EXPECT_EQ(rowOf(*shown[0]), QStringLiteral("a=1"));
        EXPECT_EQ(rowOf(*shown[1]), QStringLiteral("b=2,c=3"));
    }
}

TEST(StatementShape, SetNamesSaysWhereTheCharacterSetIsSet)
{
    TEVRANDI_REQUIRE_MARIADB(server);
    RunnerFixture fixture(TestDatabases::mariadbOdbcString(server));
    // Runs on the server's own database without creating anything; only the text of the single
    // history entry is checked.
    fixture.runner.RunSQL(QStringLiteral("SET NAMES latin1"), false);
    ASSERT_EQ(fixture.history.size(), 1);
    EXPECT_TRUE(fixture.history[0].result.contains("CHARSET=")) << fixture.history[0].result.toStdString();
}

// A SET of the session's string rule in one run holds for the runs after it on the same connection, as it does in
// the engine's client.
TEST(ScriptFidelity, SessionStringRuleHoldsForLaterRuns)
{
    // MariaDB: under NO_BACKSLASH_ESCAPES, 'C:\' is a complete string, so the ";" after it ends
    // the first INSERT. PostgreSQL: with standard_conforming_strings off, \' escapes the quote, so
    // the ";" in 'a\'b;c' stays inside the string and is stored as a'b;c.
    const struct
    {
        Engine engine;
        const char *set;
        const char *insert;
        const char *stored;
    } cases[] = {
        {Engine::MariaDB, "SET sql_mode = 'NO_BACKSLASH_ESCAPES'", "INSERT INTO t VALUES ('C:\\'); INSERT INTO t VALUES ('x')",
         "C:\\|x"},
        {Engine::PostgreSQL, "SET standard_conforming_strings = off; SET escape_string_warning = off",
         "INSERT INTO t VALUES ('a\\'b;c'); INSERT INTO t VALUES ('x')", "a'b;c|x"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.set);
        TempDir dir;
        std::optional<FreshDatabase> database;
        QString odbc;
        openDatabase(c.engine, dir, database, odbc);
        if (testing::Test::IsSkipped())
            return;
        RunnerFixture fixture(odbc);
        // The SET runs in the first RunSQL and the INSERTs in the second, so the way the second
        // text is split must follow the rule set by the first.
        fixture.runner.RunSQL(QStringLiteral("CREATE TABLE t(v varchar(10)); ") + QLatin1String(c.set), true);
        fixture.runner.RunSQL(QString::fromLatin1(c.insert), true);
        fixture.expectAllSucceeded();
        // MariaDB records four entries: CREATE, SET and two INSERTs. PostgreSQL sets two settings,
        // which makes five.
        EXPECT_EQ(fixture.history.size(), c.engine == Engine::MariaDB ? 4 : 5);
        fixture.openSelectsAsQueries();
        // ORDER BY v puts the escaped value before "x", giving "C:\|x" and "a'b;c|x" once the rows
        // are joined by "|".
        fixture.runner.RunSQL(QStringLiteral("SELECT v FROM t ORDER BY v"), true);
        EXPECT_EQ(fixture.lines.join(u'|'), QLatin1String(c.stored));
    }
}

TEST(ScriptFidelity, HistoryShowsEachStatementFromItsFirstLine)
{
    TempDir dir;
    RunnerFixture fixture(TestDatabases::sqliteOdbcString(dir.file("history.db")));
    // A CRLF text with blank lines and indentation. Each recorded statement starts at its first
    // non-blank character, keeps a comment that comes before it, and loses the trailing blanks and
    // ";". So "\r\n\r\n   -- two\r\n  select 2 ;" is recorded as "-- two\r\n  select 2".
    fixture.runner.RunSQL(QStringLiteral("select 1;\r\n\r\n   -- two\r\n  select 2 ;\r\n\r\nselect 3\r\n"), true);
    QStringList statements;
    for (const Record &record : fixture.history)
        statements.append(record.statement);
    EXPECT_EQ(statements, QStringList({"select 1", "-- two\r\n  select 2", "select 3"}));
}

TEST(ScriptFidelity, QuestionMarkSelectReturnsItsRowsOnPostgres)
{
    TEVRANDI_REQUIRE_POSTGRES(server);
    RunnerFixture fixture(TestDatabases::postgresOdbcString(server));
    // Both the jsonb ? operator and the literal 'a?b' contain "?", which must reach the server as
    // text rather than as a parameter marker. One row comes back, with the first column "xtrue".
    fixture.runner.RunSQL(QStringLiteral("SELECT 'x' || ('{\"a\":1}'::jsonb ? 'a')::text AS has_a, 'a?b' AS text"),
                          true);
    fixture.expectAllSucceeded();
    ASSERT_EQ(fixture.history.size(), 1);
    EXPECT_EQ(fixture.history[0].rows, 1);
    EXPECT_EQ(fixture.results, QStringList({"xtrue"}));
}

TEST(ScriptFidelity, StatementThatCannotBeWrappedSaysWhy)
{
    TEVRANDI_REQUIRE_POSTGRES(server);
    RunnerFixture fixture(TestDatabases::postgresOdbcString(server));
    // Two statements with a "?" outside quotes, sent as one text. The single history entry must
    // give the parameter marker as its reason.
    fixture.runner.RunSQL(QStringLiteral("VACUUM (ANALYZE) pg_class; SELECT 1 WHERE '{}'::jsonb ? 'a'"), false);
    ASSERT_EQ(fixture.history.size(), 1);
    EXPECT_TRUE(fixture.history[0].result.contains("parameter marker")) << fixture.history[0].result.toStdString();
}

// psql feeds the lines after a COPY FROM STDIN to the server as rows; the driver cannot, and the copy protocol would
// drop its connection: such a COPY is refused, its data lines are no statements, and the script goes on.
TEST(ScriptFidelity, CopyThroughTheClientIsRefusedAndTheScriptGoesOn)
{
    TEVRANDI_REQUIRE_POSTGRES(server);
    FreshPostgresDatabase database(server, uniqueName("copy"));
    RunnerFixture fixture(database.odbc());
    // The data lines after each COPY FROM stdin run up to "\." or to the end of the text. They
    // hold ";", quotes and "$$", which would otherwise start statements or strings. Every COPY, to
    // or from the client, is recorded with a result mentioning psql; the data lines are recorded
    // as nothing; and the INSERT between them still runs.
    fixture.runner.RunSQL(QStringLiteral("CREATE TABLE t(id int, v text);\nCOPY t (id, v) FROM stdin;\n"
                                         "1\tone; 'x\n2\t$$two\n\\.\nINSERT INTO t VALUES (3, 'three');\n"
                                         "COPY t TO STDOUT;\nCOPY (SELECT * FROM t) TO stdout WITH (FORMAT csv);\n"
                                         "COPY t FROM STDIN;\n5\tfive\n"),
                          true);
    QStringList statements;
    QStringList results;
    for (const Record &record : fixture.history) {
        statements.append(record.statement);
        // Reduces each result to ok or psql and keeps any other message whole, so an unexpected
        // message shows up in the failure output.
        results.append(record.result == ScriptRunner::Success ? QStringLiteral("ok")
                       : record.result.contains(u"psql")      ? QStringLiteral("psql")
                                                              : record.result);
    }
    EXPECT_EQ(statements, QStringList({"CREATE TABLE t(id int, v text)", "COPY t (id, v) FROM stdin",
                                       "INSERT INTO t VALUES (3, 'three')", "COPY t TO STDOUT",
                                       "COPY (SELECT * FROM t) TO stdout WITH (FORMAT csv)", "COPY t FROM STDIN"}));
    EXPECT_EQ(results, QStringList({"ok", "psql", "ok", "psql", "psql", "psql"}));
    // Only the INSERT's row is in the table: 3 and "three" joined give "3three".
    EXPECT_EQ(fixture.value("select string_agg(id || v, ',' order by id) from t"), "3three");
}

// CREATE EXTENSION's own rewriting of an install script, for running it by hand.
QString extensionScript(const QString &name, const QString &file)
{
    // Reads from the PostgreSQL 15 package directory. An empty return makes the caller skip.
    QFile script(QStringLiteral("/usr/share/postgresql/15/extension/") + file);
    if (!script.open(QIODevice::ReadOnly))
        return {};
    QString text = QString::fromUtf8(script.readAll());
    // Removes every line that starts with \echo, newline included; MultilineOption makes ^ match
    // at each line start.
    text.remove(QRegularExpression(QStringLiteral("^\\\\echo[^\\n]*\\n"), QRegularExpression::MultilineOption));
    // Substitutes the two placeholders with the module path under $libdir and with the public
    // schema, as CREATE EXTENSION would.
    text.replace(QStringLiteral("MODULE_PATHNAME"), QStringLiteral("$libdir/") + name);
    text.replace(QStringLiteral("@extschema@"), QStringLiteral("public"));
    return text;
}

QByteArray withoutRestrictLines(const QByteArray &dump)
{
    // Newer pg_dump guards its output with a random key on \restrict lines, which only psql reads.
    QString text = QString::fromUtf8(dump);
    text.remove(
        QRegularExpression(QStringLiteral("^\\\\(un)?restrict [^\\n]*\\n"), QRegularExpression::MultilineOption));
    return text.toUtf8();
}

QByteArray schemaDump(const TestDatabases::PgServer &server)
{
    // Structure only. It goes through runTool, so any pg_dump error output fails the test.
    return withoutRestrictLines(
        runTool(QStringLiteral("pg_dump"),
                QStringList{QStringLiteral("--schema-only")} + TestDatabases::clientLogin(server), &server));
}

TEST(ScriptFidelity, ExtensionScriptsGiveTheSameSchemaAsPsql)
{
    TEVRANDI_REQUIRE_POSTGRES(server);
    struct Extension
    {
        const char *name;
        const char *file;
    };
    const Extension extensions[] = {{"hstore", "hstore--1.4.sql"},
                                    {"ltree", "ltree--1.1.sql"},
                                    {"citext", "citext--1.4.sql"},
                                    {"cube", "cube--1.2.sql"}};
    for (const Extension &extension : extensions) {
        SCOPED_TRACE(extension.name);
        const QString script =
            extensionScript(QString::fromLatin1(extension.name), QString::fromLatin1(extension.file));
        // GTEST_SKIP returns from the whole test, so a missing first file also skips the
        // extensions after it.
        if (script.isEmpty())
            GTEST_SKIP() << "PostgreSQL 15 extension scripts not installed";
        TempDir dir;
        const QString file = dir.file("script.sql");
        {
            // The inner scope closes the file before psql reads it.
            QFile out(file);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(script.toUtf8());
        }
        FreshPostgresDatabase byRunner(server, uniqueName("ext_runner"));
        FreshPostgresDatabase byPsql(server, uniqueName("ext_psql"));
        {
            // The fixture's scope ends before the dumps, closing the runner's connection.
            RunnerFixture fixture(byRunner.odbc());
            fixture.runner.RunSQL(script, true);
            // More than 20 history entries show the script was split into statements rather than
            // sent as one.
            EXPECT_GT(fixture.history.size(), 20);
            fixture.expectAllSucceeded();
        }
        // psql runs the same file with ON_ERROR_STOP into the other database; runTool fails the
        // test on any error output.
        runTool(QStringLiteral("psql"),
                QStringList{QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-v"),
                            QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-f"), file} +
                    TestDatabases::clientLogin(byPsql.server()),
                &server);
        const QByteArray runnerDump = schemaDump(byRunner.server());
        const QByteArray psqlDump = schemaDump(byPsql.server());
        // A psql dump of over 1000 bytes rules out two empty dumps comparing equal.
        EXPECT_GT(psqlDump.size(), 1000);
        EXPECT_EQ(runnerDump.toStdString(), psqlDump.toStdString());
    }
}

TEST(ScriptFidelity, SqliteDumpRunsBackToTheSameDump)
{
    TempDir dir;
    const QString original = dir.file("original.db");
    // Puts "--" and ";" inside bracketed and quoted names, and comment markers inside a multi-line
    // string. It adds an emoji, a tab, a NULL, a view with a line comment, and a trigger whose
    // body holds ";" and a block comment. The last INSERT fires the trigger, so log has rows as
    // well.
    const QByteArray build =
        "CREATE TABLE [order] ([a--b] int PRIMARY KEY, \"c;d\" text, `e` text DEFAULT 'x;y');\n"
        "CREATE TABLE log(id int, note text);\n"
        "INSERT INTO [order] VALUES (1, 'multi\nline; -- not a comment\n/* nor this */', 'it''s');\n"
        "INSERT INTO [order] VALUES (2, 'emoji 😀 and tab\t', NULL);\n"
        "CREATE VIEW v AS SELECT [a--b] AS a, \"c;d\" -- a comment, here\n FROM [order];\n"
        "CREATE TRIGGER tr AFTER INSERT ON [order] BEGIN\n  INSERT INTO log VALUES (new.[a--b], 'added;');\n"
        "  /* two; */ INSERT INTO log VALUES (new.[a--b] + 100, 'again');\nEND;\n"
        "CREATE INDEX ix ON log(note);\n"
        "INSERT INTO [order] VALUES (3, 'three', 'e');\n";
    // The original is built by sqlite3 itself from standard input, so it comes from the engine's
    // own client and not from the runner.
    QProcess sqlite;
    sqlite.start(QStringLiteral("sqlite3"), {original});
    sqlite.write(build);
    sqlite.closeWriteChannel();
    ASSERT_TRUE(sqlite.waitForFinished(30000));
    ASSERT_EQ(sqlite.exitCode(), 0) << sqlite.readAllStandardError().toStdString();
    const QByteArray dump = runTool(QStringLiteral("sqlite3"), {original, QStringLiteral(".dump")}, nullptr);
    // Requires the dump to include the trigger, the hardest statement to split.
    ASSERT_TRUE(dump.contains("CREATE TRIGGER"));

    const QString copy = dir.file("copy.db");
    {
        // The scope closes the runner's connection before sqlite3 dumps the copy.
        RunnerFixture fixture(TestDatabases::sqliteOdbcString(copy));
        fixture.runner.RunSQL(QString::fromUtf8(dump), true);
        fixture.expectAllSucceeded();
    }
    // The copy's dump must equal the original's byte for byte.
    EXPECT_EQ(runTool(QStringLiteral("sqlite3"), {copy, QStringLiteral(".dump")}, nullptr).toStdString(),
              dump.toStdString());
}

// A pg_dump with its data as INSERT statements runs through the runner into another database and dumps the same.
TEST(ScriptFidelity, PostgresDumpRunsBackToTheSameDump)
{
    TEVRANDI_REQUIRE_POSTGRES(server);
    FreshPostgresDatabase original(server, uniqueName("pgdump_from"));
    FreshPostgresDatabase copy(server, uniqueName("pgdump_to"));
    TempDir dir;
    const QString build = dir.file("build.sql");
    {
        QFile out(build);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        // Puts an enum, a domain, arrays, jsonb, bytea, a wide numeric and a timestamp into a
        // table whose quoted names and values hold ";", "--", "?", ":name" and "$$". A
        // dollar-quoted trigger function with comments changes each inserted row.
        out.write("CREATE TYPE mood AS ENUM ('sad', 'ok', 'happy');\n"
                  "CREATE DOMAIN positive AS int CHECK (VALUE > 0);\n"
                  "CREATE TABLE \"Order\" (id serial PRIMARY KEY, \"c;d\" text, m mood, p positive, tags text[],"
                  " j jsonb, b bytea, n numeric(30,10), t timestamptz, q text DEFAULT 'it''s; -- x');\n"
                  "INSERT INTO \"Order\" (\"c;d\", m, p, tags, j, b, n, t) VALUES"
                  " (E'multi\\nline; -- not a comment\\n/* nor */ back\\\\slash ? :name $$', 'happy', 5,"
                  " ARRAY['a;b', 'c\"d', NULL], '{\"k\": \"v;w\", \"n\": [1, 2.5e10]}', '\\x00015c27',"
                  " 12345678901234567890.0123456789, '2024-05-06 07:08:09.123456+02'),"
                  " ('emoji \xF0\x9F\x98\x80 tab\t', NULL, NULL, '{}', NULL, NULL, -0.0000000001, NULL);\n"
                  "CREATE FUNCTION touch() RETURNS trigger LANGUAGE plpgsql AS $body$\n"
                  "BEGIN\n  -- keep; this\n  NEW.q := NEW.q || ';'; /* and; this */\n  RETURN NEW;\nEND\n$body$;\n"
                  "CREATE TRIGGER tr BEFORE INSERT ON \"Order\" FOR EACH ROW EXECUTE FUNCTION touch();\n"
                  "CREATE VIEW v AS SELECT id, \"c;d\" FROM \"Order\" WHERE \"c;d\" <> ';' -- a comment\n;\n"
                  "COMMENT ON TABLE \"Order\" IS 'orders; all of them';\n");
    }
    runTool(QStringLiteral("psql"),
            QStringList{QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-v"),
                        QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-f"), build} +
                TestDatabases::clientLogin(original.server()),
            &server);
    // --inserts writes rows as INSERT statements rather than COPY, which the runner refuses.
    // --no-owner leaves out ownership.
    const QStringList dumpOptions{QStringLiteral("--inserts"), QStringLiteral("--no-owner")};
    const QByteArray full =
        runTool(QStringLiteral("pg_dump"), dumpOptions + TestDatabases::clientLogin(original.server()), &server);
    const QByteArray dump = withoutRestrictLines(full);
    ASSERT_TRUE(dump.contains("INSERT INTO")) << dump.toStdString();
    {
        // The dump as it stands: its psql command lines are statements of their own, recorded as not run.
        RunnerFixture fixture(copy.odbc());
        fixture.runner.RunSQL(QString::fromUtf8(full), true);
        // Fails when the installed pg_dump writes no \restrict line, since the loop would then
        // check nothing about such lines.
        ASSERT_TRUE(full.contains("\n\\restrict ")) << "pg_dump writes no \\restrict line here";
        for (const Record &record : fixture.history) {
            if (record.statement.startsWith(u'\\')) {
                EXPECT_FALSE(record.statement.contains(u'\n')) << record.statement.toStdString();
                EXPECT_TRUE(record.result.startsWith(StatementKind::notRunResult)) << record.result.toStdString();
            } else
                EXPECT_EQ(record.result.toStdString(), ScriptRunner::Success.toStdString())
                    << record.statement.toStdString();
        }
    }
    // The copy is dumped with the same options and filtered the same way, and must match the
    // filtered original.
    EXPECT_EQ(withoutRestrictLines(
                  runTool(QStringLiteral("pg_dump"), dumpOptions + TestDatabases::clientLogin(copy.server()), &server))
                  .toStdString(),
              dump.toStdString());
}

// psql's own command lines are recorded as not run and the SQL around them runs; a \connect to another database
// stops the script there, since what follows belongs to that database, while one to the same database goes on.
TEST(ScriptFidelity, PsqlCommandsAreNotSentAndConnectElsewhereStopsTheScript)
{
    TEVRANDI_REQUIRE_POSTGRES(server);
    FreshPostgresDatabase database(server, uniqueName("psql_lines"));
    RunnerFixture fixture(database.odbc());
    const QString here = database.server().database;
    fixture.runner.RunSQL(QStringLiteral("\\restrict abc\nCREATE TABLE a(x int);\n\\set ON_ERROR_STOP on\n\\echo :x\n"
                                         "\\connect -reuse-previous=on \"dbname='%1'\"\nINSERT INTO a VALUES (1);\n"
                                         "\\c other_db\nINSERT INTO a VALUES (2);\n\\unrestrict abc\n")
                              .arg(here),
                          true);
    QStringList statements;
    QStringList outcomes;
    for (const Record &record : fixture.history) {
        statements.append(record.statement);
        // Reduces each result to ran, not run or failed, by comparing with Success and with the
        // prefix of not-run results.
        outcomes.append(record.result == ScriptRunner::Success                  ? QStringLiteral("ran")
                        : record.result.startsWith(StatementKind::notRunResult) ? QStringLiteral("not run")
                                                                                : QStringLiteral("failed"));
    }
    EXPECT_EQ(statements, QStringList({"\\restrict abc", "CREATE TABLE a(x int)", "\\set ON_ERROR_STOP on", "\\echo :x",
                                       QStringLiteral("\\connect -reuse-previous=on \"dbname='%1'\"").arg(here),
                                       "INSERT INTO a VALUES (1)", "\\c other_db"}));
    // Only \c other_db fails, and its message names the database it would have switched to.
    EXPECT_EQ(outcomes, QStringList({"not run", "ran", "not run", "not run", "not run", "ran", "failed"}));
    EXPECT_TRUE(fixture.history.back().result.contains(u"other_db")) << fixture.history.back().result.toStdString();
    // Only the first INSERT's 1 is in the table.
    EXPECT_EQ(fixture.value("SELECT string_agg(x::text, ',') FROM a"), "1");
}

// One of the MariaDB tools (mariadb, mariadb-dump) on a database of the test server; its standard output.
QByteArray runMariaDb(const QString &program, const TestDatabases::MariaDbServer &server, const QString &database,
                      const QStringList &options, const QByteArray &input = QByteArray())
{
    // Unlike runTool, only the exit code is checked, not standard error. input goes to standard
    // input, and the channel is closed so that the client sees the end of its script.
    QProcess process;
    process.setProcessEnvironment(TestDatabases::clientEnvironment(server));
    process.start(program, options + TestDatabases::clientLogin(server, database));
    process.write(input);
    process.closeWriteChannel();
    EXPECT_TRUE(process.waitForFinished(120000)) << program.toStdString();
    EXPECT_EQ(process.exitCode(), 0) << program.toStdString() << ": " << process.readAllStandardError().toStdString();
    return process.readAllStandardOutput();
}

// A dump written by the server's own dump tool, with its conditional comments, table locks, escaped values and
// the DELIMITER lines around triggers and routines, runs through the runner into another database and dumps the
// same.
TEST(ScriptFidelity, MariaDbDumpRunsBackToTheSameDump)
{
    TEVRANDI_REQUIRE_MARIADB(server);
    const QString originalName = uniqueName("dump_from");
    const QString copyName = uniqueName("dump_to");
    // No connection strings: only the client tools log into these two databases, and the runner
    // reaches the copy through into below.
    FreshDatabase original(TestDatabases::mariadbOdbcString(server), originalName, QString(), false);
    FreshDatabase copy(TestDatabases::mariadbOdbcString(server), copyName, QString(), false);
    // Combines backslash escapes, a binary value, a NUL and a decimal with a datetime with the
    // DELIMITER blocks around a trigger, a procedure and a function. Their bodies hold ";" and
    // comments.
    const QByteArray build =
        "CREATE TABLE `order` (`a--b` int PRIMARY KEY, `c;d` text, e varchar(20) DEFAULT 'x;y',"
        " b blob, f decimal(20,6), t datetime(6)) DEFAULT CHARSET=utf8mb4;\n"
        "INSERT INTO `order` VALUES (1, 'multi\\nline; -- not a comment\\n/* nor this */', 'it''s',"
        " x'00015c27223b', 12345678901234.123456, '2024-05-06 07:08:09.123456');\n"
        "INSERT INTO `order` VALUES (2, 'emoji \xF0\x9F\x98\x80, tab\\t, back\\\\slash, quote\\' and NUL \\0',"
        " NULL, NULL, -0.000001, NULL);\n"
        "CREATE TABLE log (id int AUTO_INCREMENT PRIMARY KEY, note text, KEY ix (note(10)));\n"
        "INSERT INTO log (note) VALUES ('a?b'), (':name'), ('$$x$$');\n"
        "CREATE VIEW v AS SELECT `a--b` AS a, `c;d` FROM `order`;\n"
        "DELIMITER //\n"
        "CREATE TRIGGER tr BEFORE INSERT ON log FOR EACH ROW BEGIN\n"
        "  IF new.note = ';' THEN SET new.note = 'semicolon; here'; END IF;\n"
        "  SET new.note = concat(new.note, '!'); -- a comment; here\n"
        "END//\n"
        "CREATE PROCEDURE p(IN n int) BEGIN\n  SELECT n; /* two; */ SELECT n + 1;\nEND//\n"
        "CREATE FUNCTION f(x int) RETURNS int DETERMINISTIC RETURN CASE WHEN x > 0 THEN x ELSE -x END//\n"
        "DELIMITER ;\n";
    // The mariadb client builds the original, so it is the client that reads the DELIMITER lines
    // here.
    runMariaDb(QStringLiteral("mariadb"), server, originalName, {}, build);
    // --skip-dump-date and --skip-comments leave out the parts that would differ between two
    // dumps. --routines includes the procedure and the function.
    const QStringList dumpOptions{QStringLiteral("--skip-dump-date"), QStringLiteral("--skip-comments"),
                                  QStringLiteral("--routines")};
    const QByteArray dump = runMariaDb(QStringLiteral("mariadb-dump"), server, originalName, dumpOptions);
    // Requires the forms the runner must handle to be in the dump: table locks here, DELIMITER
    // lines below.
    ASSERT_TRUE(dump.contains("LOCK TABLES")) << dump.toStdString();
    // Triggers and routines come between DELIMITER lines, as the server's client reads them.
    ASSERT_TRUE(dump.contains("DELIMITER ;;")) << dump.toStdString();

    TestDatabases::MariaDbServer into = server;
    into.database = copyName;
    {
        RunnerFixture fixture(TestDatabases::mariadbOdbcString(into));
        fixture.runner.RunSQL(QString::fromUtf8(dump), true);
        // Every statement of the dump must run, including the DELIMITER lines and the conditional
        // comments.
        fixture.expectAllSucceeded();
    }
    EXPECT_EQ(runMariaDb(QStringLiteral("mariadb-dump"), server, copyName, dumpOptions).toStdString(),
              dump.toStdString());
}

// What an engine's own client wrote while running a script.
struct ClientRun
{
    QByteArray output;
    QByteArray errors;
};

// Checks neither the exit code nor the error output, unlike runTool. Scripts here may fail on
// purpose, so the caller counts failures in errors itself.
ClientRun runClient(const QString &program, const QStringList &arguments, const QByteArray &input,
                    const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    process.write(input);
    process.closeWriteChannel();
    EXPECT_TRUE(process.waitForFinished(120000)) << program.toStdString();
    return {process.readAllStandardOutput(), process.readAllStandardError()};
}

// The lines of a client's error output that report a failed statement.
int errorLines(const QByteArray &errors, const QRegularExpression &pattern)
{
    // Counts the lines of errors that match pattern. With the patterns the test passes, each such
    // line is one failed statement.
    int count = 0;
    for (const QByteArray &line : errors.split('\n')) {
        if (pattern.match(QString::fromUtf8(line)).hasMatch())
            ++count;
    }
    return count;
}

struct ClientCase
{
    const char *name;
    Engine engine;
    const char *script;
    // The same statements as the client needs them, where it cannot read the script (its own DELIMITER lines
    // around compound statements); the script itself when none.
    const char *clientScript = nullptr;
    // A statement the session runs on connecting, as a server's or a login's own settings would, before both the
    // runner and the client read the script.
    const char *sessionSetting = nullptr;
};

// Scripts every engine's client takes; each engine reads them its own way.
const char *const unclosedParenthesis =
    "CREATE TABLE t(id int);\nINSERT INTO t VALUES (1;\nINSERT INTO t VALUES (2);\nINSERT INTO t VALUES (3)";
// Empty statements ";;" and lone ";" lines mixed with CRLF and LF line ends, a string spanning a
// line that holds ";" and "--", and a last statement ended only by a line comment.
const char *const emptyStatementsAndLineEnds =
    "CREATE TABLE t(id int, v text);;\r\n;\r\nINSERT INTO t VALUES (1, 'two\nlines; -- here')\r\n;"
    "INSERT INTO t VALUES (2, 'x') -- the end";

// Scripts as users write them for each engine, with the quoting, comment and delimiter forms of its client.
const ClientCase clientCases[] = {
    {"BackslashEscapesOnMariaDb", Engine::MariaDB,
     "CREATE TABLE t(id int, v text);\nINSERT INTO t VALUES (1, 'It\\'s; here'), (2, \"a\\\"b;c\");\n"
     "INSERT INTO t VALUES (3, 'back\\\\'), (4, 'x''y;')"},
    {"CommentsOnMariaDb", Engine::MariaDB,
     "# one; 'two\nCREATE TABLE t(id int); -- three; \"four\nINSERT INTO t SELECT 5--1;\n"
     "/* five; */ INSERT INTO t VALUES (2) # six; 'seven?\n;\nINSERT INTO t VALUES (3) -- eight;\n;"
     "INSERT INTO t VALUES (4) --\n;INSERT INTO t VALUES (5) /* what? */"},
    {"ExecutableCommentsOnMariaDb", Engine::MariaDB,
     "/*!40101 SET @x = 5 */;\n/*!99999 SET @x = 6 */;\nCREATE TABLE t(id int /*!100000 DEFAULT 7 */);\n"
     "INSERT INTO t VALUES (@x), (DEFAULT)"},
    {"BackquotedNamesOnMariaDb", Engine::MariaDB,
     "CREATE TABLE `a;b` (`c'd` int, `e``f;\"` int, `g\\` int);\nINSERT INTO `a;b` VALUES (1, 2, 3)"},
    {"DelimiterAroundRoutinesOnMariaDb", Engine::MariaDB,
     "CREATE TABLE t(id int);\nDELIMITER $$\nCREATE PROCEDURE p()\nBEGIN\n  INSERT INTO t VALUES (1);\n"
     "  IF 1 THEN INSERT INTO t VALUES (2); END IF;\nEND $$\n"
     "-- not yet; $$\nCREATE TRIGGER tr BEFORE INSERT ON t FOR EACH ROW BEGIN\n  SET NEW.id = NEW.id * 10;\nEND$$\n"
     "BEGIN NOT ATOMIC\n  DECLARE n int DEFAULT 3;\n  INSERT INTO t VALUES (n);\nEND$$\n"
     "delimiter ;\nCALL p();\ndelimiter //\nCREATE FUNCTION f() RETURNS int RETURN (SELECT count(*) FROM t);\n//\n"
     "DELIMITER ;\nINSERT INTO t SELECT f()"},
    {"CompoundStatementWithoutDelimiterOnMariaDb", Engine::MariaDB,
     "CREATE TABLE t(id int);\nBEGIN NOT ATOMIC\n  INSERT INTO t VALUES (1);\nEND;\nINSERT INTO t VALUES (2)",
     "CREATE TABLE t(id int);\nDELIMITER $$\nBEGIN NOT ATOMIC\n  INSERT INTO t VALUES (1);\nEND$$\nDELIMITER ;\n"
     "INSERT INTO t VALUES (2)"},
    {"CompoundStatementsOutsideRoutinesOnMariaDb", Engine::MariaDB,
     "CREATE TABLE t(id int);\nSET @i = 0;\nIF @i = 0 THEN INSERT INTO t VALUES (1); ELSE IF @i > 0 THEN "
     "INSERT INTO t VALUES (2); END IF; END IF;\nlbl: LOOP SET @i = @i + 1; IF @i > 2 THEN LEAVE lbl; END IF; "
     "END LOOP lbl;\nWHILE @i < 5 DO INSERT INTO t VALUES (@i); SET @i = @i + 1; END WHILE;\n"
     "CASE @i WHEN 5 THEN INSERT INTO t VALUES (50); ELSE INSERT INTO t VALUES (-1); END CASE;\n"
     "REPEAT SET @i = @i - 1; UNTIL @i < 4 END REPEAT;\nINSERT INTO t VALUES (@i)",
     "CREATE TABLE t(id int);\nSET @i = 0;\nDELIMITER $$\nIF @i = 0 THEN INSERT INTO t VALUES (1); ELSE IF @i > 0 "
     "THEN INSERT INTO t VALUES (2); END IF; END IF$$\nlbl: LOOP SET @i = @i + 1; IF @i > 2 THEN LEAVE lbl; END IF; "
     "END LOOP lbl$$\nWHILE @i < 5 DO INSERT INTO t VALUES (@i); SET @i = @i + 1; END WHILE$$\n"
     "CASE @i WHEN 5 THEN INSERT INTO t VALUES (50); ELSE INSERT INTO t VALUES (-1); END CASE$$\n"
     "REPEAT SET @i = @i - 1; UNTIL @i < 4 END REPEAT$$\nDELIMITER ;\nINSERT INTO t VALUES (@i)"},
    {"ColumnsCalledBeginAndEndOnMariaDb", Engine::MariaDB,
     "CREATE TABLE ev(id int, begin datetime, end datetime);\n"
     "CREATE TRIGGER one BEFORE INSERT ON ev FOR EACH ROW SET NEW.begin = '2024-01-02 03:04:05';\n"
     "CREATE TRIGGER two BEFORE UPDATE ON ev FOR EACH ROW BEGIN\n  DECLARE begin int DEFAULT 1;\n"
     "  DECLARE EXIT HANDLER FOR SQLEXCEPTION BEGIN SET NEW.id = -1; END;\n  SET NEW.end = NEW.begin;\n"
     "  SET NEW.id = NEW.id + begin;\nEND;\nCREATE PROCEDURE p(begin int) SELECT begin, end FROM ev WHERE id = begin;\n"
     "INSERT INTO ev(id) VALUES (1);\nUPDATE ev SET id = 2;\nINSERT INTO ev(id) SELECT id + 1 FROM ev",
     "CREATE TABLE ev(id int, begin datetime, end datetime);\n"
     "CREATE TRIGGER one BEFORE INSERT ON ev FOR EACH ROW SET NEW.begin = '2024-01-02 03:04:05';\nDELIMITER //\n"
     "CREATE TRIGGER two BEFORE UPDATE ON ev FOR EACH ROW BEGIN\n  DECLARE begin int DEFAULT 1;\n"
     "  DECLARE EXIT HANDLER FOR SQLEXCEPTION BEGIN SET NEW.id = -1; END;\n  SET NEW.end = NEW.begin;\n"
     "  SET NEW.id = NEW.id + begin;\nEND//\nDELIMITER ;\n"
     "CREATE PROCEDURE p(begin int) SELECT begin, end FROM ev WHERE id = begin;\n"
     "INSERT INTO ev(id) VALUES (1);\nUPDATE ev SET id = 2;\nINSERT INTO ev(id) SELECT id + 1 FROM ev"},
    {"UnclosedParenthesisOnMariaDb", Engine::MariaDB, unclosedParenthesis},
    {"EmptyStatementsAndLineEndsOnMariaDb", Engine::MariaDB, emptyStatementsAndLineEnds},
    {"SessionStringRulesOnMariaDb", Engine::MariaDB,
     "CREATE TABLE t(v text);\nSET sql_mode = 'NO_BACKSLASH_ESCAPES';\nINSERT INTO t VALUES ('C:\\'), ('a;b\\');\n"
     "SET sql_mode = '';\nINSERT INTO t VALUES ('x\\'y;z')"},
    {"ServerStringRuleOnMariaDb", Engine::MariaDB,
     "CREATE TABLE t(v text);\nINSERT INTO t VALUES ('C:\\'), ('a;b\\');\nINSERT INTO t VALUES ('x')", nullptr,
     "SET SESSION sql_mode = 'NO_BACKSLASH_ESCAPES'"},
    {"DollarQuotesOnPostgres", Engine::PostgreSQL,
     "CREATE FUNCTION f() RETURNS text LANGUAGE plpgsql AS $fn$\nBEGIN\n  RETURN $q$a;b$q$ || $$c;'$$;\nEND\n$fn$;\n"
     "CREATE TABLE t AS SELECT f() AS v, $x$y$z$x$ AS w"},
    {"StandardAndEscapeStringsOnPostgres", Engine::PostgreSQL,
     "CREATE TABLE t(v text);\nINSERT INTO t VALUES ('a\\'), (E'b\\'c;'), ('d''e;');\nINSERT INTO t VALUES ('f')"},
    {"NestedCommentsAndQuotedNamesOnPostgres", Engine::PostgreSQL,
     "/* a /* b; */ c; ' */ CREATE TABLE \"a;b\" (\"c\"\"d;\" int); -- x;\n"
     "INSERT INTO \"a;b\" VALUES (1) /* one /* two? */ three? */;\nINSERT INTO \"a;b\" VALUES (2)"},
    {"ParameterCalledBeginOnPostgres", Engine::PostgreSQL,
     "CREATE FUNCTION span(begin timestamptz, finish timestamptz) RETURNS interval LANGUAGE sql AS $$ SELECT finish "
     "- begin $$;\nCREATE FUNCTION twice(begin int) RETURNS int LANGUAGE sql BEGIN ATOMIC SELECT begin * 2; END;\n"
     "CREATE TABLE t AS SELECT span('2024-01-01', '2024-01-03') AS s, twice(4) AS d;\nINSERT INTO t VALUES (NULL, 0)"},
    {"SessionStringRulesOnPostgres", Engine::PostgreSQL,
     "CREATE TABLE t(v text);\nSET standard_conforming_strings = off;\nSET escape_string_warning = off;\n"
     "INSERT INTO t VALUES ('x\\'y;z');\nRESET standard_conforming_strings;\nINSERT INTO t VALUES ('C:\\'), ('a;b')"},
    {"ServerStringRuleOnPostgres", Engine::PostgreSQL,
     "CREATE TABLE t(v text);\nINSERT INTO t VALUES ('x\\'y;z');\nINSERT INTO t VALUES ('w')", nullptr,
     "SET standard_conforming_strings = off"},
    {"AtomicBodyOnPostgres", Engine::PostgreSQL,
     "CREATE FUNCTION g(x int) RETURNS int LANGUAGE sql BEGIN ATOMIC\n"
     "  SELECT CASE WHEN x > 0 THEN x ELSE -x END;\nEND;\nCREATE TABLE t AS SELECT g(-3) AS v"},
    {"UnclosedParenthesisOnPostgres", Engine::PostgreSQL, unclosedParenthesis},
    {"EmptyStatementsAndLineEndsOnPostgres", Engine::PostgreSQL, emptyStatementsAndLineEnds},
    {"TriggerBodyOnSqlite", Engine::SQLite,
     "CREATE TABLE t(id int);\nCREATE TABLE log(x);\nCREATE TRIGGER tr AFTER INSERT ON t BEGIN\n"
     "  INSERT INTO log VALUES (CASE WHEN new.id > 1 THEN 'big;' ELSE 'small' END);\n"
     "  INSERT INTO log VALUES (new.id); -- end;\nEND;\nINSERT INTO t VALUES (1), (2)"},
    {"QuotedNamesOnSqlite", Engine::SQLite,
     "CREATE TABLE \"a;b?\" (\"c;d?\" int, \"e;f?\" int, \"g'h\" text);\n"
     "INSERT INTO [a;b?] (`c;d?`, [e;f?], [g'h]) VALUES (1, 2, 'x\\');\nINSERT INTO `a;b?` VALUES (3, 4, 'y')"},
    {"CommentsHoldingQuotesOnSqlite", Engine::SQLite,
     "CREATE TABLE t(x, y);\nINSERT INTO t /* it's */ VALUES ('a;b', 'c?');\nINSERT INTO t VALUES (--x;\n1, 2);\n"
     "CREATE VIEW v AS SELECT x AS [it's], y FROM t;\nCREATE TRIGGER tr AFTER INSERT ON t BEGIN\n"
     "  INSERT INTO t SELECT 'n''s', [x] FROM t WHERE 0; -- it's here\nEND;\nINSERT INTO t VALUES (3, 4)"},
    {"UnclosedParenthesisOnSqlite", Engine::SQLite, unclosedParenthesis},
    {"EmptyStatementsAndLineEndsOnSqlite", Engine::SQLite, emptyStatementsAndLineEnds},
};

class ScriptLikeClientTest : public testing::TestWithParam<ClientCase>
{
};

// The runner leaves in a fresh database what the engine's client leaves in another from the same file, read back
// by the engine's dump tool, and as many statements fail.
TEST_P(ScriptLikeClientTest, LeavesWhatTheClientLeaves)
{
    const ClientCase &c = GetParam();
    const QByteArray script(c.script);
    // The client reads clientScript from the file where one is given; the runner always reads
    // script.
    const QByteArray clientScript(c.clientScript ? c.clientScript : c.script);
    TempDir dir;
    const QString file = dir.file("script.sql");
    {
        // The scope closes the file before psql reads it with -f.
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(clientScript);
    }
    QString odbc;
    std::optional<FreshDatabase> byRunner;
    std::optional<FreshDatabase> byClient;
    std::optional<FreshPostgresDatabase> pgByRunner;
    std::optional<FreshPostgresDatabase> pgByClient;
    int clientFailures = 0;
    QByteArray clientErrors;
    // dump(true) dumps the runner's database and dump(false) the client's; each engine sets it
    // below.
    std::function<QByteArray(bool runner)> dump;
    if (c.engine == Engine::SQLite) {
        const QString runnerFile = dir.file("runner.db");
        const QString clientFile = dir.file("client.db");
        odbc = TestDatabases::sqliteOdbcString(runnerFile);
        // sqlite3 reads the script from standard input into its own file.
        const ClientRun run = runClient(QStringLiteral("sqlite3"), {clientFile}, clientScript);
        clientErrors = run.errors;
        // sqlite3 reports each failed statement with "near line N".
        clientFailures = errorLines(run.errors, QRegularExpression(QStringLiteral("near line \\d+")));
        // Captures the file names by value; it needs nothing else from this scope.
        dump = [=](bool runner) {
            return runTool(QStringLiteral("sqlite3"), {runner ? runnerFile : clientFile, QStringLiteral(".dump")},
                           nullptr);
        };
    } else if (c.engine == Engine::PostgreSQL) {
        TEVRANDI_REQUIRE_POSTGRES(server);
        pgByRunner.emplace(server, uniqueName("like_runner"));
        pgByClient.emplace(server, uniqueName("like_client"));
        odbc = pgByRunner->odbc();
        QProcessEnvironment environment = TestDatabases::clientEnvironment(server);
        // client_min_messages=warning keeps notices out of the error output counted below.
        QString options = QStringLiteral("-c client_min_messages=warning");
        if (c.sessionSetting) {
            // "SET name = value" as the server's -c option, and for the driver as a statement run on connecting.
            const QStringList words = QString::fromLatin1(c.sessionSetting).split(u' ');
            // "SET standard_conforming_strings = off" splits into words, and words 1 and 3 give
            // "-c standard_conforming_strings=off". The setting must be written exactly as "SET
            // name = value".
            options += QStringLiteral(" -c %1=%2").arg(words.at(1), words.at(3));
            odbc += QStringLiteral("ConnSettings={%1};").arg(QLatin1String(c.sessionSetting));
        }
        environment.insert(QStringLiteral("PGOPTIONS"), options);
        // psql runs without ON_ERROR_STOP, so it goes on past each failure and every failure can
        // be counted.
        const ClientRun run =
            runClient(QStringLiteral("psql"),
                      QStringList{QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-f"), file} +
                          TestDatabases::clientLogin(pgByClient->server()),
                      QByteArray(), environment);
        clientErrors = run.errors;
        // Matches the file-and-line prefix psql puts in front of each ERROR.
        clientFailures = errorLines(run.errors, QRegularExpression(QStringLiteral(":\\d+: ERROR:")));
        // Captures by reference because the databases live in the optionals above; it is called
        // only before the test returns.
        dump = [&](bool runner) {
            const TestDatabases::PgServer &own = runner ? pgByRunner->server() : pgByClient->server();
            return withoutRestrictLines(
                runTool(QStringLiteral("pg_dump"),
                        QStringList{QStringLiteral("--no-owner")} + TestDatabases::clientLogin(own), &own));
        };
    } else {
        TEVRANDI_REQUIRE_MARIADB(server);
        const QString runnerName = uniqueName("like_runner");
        const QString clientName = uniqueName("like_client");
        TestDatabases::MariaDbServer into = server;
        into.database = runnerName;
        odbc = TestDatabases::mariadbOdbcString(into);
        byRunner.emplace(TestDatabases::mariadbOdbcString(server), runnerName, odbc, false);
        byClient.emplace(TestDatabases::mariadbOdbcString(server), clientName, QString(), false);
        // --force makes mariadb go on after a failed statement, like psql and sqlite3, so failures
        // can be counted.
        QStringList arguments{QStringLiteral("--batch"), QStringLiteral("--force")};
        if (c.sessionSetting) {
            // The setting runs on connecting for both sides: through --init-command for the client
            // and INITSTMT for the runner's driver.
            arguments.append(QStringLiteral("--init-command=%1").arg(QLatin1String(c.sessionSetting)));
            odbc += QStringLiteral("INITSTMT={%1};").arg(QLatin1String(c.sessionSetting));
        }
        const QProcessEnvironment environment = TestDatabases::clientEnvironment(server);
        const ClientRun run = runClient(QStringLiteral("mariadb"), arguments + TestDatabases::clientLogin(server, clientName),
                                        clientScript, environment);
        clientErrors = run.errors;
        // Matches lines that begin "ERROR" and a number, one per failed statement.
        clientFailures = errorLines(run.errors, QRegularExpression(QStringLiteral("^ERROR \\d+")));
        dump = [=](bool runner) {
            return runMariaDb(
                QStringLiteral("mariadb-dump"), server, runner ? runnerName : clientName,
                {QStringLiteral("--skip-dump-date"), QStringLiteral("--skip-comments"), QStringLiteral("--routines")});
        };
    }
    int runnerFailures = 0;
    std::string failed;
    {
        // The scope closes the runner's connection before the dumps.
        RunnerFixture fixture(odbc);
        fixture.runner.RunSQL(QString::fromUtf8(script), true);
        // Any entry other than Success counts as a failure. Its statement and message are kept for
        // the failure output.
        for (const Record &record : fixture.history) {
            if (record.result != ScriptRunner::Success) {
                ++runnerFailures;
                failed += "\n" + record.statement.toStdString() + "\n  " + record.result.toStdString();
            }
        }
    }
    // Both must fail as many statements, for example one each for the INSERT with the unclosed
    // parenthesis.
    EXPECT_EQ(runnerFailures, clientFailures) << "the client said:\n"
                                              << clientErrors.toStdString() << "\nthe runner:" << failed;
    const QByteArray clientDump = dump(false);
    // Over 100 bytes, so that an empty or failed dump cannot match another.
    EXPECT_GT(clientDump.size(), 100);
    EXPECT_EQ(dump(true).toStdString(), clientDump.toStdString());
}

INSTANTIATE_TEST_SUITE_P(Scripts, ScriptLikeClientTest, testing::ValuesIn(clientCases),
                         [](const testing::TestParamInfo<ClientCase> &info) { return info.param.name; });

struct NamedCase
{
    const char *name;
    Engine engine;
};

class NamedParameterTest : public testing::TestWithParam<NamedCase>
{
protected:
    // gtest does not run the test body after a skip or a fatal failure in SetUp, so the body never
    // sees a null fixture.
    void SetUp() override
    {
        QString odbc;
        openDatabase(GetParam().engine, m_dir, m_database, odbc);
        if (IsSkipped() || HasFatalFailure())
            return;
        fixture = std::make_unique<RunnerFixture>(odbc);
    }

    std::unique_ptr<RunnerFixture> fixture;

private:
    TempDir m_dir;
    std::optional<FreshDatabase> m_database;
};

TEST_P(NamedParameterTest, MarkersAreBoundAsData)
{
    // The named values are set on ExQuery before the run, and the runner binds :p and :n from
    // them.
    fixture->ExQuery.parameters().createParameter("p", TFieldType::ftString, TParameterDirection::pdInput, 0,
                                                  QStringLiteral("O'Brien; DROP TABLE x"));
    fixture->ExQuery.parameters().createParameter("n", TFieldType::ftInteger, TParameterDirection::pdInput, 0, 42);
    // ":p::int" inside quotes and ":n" in the line comment are text, not markers. The last INSERT
    // finds the row with p = :p and n = :n (42) and adds a copy with n = 43.
    fixture->runner.RunSQL(QStringLiteral("create table px (p varchar(40), n int);\ncreate table x (id int);\n"
                                          "insert into px values (:p, :n);\n"
                                          "insert into px select ':p::int', 7 -- :n\n;"
                                          "insert into px select p, n + 1 from px where p = :p and n = :n"),
                           true);
    fixture->expectAllSucceeded();
    // Five statements: two CREATEs and three INSERTs.
    ASSERT_EQ(fixture->history.size(), 5);
    EXPECT_EQ(fixture->history[2].statement, "insert into px values (:p, :n)");
    EXPECT_EQ(fixture->history[2].rows, 1);
    EXPECT_EQ(fixture->history[4].rows, 1);
    // Returns 0 rather than throwing, so the DROP text inside the bound value never ran as a
    // statement.
    EXPECT_EQ(fixture->value("select count(*) from x"), "0");
    EXPECT_EQ(fixture->value("select p from px where n = 42"), "O'Brien; DROP TABLE x");
    EXPECT_EQ(fixture->value("select p from px where n = 7"), ":p::int");
    EXPECT_EQ(fixture->value("select p from px where n = 43"), "O'Brien; DROP TABLE x");
}

TEST_P(NamedParameterTest, NameWithoutValueStopsBeforeAnythingRuns)
{
    // Only p has a value. The single history entry is the statement with :missing, and its message
    // names the marker. No statement runs, not even the CREATE, so px does not exist and value
    // throws EADOError.
    fixture->ExQuery.parameters().createParameter("p", TFieldType::ftString, TParameterDirection::pdInput, 0, "v");
    fixture->runner.RunSQL(QStringLiteral("create table px (p varchar(40));\ninsert into px values (:p);\n"
                                          "insert into px values (:missing)"),
                           true);
    ASSERT_EQ(fixture->history.size(), 1);
    EXPECT_EQ(fixture->history[0].statement, "insert into px values (:missing)");
    EXPECT_TRUE(fixture->history[0].result.contains(":missing")) << fixture->history[0].result.toStdString();
    EXPECT_THROW(fixture->value("select count(*) from px"), EADOError);
}

// Each engine gets both tests; PostgreSQL and MariaDB skip when their server is absent.
INSTANTIATE_TEST_SUITE_P(Engines, NamedParameterTest,
                         testing::Values(NamedCase{"SQLite", Engine::SQLite},
                                         NamedCase{"PostgreSQL", Engine::PostgreSQL},
                                         NamedCase{"MariaDB", Engine::MariaDB}),
                         [](const testing::TestParamInfo<NamedCase> &info) { return info.param.name; });

} // namespace
