#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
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

// How the servers' own clients (psql, pg_dump; mariadb, mariadb-dump) log in to a database, the server's own when
// none is named: host, port, user and database. With mariadb's tools, --no-defaults goes before these.
QStringList clientLogin(const PgServer &server, const QString &database = QString());
QStringList clientLogin(const MariaDbServer &server, const QString &database = QString());

// The environment for those clients, with the password: the argument list is readable by every user.
QProcessEnvironment clientEnvironment(const PgServer &server);
QProcessEnvironment clientEnvironment(const MariaDbServer &server);

// A client run on a script given on its input: the lines it prints, tabs turned into "|". A time-out or a failing
// exit fails the test, naming the script and what the client wrote to its error output; ok tells which it was.
QStringList clientLines(const QString &program, const QStringList &arguments, const QProcessEnvironment &environment,
                        const QString &script, bool *ok = nullptr);

// The three engines every main path is tried on.
enum class Engine { SQLite, PostgreSQL, MariaDB };

const char *engineName(Engine engine);

// The connection string for an engine: the SQLite file, or the running server; nothing when the server is absent.
std::optional<QString> odbcString(Engine engine, const QString &sqliteFile);

// The rows the engine's own client prints for a script, without headers, columns joined by "|": sqlite3 on the
// file, psql -A -t, mariadb --batch -N. The server must be running.
QStringList engineClientLines(Engine engine, const QString &sqliteFile, const QString &script);

// Whether ./test started the engine's server, so that its absence is a failure rather than a skip.
bool engineRequired(Engine engine);

// A column list written for SQLite and PostgreSQL as MariaDB needs it: "timestamp" keeps microseconds there
// only as datetime(6).
QString columnsFor(Engine engine, const char *columns);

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

// Sets connectionString for the engine, skipping (under ./test: failing) the test when its server is absent.
#define TEVRANDI_REQUIRE_ENGINE(engine, sqliteFile, connectionString)                                                  \
    if (const std::optional<QString> found = TestDatabases::odbcString(engine, sqliteFile); found) {                   \
        connectionString = *found;                                                                                     \
    } else if (TestDatabases::engineRequired(engine)) {                                                                \
        FAIL() << "the " << TestDatabases::engineName(engine) << " test server should be running";                     \
    } else {                                                                                                           \
        GTEST_SKIP() << TestDatabases::engineName(engine) << " test server not running (start it through ./test)";     \
    }
