/*
 * Checks PumpTypeMap::TypeName, which turns a column's field type, size, decimals and
 * driver-reported declaration into a column type for a target database family. Also checks
 * DataPump::Move, which copies every row of an open query into a target connection and can first
 * create the table. The Move tests fill a source through bound parameters and call Move through
 * the fixture's move(), which maps each source column by name and gathers every reported line into
 * log. They then read the target back and compare it with sampleRows() or with the server's own
 * text of each value. Server tests take their server from a TEVRANDI_REQUIRE macro and name their
 * tables after the process id; SQLite files live in the fixture's TempDir.
 */
#include "transfer/pump/DataPump.h"
#include "platform/ado/ColumnInfo.h"
#include "platform/ado/TADOConnection.h"
#include "platform/ado/TADOQuery.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestDatabases.h"
#include "transfer/pump/PumpTypeMap.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QProcess>
#include <gtest/gtest.h>

#include <exception>

namespace {

using Kind = OdbcDriverFamily::Kind;

// One row of the TypeName table: the test name, the column as the source describes it, the target
// family and the exact declaration expected.
struct TypeCase
{
    // Becomes the test name suffix through the INSTANTIATE_TEST_SUITE_P name generator, so it must
    // be a valid identifier and unique in the table.
    const char *name;
    TFieldType type;
    qint64 size;
    int decimals;
    Kind target;
    // Compared as a whole string, so letter case and spacing matter: the Generic family is
    // expected to give mixed case such as "VarChar(50)" and "Integer".
    const char *expected;
    // The declaration the driver reports beside the type.
    const char *typeName = "";
};

// The reported declaration can outweigh size and decimals: with size 28 and 6 decimals, "decimal"
// keeps DECIMAL(28,6) on MySQL, while "numeric" gives DECIMAL(65,30) on MySQL, bare NUMERIC on
// PostgreSQL and TEXT on SQLite. On SQLite an ftBCD of 15,2 stays NUMERIC(15,2), but 65,30 and an
// unsigned bigint become TEXT. An ftString reported as a decimal becomes an exact numeric type.
const TypeCase typeCases[] = {
    {"VarcharKeepsItsLength", TFieldType::ftWideString, 40, 0, Kind::PostgreSQL, "VARCHAR(40)"},
    {"UnsizedTextIsUnbounded", TFieldType::ftString, 0, 0, Kind::SQLite, "TEXT"},
    {"BytesOnPostgresAreBytea", TFieldType::ftBlob, 0, 0, Kind::PostgreSQL, "BYTEA"},
    {"BytesOnSqliteAreBlob", TFieldType::ftBlob, 0, 0, Kind::SQLite, "BLOB"},
    {"ExactNumberKeepsPrecisionAndScale", TFieldType::ftBCD, 10, 2, Kind::PostgreSQL, "NUMERIC(10,2)"},
    {"FloatOnPostgres", TFieldType::ftFloat, 0, 0, Kind::PostgreSQL, "DOUBLE PRECISION"},
    {"AutoIncrementIsAPlainInteger", TFieldType::ftAutoInc, 0, 0, Kind::PostgreSQL, "INTEGER"},
    {"TimestampOnMysqlIsDatetime", TFieldType::ftDateTime, 0, 0, Kind::MySQL, "DATETIME(6)"},
    {"PortableTextIsVarcharNotPaddedChar", TFieldType::ftString, 50, 0, Kind::Generic, "VarChar(50)"},
    {"PortableIntegerHasNoLength", TFieldType::ftInteger, 0, 0, Kind::Generic, "Integer"},
    {"DecimalReportedAsTextStaysExact", TFieldType::ftString, 12, 0, Kind::PostgreSQL, "NUMERIC(12,4)",
     "DECIMAL(12,4)"},
    {"UnsizedNumericReportedAsTextTakesAnyPrecision", TFieldType::ftString, 12, 0, Kind::MySQL, "DECIMAL(65,30)",
     "decimal"},
    {"TextDeclarationStaysText", TFieldType::ftString, 12, 0, Kind::PostgreSQL, "VARCHAR(12)", "varchar(12)"},
    {"NarrowDecimalOnSqliteStaysNumeric", TFieldType::ftBCD, 15, 2, Kind::SQLite, "NUMERIC(15,2)", "decimal"},
    {"WideDecimalOnSqliteIsText", TFieldType::ftBCD, 65, 30, Kind::SQLite, "TEXT", "decimal"},
    {"UnsignedBigintOnSqliteIsText", TFieldType::ftBCD, 20, 0, Kind::SQLite, "TEXT", "bigint unsigned"},
    {"PostgresNumericOfNoPrecisionOnMysql", TFieldType::ftBCD, 28, 6, Kind::MySQL, "DECIMAL(65,30)", "numeric"},
    {"PostgresNumericOfNoPrecisionOnPostgres", TFieldType::ftBCD, 28, 6, Kind::PostgreSQL, "NUMERIC", "numeric"},
    {"PostgresNumericOfNoPrecisionOnSqlite", TFieldType::ftBCD, 28, 6, Kind::SQLite, "TEXT", "numeric"},
    {"MysqlDecimalOfThatSizeKeepsIt", TFieldType::ftBCD, 28, 6, Kind::MySQL, "DECIMAL(28,6)", "decimal"},
};

class PumpTypes : public testing::TestWithParam<TypeCase>
{
};

TEST_P(PumpTypes, NamesTheTargetsType)
{
    ColumnInfo column;
    column.fieldType = GetParam().type;
    column.size = GetParam().size;
    column.decimals = GetParam().decimals;
    column.typeName = QString::fromLatin1(GetParam().typeName);
    EXPECT_EQ(PumpTypeMap::TypeName(column, GetParam().target), QString::fromLatin1(GetParam().expected));
}

// The lambda names each instance after TypeCase::name, so a failure reads as
// Table/PumpTypes.NamesTheTargetsType/<name>.
INSTANTIATE_TEST_SUITE_P(Table, PumpTypes, testing::ValuesIn(typeCases),
                         [](const testing::TestParamInfo<TypeCase> &info) { return info.param.name; });

// Rows that every move must carry unchanged: quotes, unicode, NULLs, bytes, dates, numbers.
struct Row
{
    // Rows are read back ordered by the first column, so ids must rise in sampleRows() order for
    // expectSampleRows to pair them.
    int id;
    // A default QVariant stands for NULL in every value field; the check compares isNull() first
    // and then the converted value.
    QVariant name;
    // Given as text such as "12.50" but bound as ftBCD and compared as a double, so 12.50 must
    // read back as 12.5.
    QVariant amount;
    QVariant ratio;
    QVariant born;
    QVariant at;
    QVariant data;
};

QList<Row> sampleRows()
{
    // Row 1 has a quote in the name, a leap-day date and four bytes including a zero byte and a
    // quote; the explicit length keeps the zero byte. Row 2 has non-Latin text and a backslash
    // with every other value NULL. Row 3 has a NULL name and amount and a large negative double.
    return {
        {1, QString("O'Brien"), QString("12.50"), 0.25, QDate(2024, 2, 29),
         QDateTime(QDate(2024, 2, 29), QTime(13, 45, 10)), QByteArray("\x00\xff\x10'", 4)},
        {2, QString::fromUtf8("Zoë 日本 \\ end"), QString("-3.75"), QVariant(), QVariant(), QVariant(), QVariant()},
        {3, QVariant(), QVariant(), -1e10, QDate(1999, 12, 31), QVariant(), QByteArray()},
    };
}

class DataPumpMove : public testing::Test
{
protected:
    static void exec(TADOConnection &connection, const QString &sql)
    {
        TADOQuery query;
        query.setConnection(&connection);
        query.setSql(sql);
        query.ExecSQL();
    }

