/*
 * Moves tables between MariaDB, PostgreSQL and SQLite with DataPump::Move and checks the result
 * through each engine's own command-line client, not through the ADO classes. Each Way supplies a
 * declaration and rows that the source client creates, plus a read for the source and one for the
 * target. The test pumps the source query into a new target table and requires both reads to print
 * the same lines. SetUp skips or fails a way whose server is missing, prepare connects both ends
 * and resets the tables, and each test drops them at its end. Refusal cases and a time zone test
 * check what Move must reject or log.
 */
#include "platform/ado/TADOConnection.h"
#include "platform/ado/TADOQuery.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestDatabases.h"
#include "transfer/pump/DataPump.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

#include <exception>

namespace {

using TestDatabases::Engine;

// Values that are hard to carry, moved into a table the pump creates on another engine. The source's own
// client makes and reads the source table, the target's own client reads the copy: both must print the same.
struct Way
{
    // Name of the test instance.
    const char *name;
    Engine source;
    Engine target;
    // Column list appended straight after the table name, starting with a space, as in create
    // table pump_from_N (id int, d date).
    const char *declaration;
    // Tuples placed after values in one insert.
    const char *rows;
    // Both read as the same text, "%1" standing for the table.
    const char *sourceRead;
    const char *targetRead;
};

// Shared by both ways whose source is MariaDB; its column t is the one read through %2.
const char *const kMariaDbDeclaration = " (id int, d decimal(65,30), u bigint unsigned, b bit(8), y year, t time, "
                                        "dt datetime(6), bl blob, e varchar(20), n varchar(20))";
const char *const kMariaDbRows =
    "(1, 12345678901234567890123456789012345.123456789012345678901234567890, 18446744073709551615, b'10100101', 2155, "
    "'838:59:59', '2024-02-29 23:59:59.999999', x'00FF0000', '\U0001F600 ok', ''), "
    "(2, -0.000000000000000000000000000001, 0, b'00000000', 1901, '-12:30:00', '1000-01-01 00:00:00.000001', x'', "
    "'it''s', NULL)";
// %2 stands for the time column, replaced by cast(t as char), or by the constant '-' when the time
// is not moved.
const char *const kMariaDbRead = "select id, cast(d as char), cast(u as char), lpad(hex(b), 2, '0'), cast(y as char), "
                                 "%2, cast(dt as char), hex(bl), e, coalesce(n, '<null>') from %1 order by id";

const char *const kPostgresDeclaration = " (id integer, n numeric, nn numeric(40,20), tz timestamptz, by bytea, "
                                         "f boolean, e text, z text)";
const char *const kPostgresRows =
    "(1, 123456789012345678901234567890.123456789012345678901, 12345678901234567890.12345678901234567890, "
    "'2024-06-01 12:34:56.789012+02', '\\x00ff00', true, '\U0001F600 ok', ''), "
    "(2, 0.1234567890123456789012345, -0.00000000000000000001, '1999-12-31 23:59:59.000001+00', '', false, 'it''s', "
    "NULL)";
// PostgreSQL reads hold no %2, so the time replacement leaves them unchanged.
const char *const kPostgresRead =
    "select id, n::text, nn::text, to_char(tz, 'YYYY-MM-DD HH24:MI:SS.US'), "
    "upper(encode(by, 'hex')), f::int::text, e, coalesce(z, '<null>') from %1 order by id";

// Each target read casts or formats its columns so the target client prints the source's text, for
// example hex for bit and binary columns and '<null>' for a null.
const Way kWays[] = {
    // PostgreSQL's TIME holds no durations: the MariaDB time column goes only where it fits.
    {"MariaDbToPostgres", Engine::MariaDB, Engine::PostgreSQL, kMariaDbDeclaration, kMariaDbRows, kMariaDbRead,
     "select id, d::text, u::text, upper(encode(b, 'hex')), y::text, %2, dt::text, upper(encode(bl, 'hex')), e, "
     "coalesce(n, '<null>') from %1 order by id"},
    {"MariaDbToSqlite", Engine::MariaDB, Engine::SQLite, kMariaDbDeclaration, kMariaDbRows, kMariaDbRead,
     "select id, d, u, hex(b), y, %2, dt, hex(bl), e, coalesce(n, '<null>') from %1 order by id"},
    {"PostgresToMariaDb", Engine::PostgreSQL, Engine::MariaDB, kPostgresDeclaration, kPostgresRows, kPostgresRead,
     "select id, trim(trailing '.' from trim(trailing '0' from cast(n as char))), cast(nn as char), "
     "date_format(tz, '%Y-%m-%d %H:%i:%s.%f'), hex(`by`), cast(f as char), e, coalesce(z, '<null>') "
     "from %1 order by id"},
    {"PostgresToSqlite", Engine::PostgreSQL, Engine::SQLite, kPostgresDeclaration, kPostgresRows, kPostgresRead,
     "select id, n, nn, substr(tz, 1, 26), hex(\"by\"), f, e, coalesce(z, '<null>') from %1 order by id"},
    // Dates outside the calendar move faithfully to an engine that holds them.
    {"PostgresInfiniteAndBcDatesToPostgres", Engine::PostgreSQL, Engine::PostgreSQL,
     " (id integer, d date, ts timestamp(3), tz timestamptz)",
     "(1, 'infinity', '-infinity', 'infinity'), (2, '-infinity', '0044-03-15 12:00:00.5 BC', '-infinity')",
     "select id, d::text, ts::text, tz::text from %1 order by id",
     "select id, d::text, ts::text, tz::text from %1 order by id"},
    // The target's columns are the pump's own choice (a YEAR becomes a number): the values are compared.
    {"MariaDbZeroDatesToMariaDb", Engine::MariaDB, Engine::MariaDB,
     " (id int, d date, dt datetime, p date, f datetime(6), z datetime, y year)",
     "(1, '0000-00-00', '0000-00-00 00:00:00', '2020-00-15', '2020-01-02 03:04:05.5', '0000-00-00 10:11:12', 0), "
     "(2, '2020-01-01', '2020-01-01 10:00:00', NULL, '0000-00-00 10:11:12.25', NULL, 2155)",
     "select id, cast(d as char), date_format(dt, '%Y-%m-%d %H:%i:%s'), coalesce(cast(p as char), '<null>'), "
     "cast(f as char), coalesce(date_format(z, '%Y-%m-%d %H:%i:%s'), '<null>'), y + 0 from %1 order by id",
     "select id, cast(d as char), date_format(dt, '%Y-%m-%d %H:%i:%s'), coalesce(cast(p as char), '<null>'), "
     "cast(f as char), coalesce(date_format(z, '%Y-%m-%d %H:%i:%s'), '<null>'), y + 0 from %1 order by id"},
};

// Serves both the way table and the refusal table; its members hold one temporary SQLite file and
// the PostgreSQL and MariaDB server settings.
class DataPumpServersTest : public testing::TestWithParam<Way>
{
protected:
    // The rows an engine's own client prints for a script, fields joined by "|".
    QStringList client(Engine engine, const QString &sql)
    {
        // Only the server clients get a changed environment; sqlite3 opens m_file directly.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        QString program;
        QStringList arguments;
        switch (engine) {
        case Engine::SQLite:
            program = "sqlite3";
            arguments = {"-batch", "-bail", "-noheader", "-separator", "|", "-nullvalue", "NULL", m_file};
            break;
        case Engine::PostgreSQL:
            program = "psql";
            environment = TestDatabases::clientEnvironment(m_pg);
            // Unaligned, tuples-only output separated by |, stopping at the first error, with
            // nulls printed as NULL and the user's psqlrc skipped.
            arguments = QStringList{"-X", "-q", "-A", "-t", "-v", "ON_ERROR_STOP=1", "-F", "|", "-P", "null=NULL"} +
                        TestDatabases::clientLogin(m_pg);
            break;
        case Engine::MariaDB:
            program = "mariadb";
            environment = TestDatabases::clientEnvironment(m_maria);
            // No option files, batch mode with raw values and no column names.
            arguments = QStringList{"--no-defaults", "--batch", "--raw", "-N"} + TestDatabases::clientLogin(m_maria);
            break;
        }
        // Lowering client_min_messages keeps notices, such as the one a drop of a missing table
        // raises, out of the PostgreSQL session.
        return TestDatabases::clientLines(
            program, arguments, environment,
            (engine == Engine::PostgreSQL ? QStringLiteral("set client_min_messages = warning;\n") : QString()) + sql);
    }

