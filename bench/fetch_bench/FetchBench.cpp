// Opening a large result: a plain ODBC block-fetch loop against the layer's query, on SQLite and PostgreSQL.
// Each driver gets one freshly made table of FETCH_BENCH_ROWS rows (10^6 unless set) per process.
#include "bench/support/RawFetch.h"
#include "platform/ado/EADOError.h"
#include "platform/ado/Odbc.h"
#include "platform/ado/OdbcConnectionString.h"
#include "platform/ado/OdbcDriverFamily.h"
#include "platform/ado/TADOCommand.h"
#include "platform/ado/TADOQuery.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

struct Target
{
    QString label;
    QString odbc; // as the layer opens it, with the driver's streaming options
    QString table;
    double dataBytes = 0;
};

std::unique_ptr<QTemporaryDir> g_dir;
std::vector<Target> g_targets;

qint64 rowCount()
{
    const qint64 rows = qEnvironmentVariableIntValue("FETCH_BENCH_ROWS");
    return rows > 0 ? rows : 1000000;
}

// VmRSS or VmHWM of this process in bytes.
double statusBytes(const char *key)
{
    QFile file("/proc/self/status");
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(qstrlen(key)).trimmed().split(' ').front().toDouble() * 1024;
    }
    return 0;
}

// Resets the peak so that VmHWM measures the next step alone.
double resetPeak()
{
    QFile file("/proc/self/clear_refs");
    if (file.open(QIODevice::WriteOnly))
        file.write("5");
    return statusBytes("VmRSS:");
}

void run(TADOConnection &connection, const QString &sql)
{
    TADOCommand command(&connection);
    command.setCommandText(sql);
    command.execute();
}

double rawFetch(const Target &target, qint64 &rows, qint64 &checksum)
{
    const RawFetchResult r =
        rawBlockFetch(target.odbc, "SELECT id, name, amount, created, qty, note FROM " + target.table);
    rows = r.rows;
    checksum = r.checksum;
    return r.bytes;
}

void makeTable(Target &target, const QString &create, const QString &fill = QString())
{
    TADOConnection connection;
    connection.setConnectionString(target.odbc);
    connection.open();
    run(connection, "DROP TABLE IF EXISTS " + target.table);
    run(connection, create);
    if (!fill.isEmpty())
        run(connection, fill);
    qint64 rows = 0, checksum = 0;
    target.dataBytes = rawFetch(target, rows, checksum);
}

void setUp()
{
    const qint64 rows = rowCount();
    g_dir = std::make_unique<QTemporaryDir>();
    Target sqlite{
        "SQLite3",
        OdbcConnectionString::forDriver(QString("DRIVER={SQLite3};Database=%1;").arg(g_dir->filePath("bench.db")),
                                        OdbcDriverFamily::forDriver("SQLite3")),
        "fetch_bench", 0};
    makeTable(sqlite,
              QString("CREATE TABLE fetch_bench (id integer, name varchar(20), amount double, created timestamp, "
                      "qty integer, note varchar(40))"),
              QString("INSERT INTO fetch_bench WITH RECURSIVE s(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM s "
                      "WHERE i < %1) SELECT i, printf('name-%015d', i), i * 1.25, datetime(1600000000 + i, "
                      "'unixepoch'), i % 1000, printf('note-%035d', i) FROM s")
                  .arg(rows));
    g_targets.push_back(sqlite);

    if (!qEnvironmentVariableIsEmpty("TEVRANDI_PG_PORT")) {
        const QString odbc =
            QString("DRIVER={PostgreSQL Unicode};Server=%1;Port=%2;Database=%3;UID=%4;PWD={%5};")
                .arg(qEnvironmentVariable("TEVRANDI_PG_HOST", "127.0.0.1"), qEnvironmentVariable("TEVRANDI_PG_PORT"),
                     qEnvironmentVariable("TEVRANDI_PG_DATABASE"), qEnvironmentVariable("TEVRANDI_PG_USER"),
                     qEnvironmentVariable("TEVRANDI_PG_PASSWORD"));
        Target pg{"PostgreSQL Unicode",
                  OdbcConnectionString::forDriver(odbc, OdbcDriverFamily::forDriver("PostgreSQL Unicode")),
                  QString("fetch_bench_%1").arg(QCoreApplication::applicationPid()), 0};
        makeTable(pg,
                  QString("CREATE TABLE %1 AS SELECT i::int8 AS id, ('name-' || lpad(i::text, 15, '0'))::varchar(20) "
                          "AS name, (i * 1.25)::float8 AS amount, timestamp '2020-09-13 12:26:40' + i * interval "
                          "'1 second' AS created, (i % 1000)::int8 AS qty, ('note-' || lpad(i::text, 35, '0'))"
                          "::varchar(40) AS note FROM generate_series(1, %2) i")
                      .arg(pg.table)
                      .arg(rows));
        g_targets.push_back(pg);
    }
}

void tearDown()
{
    for (const Target &target : g_targets) {
        if (target.label.startsWith("PostgreSQL")) {
            TADOConnection connection;
            connection.setConnectionString(target.odbc);
            connection.open();
            run(connection, "DROP TABLE IF EXISTS " + target.table);
        }
    }
}

void report(benchmark::State &state, const Target &target, qint64 rows, double peak)
{
    state.counters["rows_per_s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
    state.counters["peak_mb"] = peak / 1e6;
    state.counters["data_mb"] = target.dataBytes / 1e6;
}

void BM_RawOdbcBlockFetch(benchmark::State &state, const Target *target)
{
    double peak = 0;
    qint64 rows = 0;
    for (auto _ : state) {
        const double base = resetPeak();
        qint64 checksum = 0;
        rawFetch(*target, rows, checksum);
        benchmark::DoNotOptimize(checksum);
        peak = std::max(peak, statusBytes("VmHWM:") - base);
    }
    report(state, *target, rows * qint64(state.iterations()), peak);
}

void BM_QueryOpen(benchmark::State &state, const Target *target)
{
    TADOConnection connection;
    connection.setConnectionString(target->odbc);
    double peak = 0;
    qint64 rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        connection.close();
        state.ResumeTiming();
        const double base = resetPeak();
        TADOQuery query;
        query.setConnection(&connection);
        query.setLockType(TLockType::ltReadOnly);
        query.setSql("SELECT id, name, amount, created, qty, note FROM " + target->table);
        query.open();
        rows += query.recordCount();
        peak = std::max(peak, statusBytes("VmHWM:") - base);
        state.PauseTiming();
        query.close();
        state.ResumeTiming();
    }
    report(state, *target, rows, peak);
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
    for (const Target &target : g_targets) {
        const std::string label = target.label.toStdString();
        benchmark::RegisterBenchmark(("BM_RawOdbcBlockFetch/" + label).c_str(), BM_RawOdbcBlockFetch, &target)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark(("BM_QueryOpen/" + label).c_str(), BM_QueryOpen, &target)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    tearDown();
    return 0;
}
