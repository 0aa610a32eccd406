#pragma once

#include "transfer/excel/XlsxWorkbook.h"

#include <QString>

// Reads an Excel 97-2003 workbook (.xls) through libfreexl into a workbook in memory: every worksheet with its
// numbers, texts, dates, times and date-times.
class XlsReader
{
public:
    XlsReader() = delete;

    // Throws XlsxError when the file is missing or no .xls workbook.
    static XlsxWorkbook read(const QString &fileName);
};