    // The connection string of an engine; false when its server is absent.
    bool connect(Engine engine, TADOConnection &connection)
    {
        const std::optional<QString> odbc = TestDatabases::odbcString(engine, m_file);
        // SetUp has already skipped a way whose server is absent, so a false here fails the
        // prepare assertion.
        if (!odbc)
            return false;
        connection.setConnectionString(*odbc);
        connection.open();
        return true;
    }

    // A way whose server is not running is skipped, or under ./test fails.
    void SetUp() override
    {
        // SQLite needs no server and is never checked.
        for (Engine engine : {GetParam().source, GetParam().target}) {
            if (engine != Engine::SQLite && !TestDatabases::odbcString(engine, m_file)) {
                // FAIL() returns from SetUp, so the skip below is reached only when the engine is
                // not required.
                if (TestDatabases::engineRequired(engine))
                    FAIL() << "the " << TestDatabases::engineName(engine) << " test server should be running";
                GTEST_SKIP() << TestDatabases::engineName(engine) << " test server not running";
            }
        }
    }

    // Both ends connected, the source table from made by its client from the way's declaration and rows, and the
    // target table to dropped.
    bool prepare(TADOConnection &source, TADOConnection &target, const QString &from, const QString &to)
    {
        const Way &way = GetParam();
        if (!connect(way.source, source) || !connect(way.target, target))
            return false;
        // Drop, create and insert run in one client call: %1 takes the table, %2 the declaration,
        // %3 the rows.
        client(way.source, QStringLiteral("drop table if exists %1; create table %1%2; insert into %1 values %3;")
                               .arg(from, QString::fromUtf8(way.declaration), QString::fromUtf8(way.rows)));
        // The target table must not exist before Move, which creates it with columns of its own
        // choice.
        client(way.target, QStringLiteral("drop table if exists %1;").arg(to));
        return true;
    }

