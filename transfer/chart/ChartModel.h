#pragma once

// What a chart tab shows, without its widgets: the series in order, the 3D view, the legend and the background
// picture. Views rebuild their series on changed() and only restyle on appearanceChanged() (legend, 3D view,
// background, a series shown or hidden).

#include "transfer/chart/ChartSeries.h"

#include <QObject>

#include <memory>
#include <vector>

class ChartModel : public QObject
{
    Q_OBJECT

public:
    explicit ChartModel(QObject *parent = nullptr);
    ~ChartModel() override;

    int seriesCount() const { return int(m_series.size()); }
    // Throws std::out_of_range for an index out of range.
    ChartSeries &series(int index) const;

    // A pattern with "%d" gets the number the next series would have (the count + 1); others stay as written.
    static QString seriesTitle(const QString &pattern, int seriesCount);

    ChartSeries &addSeries(std::unique_ptr<ChartSeries> series);
    // Adds a series of the kind, titled by the pattern, then runs the query on the open connection (which the
    // series keeps) and reads its points. When the query fails the error passes on and the series stays,
    // without points.
    ChartSeries &addQuery(std::unique_ptr<TADOConnection> connection, ChartSeriesKind kind, const QString &pattern,
                          const QString &sql, const ChartBindings &bindings);
    // Adds a series over rows opened elsewhere (a result tab's); the dataset stays its owner's and keeps its
    // current record.
    ChartSeries &addDataSet(ChartSeriesKind kind, const QString &pattern, TCustomADODataSet &dataSet,
                            const ChartBindings &bindings);
    void deleteSeries(int index);
    // Deletes every series, the last first.
    void clear();
    void setSeriesVisible(int index, bool visible);

    // Writes the points of one series to a chart file, replacing it.
    void saveChart(int index, const QString &fileName) const;
    // Adds the series of a chart file; returns how many.
    int openChart(const QString &fileName, ChartSeriesKind kind);

    bool view3D() const { return m_view3D; }
    void setView3D(bool on);
    bool legendVisible() const { return m_legend; }
    void setLegendVisible(bool on);
    // The picture file behind the chart; empty: none.
    QString background() const { return m_background; }
    void setBackground(const QString &fileName);

signals:
    void changed();
    void appearanceChanged();

private:
    ChartSeries &insert(ChartSeriesKind kind, const QString &pattern);

    std::vector<std::unique_ptr<ChartSeries>> m_series;
    bool m_view3D = false;
    bool m_legend = true;
    QString m_background;
};
