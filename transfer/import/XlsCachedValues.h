#pragma once

#include "transfer/excel/XlsxCell.h"

#include <QByteArray>
#include <QList>

// The cells of an Excel 97-2003 workbook that libfreexl leaves out: Boolean and error cells, and the values that
// formula cells hold from their last calculation (LibreOffice writes both). Booleans read as 1 and 0, as
// LibreOffice reads them from such a file. Read from the file's bytes with every offset checked, so a damaged
// file gives fewer cells, never a crash.
class XlsCachedValues
{
public:
    XlsCachedValues() = delete;

    struct Cell
    {
        // 0-based, in the order the workbook lists its sheets.
        int sheet;
        int row;
        int column;
        XlsxCell value;
    };

    static QList<Cell> read(const QByteArray &file);
};
