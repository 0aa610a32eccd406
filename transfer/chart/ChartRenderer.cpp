/*
 * Turns each model series into Qt Charts parts through partsOf, then render adds them to the
 * chart, attaches the shared axes that Axes makes on demand, and gives the parts of one series the
 * colour the chart chose for its first. Kinds that would be slow as Qt objects (many bars, large
 * areas, points, bubbles, arrows, Gantt tasks) become Parts geometry that one ChartPlotItem per
 * series paints, with a point-less scatter series standing in the legend. Once every series is in,
 * fitAxes sets the value ranges from both the Qt series and the plot items, and applyAppearance
 * then sets visibility, legend and background.
 */
#include "transfer/chart/ChartRenderer.h"

#include "foundation/text/Translation.h"
#include "transfer/chart/ChartFile.h"
#include "transfer/chart/ChartModel.h"
#include "transfer/chart/ChartPlotItem.h"

#include <QAreaSeries>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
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
// Arrow head triangle size in pixels, used both for the painted heads and for the legend marker.
constexpr double ArrowHead = 10;
// Half the width of a bar drawn in an outline, in positions.
constexpr double HalfBar = 0.4;
// Parts after a series' first draw with it but have no legend entry of their own.
const char *const ExtraPartProperty = "extraPart";

// Slices and axis labels fall back to the x value as text when the point has no label of its own.
QString labelOf(const ChartPoint &point)
{
    return point.label.isEmpty() ? ChartFile::numberText(point.x) : point.label;
}

bool hasLabels(const ChartSeries &series)
{
    return std::any_of(series.points().begin(), series.points().end(),
                       [](const ChartPoint &point) { return !point.label.isEmpty(); });
}

// Each bar becomes one QBarSet value only up to MaxBarObjects; a longer bar series goes to the
// plot item as rectangles.
bool barObjects(const ChartSeries &series)
{
    return series.kind() == ChartSeriesKind::Bar && series.count() <= ChartRenderer::MaxBarObjects;
}

// Whether a series' text x values label the horizontal axis.
bool labelsX(const ChartSeries &series)
{
    // Bar-object series name their bars on a bar category axis, and pie and Gantt series have no
    // text x axis, so only the other kinds with at least one label qualify.
    return !barObjects(series) && series.kind() != ChartSeriesKind::Pie && series.kind() != ChartSeriesKind::Gantt &&
           hasLabels(series);
}

using Shape = ChartPlotItem::Shape;

// The Qt series standing for a series drawn by the plot item: no points, its legend entry and colour.
QScatterSeries *stand(Shape shape, double size)
{
    // It gets no points, so it draws nothing in the plot and adds nothing to the fitted range;
    // only its legend marker and the colour the chart gives it are used.
    auto *series = new QScatterSeries;
    series->setMarkerShape(shape == Shape::Circle     ? QScatterSeries::MarkerShapeCircle
                           : shape == Shape::Triangle ? QScatterSeries::MarkerShapeTriangle
                                                      : QScatterSeries::MarkerShapeRectangle);
    series->setMarkerSize(size);
    return series;
}

// One rectangle per bar, from the baseline to the value.
QList<QRectF> barRects(const QList<ChartPoint> &points)
{
    QList<QRectF> rects;
    rects.reserve(points.size());
    for (qsizetype i = 0; i < points.size(); ++i)
        rects.append(QRectF(QPointF(i - HalfBar, 0), QPointF(i + HalfBar, points.at(i).y)));
    return rects;
}

