// Opening a large result: the layer's query against a plain ODBC block-fetch loop, timed in turn in each round,
// on SQLite, PostgreSQL and MariaDB (the servers when their TEVRANDI_PG_* and TEVRANDI_MARIADB_* variables are
// set). Each driver gets one table per row count (SideBySide::rowCounts, FETCH_BENCH_ROWS to choose) with six
// columns: integer, text, double, timestamp, integer, text. BM_QueryOpen opens a statement not run before in every
// round, as a user's new query after earlier results were closed; BM_QueryOpenCold does so with nothing kept from
// earlier results, into new memory (the first query of a run); BM_QueryReopen opens the same statement again.
#include "bench/support/RawFetch.h"
#include "bench/support/SideBySide.h"
#include "platform/ado/EADOError.h"
#include "platform/ado/OdbcConnectionString.h"
#include "platform/ado/OdbcDriverFamily.h"
#include "platform/ado/ResultRecycler.h"
#include "platform/ado/TADOCommand.h"
#include "platform/ado/TADOConnection.h"
#include "platform/ado/TADOQuery.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

enum class Engine { SQLite, PostgreSQL, MariaDB };

struct Target
{
    QString label;
    Engine engine;
    QString odbc; // as the layer opens it, with the driver's streaming options
    QString table;
    qint64 rows = 0;
    double dataBytes = 0;
};

std::unique_ptr<QTemporaryDir> g_dir;
std::vector<Target> g_targets;

void run(TADOConnection &connection, const QString &sql)
{
    TADOCommand command(&connection);
    command.setCommandText(sql);
    command.execute();
}

QString selectText(const Target &target)
{
    return "SELECT id, name, amount, created, qty, note FROM " + target.table;
}

// The same rows under a text never run before, as a user's new query is: nothing kept from an earlier close
// matches it.
QString newSelectText(const Target &target)
{
    static int statements = 0;
    return selectText(target) + QString(" AS s%1").arg(++statements);
}

QString fillText(const Target &target)
{
    const qint64 n = target.rows;
    switch (target.engine) {
    case Engine::SQLite:
        return QString("CREATE TABLE %1 (id integer, name varchar(20), amount double, created timestamp, qty integer, "
                       "note varchar(40)); INSERT INTO %1 WITH RECURSIVE s(i) AS (SELECT 1 UNION ALL SELECT i + 1 "
                       "FROM s WHERE i < %2) SELECT i, printf('name-%015d', i), i * 1.25, datetime(1600000000 + i, "
                       "'unixepoch'), i % 1000, printf('note-%035d', i) FROM s")
            .arg(target.table)
            .arg(n);
    case Engine::PostgreSQL:
        return QString("CREATE TABLE %1 AS SELECT i::int8 AS id, ('name-' || lpad(i::text, 15, '0'))::varchar(20) AS "
                       "name, (i * 1.25)::float8 AS amount, timestamp '2020-09-13 12:26:40' + i * interval '1 second' "
                       "AS created, (i % 1000)::int8 AS qty, ('note-' || lpad(i::text, 35, '0'))::varchar(40) AS note "
                       "FROM generate_series(1, %2) i")
            .arg(target.table)
            .arg(n);
    case Engine::MariaDB:
        return QString("CREATE TABLE %1 AS SELECT CAST(seq AS SIGNED) AS id, CAST(CONCAT('name-', LPAD(seq, 15, '0')) "
                       "AS CHAR(20)) AS name, CAST(seq * 1.25 AS DOUBLE) AS amount, TIMESTAMP '2020-09-13 12:26:40' + "
                       "INTERVAL seq SECOND AS created, CAST(seq % 1000 AS SIGNED) AS qty, CAST(CONCAT('note-', "
                       "LPAD(seq, 35, '0')) AS CHAR(40)) AS note FROM seq_1_to_%2")
            .arg(target.table)
            .arg(n);
    }
    return QString();
}

void makeTable(Target &target)
{
    TADOConnection connection;
    connection.setConnectionString(target.odbc);
    connection.open();
    run(connection, "DROP TABLE IF EXISTS " + target.table);
    if (target.engine == Engine::SQLite) {
        // SQLite's driver runs one statement per call.
        for (const QString &statement : fillText(target).split("; "))
            run(connection, statement);
    } else {
        run(connection, fillText(target));
    }
    target.dataBytes = rawBlockFetch(target.odbc, selectText(target)).bytes;
}

QString serverString(const char *driver, const char *prefix)
{
    const auto env = [prefix](const char *name, const char *fallback = "") {
        return qEnvironmentVariable(QByteArray(prefix).append(name).constData(), QString::fromLatin1(fallback));
    };
    return QString("DRIVER={%1};Server=%2;Port=%3;Database=%4;UID=%5;PWD={%6};")
        .arg(QString::fromLatin1(driver), env("HOST", "127.0.0.1"), env("PORT"), env("DATABASE"), env("USER"),
             env("PASSWORD"));
}

