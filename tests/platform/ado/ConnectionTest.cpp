/*
 * Tests TADOConnection: opening from ADO-style and ODBC strings, errors that leave out the
 * connection string and password, and user data sources written to a temporary odbc.ini. It also
 * covers option bits a data source sets, logins whose passwords contain separator characters, and
 * identifier quoting per engine. Data-source tests point unixODBC at their own file through the
 * ODBCINI variable and unset it at the end. Tests that need PostgreSQL or MariaDB get a server
 * through the fixture's require macros, and the AdoDatabaseTest fixture runs its test once per
 * driver.
 */
#include "AdoDatabaseFixture.h"

#include "platform/ado/Odbc.h"
#include "platform/ado/OdbcDriverFamily.h"
#include "platform/ado/TADODataSet.h"
#include "platform/ado/TADOQuery.h"

#include <QDir>
#include <QFile>

namespace {

struct BadStringCase
{
    const char *name;
    const char *connectionString;
};

// Every string must fail to open. Three of them carry a password value that must not appear in the
// message.
const BadStringCase kBadStrings[] = {
    {"Garbage", "this is no connection string"},
    {"UnknownDriver", "Provider=No Such Driver;Data Source=h;User ID=u;Password=s3cr3t-pw;"},
    {"UnknownDsn", "Provider=MSDASQL.1;Data Source=NoSuchDsn;User ID=u;Password=s3cr3t-pw;"},
    {"Empty", ""},
};

class BadConnectionStringTest : public testing::TestWithParam<BadStringCase>
{
};

TEST_P(BadConnectionStringTest, RaisesWithoutTheStringOrPassword)
{
    TADOConnection connection;
    connection.setConnectionString(GetParam().connectionString);
    try {
        connection.open();
        FAIL() << "opened";
    } catch (const EADOError &e) {
        EXPECT_FALSE(e.message().isEmpty());
        EXPECT_FALSE(e.message().contains("s3cr3t-pw"));
        // The empty string is left out here, since every message contains the empty string.
        if (qstrlen(GetParam().connectionString) > 0)
            EXPECT_FALSE(e.message().contains(GetParam().connectionString));
    }
    EXPECT_FALSE(connection.connected());
}

INSTANTIATE_TEST_SUITE_P(Strings, BadConnectionStringTest, testing::ValuesIn(kBadStrings),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(ConnectionTest, AdoStringOpensSqliteFile)
{
    TempDir dir;
    TADOConnection connection;
    // The file name contains a space, so an unquoted Data Source value with a space must reach the
    // driver whole.
    connection.setConnectionString(
        QString("Provider=SQLite3;Data Source=%1;Persist Security Info=true;User ID=;").arg(dir.file("a b.db")));
    connection.open();
    EXPECT_TRUE(connection.connected());
    // Changing the string on an open connection raises instead of taking effect.
    EXPECT_THROW(connection.setConnectionString("DSN=x"), EADOError);
    EXPECT_TRUE(QFile::exists(dir.file("a b.db")));
    connection.close();
    EXPECT_FALSE(connection.connected());

    // The SQLite driver reads no braces, so a ";" in a value cannot be passed safely and is refused.
    connection.setConnectionString(QString("Provider=SQLite3;Data Source=\"%1\";").arg(dir.file("c;StepAPI=0;d.db")));
    EXPECT_THROW(connection.open(), EADOError);
    EXPECT_FALSE(connection.connected());
}

// User data sources by name; odbc.ini is UTF-8, so a name outside ASCII is listed and found as written.
struct UserDsnCase
{
    const char *name;
    const char *dsn;
};

class UserDsnTest : public testing::TestWithParam<UserDsnCase>
{
};

TEST_P(UserDsnTest, MsdasqlStringOpensUserDsn)
{
    const QString dsn = QString::fromUtf8(GetParam().dsn);
    TempDir dir;
    // unixODBC finds the user's data sources through the password database, not HOME; ODBCINI points it here.
    const QString ini = dir.file("odbc.ini");
    // Must be set before any ODBC call reads the data sources, so the listing and the connection
    // both see this file only.
    qputenv("ODBCINI", QFile::encodeName(ini));
    QFile file(ini);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QString("[%1]\nDriver=SQLite3\nDatabase=%2\n").arg(dsn, dir.file("dsn.db")).toUtf8());
    file.close();
    QStringList listed;
    // SQL_FETCH_FIRST_USER lists user data sources only, so the single entry written above must be
    // the whole list.
    for (const Odbc::DataSource &source : Odbc::dataSources(SQL_FETCH_FIRST_USER))
        listed << source.name + "|" + source.driver;
    EXPECT_EQ(listed, QStringList{dsn + "|SQLite3"});
    // Braces let a name with spaces or other characters pass as one DSN value; the family comes
    // from the data source's Driver entry.
    EXPECT_EQ(OdbcDriverFamily::forOdbcString("DSN={" + dsn + "};").kind, OdbcDriverFamily::Kind::SQLite);
    {
        TADOConnection connection;
        connection.setConnectionString(
            QString("Provider=MSDASQL.1;Data Source=%1;Persist Security Info=true;User ID=;").arg(dsn));
        connection.open();
        TADOQuery query;
        query.setConnection(&connection);
        query.setSql("SELECT 5 AS x");
        query.open();
        EXPECT_EQ(query.fieldByName("x")->asInteger(), 5);
        EXPECT_EQ(connection.driverFamily().kind, OdbcDriverFamily::Kind::SQLite);
        connection.close();
    }
    qunsetenv("ODBCINI");
}

INSTANTIATE_TEST_SUITE_P(Names, UserDsnTest,
                         testing::Values(UserDsnCase{"Ascii", "Tevrandi Test"}, UserDsnCase{"Accented", "Données"},
                                         UserDsnCase{"Cjk", "数据源 ☃"}),
                         [](const auto &info) { return std::string(info.param.name); });

// The options a data source sets in odbc.ini stay in force beside the ones the program adds for itself.
TEST(ConnectionTest, DataSourceKeepsItsOwnOptionBits)
{
    TEVRANDI_REQUIRE_MARIADB(server);
    TempDir dir;
    const QString ini = dir.file("odbc.ini");
    qputenv("ODBCINI", QFile::encodeName(ini));
    QFile file(ini);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Bit 2 makes the server count the rows an UPDATE matched rather than the ones it changed.
    for (const char *option : {"2", ""}) {
        file.write(QString("[Maria%1]\nDriver=MariaDB Unicode\nServer=%2\nPort=%3\nDatabase=%4\n%5\n")
                       .arg(option, server.host)
                       .arg(server.port)
                       .arg(server.database, *option ? QString("OPTION=%1").arg(option) : QString())
                       .toUtf8());
    }
    file.close();
    const QString table = QString("dsn_options_%1").arg(QCoreApplication::applicationPid());
    // -1 marks a count that was never read.
    qint64 counted[2] = {-1, -1};
    for (int i = 0; i < 2; ++i) {
        TADOConnection connection;
        connection.setConnectionString(
            QString("DSN=Maria%1;UID=%2;PWD={%3};").arg(i == 0 ? "2" : "", server.user, server.password));
        connection.open();
        TADOCommand command(&connection);
        command.setCommandText(
            QString("CREATE OR REPLACE TABLE %1 (v INT); INSERT INTO %1 VALUES (1), (2)").arg(table));
        command.execute();
        command.setCommandText(QString("UPDATE %1 SET v = v").arg(table));
        // "SET v = v" changes no row, so with bit 2 two matched rows are counted, and without it
        // zero.
        counted[i] = command.execute();
        command.setCommandText(QString("DROP TABLE %1").arg(table));
        command.execute();
    }
    qunsetenv("ODBCINI");
    EXPECT_EQ(counted[0], 2);
    EXPECT_EQ(counted[1], 0);
}

TEST(ConnectionTest, RefusedLoginAndPasswordWithSeparators)
{
    TEVRANDI_REQUIRE_POSTGRES(server);
    const QString role = QString("tevrandi_login_%1").arg(QCoreApplication::applicationPid());
    // The password holds ';', '}', '=' and '{', to test quoting both in the ADO string and in
    // open(user, password).
    const QString password = "p;w}d=x{y";
    TADOConnection admin;
    admin.setConnectionString(TestDatabases::postgresOdbcString(server));
    admin.open();
    TADOCommand command(&admin);
    // The role name includes the process id, and any leftover role with that name is dropped
    // first.
    command.setCommandText(QString("DROP ROLE IF EXISTS %1").arg(role));
    command.execute();
    command.setCommandText(QString("CREATE ROLE %1 LOGIN PASSWORD '%2'").arg(role, password));
    command.execute();

    // Data Source takes host:port, and the password is in double quotes so its separators stay
    // inside the value.
    const QString ado = QString("Provider=PostgreSQL Unicode;Data Source=%1:%2;Persist Security Info=true;"
                                "User ID=%3;Password=\"%4\";database=%5;")
                            .arg(server.host)
                            .arg(server.port)
                            .arg(role, password, server.database);
    TADOConnection connection;
    connection.setConnectionString(ado);
    connection.open();
    EXPECT_TRUE(connection.connected());
    connection.close();

    try {
        // The failed login's message must show neither the wrong password nor the real one.
        connection.open(role, "wrong-password");
        FAIL() << "login with a wrong password";
    } catch (const EADOError &e) {
        EXPECT_FALSE(e.message().contains("wrong-password"));
        EXPECT_FALSE(e.message().contains(password));
    }
    // The user and password given to open() take the place of those in the connection string.
    connection.open(role, password);
    EXPECT_TRUE(connection.connected());
    connection.close();

    command.setCommandText(QString("DROP ROLE %1").arg(role));
    command.execute();
}

TEST_P(AdoDatabaseTest, IdentifierQuotingFollowsTheServer)
{
    EXPECT_EQ(connection.identifierQuote(), isMariaDb() ? "`" : "\"");
    // The name splits at the dot. With SQLite and MariaDB only the part with the space is quoted,
    // while PostgreSQL quotes both parts, keeping "Orders" in mixed case.
    EXPECT_EQ(connection.quoteIdentifier("my schema.Orders"),
              byEngine("\"my schema\".Orders", "\"my schema\".\"Orders\"", "`my schema`.Orders"));
}

// driverName names each run SQLite, PostgreSQL or MariaDB.
INSTANTIATE_TEST_SUITE_P(Drivers, AdoDatabaseTest, kAllDrivers, driverName);

} // namespace
