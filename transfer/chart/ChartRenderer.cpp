#include "transfer/chart/ChartRenderer.h"

#include "foundation/text/Translation.h"
#include "transfer/chart/ChartFile.h"
#include "transfer/chart/ChartModel.h"
#include "transfer/chart/ChartSegmentsItem.h"

#include <QAreaSeries>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QHorizontalBarSeries>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPainter>
#include <QPainterPath>
#include <QPieSeries>
#include <QPixmap>
#include <QScatterSeries>
#include <QValueAxis>

#include <algorithm>
#include <map>
#include <numeric>
#include <vector>

namespace {

// Bubble sizes in pixels: a radius of r draws a mark 2r times the scale wide, within these limits.
constexpr double MinBubble = 4;
constexpr double MaxBubble = 120;
constexpr double BubbleScale = 5;
constexpr double GanttWidth = 10;
constexpr double ArrowHead = 10;
// Half the width of a bar drawn in an outline, in positions.
constexpr double HalfBar = 0.4;
// Parts after a series' first draw with it but have no legend entry of their own.
const char *const ExtraPartProperty = "extraPart";
const char *const MarkerShapeProperty = "markerShape";

enum class Mark { Circle, Triangle, Square };

QString labelOf(const ChartPoint &point)
{
    return point.label.isEmpty() ? ChartFile::numberText(point.x) : point.label;
}

bool hasLabels(const ChartSeries &series)
{
    return std::any_of(series.points().begin(), series.points().end(),
                       [](const ChartPoint &point) { return !point.label.isEmpty(); });
}

bool barObjects(const ChartSeries &series)
{
    return (series.kind() == ChartSeriesKind::Bar || series.kind() == ChartSeriesKind::HorizLine) &&
           series.count() <= ChartRenderer::MaxBarObjects;
}

// Which axis a series' text x values label: positions run along y for horizontal bars.
enum class LabelAxis { None, X, Y };

LabelAxis labelAxisOf(const ChartSeries &series)
{
    if (barObjects(series) || series.kind() == ChartSeriesKind::Pie || series.kind() == ChartSeriesKind::Gantt ||
        !hasLabels(series))
        return LabelAxis::None;
    return series.kind() == ChartSeriesKind::HorizLine ? LabelAxis::Y : LabelAxis::X;
}

// Light markers are images painted per point by the series itself: no graphics item per point.
QImage markerImage(Mark shape, double size, const QColor &colour)
{
    const int side = std::max(2, int(std::ceil(size)));
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(colour.darker(130), 1));
    painter.setBrush(colour);
    const QRectF box(0.5, 0.5, side - 1, side - 1);
    switch (shape) {
    case Mark::Circle:
        painter.drawEllipse(box);
        break;
    case Mark::Square:
        painter.drawRect(box);
        break;
    case Mark::Triangle:
        painter.drawPolygon(QPolygonF{QPointF(box.center().x(), box.top()), box.bottomRight(), box.bottomLeft()});
        break;
    }
    return image;
}

QScatterSeries *marks(const QList<QPointF> &points, Mark shape, double size)
{
    auto *series = new QScatterSeries;
    series->replace(points);
    series->setMarkerSize(size);
    series->setProperty(MarkerShapeProperty, int(shape));
    return series;
}

// Every bar as one filled outline: along the baseline, up (or out) to the value and back, bar by bar.
QAreaSeries *barOutline(const QList<ChartPoint> &points, bool horizontal)
{
    QList<QPointF> upper;
    upper.reserve(points.size() * 4);
    const auto at = [horizontal](double position, double value) {
        return horizontal ? QPointF(value, position) : QPointF(position, value);
    };
    for (qsizetype i = 0; i < points.size(); ++i) {
        const double value = points.at(i).y;
        upper << at(i - HalfBar, 0) << at(i - HalfBar, value) << at(i + HalfBar, value) << at(i + HalfBar, 0);
    }
    auto *area = new QAreaSeries;
    auto *top = new QLineSeries(area);
    top->replace(upper);
    auto *base = new QLineSeries(area);
    base->replace({at(-HalfBar, 0), at(points.size() - 1 + HalfBar, 0)});
    area->setUpperSeries(top);
    area->setLowerSeries(base);
    return area;
}

