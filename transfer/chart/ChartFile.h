#pragma once

// The chart file (".cvs"): a header line "X,Y" and one line "x,y" per point of one series, CR LF line ends.
// Numbers are written in the C locale whatever the user's decimal separator, since "," separates the cells.

#include "transfer/chart/ChartSeriesKind.h"

#include <QString>

#include <memory>
#include <vector>

class ChartSeries;

class ChartFile
{
public:
    ChartFile() = delete;

    static inline const QString Extension = QStringLiteral(".cvs");
    static inline const QString Filter = QStringLiteral("CVS (*.cvs)");

    // Replaces the file by the series' points; throws FileError.
    static void save(const ChartSeries &series, const QString &fileName);
    // One series of the given kind per header cell, titled by the cell, with that column of every later line
    // as its values. A cell that is missing or no number reads as 0. Throws FileError when the file cannot be
    // read; a missing file gives no series.
    static std::vector<std::unique_ptr<ChartSeries>> load(const QString &fileName, ChartSeriesKind kind);
    // The floating-point text of a value in the file.
    static QString numberText(double value);
};
