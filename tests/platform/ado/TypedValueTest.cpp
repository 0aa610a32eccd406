/*
 * Checks, for each driver, how text bound to a typed parameter becomes a column value, and how
 * column names outside ASCII come back. In the typed-value tests the fixture's connection writes
 * with a parameterised command, and storedTexts opens a second connection that casts the column to
 * text in SQL. The result is therefore the database's own text, not a TField conversion. Each case
 * empties the table first, so a refused case must leave no row behind. The column-name test builds
 * its own connection per driver, creates the table, and compares the names from a result with
 * those from the schema catalogue.
 */
#include "platform/ado/Odbc.h"
#include "platform/ado/TADODataSet.h"
#include "platform/ado/TADOQuery.h"
#include "tests/platform/ado/AdoDatabaseFixture.h"

#include <QFile>
#include <QProcess>

namespace {

// Text typed for a column reaches it as the column's type, or is refused before anything is written.
struct TypedCase
{
    // Label for SCOPED_TRACE, and one of the columns i, f, d, ts, tm, n or b that the test
    // creates.
    const char *name;
    const char *column;
    // Field type given to the parameter, which decides how the text is converted.
    TFieldType type;
    // Text bound as the parameter value. Surrounding blanks are allowed, as " 12 " storing "12"
    // shows.
    const char *typed;
    // The stored value as the database itself writes it as text; nullptr: refused.
    const char *stored;
    // Where MariaDB writes it otherwise.
    const char *storedByMariaDb = nullptr;
};

// A refused case has a null stored text, for example "1.5" for an integer column, or the
// nonexistent day "2023-02-30". Where MariaDB formats the cast differently, storedByMariaDb holds
// its six-digit fraction. For TimeBeyondADay it also turns a refusal into success, because stored
// is null but storedByMariaDb is set.
const TypedCase typedCases[] = {
    {"Integer", "i", TFieldType::ftInteger, " 12 ", "12"},
    {"IntegerFromLetters", "i", TFieldType::ftInteger, "abc", nullptr},
    {"IntegerWithDecimals", "i", TFieldType::ftInteger, "1.5", nullptr},
    {"Float", "f", TFieldType::ftFloat, "2.5", "2.5"},
    {"FloatFromLetters", "f", TFieldType::ftFloat, "abc", nullptr},
    {"Date", "d", TFieldType::ftDate, "2024-02-29", "2024-02-29"},
    {"DateThatDoesNotExist", "d", TFieldType::ftDate, "2023-02-30", nullptr},
    {"DateFromLetters", "d", TFieldType::ftDate, "someday", nullptr},
    {"TimestampWithMicroseconds", "ts", TFieldType::ftDateTime, "2024-05-06 07:08:09.123456",
     "2024-05-06 07:08:09.123456"},
    {"TimestampWithT", "ts", TFieldType::ftDateTime, "2024-05-06T07:08:09", "2024-05-06 07:08:09",
     "2024-05-06 07:08:09.000000"},
    {"TimestampOutOfRange", "ts", TFieldType::ftDateTime, "2024-13-01 00:00", nullptr},
    {"Time", "tm", TFieldType::ftTime, "07:08:09", "07:08:09", "07:08:09.000000"},
    {"TimeWithMicroseconds", "tm", TFieldType::ftTime, "07:08:09.25", "07:08:09.25", "07:08:09.250000"},
    {"TimeOutOfRange", "tm", TFieldType::ftTime, "07:61", nullptr},
    // Durations, which MariaDB's TIME holds and the others refuse.
    {"TimeBeyondADay", "tm", TFieldType::ftTime, "100:00:00", nullptr, "100:00:00.000000"},
    {"NegativeTime", "tm", TFieldType::ftTime, "-01:02:03.5", nullptr, "-01:02:03.500000"},
    {"Decimal", "n", TFieldType::ftBCD, "12.34", "12.34"},
    {"DecimalFromLetters", "n", TFieldType::ftBCD, "12,3x", nullptr},
    {"BooleanFromLetters", "b", TFieldType::ftBoolean, "maybe", nullptr},
};

// Adds a column type that keeps a fractional second and a reader that reports what the database
// holds. byEngine picks one of its three spellings for the driver under test.
class TypedValueTest : public AdoDatabaseTest
{
protected:
    // A timestamp column that keeps microseconds.
    QString timestamp() const { return byEngine("timestamp", "timestamp", "datetime(6)"); }