QList<QPieSlice *> pieSlices(const QList<ChartPoint> &points)
{
    QList<QPieSlice *> slices;
    // Up to MaxPieSlices points each become one slice, in record order.
    if (points.size() <= ChartRenderer::MaxPieSlices) {
        for (const ChartPoint &point : points)
            slices << new QPieSlice(labelOf(point), point.y);
        return slices;
    }
    // Slices past what can be seen become one: the largest keep their place, the others are summed.
    std::vector<qsizetype> order(size_t(points.size()));
    std::iota(order.begin(), order.end(), 0);
    const auto kept = order.begin() + (ChartRenderer::MaxPieSlices - 1);
    // nth_element puts the MaxPieSlices-1 largest magnitudes before kept, in no particular order;
    // ties at the border may fall either way.
    std::nth_element(order.begin(), kept, order.end(), [&points](qsizetype a, qsizetype b) {
        return std::abs(points.at(a).y) > std::abs(points.at(b).y);
    });
    std::vector<bool> keep(size_t(points.size()), false);
    for (auto it = order.begin(); it != kept; ++it)
        keep[size_t(*it)] = true;
    double rest = 0;
    // Walking the points in order keeps the kept slices in record order. Example: 30 points keep
    // 23, and the other 7 are summed with their signs into the last slice, 24 in all.
    for (qsizetype i = 0; i < points.size(); ++i) {
        if (keep[size_t(i)])
            slices << new QPieSlice(labelOf(points.at(i)), points.at(i).y);
        else
            rest += points.at(i).y;
    }
    slices << new QPieSlice(Translation::TranslateText(QStringLiteral("Other")), rest);
    return slices;
}

// What one model series draws: Qt series (the first stands for it in the legend) and what the plot item paints.
struct Parts
{
    QList<QAbstractSeries *> series;
    QPolygonF fill;
    QList<QRectF> bars;
    QList<QLineF> thin;
    QList<QLineF> wide;
    struct MarkGroup
    {
        Shape shape;
        double size;
        QList<QPointF> points;
    };
    QList<MarkGroup> marks;
    bool painted() const
    {
        // Any of these makes render create a ChartPlotItem for the series; kinds drawn wholly by
        // Qt series leave all of them empty.
        return !fill.isEmpty() || !bars.isEmpty() || !thin.isEmpty() || !wide.isEmpty() || !marks.isEmpty();
    }
};

Parts partsOf(const ChartSeries &series)
{
    const QList<ChartPoint> &points = series.points();
    Parts parts;
    QList<QPointF> xy;
    // Only kinds that need x/y pairs call this, so bars and pies skip the copy.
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
        // Fast Line differs from Line only by hiding the point markers.
        line->setPointsVisible(series.kind() == ChartSeriesKind::Line);
        parts.series << line;
        break;
    }
    case ChartSeriesKind::HorizLine: {
        // The vertical axis is the one the line runs along: its points are joined in the order of their y.
        collect();
        // stable_sort keeps records with equal y in their original order.
        std::stable_sort(xy.begin(), xy.end(), [](const QPointF &a, const QPointF &b) { return a.y() < b.y(); });
        auto *line = new QLineSeries;
        line->replace(xy);
        line->setPointsVisible(true);
        parts.series << line;
        break;
    }
    case ChartSeriesKind::Bar: {
        if (!barObjects(series)) {
            parts.bars = barRects(points);
            parts.series << stand(Shape::Square, 10);
            break;
        }
        auto *bars = new QBarSeries;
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
        // Above the limit the outline is closed down to y 0 at the first and last x and filled by
        // the plot item; the size check ensures xy is not empty here.
        if (points.size() > ChartRenderer::MaxAreaSeriesPoints) {
            QPolygonF outline(xy);
            outline.prepend(QPointF(xy.first().x(), 0));
            outline.append(QPointF(xy.last().x(), 0));
            parts.fill = outline;
            parts.series << stand(Shape::Square, 10);
            break;
        }
        auto *area = new QAreaSeries;
        // Parented to the area series so it goes with it.
        auto *upper = new QLineSeries(area);
        upper->replace(xy);
        area->setUpperSeries(upper);
        parts.series << area;
        break;
    }
    case ChartSeriesKind::Point:
        collect();
        parts.marks.append({Shape::Circle, 10, xy});
        parts.series << stand(Shape::Circle, 10);
        break;
    case ChartSeriesKind::Pie: {
        auto *pie = new QPieSeries;
        pie->append(pieSlices(points));
        parts.series << pie;
        break;
    }
    case ChartSeriesKind::Bubble: {
        // One group of marks per whole pixel size, smallest first, so larger bubbles lie on top.
        std::map<int, QList<QPointF>> bySize;
        for (const ChartPoint &point : points) {
            // With a scale of 5: radius 3 gives 30 px, radius 0.1 gives 1 and is raised to 4,
            // radius 20 gives 200 and is cut to 120; the sign of the radius is ignored.
            const double size = std::clamp(2 * BubbleScale * std::abs(point.radius), MinBubble, MaxBubble);
            // std::map keeps sizes ascending, so smaller groups are added, and painted, first.
            bySize[int(std::lround(size))].append(QPointF(point.x, point.y));
        }
        for (const auto &[size, group] : bySize)
            parts.marks.append({Shape::Circle, double(size), group});
        parts.series << stand(Shape::Circle, 10);
        break;
    }
    case ChartSeriesKind::Arrow: {
        QList<QPointF> heads;
        heads.reserve(points.size());
        parts.thin.reserve(points.size());
        // Each arrow is a thin shaft to its end point plus a triangle mark at that end.
        for (const ChartPoint &point : points) {
            heads.append(QPointF(point.endX, point.endY));
            parts.thin.append(QLineF(point.x, point.y, point.endX, point.endY));
        }
        parts.marks.append({Shape::Triangle, ArrowHead, heads});
        parts.series << stand(Shape::Triangle, ArrowHead);
        break;
    }
    case ChartSeriesKind::Gantt: {
        parts.wide.reserve(points.size());
        for (const ChartPoint &point : points) {
            parts.wide.append(QLineF(point.x, point.y, point.endX, point.y));
            // A next-task index outside the series draws no link; a link runs from this task's end
            // to the next task's start on its row.
            if (point.nextTask >= 0 && point.nextTask < points.size()) {
                const ChartPoint &next = points[point.nextTask];
                parts.thin.append(QLineF(point.endX, point.y, next.x, next.y));
            }
        }
        parts.series << stand(Shape::Square, GanttWidth);
        break;
    }
    }
    // Every part carries the series title; all but the first are flagged so applyAppearance hides
    // their legend markers.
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
        // The first value sets both ends; later ones only widen them.
        low = any ? std::min(low, value) : value;
        high = any ? std::max(high, value) : value;
        any = true;
    }
    void apply(QValueAxis &axis)
    {
        if (!any)
            return;
        // Adds 5% of the span on each side, e.g. 10..30 becomes 9..31; when all values are 5 the
        // margin is 1, giving 4..6. With no value taken the axis keeps its range.
        const double margin = high > low ? (high - low) * 0.05 : 1;
        axis.setRange(low - margin, high + margin);
    }
};

