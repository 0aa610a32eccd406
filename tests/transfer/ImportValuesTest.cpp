/*
 * Checks what the import wizard writes for each value, by importing one CSV, JSON and Excel file
 * into real SQLite, PostgreSQL and MariaDB tables and reading them back, and by checking
 * ImportQuoting's literal and column-kind rules against tables of cases. Each database test sets
 * up the fixture's `wizard` with a quoting matched to the open connection, options, a target table
 * and its field list, then calls runImport. It runs the single script the fixture collected, in
 * `created` or `appended`, and compares the rows the database returns as pipe-joined text. Tables
 * on shared servers carry the process id in their name and are dropped before and after use.
 */
#include "tests/transfer/ImportFixture.h"

#include "platform/ado/TADOCommand.h"
#include "platform/ado/TADOConnection.h"
#include "platform/ado/TADOQuery.h"
#include "tests/support/TestDatabases.h"
#include "tests/transfer/QtPrinters.h"

#include <QCoreApplication>

namespace {

// Values that look like numbers but are text, empty cells of number and date columns and quotes, imported from
// each kind of file into a real table and read back by the database.
const QString Declaration =
    QStringLiteral(" (code varchar(20), qty integer, price numeric(12,2), born date, note varchar(40), big bigint)");

// What the table holds afterwards, ordered by note; "<null>" for a null.
const QStringList Expected{
    "08123|-3|<null>|<null>|00123|<null>",
    "+49123|<null>|<null>|<null>|1e5|<null>",
    "007|5|1.25|2024-02-29|O'Brien; x|1234567890123456",
};

// One import source, passed as a test parameter. `name` becomes the generated test name, and
// `format` picks the reader. Only one of `text` (CSV or JSON bytes) and `cells` (workbook cells)
// is filled.
struct FileCase
{
    const char *name;
    ImportFormat format;
    QByteArray text;
    QList<TestCell> cells;
};

// The three files hold the same three records, so all of them must produce `Expected`. The JSON
// case also writes an empty number or date as "", null, or a missing key. The Excel case leaves
// those cells out and gives its numbers as numeric cells; its row 1 holds the headers.
const FileCase fileCases[] = {
    {"Csv",
     ImportFormat::Csv,
     "code,qty,price,born,note,big\r\n"
     "007,5,1.25,2024-02-29,O'Brien; x,1234567890123456\r\n"
     "+49123,,,,1e5,\r\n"
     "08123,-3,,,00123,\r\n",
     {}},
    {"Json",
     ImportFormat::Json,
     R"([{"code":"007","qty":5,"price":1.25,"born":"2024-02-29","note":"O'Brien; x","big":1234567890123456},
         {"code":"+49123","qty":null,"price":"","born":"","note":"1e5","big":null},
         {"code":"08123","qty":"-3","note":"00123"}])",
     {}},
    {"Excel",
     ImportFormat::Excel,
     {},
     {{1, 1, "code"},
      {1, 2, "qty"},
      {1, 3, "price"},
      {1, 4, "born"},
      {1, 5, "note"},
      {1, 6, "big"},
      {2, 1, "007"},
      {2, 2, 5},
      {2, 3, 1.25},
      {2, 4, "2024-02-29"},
      {2, 5, "O'Brien; x"},
      {2, 6, 1234567890123456.0},
      {3, 1, "+49123"},
      {3, 5, "1e5"},
      {4, 1, "08123"},
      {4, 2, -3},
      {4, 5, "00123"}}},
};

