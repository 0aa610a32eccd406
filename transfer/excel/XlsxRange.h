#pragma once

#include <QString>

// A block of cells written as a spreadsheet writes it: "B2", "A1:C10", whole columns "A:C" or whole rows "2:5".
// Rows and columns count from 1.
struct XlsxRange
{
    int firstRow = 1;
    int firstColumn = 1;
    int lastRow = 1;
    int lastColumn = 1;

    bool contains(int row, int column) const
    {
        return row >= firstRow && row <= lastRow && column >= firstColumn && column <= lastColumn;
    }

    // Throws XlsxError for text that names no range.
    static XlsxRange parse(const QString &text);

    // 1 -> "A", 27 -> "AA".
    static QString columnName(int column);
    // "AA" -> 27; 0 for text that is no column name.
    static int columnNumber(const QString &name);
    // "C5" -> row 5, column 3; false for text that is no cell reference.
    static bool parseCell(const QString &reference, int &row, int &column);
    static QString cellName(int row, int column);
};
