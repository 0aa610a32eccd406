/*
 * Owns the chart's series and display options, and tells views what changed through two signals.
 * Series come from prebuilt objects, from a query run on a connection handed to the series, from
 * an already open dataset, or from a chart file. Each adding path emits changed() once, even when
 * reading points throws. The appearance setters emit appearanceChanged() only when the value
 * really changes.
 */
#include "transfer/chart/ChartModel.h"

#include "platform/ado/TADOConnection.h"
#include "platform/ado/TADOQuery.h"
#include "transfer/chart/ChartFile.h"

#include <stdexcept>

ChartModel::ChartModel(QObject *parent)
    : QObject(parent)
{}

ChartModel::~ChartModel() = default;

ChartSeries &ChartModel::series(int index) const
{
    if (index < 0 || index >= seriesCount())
        throw std::out_of_range(QStringLiteral("List index out of bounds (%1)").arg(index).toStdString());
    return *m_series[size_t(index)];
}

QString ChartModel::seriesTitle(const QString &pattern, int seriesCount)
{
    if (!pattern.contains(QLatin1String("%d")))
        return pattern;
    QString title = pattern;
    // Every "%d" is replaced, so "Series %d" with 2 series already present becomes "Series 3".
    return title.replace(QLatin1String("%d"), QString::number(seriesCount + 1));
}

ChartSeries &ChartModel::addSeries(std::unique_ptr<ChartSeries> series)
{
    m_series.push_back(std::move(series));
    emit changed();
    return *m_series.back();
}

// Emits nothing, so the public callers can signal once, after the points are read.
ChartSeries &ChartModel::insert(ChartSeriesKind kind, const QString &pattern)
{
    m_series.push_back(std::make_unique<ChartSeries>(kind, seriesTitle(pattern, seriesCount())));
    return *m_series.back();
}

ChartSeries &ChartModel::addQuery(std::unique_ptr<TADOConnection> connection, ChartSeriesKind kind,
                                  const QString &pattern, const QString &sql, const ChartBindings &bindings)
{
    // Views rebuild once, when the points are in (or the query has failed).
    ChartSeries &added = insert(kind, pattern);
    auto query = std::make_unique<TADOQuery>();
    query->setConnection(connection.get());
    query->setLockType(TLockType::ltReadOnly);
    query->setSql(sql);
    // The raw pointer is taken before the query is handed to the series along with its connection.
    TADOQuery *rows = query.get();
    added.setSource(std::move(connection), std::move(query));
    try {
        rows->open();
        added.SetSeriesSource(*rows, bindings);
    } catch (...) {
        // The series stays in the list without points, so views still rebuild before the error
        // passes on.
        emit changed();
        throw;
    }
    emit changed();
    return added;
}

ChartSeries &ChartModel::addDataSet(ChartSeriesKind kind, const QString &pattern, TCustomADODataSet &dataSet,
                                    const ChartBindings &bindings)
{
    ChartSeries &added = insert(kind, pattern);
    try {
        added.SetSeriesSource(dataSet, bindings);
    } catch (...) {
        emit changed();
        throw;
    }
    emit changed();
    return added;
}

void ChartModel::deleteSeries(int index)
{
    // Checks the index first, so a bad index throws before the vector is touched.
    series(index);
    m_series.erase(m_series.begin() + index);
    emit changed();
}

void ChartModel::clear()
{
    while (!m_series.empty())
        m_series.pop_back();
    // Emitted even when the list was already empty.
    emit changed();
}

void ChartModel::setSeriesVisible(int index, bool visible)
{
    ChartSeries &target = series(index);
    if (target.visible() == visible)
        return;
    target.setVisible(visible);
    emit appearanceChanged();
}

// A bad index throws from series() before ChartFile::save is reached.
void ChartModel::saveChart(int index, const QString &fileName) const
{
    // The save replaces the file whole, so a failure leaves the old chart as it was.
    ChartFile::save(series(index), fileName);
}

int ChartModel::openChart(const QString &fileName, ChartSeriesKind kind)
{
    std::vector<std::unique_ptr<ChartSeries>> loaded = ChartFile::load(fileName, kind);
    for (auto &series : loaded)
        m_series.push_back(std::move(series));
    emit changed();
    // The moved-from pointers are still elements of the vector, so its size is the number of
    // series added. changed() is emitted even when that number is 0.
    return int(loaded.size());
}

void ChartModel::setView3D(bool on)
{
    // Like the other appearance setters, this one emits nothing when the value is unchanged.
    if (m_view3D == on)
        return;
    m_view3D = on;
    emit appearanceChanged();
}

void ChartModel::setLegendVisible(bool on)
{
    if (m_legend == on)
        return;
    m_legend = on;
    emit appearanceChanged();
}

void ChartModel::setBackground(const QString &fileName)
{
    if (m_background == fileName)
        return;
    m_background = fileName;
    emit appearanceChanged();
}
