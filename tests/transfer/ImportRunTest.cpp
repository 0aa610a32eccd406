/*
 * Checks that an import run straight on an open connection in batches, through ImportRun, leaves
 * the same rows and the same failing statements as the SQL script the wizard gives the editor, on
 * SQLite, PostgreSQL and MariaDB. Each test first runs the wizard's script and records the rows as
 * the engine's own command-line client prints them. It then empties the table and repeats the
 * import through runImport, whose history sink gathers each statement with its result. SetUp makes
 * a table named for the process, and TearDown drops it after clearing any DriverCall waiter a test
 * set, as the stop test does to press Stop while a batch runs.
 */
#include "tests/transfer/ImportFixture.h"

#include "platform/ado/DriverCall.h"
#include "tests/support/TestDatabases.h"
#include "transfer/import/ImportRun.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <optional>

namespace {

using TestDatabases::Engine;

// One history entry: the statement the run sent and its result text, which is compared with
// ImportRun::Success to pick out failures.
struct Record
{
    QString statement;
    QString result;
};

// Imports run on the connection in batches, on the three engines, read back by each engine's own client.
class ImportRunTest : public DatabaseImportFixture, public testing::WithParamInterface<Engine>
{
protected:
    void SetUp() override
    {
        DatabaseImportFixture::SetUp();
        // The macro is given odbc, which is then used as the connection string; for SQLite the
        // database is the file run.db, the same path clientRows opens with sqlite3.
        TEVRANDI_REQUIRE_ENGINE(GetParam(), dir.file("run.db"), odbc);
        connection.setConnectionString(odbc);
        connection.open();
        // The process id in the name gives test processes that share one server different tables.
        table = QStringLiteral("import_run_%1").arg(QCoreApplication::applicationPid());
        // Dropped first so a table left behind under the same name does not make the CREATE fail.
        exec("DROP TABLE IF EXISTS " + table);
        exec("CREATE TABLE " + table + " (id INTEGER PRIMARY KEY, name VARCHAR(40), qty INTEGER, note VARCHAR(60))");
        wizard.quoting = ImportQuoting::of(&connection);
        wizard.options.tableName = table;
        // For CSV, 0 skips the header line only and reads every data line after it.
        wizard.options.firstRow = 0;
        // Empty fields go in as NULL, so the clients print them with their own null marker.
        wizard.options.nulls = true;
        // CSV fields name 0-based column positions in each line.
        wizard.fields = {field("id", "0"), field("name", "1"), field("qty", "2"), field("note", "3")};
    }

    void TearDown() override
    {
        // Cleared here as well, so a test that stops at a failed assertion before resetting the
        // waiter leaves none for the next test.
        DriverCall::setWaiter(nullptr);
        if (connection.connected())
            exec("DROP TABLE IF EXISTS " + table);
    }

    // The table's rows as the engine's own client prints them, in key order.
    QStringList clientRows(const QString &columns = QStringLiteral("id, name, qty, note"))
    {
        // ORDER BY id makes the script's rows and the run's rows comparable line by line.
        const QString select = QStringLiteral("SELECT %1 FROM %2 ORDER BY id;").arg(columns, table);
        switch (GetParam()) {
        // The sqlite3 shell and psql are told to print NULL as <null>; MariaDB's batch output
        // keeps its own NULL text, which the Boolean test expects.
        case Engine::SQLite:
            return TestDatabases::clientLines(
                QStringLiteral("sqlite3"), {QStringLiteral("-nullvalue"), QStringLiteral("<null>"), dir.file("run.db")},
                QProcessEnvironment::systemEnvironment(), select);
        // -X keeps psql from reading a startup file and -At prints unaligned rows without headers,
        // so only the values are compared.
        case Engine::PostgreSQL: {
            const TestDatabases::PgServer server = *TestDatabases::postgres();
            return TestDatabases::clientLines(QStringLiteral("psql"),
                                              QStringList{QStringLiteral("-X"), QStringLiteral("-At"),
                                                          QStringLiteral("-P"), QStringLiteral("null=<null>")} +
                                                  TestDatabases::clientLogin(server),
                                              TestDatabases::clientEnvironment(server), select);
        }
        // --no-defaults ignores option files, -N drops column names and -B gives batch output.
        case Engine::MariaDB: {
            const TestDatabases::MariaDbServer server = *TestDatabases::mariadb();
            return TestDatabases::clientLines(
                QStringLiteral("mariadb"),
                QStringList{QStringLiteral("--no-defaults"), QStringLiteral("-N"), QStringLiteral("-B")} +
                    TestDatabases::clientLogin(server),
                TestDatabases::clientEnvironment(server), select);
        }
        }
        // Reached by no listed engine; it only gives the function a return on every path.
        return {};
    }

