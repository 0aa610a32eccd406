#pragma once

// Draws a chart model on a Qt chart, without a Qt object per point where a kind needs none. Lines, areas and pies
// map to one Qt series each, filled in one call (a horizontal line joins its points in the order of their y, the
// vertical axis being the one it runs along); bars are Qt bar series while they are few.
// Points, bubbles, arrows, Gantt tasks, many bars and large areas are painted by one plot item per series, with a Qt
// series without points standing for them in the legend. Text x values label the category axis. Every Qt series carries
// the index of the model series it draws in the property "seriesIndex".

class ChartModel;
class QChart;

class ChartRenderer
{
public:
    ChartRenderer() = delete;

    static inline const char *const SeriesIndexProperty = "seriesIndex";
    // More bars than this are drawn as one outline: a bar object each costs seconds per thousand.
    static constexpr int MaxBarObjects = 200;
    // Qt's area series clips its outline in time that grows faster than its points: beyond this, the plot item fills.
    static constexpr int MaxAreaSeriesPoints = 5000;
    // A pie keeps this many slices at most: the largest, then one for the rest.
    static constexpr int MaxPieSlices = 24;
    // A text x axis names at most this many positions, evenly spread.
    static constexpr int MaxAxisLabels = 40;

    // Replaces the chart's series and axes by those of the model, then applies its appearance.
    static void render(const ChartModel &model, QChart &chart);
    // Legend, 3D view, background and which series show, keeping the series as they are.
    static void applyAppearance(const ChartModel &model, QChart &chart);
};
