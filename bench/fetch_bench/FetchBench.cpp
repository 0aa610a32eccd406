// Opening a large result: a plain ODBC block-fetch loop against the layer's query, on SQLite and PostgreSQL.
// Each driver gets one freshly made table of FETCH_BENCH_ROWS rows (10^6 unless set) per process.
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

// The reference: bind the six columns, fetch blocks of 1024 rows, touch every cell. Returns the bytes of
// the values received (fixed types at their C size, text at its length).
double rawFetch(const Target &target, qint64 &rows, qint64 &checksum)
{
    SQLHDBC dbc = nullptr;
    SQLAllocHandle(SQL_HANDLE_DBC, Odbc::environment(), &dbc);
    QString text = target.odbc;
    Odbc::check(SQLDriverConnectW(dbc, nullptr, const_cast<SQLWCHAR *>(Odbc::wide(text)), SQL_NTS, nullptr, 0, nullptr,
                                  SQL_DRIVER_NOPROMPT),
                SQL_HANDLE_DBC, dbc);
    SQLHSTMT st = nullptr;
    SQLAllocHandle(SQL_HANDLE_STMT, dbc, &st);
    constexpr SQLULEN n = 1024;
    SQLULEN fetched = 0;
    SQLSetStmtAttr(st, SQL_ATTR_ROW_BIND_TYPE, reinterpret_cast<SQLPOINTER>(SQL_BIND_BY_COLUMN), 0);
    SQLSetStmtAttr(st, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(n), 0);
    SQLSetStmtAttr(st, SQL_ATTR_ROWS_FETCHED_PTR, &fetched, 0);
    QString sql = "SELECT id, name, amount, created, qty, note FROM " + target.table;
    Odbc::check(SQLExecDirectW(st, const_cast<SQLWCHAR *>(Odbc::wide(sql)), SQL_NTS), SQL_HANDLE_STMT, st);
    std::vector<qint64> id(n), qty(n);
    std::vector<double> amount(n);
    std::vector<SQL_TIMESTAMP_STRUCT> created(n);
    std::vector<char> name(n * 81), note(n * 161);
    std::vector<SQLLEN> ind[6];
    for (auto &i : ind)
        i.resize(n);
    SQLBindCol(st, 1, SQL_C_SBIGINT, id.data(), 8, ind[0].data());
    SQLBindCol(st, 2, SQL_C_CHAR, name.data(), 81, ind[1].data());
    SQLBindCol(st, 3, SQL_C_DOUBLE, amount.data(), 8, ind[2].data());
    SQLBindCol(st, 4, SQL_C_TYPE_TIMESTAMP, created.data(), sizeof(SQL_TIMESTAMP_STRUCT), ind[3].data());
    SQLBindCol(st, 5, SQL_C_SBIGINT, qty.data(), 8, ind[4].data());
    SQLBindCol(st, 6, SQL_C_CHAR, note.data(), 161, ind[5].data());
    double bytes = 0;
    rows = 0;
    checksum = 0;
    for (;;) {
        const SQLRETURN rc = SQLFetch(st);
        if (rc == SQL_NO_DATA)
            break;
        Odbc::check(rc, SQL_HANDLE_STMT, st);
        for (SQLULEN r = 0; r < fetched; ++r) {
            checksum += id[r] + qty[r] + qint64(amount[r]) + created[r].second + name[r * 81] + note[r * 161];
            bytes += 8 + 8 + 8 + sizeof(SQL_TIMESTAMP_STRUCT) + double(ind[1][r]) + double(ind[5][r]);
        }
        rows += qint64(fetched);
    }
    SQLFreeHandle(SQL_HANDLE_STMT, st);
    SQLDisconnect(dbc);
    SQLFreeHandle(SQL_HANDLE_DBC, dbc);
    return bytes;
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
