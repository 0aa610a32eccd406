// Charts of many points: for every kind, building the Qt chart of one series of CHART_BENCH_POINTS points (10^5
// unless set) and painting it to an offscreen image, and restyling a drawn chart (legend, 3D view) without
// rebuilding it.
#include "transfer/chart/ChartModel.h"
#include "transfer/chart/ChartRenderer.h"

#include <QApplication>
#include <QChart>
#include <QFile>
#include <QGraphicsScene>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

int pointCount()
{
    // An unset, zero, negative or non-numeric value reads as 0 and gives the default of 100000.
    const int points = qEnvironmentVariableIntValue("CHART_BENCH_POINTS");
    return points > 0 ? points : 100000;
}

QList<ChartPoint> pointsFor(ChartSeriesKind kind, int count)
{
    QList<ChartPoint> points;
    points.reserve(count);
    for (int i = 0; i < count; ++i) {
        ChartPoint point;
        point.x = i;
        // A slow sine wave with an integer jitter of 0 to 12. For example, i = 1 gives 50 +
        // 40·sin(0.002) + (7919 % 13 = 2), about 52.08.
        point.y = 50 + 40 * std::sin(i / 500.0) + (i * 7919 % 13);
        point.endX = i + 40;
        point.endY = point.y + 5;
        point.radius = 1 + i % 5;
        // Gantt points become one task per row, lasting 3, each linked to the next; the last task
        // has nextTask -1.
        if (kind == ChartSeriesKind::Gantt) {
            point.y = i;
            point.endX = i + 3;
            point.nextTask = i + 1 < count ? i + 1 : -1;
        }
        points.append(point);
    }
    return points;
}

double residentMegabytes()
{
    // Only Linux has this file; elsewhere, or when no VmHWM line is found, the result is 0.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

void addBenchSeries(ChartModel &model, ChartSeriesKind kind)
{
    auto series = std::make_unique<ChartSeries>(kind, QStringLiteral("bench"));
    series->setPoints(pointsFor(kind, pointCount()));
    model.addSeries(std::move(series));
}

// The chart as a view shows it: in a scene, laid out, painted.
void paint(QGraphicsScene &scene, QImage &image)
{
    // Posted events are handled first so the chart's pending layout is done before the scene is
    // painted.
    QApplication::sendPostedEvents();
    QPainter painter(&image);
    scene.render(&painter);
}

void BuildAndPaint(benchmark::State &state)
{
    const auto kind = ChartSeriesKind(state.range(0));
    ChartModel model;
    addBenchSeries(model, kind);
    QImage image(1200, 800, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        // A new scene and chart each round, so every round times a full build. The scene owns the
        // chart after addItem and deletes it at the end of the round.
        QGraphicsScene scene;
        auto *chart = new QChart;
        scene.addItem(chart);
        chart->resize(image.size());
        ChartRenderer::render(model, *chart);
        paint(scene, image);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["points"] = pointCount();
    state.counters["peak_rss_mb"] = residentMegabytes();
    state.SetLabel(ChartSeriesKinds::names().at(int(kind)).toStdString());
}

void Restyle(benchmark::State &state)
{
    const auto kind = ChartSeriesKind(state.range(0));
    ChartModel model;
    addBenchSeries(model, kind);
    QGraphicsScene scene;
    auto *chart = new QChart;
    scene.addItem(chart);
    chart->resize(1200, 800);
    ChartRenderer::render(model, *chart);
    // The flag flips each round, so every applyAppearance call changes both the legend and the 3D
    // view on the chart already drawn.
    bool on = false;
    for (auto _ : state) {
        on = !on;
        model.setLegendVisible(on);
        model.setView3D(on);
        ChartRenderer::applyAppearance(model, *chart);
    }
    state.SetLabel(ChartSeriesKinds::names().at(int(kind)).toStdString());
}

void everyKind(benchmark::internal::Benchmark *benchmark)
{
    // One argument for each kind value from 0 through Gantt. Each kind runs only 3 iterations
    // because every build paints a whole series.
    for (int kind = 0; kind <= int(ChartSeriesKind::Gantt); ++kind)
        benchmark->Arg(kind);
    benchmark->Unit(benchmark::kMillisecond)->Iterations(3);
}

BENCHMARK(BuildAndPaint)->Apply(everyKind);
BENCHMARK(Restyle)->Arg(int(ChartSeriesKind::Line))->Arg(int(ChartSeriesKind::Bar))->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    // Set before the QApplication is made, so painting needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