QList<QPieSlice *> pieSlices(const QList<ChartPoint> &points)
{
    QList<QPieSlice *> slices;
    if (points.size() <= ChartRenderer::MaxPieSlices) {
        for (const ChartPoint &point : points)
            slices << new QPieSlice(labelOf(point), point.y);
        return slices;
    }
    // Slices past what can be seen become one: the largest keep their place, the others are summed.
    std::vector<qsizetype> order(size_t(points.size()));
    std::iota(order.begin(), order.end(), 0);
    const auto kept = order.begin() + (ChartRenderer::MaxPieSlices - 1);
    std::nth_element(order.begin(), kept, order.end(), [&points](qsizetype a, qsizetype b) {
        return std::abs(points.at(a).y) > std::abs(points.at(b).y);
    });
    std::vector<bool> keep(size_t(points.size()), false);
    for (auto it = order.begin(); it != kept; ++it)
        keep[size_t(*it)] = true;
    double rest = 0;
    for (qsizetype i = 0; i < points.size(); ++i) {
        if (keep[size_t(i)])
            slices << new QPieSlice(labelOf(points.at(i)), points.at(i).y);
        else
            rest += points.at(i).y;
    }
    slices << new QPieSlice(Translation::TranslateText(QStringLiteral("Other")), rest);
    return slices;
}

// What one model series draws: Qt series (the first stands for it in the legend) and segments over the plot.
struct Parts
{
    QList<QAbstractSeries *> series;
    QList<QLineF> thin;
    QList<QLineF> wide;
};

Parts partsOf(const ChartSeries &series)
{
    const QList<ChartPoint> &points = series.points();
    Parts parts;
    QList<QPointF> xy;
    const auto collect = [&] {
        xy.reserve(points.size());
        for (const ChartPoint &point : points)
            xy.append(QPointF(point.x, point.y));
    };
    switch (series.kind()) {
    case ChartSeriesKind::Line:
    case ChartSeriesKind::FastLine: {
        collect();
        auto *line = new QLineSeries;
        line->replace(xy);
        line->setPointsVisible(series.kind() == ChartSeriesKind::Line);
        parts.series << line;
        break;
    }
    case ChartSeriesKind::Bar:
    case ChartSeriesKind::HorizLine: {
        const bool horizontal = series.kind() == ChartSeriesKind::HorizLine;
        if (!barObjects(series)) {
            parts.series << barOutline(points, horizontal);
            break;
        }
        QAbstractBarSeries *bars = horizontal ? static_cast<QAbstractBarSeries *>(new QHorizontalBarSeries)
                                              : static_cast<QAbstractBarSeries *>(new QBarSeries);
        auto *set = new QBarSet(series.title());
        QList<qreal> values;
        values.reserve(points.size());
        for (const ChartPoint &point : points)
            values.append(point.y);
        set->append(values);
        bars->append(set);
        parts.series << bars;
        break;
    }
    case ChartSeriesKind::Area: {
        collect();
        auto *area = new QAreaSeries;
        auto *upper = new QLineSeries(area);
        upper->replace(xy);
        area->setUpperSeries(upper);
        parts.series << area;
        break;
    }
    case ChartSeriesKind::Point:
        collect();
        parts.series << marks(xy, Mark::Circle, 10);
        break;
    case ChartSeriesKind::Pie: {
        auto *pie = new QPieSeries;
        pie->append(pieSlices(points));
        parts.series << pie;
        break;
    }
    case ChartSeriesKind::Bubble: {
        // A point series has one mark size, so bubbles go to one series per whole pixel size, smallest first.
        std::map<int, QList<QPointF>> bySize;
        for (const ChartPoint &point : points) {
            const double size = std::clamp(2 * BubbleScale * std::abs(point.radius), MinBubble, MaxBubble);
            bySize[int(std::lround(size))].append(QPointF(point.x, point.y));
        }
        for (const auto &[size, group] : bySize)
            parts.series << marks(group, Mark::Circle, size);
        if (parts.series.isEmpty())
            parts.series << marks({}, Mark::Circle, MinBubble);
        break;
    }
    case ChartSeriesKind::Arrow: {
        QList<QPointF> heads;
        heads.reserve(points.size());
        parts.thin.reserve(points.size());
        for (const ChartPoint &point : points) {
            heads.append(QPointF(point.endX, point.endY));
            parts.thin.append(QLineF(point.x, point.y, point.endX, point.endY));
        }
        parts.series << marks(heads, Mark::Triangle, ArrowHead);
        break;
    }
    case ChartSeriesKind::Gantt: {
        // The task ends carry the legend entry and the axes' range; the bars and links are segments.
        QList<QPointF> ends;
        ends.reserve(points.size() * 2);
        parts.wide.reserve(points.size());
        for (const ChartPoint &point : points) {
            ends << QPointF(point.x, point.y) << QPointF(point.endX, point.y);
            parts.wide.append(QLineF(point.x, point.y, point.endX, point.y));
            if (point.nextTask >= 0 && point.nextTask < points.size()) {
                const ChartPoint &next = points[point.nextTask];
                parts.thin.append(QLineF(point.endX, point.y, next.x, next.y));
            }
        }
        parts.series << marks(ends, Mark::Square, GanttWidth);
        break;
    }
    }
    for (qsizetype p = 0; p < parts.series.size(); ++p) {
        parts.series[p]->setName(series.title());
        parts.series[p]->setProperty(ExtraPartProperty, p > 0);
    }
    return parts;
}

