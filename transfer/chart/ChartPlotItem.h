#pragma once

#include <QColor>
#include <QGraphicsObject>
#include <QImage>
#include <QLineF>
#include <QList>
#include <QPen>
#include <QPointer>
#include <QPolygonF>
#include <QRectF>

class QChart;
class QValueAxis;

// Marks, bars and segments in chart values (points, bubbles, arrows, Gantt tasks, many bars), painted over the
// plot area in one pass. Qt Charts makes a graphics item per scatter point and clips bar outlines slowly, so a
// chart of many of them is drawn here instead; a Qt series without points stands for it in the legend.
class ChartPlotItem : public QGraphicsObject
{
    Q_OBJECT

public:
    enum class Shape { Circle, Triangle, Square };

    struct Marks
    {
        Shape shape = Shape::Circle;
        double size = 0;
        QColor colour;
        QList<QPointF> points;
    };
    struct Bars
    {
        QColor colour;
        QList<QRectF> rects;
    };
    // A filled outline: an area between a line and the baseline y = 0.
    struct Fill
    {
        QColor colour;
        QPolygonF outline;
    };
    struct Lines
    {
        QPen pen;
        QList<QLineF> lines;
    };

    ChartPlotItem(QChart *chart, QValueAxis *axisX, QValueAxis *axisY);

    // Each group paints in the order added: fills, bars, then lines, then marks.
    void addFill(Fill fill) { m_fills.append(std::move(fill)); }
    void addBars(Bars bars) { m_bars.append(std::move(bars)); }
    void addLines(Lines lines) { m_lines.append(std::move(lines)); }
    void addMarks(Marks marks);
    const QList<Fill> &fills() const { return m_fills; }
    const QList<Bars> &bars() const { return m_bars; }
    const QList<Lines> &lines() const { return m_lines; }
    const QList<Marks> &marks() const { return m_marks; }
    // The values covered, for fitting the axes; false when there is nothing to draw.
    bool valueBounds(QRectF &bounds) const;

    // A mark drawn once and copied to every point it stands on.
    static QImage markImage(Shape shape, double size, const QColor &colour);

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

private:
    // Bars thinner than a pixel cover no pixel's centre, so they would fill nothing: each pixel column gets one bar
    // over the extent of the bars that fall in it.
    static QList<QRectF> pixelBars(const QList<QRectF> &placed, const QRectF &area);

    QChart *m_chart;
    QPointer<QValueAxis> m_axisX;
    QPointer<QValueAxis> m_axisY;
    QList<Fill> m_fills;
    QList<Bars> m_bars;
    QList<Lines> m_lines;
    QList<Marks> m_marks;
    QList<QImage> m_images;
};
