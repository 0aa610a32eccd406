#pragma once

#include <QStringList>

// The kinds of series a chart tab adds, in the order of its kind list.
enum class ChartSeriesKind { Line, FastLine, Bar, HorizLine, Area, Point, Pie, Arrow, Bubble, Gantt };

class ChartSeriesKinds
{
public:
    ChartSeriesKinds() = delete;

    // The kind list's items; "HorizBar" names the horizontal line series.
    static QStringList names();
    // The kind at a list index; no selection (or an index past the list) gives a line series.
    static ChartSeriesKind fromIndex(int index);
    // The index of the kind list that "Pie" has: the list's default.
    static constexpr int DefaultIndex = 6;
};
