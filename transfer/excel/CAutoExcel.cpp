/*
 * Turns dataset records into worksheet cells and either writes them into the loaded workbook's
 * current sheet or streams them straight to a new .xlsx file; it also searches the current sheet
 * for text. open_excel must succeed first: it sets myexcel and mysheet. Every generator reaches
 * the sheet through currentSheet, which throws when they are empty. cellOf picks a cell kind from
 * each field's storage, and widen with applyWidths tracks the longest display text per column to
 * size the columns. stream_dataset holds back the first WidthSampleRows records, because the
 * stream writer takes the column widths when a sheet starts and those widths come from these
 * records.
 */
#include "transfer/excel/CAutoExcel.h"

#include "platform/ado/TCustomADODataSet.h"
#include "platform/desktop/Desktop.h"
#include "transfer/excel/XlsxError.h"
#include "transfer/excel/XlsxStreamWriter.h"
#include "transfer/export/ExportWriter.h"
#include "workbench/results/DataGrid.h"
#include "workbench/results/DataSetModel.h"

#include <QFileInfo>

#include <sql.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Whole numbers beyond this lose digits as spreadsheet numbers; they are kept as text.
constexpr qint64 MaxExactInteger = qint64(1) << 53;
// A double holds any decimal of at most fifteen significant digits exactly; decimals with more
// digits stay text so none are rounded.
constexpr int MaxExactDigits = 15;
// Bounds of a column's width in the units setColumnWidth takes; text longer than the maximum
// counts only as the maximum.
constexpr int MinColumnWidth = 8;
constexpr int MaxColumnWidth = 60;

XlsxCell decimalCell(const QString &text)
{
    int digits = 0;
    for (const QChar c : text) {
        if (c.isDigit())
            ++digits;
    }
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (ok && digits <= MaxExactDigits && std::isfinite(value))
        return XlsxCell::fromNumber(value);
    return XlsxCell::fromText(text);
}

// Columns are numbered from 1. The list is padded with zeros up to column, so a column first seen
// late still gets its entry, and a width only ever grows.
void widen(QList<int> &widths, int column, const QString &text)
{
    while (widths.size() < column)
        widths.append(0);
    int &width = widths[column - 1];
    width = std::max(width, int(std::min<qsizetype>(text.size(), MaxColumnWidth)));
}

// Columns fit their widest text, within bounds, and never become narrower than they were.
void applyWidths(XlsxSheet &sheet, const QList<int> &widths)
{
    for (int c = 1; c <= widths.size(); ++c) {
        // Two characters of margin: a widest text of 3 gives 5, raised to 8; one of 70 was stored
        // as 60 and gives 62, lowered to 60.
        const double width = std::clamp(widths.at(c - 1) + 2, MinColumnWidth, MaxColumnWidth);
        if (width > sheet.columnWidth(c))
            sheet.setColumnWidth(c, width);
    }
}

} // namespace

void CAutoExcel::open_excel(const QString &path, bool excelvisible)
{
    // A missing file is no error: the open workbook and openError stay as they were.
    if (!QFileInfo(path).isFile())
        return;
    try {
        // If load throws, nothing is assigned, and the handler then drops whatever workbook was
        // open before.
        myexcel = std::make_unique<XlsxWorkbook>(XlsxWorkbook::load(path));
        mysheet = myexcel->sheet(1);
        m_visible = excelvisible;
        m_openError.clear();
    } catch (const std::exception &e) {
        // As the spreadsheet program would be quit: the caller finds the wrapper empty.
        m_openError = QString::fromUtf8(e.what());
        Quit();
    }
}

XlsxSheet &CAutoExcel::currentSheet() const
{
    // A failed open reports its own reason here rather than the generic message.
    if (!mysheet) {
        if (!m_openError.isEmpty())
            throw XlsxError(m_openError);
        throw XlsxError(QStringLiteral("No workbook is open"));
    }
    return *mysheet;
}

