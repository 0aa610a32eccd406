#pragma once

// A spreadsheet workbook held in memory: read from an .xlsx file, changed cell by cell, written back as .xlsx.
// Values keep their kind on the way (numbers, text, Booleans, dates and times, formulas); cell styles other
// than the date formats are not kept.

#include "transfer/excel/XlsxSheet.h"

#include <QString>

#include <memory>
#include <vector>

class XlsxWorkbook
{
public:
    XlsxWorkbook() = default;
    XlsxWorkbook(XlsxWorkbook &&) = default;
    XlsxWorkbook &operator=(XlsxWorkbook &&) = default;

    int sheetCount() const { return int(m_sheets.size()); }
    // Counted from 1; nullptr outside.
    XlsxSheet *sheet(int index);
    const XlsxSheet *sheet(int index) const;
    // By name, letter case ignored; nullptr when there is none.
    XlsxSheet *findSheet(const QString &name);
    // An empty name gives "Sheet1", "Sheet2"... Throws XlsxError for a name a workbook cannot hold or one that
    // is taken.
    XlsxSheet &addSheet(const QString &name = QString());

    // Replaces the file at once: a failure leaves the old file as it was. Throws XlsxError.
    void save(const QString &fileName) const;
    // Throws XlsxError when the file is missing or no .xlsx workbook.
    static XlsxWorkbook load(const QString &fileName);

    // Number formats of the date kinds as written.
    static inline const char *DateFormat = "yyyy-mm-dd";
    static inline const char *TimeFormat = "hh:mm:ss";
    static inline const char *DateTimeFormat = "yyyy-mm-dd hh:mm:ss";

private:
    std::vector<std::unique_ptr<XlsxSheet>> m_sheets;
};