// Value axes attached to several series take the first one's range: they get the range of all of them.
void fitAxes(QChart &chart, QValueAxis *axisX, QValueAxis *axisY, const QList<ChartPlotItem *> &items)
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
            // Without a lower series the area fills down to 0, so 0 joins the y range.
            if (area->lowerSeries())
                takePoints(area->lowerSeries()->points());
            else
                y.take(0);
        } else if (auto *bars = qobject_cast<QAbstractBarSeries *>(part)) {
            for (const QBarSet *set : bars->barSets()) {
                for (int i = 0; i < set->count(); ++i)
                    y.take(set->at(i));
            }
            // Bars grow from 0, which has to stay in view.
            y.take(0);
        }
    }
    for (const ChartPlotItem *item : items) {
        QRectF bounds;
        // Plot items that report bounds widen both ranges by their painted geometry.
        if (item->valueBounds(bounds)) {
            x.take(bounds.left());
            x.take(bounds.right());
            y.take(bounds.top());
            y.take(bounds.bottom());
        }
    }
    // Either axis stays null when no series needed it, e.g. in a chart of pies only.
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

    QValueAxis *ensureX()
    {
        if (!x) {
            // The first series whose text x values label the axis makes it a category axis of its
            // names, and the search stops there, so later series' labels are not shown; all series
            // share this one x axis.
            for (int i = 0; i < model.seriesCount() && !x; ++i)
                if (labelsX(model.series(i)))
                    x = positionNames(model.series(i));
            if (!x)
                x = new QValueAxis;
            chart.addAxis(x, Qt::AlignBottom);
        }
        return x;
    }
    QValueAxis *ensureY()
    {
        if (!y) {
            y = new QValueAxis;
            chart.addAxis(y, Qt::AlignLeft);
        }
        return y;
    }
    // Bar names sit below the bars.
    QBarCategoryAxis *names(const ChartSeries &series)
    {
        if (!barNames) {
            barNames = new QBarCategoryAxis;
            chart.addAxis(barNames, Qt::AlignBottom);
        }
        QStringList more;
        // Only positions past the axis' current count are added, so the first bar series names the
        // shared positions and a longer later one extends the list.
        for (qsizetype i = barNames->count(); i < series.count(); ++i)
            more.append(labelOf(series.points().at(i)));
        if (!more.isEmpty())
            barNames->append(more);
        return barNames;
    }
};

} // namespace

