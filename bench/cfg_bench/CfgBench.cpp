// Settings store costs: a cached read among many cached names, and a batch of writes in one store transaction.
#include "foundation/settings/Cfg.h"
#include "platform/registry/RegistryBatch.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// The cache is filled with this many names before timing, so the timed read finds one name among
// many.
constexpr int cachedNames = 100000;
constexpr int batchWrites = 10000;

QString settingName(int i)
{
    return QStringLiteral("Query\\History.Item %1").arg(i);
}

void BM_GetStringCached(benchmark::State &state)
{
    // Each untimed read with the default "value" puts its name in the cache; the timed read then
    // asks for the middle name, number 50000.
    Cfg::Reset();
    for (int i = 0; i < cachedNames; ++i)
        Cfg::GetString(settingName(i), QStringLiteral("value"));
    const QString name = settingName(cachedNames / 2);
    for (auto _ : state)
        benchmark::DoNotOptimize(Cfg::GetString(name, QString()));
    // Reports the size of the cache after the run as a check that the fill took place.
    state.counters["cached"] = Cfg::Cache().GetRule("var")->ParametersCount();
}
BENCHMARK(BM_GetStringCached);

void BM_BatchOfWrites(benchmark::State &state)
{
    Cfg::Reset();
    int round = 0;
    for (auto _ : state) {
        RegistryBatch batch;
        for (int i = 0; i < batchWrites; ++i)
            Cfg::SetString(settingName(i), QString::number(round));
        batch.commit();
        ++round;
    }
    state.SetItemsProcessed(state.iterations() * batchWrites);
}
BENCHMARK(BM_BatchOfWrites)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid())
        return 2;
    // Set before any benchmark runs, so every setting is read from and written to a file in the
    // temporary folder; that folder is removed when main returns.
    qputenv("TEVRANDI_REGISTRY", QFile::encodeName(dir.filePath("registry.db")));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