// Parameterised over `fileCases`, so each database test below runs once for each file format.
class ImportValues : public DatabaseImportFixture, public testing::WithParamInterface<FileCase>
{
protected:
    // Imports the case's file into the table with the wizard's defaults and runs the script.
    // Dates and decimals in one text form: CAST AS CHAR pads on PostgreSQL, and MariaDB has no CAST AS VARCHAR.
    void importInto(const QString &table, const QString &begin, const QString &asText = "varchar(20)")
    {
        // The CREATE TABLE runs on the open connection before the wizard starts, so the wizard
        // imports into an existing table whose column types it can see.
        const FileCase &c = GetParam();
        exec("CREATE TABLE " + table + Declaration);
        // Excel data goes through writeWorkbook into an .xlsx file; the other formats are written
        // byte for byte into a .txt file.
        const QString file = dir.file(c.format == ImportFormat::Excel ? "values.xlsx" : "values.txt");
        if (c.format == ImportFormat::Excel)
            writeWorkbook(file, c.cells);
        else
            put(file, c.text);
        // The quoting comes from the live connection, so literals follow the engine's rules for
        // that session.
        wizard.quoting = ImportQuoting::of(&connection);
        wizard.options = ImportOptions();
        wizard.options.multipleFiles = false;
        wizard.options.fileName = file;
        wizard.options.tableName = table;
        // Excel rows are counted from 1 and its header sits on row 1, so data starts at 2. The
        // text formats keep 0.
        wizard.options.firstRow = c.format == ImportFormat::Excel ? 2 : 0;
        const QStringList names{"code", "qty", "price", "born", "note", "big"};
        wizard.fields.clear();
        for (int i = 0; i < names.size(); ++i)
            wizard.fields.append(field(names.at(i), QString::number(c.format == ImportFormat::Excel ? i + 1 : i)));
        wizard.runImport(c.format);
        // The Excel path delivers its script through `created` and the other paths through
        // `appended`. Exactly one script must arrive, or the wizard's messages are printed.
        const QStringList scripts = c.format == ImportFormat::Excel ? created : appended;
        ASSERT_EQ(scripts.size(), 1) << messages.join('\n').toStdString();
        // The whole file goes in as one transaction.
        EXPECT_TRUE(scripts.first().startsWith(begin + "\n")) << scripts.first().left(80).toStdString();
        EXPECT_TRUE(scripts.first().endsWith("\nCOMMIT;")) << scripts.first().right(80).toStdString();
        // Runs the script one line at a time, so it depends on each statement sitting on its own
        // line. Blank lines and "--" comment lines are skipped.
        for (const QString &statement : scripts.first().split('\n')) {
            if (!statement.trimmed().isEmpty() && !statement.startsWith("--"))
                exec(statement);
        }
        // Rows are sorted by note in string order, so "00123" comes before "1e5", which comes
        // before "O'Brien; x". That gives the order of `Expected`.
        EXPECT_EQ(rows("SELECT code, qty, CAST(price AS " + asText + "), CAST(born AS " + asText +
                       "), note, big FROM " + table + " ORDER BY note"),
                  Expected)
            << scripts.first().toStdString();
    }
};

TEST_P(ImportValues, SQLiteKeepsEveryValue)
{
    // SQLite needs no server; its database file lives in the fixture's temporary directory.
    connection.setConnectionString(TestDatabases::sqliteOdbcString(dir.file("values.db")));
    connection.open();
    importInto("target", "BEGIN TRANSACTION;");
}

TEST_P(ImportValues, PostgreSQLKeepsEveryValue)
{
    TEVRANDI_REQUIRE_POSTGRES(server);
    connection.setConnectionString(TestDatabases::postgresOdbcString(server));
    connection.open();
    // The process id in the table name keeps concurrent test processes on one server apart. The
    // DROP IF EXISTS clears a table left behind by a failed run.
    const QString table = QStringLiteral("import_values_%1").arg(QCoreApplication::applicationPid());
    exec("DROP TABLE IF EXISTS " + table);
    importInto(table, "BEGIN;");
    exec("DROP TABLE " + table);
}

TEST_P(ImportValues, MariaDBKeepsEveryValue)
{
    TEVRANDI_REQUIRE_MARIADB(server);
    connection.setConnectionString(TestDatabases::mariadbOdbcString(server));
    connection.open();
    const QString table = QStringLiteral("import_values_%1").arg(QCoreApplication::applicationPid());
    exec("DROP TABLE IF EXISTS " + table);
    // MariaDB is handed "char" as the text type for the read-back casts, since it has no CAST AS
    // VARCHAR.
    importInto(table, "START TRANSACTION;", "char");
    exec("DROP TABLE " + table);
}

// The lambda names each instance after FileCase::name, for example ImportValues/Files.Csv.
INSTANTIATE_TEST_SUITE_P(Files, ImportValues, testing::ValuesIn(fileCases),
                         [](const auto &info) { return std::string(info.param.name); });

