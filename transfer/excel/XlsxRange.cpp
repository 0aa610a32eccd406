/*
 * Parses A1-style references into row and column bounds and turns column numbers back into
 * letters. parse accepts one cell, two cells, whole columns such as A:C or whole rows such as 2:5,
 * and throws XlsxError for anything else. parseCell accepts only one full cell and returns false
 * instead of throwing. Both go through parseSide, which relies on columnNumber for the letters.
 */
#include "transfer/excel/XlsxRange.h"

#include "transfer/excel/XlsxError.h"
#include "transfer/excel/XlsxSheet.h"

#include <algorithm>

namespace {

// One side of a range: column letters, row digits or both, "$" anchors ignored.
bool parseSide(const QString &text, int &row, int &column)
{
    QString side = text.trimmed();
    side.remove(u'$');
    qsizetype letters = 0;
    while (letters < side.size() && side.at(letters).isLetter())
        ++letters;
    const QString columnPart = side.left(letters);
    const QString rowPart = side.mid(letters);
    // Letters that make no column, such as more than three of them, non-Latin ones or a column
    // past MaxColumns, reject the side.
    column = columnPart.isEmpty() ? 0 : XlsxRange::columnNumber(columnPart);
    if (!columnPart.isEmpty() && column == 0)
        return false;
    row = 0;
    if (!rowPart.isEmpty()) {
        bool ok = false;
        row = rowPart.toInt(&ok);
        // toInt accepts a sign, which a reference must not have, so "A+1" is refused.
        if (!ok || row < 1 || row > XlsxSheet::MaxRows || rowPart.at(0) == u'+' || rowPart.at(0) == u'-')
            return false;
    }
    // A side with neither part, such as "$" or an empty one, is no reference.
    return row > 0 || column > 0;
}

} // namespace

XlsxRange XlsxRange::parse(const QString &text)
{
    const QStringList sides = text.split(u':');
    if (sides.size() > 2)
        throw XlsxError(QStringLiteral("\"%1\" is no cell range").arg(text));
    int row1 = 0, column1 = 0;
    int row2 = 0, column2 = 0;
    if (!parseSide(sides.first(), row1, column1))
        throw XlsxError(QStringLiteral("\"%1\" is no cell range").arg(text));
    if (sides.size() == 2) {
        // Both sides must name the same parts: "A1:B" or "A:2" mixes a cell with a column or row
        // and is refused.
        if (!parseSide(sides.last(), row2, column2) || (row1 == 0) != (row2 == 0) || (column1 == 0) != (column2 == 0))
            throw XlsxError(QStringLiteral("\"%1\" is no cell range").arg(text));
    } else {
        // A single side must be a full cell; "C" alone is refused.
        if (row1 == 0 || column1 == 0)
            throw XlsxError(QStringLiteral("\"%1\" is no cell range").arg(text));
        row2 = row1;
        column2 = column1;
    }
    XlsxRange range;
    // A missing row part means all rows and a missing column part all columns. Sides may come in
    // any order, so "C3:A1" gives rows 1 to 3 and columns 1 to 3.
    range.firstRow = row1 == 0 ? 1 : std::min(row1, row2);
    range.lastRow = row1 == 0 ? XlsxSheet::MaxRows : std::max(row1, row2);
    range.firstColumn = column1 == 0 ? 1 : std::min(column1, column2);
    range.lastColumn = column1 == 0 ? XlsxSheet::MaxColumns : std::max(column1, column2);
    return range;
}

QString XlsxRange::columnName(int column)
{
    QString name;
    while (column > 0) {
        // Bijective base 26 has no zero digit: subtracting one first makes 26 "Z" and 27 "AA".
        // Zero or less gives an empty name.
        const int digit = (column - 1) % 26;
        name.prepend(QChar(u'A' + digit));
        column = (column - 1) / 26;
    }
    return name;
}

int XlsxRange::columnNumber(const QString &name)
{
    if (name.isEmpty() || name.size() > 3)
        return 0;
    int column = 0;
    for (const QChar c : name) {
        const char16_t u = c.toUpper().unicode();
        if (u < u'A' || u > u'Z')
            return 0;
        // Letters are taken in either case, so "ab" gives 1*26+2 = 28.
        column = column * 26 + (u - u'A' + 1);
    }
    return column <= XlsxSheet::MaxColumns ? column : 0;
}

bool XlsxRange::parseCell(const QString &reference, int &row, int &column)
{
    int r = 0, c = 0;
    // row and column are written only on success.
    if (!parseSide(reference, r, c) || r == 0 || c == 0)
        return false;
    row = r;
    column = c;
    return true;
}

QString XlsxRange::cellName(int row, int column)
{
    return columnName(column) + QString::number(row);
}
