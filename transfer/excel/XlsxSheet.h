#pragma once

#include "transfer/excel/XlsxCell.h"
#include "transfer/excel/XlsxRange.h"

#include <QMap>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

// One worksheet held in memory: its name, its cells by row and column (from 1) and its column widths.
class XlsxSheet
{
public:
    static constexpr int MaxRows = 1048576;
    static constexpr int MaxColumns = 16384;

    explicit XlsxSheet(const QString &name);

    QString name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }

    // An empty cell outside the used area.
    const XlsxCell &cell(int row, int column) const;
    // Throws XlsxError for a place outside what a worksheet holds.
    void setCell(int row, int column, const XlsxCell &cell);
    void setNumber(int row, int column, double value) { setCell(row, column, XlsxCell::fromNumber(value)); }
    void setText(int row, int column, const QString &value) { setCell(row, column, XlsxCell::fromText(value)); }
    void setBoolean(int row, int column, bool value) { setCell(row, column, XlsxCell::fromBoolean(value)); }
    void setDate(int row, int column, const QDate &value) { setCell(row, column, XlsxCell::fromDate(value)); }
    void setTime(int row, int column, const QTime &value) { setCell(row, column, XlsxCell::fromTime(value)); }
    void setDateTime(int row, int column, const QDateTime &value)
    {
        setCell(row, column, XlsxCell::fromDateTime(value));
    }
    void clear(int row, int column) { setCell(row, column, XlsxCell()); }

    // The last row and column that ever held a cell.
    int rowCount() const { return int(m_rows.size()); }
    int columnCount() const { return m_columnCount; }

    // In characters of the default font; 0 is the default width.
    double columnWidth(int column) const { return m_widths.value(column, 0.0); }
    void setColumnWidth(int column, double width);
    const QMap<int, double> &columnWidths() const { return m_widths; }

    // The first cell of the range whose shown text equals what, letter case ignored, searching by rows or by
    // columns and starting after the range's first cell, which comes last, as a spreadsheet's Find does.
    std::optional<std::pair<int, int>> find(const XlsxRange &range, const QString &what, bool byColumns) const;

private:
    static void checkPlace(int row, int column);

    QString m_name;
    std::vector<std::vector<XlsxCell>> m_rows;
    int m_columnCount = 0;
    QMap<int, double> m_widths;
};