// Numbers of a JSON file as the servers' own aggregates write them (JSON_ARRAYAGG, json_agg): long decimals and
// integers past 64 bits reach the table digit for digit, into every engine and also into a text column.
TEST_F(DatabaseImportFixture, JsonNumbersKeepEveryDigit)
{
    // This value has 35 integer digits and 30 decimal digits, more than a double can hold. The
    // amount columns declared below keep exactly 30 decimals.
    const QString decimal = "12345678901234567890123456789012345.123456789012345678901234567891";
    const QString file = dir.file("numbers.json");
    // 18446744073709551615 is the largest unsigned 64-bit value. "1.10" and "-0" have to keep
    // their exact spelling in the text column `note`.
    put(file, "[{\"id\": 1, \"amount\": " + decimal.toUtf8() +
                  ", \"big\": 18446744073709551615, \"note\": 1.10},\n"
                  " {\"id\": 2, \"amount\": -0.000000000000000000000000000001, \"big\": 0, \"note\": -0}]");
    const struct
    {
        TestDatabases::Engine engine;
        const char *columns;
        const char *asText;
    } engines[] = {
        {TestDatabases::Engine::SQLite, "(id integer, amount text, big text, note text)", "text"},
        {TestDatabases::Engine::PostgreSQL, "(id integer, amount numeric(65,30), big numeric(20), note text)", "text"},
        {TestDatabases::Engine::MariaDB, "(id integer, amount decimal(65,30), big bigint unsigned, note varchar(10))",
         "char"},
    };
    // One connection object is reused across the engines. It is closed before its connection
    // string changes, so each pass opens a fresh session.
    for (const auto &e : engines) {
        SCOPED_TRACE(TestDatabases::engineName(e.engine));
        QString odbc;
        // The macro receives `odbc`, which is then used as the connection string for this engine.
        TEVRANDI_REQUIRE_ENGINE(e.engine, dir.file("numbers.db"), odbc);
        connection.close();
        connection.setConnectionString(odbc);
        connection.open();
        const QString table = QStringLiteral("json_numbers_%1").arg(QCoreApplication::applicationPid());
        exec("DROP TABLE IF EXISTS " + table);
        exec("CREATE TABLE " + table + " " + e.columns);
        wizard.quoting = ImportQuoting::of(&connection);
        wizard.options.fileName = file;
        wizard.options.tableName = table;
        wizard.fields = {field("id", "0"), field("amount", "0"), field("big", "0"), field("note", "0")};
        // Cleared on each pass, so the size check sees only this engine's script.
        appended.clear();
        wizard.runImport(ImportFormat::Json);
        ASSERT_EQ(appended.size(), 1) << messages.join('\n').toStdString();
        // The script must run with runScript returning an empty list.
        EXPECT_EQ(runScript(appended.first()), QStringList());
        EXPECT_EQ(
            rows(QStringLiteral("SELECT id, CAST(amount AS %1), CAST(big AS %1), note FROM %2 ORDER BY id")
                     .arg(e.asText, table)),
            (QStringList{"1|" + decimal + "|18446744073709551615|1.10", "2|-0.000000000000000000000000000001|0|-0"}))
            << appended.first().toStdString();
        exec("DROP TABLE " + table);
    }
}

