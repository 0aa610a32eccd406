/*
 * Runs scripts through ScriptRunner against SQLite and PostgreSQL over ODBC and checks how a
 * script is cut into statements at the delimiter. It also checks the history record each statement
 * leaves (text, rows, success, connection name, and the kind THistoryForm shows), how many result
 * tabs open, and the database state afterwards. Each ScriptCase names the drivers it applies to;
 * casesFor expands the table into per-driver parameters, and the fixture gives every test its own
 * table prefix. Further tests cover batching of long INSERT runs, running long scripts while they
 * are cut, ExecQuery, and ConnectionSchema reading the delimiter and plan from a .scm file.
 */
#include "workbench/sqlform/ScriptRunner.h"
#include "foundation/settings/Cfg.h"
#include "platform/ado/EADOError.h"
#include "platform/ado/TADOCommand.h"
#include "platform/ado/TADOConnection.h"
#include "platform/ado/TADOQuery.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestDatabases.h"
#include "workbench/history/HistoryModel.h"
#include "workbench/history/THistoryForm.h"
#include "workbench/sqlform/ConnectionSchema.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>

namespace {

enum class Driver { SQLite, PostgreSQL };
// Bits for ScriptCase::drivers: OnBoth is OnSQLite | OnPostgres, and casesFor keeps a case when
// its bits share the driver's bit.
enum DriverMask { OnSQLite = 1, OnPostgres = 2, OnBoth = 3 };

// One record a case expects, in order: the statement text with %t replaced, the rows count (-1
// where the statement reports none), and whether the result is Success.
struct Expected
{
    const char *statement;
    qint32 rows;
    bool success;
    // The kind the history panel shows for the statement; unchecked when null.
    const char *kind = nullptr;
};

// One script case: drivers is a DriverMask, delimiter goes to setDelimiter, history lists the
// expected records, resultTabs counts calls to the result sink, and check with checkValue, when
// not null, reads one value afterwards as a string.
struct ScriptCase
{
    const char *name;
    int drivers;
    const char *delimiter;
    // Run before the script, one statement per entry ("%t" becomes the test's table prefix).
    QStringList setup;
    const char *script;
    std::vector<Expected> history;
    int resultTabs;
    // A query with one value, and that value after the script.
    const char *check;
    const char *checkValue;
};

const ScriptCase scriptCases[] = {
    {"QuotedDelimiter",
     OnBoth,
     ";",
     {},
     "insert into %t_a values (1, 'a;b');\r\nselect v from %t_a;\r\n",
     {{"insert into %t_a values (1, 'a;b')", 1, true}, {"select v from %t_a", 1, true}},
     1,
     "select v from %t_a",
     "a;b"},
    {"CommentsHoldNoDelimiters",
     OnBoth,
     ";",
     {},
     "insert into %t_a values (1, 'x'); -- a;b\r\n/* c; d */ insert into %t_a values (2, 'y');",
     {{"insert into %t_a values (1, 'x')", 1, true},
      {"-- a;b\r\n/* c; d */ insert into %t_a values (2, 'y')", 1, true}},
     0,
     "select count(*) from %t_a",
     "2"},
    {"TrailingStatementRuns",
     OnBoth,
     ";",
     {},
     "insert into %t_a values (1,'a');insert into %t_a values (2,'b')",
     {{"insert into %t_a values (1,'a')", 1, true}, {"insert into %t_a values (2,'b')", 1, true}},
     0,
     "select count(*) from %t_a",
     "2"},
    {"TriggerBodyIsOneStatement",
     OnSQLite,
     ";",
     {},
     "create trigger %t_tr after insert on %t_a begin insert into %t_log values (new.id); "
     "insert into %t_log values (new.id + 100); end;\ninsert into %t_a values (5, 'z');",
     {{"create trigger %t_tr after insert on %t_a begin insert into %t_log values (new.id); "
       "insert into %t_log values (new.id + 100); end",
       -1, true},
      {"insert into %t_a values (5, 'z')", 1, true}},
     0,
     "select count(*) from %t_log",
     "2"},
    {"DollarBodiedTrigger",
     OnPostgres,
     ";",
     {},
     "create function %t_f() returns trigger as $$ begin insert into %t_log values (new.id); return new; end $$ "
     "language plpgsql;\ncreate trigger %t_tr after insert on %t_a for each row execute function %t_f();\n"
     "insert into %t_a values (5, 'z');",
     {{"create function %t_f() returns trigger as $$ begin insert into %t_log values (new.id); return new; end $$ "
       "language plpgsql",
       -1, true},
      {"create trigger %t_tr after insert on %t_a for each row execute function %t_f()", -1, true},
      {"insert into %t_a values (5, 'z')", 1, true}},
     0,
     "select count(*) from %t_log",
     "1"},
    {"GoOnItsOwnLine",
     OnBoth,
     "go",
     {},
     "insert into %t_a values (1,'a')\ngo\nselect count(*) from %t_a\nGO\n",
     {{"insert into %t_a values (1,'a')", 1, true}, {"select count(*) from %t_a", 1, true}},
     1,
     nullptr,
     nullptr},
    {"DeleteWithSubqueryCountsRows",
     OnBoth,
     ";",
     {"insert into %t_a values (1,'a')", "insert into %t_a values (2,'b')", "insert into %t_a values (3,'c')"},
     "delete from %t_a where id in (select id from %t_a where id > 1)",
     {{"delete from %t_a where id in (select id from %t_a where id > 1)", 2, true, "DELETE"}},
     0,
     "select count(*) from %t_a",
     "1"},
    {"UpdateWithoutWhereCountsRows",
     OnBoth,
     ";",
     {"insert into %t_a values (1,'a')", "insert into %t_a values (2,'b')"},
     "update %t_a set v = 'q'",
     {{"update %t_a set v = 'q'", 2, true}},
     0,
     "select min(v) from %t_a",
     "q"},
    {"PragmaOpensResult",
     OnSQLite,
     ";",
     {},
     "pragma table_info(%t_a)",
     {{"pragma table_info(%t_a)", 2, true, "UNKNOWN"}},
     1,
     nullptr,
     nullptr},
    {"ShowOpensResult",
     OnPostgres,
     ";",
     {},
     "show search_path",
     {{"show search_path", 1, true, "UNKNOWN"}},
     1,
     nullptr,
     nullptr},
    {"ReturningOpensResult",
     OnPostgres,
     ";",
     {},
     "insert into %t_a values (7, 'r') returning id",
     {{"insert into %t_a values (7, 'r') returning id", 1, true}},
     1,
     "select count(*) from %t_a",
     "1"},
    {"BeginRollbackRollsBack",
     OnBoth,
     ";",
     {"insert into %t_a values (1,'kept')"},
     "BEGIN TRANSACTION;\ninsert into %t_a values (9, 'gone');\nROLLBACK;",
     {{"BEGIN TRANSACTION", -1, true, "UNKNOWN"},
      {"insert into %t_a values (9, 'gone')", 1, true, "INSERT"},
      {"ROLLBACK", -1, true, "TCL"}},
     0,
     "select count(*) from %t_a",
     "1"},
    {"LockIsSent",
     OnPostgres,
     ";",
     {},
     "begin;\nlock table %t_a in exclusive mode;\ncommit;",
     {{"begin", -1, true, "UNKNOWN"},
      {"lock table %t_a in exclusive mode", -1, true, "UNKNOWN"},
      {"commit", -1, true, "TCL"}},
     0,
     nullptr,
     nullptr},
    {"VacuumIsSent", OnSQLite, ";", {}, "vacuum", {{"vacuum", -1, true}}, 0, nullptr, nullptr},
    {"UnknownStatementErrorIsRecorded",
     OnBoth,
     ";",
     {},
     "frobnicate %t_a",
     {{"frobnicate %t_a", -1, false}},
     0,
     nullptr,
     nullptr},
    {"ErrorDoesNotStopTheScript",
     OnBoth,
     ";",
     {},
     "insert into %t_missing values (1);\ninsert into %t_a values (1,'a');",
     {{"insert into %t_missing values (1)", -1, false}, {"insert into %t_a values (1,'a')", 1, true}},
     0,
     "select count(*) from %t_a",
     "1"},
    {"CommandsRecordNoRows",
     OnBoth,
     ";",
     {},
     "create table %t_b (x int);\ndrop table %t_b;",
     {{"create table %t_b (x int)", -1, true}, {"drop table %t_b", -1, true}},
     0,
     nullptr,
     nullptr},
    {"BlankPiecesRecordNothing", OnBoth, ";", {}, ";;\r\n-- only a comment;\r\n;", {}, 0, nullptr, nullptr},
    // INSERT statements of one form that follow one another go as one, each with its own record; another form
    // ends them.
    {"InsertsOfOneFormRunAsOne",
     OnBoth,
     ";",
     {},
     "insert into %t_a values (1,'a');\ninsert into %t_a values (2,'it''s');\nINSERT INTO %t_a values (3,NULL);\n"
     "insert into %t_a(id) values (4);\ninsert into %t_a values (5,'e')",
     {{"insert into %t_a values (1,'a')", 1, true, "INSERT"},
      {"insert into %t_a values (2,'it''s')", 1, true, "INSERT"},
      {"INSERT INTO %t_a values (3,NULL)", 1, true},
      {"insert into %t_a(id) values (4)", 1, true},
      {"insert into %t_a values (5,'e')", 1, true}},
     0,
     "select count(*) from %t_a where v = 'it''s' or v is null",
     "3"},
    // A table with a trigger for each statement takes its INSERT statements one by one, as psql sends them, also
    // when the trigger is made halfway through the script.
    {"StatementTriggersFireForEachInsert",
     OnPostgres,
     ";",
     {"create function %t_f() returns trigger as $$ begin insert into %t_log values (0); return null; end $$ "
      "language plpgsql"},
     "insert into %t_a values (1,'a');\ninsert into %t_a values (2,'b');\n"
     "create trigger %t_tr after insert on %t_a for each statement execute function %t_f();\n"
     "insert into %t_a values (3,'c');\ninsert into %t_a values (4,'d');\ninsert into %t_a values (5,'e')",
     {{"insert into %t_a values (1,'a')", 1, true},
      {"insert into %t_a values (2,'b')", 1, true},
      {"create trigger %t_tr after insert on %t_a for each statement execute function %t_f()", -1, true},
      {"insert into %t_a values (3,'c')", 1, true},
      {"insert into %t_a values (4,'d')", 1, true},
      {"insert into %t_a values (5,'e')", 1, true}},
     0,
     "select count(*) from %t_log",
     "3"},
    // A batch the server refuses runs again statement by statement: the failing one has its own record.
    {"RefusedInsertsRunOneByOne",
     OnBoth,
     ";",
     {"create unique index %t_key on %t_a (id)"},
     "insert into %t_a values (1,'a');\ninsert into %t_a values (1,'b');\ninsert into %t_a values (2,'c');",
     {{"insert into %t_a values (1,'a')", 1, true},
      {"insert into %t_a values (1,'b')", -1, false},
      {"insert into %t_a values (2,'c')", 1, true}},
     0,
     "select count(*) from %t_a",
     "2"},
};

struct Record
{
    QString statement;
    qint32 rows;
    QString result;
    QString connection;
};

// The parameter is a driver and a case; casesFor builds the list for each driver.
class ScriptRunnerTest : public testing::TestWithParam<std::tuple<Driver, ScriptCase>>
{
protected:
    void SetUp() override
    {
        const Driver driver = std::get<0>(GetParam());
        if (driver == Driver::PostgreSQL) {
            TEVRANDI_REQUIRE_POSTGRES(server);
            Selected.setConnectionString(TestDatabases::postgresOdbcString(server));
        } else {
            // SQLite works on a file in the test's own temporary directory, so each case starts
            // with an empty database.
            Selected.setConnectionString(TestDatabases::sqliteOdbcString(m_dir.file("test.db")));
        }
        Selected.open();
        Cfg::Reset();
        panel = std::make_unique<THistoryForm>(filter);
        const auto *info = testing::UnitTest::GetInstance()->current_test_info();
        // The prefix is s, the process id, an underscore, and the test name's hash as 8 hex digits
        // padded with zeros (for example s4321_00001a2b), so cases and processes sharing a
        // PostgreSQL server use their own tables.
        m_prefix = QString("s%1_%2")
                       .arg(QCoreApplication::applicationPid())
                       .arg(qHash(QByteArray(info->test_suite_name()) + info->name()), 8, 16, QLatin1Char('0'));
        // Every case gets %t_a (id, v) and %t_log before its setup statements run.
        exec(sql("create table %t_a (id int, v varchar(20))"));
        exec(sql("create table %t_log (id int)"));
        runner.setConnectionName("local");
        runner.setHistorySink([this](const QString &statement, const QDateTime &start, qint32 rows,
                                     const QString &result, const QString &connection) {
            // Records keep the statement trimmed for comparison, while the panel gets it as the
            // runner passed it.
            history.append(Record{statement.trimmed(), rows, result, connection});
            panel->AddToHistory(statement, start, rows, result, connection);
        });
        runner.setResultSink([this](std::unique_ptr<TADOQuery> rows) {
            ++tabs;
            // Counts opened results; the count returned is what the record shows as rows.
            return rows->recordCount();
        });
    }

