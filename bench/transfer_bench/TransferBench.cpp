// Export and import of a 10^6-row, six-column SQLite table against the database's own tools, run by this
// program on the same data: CSV export against `sqlite3 -csv`, .xlsx export against a plain constant-memory
// libxlsxwriter loop over the same dataset, and the CSV file imported (generated and run as the import wizard
// runs it) into SQLite, PostgreSQL and MariaDB against `sqlite3 .import`, psql's \copy and the mariadb client's
// LOAD DATA LOCAL INFILE. The script the wizard hands to the editor, run by the editor's runner, is timed as well.
// Memory is the peak resident size an export adds to the open dataset, or an import to the program.
#include "platform/ado/OdbcStatement.h"
#include "platform/ado/SqliteTuning.h"
#include "platform/ado/TADOCommand.h"
#include "platform/ado/TADOConnection.h"
#include "platform/ado/TADOQuery.h"
#include "transfer/excel/CAutoExcel.h"
#include "transfer/excel/XlsxWorkbook.h"
#include "transfer/export/ExportWriter.h"
#include "transfer/import/ImportRun.h"
#include "transfer/import/ImportWizard.h"
#include "workbench/sqlform/ScriptRunner.h"

#include "bench/support/BenchHome.h"
#include "bench/support/SideBySide.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <unistd.h>
#include <xlsxwriter.h>

#include <sys/resource.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