// A session that reads backslashes as plain characters, as a server's own settings can make it: the script's
// literals must not double them, or every backslash would arrive twice.
TEST_F(DatabaseImportFixture, BackslashesArriveOnceWhateverTheSessionRule)
{
    const QString file = dir.file("paths.csv");
    put(file, "id,path\r\n1,C:\\dir\\\r\n2,a\\'b\r\n");
    const struct
    {
        TestDatabases::Engine engine;
        const char *sessionOption; // added to the connection string
    } sessions[] = {
        {TestDatabases::Engine::MariaDB, ""},
        {TestDatabases::Engine::MariaDB, "INITSTMT={SET SESSION sql_mode = 'NO_BACKSLASH_ESCAPES'};"},
        {TestDatabases::Engine::PostgreSQL, ""},
        {TestDatabases::Engine::PostgreSQL, "ConnSettings={SET standard_conforming_strings = off};"},
    };
    // Each engine runs twice, once with its default backslash handling and once with the session
    // option changing it. The same script text must give the same rows both times.
    for (const auto &s : sessions) {
        SCOPED_TRACE(std::string(TestDatabases::engineName(s.engine)) + " " + s.sessionOption);
        QString odbc;
        TEVRANDI_REQUIRE_ENGINE(s.engine, dir.file("paths.db"), odbc);
        connection.close();
        connection.setConnectionString(odbc + QLatin1String(s.sessionOption));
        connection.open();
        const QString table = QStringLiteral("import_paths_%1").arg(QCoreApplication::applicationPid());
        exec("DROP TABLE IF EXISTS " + table);
        exec("CREATE TABLE " + table + " (id integer, path varchar(20))");
        wizard.quoting = ImportQuoting::of(&connection);
        wizard.options = ImportOptions();
        wizard.options.multipleFiles = false;
        wizard.options.firstRow = 0;
        wizard.options.fileName = file;
        wizard.options.tableName = table;
        wizard.fields = {field("id", "0"), field("path", "1")};
        appended.clear();
        wizard.runImport(ImportFormat::Csv);
        ASSERT_EQ(appended.size(), 1) << messages.join('\n').toStdString();
        EXPECT_EQ(runScript(appended.first()), QStringList());
        EXPECT_EQ(rows("SELECT id, path FROM " + table + " ORDER BY id"),
                  (QStringList{"1|C:\\dir\\", "2|a\\'b"}))
            << appended.first().toStdString();
        exec("DROP TABLE " + table);
    }
}

// One call to ImportQuoting::literal. `text` and `isString` describe the value as read from the
// file, with `isString` set when the source marked it as a string. `kind` is the target column,
// `nullForEmpty` and `filter` are the options, and `expected` is the exact SQL text produced.
struct LiteralCase
{
    const char *name;
    QString text;
    bool isString;
    ImportColumnKind kind;
    bool nullForEmpty;
    bool filter;
    QString expected;
};

// A value with no column kind stays unquoted only if SQL reads it back as the same text: an
// unquoted 007 would turn into 7, and an unquoted 1.50 into 1.5. A number column takes any numeric
// spelling, except one beyond double range such as 1 followed by 400 zeros. -9223372036854775808
// is the smallest 64-bit integer. An empty value becomes NULL for number, date, boolean and bytes
// columns, or when nullForEmpty is set.
const LiteralCase literalCases[] = {
    {"CanonicalIntegerUnquoted", "123", false, ImportColumnKind::Unknown, false, false, "123"},
    {"CanonicalDecimalUnquoted", "-0.25", false, ImportColumnKind::Unknown, false, false, "-0.25"},
    {"LeadingZeroQuoted", "007", false, ImportColumnKind::Unknown, false, false, "'007'"},
    {"PlusQuoted", "+49123", false, ImportColumnKind::Unknown, false, false, "'+49123'"},
    {"ExponentQuoted", "1e5", false, ImportColumnKind::Unknown, false, false, "'1e5'"},
    {"TrailingZeroQuoted", "1.50", false, ImportColumnKind::Unknown, false, false, "'1.50'"},
    {"BeyondSixtyFourBitsQuoted", "12345678901234567890", false, ImportColumnKind::Unknown, false, false,
     "'12345678901234567890'"},
    {"NumberIntoTextColumnQuoted", "123", false, ImportColumnKind::Text, false, false, "'123'"},
    {"AnyNumberIntoNumberColumn", "1e5", false, ImportColumnKind::Number, false, false, "1e5"},
    {"LeadingZeroIntoNumberColumn", "007", false, ImportColumnKind::Number, false, false, "007"},
    {"PlusIntoNumberColumn", "+49123", false, ImportColumnKind::Number, false, false, "+49123"},
    {"TrailingZeroIntoNumberColumn", "-0012.50", false, ImportColumnKind::Number, false, false, "-0012.50"},
    {"BeyondDoubleIntoNumberColumnQuoted", "1" + QString(400, u'0'), false, ImportColumnKind::Number, false, false,
     "'1" + QString(400, u'0') + "'"},
    {"LargestSixtyFourBitsUnquoted", "-9223372036854775808", false, ImportColumnKind::Unknown, false, false,
     "-9223372036854775808"},
    {"TextIntoNumberColumnQuoted", "12 kg", false, ImportColumnKind::Number, false, false, "'12 kg'"},
    {"StringAlwaysQuoted", "123", true, ImportColumnKind::Number, false, false, "'123'"},
    {"EmptyIntoTextIsEmptyText", "", false, ImportColumnKind::Text, false, false, "''"},
    {"EmptyIntoUnknownIsEmptyText", "", false, ImportColumnKind::Unknown, false, false, "''"},
    {"EmptyIntoNumberIsNull", "", false, ImportColumnKind::Number, false, false, "NULL"},
    {"EmptyIntoDateIsNull", "", true, ImportColumnKind::Other, false, false, "NULL"},
    {"EmptyWithNullsIsNull", "", false, ImportColumnKind::Text, true, false, "NULL"},
    {"TrueIntoBooleanColumn", "True", false, ImportColumnKind::Boolean, false, false, "TRUE"},
    {"ZeroIntoBooleanColumn", "0", false, ImportColumnKind::Boolean, false, false, "FALSE"},
    {"OtherTextIntoBooleanColumnQuoted", "maybe", false, ImportColumnKind::Boolean, false, false, "'maybe'"},
    {"EmptyIntoBooleanIsNull", "", false, ImportColumnKind::Boolean, false, false, "NULL"},
    {"HexIntoBytesColumn", "00FF10", false, ImportColumnKind::Bytes, false, false, "X'00FF10'"},
    {"OddHexIntoBytesColumnQuoted", "ABC", false, ImportColumnKind::Bytes, false, false, "'ABC'"},
    {"QuoteDoubledWithoutFilter", "O'Brien;", false, ImportColumnKind::Unknown, false, false, "'O''Brien;'"},
    {"FilterRemovesQuotesAndSemicolons", "O'Brien;", false, ImportColumnKind::Unknown, false, true, "'OBrien'"},
};

