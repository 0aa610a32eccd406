/*
 * Keeps groups of line segments in chart value coordinates and paints them over the chart's plot
 * area, mapping each end point to pixels at paint time from the two value axes' current ranges.
 * The constructor ties repainting to changes in the plot area and in either axis range, so the
 * segments follow zooms and resizes without being added again. addGroup only stores a group and
 * schedules a repaint; valueBounds lets the caller fit the axes to the segments.
 */
#include "transfer/chart/ChartSegmentsItem.h"

#include <QChart>
#include <QPainter>
#include <QValueAxis>

ChartSegmentsItem::ChartSegmentsItem(QChart *chart, QValueAxis *axisX, QValueAxis *axisY)
    : QGraphicsObject(chart)
    , m_chart(chart)
    , m_axisX(axisX)
    , m_axisY(axisY)
{
    // Above the series, below the legend.
    setZValue(chart->zValue() + 10);
    const auto refresh = [this] {
        // The bounding rect is the plot area, so the scene has to be told before it changes.
        prepareGeometryChange();
        update();
    };
    connect(chart, &QChart::plotAreaChanged, this, refresh);
    connect(axisX, &QValueAxis::rangeChanged, this, refresh);
    connect(axisY, &QValueAxis::rangeChanged, this, refresh);
}

void ChartSegmentsItem::addGroup(const QPen &pen, QList<QLineF> lines)
{
    m_groups.append({pen, std::move(lines)});
    update();
}

QRectF ChartSegmentsItem::valueBounds() const
{
    QRectF bounds;
    bool any = false;
    for (const Group &group : m_groups) {
        for (const QLineF &line : group.lines) {
            const QRectF box = QRectF(line.p1(), line.p2()).normalized();
            bounds = any ? bounds.united(box) : box;
            any = true;
        }
    }
    return bounds;
}

QRectF ChartSegmentsItem::boundingRect() const
{
    return m_chart->plotArea();
}

void ChartSegmentsItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    // The axes are held by QPointer, so an axis that has been deleted reads as null and nothing is
    // painted.
    if (!m_axisX || !m_axisY)
        return;
    const QRectF area = m_chart->plotArea();
    const double spanX = m_axisX->max() - m_axisX->min();
    const double spanY = m_axisY->max() - m_axisY->min();
    if (area.isEmpty() || spanX <= 0 || spanY <= 0)
        return;
    // The axes are linear, so one scale and offset maps every value; far cheaper than asking the chart per point.
    const double scaleX = area.width() / spanX;
    const double scaleY = area.height() / spanY;
    const double minX = m_axisX->min();
    const double minY = m_axisY->min();
    // With an x axis of 0..10 over a plot 200 wide starting at left 50, x 5 lands at 150; y is
    // measured up from the bottom.
    const auto place = [&](const QPointF &value) {
        return QPointF(area.left() + (value.x() - minX) * scaleX, area.bottom() - (value.y() - minY) * scaleY);
    };
    painter->save();
    painter->setClipRect(area);
    painter->setRenderHint(QPainter::Antialiasing, true);
    QList<QLineF> placed;
    for (const Group &group : m_groups) {
        placed.resize(0);
        placed.reserve(group.lines.size());
        for (const QLineF &line : group.lines)
            placed.append(QLineF(place(line.p1()), place(line.p2())));
        painter->setPen(group.pen);
        painter->drawLines(placed);
    }
    painter->restore();
}
