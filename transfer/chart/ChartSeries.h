#pragma once

// One series of a chart tab: its kind, title, visibility and points. A series added by a query keeps its own
// connection and query (its data source) and reads its points from named columns of the result.

#include "transfer/chart/ChartSeriesKind.h"

#include <QList>
#include <QString>

#include <memory>

class TADOConnection;
class TADOQuery;
class TCustomADODataSet;

// The values of one point. Which of them a kind uses: x and y for all but Gantt; arrows end at (endX, endY);
// bubbles have a radius; a Gantt task runs from x to endX on row y and names the row of its next task (-1: none).
struct ChartPoint
{
    double x = 0;
    double y = 0;
    double endX = 0;
    double endY = 0;
    double radius = 0;
    int nextTask = -1;
    // The x column's text when it is no number (bar categories, pie slices).
    QString label;
};

// Column names a series reads, as the tab's source boxes give them.
struct ChartBindings
{
    QString x;
    QString y;
    QString x0;
    QString y0;
};

class ChartSeries
{
public:
    ChartSeries(ChartSeriesKind kind, const QString &title);
    ~ChartSeries();
    ChartSeries(const ChartSeries &) = delete;
    ChartSeries &operator=(const ChartSeries &) = delete;

    ChartSeriesKind kind() const { return m_kind; }
    QString title() const { return m_title; }
    bool visible() const { return m_visible; }
    void setVisible(bool visible) { m_visible = visible; }

    int count() const { return int(m_points.size()); }
    const QList<ChartPoint> &points() const { return m_points; }
    double xValue(int index) const { return m_points.at(index).x; }
    double yValue(int index) const { return m_points.at(index).y; }
    // Adds a point with a value only; its x is its position (its y, for a horizontal line).
    void addValue(double value);
    void clear() { m_points.clear(); }
    // Replaces every point at once.
    void setPoints(QList<ChartPoint> points) { m_points = std::move(points); }

    // Takes over the connection and query the series reads from.
    void setSource(std::unique_ptr<TADOConnection> connection, std::unique_ptr<TADOQuery> query);
    TADOQuery *query() const { return m_query.get(); }

    // Replaces the points by one per record of an open dataset, each value read from the column its binding
    // names for this kind. An empty binding reads as the record's position (x) or 0; a name the dataset lacks
    // throws EADOError. The dataset's current record is kept.
    void SetSeriesSource(TCustomADODataSet &dataSet, const ChartBindings &bindings);

private:
    ChartSeriesKind m_kind;
    QString m_title;
    bool m_visible = true;
    QList<ChartPoint> m_points;
    std::unique_ptr<TADOConnection> m_connection;
    std::unique_ptr<TADOQuery> m_query;
};