    void TearDown() override
    {
        // With no open connection there is nothing to drop.
        if (!Selected.connected())
            return;
        for (const char *stem : {"_a", "_log", "_b"}) {
            try {
                // CASCADE on PostgreSQL also removes what depends on the tables, such as triggers;
                // drop errors are ignored.
                exec("DROP TABLE IF EXISTS " + m_prefix + stem + (isPostgres() ? " CASCADE" : ""));
            } catch (const EADOError &) {
                // Leftovers go with the test server's cluster.
            }
        }
        if (isPostgres()) {
            try {
                exec("DROP FUNCTION IF EXISTS " + m_prefix + "_f()");
            } catch (const EADOError &) {
                // As above.
            }
        }
    }

    bool isPostgres() const { return std::get<0>(GetParam()) == Driver::PostgreSQL; }
    // Replaces every %t, so %t_a becomes the prefixed table name.
    QString sql(const QString &text) const { return QString(text).replace("%t", m_prefix); }

    void exec(const QString &text)
    {
        // A fresh command for each call; a failure raises EADOError, which TearDown catches.
        TADOCommand command(&Selected);
        command.setCommandText(text);
        command.execute();
    }

    TADOConnection Selected;
    TADOCommand SQLCmd{&Selected};
    TADOQuery ExQuery;
    // Declared after the connection, command and query it takes, so those are built before it is.
    ScriptRunner runner{Selected, SQLCmd, ExQuery};
    QList<Record> history;
    // The history panel the records also go to, for the kinds it shows.
    TDbFilter filter;
    std::unique_ptr<THistoryForm> panel;
    int tabs = 0;

private:
    TempDir m_dir;
    QString m_prefix;
};

TEST_P(ScriptRunnerTest, RunsEachStatementAndRecordsIt)
{
    const ScriptCase &c = std::get<1>(GetParam());
    ExQuery.setConnection(&Selected);
    // Setup statements go straight to the connection, not through the runner, so they leave no
    // history record.
    for (const QString &statement : c.setup)
        exec(sql(statement));
    runner.setDelimiter(c.delimiter);

    runner.RunSQL(sql(c.script), true);

    // ASSERT, so the loop below only indexes records that exist.
    ASSERT_EQ(history.size(), int(c.history.size()));
    for (int i = 0; i < history.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(history[i].statement, sql(c.history[size_t(i)].statement));
        EXPECT_EQ(history[i].rows, c.history[size_t(i)].rows);
        if (c.history[size_t(i)].success)
            EXPECT_EQ(history[i].result, ScriptRunner::Success);
        else
            EXPECT_FALSE(history[i].result.isEmpty() || history[i].result == ScriptRunner::Success);
        EXPECT_EQ(history[i].connection, "local");
        if (c.history[size_t(i)].kind) {
            // Panel rows follow record order, so row i gives the kind of record i.
            EXPECT_EQ(panel->model()->row(i).subItem(HistoryModel::Type - 1).toStdString(), c.history[size_t(i)].kind);
        }
    }
    EXPECT_EQ(tabs, c.resultTabs);
    if (c.check) {
        TADOQuery check;
        check.setConnection(&Selected);
        check.setSql(sql(c.check));
        check.open();
        EXPECT_EQ(check.fields(0)->asString(), c.checkValue);
    }
}

// The first 1000 of 1100 inserts of one form keep a record each; the remaining 100 run as one
// batch whose record holds the first statement, a note naming statements 1001 to 1100, and 100
// rows.
TEST(ScriptRunnerRecords, LongRunsOfInsertsKeepOneRecordPerBatchAfterTheFirstThousand)
{
    TempDir dir;
    TADOConnection connection;
    connection.setConnectionString(TestDatabases::sqliteOdbcString(dir.file("long.db")));
    connection.open();
    TADOCommand create(&connection);
    create.setCommandText("create table t (id int, v varchar(20))");
    create.execute();
    QString script;
    for (int i = 1; i <= 1100; ++i)
        script += QStringLiteral("insert into t values (%1,'v%1');\n").arg(i);
    TADOCommand command(&connection);
    TADOQuery query;
    ScriptRunner runner(connection, command, query);
    QList<Record> history;
    runner.setHistorySink([&history](const QString &statement, const QDateTime &, qint32 rows, const QString &result,
                                     const QString &connectionName) {
        history.append(Record{statement, rows, result, connectionName});
    });
    runner.RunMulti(script);

    ASSERT_EQ(history.size(), 1001);
    EXPECT_EQ(history[999].statement, "insert into t values (1000,'v1000')");
    EXPECT_EQ(history[1000].statement, "insert into t values (1001,'v1001')\n-- statements 1001 to 1100 of the "
                                       "script, INSERT statements of this form, ran as one");
    EXPECT_EQ(history[1000].rows, 100);
    EXPECT_EQ(history[1000].result, ScriptRunner::Success);
    // Checked with the sqlite3 client: the sum of ids 1 to 1100 is 1100 * 1101 / 2 = 605550.
    EXPECT_EQ(TestDatabases::clientLines("sqlite3", {dir.file("long.db")}, QProcessEnvironment::systemEnvironment(),
                                         "select count(*), sum(id) from t;"),
              QStringList{"1100|605550"});
}

TEST(ScriptRunnerRecords, LongScriptsRunAsTheyAreCutAndRecordAsShortOnes)
{
    // Over a million characters: its first statements run while the rest is still being cut, unless a ":name" may
    // stand in it (here only inside quotes), when every statement is read first. Both give the same records and
    // rows. A marker without a value, however late, still stops the script before anything runs.
    const auto script = [](const QString &mark) {
        QString text = QStringLiteral("-- the first rows\ninsert into t values (0, 'first');\n");
        const QString pad(80, u'p');
        // 12000 inserts, each holding 80 p's, make the text well over 1 << 20 = 1048576
        // characters. After insert 700 come a one-value insert into the two-column table and an
        // insert into a table that does not exist.
        for (int i = 1; i <= 12000; ++i) {
            text += QStringLiteral("insert into t values (%1,'%2 %1');\n").arg(i).arg(pad);
            if (i == 700)
                text += QStringLiteral("insert into t values (%1);\ninsert into missing values (1);\n").arg(mark);
        }
        // The ':' in the update sits inside a quoted value, where it is not a parameter.
        return text + QStringLiteral("update t set v = 'a:1' where id = 12000;\n/* done */ select count(*) from t;\n");
    };
    const auto run = [](const QString &text, const QString &database) {
        TADOConnection connection;
        connection.setConnectionString(TestDatabases::sqliteOdbcString(database));
        connection.open();
        TADOCommand create(&connection);
        create.setCommandText("create table t (id int, v varchar(100))");
        create.execute();
        TADOCommand command(&connection);
        TADOQuery query;
        ScriptRunner runner(connection, command, query);
        QStringList history;
        runner.setHistorySink([&history](const QString &statement, const QDateTime &, qint32 rows,
                                         const QString &result, const QString &) {
            history.append(QStringLiteral("%1 | %2 | %3").arg(statement).arg(rows).arg(result));
        });
        runner.RunMulti(text);
        return history;
    };
    TempDir dir;
    // The mark 'x:y' lets a :name appear, so every statement is read first; 'x-y' lets the script
    // run while it is being cut.
    const QString cut = script(QStringLiteral("'x:y'"));
    ASSERT_GT(cut.size(), 1 << 20);
    const QStringList listed = run(cut, dir.file("listed.db"));
    const QStringList streamed = run(script(QStringLiteral("'x-y'")), dir.file("streamed.db"));
    // With the marks swapped back, both ways must leave the same records.
    EXPECT_EQ(QStringList(streamed).replaceInStrings(QStringLiteral("'x-y'"), QStringLiteral("'x:y'")), listed);
    ASSERT_GE(streamed.size(), 705);
    // The leading comment stays in the first statement's record.
    EXPECT_EQ(streamed[0], "-- the first rows\ninsert into t values (0, 'first') | 1 | " + ScriptRunner::Success);
    // Each failing statement has its own record with the reason.
    EXPECT_TRUE(streamed[701].startsWith("insert into t values ('x-y') | -1 | ") &&
                streamed[701].contains("2 columns but 1 values"))
        << streamed[701].toStdString();
    EXPECT_TRUE(streamed[702].startsWith("insert into missing values (1) | -1 | ") &&
                streamed[702].contains("no such table: missing"))
        << streamed[702].toStdString();
    EXPECT_EQ(streamed[streamed.size() - 2], "update t set v = 'a:1' where id = 12000 | 1 | " + ScriptRunner::Success);
    EXPECT_EQ(streamed.back(), "/* done */ select count(*) from t | 1 | " + ScriptRunner::Success);
    // Ids 0 to 12000 give 12001 rows, sum(id) = 12000 * 12001 / 2 = 72006000, and the value the
    // update set.
    for (const QString &database : {dir.file("listed.db"), dir.file("streamed.db")})
        EXPECT_EQ(TestDatabases::clientLines("sqlite3", {database}, QProcessEnvironment::systemEnvironment(),
                                             "select count(*), sum(id), (select v from t where id = 12000) from t;"),
                  QStringList{"12001|72006000|a:1"});
    // A :nothing with no value at the very end yields one record and leaves the table empty, so
    // nothing ran before it was found.
    const QStringList stopped = run(script(QStringLiteral("'x-y'")) + "select :nothing;", dir.file("stopped.db"));
    ASSERT_EQ(stopped.size(), 1);
    EXPECT_TRUE(stopped[0].startsWith("select :nothing | -1 | The parameter :nothing has no value"))
        << stopped[0].toStdString();
    EXPECT_EQ(TestDatabases::clientLines("sqlite3", {dir.file("stopped.db")}, QProcessEnvironment::systemEnvironment(),
                                         "select count(*) from t;"),
              QStringList{"0"});
}

std::vector<std::tuple<Driver, ScriptCase>> casesFor(Driver driver)
{
    // Keeps only the cases whose drivers bits include this driver.
    const int mask = driver == Driver::SQLite ? OnSQLite : OnPostgres;
    std::vector<std::tuple<Driver, ScriptCase>> cases;
    for (const ScriptCase &c : scriptCases) {
        if (c.drivers & mask)
            cases.emplace_back(driver, c);
    }
    return cases;
}

std::string caseName(const testing::TestParamInfo<std::tuple<Driver, ScriptCase>> &info)
{
    // Case names become test names, so they must be identifiers.
    return std::get<1>(info.param).name;
}

INSTANTIATE_TEST_SUITE_P(SQLite, ScriptRunnerTest, testing::ValuesIn(casesFor(Driver::SQLite)), caseName);
INSTANTIATE_TEST_SUITE_P(PostgreSQL, ScriptRunnerTest, testing::ValuesIn(casesFor(Driver::PostgreSQL)), caseName);

TEST(ScriptRunner, ExecQueryReturnsRowsAffectedAndRaises)
{
    TempDir dir;
    TADOConnection Selected;
    Selected.setConnectionString(TestDatabases::sqliteOdbcString(dir.file("q.db")));
    Selected.open();
    TADOCommand SQLCmd(&Selected);
    TADOQuery ExQuery;
    ExQuery.setConnection(&Selected);
    ScriptRunner runner(Selected, SQLCmd, ExQuery);
    runner.setDelimiter("go");
    SQLCmd.setCommandText("create table t (id int)");
    SQLCmd.execute();
    // With go as the delimiter, ExecQuery cuts off the trailing go, keeps the newline before it in
    // the query's SQL, and returns the 2 rows the insert affected.
    EXPECT_EQ(runner.ExecQuery("insert into t select 1 union all select 2\ngo"), 2);
    EXPECT_EQ(ExQuery.sql(), "insert into t select 1 union all select 2\n");
    // A failing statement raises EADOError rather than being recorded.
    EXPECT_THROW(runner.ExecQuery("insert into missing values (1)"), EADOError);
}

struct SchemaCase
{
    const char *name;
    QByteArray file;
    const char *delimiter;
    const char *explain;
    const char *view;
};

// An empty file field means no file is written; with no file or no Delimiter key, the delimiter is
// ; and both plan texts are empty.
const SchemaCase schemaCases[] = {
    {"NoFile", {}, ";", "", ""},
    {"NoDelimiterKey", "[Schema]\r\nTableDirect=1\r\n", ";", "", ""},
    {"GoDelimiter", "[Schema]\r\nDelimiter=go\r\n[Plan]\r\nExplain=explain %s\r\nView=select * from plan\r\n", "go",
     "explain %s", "select * from plan"},
};

class ConnectionSchemaTest : public testing::TestWithParam<SchemaCase>
{
};

TEST_P(ConnectionSchemaTest, ReadsDelimiterAndPlan)
{
    const SchemaCase &c = GetParam();
    TempDir dir;
    const QString fileName = dir.file("x.scm");
    // No bytes means no file at all, not an empty one.
    if (!c.file.isEmpty()) {
        QFile file(fileName);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.file);
    }
    const ConnectionSchema schema = ConnectionSchema::fromFile(fileName);
    EXPECT_EQ(schema.delimiter, c.delimiter);
    EXPECT_EQ(schema.planExplain, c.explain);
    EXPECT_EQ(schema.planView, c.view);
}

INSTANTIATE_TEST_SUITE_P(Files, ConnectionSchemaTest, testing::ValuesIn(schemaCases),
                         [](const testing::TestParamInfo<SchemaCase> &info) { return info.param.name; });

TEST(ConnectionSchema, UnstoredConnectionSplitsAtSemicolon)
{
    // A connection name with no stored schema, even an empty one, splits at ;.
    EXPECT_EQ(ConnectionSchema::forConnection("not stored").delimiter, ";");
    EXPECT_EQ(ConnectionSchema::forConnection("").delimiter, ";");
}

} // namespace
