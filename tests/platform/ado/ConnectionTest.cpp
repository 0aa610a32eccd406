#include "AdoDatabaseFixture.h"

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
    connection.setConnectionString(
        QString("Provider=SQLite3;Data Source=%1;Persist Security Info=true;User ID=;").arg(dir.file("a b.db")));
    connection.open();
    EXPECT_TRUE(connection.connected());
    EXPECT_THROW(connection.setConnectionString("DSN=x"), EADOError);
    EXPECT_TRUE(QFile::exists(dir.file("a b.db")));
    connection.close();
    EXPECT_FALSE(connection.connected());

    // The SQLite driver reads no braces, so a ";" in a value cannot be passed safely and is refused.
    connection.setConnectionString(QString("Provider=SQLite3;Data Source=\"%1\";").arg(dir.file("c;StepAPI=0;d.db")));
    EXPECT_THROW(connection.open(), EADOError);
    EXPECT_FALSE(connection.connected());
}

TEST(ConnectionTest, MsdasqlStringOpensUserDsn)
{
    TempDir dir;
    // unixODBC finds the user's data sources through the password database, not HOME; ODBCINI points it here.
    const QString ini = dir.file("odbc.ini");
    qputenv("ODBCINI", QFile::encodeName(ini));
    QFile file(ini);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QString("[Tevrandi Test]\nDriver=SQLite3\nDatabase=%1\n").arg(dir.file("dsn.db")).toUtf8());
    file.close();
    TADOConnection connection;
    connection.setConnectionString("Provider=MSDASQL.1;Data Source=Tevrandi Test;Persist Security Info=true;User ID=;");
    connection.open();
    TADOQuery query;
    query.setConnection(&connection);
    query.setSql("SELECT 5 AS x");
    query.open();
    EXPECT_EQ(query.fieldByName("x")->asInteger(), 5);
    EXPECT_EQ(connection.driverFamily().kind, OdbcDriverFamily::Kind::SQLite);
    connection.close();
    qunsetenv("ODBCINI");
}

TEST(ConnectionTest, RefusedLoginAndPasswordWithSeparators)
{
    TEVRANDI_REQUIRE_POSTGRES(server);
    const QString role = QString("tevrandi_login_%1").arg(QCoreApplication::applicationPid());
    const QString password = "p;w}d=x{y";
    TADOConnection admin;
    admin.setConnectionString(TestDatabases::postgresOdbcString(server));
    admin.open();
    TADOCommand command(&admin);
    command.setCommandText(QString("DROP ROLE IF EXISTS %1").arg(role));
    command.execute();
    command.setCommandText(QString("CREATE ROLE %1 LOGIN PASSWORD '%2'").arg(role, password));
    command.execute();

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
        connection.open(role, "wrong-password");
        FAIL() << "login with a wrong password";
    } catch (const EADOError &e) {
        EXPECT_FALSE(e.message().contains("wrong-password"));
        EXPECT_FALSE(e.message().contains(password));
    }
    connection.open(role, password);
    EXPECT_TRUE(connection.connected());
    connection.close();

    command.setCommandText(QString("DROP ROLE %1").arg(role));
    command.execute();
}

TEST_P(AdoDatabaseTest, IdentifierQuotingFollowsTheServer)
{
    EXPECT_EQ(connection.identifierQuote(), isMariaDb() ? "`" : "\"");
    EXPECT_EQ(connection.quoteIdentifier("my schema.Orders"),
              byEngine("\"my schema\".Orders", "\"my schema\".\"Orders\"", "`my schema`.Orders"));
}

INSTANTIATE_TEST_SUITE_P(Drivers, AdoDatabaseTest, kAllDrivers, driverName);

} // namespace