namespace {

QString &folder()
{
    static QString path;
    return path;
}

// Whether SQLite's memory statistics are off, as the program's main switches them.
bool &sqliteTuned()
{
    static bool tuned = false;
    return tuned;
}

QString file(const QString &name)
{
    return folder() + u'/' + name;
}

int rowCount()
{
    bool ok = false;
    const int rows = qEnvironmentVariableIntValue("TEVRANDI_BENCH_ROWS", &ok);
    return ok && rows > 0 ? rows : 1000000;
}

QString odbcString(const QString &database)
{
    return QStringLiteral("DRIVER={SQLite3};Database={%1};").arg(database);
}

// Seconds the outside program takes; its standard output goes to outFile when one is given.
double runTool(const QString &program, const QStringList &arguments, const QString &outFile = QString())
{
    QProcess process;
    if (!outFile.isEmpty())
        process.setStandardOutputFile(outFile);
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    if (!process.waitForFinished(-1) || process.exitCode() != 0)
        qFatal("%s failed: %s", qPrintable(program), process.readAllStandardError().constData());
    return timer.nsecsElapsed() / 1e9;
}

double seconds(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e9;
}

long statusKb(const char *key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(key) + ":";
    while (std::getline(status, line)) {
        if (line.rfind(prefix, 0) == 0)
            return std::stol(line.substr(prefix.size()));
    }
    return 0;
}

// The peak resident size the work adds, in MB: the kernel's peak mark is reset before it starts.
double extraMegabytes(const std::function<void()> &work)
{
    std::ofstream("/proc/self/clear_refs") << "5";
    const long before = statusKb("VmRSS");
    work();
    return (statusKb("VmHWM") - before) / 1024.0;
}

// The table the benchmarks share: numbers, dates and texts with commas and quotes, made by sqlite3 itself.
void makeDatabase()
{
    if (QFile::exists(file("bench.db")))
        return;
    const QString sql =
        QStringLiteral("CREATE TABLE t (id INTEGER, name TEXT, price REAL, qty INTEGER, day TEXT, note TEXT);"
                       "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                       "INSERT INTO t SELECT i, 'name ' || i, i * 0.25, i % 1000, date('2020-01-01', '+' || (i % "
                       "3650) || ' days'), 'note, \"quoted\" ' || i FROM n;")
            .arg(rowCount());
    runTool(QStringLiteral("sqlite3"), {file("bench.db"), sql});
}

struct Source
{
    TADOConnection connection;
    TADOQuery query;

    Source()
    {
        connection.setConnectionString(odbcString(file("bench.db")));
        connection.open();
        query.setConnection(&connection);
        query.setSql(QStringLiteral("SELECT * FROM t"));
        query.open();
    }
};

// The whole run as the user waits for it: the statement opened and every row written, against sqlite3 writing the
// same rows as a process (which opens the database and runs the statement too). The query goes only after the
// timing: closing it is not part of the wait.
void BM_CsvExport(benchmark::State &state)
{
    makeDatabase();
    TADOConnection connection;
    connection.setConnectionString(odbcString(file("bench.db")));
    connection.open();
    SideBySide figures;
    double extra = 0;
    for (auto _ : state) {
        const double reference = runTool(QStringLiteral("sqlite3"),
                                         {QStringLiteral("-csv"), file("bench.db"), QStringLiteral("SELECT * FROM t")},
                                         file("reference.csv"));
        TADOQuery query;
        double ours = 0;
        extra = std::max(extra, extraMegabytes([&] {
                             ours = seconds([&] {
                                 query.setConnection(&connection);
                                 query.setSql(QStringLiteral("SELECT * FROM t"));
                                 query.open();
                                 ExportWriter::create(ExportFormat::Csv)->exportTo(&query, file("export.csv"));
                             });
                         }));
        figures.add(ours, reference);
    }
    figures.report(state);
    state.counters["open_and_export_extra_mb"] = extra;
}
BENCHMARK(BM_CsvExport)->Unit(benchmark::kMillisecond)->Iterations(5);

// The reference: every value of the dataset into a constant-memory workbook, as a plain loop would.
double referenceXlsx(TADOQuery &query)
{
    return seconds([&] {
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE;
        options.use_zip64 = LXW_TRUE;
        lxw_workbook *book = workbook_new_opt(QFile::encodeName(file("reference.xlsx")).constData(), &options);
        lxw_worksheet *sheet = workbook_add_worksheet(book, nullptr);
        for (int c = 0; c < query.fieldCount(); ++c)
            worksheet_write_string(sheet, 0, lxw_col_t(c), query.fields(c)->fieldName().toUtf8().constData(), nullptr);
        lxw_row_t row = 1;
        for (query.first(); !query.eof(); query.next(), ++row) {
            for (int c = 0; c < query.fieldCount(); ++c) {
                const TField &field = *query.fields(c);
                if (field.isNull())
                    continue;
                const ColumnStorage storage = field.data().info().storage;
                if (storage == ColumnStorage::Integer || storage == ColumnStorage::Float)
                    worksheet_write_number(sheet, row, lxw_col_t(c), field.asFloat(), nullptr);
                else
                    worksheet_write_string(sheet, row, lxw_col_t(c), field.asString().toUtf8().constData(), nullptr);
            }
        }
        workbook_close(book);
    });
}

// The export of the open dataset against the plain loop over the same dataset, in turn in each round.
void BM_XlsxExport(benchmark::State &state)
{
    makeDatabase();
    Source source;
    XlsxWorkbook empty;
    empty.addSheet();
    SideBySide figures;
    double extra = 0;
    for (auto _ : state) {
        const double reference = referenceXlsx(source.query);
        double ours = 0;
        empty.save(file("export.xlsx"));
        extra = std::max(extra, extraMegabytes([&] {
                             ours = seconds([&] {
                                 CAutoExcel excel;
                                 excel.open_excel(file("export.xlsx"), false);
                                 excel.stream_dataset(source.query, file("export.xlsx"));
                             });
                         }));
        figures.add(ours, reference);
    }
    figures.report(state);
    state.counters["xlsx_extra_mb"] = extra;
}
BENCHMARK(BM_XlsxExport)->Unit(benchmark::kMillisecond)->Iterations(5);

// A fresh database of the given name holding the empty table the import fills.
void openTarget(TADOConnection &target, const QString &name)
{
    QFile::remove(file(name));
    target.setConnectionString(odbcString(file(name)));
    target.open();
    TADOCommand create(&target);
    create.setCommandText(
        QStringLiteral("CREATE TABLE t (id INTEGER, name TEXT, price REAL, qty INTEGER, day TEXT, note TEXT)"));
    create.execute();
}

// The floor under the editor's run: the script's lines (one statement each) sent through a plain ODBC loop,
// one SQLExecDirect each on one handle, their UTF-8 text made beforehand.
double rawExec(const QString &script)
{
    TADOConnection target;
    openTarget(target, QStringLiteral("raw.db"));
    std::vector<QByteArray> lines;
    for (const QStringView line : QStringView(script).split(u'\n'))
        lines.push_back(line.toUtf8());
    const std::unique_ptr<OdbcStatement> statement = target.createStatement();
    const SQLHSTMT handle = statement->handle();
    return seconds([&] {
        for (QByteArray &line : lines) {
            statement->check(SQLExecDirect(handle, reinterpret_cast<SQLCHAR *>(line.data()), SQLINTEGER(line.size())));
            SQLFreeStmt(handle, SQL_CLOSE);
        }
    });
}

// The CSV file the imports read: the shared table as sqlite3 writes it, with its header line.
QString importCsv()
{
    makeDatabase();
    const QString csv = file("import.csv");
    if (!QFile::exists(csv))
        runTool(
            QStringLiteral("sqlite3"),
            {QStringLiteral("-csv"), QStringLiteral("-header"), file("bench.db"), QStringLiteral("SELECT * FROM t")},
            csv);
    return csv;
}

double loadAverage();

// The editor's path of a CSV import: the wizard makes the script and the editor's runner runs it on target.
struct ScriptImport
{
    QString script;
    double generate = 0;
    double run = 0;
    double generateExtra = 0;
    double runExtra = 0;
    qint64 records = 0;
};

ScriptImport runScriptImport(TADOConnection &target, const QString &csv)
{
    ScriptImport import;
    ImportWizard wizard;
    wizard.host.message = [](const QString &, const QString &) {};
    wizard.host.appendScript = [&import](const QString &text) { import.script = text; };
    wizard.quoting = ImportQuoting::of(&target);
    wizard.options.multipleFiles = false;
    wizard.options.fileName = csv;
    wizard.options.tableName = QStringLiteral("t");
    wizard.options.firstRow = 0;
    wizard.fields = wizard.GenerateCSVHeader(csv);
    TADOCommand command(&target);
    TADOQuery results;
    results.setConnection(&target);
    ScriptRunner runner(target, command, results);
    runner.setHistorySink(
        [&import](const QString &, const QDateTime &, qint32, const QString &, const QString &) { ++import.records; });
    import.generateExtra =
        extraMegabytes([&] { import.generate = seconds([&] { wizard.runImport(ImportFormat::Csv);
});
} // namespace
);
    import.runExtra = extraMegabytes([&] { import.run = seconds([&] { runner.RunMulti(import.script);
    });
    });
    return import;
    }

    void BM_CsvImportScript(benchmark::State &state)
    {
        const QString csv = importCsv();
        for (auto _ : state) {
            QFile::remove(file("reference.db"));
            const double reference = runTool(QStringLiteral("sqlite3"),
                                             {file("reference.db"), QStringLiteral(".import --csv %1 t").arg(csv)});

            TADOConnection target;
            openTarget(target, QStringLiteral("import.db"));

            const ScriptImport import = runScriptImport(target, csv);

            TADOQuery count;
            count.setConnection(&target);
            count.setSql(QStringLiteral("SELECT count(*) FROM t"));
            count.open();
            if (count.fields(0)->asInteger() != rowCount()) {
                state.SkipWithError("the import did not bring every row");
                break;
            }
            state.counters["import_ratio"] = (import.generate + import.run) / reference;
            state.counters["import_generate_s"] = import.generate;
            state.counters["import_run_s"] = import.run;
            state.counters["sqlite3_import_s"] = reference;
            state.counters["import_raw_exec_s"] = rawExec(import.script);
            state.counters["sqlite_memstatus_off"] = sqliteTuned() ? 1 : 0;
            state.counters["import_generate_extra_mb"] = import.generateExtra;
            state.counters["import_run_extra_mb"] = import.runExtra;
            state.counters["import_script_mb"] = double(import.script.size()) * sizeof(QChar) / (1024 * 1024);
            state.counters["history_records"] = double(import.records);
            state.counters["load_1min"] = loadAverage();
        }
    }
    BENCHMARK(BM_CsvImportScript)->Unit(benchmark::kMillisecond)->Iterations(1);

    // CPU seconds this process has used, all its threads.
    double processCpuSeconds()
    {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
               double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    }

    // CPU seconds another process of this machine has used (a server's backend), from its stat line.
    double otherCpuSeconds(qint64 pid)
    {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            return 0;
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        // utime and stime are the 14th and 15th fields of the line, the 12th and 13th after the name.
        return fields.size() > 12 ? (fields[11].toDouble() + fields[12].toDouble()) / double(sysconf(_SC_CLK_TCK)) : 0;
    }

    double loadAverage()
    {
        double load[1] = {0};
        return getloadavg(load, 1) == 1 ? load[0] : -1;
    }

    qint64 countRows(TADOConnection &target)
    {
        TADOQuery count;
        count.setConnection(&target);
        count.setSql(QStringLiteral("SELECT count(*) FROM t"));
        count.open();
        return count.fields(0)->asInteger();
    }

    void execute(TADOConnection &target, const QString &sql)
    {
        TADOCommand command(&target);
        command.setCommandText(sql);
        command.execute();
    }

    double &lastClientCpu()
    {
        static double seconds = 0;
        return seconds;
    }

    // The import as the wizard runs it on a connection: the statements made from the file go in batches inside one
    // transaction. Returns the seconds and sets the memory it added.
    double wizardRun(TADOConnection &target, const QString &csv, double &extraMb, qsizetype &failures)
    {
        ImportWizard wizard;
        wizard.host.message = [](const QString &, const QString &) {};
        wizard.quoting = ImportQuoting::of(&target);
        wizard.options.multipleFiles = false;
        wizard.options.fileName = csv;
        wizard.options.tableName = QStringLiteral("t");
        wizard.options.firstRow = 0;
        wizard.fields = wizard.GenerateCSVHeader(csv);
        ImportRun run(target, wizard.quoting.beginTransaction);
        // Batch sizes to try: rows and characters.
        if (const int rows = qEnvironmentVariableIntValue("TEVRANDI_BENCH_BATCH_ROWS"); rows > 0)
            run.setBatchLimits(rows, qEnvironmentVariableIntValue("TEVRANDI_BENCH_BATCH_CHARS") > 0
                                         ? qEnvironmentVariableIntValue("TEVRANDI_BENCH_BATCH_CHARS")
                                         : 32 * 1024);
        // The rows as text, many to an INSERT, instead of bound: the form used before, for comparison.
        if (qEnvironmentVariableIntValue("TEVRANDI_BENCH_LITERAL") > 0)
            run.setBinding(false);
        wizard.run = &run;
        double ours = 0;
        const double cpuBefore = processCpuSeconds();
        extraMb = extraMegabytes([&] { ours = seconds([&] { wizard.runImport(ImportFormat::Csv); }); });
        lastClientCpu() = processCpuSeconds() - cpuBefore;
        failures = run.failures();
        return ours;
    }

    void reportImport(benchmark::State &state, const char *anchor, double ours, double reference, double extraMb)
    {
        state.counters["import_ratio"] = ours / reference;
        state.counters["import_s"] = ours;
        state.counters[anchor] = reference;
        state.counters["import_extra_mb"] = extraMb;
        state.counters["import_client_cpu_s"] = lastClientCpu();
        state.counters["load_1min"] = loadAverage();
    }

    void BM_CsvImport(benchmark::State &state)
    {
        const QString csv = importCsv();
        for (auto _ : state) {
            QFile::remove(file("reference.db"));
            const double reference = runTool(QStringLiteral("sqlite3"),
                                             {file("reference.db"), QStringLiteral(".import --csv %1 t").arg(csv)});
            TADOConnection target;
            openTarget(target, QStringLiteral("import.db"));
            double extra = 0;
            qsizetype failures = 0;
            const double ours = wizardRun(target, csv, extra, failures);
            if (failures > 0 || countRows(target) != rowCount()) {
                state.SkipWithError("the import did not bring every row");
                break;
            }
            reportImport(state, "sqlite3_import_s", ours, reference, extra);
        }
    }
    BENCHMARK(BM_CsvImport)->Unit(benchmark::kMillisecond)->Iterations(1);

    QString env(const char *name)
    {
        return qEnvironmentVariable(name);
    }

    // The test server of the variables starting with prefix, through driver.
    QString serverString(const char *driver, const char *prefix)
    {
        const auto part = [prefix](const char *name) { return env((QByteArray(prefix) + name).constData()); };
        return QStringLiteral("DRIVER={%1};Server=%2;Port=%3;Database=%4;UID=%5;PWD={%6};")
            .arg(QLatin1String(driver), part("HOST"), part("PORT"), part("DATABASE"), part("USER"), part("PASSWORD"));
    }

    const QString serverTable = QStringLiteral(
        "CREATE TABLE t (id INTEGER, name TEXT, price DOUBLE PRECISION, qty INTEGER, day DATE, note TEXT)");

    // psql's \copy of the CSV file into table t: the anchor of the PostgreSQL imports. Seconds.
    double psqlCopy(const QString &csv)
    {
        qputenv("PGPASSWORD", env("TEVRANDI_PG_PASSWORD").toUtf8());
        const QStringList psql = {
            QStringLiteral("-h"), env("TEVRANDI_PG_HOST"),           QStringLiteral("-p"), env("TEVRANDI_PG_PORT"),
            QStringLiteral("-U"), env("TEVRANDI_PG_USER"),           QStringLiteral("-d"), env("TEVRANDI_PG_DATABASE"),
            QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-c")};
        return runTool(QStringLiteral("psql"),
                       psql + QStringList{QStringLiteral("\\copy t FROM '%1' WITH (FORMAT csv, HEADER)")
                                              .arg(QString(csv).replace(u'\'', QStringLiteral("''")))});
    }

    void BM_CsvImportPostgres(benchmark::State &state)
    {
        if (env("TEVRANDI_PG_HOST").isEmpty()) {
            state.SkipWithError("no PostgreSQL server (source the servers' environment)");
            return;
        }
        const QString csv = importCsv();
        TADOConnection target;
        target.setConnectionString(serverString("PostgreSQL Unicode", "TEVRANDI_PG_"));
        target.open();
        execute(target, QStringLiteral("DROP TABLE IF EXISTS t"));
        execute(target, serverTable);
        TADOQuery backendPid;
        backendPid.setConnection(&target);
        backendPid.setSql(QStringLiteral("SELECT pg_backend_pid()"));
        backendPid.open();
        const qint64 backend = backendPid.fields(0)->asInteger();
        backendPid.close();
        for (auto _ : state) {
            execute(target, QStringLiteral("TRUNCATE t"));
            const double reference = psqlCopy(csv);
            execute(target, QStringLiteral("TRUNCATE t"));
            double extra = 0;
            qsizetype failures = 0;
            const double serverBefore = otherCpuSeconds(backend);
            const double ours = wizardRun(target, csv, extra, failures);
            const double serverCpu = otherCpuSeconds(backend) - serverBefore;
            if (failures > 0 || countRows(target) != rowCount()) {
                state.SkipWithError("the import did not bring every row");
                break;
            }
            reportImport(state, "psql_copy_s", ours, reference, extra);
            state.counters["import_server_cpu_s"] = serverCpu;
        }
        execute(target, QStringLiteral("DROP TABLE t"));
    }
    BENCHMARK(BM_CsvImportPostgres)->Unit(benchmark::kMillisecond)->Iterations(1);

    // The default path on PostgreSQL: the script the wizard hands to the editor, run by the editor's runner, against
    // psql's \copy of the same file.
    void BM_CsvImportScriptPostgres(benchmark::State &state)
    {
        if (env("TEVRANDI_PG_HOST").isEmpty()) {
            state.SkipWithError("no PostgreSQL server (source the servers' environment)");
            return;
        }
        const QString csv = importCsv();
        TADOConnection target;
        target.setConnectionString(serverString("PostgreSQL Unicode", "TEVRANDI_PG_"));
        target.open();
        execute(target, QStringLiteral("DROP TABLE IF EXISTS t"));
        execute(target, serverTable);
        for (auto _ : state) {
            execute(target, QStringLiteral("TRUNCATE t"));
            const double reference = psqlCopy(csv);
            execute(target, QStringLiteral("TRUNCATE t"));
            const ScriptImport import = runScriptImport(target, csv);
            if (countRows(target) != rowCount()) {
                state.SkipWithError("the import did not bring every row");
                break;
            }
            state.counters["import_ratio"] = (import.generate + import.run) / reference;
            state.counters["import_generate_s"] = import.generate;
            state.counters["import_run_s"] = import.run;
            state.counters["psql_copy_s"] = reference;
            state.counters["import_generate_extra_mb"] = import.generateExtra;
            state.counters["import_run_extra_mb"] = import.runExtra;
            state.counters["history_records"] = double(import.records);
            state.counters["load_1min"] = loadAverage();
        }
        execute(target, QStringLiteral("DROP TABLE t"));
    }
    BENCHMARK(BM_CsvImportScriptPostgres)->Unit(benchmark::kMillisecond)->Iterations(1);

    void BM_CsvImportMariaDB(benchmark::State &state)
    {
        if (env("TEVRANDI_MARIADB_HOST").isEmpty()) {
            state.SkipWithError("no MariaDB server (source the servers' environment)");
            return;
        }
        const QString csv = importCsv();
        TADOConnection target;
        target.setConnectionString(serverString("MariaDB Unicode", "TEVRANDI_MARIADB_"));
        target.open();
        execute(target, QStringLiteral("DROP TABLE IF EXISTS t"));
        execute(target, serverTable);
        const QStringList mariadb = {QStringLiteral("--no-defaults"),
                                     QStringLiteral("--local-infile=1"),
                                     QStringLiteral("--host=%1").arg(env("TEVRANDI_MARIADB_HOST")),
                                     QStringLiteral("--port=%1").arg(env("TEVRANDI_MARIADB_PORT")),
                                     QStringLiteral("--user=%1").arg(env("TEVRANDI_MARIADB_USER")),
                                     QStringLiteral("--default-character-set=utf8mb4"),
                                     env("TEVRANDI_MARIADB_DATABASE"),
                                     QStringLiteral("-e")};
        qputenv("MYSQL_PWD", env("TEVRANDI_MARIADB_PASSWORD").toUtf8());
        for (auto _ : state) {
            execute(target, QStringLiteral("TRUNCATE t"));
            const double reference = runTool(
                QStringLiteral("mariadb"),
                mariadb + QStringList{QStringLiteral("LOAD DATA LOCAL INFILE '%1' INTO TABLE t FIELDS TERMINATED "
                                                     "BY ',' OPTIONALLY ENCLOSED BY '\"' LINES TERMINATED BY "
                                                     "'\\n' IGNORE 1 LINES")
                                          .arg(csv)});
            if (countRows(target) != rowCount()) {
                state.SkipWithError("LOAD DATA did not bring every row");
                break;
            }
            execute(target, QStringLiteral("TRUNCATE t"));
            double extra = 0;
            qsizetype failures = 0;
            const double ours = wizardRun(target, csv, extra, failures);
            if (failures > 0 || countRows(target) != rowCount()) {
                state.SkipWithError("the import did not bring every row");
                break;
            }
            reportImport(state, "mariadb_load_data_s", ours, reference, extra);
        }
        execute(target, QStringLiteral("DROP TABLE t"));
    }
    BENCHMARK(BM_CsvImportMariaDB)->Unit(benchmark::kMillisecond)->Iterations(1);

    } // namespace

    int main(int argc, char **argv)
    {
        sqliteTuned() = SqliteTuning::beforeFirstUse();
        QTemporaryDir home;
        BenchHome::pointAt(home.path());
        QApplication app(argc, argv);
        folder() = home.path();
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        return 0;
    }