    // What a separate connection reads, as the database casts it to text.
    QStringList storedTexts(const QString &table, const QString &column)
    {
        // Opens a connection of its own on the fixture's connection string, separate from the one
        // that wrote.
        TADOConnection reader;
        reader.setConnectionString(m_connectionString);
        reader.open();
        TADOQuery query;
        query.setConnection(&reader);
        // The CAST makes the database format the value. The width of 40 leaves room for the
        // longest expected text, "2024-05-06 07:08:09.123456", which is 26 characters.
        query.setSql(QString("SELECT CAST(%1 AS %3) FROM %2")
                         .arg(column, table, byEngine("varchar(40)", "varchar(40)", "char(40)")));
        query.open();
        QStringList texts;
        // Gives an empty list when the table has no row, which is how a refused insert is
        // confirmed.
        for (query.first(); !query.eof(); query.next())
            texts << query.fields(0)->asString();
        return texts;
    }
};

TEST_P(TypedValueTest, TextIsStoredAsTheColumnTypeOrRefused)
{
    const QString t = table("typed");
    // Column names match TypedCase::column, and the declared types follow the engine through
    // timestamp() and byEngine.
    exec(QString("CREATE TABLE %1 (i integer, f double precision, d date, ts %2, tm %3, n numeric(10,2), b boolean)")
             .arg(t, timestamp(), byEngine("time", "time", "time(6)")));
    for (const TypedCase &c : typedCases) {
        SCOPED_TRACE(c.name);
        // Clears the rows of the previous case, so the reader sees at most this case's single row.
        exec("DELETE FROM " + t);
        TADOCommand insert(&connection);
        insert.setCommandText(QString("INSERT INTO %1 (%2) VALUES (?)").arg(t, c.column));
        insert.parameters().createParameter(c.column, c.type, TParameterDirection::pdInput, 0, QString(c.typed));
        // Uses the MariaDB text only on MariaDB and only when the case has one; otherwise it uses
        // the common stored text.
        const char *stored = isMariaDb() && c.storedByMariaDb ? c.storedByMariaDb : c.stored;
        if (stored) {
            // execute returns the number of rows affected, which is one for a stored value.
            EXPECT_EQ(insert.execute(), 1);
            EXPECT_EQ(storedTexts(t, c.column), QStringList{stored});
            continue;
        }
        // A refused value must raise EADOError, and its message must name both the column and the
        // typed text, for example "i" and "abc".
        try {
            insert.execute();
            ADD_FAILURE() << "stored without an error";
        } catch (const EADOError &e) {
            EXPECT_TRUE(e.message().contains(c.column)) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QString(c.typed))) << e.message().toStdString();
        }
        EXPECT_TRUE(storedTexts(t, c.column).isEmpty());
    }
}

TEST_P(TypedValueTest, MicrosecondsSurviveReadingAndFindTheRowAgain)
{
    const QString t = table("micro");
    exec(QString("CREATE TABLE %1 (ts %2, name varchar(10))").arg(t, timestamp()));
    // The two rows differ only after the third fractional digit. A timestamp cut to milliseconds
    // would match row b instead of row a.
    exec(QString("INSERT INTO %1 VALUES ('2024-05-06 07:08:09.123456', 'a')").arg(t));
    exec(QString("INSERT INTO %1 VALUES ('2024-05-06 07:08:09.123', 'b')").arg(t));
    TADOQuery read;
    read.setConnection(&connection);
    read.setSql(QString("SELECT ts, name FROM %1 ORDER BY name").arg(t));
    read.open();
    ASSERT_EQ(read.recordCount(), 2);
    // Both the value text and the display text keep all six fractional digits.
    EXPECT_EQ(read.fields(0)->asString(), "2024-05-06 07:08:09.123456");
    EXPECT_EQ(read.fields(0)->displayText(), "2024-05-06 07:08:09.123456");
    const QString text = read.fields(0)->asString();
    read.close();

    // The text read back finds exactly its row, not the one a millisecond away.
    TADOQuery find;
    find.setConnection(&connection);
    find.setSql(QString("SELECT name FROM %1 WHERE ts = ?").arg(t));
    // Binds the text that was just read back as a datetime, so the lookup only finds row a if the
    // microseconds survive the round trip.
    find.parameters().createParameter("ts", TFieldType::ftDateTime, TParameterDirection::pdInput, 0, text);
    find.open();
    ASSERT_EQ(find.recordCount(), 1);
    EXPECT_EQ(find.fields(0)->asString(), "a");
}

