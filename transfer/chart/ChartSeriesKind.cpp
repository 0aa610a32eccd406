/*
 * Lists the series kind names and turns an index into a kind, falling back to Line for any index
 * outside 0 to Gantt.
 */
#include "transfer/chart/ChartSeriesKind.h"

QStringList ChartSeriesKinds::names()
{
    return {QStringLiteral("Line"),   QStringLiteral("Fast Line"), QStringLiteral("Bar"), QStringLiteral("HorizBar"),
            QStringLiteral("Area"),   QStringLiteral("Point"),     QStringLiteral("Pie"), QStringLiteral("Arrow"),
            QStringLiteral("Bubble"), QStringLiteral("Gantt")};
}

ChartSeriesKind ChartSeriesKinds::fromIndex(int index)
{
    if (index < 0 || index > int(ChartSeriesKind::Gantt))
        return ChartSeriesKind::Line;
    return ChartSeriesKind(index);
}
