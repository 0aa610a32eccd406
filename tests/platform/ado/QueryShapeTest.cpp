// Queries of every shape that psql runs open as query objects with the same rows, while the driver still reads
// the results of plain queries through its cursor; statements that return no rows are told apart from failures.
#include "platform/ado/EADONoResultSet.h"
#include "platform/ado/TADOCommand.h"
#include "platform/ado/TADOConnection.h"
#include "platform/ado/TADOQuery.h"
#include "platform/ado/TField.h"
#include "tests/support/TestDatabases.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

namespace {

// One query shape: setup runs first, split into one statement per semicolon, and then the query is
// opened; both are formatted with the case's own table name.
struct ShapeCase
{
    const char *name;
    // "%1" is a table of the case's own, made by setup.
    const char *setup;
    const char *query;
};

// Each shape returns rows while adding something a plain SELECT lacks: a trailing line comment, a
// data-changing statement inside WITH, FOR UPDATE, keywords hidden in strings, dollar quotes and
// comments, recursion, or a leading parenthesis.
const ShapeCase shapeCases[] = {
    {"EndsInLineComment", "CREATE TABLE %1 (a int); INSERT INTO %1 VALUES (1), (2)",
     "SELECT a FROM %1 ORDER BY a -- the last line"},
    {"InsertInWith", "CREATE TABLE %1 (a int)",
     "WITH x AS (INSERT INTO %1 VALUES (3) RETURNING a) SELECT a * 2 FROM x"},
    {"UpdateInWithThenComment", "CREATE TABLE %1 (a int); INSERT INTO %1 VALUES (1), (2)",
     "WITH x AS (UPDATE %1 SET a = a + 10 WHERE a = 1 RETURNING a) SELECT a FROM x -- changed"},
    {"DeleteInWithReturning", "CREATE TABLE %1 (a int); INSERT INTO %1 VALUES (1), (2)",
     "WITH gone AS (DELETE FROM %1 WHERE a = 2 RETURNING a) SELECT count(*) FROM gone"},
    {"ForUpdate", "CREATE TABLE %1 (a int); INSERT INTO %1 VALUES (5)", "SELECT a FROM %1 FOR UPDATE"},
    {"WordsInQuotesAndComments", "CREATE TABLE %1 (a int); INSERT INTO %1 VALUES (7)",
     "SELECT 'insert into' AS w, $$delete$$ AS d, a /* update */ FROM %1 WHERE a = 7 -- merge"},
    {"RecursiveWith", "CREATE TABLE %1 (a int)",
     "WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r WHERE n < 3) SELECT n FROM r WHERE n > (SELECT "
     "count(*) FROM %1)"},
    {"InParentheses", "CREATE TABLE %1 (a int); INSERT INTO %1 VALUES (1)",
     "(SELECT a FROM %1) UNION ALL (SELECT 2) -- two"},
};

// Reads from first to eof and joins each row's fields with |, to match psql run with -A -F |.
QStringList rowsOf(TADOQuery &query)
{
    QStringList rows;
    for (query.first(); !query.eof(); query.next()) {
        QStringList values;
        for (int i = 0; i < query.fieldCount(); ++i)
            values.append(query.fields(i)->asString());
        rows.append(values.join(u'|'));
    }
    return rows;
}

// Runs one statement that returns no rows, used for setup and cleanup.
void run(TADOConnection &connection, const QString &sql)
{
    TADOCommand command(&connection);
    command.setCommandText(sql);
    command.execute();
}

TEST(QueryShape, QueriesOfEveryShapeOpenWithTheRowsPsqlShows)
{
    TEVRANDI_REQUIRE_POSTGRES(server);
    TADOConnection connection;
    connection.setConnectionString(TestDatabases::postgresOdbcString(server));
    connection.open();
    int index = 0;
    for (const ShapeCase &c : shapeCases) {
        SCOPED_TRACE(c.name);
        // The process id and case index keep names apart across runs and cases, as in
        // qs4242_0_ours for pid 4242 and the first case; ours and psqls are separate tables, so
        // neither client sees the other's changes.
        const QString stem = QStringLiteral("qs%1_%2_").arg(QCoreApplication::applicationPid()).arg(index++);
        const QString ours = stem + "ours";
        const QString psqls = stem + "psql";
        // The setup is split at every semicolon, so no setup may hold a semicolon inside a
        // literal.
        for (const QString &sql : QString::fromUtf8(c.setup).arg(ours).split(u';'))
            run(connection, sql);
        TADOQuery query;
        query.setConnection(&connection);
        query.setSql(QString::fromUtf8(c.query).arg(ours));
        // The query must open with a result set rather than throw as a statement without rows.
        ASSERT_NO_THROW(query.open());
        const QStringList rows = rowsOf(query);
        query.close();
        // psql runs the same setup and query in one session against its own table: ON_ERROR_STOP
        // ends the script at a failing statement, -q and -t leave only row lines, and the newline
        // before the final semicolon keeps a trailing -- comment from swallowing it.
        const QStringList expected = TestDatabases::clientLines(
            QStringLiteral("psql"),
            QStringList{"-X", "-q", "-A", "-t", "-F", "|", "-v", "ON_ERROR_STOP=1"} +
                TestDatabases::clientLogin(server),
            TestDatabases::clientEnvironment(server),
            QString::fromUtf8(c.setup).arg(psqls) + ";\n" + QString::fromUtf8(c.query).arg(psqls) + "\n;\n");
        EXPECT_EQ(rows, expected);
        // Every shape must give rows, so two empty results cannot pass as agreement.
        EXPECT_FALSE(expected.isEmpty());
        // Both tables are dropped only when the case gets this far; a failed ASSERT above returns
        // from the test first.
        run(connection, QStringLiteral("DROP TABLE %1, %2").arg(ours, psqls));
    }
}

// A query that ran but returned no rows says how many it touched, so that a caller can tell it from a failure.
TEST(QueryShape, StatementsWithoutRowsAreToldApartFromFailures)
{
    // rows is the count rowsAffected must report; PREPARE expects -1 rather than 0.
    struct Case
    {
        const char *name;
        TestDatabases::Engine engine;
        const char *setup;
        const char *query;
        qint64 rows;
    };
    const Case cases[] = {
        {"SelectInto", TestDatabases::Engine::PostgreSQL, "CREATE TABLE %1 (a int); INSERT INTO %1 VALUES (1), (2)",
         "SELECT * INTO %1_copy FROM %1", 2},
        {"SelectIntoTemp", TestDatabases::Engine::PostgreSQL, "CREATE TABLE %1 (a int); INSERT INTO %1 VALUES (1)",
         "SELECT a INTO TEMP %1_temp FROM %1", 1},
        {"Prepare", TestDatabases::Engine::PostgreSQL, "CREATE TABLE %1 (a int)", "PREPARE %1_p(int) AS SELECT $1", -1},
        {"SelectIntoVariable", TestDatabases::Engine::MariaDB, "CREATE TABLE %1 (a int)",
         "SELECT count(*) + 8 INTO @x FROM %1", 1},
    };
    int index = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // With no string for the engine, the case is skipped, which is allowed only when that
        // engine is not required.
        const std::optional<QString> odbc = TestDatabases::odbcString(c.engine, QString());
        if (!odbc) {
            EXPECT_FALSE(TestDatabases::engineRequired(c.engine));
            continue;
        }
        TADOConnection connection;
        connection.setConnectionString(*odbc);
        connection.open();
        // The qn prefix, process id and case index keep these tables apart from one another and
        // from the other test's qs tables.
        const QString t = QStringLiteral("qn%1_%2").arg(QCoreApplication::applicationPid()).arg(index++);
        for (const QString &sql : QString::fromUtf8(c.setup).arg(t).split(u';'))
            run(connection, sql);
        TADOQuery query;
        query.setConnection(&connection);
        query.setSql(QString::fromUtf8(c.query).arg(t));
        // The statement must run yet report no result set: open throws EADONoResultSet carrying
        // the affected count, and rows coming back count as a failure.
        try {
            query.open();
            ADD_FAILURE() << "rows came back";
        } catch (const EADONoResultSet &done) {
            EXPECT_EQ(done.rowsAffected(), c.rows);
        }
        // IF EXISTS is needed because the drop runs for every case, but only SelectInto creates
        // the _copy table.
        run(connection, QStringLiteral("DROP TABLE IF EXISTS %1, %1_copy").arg(t));
    }
}

} // namespace