// A value axis whose labels name positions: the text x values of one series, at most MaxAxisLabels of them.
QCategoryAxis *positionNames(const ChartSeries &series)
{
    auto *axis = new QCategoryAxis;
    axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    const QList<ChartPoint> &points = series.points();
    const qsizetype step =
        std::max<qsizetype>(1, (points.size() + ChartRenderer::MaxAxisLabels - 1) / ChartRenderer::MaxAxisLabels);
    for (qsizetype i = 0; i < points.size(); i += step)
        axis->append(labelOf(points.at(i)), points.at(i).x);
    return axis;
}

struct Range
{
    double low = 0;
    double high = 0;
    bool any = false;
    void take(double value)
    {
        low = any ? std::min(low, value) : value;
        high = any ? std::max(high, value) : value;
        any = true;
    }
    void apply(QValueAxis &axis)
    {
        if (!any)
            return;
        const double margin = high > low ? (high - low) * 0.05 : 1;
        axis.setRange(low - margin, high + margin);
    }
};

// Value axes attached to several series take the first one's range: they get the range of all of them.
void fitAxes(QChart &chart, QValueAxis *axisX, QValueAxis *axisY, const QList<ChartSegmentsItem *> &items)
{
    Range x;
    Range y;
    const auto takePoints = [&](const QList<QPointF> &points) {
        for (const QPointF &point : points) {
            x.take(point.x());
            y.take(point.y());
        }
    };
    for (QAbstractSeries *part : chart.series()) {
        if (auto *line = qobject_cast<QXYSeries *>(part)) {
            takePoints(line->points());
        } else if (auto *area = qobject_cast<QAreaSeries *>(part)) {
            takePoints(area->upperSeries()->points());
            if (area->lowerSeries())
                takePoints(area->lowerSeries()->points());
            else
                y.take(0);
        } else if (auto *bars = qobject_cast<QAbstractBarSeries *>(part)) {
            Range &values = part->type() == QAbstractSeries::SeriesTypeHorizontalBar ? x : y;
            for (const QBarSet *set : bars->barSets()) {
                for (int i = 0; i < set->count(); ++i)
                    values.take(set->at(i));
            }
            values.take(0);
        }
    }
    for (const ChartSegmentsItem *item : items) {
        const QRectF bounds = item->valueBounds();
        if (item->groupCount() > 0 && (bounds.width() > 0 || bounds.height() > 0 || !bounds.topLeft().isNull())) {
            x.take(bounds.left());
            x.take(bounds.right());
            y.take(bounds.top());
            y.take(bounds.bottom());
        }
    }
    if (axisX)
        x.apply(*axisX);
    if (axisY)
        y.apply(*axisY);
}

// The axes of one drawing, made as the first series needing each appears.
struct Axes
{
    QChart &chart;
    const ChartModel &model;
    QValueAxis *x = nullptr;
    QValueAxis *y = nullptr;
    QBarCategoryAxis *barNames = nullptr;
    QBarCategoryAxis *rowNames = nullptr;

