// The query history at the size a long-used installation reaches: 10^5 stored rows.
#include "app/AppWiring.h"
#include "foundation/settings/Cfg.h"
#include "platform/registry/Registry.h"
#include "workbench/history/HistoryFilterProxy.h"
#include "workbench/history/HistorySnapshot.h"
#include "workbench/history/THistoryForm.h"

#include "bench/support/BenchHome.h"
#include "bench/support/SideBySide.h"

#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QPixmap>
#include <QProcess>
#include <QTableView>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int RowCount = 100000;

// The rows of a round: start apart from one round to the next, so that every round's save has rows to write.
void fill(THistoryForm &form, int round = 0)
{
    const QDateTime start = QDateTime::currentDateTime().addSecs(round);
    for (int i = 0; i < RowCount; ++i)
        form.AddToHistory(QStringLiteral("select * from orders where id = %1").arg(i), start, 1,
                          i % 10 == 0 ? QStringLiteral("no such table") : QString(),
                          i % 2 ? QStringLiteral("local") : QStringLiteral("sales"));
}

// Once per run: the store holds 10^5 rows for the loading benchmark.
void storeRows()
{
    static bool stored = false;
    if (stored)
        return;
    static TDbFilter filter;
    // Never destroyed: a panel writes all its rows again when it goes away.
    auto *form = new THistoryForm(filter);
    fill(*form);
    form->SaveHistory();
    stored = true;
}

void BM_LoadHistory(benchmark::State &state)
{
    storeRows();
    for (auto _ : state) {
        state.PauseTiming();
        Cfg::Reset(); // a fresh start: nothing in the settings cache
        TDbFilter filter;
        auto form = std::make_unique<THistoryForm>(filter);
        state.ResumeTiming();
        form->LoadHistory();
        state.PauseTiming();
        if (form->model()->rowCount() != RowCount) {
            state.SkipWithError("not every row was loaded");
            break;
        }
        form.release(); // see storeRows
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * RowCount);
    state.counters["load_1min"] = SideBySide::loadAverage();
}
BENCHMARK(BM_LoadHistory)->Unit(benchmark::kMillisecond)->Iterations(1);

// A panel's 10^5 rows saved over 10^5 stored rows whose captions differ (a second instance, or a list rebuilt).
void BM_SaveHistory(benchmark::State &state)
{
    storeRows();
    static TDbFilter filter;
    static int round = 0; // over the repetitions
    for (auto _ : state) {
        state.PauseTiming();
        auto *form = new THistoryForm(filter); // see storeRows
        fill(*form, ++round);
        state.ResumeTiming();
        form->SaveHistory();
    }
    state.SetItemsProcessed(state.iterations() * RowCount);
    state.counters["load_1min"] = SideBySide::loadAverage();
}
BENCHMARK(BM_SaveHistory)->Unit(benchmark::kMillisecond)->Iterations(1);

// The sqlite3 shell writing the store's rows into a new file of the same settings: what the first save's rows
// cost SQLite itself. The rows are the store's own, dumped once after the first save.
double sqliteShellWrite(const QString &dump, const QString &target)
{
    QFile::remove(target);
    QFile::remove(target + "-wal");
    QFile::remove(target + "-shm");
    QProcess shell;
    shell.setStandardInputFile(dump);
    return SideBySide::seconds([&] {
        shell.start("sqlite3", {target});
        shell.waitForFinished(-1);
    });
}

