/*
 * Keeps the sheets of an in-memory workbook and writes it out as .xlsx through libxlsxwriter. save
 * creates the workbook under a temporary name and calls writeSheets, which adds three date number
 * formats and then copies each sheet's column widths and non-empty cells, with writeCell choosing
 * the library call by formula and kind. The first failure is kept as a message, the workbook is
 * closed in any case, and only then is the temporary file synced and renamed over the target, or
 * removed before XlsxError is thrown. Reading is left to XlsxReader.
 */
#include "transfer/excel/XlsxWorkbook.h"

#include "platform/files/AtomicFile.h"

#include "transfer/excel/XlsxError.h"
#include "transfer/excel/XlsxReader.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <xlsxwriter.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// lxw_strerror gives the library's own English text for its error code.
QString lxwMessage(lxw_error error)
{
    return QString::fromUtf8(lxw_strerror(error));
}

// A name passes only when it is non-empty, has at most 31 characters, has no apostrophe at either
// end and holds none of the characters in forbidden: "Q1'" fails on its last character, "Sales 2"
// passes.
bool isValidSheetName(const QString &name)
{
    static const QString forbidden = QStringLiteral("[]:*?/\\");
    if (name.isEmpty() || name.size() > 31 || name.startsWith(u'\'') || name.endsWith(u'\''))
        return false;
    for (const QChar c : name) {
        if (forbidden.contains(c))
            return false;
    }
    return true;
}

// The formats are added to one workbook and so are usable only until that workbook is closed.
struct Formats
{
    lxw_format *date = nullptr;
    lxw_format *time = nullptr;
    lxw_format *dateTime = nullptr;
};

// Every kind other than the three date kinds gets nullptr, the default style.
lxw_format *formatOf(const Formats &formats, XlsxCellKind kind)
{
    switch (kind) {
    case XlsxCellKind::Date:
        return formats.date;
    case XlsxCellKind::Time:
        return formats.time;
    case XlsxCellKind::DateTime:
        return formats.dateTime;
    default:
        return nullptr;
    }
}

// Returns the library's code so that writeSheets can name the cell that failed.
lxw_error writeCell(lxw_worksheet *sheet, lxw_row_t row, lxw_col_t column, const XlsxCell &cell, const Formats &formats)
{
    lxw_format *format = formatOf(formats, cell.kind);
    // A formula takes precedence over the kind; the kind only decides whether its cached result is
    // a text or a number.
    if (!cell.formula.isEmpty()) {
        const QByteArray formula = cell.formula.toUtf8();
        if (cell.kind == XlsxCellKind::Text || cell.kind == XlsxCellKind::Error)
            return worksheet_write_formula_str(sheet, row, column, formula.constData(), format,
                                               cell.text.toUtf8().constData());
        return worksheet_write_formula_num(sheet, row, column, formula.constData(), format, cell.number);
    }
    switch (cell.kind) {
    case XlsxCellKind::Empty:
        return LXW_NO_ERROR;
    case XlsxCellKind::Number:
    case XlsxCellKind::Date:
    case XlsxCellKind::Time:
    case XlsxCellKind::DateTime:
        return worksheet_write_number(sheet, row, column, cell.number, format);
    case XlsxCellKind::Boolean:
        // Any non-zero number counts as true, so 2 is written as TRUE.
        return worksheet_write_boolean(sheet, row, column, cell.number != 0, nullptr);
    case XlsxCellKind::Text:
    case XlsxCellKind::Error:
        // An empty text would be dropped by the writer; a blank cell is what it stands for.
        if (cell.text.isEmpty())
            return LXW_NO_ERROR;
        // The UTF-8 temporary lives until the call returns, so the pointer handed over stays valid
        // for it.
        return worksheet_write_string(sheet, row, column, XlsxCell::fitText(cell.text).toUtf8().constData(), nullptr);
    }
    return LXW_NO_ERROR;
}

// Writes every sheet into the open workbook; the first failure's message, empty when all went well.
QString writeSheets(lxw_workbook *book, const std::vector<std::unique_ptr<XlsxSheet>> &sheets)
{
    // The formats are made once and shared by the cells of every sheet.
    Formats formats;
    formats.date = workbook_add_format(book);
    format_set_num_format(formats.date, XlsxWorkbook::DateFormat);
    formats.time = workbook_add_format(book);
    format_set_num_format(formats.time, XlsxWorkbook::TimeFormat);
    formats.dateTime = workbook_add_format(book);
    format_set_num_format(formats.dateTime, XlsxWorkbook::DateTimeFormat);
    for (const auto &sheet : sheets) {
        lxw_worksheet *out = workbook_add_worksheet(book, sheet->name().toUtf8().constData());
        // A refused name ends the whole save; save then removes the temporary file.
        if (!out)
            return QStringLiteral("The worksheet name \"%1\" cannot be used").arg(sheet->name());
        for (auto it = sheet->columnWidths().cbegin(); it != sheet->columnWidths().cend(); ++it) {
            // Widths are keyed from 1, the library counts from 0: key 3 becomes column index 2.
            const auto column = lxw_col_t(it.key() - 1);
            if (const lxw_error error = worksheet_set_column(out, column, column, it.value(), nullptr))
                return lxwMessage(error);
        }
        // Every position of the sheet's rows-by-columns rectangle is visited and empty cells
        // skipped, so a sparse 1000 by 20 sheet still costs 20,000 lookups.
        for (int row = 1; row <= sheet->rowCount(); ++row) {
            for (int column = 1; column <= sheet->columnCount(); ++column) {
                const XlsxCell &cell = sheet->cell(row, column);
                if (cell.isEmpty())
                    continue;
                if (const lxw_error error = writeCell(out, lxw_row_t(row - 1), lxw_col_t(column - 1), cell, formats))
                    return QStringLiteral("%1 (%2 of \"%3\")")
                        .arg(lxwMessage(error), XlsxRange::cellName(row, column), sheet->name());
            }
        }
    }
    // An empty message is what save takes as success.
    return {};
}

} // namespace