    // Declared before m_file, whose initializer calls m_dir.file, so m_dir is built first.
    TempDir m_dir;
    QString m_file = m_dir.file("pump.db");
    // value_or leaves a default server when none runs; SetUp has skipped such ways before it is
    // used.
    TestDatabases::PgServer m_pg = TestDatabases::postgres().value_or(TestDatabases::PgServer());
    TestDatabases::MariaDbServer m_maria = TestDatabases::mariadb().value_or(TestDatabases::MariaDbServer());
};

TEST_P(DataPumpServersTest, TheTargetsClientReadsWhatTheSourcesClientReads)
{
    const Way &way = GetParam();
    TADOConnection source, target;
    // The process id in the names keeps concurrent runs against the same servers from sharing
    // tables.
    const QString from = QStringLiteral("pump_from_%1").arg(QCoreApplication::applicationPid());
    const QString to = QStringLiteral("pump_to_%1").arg(QCoreApplication::applicationPid());
    ASSERT_TRUE(prepare(source, target, from, to));

    // The time column holds durations, which only MariaDB's TIME and SQLite's text keep.
    const bool withTime = way.source == Engine::MariaDB && way.target != Engine::PostgreSQL;
    // For MariaDbToPostgres, withTime is false: %2 becomes '-' on both sides, so each client
    // prints -, and the source query lists every column but t, so the time never reaches Move.
    const QString sourceTime = withTime ? QStringLiteral("cast(t as char)") : QStringLiteral("'-'");
    const QString targetTime = withTime ? QStringLiteral("t") : QStringLiteral("'-'");
    TADOQuery query;
    query.setConnection(&source);
    query.setSql(way.source == Engine::MariaDB && !withTime
                     ? QStringLiteral("select id, d, u, b, y, dt, bl, e, n from ") + from
                     : QStringLiteral("select * from ") + from);
    query.open();
    QList<DataPump::Column> columns;
    // Every source field is moved under its own name, identified by its position.
    for (int i = 0; i < query.fieldCount(); ++i)
        columns.append({i, query.fields(i)->fieldName()});
    QStringList log;
    try {
        // Move's result must equal the 2 source rows.
        EXPECT_EQ(DataPump::Move(query, target, to, columns, true, [&log](const QString &line) { log.append(line); }),
                  2);
    } catch (const std::exception &e) {
        ADD_FAILURE() << e.what() << "\n" << log.join('\n').toStdString();
    }

    const auto read = [](const char *sql, const QString &table, const QString &time) {
        // %2 is replaced before %1; neither replacement text contains the other marker, and the
        // added semicolon ends the client statement.
        return QString::fromUtf8(sql).replace("%2", time).replace("%1", table) + u';';
    };
    const QStringList expected = client(way.source, read(way.sourceRead, from, sourceTime));
    // The source read must see both rows, so an empty target result cannot match an empty
    // expectation.
    ASSERT_EQ(expected.size(), 2);
    EXPECT_EQ(client(way.target, read(way.targetRead, to, targetTime)), expected) << log.join('\n').toStdString();
    // Each client drops the table it created or received.
    client(way.source, QStringLiteral("drop table if exists %1;").arg(from));
    client(way.target, QStringLiteral("drop table if exists %1;").arg(to));
}

INSTANTIATE_TEST_SUITE_P(Engines, DataPumpServersTest, testing::ValuesIn(kWays),
                         [](const testing::TestParamInfo<Way> &info) { return std::string(info.param.name); });

// Dates the target's engine cannot hold (PostgreSQL's infinities and BC, MySQL's zero dates) stop the move with a
// message, and the target's client finds none of them stored as another value.
const Way kRefusals[] = {
    {"PostgresInfinityToMariaDb", Engine::PostgreSQL, Engine::MariaDB, " (id integer, d date)", "(1, 'infinity')",
     nullptr, nullptr},
    {"PostgresBcTimestampToSqlite", Engine::PostgreSQL, Engine::SQLite, " (id integer, ts timestamp)",
     "(1, '0044-03-15 12:00:00 BC')", nullptr, nullptr},
    {"MariaDbZeroDateToPostgres", Engine::MariaDB, Engine::PostgreSQL, " (id int, d date)", "(1, '0000-00-00')",
     nullptr, nullptr},
};

using DataPumpRefusalTest = DataPumpServersTest;

// No reads are given: the refusal is judged by the thrown exception, the log line and an empty
// target table.
TEST_P(DataPumpRefusalTest, ADateTheTargetCannotHoldStopsTheMove)
{
    const Way &way = GetParam();
    TADOConnection source, target;
    const QString from = QStringLiteral("refuse_from_%1").arg(QCoreApplication::applicationPid());
    const QString to = QStringLiteral("refuse_to_%1").arg(QCoreApplication::applicationPid());
    ASSERT_TRUE(prepare(source, target, from, to));
    TADOQuery query;
    query.setConnection(&source);
    query.setSql(QStringLiteral("select * from ") + from);
    query.open();
    QList<DataPump::Column> columns;
    for (int i = 0; i < query.fieldCount(); ++i)
        columns.append({i, query.fields(i)->fieldName()});
    QStringList log;
    // Any std::exception counts, but the log must name the first row as not inserted.
    EXPECT_THROW(DataPump::Move(query, target, to, columns, true, [&log](const QString &line) { log.append(line); }),
                 std::exception);
    EXPECT_TRUE(log.join('\n').contains("Row 1 was not inserted")) << log.join('\n').toStdString();
    EXPECT_EQ(client(way.target, QStringLiteral("select count(*) from %1;").arg(to)), QStringList{"0"});
    client(way.source, QStringLiteral("drop table if exists %1;").arg(from));
    client(way.target, QStringLiteral("drop table if exists %1;").arg(to));
}

INSTANTIATE_TEST_SUITE_P(Engines, DataPumpRefusalTest, testing::ValuesIn(kRefusals),
                         [](const testing::TestParamInfo<Way> &info) { return std::string(info.param.name); });

} // namespace

