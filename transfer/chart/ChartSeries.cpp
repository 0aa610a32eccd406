#include "transfer/chart/ChartSeries.h"

#include "platform/ado/TADOConnection.h"
#include "platform/ado/TADOQuery.h"

#include <QDateTime>
#include <QLocale>

namespace {

// Days since 30 December 1899, as date values are charted.
double dayNumber(const QDateTime &time)
{
    static const QDateTime origin(QDate(1899, 12, 30), QTime(0, 0));
    return double(origin.msecsTo(time)) / 86400000.0;
}

bool isDateType(TFieldType type)
{
    return type == TFieldType::ftDate || type == TFieldType::ftTime || type == TFieldType::ftDateTime ||
           type == TFieldType::ftTimeStamp || type == TFieldType::ftOraTimeStamp ||
           type == TFieldType::ftTimeStampOffset;
}

// A field's value as a number; ok is false for text that is no number (and for nulls).
double numberOf(const TField &field, bool &ok)
{
    ok = false;
    if (field.isNull())
        return 0;
    const TFieldType type = field.dataType();
    if (isDateType(type)) {
        const QVariant value = field.value();
        if (value.canConvert<QDateTime>()) {
            const QDateTime time = value.toDateTime();
            ok = time.isValid();
            if (ok)
                return dayNumber(time);
        }
        return 0;
    }
    if (type == TFieldType::ftBoolean) {
        ok = true;
        return field.value().toBool() ? 1 : 0;
    }
    const double number = QLocale::c().toDouble(field.asString().trimmed(), &ok);
    return ok ? number : 0;
}

// The field a binding names, or nullptr for an empty binding.
const TField *bound(const TCustomADODataSet &dataSet, const QString &name)
{
    return name.trimmed().isEmpty() ? nullptr : dataSet.fieldByName(name.trimmed());
}

double valueOf(const TField *field)
{
    bool ok = false;
    return field ? numberOf(*field, ok) : 0;
}

} // namespace

ChartSeries::ChartSeries(ChartSeriesKind kind, const QString &title)
    : m_kind(kind)
    , m_title(title)
{}

ChartSeries::~ChartSeries()
{
    // The query goes before the connection it runs on.
    m_query.reset();
    m_connection.reset();
}

void ChartSeries::addValue(double value)
{
    // A horizontal line's values run across, its positions up the vertical axis it is joined along.
    const bool horizontal = m_kind == ChartSeriesKind::HorizLine;
    ChartPoint point;
    point.x = horizontal ? value : double(m_points.size());
    point.y = horizontal ? double(m_points.size()) : value;
    m_points.append(point);
}

void ChartSeries::setSource(std::unique_ptr<TADOConnection> connection, std::unique_ptr<TADOQuery> query)
{
    m_query = std::move(query);
    m_connection = std::move(connection);
}

void ChartSeries::SetSeriesSource(TCustomADODataSet &dataSet, const ChartBindings &bindings)
{
    // Every name is looked up before any point changes, so a wrong name leaves the series as it was.
    const TField *x = bound(dataSet, bindings.x);
    const TField *y = bound(dataSet, bindings.y);
    const TField *x0 = nullptr;
    const TField *y0 = nullptr;
    if (m_kind == ChartSeriesKind::Arrow) {
        x0 = bound(dataSet, bindings.x0);
        y0 = bound(dataSet, bindings.y0);
    } else if (m_kind == ChartSeriesKind::Bubble || m_kind == ChartSeriesKind::Gantt) {
        x0 = bound(dataSet, bindings.x0);
    }

    QList<ChartPoint> points;
    if (dataSet.active()) {
        points.reserve(qsizetype(dataSet.recordCount()));
        const TBookmark kept = dataSet.bookmark();
        dataSet.disableControls();
        dataSet.first();
        while (!dataSet.eof()) {
            ChartPoint point;
            const int position = int(points.size());
            bool numeric = false;
            point.x = x ? numberOf(*x, numeric) : position;
            if (x && !numeric) {
                point.label = x->asString();
                point.x = position;
            }
            switch (m_kind) {
            case ChartSeriesKind::Arrow:
                point.y = valueOf(y);
                point.endX = valueOf(x0);
                point.endY = valueOf(y0);
                break;
            case ChartSeriesKind::Bubble:
                point.y = valueOf(y);
                point.radius = valueOf(x0);
                break;
            case ChartSeriesKind::Gantt:
                // A task's row is its position; the next-task column names another task's row.
                point.x = valueOf(x);
                point.endX = valueOf(y);
                point.y = position;
                point.nextTask = x0 && !x0->isNull() ? int(valueOf(x0)) : -1;
                break;
            default:
                point.y = valueOf(y);
                break;
            }
            points.append(point);
            dataSet.next();
        }
        if (dataSet.bookmarkValid(kept))
            dataSet.gotoBookmark(kept);
        dataSet.enableControls();
    }
    m_points = std::move(points);
}
