#pragma once

#include <QGraphicsObject>
#include <QLineF>
#include <QList>
#include <QPen>
#include <QPointer>

class QChart;
class QValueAxis;

// Straight segments in chart values (arrow shafts, Gantt bars and the links between tasks), drawn over the plot
// area in one pass: a chart of many of them needs no Qt series or graphics item per segment.
class ChartSegmentsItem : public QGraphicsObject
{
    Q_OBJECT

public:
    ChartSegmentsItem(QChart *chart, QValueAxis *axisX, QValueAxis *axisY);

    // Segments drawn with one pen; groups paint in the order added.
    void addGroup(const QPen &pen, QList<QLineF> lines);
    const QList<QLineF> &lines(int group) const { return m_groups.at(group).lines; }
    int groupCount() const { return int(m_groups.size()); }
    // The values the segments span, for fitting the axes; empty without segments.
    QRectF valueBounds() const;

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

private:
    struct Group
    {
        QPen pen;
        QList<QLineF> lines;
    };

    QChart *m_chart;
    QPointer<QValueAxis> m_axisX;
    QPointer<QValueAxis> m_axisY;
    QList<Group> m_groups;
};
