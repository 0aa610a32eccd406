#pragma once

#include <QString>
#include <gtest/gtest.h>

#include <optional>

// Where the real test databases are: a SQLite file through the "SQLite3" driver,
// and the PostgreSQL and MariaDB servers that ./test starts on loopback ports.
namespace TestDatabases {

struct PgServer
{
    QString host;
    int port = 0;
    QString user;
    QString password;
    QString database;
};

// The server that ./test started, or nothing when it is not running.
std::optional<PgServer> postgres();

struct MariaDbServer
{
    QString host;
    int port = 0;
    QString socket;
    QString user;
    QString password;
    QString database;
};

// The MariaDB server that ./test started, or nothing when it is not running.
std::optional<MariaDbServer> mariadb();

// An ODBC connection string for a SQLite database file.
QString sqliteOdbcString(const QString &file);

// An ODBC connection string for the test server.
QString postgresOdbcString(const PgServer &server);

// An ODBC connection string for the MariaDB test server, through "MariaDB Unicode".
QString mariadbOdbcString(const MariaDbServer &server);

} // namespace TestDatabases

// Skips the test when the PostgreSQL test server is absent; under ./test its absence is a failure.
#define TEVRANDI_REQUIRE_POSTGRES(server)                                                                              \
    auto server##Opt = TestDatabases::postgres();                                                                      \
    if (!server##Opt) {                                                                                                \
        if (qEnvironmentVariableIsSet("TEVRANDI_PG_REQUIRED"))                                                         \
            FAIL() << "the PostgreSQL test server should be running";                                                  \
        GTEST_SKIP() << "PostgreSQL test server not running (start it through ./test)";                                \
    }                                                                                                                  \
    const TestDatabases::PgServer server = *server##Opt

// Skips the test when the MariaDB test server is absent; under ./test its absence is a failure.
#define TEVRANDI_REQUIRE_MARIADB(server)                                                                               \
    auto server##Opt = TestDatabases::mariadb();                                                                       \
    if (!server##Opt) {                                                                                                \
        if (qEnvironmentVariableIsSet("TEVRANDI_MARIADB_REQUIRED"))                                                    \
            FAIL() << "the MariaDB test server should be running";                                                     \
        GTEST_SKIP() << "MariaDB test server not running (start it through ./test)";                                   \
    }                                                                                                                  \
    const TestDatabases::MariaDbServer server = *server##Opt
