// CSV files written by the databases' own clients, imported through the wizard and run in the editor's runner:
// the target table then holds exactly what the source table held, as the database itself compares them.
#include "tests/transfer/ImportFixture.h"

#include "tests/support/TestDatabases.h"

#include <QCoreApplication>
#include <QProcess>

namespace {

// Quotes, separators, line breaks of both kinds, tabs, backslashes, text that looks like a number, an empty
// text beside a NULL, and text outside ASCII.
const QString Rows =
    QStringLiteral("(1, '007', 5, 1.2500, '2024-02-29', 'O''Brien, \"the\" one'),"
                   "(2, '+49123', NULL, NULL, NULL, ''),"
                   "(3, '1e5', -3, -0.0001, '1999-12-31', E'two\\r\\nlines\\nand\\ttab and back\\\\slash'),"
                   "(4, '', 0, 12345678.1234, NULL, NULL),"
                   "(5, 'Zoë 😀', 7, 0, '2000-01-01', ';--/* not a comment */')");

// An external program to run: its arguments, its environment and the bytes sent to its standard
// input.
struct Tool
{
    QString program;
    QStringList arguments;
    // By default the tool inherits the test's environment.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    QByteArray input;
};

// Runs tool to completion and returns its standard output. A time-out or a nonzero exit is
// recorded as a failure, but the output is still returned.
QByteArray run(const Tool &tool)
{
    QProcess process;
    process.setProcessEnvironment(tool.environment);
    process.start(tool.program, tool.arguments);
    process.write(tool.input);
    // Closing standard input lets a tool that reads its script from it, as sqlite3 does, see the
    // end and exit instead of waiting until the time-out.
    process.closeWriteChannel();
    EXPECT_TRUE(process.waitForFinished(60000)) << tool.program.toStdString();
    EXPECT_EQ(process.exitCode(), 0) << tool.program.toStdString() << ": "
                                     << process.readAllStandardError().toStdString();
    return process.readAllStandardOutput();
}

class ImportForeignCsv : public DatabaseImportFixture
{
protected:
    // Imports the file into target with empty fields as NULL and runs the script as the editor does.
    void importAndRun(const QString &file, const QString &target)
    {
        wizard.quoting = ImportQuoting::of(&connection);
        // The options are reset to their defaults, so earlier settings don't carry over; that is
        // why multipleFiles is set again after the fixture's SetUp.
        wizard.options = ImportOptions();
        wizard.options.multipleFiles = false;
        wizard.options.fileName = file;
        wizard.options.tableName = target;
        wizard.options.firstRow = 0;
        wizard.options.nulls = true;
        wizard.fields = wizard.GenerateCSVHeader(file);
        wizard.runImport(ImportFormat::Csv);
        // Exactly one appended script is expected; if there is none, the wizard's recorded
        // messages say why.
        ASSERT_EQ(appended.size(), 1) << messages.join('\n').toStdString();
        EXPECT_EQ(runScript(appended.first()), QStringList());
    }
};

TEST_F(ImportForeignCsv, FileFromPsqlComesBackWhole)
{
    TEVRANDI_REQUIRE_POSTGRES(server);
    connection.setConnectionString(TestDatabases::postgresOdbcString(server));
    connection.open();
    // The process id in the table names keeps parallel runs against the same server apart.
    const QString source = QStringLiteral("csv_source_%1").arg(QCoreApplication::applicationPid());
    const QString target = QStringLiteral("csv_target_%1").arg(QCoreApplication::applicationPid());
    const QString declaration =
        QStringLiteral(" (id integer, code text, qty integer, price numeric(12,4), born date, note text)");
    for (const QString &table : {source, target}) {
        // A table left by an interrupted run is dropped first, so the CREATE does not fail.
        exec("DROP TABLE IF EXISTS " + table);
        exec("CREATE TABLE " + table + declaration);
    }
    exec("INSERT INTO " + source + " VALUES " + Rows);

    // -X skips the user's psqlrc, -q silences notices, and ON_ERROR_STOP=1 makes a failed command
    // end psql with a nonzero code, which run() checks.
    Tool psql{QStringLiteral("psql"), QStringList{QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-v"),
                                                  QStringLiteral("ON_ERROR_STOP=1")} +
                                          TestDatabases::clientLogin(server)};
    psql.environment = TestDatabases::clientEnvironment(server);
    const QString file = dir.file("from psql.csv");
    // Each copy keeps the login and adds its own command.
    Tool copy = psql;
    copy.arguments
        << QStringLiteral("-c")
        << QStringLiteral("\\copy (SELECT * FROM %1 ORDER BY id) TO '%2' WITH (FORMAT csv, HEADER)").arg(source, file);
    run(copy);

    importAndRun(file, target);
    Tool compare = psql;
    // -At prints the three counts as "a|b|c". EXCEPT ALL keeps duplicates, so 5|0|0 means the
    // source has five rows and the two tables are equal, counting repeats.
    compare.arguments << QStringLiteral("-At") << QStringLiteral("-c")
                      << QStringLiteral("SELECT (SELECT count(*) FROM %1), (SELECT count(*) FROM (SELECT * FROM %1 "
                                        "EXCEPT ALL SELECT * FROM %2) a), (SELECT count(*) FROM (SELECT * FROM %2 "
                                        "EXCEPT ALL SELECT * FROM %1) b)")
                             .arg(source, target);
    EXPECT_EQ(run(compare).trimmed().toStdString(), "5|0|0");
    for (const QString &table : {source, target})
        exec("DROP TABLE " + table);
}

TEST_F(ImportForeignCsv, FileFromTheSqliteShellComesBackWhole)
{
    const QString database = dir.file("foreign.db");
    // With only the database path, sqlite3 reads its statements from standard input.
    Tool sqlite{QStringLiteral("sqlite3"), {database}};
    // The shell reads no E'' strings: the line breaks go in through char().
    QString rows = Rows;
    // The text replaced must match the entry in Rows character for character; otherwise replace()
    // changes nothing and the E'' form reaches the shell.
    rows.replace(QStringLiteral("E'two\\r\\nlines\\nand\\ttab and back\\\\slash'"),
                 QStringLiteral("'two' || char(13, 10) || 'lines' || char(10) || 'and' || char(9) || "
                                "'tab and back\\slash'"));
    sqlite.input = QStringLiteral("CREATE TABLE source (id integer, code text, qty integer, price numeric(12,4),"
                                  " born date, note text);\n"
                                  "CREATE TABLE target (id integer, code text, qty integer, price numeric(12,4),"
                                  " born date, note text);\n"
                                  "INSERT INTO source VALUES %1;\n")
                       .arg(rows)
                       .toUtf8();
    run(sqlite);
    const QString file = dir.file("from sqlite.csv");
    // -csv with -header writes the rows as CSV with a heading line to standard output, which is
    // saved to the file below.
    Tool dump{QStringLiteral("sqlite3"),
              {QStringLiteral("-csv"), QStringLiteral("-header"), database,
               QStringLiteral("SELECT * FROM source ORDER BY id")}};
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(run(dump));
    out.close();

    connection.setConnectionString(TestDatabases::sqliteOdbcString(database));
    connection.open();
    importAndRun(file, QStringLiteral("target"));
    connection.close();
    // typeof() as well: a number must arrive as a number, a text as a text.
    Tool compare{QStringLiteral("sqlite3"),
                 {database, QStringLiteral("SELECT (SELECT count(*) FROM source), (SELECT count(*) FROM "
                                           "(SELECT *, typeof(code), typeof(qty), typeof(price), typeof(note) FROM "
                                           "source EXCEPT SELECT *, typeof(code), typeof(qty), typeof(price), "
                                           "typeof(note) FROM target)), (SELECT count(*) FROM target)")}};
    // The first count is the source rows; the second counts source rows with no exact match in
    // target, type included; the third is the target rows. EXCEPT drops duplicates, but the ids
    // are distinct, so 5|0|5 means the tables match and target has no extra rows.
    EXPECT_EQ(run(compare).trimmed().toStdString(), "5|0|5");
}

} // namespace
