#pragma once

#include "transfer/excel/XlsxWorkbook.h"

#include <QString>

// Opens a workbook to import from, whichever of the two Excel formats the file holds.
class ImportWorkbook
{
public:
    ImportWorkbook() = delete;

    // An .xls (compound document) or an .xlsx (zip) workbook, told apart by the file's first bytes. Throws XlsxError.
    static XlsxWorkbook load(const QString &fileName);
    static bool isXlsFile(const QString &fileName);
};