    // The sample rows into a table of the given declaration, through bound values.
    static void fill(TADOConnection &connection, const QString &table, const QString &declaration)
    {
        // declaration starts with a space and the parenthesised column list, so it is appended
        // straight after the table name.
        exec(connection, "create table " + table + declaration);
        for (const Row &row : sampleRows()) {
            TADOQuery query;
            query.setConnection(&connection);
            // Seven placeholders, one per Row field, filled in the order the parameters are
            // created below.
            query.setSql("insert into " + table + " values (?,?,?,?,?,?,?)");
            TParameters &p = query.parameters();
            const auto in = TParameterDirection::pdInput;
            // Each parameter carries an explicit field type, so a NULL QVariant is bound with the
            // same type as the non-null values of that column in other rows.
            p.createParameter("id", TFieldType::ftInteger, in, 0, row.id);
            p.createParameter("name", TFieldType::ftWideString, in, 40, row.name);
            p.createParameter("amount", TFieldType::ftBCD, in, 0, row.amount);
            p.createParameter("ratio", TFieldType::ftFloat, in, 0, row.ratio);
            p.createParameter("born", TFieldType::ftDate, in, 0, row.born);
            p.createParameter("at", TFieldType::ftDateTime, in, 0, row.at);
            p.createParameter("data", TFieldType::ftBlob, in, 0, row.data);
            query.ExecSQL();
        }
    }

