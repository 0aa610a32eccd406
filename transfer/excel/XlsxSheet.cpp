/*
 * Keeps a worksheet's cells as a vector of rows, each a vector grown only as far as the last cell
 * set in it, so rows can differ in length. setCell is the single path that stores cells and checks
 * places. Reads never throw, and find walks only the used area, in a spreadsheet's search order.
 */
#include "transfer/excel/XlsxSheet.h"

#include "transfer/excel/XlsxError.h"

#include <algorithm>

XlsxSheet::XlsxSheet(const QString &name)
    : m_name(name)
{}

const XlsxCell &XlsxSheet::cell(int row, int column) const
{
    // Places outside the stored cells get this shared empty cell, so the returned reference stays
    // valid after the call.
    static const XlsxCell empty;
    if (row < 1 || row > rowCount())
        return empty;
    const std::vector<XlsxCell> &cells = m_rows[size_t(row - 1)];
    if (column < 1 || column > int(cells.size()))
        return empty;
    return cells[size_t(column - 1)];
}

void XlsxSheet::checkPlace(int row, int column)
{
    if (row < 1 || row > MaxRows || column < 1 || column > MaxColumns)
        throw XlsxError(QStringLiteral("Row %1, column %2 lies outside a worksheet, which holds %3 rows of %4 "
                                       "columns")
                            .arg(row)
                            .arg(column)
                            .arg(MaxRows)
                            .arg(MaxColumns));
}

void XlsxSheet::setCell(int row, int column, const XlsxCell &cell)
{
    checkPlace(row, column);
    // Clearing a place beyond the stored cells changes nothing, so clear never grows the rows.
    // Inside them, the empty cell overwrites the old one, and rowCount and columnCount do not
    // shrink.
    if (cell.isEmpty() && (row > rowCount() || column > int(m_rows[size_t(row - 1)].size())))
        return;
    if (row > rowCount())
        m_rows.resize(size_t(row));
    std::vector<XlsxCell> &cells = m_rows[size_t(row - 1)];
    if (column > int(cells.size()))
        cells.resize(size_t(column));
    cells[size_t(column - 1)] = cell;
    m_columnCount = std::max(m_columnCount, column);
}

void XlsxSheet::setColumnWidth(int column, double width)
{
    checkPlace(1, column);
    // A width of zero or less removes the entry, so columnWidth returns 0, the default. Other
    // widths are capped at 255.
    if (width <= 0)
        m_widths.remove(column);
    else
        m_widths.insert(column, std::min(width, 255.0));
}

std::optional<std::pair<int, int>> XlsxSheet::find(const XlsxRange &range, const QString &what, bool byColumns) const
{
    // The search stops at the used area, so a whole-column range such as "A:C" costs no more than
    // the stored rows.
    const int lastRow = std::min(range.lastRow, rowCount());
    const int lastColumn = std::min(range.lastColumn, columnCount());
    const auto matches = [&](int row, int column) {
        const XlsxCell &c = cell(row, column);
        return !c.isEmpty() && c.displayText().compare(what, Qt::CaseInsensitive) == 0;
    };
    bool firstMatches = false;
    const int outerFirst = byColumns ? range.firstColumn : range.firstRow;
    const int outerLast = byColumns ? lastColumn : lastRow;
    const int innerFirst = byColumns ? range.firstRow : range.firstColumn;
    const int innerLast = byColumns ? lastRow : lastColumn;
    for (int outer = outerFirst; outer <= outerLast; ++outer) {
        for (int inner = innerFirst; inner <= innerLast; ++inner) {
            const int row = byColumns ? inner : outer;
            const int column = byColumns ? outer : inner;
            if (!matches(row, column))
                continue;
            // Example: in A1:B2, searched by rows with both A1 and B2 matching, the order is A1
            // (noted and passed over), B1, A2, B2, so B2 is returned. A1 is returned only when
            // nothing else matches.
            if (row == range.firstRow && column == range.firstColumn)
                firstMatches = true;
            else
                return std::make_pair(row, column);
        }
    }
    if (firstMatches)
        return std::make_pair(range.firstRow, range.firstColumn);
    return std::nullopt;
}