    // The import of the CSV file run on the connection in batches of batchRows; the records it made.
    QList<Record> runImport(qsizetype batchRows, ImportFormat format = ImportFormat::Csv)
    {
        // The run uses the test's connection and the begin-transaction text of the wizard's
        // quoting, and takes at most batchRows rows in each batch.
        ImportRun run(connection, wizard.quoting.beginTransaction);
        run.setBatchLimits(batchRows, 1 << 20);
        QList<Record> records;
        // The sink keeps only the statement and its result; records is captured by reference and
        // lives until the function returns.
        run.setHistorySink(
            [&records](const QString &statement, const QDateTime &, qint32, const QString &result, const QString &) {
                records.append({statement, result});
            });
        // The wizard sends its statements to this run only while it exists; resetting the pointer
        // before run leaves scope leaves no dangling pointer, and later runImport calls on the
        // wizard give a script again.
        wizard.run = &run;
        wizard.runImport(format);
        wizard.run = nullptr;
        return records;
    }

    QString odbc;
    QString table;
};

TEST_P(ImportRunTest, BatchesGiveTheRowsAndFailuresOfTheScript)
{
    // Quotes, commas, ";" and "?" inside values, empty fields, a line break, and a row whose key is taken.
    const QString csv = dir.file("rows.csv");
    put(csv, "id,name,qty,note\n1,\"O'Brien, Pat\",5,\"two\nlines\"\n2,Ann,,back\\slash\n3,\"semi;colon\",7,q?mark\n"
             "2,taken,1,x\n5,\"\",8,\n6,Zed,9,tail\n7,Last,10,end\n");
    wizard.options.multipleFiles = false;
    wizard.options.fileName = csv;
    // The delete and the seven inserts are the 8 statements the final message counts.
    wizard.options.clearBeforeInsert = true;

    // The script the editor is given, run statement by statement as the editor runs it.
    wizard.runImport(ImportFormat::Csv);
    ASSERT_EQ(appended.size(), 1);
    const QStringList scriptFailures = runScript(appended.first());
    const QStringList scriptRows = clientRows();
    // The one failure is the insert of the repeated key 2.
    ASSERT_EQ(scriptFailures.size(), 1);
    // Seven data rows less the refused one leave 6.
    ASSERT_EQ(rows("SELECT count(*) FROM " + table), QStringList{"6"});

    // Batches of 2 split the rows so the refused row falls inside a batch of several; 1000 puts
    // every row in one batch. Both must give the script's rows.
    for (const qsizetype batchRows : {qsizetype(2), qsizetype(1000)}) {
        exec("DELETE FROM " + table);
        const QList<Record> records = runImport(batchRows);
        EXPECT_EQ(clientRows(), scriptRows) << "batches of " << batchRows;
        QStringList failures;
        for (const Record &record : records) {
            if (record.result != ImportRun::Success)
                failures.append(record.statement + QStringLiteral(": ") + record.result);
        }
        // The failing row is named by its own statement, with the server's reason.
        EXPECT_EQ(failures, scriptFailures) << "batches of " << batchRows;
        ASSERT_FALSE(records.isEmpty());
        // The run commits at its end even though one statement failed.
        EXPECT_EQ(records.last().statement, QStringLiteral("COMMIT"));
        // 8 statements were made, 6 rows went in and 1 statement failed, as the history shows.
        EXPECT_EQ(messages.last(), ImportWizard::GeneratedText + "8\nRows imported: 6\nStatements that failed (each is "
                                                                 "in the history with its error): 1");
    }
}

TEST_P(ImportRunTest, BoundValuesAreStoredAsTheScriptsLiterals)
{
    // Columns of each kind, and for SQLite one of no type, which keeps the storage class of what it is given.
    struct Table
    {
        const char *create;
        const char *columns;
    };
    // Indexed by int(GetParam()), so the rows follow the Engine values: the typeof columns suit
    // SQLite, BYTEA suits PostgreSQL and VARBINARY suits MariaDB.
    const Table tables[] = {
        {"(id INTEGER PRIMARY KEY, i INTEGER, r REAL, n NUMERIC, t TEXT, b BLOB, u, d TEXT)",
         "id, i, typeof(i), r, typeof(r), n, typeof(n), t, typeof(t), hex(b), typeof(b), u, typeof(u), d"},
        {"(id INTEGER PRIMARY KEY, i INTEGER, r DOUBLE PRECISION, n NUMERIC(30,10), t TEXT, b BYTEA, u BOOLEAN, "
         "d DATE)",
         "id, i, r, n, t, b, u, d"},
        // MariaDB's BOOLEAN is a TINYINT, which takes no words: a text column keeps its rows in.
        {"(id INTEGER PRIMARY KEY, i INTEGER, r DOUBLE, n DECIMAL(30,10), t TEXT, b VARBINARY(20), u VARCHAR(5), "
         "d DATE)",
         "id, i, r, n, t, hex(b), u, d"},
    };
    const Table &t = tables[int(GetParam())];
    // SetUp's table is replaced by one with a column of each kind.
    exec("DROP TABLE " + table);
    exec("CREATE TABLE " + table + " " + QString::fromLatin1(t.create));
    // Whole and decimal numbers, one with more digits than a double holds, a fraction into a whole-number column,
    // a number too large for it (a failure), texts that look like numbers, quotes and backslashes, bytes in hex
    // and a text that is not hex, Boolean words, dates and empty fields.
    const QString csv = dir.file("kinds.csv");
    // Row 4 carries the number too large for i; id 7 is absent, so rows 5, 6 and 8 follow.
    put(csv, "id,i,r,n,t,b,u,d\n"
             "1,12,0.25,1.50,007,DEADBEEF,true,2020-01-31\n"
             "2,-3,1,12345678901234.5,1.10,,0,\n"
             "3,1.5,12345678901234567,-0.000001,\"O'Brien \\ back\",zz,f,2021-12-01\n"
             "4,99999999999999999999,2,3,x,00,1,2020-02-02\n"
             "5,,,,,,,\n"
             "6,7,0.1,0.10,\"\",41,FALSE,1999-09-09\n"
             "8,8,8,8,Zoë ✓ Ωmega,,,\n");
    wizard.fields = {field("id", "0"), field("i", "1"), field("r", "2"), field("n", "3"),
                     field("t", "4"),  field("b", "5"), field("u", "6"), field("d", "7")};
    wizard.options.multipleFiles = false;
    wizard.options.fileName = csv;
    wizard.runImport(ImportFormat::Csv);
    ASSERT_EQ(appended.size(), 1);
    const QStringList scriptFailures = runScript(appended.first());
    const QStringList scriptRows = clientRows(QString::fromLatin1(t.columns));
    // At least four rows must have gone in, so the comparison below is not made between two empty
    // results.
    ASSERT_GE(scriptRows.size(), 4);

    exec("DELETE FROM " + table);
    // Batches of 4: rows 1 to 4, with the too-large number last, then rows 5, 6 and 8.
    const QList<Record> records = runImport(4);
    EXPECT_EQ(clientRows(QString::fromLatin1(t.columns)), scriptRows);
    QStringList failures;
    for (const Record &record : records) {
        if (record.result != ImportRun::Success)
            failures.append(record.statement + QStringLiteral(": ") + record.result);
    }
    // Whatever failures the script has on this engine, the bound run must give the same statements
    // with the same results.
    EXPECT_EQ(failures, scriptFailures);
}

TEST_P(ImportRunTest, BooleanColumnsTakeTheWordsOfTrueAndFalse)
{
    // MariaDB's BOOLEAN is a TINYINT(1); a wider TINYINT beside it stays a number column.
    exec("DROP TABLE " + table);
    // The SMALLINT beside the flag must keep its numbers even where the words are turned into
    // truth values.
    exec("CREATE TABLE " + table + " (id INTEGER PRIMARY KEY, flag BOOLEAN, n SMALLINT)");
    const QString csv = dir.file("flags.csv");
    put(csv, "id,flag,n\n1,true,1\n2,False,0\n3,yes,5\n4,NO,-2\n5,1,\n6,0,7\n7,t,1\n8,f,0\n9,on,1\n10,off,1\n"
             "11,,1\n12, Y ,1\n13,n,1\n");
    wizard.fields = {field("id", "0"), field("flag", "1"), field("n", "2")};
    wizard.options.multipleFiles = false;
    wizard.options.fileName = csv;
    // psql prints a PostgreSQL boolean as t or f; the other two clients print 1 or 0.
    const QString yes = GetParam() == Engine::PostgreSQL ? QStringLiteral("t") : QStringLiteral("1");
    const QString no = GetParam() == Engine::PostgreSQL ? QStringLiteral("f") : QStringLiteral("0");
    const QString sep = QStringLiteral("|");
    // The sqlite3 shell and psql were told to print <null>; the MariaDB client prints NULL.
    const QString null = GetParam() == Engine::MariaDB ? QStringLiteral("NULL") : QStringLiteral("<null>");
    QStringList expected;
    // The truth value and n for ids 1 to 10 in file order, e.g. id 3 "yes" is true, id 4 "NO"
    // false, id 9 "on" true and id 10 "off" false.
    const QList<std::pair<bool, QString>> flags = {{true, "1"}, {false, "0"}, {true, "5"}, {false, "-2"},
                                                   {true, ""},  {false, "7"}, {true, "1"}, {false, "0"},
                                                   {true, "1"}, {false, "1"}};
    for (qsizetype i = 0; i < flags.size(); ++i) {
        // Id 5 has an empty n, which comes back as the engine's null marker.
        const QString n = flags[i].second.isEmpty() ? null : flags[i].second;
        expected.append(QString::number(i + 1) + sep + (flags[i].first ? yes : no) + sep + n);
    }
    // An empty flag is NULL, " Y " with its spaces is true, and "n" is false.
    expected.append(QStringLiteral("11") + sep + null + sep + QStringLiteral("1"));
    expected.append(QStringLiteral("12") + sep + yes + sep + QStringLiteral("1"));
    expected.append(QStringLiteral("13") + sep + no + sep + QStringLiteral("1"));

    wizard.runImport(ImportFormat::Csv);
    ASSERT_EQ(appended.size(), 1);
    EXPECT_EQ(runScript(appended.first()), QStringList());
    EXPECT_EQ(clientRows("id, flag, n"), expected) << "the editor's script";

    exec("DELETE FROM " + table);
    // Every statement of the batched run must succeed, with batches of 4.
    for (const Record &record : runImport(4))
        EXPECT_EQ(record.result, ImportRun::Success) << record.statement.toStdString();
    EXPECT_EQ(clientRows("id, flag, n"), expected) << "the run on the connection";
}

TEST_P(ImportRunTest, JsonAndWorkbookRunsGiveTheRowsOfTheirScripts)
{
    const QString json = dir.file("rows.json");
    // The third object has no qty or note, and the second's qty is null; the workbook leaves row
    // 2's qty cell empty instead.
    put(json, R"([{"id": 1, "name": "O'Brien, Pat", "qty": 5, "note": "two\nlines"},
                  {"id": 2, "name": "Ann", "qty": null, "note": "back\\slash"}, {"id": 3, "name": "semi;colon"}])");
    const QString book = dir.file("rows.xlsx");
    writeWorkbook(book, {{1, 1, 1},
                         {1, 2, "O'Brien, Pat"},
                         {1, 3, 5},
                         {1, 4, "two\nlines"},
                         {2, 1, 2},
                         {2, 2, "Ann"},
                         {2, 4, "back\\slash"},
                         {3, 1, 3},
                         {3, 2, "semi;colon"},
                         {3, 3, 7}});
    wizard.options.multipleFiles = false;
    wizard.options.clearBeforeInsert = true;
    struct Case
    {
        ImportFormat format;
        QString file;
        int firstRow;
        QList<ImportField> fields;
    };
    // Captions stay as GenerateJSONHeader makes them, which the JSON case uses as its fields.
    wizard.options.headerNames = HeaderNames::AsIs;
    wizard.options.fileName = json;
    // JSON fields all carry cell number 0, so members are matched by caption; the workbook has no
    // caption row, so Excel reads from row 1 by 1-based column.
    const QList<Case> cases = {
        {ImportFormat::Json, json, 0, wizard.GenerateJSONHeader(json)},
        {ImportFormat::Excel, book, 1, {field("id", "1"), field("name", "2"), field("qty", "3"), field("note", "4")}},
    };
    for (const Case &c : cases) {
        wizard.options.fileName = c.file;
        wizard.options.firstRow = c.firstRow;
        wizard.fields = c.fields;
        // JSON statements go to appended and the Excel script to created; both are cleared so the
        // sum holds only this case's one script.
        appended.clear();
        created.clear();
        wizard.runImport(c.format);
        const QStringList scripts = appended + created;
        ASSERT_EQ(scripts.size(), 1);
        EXPECT_EQ(runScript(scripts.first()), QStringList());
        const QStringList scriptRows = clientRows();
        // Each of the three source rows went in.
        EXPECT_EQ(rows("SELECT count(*) FROM " + table), QStringList{"3"});
        exec("DELETE FROM " + table);
        // Batches of 2 send the three rows in two batches.
        const QList<Record> records = runImport(2, c.format);
        EXPECT_EQ(clientRows(), scriptRows) << int(c.format);
        ASSERT_FALSE(records.isEmpty());
        EXPECT_EQ(records.last().statement, QStringLiteral("COMMIT"));
        // Emptied so the next case's script starts from an empty table.
        exec("DELETE FROM " + table);
    }
}