XlsxSheet *XlsxWorkbook::sheet(int index)
{
    // Index 1 is m_sheets[0]; 0, negative indexes and ones past the count give nullptr.
    return index >= 1 && index <= sheetCount() ? m_sheets[size_t(index - 1)].get() : nullptr;
}

const XlsxSheet *XlsxWorkbook::sheet(int index) const
{
    return index >= 1 && index <= sheetCount() ? m_sheets[size_t(index - 1)].get() : nullptr;
}

XlsxSheet *XlsxWorkbook::findSheet(const QString &name)
{
    for (const auto &sheet : m_sheets) {
        if (sheet->name().compare(name, Qt::CaseInsensitive) == 0)
            return sheet.get();
    }
    return nullptr;
}

XlsxSheet &XlsxWorkbook::addSheet(const QString &name)
{
    QString chosen = name;
    // Runs only for an empty name, starting one past the count: with sheets "Sheet3" and "B" it
    // tries "Sheet3", finds it taken, and takes "Sheet4".
    for (int n = sheetCount() + 1; chosen.isEmpty(); ++n) {
        const QString candidate = QStringLiteral("Sheet%1").arg(n);
        if (!findSheet(candidate))
            chosen = candidate;
    }
    // A generated name goes through the same checks as a given one.
    if (!isValidSheetName(chosen))
        throw XlsxError(QStringLiteral("\"%1\" is no valid worksheet name").arg(chosen));
    if (findSheet(chosen))
        throw XlsxError(QStringLiteral("The workbook already has a worksheet \"%1\"").arg(chosen));
    // Each sheet is held by its own pointer, so the reference returned stays valid when later
    // sheets are added.
    m_sheets.push_back(std::make_unique<XlsxSheet>(chosen));
    return *m_sheets.back();
}

void XlsxWorkbook::save(const QString &fileName) const
{
    // The writer puts the file together under its own name; a temporary name beside the target keeps the old
    // file whole until the new one is complete.
    const QString temporary = QStringLiteral("%1.%2.tmp")
                                  .arg(fileName)
                                  .arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0'));
    const QByteArray temporaryName = QFile::encodeName(temporary);
    lxw_workbook_options options{};
    // Zip64 lets the package grow past the 4 GB limit of a plain zip archive.
    options.use_zip64 = LXW_TRUE;
    lxw_workbook *book = workbook_new_opt(temporaryName.constData(), &options);
    if (!book)
        throw XlsxError(QStringLiteral("Cannot create the workbook \"%1\"").arg(fileName));
    // A failure here is not thrown yet: the workbook still has to be closed below.
    QString failure = writeSheets(book, m_sheets);
    // A workbook with no sheets gets one the library names itself.
    if (m_sheets.empty() && failure.isEmpty() && !workbook_add_worksheet(book, nullptr))
        failure = QStringLiteral("Cannot add a worksheet");
    // errno is cleared and read right after the close, so a system error reported belongs to the
    // close and not to an earlier call.
    errno = 0;
    const lxw_error closed = workbook_close(book);
    const int closeError = errno;
    // Only the first failure is kept, so a sheet error is reported even when the close also
    // failed.
    if (failure.isEmpty() && closed != LXW_NO_ERROR) {
        failure = lxwMessage(closed);
        // The writer's own words do not say what the system refused ("No space left on device").
        if (closeError != 0)
            failure += QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(closeError));
    }
    if (failure.isEmpty())
        failure = AtomicFile::syncToDisk(temporary);
    // On POSIX, rename replaces an existing target in one step.
    if (failure.isEmpty() && std::rename(temporaryName.constData(), QFile::encodeName(fileName).constData()) != 0)
        failure = QString::fromLocal8Bit(std::strerror(errno));
    if (!failure.isEmpty()) {
        // On any failure the target is left untouched and only the temporary file goes.
        QFile::remove(temporary);
        throw XlsxError(QStringLiteral("Cannot write the workbook \"%1\": %2").arg(fileName, failure));
    }
}

XlsxWorkbook XlsxWorkbook::load(const QString &fileName)
{
    // Everything is done by XlsxReader; its exceptions pass through.
    return XlsxReader::read(fileName);
}
