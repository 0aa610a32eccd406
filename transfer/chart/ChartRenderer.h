#pragma once

// Draws a chart model on a Qt chart. Each kind maps to Qt Charts series: lines, bars, areas, points and pies
// directly; a horizontal line joins its points in the order of y; bubbles are points sized by their radius;
// arrows and Gantt tasks are one short line per point. Every Qt series carries the index of the model series
// it draws in the property "seriesIndex".

class ChartModel;
class QChart;

class ChartRenderer
{
public:
    ChartRenderer() = delete;

    static inline const char *const SeriesIndexProperty = "seriesIndex";

    // Replaces the chart's series and axes by those of the model.
    static void render(const ChartModel &model, QChart &chart);
};
