/*
 * Describes the test database servers from TEVRANDI_* environment variables and builds what
 * reaches them. It makes ODBC connection strings for the program under test, and command lines and
 * environments for each engine's command-line client. A server counts as configured only when its
 * port variable is non-empty; otherwise postgres() and mariadb() return nothing, and odbcString
 * does the same. engineClientLines pipes a script through sqlite3, psql or mariadb and returns the
 * output rows.
 */
#include "tests/support/TestDatabases.h"

#include <QProcess>

namespace TestDatabases {

std::optional<PgServer> postgres()
{
    if (qEnvironmentVariableIsEmpty("TEVRANDI_PG_PORT"))
        return std::nullopt;
    PgServer s;
    s.host = qEnvironmentVariable("TEVRANDI_PG_HOST", "127.0.0.1");
    // Text that is not a number gives port 0.
    s.port = qEnvironmentVariableIntValue("TEVRANDI_PG_PORT");
    s.user = qEnvironmentVariable("TEVRANDI_PG_USER");
    s.password = qEnvironmentVariable("TEVRANDI_PG_PASSWORD");
    s.database = qEnvironmentVariable("TEVRANDI_PG_DATABASE");
    return s;
}

std::optional<MariaDbServer> mariadb()
{
    if (qEnvironmentVariableIsEmpty("TEVRANDI_MARIADB_PORT"))
        return std::nullopt;
    MariaDbServer s;
    s.host = qEnvironmentVariable("TEVRANDI_MARIADB_HOST", "127.0.0.1");
    s.port = qEnvironmentVariableIntValue("TEVRANDI_MARIADB_PORT");
    s.socket = qEnvironmentVariable("TEVRANDI_MARIADB_SOCKET");
    s.user = qEnvironmentVariable("TEVRANDI_MARIADB_USER");
    s.password = qEnvironmentVariable("TEVRANDI_MARIADB_PASSWORD");
    s.database = qEnvironmentVariable("TEVRANDI_MARIADB_DATABASE");
    return s;
}

QStringList clientLogin(const PgServer &server, const QString &database)
{
    return {QStringLiteral("-h"), server.host, QStringLiteral("-p"), QString::number(server.port),
            QStringLiteral("-U"), server.user, QStringLiteral("-d"), database.isEmpty() ? server.database : database};
}

QStringList clientLogin(const MariaDbServer &server, const QString &database)
{
    // The database last and bare: mariadb-dump takes it only so.
    return {QStringLiteral("--host=%1").arg(server.host), QStringLiteral("--port=%1").arg(server.port),
            QStringLiteral("--user=%1").arg(server.user), QStringLiteral("--default-character-set=utf8mb4"),
            database.isEmpty() ? server.database : database};
}

QStringList clientLines(const QString &program, const QStringList &arguments, const QProcessEnvironment &environment,
                        const QString &script, bool *ok)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    // The whole script goes to standard input, and closing the channel gives EOF, so the client
    // ends after the last statement.
    process.write(script.toUtf8());
    process.closeWriteChannel();
    // A client still running after 60 seconds fails the test instead of hanging it.
    const bool finished = process.waitForFinished(60000);
    EXPECT_TRUE(finished) << program.toStdString();
    EXPECT_EQ(process.exitCode(), 0) << script.toStdString() << "\n" << process.readAllStandardError().toStdString();
    // ok is optional; the EXPECT lines above record a failure either way.
    if (ok)
        *ok = finished && process.exitCode() == 0;
    // Blank lines are dropped, and tab-separated fields such as "a\t1" become "a|1", the same
    // shape tableRows produces.
    QStringList lines = QString::fromUtf8(process.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    for (QString &line : lines)
        line.replace(u'\t', u'|');
    return lines;
}

QProcessEnvironment clientEnvironment(const PgServer &server)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // psql reads the password from PGPASSWORD, so it does not appear among the arguments.
    environment.insert(QStringLiteral("PGPASSWORD"), server.password);
    return environment;
}

