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
#include <QValueAxis>

#include <algorithm>

namespace {

// Bubble sizes in pixels: a radius of r draws a mark 2r times the scale wide, within these limits.
constexpr double MinBubble = 4;
constexpr double MaxBubble = 120;
constexpr double GanttWidth = 10;
constexpr double BubbleScale = 5;
const char *const WideProperty = "wideLine";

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
        // One series per bubble: a mark size of its own is what a scatter series draws reliably.
        for (const ChartPoint &point : points) {
            auto *mark = new QScatterSeries;
            mark->append(point.x, point.y);
            mark->setMarkerSize(std::clamp(2 * BubbleScale * std::abs(point.radius), MinBubble, MaxBubble));
            parts << mark;
        }
        if (parts.isEmpty())
            parts << new QScatterSeries;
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
            // The width is set once the chart has given the bar its colour.
            bar->setProperty(WideProperty, true);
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

// Value axes attached to several series take the first one's range: they get the range of all of them.
void fitAxes(QChart &chart, QValueAxis &axisX, QValueAxis &axisY)
{
    double minX = 0, maxX = 0, minY = 0, maxY = 0;
    bool anyX = false;
    bool anyY = false;
    const auto takeY = [&](double y) {
        minY = anyY ? std::min(minY, y) : y;
        maxY = anyY ? std::max(maxY, y) : y;
        anyY = true;
    };
    for (QAbstractSeries *part : chart.series()) {
        if (auto *xy = qobject_cast<QXYSeries *>(part)) {
            for (const QPointF &point : xy->points()) {
                minX = anyX ? std::min(minX, point.x()) : point.x();
                maxX = anyX ? std::max(maxX, point.x()) : point.x();
                anyX = true;
                takeY(point.y());
            }
        } else if (auto *area = qobject_cast<QAreaSeries *>(part)) {
            for (const QPointF &point : area->upperSeries()->points()) {
                minX = anyX ? std::min(minX, point.x()) : point.x();
                maxX = anyX ? std::max(maxX, point.x()) : point.x();
                anyX = true;
                takeY(point.y());
            }
            takeY(0);
        } else if (auto *bars = qobject_cast<QBarSeries *>(part)) {
            for (const QBarSet *set : bars->barSets()) {
                for (int i = 0; i < set->count(); ++i)
                    takeY(set->at(i));
            }
            takeY(0);
        }
    }
    const auto widen = [](double &low, double &high) {
        const double margin = high > low ? (high - low) * 0.05 : 1;
        low -= margin;
        high += margin;
    };
    if (anyX) {
        widen(minX, maxX);
        axisX.setRange(minX, maxX);
    }
    if (anyY) {
        widen(minY, maxY);
        axisY.setRange(minY, maxY);
    }
}

} // namespace

void ChartRenderer::render(const ChartModel &model, QChart &chart)
{
    chart.removeAllSeries();
    for (QAbstractAxis *axis : chart.axes()) {
        chart.removeAxis(axis);
        delete axis;
    }

    // One pair of value axes for every series with x and y, so the kinds drawn in parts share one scale.
    QValueAxis *axisX = nullptr;
    QValueAxis *axisY = nullptr;
    QBarCategoryAxis *names = nullptr;
    const auto valueAxes = [&] {
        if (!axisY) {
            axisX = new QValueAxis;
            axisY = new QValueAxis;
            chart.addAxis(axisX, Qt::AlignBottom);
            chart.addAxis(axisY, Qt::AlignLeft);
        }
    };
    for (int index = 0; index < model.seriesCount(); ++index) {
        const ChartSeries &series = model.series(index);
        const QList<QAbstractSeries *> parts = partsOf(series);
        QColor colour;
        for (int p = 0; p < parts.size(); ++p) {
            QAbstractSeries *part = parts[p];
            part->setProperty(SeriesIndexProperty, index);
            chart.addSeries(part);
            part->setVisible(series.visible());
            if (part->type() == QAbstractSeries::SeriesTypeBar) {
                valueAxes();
                if (!names) {
                    names = new QBarCategoryAxis;
                    chart.addAxis(names, axisX ? Qt::AlignTop : Qt::AlignBottom);
                }
                for (qsizetype i = names->count(); i < series.count(); ++i)
                    names->append(labelOf(series.points().at(i)));
                part->attachAxis(names);
                part->attachAxis(axisY);
            } else if (part->type() != QAbstractSeries::SeriesTypePie) {
                valueAxes();
                part->attachAxis(axisX);
                part->attachAxis(axisY);
            }
            if (auto *xy = qobject_cast<QXYSeries *>(part)) {
                // The parts of one series share the colour the chart gave the first.
                if (p == 0)
                    colour = xy->color();
                QPen pen = xy->pen();
                pen.setColor(colour);
                if (part->property(WideProperty).toBool())
                    pen.setWidthF(GanttWidth);
                xy->setPen(pen);
            }
            if (p > 0) {
                for (QLegendMarker *marker : chart.legend()->markers(part))
                    marker->setVisible(false);
            }
        }
    }
    if (axisX)
        fitAxes(chart, *axisX, *axisY);
    chart.legend()->setVisible(model.legendVisible());
    // Qt Charts draws flat: the 3D view stands for a shaded chart with drop shadows.
    chart.setDropShadowEnabled(model.view3D());
    const QPixmap picture(model.background());
    if (!model.background().isEmpty() && !picture.isNull())
        chart.setBackgroundBrush(QBrush(picture));
    else
        chart.setBackgroundBrush(QBrush(Qt::white));
}