    // Maps column i of the source to a target column of the same name, in source order; every test
    // here moves all columns.
    static QList<DataPump::Column> allColumns(const TADOQuery &source)
    {
        QList<DataPump::Column> columns;
        for (int i = 0; i < source.fieldCount(); ++i)
            columns.append({i, source.fields(i)->fieldName()});
        return columns;
    }

    // Date-times are compared only to the second through this format, so fractional seconds are
    // checked separately in ServerToServerKeepsFractionsDecimalsAndBackslashes.
    static inline const QString stampFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");

    // The target holds exactly the sample rows.
    static void expectSampleRows(TADOConnection &connection, const QString &table)
    {
        TADOQuery read;
        read.setConnection(&connection);
        // table is pasted into the SQL unquoted, so callers pass names that need quoting already
        // quoted, as IntoAnExistingTableWithQuotedNames does.
        read.setSql("select * from " + table + " order by 1");
        read.open();
        const QList<Row> rows = sampleRows();
        // Counts must match before the loop walks the result, because it calls next() once per
        // sample row.
        ASSERT_EQ(read.recordCount(), rows.size());
        for (const Row &row : rows) {
            SCOPED_TRACE(row.id);
            EXPECT_EQ(read.fields(0)->asInteger(), row.id);
            EXPECT_EQ(read.fields(1)->isNull(), row.name.isNull());
            EXPECT_EQ(read.fields(1)->asString(), row.name.toString());
            EXPECT_EQ(read.fields(2)->isNull(), row.amount.isNull());
            EXPECT_DOUBLE_EQ(read.fields(2)->asFloat(), row.amount.toDouble());
            EXPECT_EQ(read.fields(3)->isNull(), row.ratio.isNull());
            EXPECT_DOUBLE_EQ(read.fields(3)->asFloat(), row.ratio.toDouble());
            // An invalid QVariant gives an invalid QDate, so a NULL born must also read back as an
            // invalid date.
            EXPECT_EQ(read.fields(4)->value().toDate(), row.born.toDate());
            EXPECT_EQ(read.fields(5)->value().toDateTime().toString(stampFormat),
                      row.at.toDateTime().toString(stampFormat));
            EXPECT_EQ(read.fields(6)->isNull(), row.data.isNull());
            EXPECT_EQ(read.fields(6)->asBytes(), row.data.toByteArray());
            read.next();
        }
    }

    void openSqlite(TADOConnection &connection, const QString &file)
    {
        // The file lies in the fixture's TempDir; the same name opens the same file for the rest
        // of the test.
        connection.setConnectionString(TestDatabases::sqliteOdbcString(dir.file(file)));
        connection.open();
    }

    qint64 move(TADOQuery &source, TADOConnection &target, const QString &table, bool create)
    {
        // create asks Move to issue the create-table statement before inserting, and each line
        // Move reports is appended to log in order; tests compare the return value with the number
        // of rows moved.
        return DataPump::Move(source, target, table, allColumns(source), create,
                              [this](const QString &line) { log.append(line); });
    }