QProcessEnvironment clientEnvironment(const MariaDbServer &server)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("MYSQL_PWD"), server.password);
    return environment;
}

QString sqliteOdbcString(const QString &file)
{
    return QString("DRIVER={SQLite3};Database={%1};").arg(file);
}

QString postgresOdbcString(const PgServer &server)
{
    // The password is wrapped in braces so a ";" inside it stays part of the value.
    return QString("DRIVER={PostgreSQL Unicode};Server=%1;Port=%2;Database=%3;UID=%4;PWD={%5};")
        .arg(server.host)
        .arg(server.port)
        .arg(server.database, server.user, server.password);
}

QString mariadbOdbcString(const MariaDbServer &server)
{
    return QString("DRIVER={MariaDB Unicode};Server=%1;Port=%2;Database=%3;UID=%4;PWD={%5};")
        .arg(server.host)
        .arg(server.port)
        .arg(server.database, server.user, server.password);
}

const char *engineName(Engine engine)
{
    switch (engine) {
    case Engine::SQLite:
        return "SQLite";
    case Engine::PostgreSQL:
        return "PostgreSQL";
    case Engine::MariaDB:
        return "MariaDB";
    }
    // Reached only for a value outside the three enumerators.
    return "";
}

std::optional<QString> odbcString(Engine engine, const QString &sqliteFile)
{
    if (engine == Engine::PostgreSQL) {
        const std::optional<PgServer> server = postgres();
        return server ? std::optional(postgresOdbcString(*server)) : std::nullopt;
    }
    if (engine == Engine::MariaDB) {
        const std::optional<MariaDbServer> server = mariadb();
        return server ? std::optional(mariadbOdbcString(*server)) : std::nullopt;
    }
    // Any other engine gets the SQLite file string, so this branch never returns nullopt.
    return sqliteOdbcString(sqliteFile);
}

QStringList engineClientLines(Engine engine, const QString &sqliteFile, const QString &script)
{
    switch (engine) {
    case Engine::SQLite:
        return clientLines(QStringLiteral("sqlite3"), {sqliteFile}, QProcessEnvironment::systemEnvironment(), script);
    case Engine::PostgreSQL: {
        // Dereferenced without a check, so this case needs postgres() to have a value.
        const PgServer server = *postgres();
        // -X skips the psqlrc file, -q quiets notices, -A and -t give unaligned rows without
        // headers, so the output is bare rows.
        return clientLines(QStringLiteral("psql"), QStringList{"-X", "-q", "-A", "-t"} + clientLogin(server),
                           clientEnvironment(server), script);
    }
    case Engine::MariaDB: {
        const MariaDbServer server = *mariadb();
        // --no-defaults ignores option files, --batch prints tab-separated rows, --raw keeps
        // values unescaped and -N drops column names.
        return clientLines(QStringLiteral("mariadb"),
                           QStringList{"--no-defaults", "--batch", "--raw", "-N"} + clientLogin(server),
                           clientEnvironment(server), script);
    }
    }
    return {};
}

bool engineRequired(Engine engine)
{
    // True only for PostgreSQL or MariaDB when the matching _REQUIRED variable is set, even to
    // empty text; SQLite is never required.
    return (engine == Engine::PostgreSQL && qEnvironmentVariableIsSet("TEVRANDI_PG_REQUIRED")) ||
           (engine == Engine::MariaDB && qEnvironmentVariableIsSet("TEVRANDI_MARIADB_REQUIRED"));
}

QString columnsFor(Engine engine, const char *columns)
{
    QString text = QString::fromUtf8(columns);
    // "id int, at timestamp" becomes "id int, at datetime(6)"; every case-sensitive match is
    // replaced, including inside longer words.
    if (engine == Engine::MariaDB)
        text.replace(QLatin1String("timestamp"), QLatin1String("datetime(6)"));
    return text;
}

} // namespace TestDatabases
