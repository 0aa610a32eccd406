/*
 * Draws fills, bars, lines and marks given in axis values straight onto a chart's plot area,
 * mapping values to pixels itself from the two value axes. Groups are added up front and kept in
 * lists. paint() maps every point with one linear scale per axis, clips to the plot area and draws
 * the groups kind by kind. Each mark group gets one image, rendered when the group is added and
 * stamped at each of its points. Plot-area and axis-range changes trigger a repaint.
 */
#include "transfer/chart/ChartPlotItem.h"

#include <QChart>
#include <QPainter>
#include <QValueAxis>

#include <cmath>
#include <vector>

ChartPlotItem::ChartPlotItem(QChart *chart, QValueAxis *axisX, QValueAxis *axisY)
    : QGraphicsObject(chart)
    , m_chart(chart)
    , m_axisX(axisX)
    , m_axisY(axisY)
{
    // Above the series, below the legend.
    setZValue(chart->zValue() + 10);
    // The bounding rectangle is the plot area, so the item must announce a geometry change before
    // repainting.
    const auto refresh = [this] {
        prepareGeometryChange();
        update();
    };
    connect(chart, &QChart::plotAreaChanged, this, refresh);
    connect(axisX, &QValueAxis::rangeChanged, this, refresh);
    connect(axisY, &QValueAxis::rangeChanged, this, refresh);
}

void ChartPlotItem::addMarks(Marks marks)
{
    // Appended together with the group, so m_images stays index-aligned with m_marks; paint()
    // relies on this.
    m_images.append(markImage(marks.shape, marks.size, marks.colour));
    m_marks.append(std::move(marks));
}

QImage ChartPlotItem::markImage(Shape shape, double size, const QColor &colour)
{
    // Rounds the size up, with a floor of 2 pixels; for example, 5.3 gives a 6 by 6 image.
    const int side = std::max(2, int(std::ceil(size)));
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(colour.darker(130), 1));
    painter.setBrush(colour);
    // Inset by half a pixel, so the one-pixel outline falls inside the image.
    const QRectF box(0.5, 0.5, side - 1, side - 1);
    switch (shape) {
    case Shape::Circle:
        painter.drawEllipse(box);
        break;
    case Shape::Square:
        painter.drawRect(box);
        break;
    case Shape::Triangle:
        painter.drawPolygon(QPolygonF{QPointF(box.center().x(), box.top()), box.bottomRight(), box.bottomLeft()});
        break;
    }
    return image;
}

bool ChartPlotItem::valueBounds(QRectF &bounds) const
{
    bool any = false;
    double left = 0, right = 0, bottom = 0, top = 0;
    const auto take = [&](const QPointF &point) {
        left = any ? std::min(left, point.x()) : point.x();
        right = any ? std::max(right, point.x()) : point.x();
        bottom = any ? std::min(bottom, point.y()) : point.y();
        top = any ? std::max(top, point.y()) : point.y();
        any = true;
    };
    for (const Fill &fill : m_fills)
        for (const QPointF &point : fill.outline)
            take(point);
    for (const Bars &group : m_bars)
        for (const QRectF &rect : group.rects) {
            take(rect.topLeft());
            take(rect.bottomRight());
        }
    for (const Lines &group : m_lines)
        for (const QLineF &line : group.lines) {
            take(line.p1());
            take(line.p2());
        }
    for (const Marks &group : m_marks)
        for (const QPointF &point : group.points)
            take(point);
    // Spans from bottom-left to top-right in value terms. With nothing taken, it is an empty
    // rectangle at 0,0.
    bounds = QRectF(QPointF(left, bottom), QPointF(right, top));
    return any;
}

QRectF ChartPlotItem::boundingRect() const
{
    return m_chart->plotArea();
}

