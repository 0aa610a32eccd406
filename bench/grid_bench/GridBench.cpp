// Result tabs on a large result: opening one (fetch, model, caption) against a plain ODBC block-fetch loop,
// scrolling to the last row and painting a screen of rows, and sorting by a text column. One SQLite table of
// GRID_BENCH_ROWS rows (10^6 unless set) with six columns.
#include "bench/support/RawFetch.h"
#include "platform/ado/EADOError.h"
#include "platform/ado/Odbc.h"
#include "platform/ado/OdbcConnectionString.h"
#include "platform/ado/OdbcDriverFamily.h"
#include "platform/ado/TADOCommand.h"
#include "platform/ado/TADOConnection.h"
#include "platform/ado/TADOQuery.h"
#include "workbench/results/DataGrid.h"
#include "workbench/results/TExForm.h"

#include <QApplication>
#include <QScrollBar>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

const QString kSelect = QStringLiteral("SELECT id, name, amount, created, qty, note FROM grid_bench");

std::unique_ptr<QTemporaryDir> g_dir;
QString g_odbc;

qint64 rowCount()
{
    const qint64 rows = qEnvironmentVariableIntValue("GRID_BENCH_ROWS");
    return rows > 0 ? rows : 1000000;
}

void run(TADOConnection &connection, const QString &sql)
{
    TADOCommand command(&connection);
    command.setCommandText(sql);
    command.execute();
}

void setUp()
{
    // As the layer opens it, so that the raw loop reads the same way.
    g_odbc = OdbcConnectionString::forDriver(QString("DRIVER={SQLite3};Database=%1;").arg(g_dir->filePath("grid.db")),
                                             OdbcDriverFamily::forDriver("SQLite3"));
    TADOConnection connection;
    connection.setConnectionString(g_odbc);
    connection.open();
    run(connection, "CREATE TABLE grid_bench (id integer, name varchar(20), amount double, created timestamp, "
                    "qty integer, note varchar(40))");
    // Names in an order unlike the ids, so that sorting by them moves rows.
    run(connection, QString("INSERT INTO grid_bench WITH RECURSIVE s(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM s "
                            "WHERE i < %1) SELECT i, printf('name-%015d', (i * 7919) % %1), i * 1.25, "
                            "datetime(1600000000 + i, 'unixepoch'), i % 1000, printf('note-%035d', i) FROM s")
                        .arg(rowCount()));
}

qint64 rawFetch()
{
    return rawBlockFetch(g_odbc, kSelect).checksum;
}

void BM_RawOdbcBlockFetch(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(rawFetch());
    state.counters["rows"] = double(rowCount());
}

void BM_ResultTabOpen(benchmark::State &state)
{
    TADOConnection connection;
    connection.setConnectionString(g_odbc);
    connection.open();
    for (auto _ : state) {
        auto form = std::make_unique<TExForm>();
        form->setSelected(&connection);
        form->setText(kSelect);
        // As a SELECT opens with the Options defaults: columns sized (by their titles at this size).
        benchmark::DoNotOptimize(form->openQuery(true, false));
        state.PauseTiming();
        form.reset();
        state.ResumeTiming();
    }
}

struct OpenTab
{
    TADOConnection connection;
    std::unique_ptr<TExForm> form;

    OpenTab()
    {
        connection.setConnectionString(g_odbc);
        connection.open();
        form = std::make_unique<TExForm>();
        form->setSelected(&connection);
        form->setText(kSelect);
        form->openQuery(true, false);
        form->resize(1280, 900);
        form->show();
        QApplication::processEvents();
    }
};

void BM_ScrollToLastRowAndPaint(benchmark::State &state)
{
    OpenTab tab;
    DataGrid &grid = *tab.form->SelfGrid();
    for (auto _ : state) {
        state.PauseTiming();
        grid.scrollToTop();
        QApplication::processEvents();
        grid.viewport()->repaint();
        state.ResumeTiming();
        grid.scrollToBottom();
        grid.viewport()->repaint();
    }
    state.counters["last_row_visible"] = grid.rowAt(grid.viewport()->height() - 2) + 1 == grid.model()->rowCount();
}

void BM_SortTextColumn(benchmark::State &state)
{
    OpenTab tab;
    for (auto _ : state) {
        // Each click turns the direction over, so every round sorts for real.
        tab.form->titleClick(1);
        tab.form->SelfGrid()->viewport()->repaint();
    }
}

} // namespace

int main(int argc, char **argv)
{
    // Settings and files of the run stay in a private folder.
    g_dir = std::make_unique<QTemporaryDir>();
    qputenv("TEVRANDI_REGISTRY", g_dir->filePath("registry.db").toUtf8());
    qputenv("HOME", g_dir->path().toUtf8());
    qputenv("XDG_CONFIG_HOME", g_dir->filePath("config").toUtf8());
    qputenv("XDG_DATA_HOME", g_dir->filePath("data").toUtf8());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    try {
        setUp();
    } catch (const EADOError &e) {
        std::fprintf(stderr, "grid_bench: %s\n", e.what());
        return 1;
    }
    benchmark::RegisterBenchmark("BM_RawOdbcBlockFetch", BM_RawOdbcBlockFetch)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("BM_ResultTabOpen", BM_ResultTabOpen)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("BM_ScrollToLastRowAndPaint", BM_ScrollToLastRowAndPaint)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("BM_SortTextColumn", BM_SortTextColumn)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