    // The sample rows from a SQLite table into a new table of the target, and back as they were.
    void moveSampleRowsFromSqlite(TADOConnection &target)
    {
        TADOConnection source;
        openSqlite(source, "source.db");
        fill(source, "t1", sqliteDeclaration);
        target.open();
        // The target must already have its connection string; it is opened here, and a table left
        // by an earlier run is dropped so the create can succeed.
        exec(target, "drop table if exists " + pgTable);
        TADOQuery query;
        query.setConnection(&source);
        query.setSql("select * from t1");
        query.open();
        EXPECT_EQ(move(query, target, pgTable, true), 3);
        expectSampleRows(target, pgTable);
    }

    TempDir dir;
    QStringList log;
    const QString sqliteDeclaration = QStringLiteral(
        " (id integer primary key, name varchar(40), amount numeric(10,2), ratio double, born date, at timestamp, "
        "data blob)");
    const QString pgDeclaration = QStringLiteral(
        " (id integer primary key, name varchar(40), amount numeric(10,2), ratio double precision, born date, "
        "at timestamp, data bytea)");
    // Used for both PostgreSQL and MariaDB tables; the process id keeps the name distinct between
    // test processes sharing a server.
    const QString pgTable = QStringLiteral("pump_%1").arg(QCoreApplication::applicationPid());
};

TEST_F(DataPumpMove, SqliteToPostgresCreatesTheTableAndKeepsEveryValue)
{
    TEVRANDI_REQUIRE_POSTGRES(server);
    TADOConnection target;
    target.setConnectionString(TestDatabases::postgresOdbcString(server));
    moveSampleRowsFromSqlite(target);
    // Four lines: the create-table statement, then one INSERT per row with its values written as
    // literals, so O'Brien appears with the quote doubled and row 3's missing values as NULL.
    ASSERT_EQ(log.size(), 4);
    EXPECT_TRUE(log[0].startsWith("SQL : Create table " + pgTable + " (")) << log[0].toStdString();
    EXPECT_TRUE(log[0].contains("BYTEA")) << log[0].toStdString();
    EXPECT_TRUE(log[1].contains("'O''Brien'")) << log[1].toStdString();
    EXPECT_TRUE(log[3].contains("NULL")) << log[3].toStdString();
    exec(target, "drop table " + pgTable);
}

TEST_F(DataPumpMove, SqliteToMariaDbCreatesTheTableAndKeepsEveryValue)
{
    TEVRANDI_REQUIRE_MARIADB(server);
    TADOConnection target;
    target.setConnectionString(TestDatabases::mariadbOdbcString(server));
    moveSampleRowsFromSqlite(target);
    ASSERT_FALSE(log.isEmpty());
    // log[0] is the create-table statement; on MariaDB the blob column must become LONGBLOB and
    // the amount column DECIMAL(65,30).
    EXPECT_TRUE(log[0].contains("LONGBLOB")) << log[0].toStdString();
    EXPECT_TRUE(log[0].contains("DECIMAL(65,30)")) << log[0].toStdString();
    exec(target, "drop table " + pgTable);
}

TEST_F(DataPumpMove, DeclaredNumericTypesStayNumericOnPostgres)
{
    TEVRANDI_REQUIRE_POSTGRES(server);
    TADOConnection source, target;
    openSqlite(source, "source.db");
    exec(source, "create table t1 (id integer, price decimal(12,4), rate numeric(6,2), big bigint, share real)");
    exec(source, "insert into t1 values (1, 12345678.1234, -1234.5, 4611686018427387904, 0.5)");
    target.setConnectionString(TestDatabases::postgresOdbcString(server));
    target.open();
    exec(target, "drop table if exists " + pgTable);
    TADOQuery query;
    query.setConnection(&source);
    query.setSql("select * from t1");
    query.open();

    EXPECT_EQ(move(query, target, pgTable, true), 1);
    ASSERT_FALSE(log.isEmpty());
    // The whole create statement is pinned: both declared decimals become bare NUMERIC, bigint
    // stays BIGINT and real becomes DOUBLE PRECISION. The column list ends with a space before the
    // closing parenthesis.
    EXPECT_EQ(log[0], "SQL : Create table " + pgTable +
                          " (id INTEGER,price NUMERIC,rate NUMERIC,big BIGINT,share DOUBLE PRECISION )");
    TADOQuery read;
    read.setConnection(&target);
    // The values are cast to text on PostgreSQL, so the check compares the stored digits as
    // strings.
    read.setSql("select price::text, rate::text, big::text from " + pgTable);
    read.open();
    EXPECT_EQ(read.fields(0)->asString(), "12345678.1234");
    EXPECT_EQ(read.fields(1)->asString(), "-1234.5");
    EXPECT_EQ(read.fields(2)->asString(), "4611686018427387904");
    exec(target, "drop table " + pgTable);
}

TEST_F(DataPumpMove, PostgresToSqliteCreatesTheTableAndKeepsEveryValue)
{
    TEVRANDI_REQUIRE_POSTGRES(server);
    TADOConnection source, target;
    source.setConnectionString(TestDatabases::postgresOdbcString(server));
    source.open();
    exec(source, "drop table if exists " + pgTable);
    // Filled on PostgreSQL with its own declaration (double precision, bytea), then moved into a
    // new SQLite table named copied.
    fill(source, pgTable, pgDeclaration);
    openSqlite(target, "target.db");
    TADOQuery query;
    query.setConnection(&source);
    query.setSql("select * from " + pgTable + " order by id");
    query.open();

    EXPECT_EQ(move(query, target, "copied", true), 3);
    expectSampleRows(target, "copied");
    exec(source, "drop table " + pgTable);
}

// Fractions of a second, exact decimals and backslashes, between the two servers both ways.
TEST_F(DataPumpMove, ServerToServerKeepsFractionsDecimalsAndBackslashes)
{
    TEVRANDI_REQUIRE_POSTGRES(pg);
    TEVRANDI_REQUIRE_MARIADB(maria);
    TADOConnection postgres, mariadb;
    postgres.setConnectionString(TestDatabases::postgresOdbcString(pg));
    postgres.open();
    mariadb.setConnectionString(TestDatabases::mariadbOdbcString(maria));
    mariadb.open();
    const QString from = pgTable + "_from";
    const QString to = pgTable + "_to";
    struct Way
    {
        TADOConnection *source;
        TADOConnection *target;
        QString declaration;
        QString text;
    };
    // Each way creates the source table with that server's types; text is the query that flattens
    // a row into one id|at|price|note string on that server.
    const Way ways[] = {
        {&postgres, &mariadb, " (id integer, at timestamp(6), price numeric(20,6), note text)",
         "select id || '|' || at::text || '|' || price::text || '|' || note from %1 order by id"},
        {&mariadb, &postgres, " (id integer, at datetime(6), price decimal(20,6), note text)",
         "select concat_ws('|', id, cast(at as char), cast(price as char), note) from %1 order by id"},
    };
    for (const Way &way : ways) {
        // Both tables are dropped on both servers before and after each way, so the second way
        // starts clean whichever server the first one wrote to.
        for (TADOConnection *connection : {way.source, way.target}) {
            exec(*connection, "drop table if exists " + from);
            exec(*connection, "drop table if exists " + to);
        }
        exec(*way.source, "create table " + from + way.declaration);
        // MariaDB reads a backslash in a string literal as an escape, so its literal doubles it;
        // PostgreSQL takes the backslash as written, so both sources store back\slash with one
        // backslash.
        exec(*way.source, "insert into " + from + " values (1, '2024-05-06 07:08:09.123456', 12345678901234.123456, " +
                              (way.source == &mariadb ? "'back\\\\slash'" : "'back\\slash'") +
                              "),"
                              " (2, '1999-12-31 23:59:59.000001', -0.000001, 'it''s')");
        TADOQuery query;
        query.setConnection(way.source);
        query.setSql("select * from " + from + " order by id");
        query.open();
        // Cleared for each way, so a failure message shows only that way's log.
        log.clear();
        EXPECT_EQ(move(query, *way.target, to, true), 2) << log.join('\n').toStdString();
        // The check runs on the target, so the flattening query is picked by which server the
        // target is, not by the way's own text.
        const QString check = way.target == &postgres ? ways[0].text : ways[1].text;
        TADOQuery read;
        read.setConnection(way.target);
        read.setSql(check.arg(to));
        read.open();
        QStringList rows;
        for (; !read.eof(); read.next())
            rows << read.fields(0)->asString();
        // Both timestamps keep six fractional digits, and both prices keep six decimals, including
        // -0.000001.
        EXPECT_EQ(rows, (QStringList{"1|2024-05-06 07:08:09.123456|12345678901234.123456|back\\slash",
                                     "2|1999-12-31 23:59:59.000001|-0.000001|it's"}))
            << log.join('\n').toStdString();
        for (TADOConnection *connection : {way.source, way.target}) {
            exec(*connection, "drop table if exists " + from);
            exec(*connection, "drop table if exists " + to);
        }
    }
}

// Infinity and NaN move like any other double.
TEST_F(DataPumpMove, InfiniteDoublesMoveFromPostgresToSqlite)
{
    TEVRANDI_REQUIRE_POSTGRES(server);
    TADOConnection source, target;
    source.setConnectionString(TestDatabases::postgresOdbcString(server));
    source.open();
    openSqlite(target, "target.db");
    TADOQuery query;
    query.setConnection(&source);
    query.setSql("select 1 as id, 'Infinity'::float8 as a, '-Infinity'::float8 as b, 1.5::float8 as c");
    query.open();
    // With create true, specials gets columns id, a, b and c built from the query's float8
    // columns.
    EXPECT_EQ(move(query, target, "specials", true), 1) << log.join('\n').toStdString();
    QProcess sqlite;
    // The file is read with the sqlite3 command-line client rather than through ODBC; a > 1e308
    // and b < -1e308 print 1 for positive and negative infinity, and c must print as 1.5.
    sqlite.start("sqlite3", {dir.file("target.db"), "select a > 1e308, b < -1e308, c from specials"});
    ASSERT_TRUE(sqlite.waitForFinished(30000));
    EXPECT_EQ(sqlite.readAllStandardOutput().trimmed().toStdString(), "1|1|1.5");
}

// Every value of a SQLite table as the sqlite3 client quotes it, with its kind: quote() writes a real to every
// digit it needs.
QString quotedValues(const QString &file, const QString &table)
{
    QProcess client;
    // typeof() gives each value's storage class and quote() its literal form, with columns joined
    // by pipes and rows by lines, so two tables give equal output only when every value has the
    // same kind and text.
    client.start("sqlite3", {file, "SELECT typeof(i), quote(i), typeof(r), quote(r), typeof(d), quote(d), typeof(k), "
                                   "quote(k), typeof(b), quote(b) FROM " +
                                       table + " ORDER BY id"});
    client.waitForFinished(30000);
    return QString::fromUtf8(client.readAllStandardOutput());
}

// Text in an INTEGER column, a real in a DATE column, 1 beside '1' in a column of no type and reals of seventeen
// digits arrive as they were stored.
TEST_F(DataPumpMove, SqliteValuesKeepTheirKindAndDigits)
{
    // k has no declared type, so the insert below can put an integer, a text and a blob in it.
    const QString declaration = " (id integer, i integer, r real, d date, k, b blob)";
    TADOConnection source;
    openSqlite(source, "mixed.db");
    exec(source, "create table mixed" + declaration);
    // Row 1 puts text in the integer column and a string in the date column; row 2 puts a real in
    // the integer column and an integer in the date column; row 3 puts a text in the real column
    // and blobs in k and b.
    exec(source, "insert into mixed values (1, 'text in int', 3.141592653589793, 'abc', 1, 'blobtext'), "
                 "(2, 1.5, 0.30000000000000004, 20240229, '1', 3), (3, 1e20, 'x', 2.5, x'31', x'00ff')");
    TADOConnection target;
    openSqlite(target, "copy.db");
    // The target table has the same declaration so that its columns apply the same affinities as
    // the source's.
    exec(target, "create table copy" + declaration);
    TADOQuery query;
    query.setConnection(&source);
    query.setSql("select * from mixed order by id");
    query.open();
    // create is false, so Move only inserts into the table made above.
    EXPECT_EQ(move(query, target, "copy", false), 3);
    EXPECT_EQ(quotedValues(dir.file("copy.db"), "copy").toStdString(),
              quotedValues(dir.file("mixed.db"), "mixed").toStdString());
}

TEST_F(DataPumpMove, IntoAnExistingTableWithQuotedNames)
{
    TADOConnection source, target;
    openSqlite(source, "source.db");
    fill(source, "t1", sqliteDeclaration);
    openSqlite(target, "target.db");
    // The table name holds a space, so it is created quoted here while Move is given it unquoted
    // and must quote it in its INSERT.
    exec(target, "create table \"my table\"" + sqliteDeclaration);
    TADOQuery query;
    query.setConnection(&source);
    query.setSql("select * from t1");
    query.open();

    EXPECT_EQ(move(query, target, "my table", false), 3);
    // expectSampleRows pastes the name into SQL, so it is passed already quoted.
    expectSampleRows(target, "\"my table\"");
    EXPECT_TRUE(log[0].startsWith("INSERT INTO \"my table\" (")) << log[0].toStdString();
}

TEST_F(DataPumpMove, AFailingRowEndsTheMoveAndKeepsTheRowsBefore)
{
    TADOConnection source, target;
    openSqlite(source, "source.db");
    // t1 has no key, so the duplicate id 2 is accepted in the source; t2 declares id as its
    // primary key, so the third row fails there.
    exec(source, "create table t1 (id integer, name varchar(10))");
    for (const char *values : {"(1, 'a')", "(2, 'b')", "(2, 'again')", "(3, 'c')"})
        exec(source, QString("insert into t1 values ") + values);
    openSqlite(target, "target.db");
    exec(target, "create table t2 (id integer primary key, name varchar(10))");
    TADOQuery query;
    query.setConnection(&source);
    query.setSql("select * from t1");
    query.open();

    // The failure of one insert must surface as a thrown exception instead of the row being
    // skipped.
    EXPECT_THROW(move(query, target, "t2", false), std::exception);
    TADOQuery read;
    read.setConnection(&target);
    read.setSql("select count(*) from t2");
    read.open();
    EXPECT_EQ(read.fields(0)->asInteger(), 2) << "the rows before the failing one stay";
    // Three INSERT lines, the third being the one that failed, then a line naming the failing row
    // by its 1-based position.
    ASSERT_EQ(log.size(), 4);
    EXPECT_TRUE(log[2].contains("'again'")) << "the failing statement is logged";
    EXPECT_TRUE(log[3].startsWith("Row 3 was not inserted: ")) << log[3].toStdString();
}

TEST_F(DataPumpMove, AnEmptyQueryRunsOnlyTheCreateTable)
{
    TADOConnection source, target;
    openSqlite(source, "source.db");
    exec(source, "create table t1 (id integer, name varchar(10))");
    openSqlite(target, "target.db");
    TADOQuery query;
    query.setConnection(&source);
    query.setSql("select * from t1");
    query.open();

    // With no rows and create false, nothing is run or logged; with create true only the create
    // statement runs, leaving t2 with the source's columns and no rows.
    EXPECT_EQ(move(query, target, "t2", false), 0);
    EXPECT_TRUE(log.isEmpty());
    EXPECT_EQ(move(query, target, "t2", true), 0);
    // Columns are joined by commas with no spaces, varchar(10) keeps its length, and a space comes
    // before the closing parenthesis.
    EXPECT_EQ(log, QStringList({"SQL : Create table t2 (id INTEGER,name VARCHAR(10) )"}));
    QStringList fields;
    target.GetFieldNames("t2", fields);
    EXPECT_EQ(fields, QStringList({"id", "name"}));
}

} // namespace
