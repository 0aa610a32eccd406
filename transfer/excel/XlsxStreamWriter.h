#pragma once

// An .xlsx file written as its rows come: each worksheet's XML goes straight into the compressed package, so
// memory stays the same whatever the row count. Strings are written inline, an empty string as an empty text
// cell (not a blank one), and a text longer than a cell holds is cut on a character boundary and counted.

#include "transfer/excel/XlsxCell.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

class XlsxStreamWriter
{
public:
    // Writes under a temporary name beside the target, which it replaces on commit. Throws XlsxError.
    explicit XlsxStreamWriter(const QString &fileName);
    // Without a commit the temporary file goes and the target stays as it was.
    ~XlsxStreamWriter();

    XlsxStreamWriter(const XlsxStreamWriter &) = delete;
    XlsxStreamWriter &operator=(const XlsxStreamWriter &) = delete;

    // Starts the next worksheet (the one before ends). Widths by column from 1, in characters.
    void beginSheet(const QString &name, const QMap<int, double> &columnWidths = {});
    // Rows rise, and columns within a row; both count from 1.
    void beginRow(int row);
    void writeCell(int column, const XlsxCell &cell);
    void endRow();
    // Ends the last sheet, writes the workbook's other parts and puts the file in place. Throws XlsxError.
    void commit();

    // Text cells cut to the length a cell holds.
    int cutCells() const { return m_cutCells; }

private:
    void endSheet();
    void append(const char *text);
    void append(const QByteArray &bytes);
    void flush(bool force);
    void openPart(const QString &name);
    void closePart();
    void writePart(const QString &name, const QByteArray &content);
    [[noreturn]] void fail(const QString &reason);
    const QByteArray &columnName(int column);

    QString m_fileName;
    QString m_temporary;
    void *m_zip = nullptr;
    bool m_partOpen = false;
    bool m_inSheet = false;
    bool m_inRow = false;
    QByteArray m_rowName;
    QByteArray m_buffer;
    QStringList m_sheetNames;
    QList<QByteArray> m_columnNames;
    int m_cutCells = 0;
    bool m_committed = false;
};
