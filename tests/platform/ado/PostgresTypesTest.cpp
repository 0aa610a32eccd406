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

INSTANTIATE_TEST_SUITE_P(Drivers, PostgresTypesTest, testing::Values(Driver::PostgreSQL), driverName);

} // namespace