// The first save of 10^5 rows into a store that holds no history (a run whose script added them all), round by
// round beside the sqlite3 shell writing the same rows.
void BM_SaveHistoryIntoAnEmptyStore(benchmark::State &state)
{
    static TDbFilter filter;
    auto *form = new THistoryForm(filter); // see storeRows
    fill(*form);
    QTemporaryDir folder;
    const QString dump = folder.filePath("rows.sql");
    const QString target = folder.filePath("shell.db");
    SideBySide rounds;
    for (auto _ : state) {
        state.PauseTiming();
        Cfg::DeleteSettings(THistoryForm::StorePrefix + u'.');
        QFile::remove(HistorySnapshot::fileName());
        state.ResumeTiming();
        const double ours = SideBySide::seconds([&] { form->SaveHistory(); });
        state.PauseTiming();
        if (!QFile::exists(dump)) {
            QProcess dumper;
            dumper.setStandardOutputFile(dump);
            dumper.start("sqlite3", {Registry::storePath(), ".dump keys vals"});
            dumper.waitForFinished(-1);
            QFile script(dump);
            script.open(QIODevice::ReadOnly);
            const QByteArray rows = script.readAll();
            script.close();
            script.open(QIODevice::WriteOnly | QIODevice::Truncate);
            // The store's own settings for a write.
            script.write("PRAGMA journal_mode=WAL;\nPRAGMA synchronous=NORMAL;\n" + rows);
        }
        rounds.add(ours, sqliteShellWrite(dump, target));
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * RowCount);
    rounds.report(state);
}
BENCHMARK(BM_SaveHistoryIntoAnEmptyStore)->Unit(benchmark::kMillisecond)->Iterations(1);

// The save at the end of a usual run: the stored rows were loaded at start and a few were added since.
void BM_SaveAppendedHistory(benchmark::State &state)
{
    storeRows();
    static TDbFilter filter;
    auto *form = new THistoryForm(filter); // see storeRows
    form->LoadHistory();
    const QDateTime start = QDateTime::currentDateTime();
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < 100; ++i)
            form->AddToHistory(QStringLiteral("select %1").arg(i), start, 1, QString(), QStringLiteral("local"));
        state.ResumeTiming();
        form->SaveHistory();
    }
    state.SetItemsProcessed(state.iterations() * 100);
    state.counters["load_1min"] = SideBySide::loadAverage();
}
BENCHMARK(BM_SaveAppendedHistory)->Unit(benchmark::kMillisecond)->Iterations(1);

// Appending outside a batch, to a shown list (each new row scrolls the view to the bottom) or to one that is not
// shown (the panel in a pane behind another), which does not scroll.
void addRows(benchmark::State &state, bool shown)
{
    for (auto _ : state) {
        state.PauseTiming();
        TDbFilter filter;
        auto form = std::make_unique<THistoryForm>(filter);
        form->resize(900, 400);
        form->setVisible(shown);
        state.ResumeTiming();
        fill(*form);
        QApplication::processEvents();
        state.PauseTiming();
        form->hide();
        form.release(); // see storeRows
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * RowCount);
}

void BM_AddToShownHistory(benchmark::State &state)
{
    addRows(state, true);
}
BENCHMARK(BM_AddToShownHistory)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_AddToHiddenHistory(benchmark::State &state)
{
    addRows(state, false);
}
BENCHMARK(BM_AddToHiddenHistory)->Unit(benchmark::kMillisecond)->Iterations(3);

// Filtering, sorting and painting the whole list.
void BM_FilterSortPaint(benchmark::State &state)
{
    static TDbFilter filter;
    THistoryForm &form = *new THistoryForm(filter); // see storeRows
    form.resize(900, 400);
    form.show();
    fill(form);
    TDbFilter kinds;
    for (int i = 0; i < TDbFilter::kinds().size(); ++i)
        kinds.flag(i) = TDbFilter::kinds().at(i) != QLatin1String("ERROR");
    QPixmap canvas(form.size());
    for (auto _ : state) {
        form.proxy()->setFilter(kinds, {QStringLiteral("sales")});
        form.view()->horizontalHeader()->sectionClicked(HistoryModel::SqlText);
        form.view()->scrollToBottom();
        form.render(&canvas);
        form.proxy()->clearFilter();
    }
    form.hide();
}
BENCHMARK(BM_FilterSortPaint)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    BenchHome::pointAt(home.path());
    QApplication app(argc, argv);
    // The panel reaches the status bar through the program's own services.
    AppWiring::installServices();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
