// Export and import of a 10^6-row, six-column SQLite table against the database's own tools, run by this
// program on the same data: CSV export against `sqlite3 -csv`, .xlsx export against a plain constant-memory
// libxlsxwriter loop over the same dataset, and a CSV import (script generation and its run in the editor's
// runner) against `sqlite3 .import`. Memory is the peak resident size an export adds to the open dataset.
#include "platform/ado/OdbcStatement.h"
#include "platform/ado/SqliteTuning.h"
#include "platform/ado/TADOCommand.h"
#include "platform/ado/TADOConnection.h"
#include "platform/ado/TADOQuery.h"
#include "transfer/excel/CAutoExcel.h"
#include "transfer/excel/XlsxWorkbook.h"
#include "transfer/export/ExportWriter.h"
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
#include <xlsxwriter.h>

#include <algorithm>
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

void BM_CsvImport(benchmark::State &state)
{
    makeDatabase();
    const QString csv = file("import.csv");
    runTool(QStringLiteral("sqlite3"),
            {QStringLiteral("-csv"), QStringLiteral("-header"), file("bench.db"), QStringLiteral("SELECT * FROM t")},
            csv);
    for (auto _ : state) {
        QFile::remove(file("reference.db"));
        const double reference =
            runTool(QStringLiteral("sqlite3"), {file("reference.db"), QStringLiteral(".import --csv %1 t").arg(csv)});

        TADOConnection target;
        openTarget(target, QStringLiteral("import.db"));

        ImportWizard wizard;
        QString script;
        wizard.host.message = [](const QString &, const QString &) {};
        wizard.host.appendScript = [&script](const QString &text) { script = text; };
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
        double generate = 0;
        const double generateExtra =
            extraMegabytes([&] { generate = seconds([&] { wizard.runImport(ImportFormat::Csv); }); });
        double run = 0;
        const double runExtra = extraMegabytes([&] { run = seconds([&] { runner.RunMulti(script); }); });

        TADOQuery count;
        count.setConnection(&target);
        count.setSql(QStringLiteral("SELECT count(*) FROM t"));
        count.open();
        if (count.fields(0)->asInteger() != rowCount()) {
            state.SkipWithError("the import did not bring every row");
            break;
        }
        state.counters["import_ratio"] = (generate + run) / reference;
        state.counters["import_generate_s"] = generate;
        state.counters["import_run_s"] = run;
        state.counters["sqlite3_import_s"] = reference;
        state.counters["import_raw_exec_s"] = rawExec(script);
        state.counters["sqlite_memstatus_off"] = sqliteTuned() ? 1 : 0;
        state.counters["import_generate_extra_mb"] = generateExtra;
        state.counters["import_run_extra_mb"] = runExtra;
        state.counters["import_script_mb"] = double(script.size()) * sizeof(QChar) / (1024 * 1024);
    }
}
BENCHMARK(BM_CsvImport)->Unit(benchmark::kMillisecond)->Iterations(1);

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
