#include "AdoDatabaseFixture.h"

#include "platform/ado/TADOQuery.h"
#include "platform/ado/TField.h"

#include <QProcess>

namespace {

using PostgresTypesTest = AdoDatabaseTest;

// psql's unaligned answer to one query, fields split at tabs, as the reference for what the server holds.
QStringList psqlAnswer(const TestDatabases::PgServer &server, const QString &sql)
{
    QProcess client;
    client.setProcessEnvironment(TestDatabases::clientEnvironment(server));
    client.start("psql", QStringList{"-X", "-A", "-t", "-F", "\t"} + TestDatabases::clientLogin(server) +
                             QStringList{"-c", sql});
    client.waitForFinished(30000);
    return QString::fromUtf8(client.readAllStandardOutput()).chopped(1).split('\t');
}

// Each column type reads as psql prints it: exact and special numbers, arrays, JSON, addresses, bit strings,
// intervals, UUIDs, infinite dates and timestamps, BC timestamps and the end of a day. (The driver drops the era of a
// BC date whatever type it is read as.)
TEST_P(PostgresTypesTest, EveryTypeReadsAsPsqlShowsIt)
{
    expectValuesAsTheClientShows(table("types"),
                                 {
                                     {"numeric(40,20)", "12345678901234567890.12345678901234567890"},
                                     {"numeric", "'NaN'"},
                                     {"bigint", "-9223372036854775808"},
                                     {"real", "'-Infinity'"},
                                     {"double precision", "'Infinity'"},
                                     {"double precision", "0.1"},
                                     {"double precision", "'NaN'"},
                                     {"numeric", "'-Infinity'"},
                                     {"timestamp(3)", "'2024-05-06 07:08:09.123'"},
                                     {"interval", "'1 year 2 mons 3 days 04:05:06.789'"},
                                     {"jsonb", "'{\"k\": [1, 2.5, \"v\"]}'"},
                                     {"int[]", "'{1,NULL,3}'"},
                                     {"text[]", "ARRAY['a,b', 'c\"d']"},
                                     {"inet", "'2001:db8::1/64'"},
                                     {"macaddr", "'08:00:2b:01:02:03'"},
                                     {"bit(4)", "B'1010'"},
                                     {"char(3)", "'ab'"},
                                     {"point", "'(1.5,2)'"},
                                     {"oid", "4294967295"},
                                     {"uuid", "'123E4567-E89B-12D3-A456-426614174000'"},
                                     {"date", "'infinity'"},
                                     {"date", "'-infinity'"},
                                     {"date", "'0001-01-01'"},
                                     {"timestamp", "'infinity'"},
                                     {"timestamp", "'-infinity'"},
                                     {"timestamp", "'9999-12-31 23:59:59'"},
                                     {"timestamp(3)", "'0044-03-15 12:00:00.5 BC'"},
                                     {"timestamp", "'4713-01-01 00:00:00 BC'"},
                                     {"timestamptz", "'infinity'"},
                                     {"time", "'24:00:00'"},
                                     {"timestamp(6)", "'2020-01-02 03:04:05.5'"},
                                     {"time(6)", "'10:00:05.5'"},
                                     {"money", "92233720368547758.07"},
                                     {"money", "-92233720368547758.08"},
                                 },
                                 [this](const QString &sql) { return psqlAnswer(*m_server, sql); });
}

// Years past 9999 reach the driver's date structures as other dates (today's, or year 1000): reading them is an
// error naming the column, not another value.
TEST_P(PostgresTypesTest, DatesPastWhatTheDriverReadsAreErrors)
{
    for (const char *select : {"SELECT date '10000-01-01' AS far", "SELECT timestamp '10000-01-01 00:00:00' AS far",
                               "SELECT 1 AS id, date '12345-06-07' AS far"}) {
        SCOPED_TRACE(select);
        TADOQuery query;
        query.setConnection(&connection);
        query.setSql(select);
        try {
            query.open();
            ADD_FAILURE() << "read as " << query.fieldByName("far")->asString().toStdString();
        } catch (const EADOError &e) {
            EXPECT_TRUE(e.message().contains("far")) << e.message().toStdString();
        }
    }
}

// psql's rows for a query in a session of the given time zone, fields split at "|".
QStringList psqlRowsInZone(const TestDatabases::PgServer &server, const QString &zone, const QString &sql)
{
    QProcessEnvironment environment = TestDatabases::clientEnvironment(server);
    environment.insert("PGTZ", zone);
    return TestDatabases::clientLines("psql", QStringList{"-X", "-A", "-t"} + TestDatabases::clientLogin(server),
                                      environment, sql + ";\n");
}

// The rows of a query as our reader gives them, fields joined by "|" as psql joins them (a null is empty).
QStringList readRows(TADOConnection &connection, const QString &sql)
{
    TADOQuery query;
    query.setConnection(&connection);
    query.setSql(sql);
    query.open();
    QStringList rows;
    for (query.first(); !query.eof(); query.next()) {
        QStringList fields;
        for (int i = 0; i < query.fieldCount(); ++i)
            fields << query.fields(i)->asString();
        rows << fields.join('|');
    }
    return rows;
}

// Dates keep their era and timestamps with time zone their offset, as the server writes them in the session's zone:
// the two instants at the end of Berlin's summer time differ, a BC date is no AD date; timetz, nulls and
// infinities as psql shows them. The second query is a table larger than the driver's fetch, read in several
// cursor blocks.
TEST_P(PostgresTypesTest, DatesAndZonedTimestampsReadAsTheServerWritesThem)
{
    const QString zone = "Europe/Berlin";
    exec(QString("SET timezone = '%1'").arg(zone));
    const QStringList cases = {
        "'0044-03-15 BC'::date",
        "'2024-01-01 12:00:00+01'::timestamptz",
        "'2024-10-27 00:30:00+00'::timestamptz",
        "'2024-10-27 01:30:00+00'::timestamptz",
        "'2024-07-01 12:00:00.123456+00'::timestamptz",
        "'0044-03-15 10:00:00 BC'::timestamp",
        "'0044-03-15 10:00:00+00 BC'::timestamptz",
        "'4713-01-01 BC'::date",
        "'12:00:00+03'::timetz",
        "'23:59:59.5-09:30'::timetz",
        "NULL::timestamptz",
        "NULL::date",
        "'infinity'::timestamptz",
        "'-infinity'::timestamptz",
        "'-infinity'::date",
        "'2024-02-29'::date",
    };
    QStringList selected;
    for (const QString &c : cases)
        selected << QString("%1 AS c%2").arg(c).arg(selected.size());
    const QString one = "SELECT " + selected.join(", ");
    const QStringList expected = psqlRowsInZone(*m_server, zone, one);
    ASSERT_EQ(expected.size(), 1);
    const QStringList got = readRows(connection, one);
    ASSERT_EQ(got.size(), 1);
    const QStringList want = expected.front().split('|');
    const QStringList have = got.front().split('|');
    ASSERT_EQ(have.size(), want.size());
    for (qsizetype i = 0; i < want.size(); ++i)
        EXPECT_EQ(have.at(i).toStdString(), want.at(i).toStdString()) << cases.at(i).toStdString();

    const QString t = table("zoned");
    exec(QString("CREATE TABLE %1 AS SELECT i, timestamptz '2024-10-27 00:00:00+00' + i * interval '73 seconds' AS at, "
                 "date '0001-01-01' - i * 11 AS day FROM generate_series(1, 5000) AS i")
             .arg(t));
    const QString many = QString("SELECT * FROM %1 ORDER BY i").arg(t);
    EXPECT_EQ(readRows(connection, many), psqlRowsInZone(*m_server, zone, many));
}

// The second result of a text finds its own server values; where two results cannot be told apart (a BC date and
// then the AD date of the same digits), neither takes the other's era.
TEST_P(PostgresTypesTest, ResultsThatCannotBeToldApartKeepTheirOwnValues)
{
    TADOQuery query;
    query.setConnection(&connection);
    query.setSql("SELECT date '0044-03-15 BC' AS d, 1 AS n; SELECT date '0044-03-15' AS d, 1 AS n");
    query.setResultIndex(1);
    query.open();
    EXPECT_EQ(query.fieldByName("d")->asString().toStdString(), "0044-03-15");
    query.close();
    query.setSql("SELECT date '2000-01-01' AS d; SELECT date '0044-03-16 BC' AS d");
    query.setResultIndex(1);
    query.open();
    EXPECT_EQ(query.fieldByName("d")->asString().toStdString(), "0044-03-16 BC");
}

INSTANTIATE_TEST_SUITE_P(Drivers, PostgresTypesTest, testing::Values(Driver::PostgreSQL), driverName);

} // namespace
