#pragma once

#include "transfer/excel/XlsxWorkbook.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

// Reads an .xlsx file (a zip of XML parts) into a workbook: sheet names in order, cell values with their
// kinds (dates recognised by their number formats), formulas and column widths.
class XlsxReader
{
public:
    XlsxReader() = delete;

    // Throws XlsxError.
    static XlsxWorkbook read(const QString &fileName);

    // The part of the zip by its name; throws XlsxError when it is missing or unreadable.
    static QByteArray readPart(const QString &fileName, const QString &partName);
    static QStringList partNames(const QString &fileName);

    // The kind a number shown in this format has: Number, Date, Time or DateTime.
    static XlsxCellKind kindOfFormat(int numFmtId, const QString &formatCode);
};
