#pragma once

#include <QString>

class DataGrid;

// Routines over a data grid and the dataset it shows.
class GridHelpers
{
public:
    GridHelpers() = delete;

    // Results of this many records and more are sized by their titles alone.
    static constexpr qint64 MeasureLimit = 10000;
    // Pixels added to a measured text beyond the style's margins.
    static constexpr int TextPadding = 4;
    // Values widen a column to at most this many average characters.
    static constexpr int WidestCharacters = 60;

    // Display labels of every field in field order, joined by "," without blanks.
    static QString GetFieldLabels(const DataGrid &grid);
    // The dataset's record count; -1 when it is not open.
    static qint64 GridRecordCount(const DataGrid &grid);
    // "SQL : " and the query text, "Table : " and the table's command text, else empty.
    static QString GridSourceText(const DataGrid &grid);
    // Sizes every visible column to its title, and unless titlesOnly to its widest text value too (below
    // MeasureLimit records). Values are read from the column buffers; the current record does not move.
    static void AutoSizeGridColumns(DataGrid &grid, bool titlesOnly);
    // The width a column needs for its title with a sort arrow beside it.
    static int titleWidth(const DataGrid &grid, const QString &title);
    // The width a column needs for a text of that many pixels.
    static int cellWidth(const DataGrid &grid, int textWidth);
};