void setUp()
{
    g_dir = std::make_unique<QTemporaryDir>();
    struct Engine_
    {
        Engine engine;
        const char *driver;
        const char *prefix; // of the server's variables; null for SQLite
    };
    const Engine_ engines[] = {{Engine::SQLite, "SQLite3", nullptr},
                               {Engine::PostgreSQL, "PostgreSQL Unicode", "TEVRANDI_PG_"},
                               {Engine::MariaDB, "MariaDB Unicode", "TEVRANDI_MARIADB_"}};
    for (const Engine_ &e : engines) {
        if (e.prefix && qEnvironmentVariableIsEmpty(QByteArray(e.prefix).append("PORT").constData()))
            continue;
        const QString odbc = e.prefix ? serverString(e.driver, e.prefix)
                                      : QString("DRIVER={SQLite3};Database=%1;").arg(g_dir->filePath("bench.db"));
        for (const qint64 rows : SideBySide::rowCounts("FETCH_BENCH_ROWS")) {
            Target target{QString::fromLatin1(e.driver),
                          e.engine,
                          OdbcConnectionString::forDriver(odbc, OdbcDriverFamily::forDriver(e.driver)),
                          QString("fetch_bench_%1_%2").arg(rows).arg(QCoreApplication::applicationPid()),
                          rows,
                          0};
            makeTable(target);
            g_targets.push_back(target);
        }
    }
}

void tearDown()
{
    for (const Target &target : g_targets) {
        if (target.engine == Engine::SQLite)
            continue;
        TADOConnection connection;
        connection.setConnectionString(target.odbc);
        connection.open();
        run(connection, "DROP TABLE IF EXISTS " + target.table);
    }
}

enum class Open { NewStatement, NewStatementCold, Reopen };

// Each round: the plain loop, then the query opened on a freshly opened connection; both connect and read every row.
void BM_QueryOpen(benchmark::State &state, const Target *target, Open mode)
{
    const bool reopen = mode == Open::Reopen;
    TADOConnection connection;
    connection.setConnectionString(target->odbc);
    SideBySide timing;
    qint64 rows = 0;
    // One round first that loads the drivers and fills the process's heap as a running program has it; for a cold
    // open its result is not kept, so every measured open reads into new memory and its peak is a cold open's.
    {
        rawBlockFetch(target->odbc, selectText(*target));
        TADOQuery query;
        query.setConnection(&connection);
        query.setSql(selectText(*target));
        query.open();
        query.close();
        if (mode == Open::NewStatementCold)
            ResultRecycler::clear();
    }
    for (auto _ : state) {
        qint64 checksum = 0;
        const double raw =
            SideBySide::seconds([&] { checksum = rawBlockFetch(target->odbc, selectText(*target)).checksum; });
        benchmark::DoNotOptimize(checksum);
        connection.close();
        const QString sql = reopen ? selectText(*target) : newSelectText(*target);
        if (mode == Open::NewStatementCold)
            ResultRecycler::clear();
        const double base = SideBySide::resetPeak();
        TADOQuery query;
        const double ours = SideBySide::seconds([&] {
            query.setConnection(&connection);
            query.setLockType(TLockType::ltReadOnly);
            query.setSql(sql);
            query.open();
        });
        timing.addPeak(SideBySide::peakBytes() - base);
        rows = query.recordCount();
        query.close();
        timing.add(ours, raw);
        state.SetIterationTime(ours);
    }
    if (rows != target->rows)
        state.SkipWithError("the query did not read every row");
    timing.report(state, target->dataBytes);
    state.counters["rows"] = double(rows);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    try {
        setUp();
    } catch (const EADOError &e) {
        std::fprintf(stderr, "fetch_bench: %s\n", e.what());
        return 1;
    }
    const std::pair<Open, const char *> modes[] = {{Open::NewStatement, "BM_QueryOpen"},
                                                   {Open::NewStatementCold, "BM_QueryOpenCold"},
                                                   {Open::Reopen, "BM_QueryReopen"}};
    for (const auto &[mode, label] : modes) {
        for (const Target &target : g_targets) {
            const std::string name =
                QString("%1/%2/%3").arg(QLatin1String(label), target.label).arg(target.rows).toStdString();
            benchmark::RegisterBenchmark(name.c_str(), BM_QueryOpen, &target, mode)
                ->Unit(benchmark::kMillisecond)
                ->UseManualTime()
                ->Iterations(target.rows >= 1000000 ? 5 : (target.rows >= 100000 ? 9 : 21));
        }
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    tearDown();
    return 0;
}
