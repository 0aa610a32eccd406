#include "transfer/chart/ChartRenderer.h"

#include "transfer/chart/ChartFile.h"
#include "transfer/chart/ChartModel.h"

#include <QAreaSeries>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPieSeries>
#include <QPixmap>
#include <QScatterSeries>

#include <algorithm>

namespace {

// Bubble sizes in pixels: a radius of r units draws a mark 2r wide, within these limits.
constexpr double MinBubble = 4;
constexpr double MaxBubble = 120;
constexpr double GanttWidth = 10;

QString labelOf(const ChartPoint &point)
{
    return point.label.isEmpty() ? ChartFile::numberText(point.x) : point.label;
}

QLineSeries *segment(const QString &title, QPointF from, QPointF to)
{
    auto *line = new QLineSeries;
    line->setName(title);
    line->append(from);
    line->append(to);
    return line;
}

// The Qt series that draw one model series; the first one stands for it in the legend.
QList<QAbstractSeries *> partsOf(const ChartSeries &series)
{
    const QList<ChartPoint> &points = series.points();
    const QString title = series.title();
    QList<QAbstractSeries *> parts;
    switch (series.kind()) {
    case ChartSeriesKind::Line:
    case ChartSeriesKind::FastLine: {
        auto *line = new QLineSeries;
        for (const ChartPoint &point : points)
            line->append(point.x, point.y);
        line->setPointsVisible(series.kind() == ChartSeriesKind::Line);
        parts << line;
        break;
    }
    case ChartSeriesKind::HorizLine: {
        QList<ChartPoint> ordered = points;
        std::stable_sort(ordered.begin(), ordered.end(),
                         [](const ChartPoint &a, const ChartPoint &b) { return a.y < b.y; });
        auto *line = new QLineSeries;
        for (const ChartPoint &point : ordered)
            line->append(point.x, point.y);
        parts << line;
        break;
    }
    case ChartSeriesKind::Bar: {
        auto *bars = new QBarSeries;
        auto *set = new QBarSet(title);
        for (const ChartPoint &point : points)
            set->append(point.y);
        bars->append(set);
        parts << bars;
        break;
    }
    case ChartSeriesKind::Area: {
        auto *area = new QAreaSeries;
        auto *upper = new QLineSeries(area);
        for (const ChartPoint &point : points)
            upper->append(point.x, point.y);
        area->setUpperSeries(upper);
        parts << area;
        break;
    }
    case ChartSeriesKind::Point: {
        auto *marks = new QScatterSeries;
        for (const ChartPoint &point : points)
            marks->append(point.x, point.y);
        parts << marks;
        break;
    }
    case ChartSeriesKind::Pie: {
        auto *pie = new QPieSeries;
        for (const ChartPoint &point : points)
            pie->append(labelOf(point), point.y);
        parts << pie;
        break;
    }
    case ChartSeriesKind::Bubble: {
        auto *marks = new QScatterSeries;
        for (int i = 0; i < points.size(); ++i) {
            marks->append(points[i].x, points[i].y);
            const double size = std::clamp(2 * std::abs(points[i].radius), MinBubble, MaxBubble);
            marks->setPointConfiguration(i, QXYSeries::PointConfiguration::Size, size);
        }
        parts << marks;
        break;
    }
    case ChartSeriesKind::Arrow: {
        // The heads are one series of triangles at the ends; it comes first so the legend shows it once.
        auto *heads = new QScatterSeries;
        heads->setMarkerShape(QScatterSeries::MarkerShapeTriangle);
        heads->setMarkerSize(10);
        for (const ChartPoint &point : points)
            heads->append(point.endX, point.endY);
        parts << heads;
        for (const ChartPoint &point : points)
            parts << segment(title, {point.x, point.y}, {point.endX, point.endY});
        break;
    }
    case ChartSeriesKind::Gantt: {
        if (points.isEmpty())
            parts << new QLineSeries;
        for (const ChartPoint &point : points) {
            QLineSeries *bar = segment(title, {point.x, point.y}, {point.endX, point.y});
            QPen pen = bar->pen();
            pen.setWidthF(GanttWidth);
            bar->setPen(pen);
            parts << bar;
        }
        for (const ChartPoint &point : points) {
            if (point.nextTask >= 0 && point.nextTask < points.size()) {
                const ChartPoint &next = points[point.nextTask];
                parts << segment(title, {point.endX, point.y}, {next.x, next.y});
            }
        }
        break;
    }
    }
    for (QAbstractSeries *part : parts)
        part->setName(title);
    return parts;
}

} // namespace

void ChartRenderer::render(const ChartModel &model, QChart &chart)
{
    chart.removeAllSeries();
    for (QAbstractAxis *axis : chart.axes())
        chart.removeAxis(axis), delete axis;

    QStringList categories;
    for (int index = 0; index < model.seriesCount(); ++index) {
        const ChartSeries &series = model.series(index);
        if (series.kind() == ChartSeriesKind::Bar && categories.size() < series.count()) {
            for (qsizetype i = categories.size(); i < series.count(); ++i)
                categories << labelOf(series.points().at(i));
        }
        const QList<QAbstractSeries *> parts = partsOf(series);
        for (int p = 0; p < parts.size(); ++p) {
            QAbstractSeries *part = parts[p];
            part->setProperty(SeriesIndexProperty, index);
            chart.addSeries(part);
            part->setVisible(series.visible());
            if (p > 0) {
                for (QLegendMarker *marker : chart.legend()->markers(part))
                    marker->setVisible(false);
            }
        }
    }
    chart.createDefaultAxes();
    if (!categories.isEmpty()) {
        for (QAbstractAxis *axis : chart.axes(Qt::Horizontal)) {
            if (auto *names = qobject_cast<QBarCategoryAxis *>(axis)) {
                names->clear();
                names->append(categories);
            }
        }
    }
    chart.legend()->setVisible(model.legendVisible());
    // Qt Charts draws flat: the 3D view stands for a shaded chart with drop shadows.
    chart.setDropShadowEnabled(model.view3D());
    const QPixmap picture(model.background());
    if (!model.background().isEmpty() && !picture.isNull())
        chart.setBackgroundBrush(QBrush(picture));
    else
        chart.setBackgroundBrush(QBrush(Qt::white));
}