namespace {

// Instants read in a Berlin session (the two at the end of its summer time an hour apart, a fraction, a null) move
// as instants: PostgreSQL makes a column with time zone, MariaDB keeps them in UTC and the log says so. A BC date
// stops a move into MariaDB before anything is written, naming its column and value.
TEST(DataPumpZonesTest, InstantsMoveAsInstantsAndBcDatesStayOutOfMariaDb)
{
    // The SQLite file is never used, but the client helpers take a file argument.
    TempDir dir;
    const QString file = dir.file("unused.db");
    QString pgString, mariaString;
    // Each macro puts the engine's connection string in its last argument, used below for the ADO
    // connections.
    TEVRANDI_REQUIRE_ENGINE(Engine::PostgreSQL, file, pgString);
    TEVRANDI_REQUIRE_ENGINE(Engine::MariaDB, file, mariaString);
    const TestDatabases::PgServer pg = *TestDatabases::postgres();
    const QString from = QStringLiteral("zones_from_%1").arg(QCoreApplication::applicationPid());
    const QString to = QStringLiteral("zones_to_%1").arg(QCoreApplication::applicationPid());
    const auto psql = [&](const QString &sql) {
        return TestDatabases::engineClientLines(Engine::PostgreSQL, file, "set client_min_messages = warning;\n" + sql);
    };
    // Read in Berlin, rows 1 and 2 both show 02:30 on the wall clock, first in summer time and
    // again an hour later after the clocks go back; row 3 has a fraction of a second and row 4 a
    // null instant.
    psql(QStringLiteral("drop table if exists %1; create table %1 (id int, at timestamptz, d date); insert into %1 "
                        "values (1, '2024-10-27 00:30:00+00', '2024-01-02'), (2, '2024-10-27 01:30:00+00', NULL), "
                        "(3, '2024-06-01 12:34:56.789012+02', '0001-01-01'), (4, NULL, '2000-02-29');")
             .arg(from));
    // The reference: each instant printed in UTC by psql, with '<null>' for row 4.
    const QStringList instants =
        psql(QStringLiteral("select id, coalesce(to_char(at at time zone 'UTC', 'YYYY-MM-DD HH24:MI:SS.US'), "
                            "'<null>') from %1 order by id;")
                 .arg(from));
    ASSERT_EQ(instants.size(), 4);

    TADOConnection source;
    source.setConnectionString(pgString);
    source.open();
    TADOQuery query;
    query.setConnection(&source);
    // Set before the select opens, so the session delivers the instants in Berlin time; a move
    // that kept only wall-clock values would make rows 1 and 2 equal.
    query.setSql("SET timezone = 'Europe/Berlin'");
    query.ExecSQL();
    query.setSql(QStringLiteral("select id, at from %1 order by id").arg(from));
    query.open();
    const QList<DataPump::Column> columns = {{0, "id"}, {1, "at"}};

    struct Target
    {
        Engine engine;
        QString odbc;
        const char *read;      // the instants in UTC, "%1" the table
        const char *typeQuery; // the created column's type
        const char *type;
        bool logsUtc;
    };
    const Target targets[] = {
        {Engine::PostgreSQL, pgString,
         "select id, coalesce(to_char(at at time zone 'UTC', 'YYYY-MM-DD HH24:MI:SS.US'), '<null>') from %1 order by "
         "id;",
         "select data_type from information_schema.columns where table_name = '%1' and column_name = 'at';",
         "timestamp with time zone", false},
        {Engine::MariaDB, mariaString,
         "select id, coalesce(date_format(at, '%Y-%m-%d %H:%i:%s.%f'), '<null>') from %1 order by id;",
         "select column_type from information_schema.columns where table_schema = database() and table_name = '%1' "
         "and column_name = 'at';",
         "datetime(6)", true},
    };
    // The same open query feeds both targets, and each pass expects all 4 rows.
    for (const Target &t : targets) {
        SCOPED_TRACE(TestDatabases::engineName(t.engine));
        const auto client = [&](const QString &sql) { return TestDatabases::engineClientLines(t.engine, file, sql); };
        client(QStringLiteral("drop table if exists %1;").arg(to));
        TADOConnection target;
        target.setConnectionString(t.odbc);
        target.open();
        QStringList log;
        try {
            EXPECT_EQ(DataPump::Move(query, target, to, columns, true, [&log](const QString &l) { log.append(l); }), 4);
        } catch (const std::exception &e) {
            ADD_FAILURE() << e.what() << "\n" << log.join('\n').toStdString();
        }
        EXPECT_EQ(client(QString::fromUtf8(t.read).replace("%1", to)), instants) << log.join('\n').toStdString();
        // PostgreSQL must get a timestamp with time zone, and MariaDB a datetime(6) keeping
        // microseconds.
        EXPECT_EQ(client(QString::fromUtf8(t.typeQuery).arg(to)), QStringList{t.type});
        // Exactly one log line mentions UTC for MariaDB, which keeps the values in UTC, and none
        // for PostgreSQL.
        EXPECT_EQ(log.filter("UTC").size(), t.logsUtc ? 1 : 0) << log.join('\n').toStdString();
        client(QStringLiteral("drop table if exists %1;").arg(to));
    }

    TADOConnection maria;
    maria.setConnectionString(mariaString);
    maria.open();
    // Closed before its SQL is changed, then reopened on the date column.
    query.close();
    // PostgreSQL's date minus an integer is a date that many days earlier: row 3's first day of
    // year 1 becomes the last day of 1 BC, which the message must name.
    query.setSql(QStringLiteral("select id, d - 1 as d from %1 order by id").arg(from));
    query.open();
    QStringList log;
    try {
        DataPump::Move(query, maria, to, {{0, "id"}, {1, "d"}}, true, [&log](const QString &l) { log.append(l); });
        // Reaching this line means Move returned without refusing the BC date.
        ADD_FAILURE() << "a BC date was moved into MariaDB";
    } catch (const std::exception &e) {
        const QString message = QString::fromUtf8(e.what());
        // The message must name the column d and the BC value.
        EXPECT_TRUE(message.contains("d") && message.contains("0001-12-31 BC")) << e.what();
    }
    // No table with the target name may exist afterwards: the loop dropped it, and the refused
    // move must have created none.
    EXPECT_EQ(TestDatabases::engineClientLines(
                  Engine::MariaDB, file,
                  QStringLiteral("select count(*) from information_schema.tables where table_schema = database() and "
                                 "table_name = '%1';")
                      .arg(to)),
              QStringList{"0"});
    psql(QStringLiteral("drop table if exists %1;").arg(from));
}

} // namespace