XlsxCell CAutoExcel::cellOf(const TField &field)
{
    if (field.isNull())
        return {};
    const ColumnInfo &info = field.data().info();
    switch (info.storage) {
    case ColumnStorage::Integer: {
        if (info.fieldType == TFieldType::ftBoolean)
            return XlsxCell::fromBoolean(field.asInteger() != 0);
        const qint64 value = field.asInteger();
        // Integers within 2^53 convert to double exactly; 9007199254740993 would read back as
        // 9007199254740992, so it is written as text.
        if (value >= -MaxExactInteger && value <= MaxExactInteger)
            return XlsxCell::fromNumber(double(value));
        return XlsxCell::fromText(QString::number(value));
    }
    case ColumnStorage::Float: {
        // A single-precision value read widened would show digits the server never wrote (1.1 as
        // 1.100000023841858): the cell takes the number of its shortest text, as the text formats write it.
        const double value = info.sqlType == SQL_REAL ? field.asString().toDouble() : field.asFloat();
        // NaN and the infinities have no spreadsheet number, so they keep their text.
        return std::isfinite(value) ? XlsxCell::fromNumber(value) : XlsxCell::fromText(field.asString());
    }
    case ColumnStorage::Text:
        // Exact decimal types go through decimalCell so that digits beyond what a double holds are
        // not rounded away. Other texts are kept whole here, and the file writers cut them.
        if (info.fieldType == TFieldType::ftBCD || info.fieldType == TFieldType::ftFMTBcd ||
            info.fieldType == TFieldType::ftCurrency)
            return decimalCell(field.asString());
        return XlsxCell::fromWholeText(field.asString());
    case ColumnStorage::Binary:
        // Binary values become the text ExportWriter writes for them.
        return XlsxCell::fromWholeText(ExportWriter::valueText(field));
    case ColumnStorage::Date: {
        // Dates a serial number cannot hold (before 1900, infinity, before Christ) keep the text the other formats
        // write.
        const QDate date = field.value().toDate();
        return XlsxCell::serialFromDate(date) ? XlsxCell::fromDate(date) : XlsxCell::fromText(field.asString());
    }
    case ColumnStorage::Time: {
        // A duration outside one day (MySQL's TIME) has no time of day: its text is written.
        const QVariant value = field.value();
        // The cell takes the current row's stored integer, read as microseconds of the day, rather
        // than the QTime, which holds only milliseconds.
        return value.typeId() == QMetaType::QTime
                   ? XlsxCell::fromTime(field.data().integerAt(field.dataSet()->currentRow()))
                   : XlsxCell::fromText(field.asString());
    }
    case ColumnStorage::DateTime: {
        // As dates, and with every microsecond the value holds: the stored number counts them. A value kept as the
        // server's text (an infinity, a zero date, an instant with its zone offset, which no serial holds) is that
        // text.
        const QDateTime value = field.value().toDateTime();
        if (field.data().isSpecial(field.dataSet()->currentRow()) || !XlsxCell::serialFromDate(value.date()))
            return XlsxCell::fromText(field.asString());
        const qint64 micros = field.data().integerAt(field.dataSet()->currentRow());
        constexpr qint64 microsPerDay = 86400000000LL;
        // A negative count gives a negative remainder in C++; adding a day and taking the
        // remainder again yields 0 up to one day less a microsecond, so -1 becomes 86399999999.
        const qint64 ofDay = ((micros % microsPerDay) + microsPerDay) % microsPerDay;
        return XlsxCell::fromDateTime(value.date(), ofDay);
    }
    }
    // A storage kind the switch does not list keeps its text.
    return XlsxCell::fromText(field.asString());
}

void CAutoExcel::generate_dataset(TCustomADODataSet &dataset)
{
    // Throws before anything is written when no sheet is current.
    XlsxSheet &sheet = currentSheet();
    const QStringList names = ExportWriter::displayNames(dataset);
    QList<int> widths;
    for (int c = 1; c <= names.size(); ++c) {
        sheet.setText(1, c, names.at(c - 1));
        widen(widths, c, names.at(c - 1));
    }
    // Records go from row 2, under the names.
    int row = 2;
    ExportWriter::forEachRecord(dataset, [&] {
        for (int c = 1; c <= dataset.fieldCount(); ++c) {
            const XlsxCell cell = cellOf(*dataset.fields(c - 1));
            sheet.setCell(row, c, cell);
            widen(widths, c, cell.displayText());
        }
        ++row;
    });
    applyWidths(sheet, widths);
}