// Empty fixture; it exists only to carry LiteralCase parameters.
class ImportLiterals : public testing::TestWithParam<LiteralCase>
{
};

TEST_P(ImportLiterals, QuotesWhatIsNotSurelyANumber)
{
    const LiteralCase &c = GetParam();
    // A default-built ImportQuoting, not one taken from a connection, so these cases need no
    // database.
    EXPECT_EQ(ImportQuoting().literal({c.text, c.isString}, c.kind, c.nullForEmpty, c.filter), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Table, ImportLiterals, testing::ValuesIn(literalCases),
                         [](const auto &info) { return std::string(info.param.name); });

// kindOfType ignores letter case ("bool" and "BOOLEAN"), skips size suffixes such as "(12,2)", and
// maps an empty type name to Unknown.
TEST(ImportColumnKinds, FromTheDeclaredTypeNames)
{
    const std::pair<const char *, ImportColumnKind> cases[] = {
        {"INTEGER", ImportColumnKind::Number},
        {"numeric(12,2)", ImportColumnKind::Number},
        {"double precision", ImportColumnKind::Number},
        {"varchar(20)", ImportColumnKind::Text},
        {"text", ImportColumnKind::Text},
        {"date", ImportColumnKind::Other},
        {"timestamp", ImportColumnKind::Other},
        {"interval", ImportColumnKind::Other},
        {"bool", ImportColumnKind::Boolean},
        {"BOOLEAN", ImportColumnKind::Boolean},
        {"bytea", ImportColumnKind::Bytes},
        {"LONGBLOB", ImportColumnKind::Bytes},
        {"varbinary(16)", ImportColumnKind::Bytes},
        {"", ImportColumnKind::Unknown},
    };
    for (const auto &[type, kind] : cases)
        EXPECT_EQ(ImportQuoting::kindOfType(type), kind) << type;
}

TEST(ImportOptionsDefaults, TheFilterIsOff)
{
    // Semicolons and quotes are therefore kept by default. Removing them, as the
    // FilterRemovesQuotesAndSemicolons case shows, has to be switched on.
    EXPECT_FALSE(ImportOptions().filterSep);
}

} // namespace
