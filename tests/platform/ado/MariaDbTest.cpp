#include "AdoDatabaseFixture.h"

#include "platform/ado/TADOQuery.h"

#include <QProcess>

namespace {

// What only MariaDB has: routine bodies with ";" inside, TIME as a duration, databases as owners.
using MariaDbTest = AdoDatabaseTest;

// The mariadb client's answer to one query, as the reference for what the server holds.
QString clientAnswer(const TestDatabases::MariaDbServer &server, const QString &sql)
{
    QProcess client;
    client.setProcessEnvironment(TestDatabases::clientEnvironment(server));
    client.start("mariadb", QStringList{"--no-defaults", "--batch", "--skip-column-names", "--raw"} +
                                TestDatabases::clientLogin(server) + QStringList{"-e", sql});
    client.waitForFinished(30000);
    return QString::fromUtf8(client.readAllStandardOutput()).trimmed();
}

TEST_P(MariaDbTest, StatementsWithSemicolonsInsideRunWhole)
{
    const QString t = table("esc");
    exec(QString("CREATE TABLE %1 (id int, v varchar(10))").arg(t));
    const struct
    {
        const char *name;
        QString sql;
    } cases[] = {
        {"Trigger",
         QString("CREATE TRIGGER %1_tv BEFORE UPDATE ON %1 FOR EACH ROW BEGIN SET @a = 1; SET @b = 2; END").arg(t)},
        {"Procedure", QString("CREATE PROCEDURE %1_p() BEGIN SELECT 1; SELECT 2; END").arg(t)},
        {"Call", QString("CALL %1_p()").arg(t)},
        {"TwoInserts", QString("INSERT INTO %1 VALUES (1, 'a'); INSERT INTO %1 VALUES (2, 'b;c')").arg(t)},
        {"UpdateFiresTrigger", QString("UPDATE %1 SET v = 'x' WHERE id = 1").arg(t)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TADOQuery query;
        query.setConnection(&connection);
        query.setSql(c.sql);
        EXPECT_NO_THROW(query.ExecSQL());
    }
    TADOQuery check;
    check.setConnection(&connection);
    check.setSql(QString("SELECT count(*) AS n, @a AS a, @b AS b, max(v) AS v FROM %1").arg(t));
    check.open();
    EXPECT_EQ(check.fieldByName("n")->asInteger(), 2);
    EXPECT_EQ(check.fieldByName("a")->asString(), "1");
    EXPECT_EQ(check.fieldByName("b")->asString(), "2");
    EXPECT_EQ(check.fieldByName("v")->asString(), "x");
    // A query whose first statement gives no rows opens on the first result set.
    check.setSql(QString("SET @c = 3; SELECT @c AS c").arg(t));
    check.open();
    EXPECT_EQ(check.fieldByName("c")->asString(), "3");
    exec(QString("DROP PROCEDURE %1_p").arg(t));
}

// TIME is a duration on MariaDB: hours past 24, negative values and fractions, as the client shows them.
TEST_P(MariaDbTest, TimeValuesBeyondADayAndFractionsReadWhole)
{
    const char *literals[] = {"cast('25:00:00' as time)",           "cast('-838:59:59' as time)",
                              "cast('838:59:59' as time)",          "cast('12:34:56.789' as time(3))",
                              "cast('-00:00:01.5' as time(1))",     "cast('01:02:03' as time)",
                              "cast('23:59:59.999999' as time(6))", "cast(null as time)"};
    for (const char *literal : literals) {
        SCOPED_TRACE(literal);
        const QString sql = QString("SELECT %1 AS v").arg(literal);
        TADOQuery query;
        query.setConnection(&connection);
        query.setSql(sql);
        ASSERT_NO_THROW(query.open());
        TField *v = query.fieldByName("v");
        EXPECT_EQ(v->dataType(), TFieldType::ftTime);
        const QString reference = clientAnswer(*m_mariadb, sql);
        ASSERT_FALSE(reference.isEmpty()) << "the mariadb client gave no answer";
        EXPECT_EQ(v->isNull() ? QString("NULL") : v->asString(), reference);
    }
    // A column read in blocks, sorted as durations, with the fraction's declared digits as the client shows them.
    const QString t = table("times");
    exec(QString("CREATE TABLE %1 (v time(6))").arg(t));
    exec(QString("INSERT INTO %1 VALUES ('100:00:00'), ('-1:00:00'), ('00:00:00.000001'), (NULL)").arg(t));
    TADOQuery query;
    query.setConnection(&connection);
    query.setSql(QString("SELECT v FROM %1 ORDER BY v").arg(t));
    query.open();
    QStringList values;
    for (query.first(); !query.eof(); query.next())
        values << query.fields(0)->asString();
    EXPECT_EQ(values, (QStringList{"", "-01:00:00.000000", "00:00:00.000001", "100:00:00.000000"}));
}

// Long texts beside short ones in one result: each row gets its own value, as the client shows it.
TEST_P(MariaDbTest, LongTextsOfEveryRowReadWhole)
{
    const QString t = table("long");
    exec(QString("CREATE TABLE %1 (id int, v longtext)").arg(t));
    exec(QString("INSERT INTO %1 VALUES (1, 'short'), (2, repeat('x', 5000)), (3, NULL), (4, repeat('yz', 40000))")
             .arg(t));
    const QString sql = QString("SELECT id, v FROM %1 ORDER BY id").arg(t);
    TADOQuery query;
    query.setConnection(&connection);
    query.setSql(sql);
    query.open();
    QStringList values;
    for (query.first(); !query.eof(); query.next())
        values << query.fields(0)->asString() + "\t" +
                      (query.fields(1)->isNull() ? "NULL" : query.fields(1)->asString());
    EXPECT_EQ(values.join('\n'), clientAnswer(*m_mariadb, sql));
}

// The owner part of a name is a database; names without one stay in the connection's own database.
TEST_P(MariaDbTest, CatalogueCallsTakeTheDatabaseAsOwner)
{
    const QString mine = table("mine");
    const QString other = QString("tv_other_%1").arg(QCoreApplication::applicationPid());
    exec(QString("CREATE TABLE %1 (a int, b int)").arg(mine));
    exec("DROP DATABASE IF EXISTS " + other);
    exec("CREATE DATABASE " + other);
    exec(QString("CREATE TABLE %1.elsewhere (x int, y int, z int)").arg(other));
    QStringList names;
    connection.GetTableNames(names);
    EXPECT_TRUE(names.contains(mine));
    EXPECT_FALSE(names.contains("elsewhere"));
    connection.GetFieldNames(other + ".elsewhere", names);
    EXPECT_EQ(names, (QStringList{"x", "y", "z"}));
    connection.GetFieldNames(m_mariadb->database + "." + mine, names);
    EXPECT_EQ(names, (QStringList{"a", "b"}));
    // USE moves the connection, and the lists follow it.
    exec("USE " + other);
    connection.GetTableNames(names);
    EXPECT_EQ(names, QStringList{"elsewhere"});
    exec("USE " + m_mariadb->database);
    exec("DROP DATABASE " + other);
}

// Text arrives as UTF-8 from the driver: accents, symbols, characters beyond the BMP, values longer than their
// bound buffer, and columns in another character set read as the client shows them.
TEST_P(MariaDbTest, TextReadsAsTheClientShowsIt)
{
    const QString t = table("txt");
    exec(QString("CREATE TABLE %1 (id int, v varchar(20) CHARACTER SET utf8mb4, l longtext CHARACTER SET utf8mb4, "
                 "w varchar(10) CHARACTER SET latin1)")
             .arg(t));
    const struct
    {
        const char *name;
        const char *v; // UTF-8
        int repeat;    // of v, for l
    } cases[] = {
        {"Ascii", "plain", 1},
        {"Accents", "\xC3\xA9t\xC3\xA9", 1},
        {"Euro", "\xE2\x82\xAC 5", 1},
        {"Emoji", "\xF0\x9F\x98\x80!", 1},
        {"LongCyrillic", "\xD0\xB6", 6000},
        {"Empty", "", 1},
    };
    int id = 0;
    for (const auto &c : cases) {
        const QString v = QString::fromUtf8(c.v);
        exec(QString("INSERT INTO %1 VALUES (%2, '%3', '%4', 'caf\xC3\xA9')")
                 .arg(t)
                 .arg(++id)
                 .arg(v, v.repeated(c.repeat)));
    }
    const QString sql = QString("SELECT v, l, w FROM %1 ORDER BY id").arg(t);
    TADOQuery query;
    query.setConnection(&connection);
    query.setSql(sql);
    query.open();
    const QStringList reference = clientAnswer(*m_mariadb, sql).split('\n');
    ASSERT_EQ(reference.size(), int(std::size(cases)));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList expected = reference.at(query.recNo() - 1).split('\t');
        ASSERT_EQ(expected.size(), 3);
        EXPECT_EQ(query.fieldByName("v")->asString(), expected.at(0));
        EXPECT_EQ(query.fieldByName("l")->asString(), expected.at(1));
        EXPECT_EQ(query.fieldByName("w")->asString(), expected.at(2));
        query.next();
    }
}

// Each column type reads as the server's client prints it: unsigned values past the signed range, exact
// decimals, enum, set, year, JSON, UUID, addresses, and zero dates and days past a month's end where the SQL mode
// lets them in.
TEST_P(MariaDbTest, EveryTypeReadsAsTheClientShowsIt)
{
    exec("SET SESSION sql_mode = 'STRICT_TRANS_TABLES,ALLOW_INVALID_DATES'");
    expectValuesAsTheClientShows(
        table("types"),
        {
            {"bigint unsigned", "18446744073709551615"},
            {"int unsigned", "4294967295"},
            {"tinyint unsigned", "255"},
            {"smallint", "-32768"},
            {"mediumint unsigned", "16777215"},
            {"bigint", "-9223372036854775808"},
            {"decimal(65,30)", "12345678901234567890123456789012345.123456789012345678901234567891"},
            {"double", "123456789.125"},
            {"float", "3.14"},
            {"year", "2155"},
            {"enum('a','b c')", "'b c'"},
            {"set('x','y','z')", "'x,z'"},
            {"json", "'{\"k\": [1, 2.5, \"v\"]}'"},
            {"uuid", "'123e4567-e89b-12d3-a456-426614174000'"},
            {"inet6", "'2001:db8::1'"},
            {"date", "'9999-12-31'"},
            {"datetime(6)", "'1000-01-01 00:00:00.000001'"},
            {"time", "'-838:59:59'"},
            {"char(3)", "'ab'"},
            {"bool", "true"},
            {"date", "'0000-00-00'"},
            {"datetime", "'0000-00-00 00:00:00'"},
            {"datetime(6)", "'0000-00-00 00:00:00'"},
            {"date", "'2020-00-15'"},
            {"date", "'2021-02-31'"},
            {"datetime(3)", "'2020-04-00 10:11:12.5'"},
            {"timestamp", "'0000-00-00 00:00:00'"},
            {"date", "'2024-02-29'"},
            {"datetime(6)", "'2024-05-06 07:08:09.000123'"},
            {"datetime", "'0000-00-00 10:11:12'"},
            {"datetime(6)", "'0000-00-00 10:11:12.5'"},
            {"datetime(3)", "'0000-00-00 00:00:00.001'"},
            {"year", "0"},
            {"year", "1901"},
            {"datetime(6)", "'2020-01-02 03:04:05.5'"},
            {"datetime(3)", "'2020-01-02 03:04:05'"},
            {"datetime", "'2020-01-02 03:04:05'"},
            {"time(6)", "'10:00:05.5'"},
            {"time(2)", "'-838:59:59'"},
            {"time", "'00:00:00'"},
            {"timestamp(6)", "'2020-01-01 00:00:05.5'"},
            {"timestamp(1)", "'1970-01-01 00:00:01'"},
        },
        [this](const QString &sql) { return clientAnswer(*m_mariadb, sql).split('\t'); });
}

// BIT(n) and BINARY(n) show their bytes as the client does with --binary-as-hex (the grid writes hexadecimal
// without the 0x), as VARBINARY does, not as a BLOB.
TEST_P(MariaDbTest, BitsAndFixedBinariesShowTheirBytes)
{
    const QString t = table("bits");
    exec(QString("CREATE TABLE %1 (b bit(5), w bit(64), f binary(4), v varbinary(4))").arg(t));
    exec(QString("INSERT INTO %1 VALUES (b'10101', b'1111111111111111111111111111111111111111111111111111111111111110',"
                 " 'ab', 'xy')")
             .arg(t));
    const QString sql = QString("SELECT * FROM %1").arg(t);
    TADOQuery query;
    query.setConnection(&connection);
    query.setSql(sql);
    query.open();
    QProcess client;
    client.setProcessEnvironment(TestDatabases::clientEnvironment(*m_mariadb));
    client.start("mariadb", QStringList{"--no-defaults", "--batch", "--skip-column-names", "--binary-as-hex"} +
                                TestDatabases::clientLogin(*m_mariadb) + QStringList{"-e", sql});
    client.waitForFinished(30000);
    const QStringList expected = QString::fromUtf8(client.readAllStandardOutput()).trimmed().split('\t');
    ASSERT_EQ(expected.size(), query.fieldCount());
    for (int i = 0; i < query.fieldCount(); ++i)
        EXPECT_EQ(("0x" + query.fields(i)->displayText()).toStdString(), expected.at(i).toStdString());
}

// The driver reads a zero date as a null: zero dates and true nulls, mixed in one block, stay apart, and a zero date
// keeps its time.
TEST_P(MariaDbTest, ZeroDatesAndNullsStayApart)
{
    const QString t = table("zeronull");
    exec(QString("CREATE TABLE %1 (id int, d date, dt datetime)").arg(t));
    exec(QString("INSERT INTO %1 VALUES (1, '0000-00-00', NULL), (2, NULL, '0000-00-00 00:00:00'), "
                 "(3, '2020-01-02', '2020-01-02 03:04:05'), (4, NULL, NULL), (5, '0000-00-00', '0000-00-00 10:11:12')")
             .arg(t));
    TADOQuery query;
    query.setConnection(&connection);
    query.setSql(QString("SELECT d, dt FROM %1 ORDER BY id").arg(t));
    query.open();
    QStringList read;
    for (; !query.eof(); query.next()) {
        for (int i = 0; i < 2; ++i)
            read << (query.fields(i)->isNull() ? QString("NULL") : query.fields(i)->asString());
    }
    const QString client = clientAnswer(*m_mariadb, QString("SELECT d, dt FROM %1 ORDER BY id").arg(t));
    EXPECT_EQ(read.join('|').toStdString(), QString(client).replace('\n', '|').replace('\t', '|').toStdString());
}

// Strict mode refuses some bound values with a warning-class state ("Data truncated", 01000), which the driver
// hands back as success: they are errors, and nothing is stored. Values the server only rounds are no errors.
TEST_P(MariaDbTest, BoundValuesTheServerRefusesAreErrors)
{
    const QString t = table("strict");
    exec(QString("CREATE TABLE %1 (id int, e enum('a','b'), s set('x','y'), d decimal(10,2))").arg(t));
    const struct
    {
        const char *name;
        const char *column;
        TFieldType type;
        const char *typed;
        // The row as the client shows it afterwards; nullptr: refused.
        const char *stored;
    } cases[] = {
        {"NotAnEnumMember", "e", TFieldType::ftWideString, "c", nullptr},
        {"NotASetMember", "s", TFieldType::ftWideString, "x,z", nullptr},
        {"LettersForADecimal", "d", TFieldType::ftWideString, "1.2x", nullptr},
        {"EnumMember", "e", TFieldType::ftWideString, "b", "b"},
        {"DecimalRounded", "d", TFieldType::ftBCD, "1.239", "1.24"},
    };
    int id = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TADOCommand insert(&connection);
        insert.setCommandText(QString("INSERT INTO %1 (id, %2) VALUES (%3, ?)").arg(t, c.column).arg(++id));
        insert.parameters().createParameter(c.column, c.type, TParameterDirection::pdInput, 0, QString(c.typed));
        if (c.stored) {
            EXPECT_EQ(insert.execute(), 1);
        } else {
            try {
                insert.execute();
                ADD_FAILURE() << "reported as stored";
            } catch (const EADOError &e) {
                EXPECT_TRUE(e.message().contains(QString("column '%1'").arg(c.column))) << e.message().toStdString();
            }
        }
        EXPECT_EQ(clientAnswer(*m_mariadb, QString("SELECT %1 FROM %2 WHERE id = %3").arg(c.column, t).arg(id)),
                  c.stored ? QString(c.stored) : QString());
    }
}

INSTANTIATE_TEST_SUITE_P(Drivers, MariaDbTest, testing::Values(Driver::MariaDB), driverName);

} // namespace