// Column names outside ASCII, as a result names them and as the catalogue lists them.
class ColumnNameTest : public testing::TestWithParam<std::tuple<Driver, const char *>>
{
};

// The parameter pairs a driver with a UTF-8 name. SQLite uses a file in a temporary folder, and
// the other drivers need a running server.
TEST_P(ColumnNameTest, NamesOutsideAsciiArriveWhole)
{
    const QString name = QString::fromUtf8(std::get<1>(GetParam()));
    const bool sqlite = std::get<0>(GetParam()) == Driver::SQLite;
    TempDir dir;
    QString connectionString = TestDatabases::sqliteOdbcString(dir.file("names.db"));
    const bool mariadb = std::get<0>(GetParam()) == Driver::MariaDB;
    // size counts UTF-16 units and toUcs4 counts code points, so they differ only for surrogate
    // pairs. For example, "😀" gives 2 against 1.
    if (mariadb && name.size() != name.toUcs4().size())
        GTEST_SKIP() << "MariaDB identifiers hold characters of the Basic Multilingual Plane only";
    if (mariadb) {
        TEVRANDI_REQUIRE_MARIADB(server);
        connectionString = TestDatabases::mariadbOdbcString(server);
    } else if (!sqlite) {
        TEVRANDI_REQUIRE_POSTGRES(server);
        connectionString = TestDatabases::postgresOdbcString(server);
    }
    // Quotes the identifier with backticks on MariaDB and with double quotes elsewhere.
    const QString quoted = mariadb ? '`' + name + '`' : '"' + name + '"';
    // The table name is ASCII: the hash of the column name in hexadecimal, plus the process id.
    // This keeps the three names and concurrent runs apart.
    const QString t = QString("names_%1_%2").arg(qHash(name), 0, 16).arg(QCoreApplication::applicationPid());
    const QString create = QString("CREATE TABLE %1 (%2 integer, b integer)").arg(t, quoted);
    if (sqlite) {
        // SQLite's own client makes the table, so the names are its own bytes whatever our statements do.
        QProcess client;
        client.start("sqlite3", {dir.file("names.db"), create});
        ASSERT_TRUE(client.waitForFinished());
        ASSERT_EQ(client.exitCode(), 0) << client.readAllStandardError().toStdString();
    }
    TADOConnection connection;
    connection.setConnectionString(connectionString);
    connection.open();
    TADOCommand command(&connection);
    if (!sqlite) {
        // Drops any table of that name left by an earlier run before creating it.
        command.setCommandText(QString("DROP TABLE IF EXISTS %1").arg(t));
        command.execute();
        command.setCommandText(create);
        command.execute();
    }
    TADOQuery table;
    table.setConnection(&connection);
    table.setSql("SELECT * FROM " + t);
    table.open();
    ASSERT_EQ(table.fieldCount(), 2);
    EXPECT_EQ(table.fields(0)->fieldName(), name);
    EXPECT_EQ(table.fields(1)->fieldName(), "b");
    table.close();
    TADODataSet columns;
    // Only the table restriction is set; catalog and schema stay empty.
    connection.OpenSchema(TSchemaInfo::siColumns, {QString(), QString(), t}, columns);
    QStringList listed;
    for (columns.first(); !columns.eof(); columns.next())
        listed << columns.fieldByName("COLUMN_NAME")->asString();
    // The catalogue must list the columns in the order they were declared.
    EXPECT_EQ(listed, (QStringList{name, "b"}));
    columns.close();
    command.setCommandText(QString("DROP TABLE %1").arg(t));
    command.execute();
}

INSTANTIATE_TEST_SUITE_P(Drivers, TypedValueTest, kAllDrivers, driverName);
// Combine varies the name fastest, so index % 3 is the name's position. The suffix stands in for
// the name, which cannot appear in a test name.
INSTANTIATE_TEST_SUITE_P(Names, ColumnNameTest, testing::Combine(kAllDrivers, testing::Values("é", "Ünïcödé_表", "😀")),
                         [](const auto &info) {
                             return driverName(testing::TestParamInfo<Driver>(std::get<0>(info.param), 0)) + "_" +
                                    std::to_string(info.index % 3);
                         });

} // namespace