QList<QRectF> ChartPlotItem::pixelBars(const QList<QRectF> &placed, const QRectF &area)
{
    const double origin = area.left();
    // One slot per pixel column, plus one for the right edge; for example, a plot area 100.4 wide
    // gives 102 columns.
    const qsizetype count = qsizetype(std::ceil(area.width())) + 1;
    std::vector<double> low(size_t(count), 0);
    std::vector<double> high(size_t(count), 0);
    std::vector<bool> used(size_t(count), false);
    for (const QRectF &rect : placed) {
        // Each bar goes to the column under its centre: with the area's left edge at 10, a centre
        // x of 15.7 gives column 5. Bars whose centres fall outside the area are skipped.
        const qsizetype pixel = qsizetype(std::floor(rect.center().x() - origin));
        if (pixel < 0 || pixel >= count)
            continue;
        const size_t at = size_t(pixel);
        // Each column spans from the smallest top to the largest bottom of the bars that fall in
        // it.
        low[at] = used[at] ? std::min(low[at], rect.top()) : rect.top();
        high[at] = used[at] ? std::max(high[at], rect.bottom()) : rect.bottom();
        used[at] = true;
    }
    QList<QRectF> bars;
    for (qsizetype pixel = 0; pixel < count; ++pixel) {
        const size_t at = size_t(pixel);
        if (used[at])
            bars.append(QRectF(origin + double(pixel), low[at], 1, high[at] - low[at]));
    }
    return bars;
}

void ChartPlotItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    // The axes are QPointers, so an axis deleted from the chart leaves its pointer null and
    // nothing is painted.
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
    const auto place = [&](const QPointF &value) {
        // Pixel y grows downward, so values are measured up from the bottom edge. With the area's
        // bottom at 300, a height of 200 and a Y axis from 0 to 10, scaleY is 20 and y = 5 lands
        // at 200.
        return QPointF(area.left() + (value.x() - minX) * scaleX, area.bottom() - (value.y() - minY) * scaleY);
    };
    painter->save();
    painter->setClipRect(area);
    for (const Fill &fill : m_fills) {
        QPolygonF placed;
        placed.reserve(fill.outline.size());
        for (const QPointF &point : fill.outline)
            placed.append(place(point));
        QColor inside = fill.colour;
        inside.setAlphaF(0.75);
        painter->setPen(QPen(fill.colour.darker(130), 1));
        painter->setBrush(inside);
        painter->drawPolygon(placed);
    }
    for (const Bars &group : m_bars) {
        QList<QRectF> placed;
        placed.reserve(group.rects.size());
        for (const QRectF &rect : group.rects)
            placed.append(QRectF(place(rect.topLeft()), place(rect.bottomRight())).normalized());
        // Only the first bar's width decides whether the whole group is merged into one bar per
        // pixel column.
        if (!placed.isEmpty() && placed.first().width() < 1)
            placed = pixelBars(placed, area);
        // Outlines are dropped once the bars are dense; for example, 400 bars keep their pen only
        // in an area more than 1200 pixels wide.
        painter->setPen(placed.size() * 3 > area.width() ? Qt::NoPen : QPen(group.colour.darker(130), 1));
        painter->setBrush(group.colour);
        painter->drawRects(placed);
    }
    // Set after the bars, so their edges stay sharp while lines and marks are smoothed.
    painter->setRenderHint(QPainter::Antialiasing, true);
    for (const Lines &group : m_lines) {
        QList<QLineF> placed;
        placed.reserve(group.lines.size());
        for (const QLineF &line : group.lines)
            placed.append(QLineF(place(line.p1()), place(line.p2())));
        painter->setPen(group.pen);
        painter->drawLines(placed);
    }
    for (qsizetype g = 0; g < m_marks.size(); ++g) {
        const QImage &image = m_images.at(g);
        // The offset centres each image on its point. Points that fall outside the area are
        // skipped rather than clipped.
        const QPointF offset(image.width() / 2.0, image.height() / 2.0);
        for (const QPointF &point : m_marks.at(g).points) {
            const QPointF at = place(point);
            if (area.contains(at))
                painter->drawImage(at - offset, image);
        }
    }
    painter->restore();
}