void ChartRenderer::render(const ChartModel &model, QChart &chart)
{
    // Only ChartPlotItem children are deleted: dynamic_cast yields null for any other child, and
    // deleting null does nothing.
    for (QGraphicsItem *child : chart.childItems())
        delete dynamic_cast<ChartPlotItem *>(child);
    chart.removeAllSeries();
    for (QAbstractAxis *axis : chart.axes()) {
        chart.removeAxis(axis);
        // removeAxis does not delete the axis, so it is deleted here.
        delete axis;
    }

    Axes axes{chart, model};
    QList<ChartPlotItem *> items;
    for (int index = 0; index < model.seriesCount(); ++index) {
        const ChartSeries &series = model.series(index);
        const Parts parts = partsOf(series);
        QColor colour;
        for (qsizetype p = 0; p < parts.series.size(); ++p) {
            QAbstractSeries *part = parts.series[p];
            // applyAppearance maps each part back to its model series through this property.
            part->setProperty(SeriesIndexProperty, index);
            // The series must be in the chart before axes can be attached to it, and adding it is
            // what gives it its theme colour.
            chart.addSeries(part);
            switch (part->type()) {
            case QAbstractSeries::SeriesTypePie:
                break;
            case QAbstractSeries::SeriesTypeBar:
                part->attachAxis(axes.names(series));
                part->attachAxis(axes.ensureY());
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
            // Later parts of a series drop their own theme colour for the first part's.
            if (auto *xy = qobject_cast<QXYSeries *>(part))
                xy->setColor(colour);
        }
        if (parts.painted()) {
            // The plot item uses the chart's shared x and y value axes, creating them if no series
            // has yet.
            auto *item = new ChartPlotItem(&chart, axes.ensureX(), axes.ensureY());
            // Key 0 holds the model series index, which applyAppearance reads back.
            item->setData(0, index);
            if (!parts.fill.isEmpty())
                item->addFill({colour, parts.fill});
            if (!parts.bars.isEmpty())
                item->addBars({colour, parts.bars});
            if (!parts.wide.isEmpty())
                item->addLines({QPen(colour, GanttWidth, Qt::SolidLine, Qt::FlatCap), parts.wide});
            if (!parts.thin.isEmpty())
                item->addLines({QPen(colour, 1.5), parts.thin});
            for (const Parts::MarkGroup &group : parts.marks)
                item->addMarks({group.shape, group.size, colour, group.points});
            items << item;
        }
    }
    // Runs once every series and item exists, since the ranges have to cover all of them.
    fitAxes(chart, axes.x, axes.y, items);
    applyAppearance(model, chart);
}

void ChartRenderer::applyAppearance(const ChartModel &model, QChart &chart)
{
    const auto shown = [&model](int index) {
        // Parts and items whose index is out of range are hidden.
        return index >= 0 && index < model.seriesCount() && model.series(index).visible();
    };
    for (QAbstractSeries *part : chart.series()) {
        part->setVisible(shown(part->property(SeriesIndexProperty).toInt()));
        // Extra parts stay shown with their series but lose their legend markers, leaving one
        // legend entry per model series.
        if (part->property(ExtraPartProperty).toBool()) {
            for (QLegendMarker *marker : chart.legend()->markers(part))
                marker->setVisible(false);
        }
    }
    for (QGraphicsItem *child : chart.childItems()) {
        if (auto *item = dynamic_cast<ChartPlotItem *>(child))
            item->setVisible(shown(item->data(0).toInt()));
    }
    chart.legend()->setVisible(model.legendVisible());
    // Qt Charts draws flat: the 3D view stands for a shaded chart with drop shadows.
    chart.setDropShadowEnabled(model.view3D());
    // The background names an image to load; when it is empty or cannot be loaded, white is used.
    const QPixmap picture(model.background());
    if (!model.background().isEmpty() && !picture.isNull())
        chart.setBackgroundBrush(QBrush(picture));
    else
        chart.setBackgroundBrush(QBrush(Qt::white));
}