    QValueAxis *valueAxis(LabelAxis labelled)
    {
        for (int i = 0; i < model.seriesCount(); ++i)
            if (labelAxisOf(model.series(i)) == labelled)
                return positionNames(model.series(i));
        return new QValueAxis;
    }
    QValueAxis *ensureX()
    {
        if (!x) {
            x = valueAxis(LabelAxis::X);
            chart.addAxis(x, Qt::AlignBottom);
        }
        return x;
    }
    QValueAxis *ensureY()
    {
        if (!y) {
            y = valueAxis(LabelAxis::Y);
            chart.addAxis(y, Qt::AlignLeft);
        }
        return y;
    }
    // Bar names sit by the bars' base: below upright bars, left of horizontal ones.
    QBarCategoryAxis *names(const ChartSeries &series, bool horizontal)
    {
        QBarCategoryAxis *&axis = horizontal ? rowNames : barNames;
        if (!axis) {
            axis = new QBarCategoryAxis;
            chart.addAxis(axis, horizontal ? Qt::AlignLeft : Qt::AlignBottom);
        }
        QStringList more;
        for (qsizetype i = axis->count(); i < series.count(); ++i)
            more.append(labelOf(series.points().at(i)));
        if (!more.isEmpty())
            axis->append(more);
        return axis;
    }
};

void setMarkColour(QScatterSeries &series, const QColor &colour)
{
    series.setColor(colour);
    series.setBorderColor(colour.darker(130));
    series.setLightMarker(markerImage(Mark(series.property(MarkerShapeProperty).toInt()), series.markerSize(), colour));
}

} // namespace

void ChartRenderer::render(const ChartModel &model, QChart &chart)
{
    for (QGraphicsItem *child : chart.childItems())
        delete dynamic_cast<ChartSegmentsItem *>(child);
    chart.removeAllSeries();
    for (QAbstractAxis *axis : chart.axes()) {
        chart.removeAxis(axis);
        delete axis;
    }

    Axes axes{chart, model};
    QList<ChartSegmentsItem *> items;
    for (int index = 0; index < model.seriesCount(); ++index) {
        const ChartSeries &series = model.series(index);
        const Parts parts = partsOf(series);
        QColor colour;
        for (qsizetype p = 0; p < parts.series.size(); ++p) {
            QAbstractSeries *part = parts.series[p];
            part->setProperty(SeriesIndexProperty, index);
            chart.addSeries(part);
            switch (part->type()) {
            case QAbstractSeries::SeriesTypePie:
                break;
            case QAbstractSeries::SeriesTypeBar:
                part->attachAxis(axes.names(series, false));
                part->attachAxis(axes.ensureY());
                break;
            case QAbstractSeries::SeriesTypeHorizontalBar:
                part->attachAxis(axes.ensureX());
                part->attachAxis(axes.names(series, true));
                break;
            default:
                part->attachAxis(axes.ensureX());
                part->attachAxis(axes.ensureY());
                break;
            }
            // The parts of one series share the colour the chart gave the first.
            if (p == 0) {
                if (auto *xy = qobject_cast<QXYSeries *>(part))
                    colour = xy->color();
            }
            if (auto *scatter = qobject_cast<QScatterSeries *>(part))
                setMarkColour(*scatter, colour);
            else if (auto *xy = qobject_cast<QXYSeries *>(part))
                xy->setColor(colour);
        }
        if (!parts.thin.isEmpty() || !parts.wide.isEmpty()) {
            auto *item = new ChartSegmentsItem(&chart, axes.ensureX(), axes.ensureY());
            item->setData(0, index);
            if (!parts.wide.isEmpty())
                item->addGroup(QPen(colour, GanttWidth, Qt::SolidLine, Qt::FlatCap), parts.wide);
            if (!parts.thin.isEmpty())
                item->addGroup(QPen(colour, 1.5), parts.thin);
            items << item;
        }
    }
    fitAxes(chart, axes.x, axes.y, items);
    applyAppearance(model, chart);
}

void ChartRenderer::applyAppearance(const ChartModel &model, QChart &chart)
{
    const auto shown = [&model](int index) {
        return index >= 0 && index < model.seriesCount() && model.series(index).visible();
    };
    for (QAbstractSeries *part : chart.series()) {
        part->setVisible(shown(part->property(SeriesIndexProperty).toInt()));
        if (part->property(ExtraPartProperty).toBool()) {
            for (QLegendMarker *marker : chart.legend()->markers(part))
                marker->setVisible(false);
        }
    }
    for (QGraphicsItem *child : chart.childItems()) {
        if (auto *item = dynamic_cast<ChartSegmentsItem *>(child))
            item->setVisible(shown(item->data(0).toInt()));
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
