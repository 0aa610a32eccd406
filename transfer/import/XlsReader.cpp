#include "transfer/import/XlsReader.h"

#include "transfer/excel/XlsxError.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QTime>

#include <freexl.h>

namespace {

// Closes the freexl handle however the read ends.
class XlsHandle
{
public:
    explicit XlsHandle(const QString &fileName)
    {
        const int rc = freexl_open(QFile::encodeName(fileName).constData(), &m_handle);
        if (rc != FREEXL_OK) {
            close();
            throw XlsxError(QStringLiteral("%1 is not an Excel 97-2003 workbook (error %2)").arg(fileName).arg(rc));
        }
    }
    ~XlsHandle() { close(); }
    XlsHandle(const XlsHandle &) = delete;
    XlsHandle &operator=(const XlsHandle &) = delete;

    const void *get() const { return m_handle; }

private:
    void close()
    {
        if (m_handle)
            freexl_close(m_handle);
        m_handle = nullptr;
    }

    const void *m_handle = nullptr;
};

void check(int rc, const QString &fileName)
{
    if (rc != FREEXL_OK)
        throw XlsxError(QStringLiteral("%1 cannot be read (error %2)").arg(fileName).arg(rc));
}

XlsxCell cellOf(const FreeXL_CellValue &value)
{
    const QString text =
        (value.type == FREEXL_CELL_TEXT || value.type == FREEXL_CELL_SST_TEXT || value.type == FREEXL_CELL_DATE ||
         value.type == FREEXL_CELL_DATETIME || value.type == FREEXL_CELL_TIME) &&
                value.value.text_value
            ? QString::fromUtf8(value.value.text_value)
            : QString();
    switch (value.type) {
    case FREEXL_CELL_INT:
        return XlsxCell::fromNumber(value.value.int_value);
    case FREEXL_CELL_DOUBLE:
        return XlsxCell::fromNumber(value.value.double_value);
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
        return XlsxCell::fromText(text);
    case FREEXL_CELL_DATE:
        if (const QDate date = QDate::fromString(text, Qt::ISODate); date.isValid())
            return XlsxCell::fromDate(date);
        return XlsxCell::fromText(text);
    case FREEXL_CELL_DATETIME:
        if (const QDateTime dateTime = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            dateTime.isValid())
            return XlsxCell::fromDateTime(dateTime);
        return XlsxCell::fromText(text);
    case FREEXL_CELL_TIME:
        if (const QTime time = QTime::fromString(text, QStringLiteral("HH:mm:ss")); time.isValid())
            return XlsxCell::fromTime(time);
        return XlsxCell::fromText(text);
    default:
        return XlsxCell();
    }
}

} // namespace

XlsxWorkbook XlsReader::read(const QString &fileName)
{
    if (!QFile::exists(fileName))
        throw XlsxError(QStringLiteral("%1 does not exist").arg(fileName));
    XlsHandle handle(fileName);
    unsigned int sheetCount = 0;
    check(freexl_get_info(handle.get(), FREEXL_BIFF_SHEET_COUNT, &sheetCount), fileName);

    XlsxWorkbook workbook;
    for (unsigned short index = 0; index < sheetCount; ++index) {
        const char *name = nullptr;
        check(freexl_get_worksheet_name(handle.get(), index, &name), fileName);
        QString sheetName = name ? QString::fromUtf8(name) : QString();
        // A name the in-memory workbook refuses (taken, too long) gets a made-up one rather than losing the sheet.
        XlsxSheet *sheet = nullptr;
        try {
            sheet = &workbook.addSheet(sheetName);
        } catch (const XlsxError &) {
            sheet = &workbook.addSheet();
        }
        check(freexl_select_active_worksheet(handle.get(), index), fileName);
        unsigned int rows = 0;
        unsigned short columns = 0;
        check(freexl_worksheet_dimensions(handle.get(), &rows, &columns), fileName);
        rows = std::min<unsigned int>(rows, XlsxSheet::MaxRows);
        for (unsigned int row = 0; row < rows; ++row) {
            for (unsigned short column = 0; column < columns && column < XlsxSheet::MaxColumns; ++column) {
                FreeXL_CellValue value;
                if (freexl_get_cell_value(handle.get(), row, column, &value) != FREEXL_OK)
                    continue;
                if (value.type == FREEXL_CELL_NULL)
                    continue;
                sheet->setCell(int(row) + 1, int(column) + 1, cellOf(value));
            }
        }
    }
    return workbook;
}
