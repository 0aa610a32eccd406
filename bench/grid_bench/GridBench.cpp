// Result tabs on a large result: opening one (fetch, model, caption) against a plain ODBC block-fetch loop timed in
// turn in each round, at each row count of SideBySide::rowCounts (GRID_BENCH_ROWS to choose); scrolling to the last
// row and painting a screen of rows, and sorting by a text column, at 10^6 rows (the largest count below that when
// GRID_BENCH_ROWS has none as large). SQLite tables with six columns.
#include "bench/support/RawFetch.h"
#include "bench/support/SideBySide.h"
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

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

std::unique_ptr<QTemporaryDir> g_dir;
QString g_odbc;
QList<qint64> g_rowCounts;

QString selectText(qint64 rows)
{
    return QString("SELECT id, name, amount, created, qty, note FROM grid_bench_%1").arg(rows);
}

// The table that scrolling and sorting use.
qint64 browseRows()
{
    qint64 rows = 0;
    for (const qint64 n : g_rowCounts) {
        if (n <= 1000000)
            rows = std::max(rows, n);
    }
    return rows ? rows : g_rowCounts.front();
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
    g_rowCounts = SideBySide::rowCounts("GRID_BENCH_ROWS");
    TADOConnection connection;
    connection.setConnectionString(g_odbc);
    connection.open();
    for (const qint64 rows : g_rowCounts) {
        run(connection, QString("CREATE TABLE grid_bench_%1 (id integer, name varchar(20), amount double, "
                                "created timestamp, qty integer, note varchar(40))")
                            .arg(rows));
        // Names in an order unlike the ids, so that sorting by them moves rows.
        run(connection, QString("INSERT INTO grid_bench_%1 WITH RECURSIVE s(i) AS (SELECT 1 UNION ALL SELECT i + 1 "
                                "FROM s WHERE i < %1) SELECT i, printf('name-%015d', (i * 7919) % %1), i * 1.25, "
                                "datetime(1600000000 + i, 'unixepoch'), i % 1000, printf('note-%035d', i) FROM s")
                            .arg(rows));
    }
}

// Each round: the plain loop, then a new result tab opening the SELECT as it opens with the Options defaults
// (columns sized by their titles at this size). A first open runs a text not run before, as a user's new query
// after the last round's tab was closed; a reopen runs the same text again.
void BM_ResultTabOpen(benchmark::State &state, qint64 rows, bool reopen)
{
    TADOConnection connection;
    connection.setConnectionString(g_odbc);
    connection.open();
    static int statements = 0;
    SideBySide timing;
    qint64 opened = 0;
    for (auto _ : state) {
        const QString sql = reopen ? selectText(rows) : selectText(rows) + QString(" AS s%1").arg(++statements);
        qint64 checksum = 0;
        const double raw = SideBySide::seconds([&] { checksum = rawBlockFetch(g_odbc, sql).checksum; });
        benchmark::DoNotOptimize(checksum);
        auto form = std::make_unique<TExForm>();
        const double ours = SideBySide::seconds([&] {
            form->setSelected(&connection);
            form->setText(sql);
            opened = form->openQuery(true, false);
        });
        form.reset();
        timing.add(ours, raw);
        state.SetIterationTime(ours);
    }
    if (opened != rows)
        state.SkipWithError("the tab did not show every row");
    timing.report(state);
    state.counters["rows"] = double(rows);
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
        form->setText(selectText(browseRows()));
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
    for (const bool reopen : {false, true}) {
        for (const qint64 rows : g_rowCounts) {
            const QString name = QString("%1/%2").arg(reopen ? "BM_ResultTabReopen" : "BM_ResultTabOpen").arg(rows);
            benchmark::RegisterBenchmark(name.toStdString().c_str(), BM_ResultTabOpen, rows, reopen)
                ->Unit(benchmark::kMillisecond)
                ->UseManualTime()
                ->Iterations(rows >= 1000000 ? 5 : (rows >= 100000 ? 9 : 21));
        }
    }
    benchmark::RegisterBenchmark("BM_ScrollToLastRowAndPaint", BM_ScrollToLastRowAndPaint)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("BM_SortTextColumn", BM_SortTextColumn)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