int CAutoExcel::stream_dataset(TCustomADODataSet &dataset, const QString &path)
{
    // The loaded workbook is only read. Its first sheet is the template the stream copies, and its
    // cells in memory are not changed.
    const XlsxSheet &first = currentSheet();
    XlsxStreamWriter out(path);
    const QStringList names = ExportWriter::displayNames(dataset);
    const int fields = int(names.size());

    // The given cells go from column 1. An empty list copies the whole template row, which is how
    // the rows below the data are filled.
    auto writeRow = [&](int row, const std::vector<XlsxCell> &cells) {
        out.beginRow(row);
        for (int c = 1; c <= int(cells.size()); ++c)
            out.writeCell(c, cells[size_t(c - 1)]);
        // What the sheet held to the right of the data stays.
        for (int c = int(cells.size()) + 1; c <= first.columnCount(); ++c)
            out.writeCell(c, first.cell(row, c));
        out.endRow();
    };

    // Column widths go before the rows: they are taken from the header and the first rows.
    std::vector<std::vector<XlsxCell>> sample;
    std::vector<XlsxCell> header;
    for (const QString &name : names)
        header.push_back(XlsxCell::fromWholeText(name));
    int row = 1;
    bool started = false;
    // Widths start from the template's own, and applyWidths only widens them. The sheet is opened
    // with those widths, then the header and the held rows are written. It runs once; started is
    // set at the end.
    auto start = [&] {
        QList<int> widths;
        for (int c = 1; c <= fields; ++c)
            widen(widths, c, names.at(c - 1));
        for (const auto &cells : sample) {
            for (int c = 1; c <= fields; ++c)
                widen(widths, c, cells[size_t(c - 1)].displayText());
        }
        // A scratch sheet that only carries the merged widths; its cells stay empty.
        XlsxSheet sized(first.name());
        for (auto it = first.columnWidths().cbegin(); it != first.columnWidths().cend(); ++it)
            sized.setColumnWidth(it.key(), it.value());
        applyWidths(sized, widths);
        out.beginSheet(first.name(), sized.columnWidths());
        writeRow(row++, header);
        for (const auto &cells : sample)
            writeRow(row++, cells);
        sample.clear();
        started = true;
    };
    // One vector is reused for every record; sample takes copies of it.
    std::vector<XlsxCell> cells(static_cast<size_t>(fields));
    ExportWriter::forEachRecord(dataset, [&] {
        for (int c = 0; c < fields; ++c)
            cells[size_t(c)] = cellOf(*dataset.fields(c));
        if (started) {
            writeRow(row++, cells);
            return;
        }
        sample.push_back(cells);
        // The sheet starts when exactly WidthSampleRows records are held. Later records are
        // written as they come, so at most that many rows are kept in memory.
        if (int(sample.size()) == WidthSampleRows)
            start();
    });
    // With fewer records than the sample, or none at all, the sheet is still started so that the
    // header is written.
    if (!started)
        start();
    // Template rows below the data are copied whole; in the rows the data covers, the data columns
    // replace the template's cells.
    for (; row <= first.rowCount(); ++row)
        writeRow(row, {});

    // Sheets after the first are copied cell by cell, unchanged.
    for (int s = 2; s <= myexcel->sheetCount(); ++s) {
        const XlsxSheet &sheet = *myexcel->sheet(s);
        out.beginSheet(sheet.name(), sheet.columnWidths());
        for (int r = 1; r <= sheet.rowCount(); ++r) {
            out.beginRow(r);
            for (int c = 1; c <= sheet.columnCount(); ++c)
                out.writeCell(c, sheet.cell(r, c));
            out.endRow();
        }
    }
    out.commit();
    if (m_visible)
        Desktop::instance().openFile(path);
    return out.cutCells();
}

void CAutoExcel::generate_grid(DataGrid &grid)
{
    XlsxSheet &sheet = currentSheet();
    TCustomADODataSet *dataset = grid.dataSet();
    QAbstractItemModel *model = grid.model();
    QList<int> columns;
    // With no model, no columns are taken and the sheet gets no titles and no rows.
    for (int column = 0; model && column < model->columnCount(); ++column) {
        if (!grid.isColumnHidden(column))
            columns.append(column);
    }
    QList<int> widths;
    for (int c = 1; c <= columns.size(); ++c) {
        const QString title = model->headerData(columns.at(c - 1), Qt::Horizontal).toString();
        sheet.setText(1, c, title);
        widen(widths, c, title);
    }
    if (dataset) {
        int row = 2;
        ExportWriter::forEachRecord(*dataset, [&] {
            for (int c = 1; c <= columns.size(); ++c) {
                // Sheet column c holds the c-th visible grid column, and that column's model
                // number is used as the field index.
                const XlsxCell cell = cellOf(*dataset->fields(columns.at(c - 1)));
                sheet.setCell(row, c, cell);
                widen(widths, c, cell.displayText());
            }
            ++row;
        });
    }
    applyWidths(sheet, widths);
}

void CAutoExcel::FindText(const QString &Range, const QString &WhatFind, int &value) const
{
    if (!mysheet)
        return;
    try {
        // found holds the row first and the column second; FindRowText returns the other member
        // and passes true instead.
        if (const auto found = mysheet->find(XlsxRange::parse(Range), WhatFind, false))
            value = found->second;
    } catch (const XlsxError &) {
        // A range that names no cells finds nothing, as a failed Find would.
    }
}

int CAutoExcel::FindRowText(const QString &Range, const QString &WhatFind, int defvalue) const
{
    if (!mysheet)
        return defvalue;
    try {
        if (const auto found = mysheet->find(XlsxRange::parse(Range), WhatFind, true))
            return found->first;
    } catch (const XlsxError &) {
        // As above: no range, nothing found.
    }
    return defvalue;
}

XlsxSheet *CAutoExcel::ActivateSheet(int indx)
{
    // mysheet is not changed, so the current worksheet stays.
    return myexcel ? myexcel->sheet(indx) : nullptr;
}

XlsxSheet *CAutoExcel::ActivateSheet(const QString &SheetName)
{
    return myexcel ? myexcel->findSheet(SheetName) : nullptr;
}

void CAutoExcel::Quit()
{
    // Both are cleared, because mysheet points into the workbook and would dangle.
    mysheet = nullptr;
    myexcel.reset();
}

void CAutoExcel::Save_as(const QString &path)
{
    // Called only for its throw: it reports the open error or the generic message, so an empty
    // myexcel is never dereferenced here.
    if (!myexcel)
        currentSheet();
    myexcel->save(path);
    if (m_visible)
        Desktop::instance().openFile(path);
}