TEST_P(ImportRunTest, StopEndsTheImportAndRollsItBack)
{
    // Enough rows that the import runs for seconds.
    const QString csv = dir.file("many.csv");
    QByteArray text = "id,name,qty,note\n";
    // 300000 rows, each note holding a comma and doubled quotes, keep the import running long
    // enough to be stopped.
    for (int i = 1; i <= 300000; ++i)
        text += QByteArray::number(i) + ",name " + QByteArray::number(i) + "," + QByteArray::number(i % 1000) +
                ",\"note, \"\"quoted\"\" " + QByteArray::number(i) + "\"\n";
    put(csv, text);
    // Row 0 is there before the import; the delete that clearBeforeInsert adds removes it inside
    // the transaction, so it must return after the rollback.
    exec("INSERT INTO " + table + " VALUES (0, 'kept', 0, 'before')");
    wizard.options.multipleFiles = false;
    wizard.options.fileName = csv;
    wizard.options.clearBeforeInsert = true;

    // The user presses Stop a moment after the running box shows.
    DriverCall::setShowAfter(0);
    // The waiter polls every 5 ms until the call is done and cancels once after 150 ms; the
    // cancelling() check keeps it from cancelling twice.
    DriverCall::setWaiter([](DriverCall::Waiting &waiting) {
        QElapsedTimer shown;
        shown.start();
        while (!waiting.done()) {
            if (shown.elapsed() > 150 && !waiting.cancelling())
                waiting.cancel();
            QThread::msleep(5);
        }
    });
    const QList<Record> records = runImport(1000);
    // Reset before the assertions so a failure below leaves the waiter cleared for the next test.
    DriverCall::setWaiter(nullptr);
    DriverCall::setShowAfter(250);

    ASSERT_FALSE(records.isEmpty());
    EXPECT_EQ(records.last().result, QStringLiteral("Cancelled"));
    // The stop ended the batch running, long before the last one.
    EXPECT_FALSE(records.last().statement.contains(QLatin1String("values (299001,")))
        << records.last().statement.left(80).toStdString();
    for (const Record &record : records)
        EXPECT_NE(record.statement, QStringLiteral("COMMIT"));
    EXPECT_EQ(messages.last(), QStringLiteral("Error: Cancelled"));
    // The delete and every row that went in were undone; the connection takes statements again.
    EXPECT_EQ(clientRows(), QStringList{"0|kept|0|before"});
    // An insert now succeeds, so the rolled-back transaction no longer holds the connection.
    exec("INSERT INTO " + table + " VALUES (1, 'after', 1, 'stop')");
    EXPECT_EQ(clientRows().size(), 2);
}

// Each engine gets its own run of every test, named by engineName.
INSTANTIATE_TEST_SUITE_P(Engines, ImportRunTest, testing::Values(Engine::SQLite, Engine::PostgreSQL, Engine::MariaDB),
                         [](const testing::TestParamInfo<Engine> &info) {
                             return std::string(TestDatabases::engineName(info.param));
                         });

} // namespace
