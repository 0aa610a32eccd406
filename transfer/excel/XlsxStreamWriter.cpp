/*
 * Streams a workbook to a zip without holding its cells in memory: each sheet's XML is built in
 * m_buffer and passed to the compressor in chunks of about ChunkBytes. Calls go beginSheet, then
 * beginRow, writeCell for each cell and endRow for each row, and finally commit. commit closes any
 * open sheet, writes the content types, relationships, workbook and fixed styles parts, then
 * closes and syncs the file and renames it to the target. Everything goes to a temporary file with
 * a random suffix beside the target, and the destructor deletes it unless commit finished, so a
 * failed write leaves the target untouched. Text is written inline, so no shared strings part is
 * needed.
 */
#include "transfer/excel/XlsxStreamWriter.h"

#include "platform/files/AtomicFile.h"

#include "transfer/excel/XlsxError.h"
#include "transfer/excel/XlsxRange.h"
#include "transfer/excel/XlsxWorkbook.h"

#include <QFile>
#include <QRandomGenerator>

#include <minizip/zip.h>

#include <cmath>
#include <cstdio>

namespace {

// Bytes of sheet XML gathered before they go to the compressor.
constexpr qsizetype ChunkBytes = 256 * 1024;

// Style indexes of styles.xml below.
constexpr int DateStyle = 1;
constexpr int TimeStyle = 2;
constexpr int DateTimeStyle = 3;

zipFile zipOf(void *zip)
{
    return static_cast<zipFile>(zip);
}

bool isHex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// Text for XML content or an attribute: markup escaped; control characters that XML cannot hold written as
// the spreadsheet's own _xHHHH_ escapes, and an underscore that would read as one escaped itself.
void appendEscaped(QByteArray &out, const QByteArray &utf8)
{
    // Works on UTF-8 bytes; the bytes of multibyte characters are 0x80 or above and pass through
    // unchanged.
    const qsizetype n = utf8.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char c = utf8.at(i);
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\r':
            // A parser reads a raw CR LF as LF.
            out += "&#13;";
            break;
        case '_':
            // Example: a literal "_x0041_" is written as "_x005F_x0041_", which a reader decodes
            // back to "_x0041_" rather than to a letter.
            if (i + 6 < n && utf8.at(i + 1) == 'x' && isHex(utf8.at(i + 2)) && isHex(utf8.at(i + 3)) &&
                isHex(utf8.at(i + 4)) && isHex(utf8.at(i + 5)) && utf8.at(i + 6) == '_')
                out += "_x005F_";
            else
                out += c;
            break;
        default:
            // Tab and line feed are kept; other bytes below 0x20 become escapes, so 0x01 is
            // written as "_x0001_".
            if (uchar(c) < 0x20 && c != '\t' && c != '\n') {
                char escape[8];
                std::snprintf(escape, sizeof escape, "_x%04X_", unsigned(uchar(c)));
                out += escape;
            } else {
                out += c;
            }
        }
    }
}

bool needsPreserve(const QString &text)
{
    // Text that starts or ends with white space, or holds a line break, gets xml:space="preserve"
    // so that readers keep it as written.
    return !text.isEmpty() && (text.front().isSpace() || text.back().isSpace() || text.contains(u'\n'));
}

QByteArray numberText(double value)
{
    // The shortest text that reads back as the same double: 0.1 is written "0.1".
    return QByteArray::number(value, 'g', QLocale::FloatingPointShortest);
}

// The stored width of a column shown as so many characters, as spreadsheets compute it (seven pixels a digit,
// five of padding).
double storedWidth(double characters)
{
    // Inverse of the reader's conversion. Example: 8.43 characters gives floor(59.01 + 0.5) + 5 =
    // 64 pixels, then floor(64 / 7 * 256) / 256 = 9.140625. Below one character, the pixels are
    // the characters times 12, with no padding.
    const double pixels = characters < 1 ? std::floor(characters * 12 + 0.5) : std::floor(characters * 7 + 0.5) + 5;
    return std::floor(pixels / 7 * 256) / 256;
}

QByteArray xmlEscaped(const QString &text)
{
    QByteArray out;
    appendEscaped(out, text.toUtf8());
    return out;
}

const char *const XmlDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
const char *const MainNamespace = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const char *const RelationshipNamespace = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// Style 0 is the plain style, and styles 1 to 3 use the custom formats 164 to 166, in the order of
// DateStyle, TimeStyle and DateTimeStyle.
QByteArray stylesPart()
{
    QByteArray xml = XmlDeclaration;
    xml += "<styleSheet xmlns=\"";
    xml += MainNamespace;
    xml += "\"><numFmts count=\"3\">";
    xml += QByteArray("<numFmt numFmtId=\"164\" formatCode=\"") + XlsxWorkbook::DateFormat + "\"/>";
    xml += QByteArray("<numFmt numFmtId=\"165\" formatCode=\"") + XlsxWorkbook::TimeFormat + "\"/>";
    xml += QByteArray("<numFmt numFmtId=\"166\" formatCode=\"") + XlsxWorkbook::DateTimeFormat + "\"/>";
    xml += "</numFmts>"
           "<fonts count=\"1\"><font><sz val=\"11\"/><name val=\"Calibri\"/><family val=\"2\"/></font></fonts>"
           "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
           "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
           "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
           "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
           "<cellXfs count=\"4\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>"
           "<xf numFmtId=\"164\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\"/>"
           "<xf numFmtId=\"165\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\"/>"
           "<xf numFmtId=\"166\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\"/>"
           "</cellXfs>"
           "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
           "</styleSheet>\n";
    return xml;
}

} // namespace

XlsxStreamWriter::XlsxStreamWriter(const QString &fileName)
    : m_fileName(fileName)
    , m_temporary(QStringLiteral("%1.%2.tmp")
                      .arg(fileName)
                      .arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0')))
{
    m_zip = zipOpen64(QFile::encodeName(m_temporary).constData(), APPEND_STATUS_CREATE);
    if (!m_zip)
        throw XlsxError(QStringLiteral("Cannot create the workbook \"%1\"").arg(fileName));
    // Room for a full chunk plus the cell that pushes the buffer past it, so appends seldom
    // reallocate.
    m_buffer.reserve(ChunkBytes + 64 * 1024);
}

XlsxStreamWriter::~XlsxStreamWriter()
{
    // After commit, the file has been renamed and m_zip is null, so nothing is left to clean.
    if (m_committed)
        return;
    if (m_zip) {
        // A part left open by a thrown error is closed before the archive, and then the temporary
        // file is deleted; the target file is not touched.
        if (m_partOpen)
            zipCloseFileInZip(zipOf(m_zip));
        zipClose(zipOf(m_zip), nullptr);
    }
    QFile::remove(m_temporary);
}

void XlsxStreamWriter::fail(const QString &reason)
{
    throw XlsxError(QStringLiteral("Cannot write the workbook \"%1\": %2").arg(m_fileName, reason));
}

void XlsxStreamWriter::openPart(const QString &name)
{
    zip_fileinfo info{};
    // The final 1 asks minizip for zip64 records, so large parts keep correct sizes.
    if (zipOpenNewFileInZip64(zipOf(m_zip), name.toUtf8().constData(), &info, nullptr, 0, nullptr, 0, nullptr,
                              Z_DEFLATED, Z_DEFAULT_COMPRESSION, 1) != ZIP_OK)
        fail(QStringLiteral("cannot add the part %1").arg(name));
    m_partOpen = true;
}

void XlsxStreamWriter::closePart()
{
    // Forced, so bytes short of ChunkBytes still reach the part before it is closed.
    flush(true);
    // Cleared before closing, so if closing throws, the destructor does not close the entry a
    // second time.
    m_partOpen = false;
    if (zipCloseFileInZip(zipOf(m_zip)) != ZIP_OK)
        fail(QStringLiteral("cannot finish a part"));
}

void XlsxStreamWriter::writePart(const QString &name, const QByteArray &content)
{
    openPart(name);
    append(content);
    closePart();
}

void XlsxStreamWriter::append(const char *text)
{
    m_buffer += text;
}

void XlsxStreamWriter::append(const QByteArray &bytes)
{
    m_buffer += bytes;
}

void XlsxStreamWriter::flush(bool force)
{
    // Unforced calls wait until a full chunk has gathered, so the compressor gets large writes.
    if (m_buffer.isEmpty() || (!force && m_buffer.size() < ChunkBytes))
        return;
    if (zipWriteInFileInZip(zipOf(m_zip), m_buffer.constData(), unsigned(m_buffer.size())) != ZIP_OK)
        fail(QStringLiteral("the disk may be full"));
    // resize(0) keeps the capacity reserved in the constructor.
    m_buffer.resize(0);
}

const QByteArray &XlsxStreamWriter::columnName(int column)
{
    // Names are cached per column and built on first need from cellName(1, n) with the trailing
    // row digit cut off: column 28 gives "AB1", kept as "AB".
    while (m_columnNames.size() < column)
        m_columnNames.append(XlsxRange::cellName(1, int(m_columnNames.size()) + 1).chopped(1).toLatin1());
    return m_columnNames.at(column - 1);
}

void XlsxStreamWriter::beginSheet(const QString &name, const QMap<int, double> &columnWidths)
{
    // Starting a sheet ends any open one, so callers need not call endSheet between sheets.
    if (m_inSheet)
        endSheet();
    m_sheetNames.append(name);
    // Parts are numbered in the order of beginSheet calls, from sheet1.xml up; commit relies on
    // this numbering for the content types and relationship ids.
    openPart(QStringLiteral("xl/worksheets/sheet%1.xml").arg(m_sheetNames.size()));
    m_inSheet = true;
    append(XmlDeclaration);
    append("<worksheet xmlns=\"");
    append(MainNamespace);
    append("\" xmlns:r=\"");
    append(RelationshipNamespace);
    append("\">");
    if (!columnWidths.isEmpty()) {
        append("<cols>");
        for (auto it = columnWidths.cbegin(); it != columnWidths.cend(); ++it) {
            // One col element per column, with min equal to max and the width converted from
            // characters to the stored unit.
            const QByteArray column = QByteArray::number(it.key());
            append("<col min=\"" + column + "\" max=\"" + column + "\" width=\"" + numberText(storedWidth(it.value())) +
                   "\" customWidth=\"1\"/>");
        }
        append("</cols>");
    }
    append("<sheetData>");
}

void XlsxStreamWriter::beginRow(int row)
{
    // writeCell builds every cell reference from this, so beginRow must come before the row's
    // cells. Each row carries its own number, so rows may be skipped.
    m_rowName = QByteArray::number(row);
    append("<row r=\"");
    append(m_rowName);
    append("\">");
    m_inRow = true;
}

void XlsxStreamWriter::writeCell(int column, const XlsxCell &cell)
{
    // Empty cells write nothing; the other cells carry an r reference, so their places stay exact.
    if (cell.isEmpty())
        return;
    append("<c r=\"");
    append(columnName(column));
    append(m_rowName);
    append("\"");
    switch (cell.kind) {
    case XlsxCellKind::Date:
        append(" s=\"" + QByteArray::number(DateStyle) + "\"");
        break;
    case XlsxCellKind::Time:
        append(" s=\"" + QByteArray::number(TimeStyle) + "\"");
        break;
    case XlsxCellKind::DateTime:
        append(" s=\"" + QByteArray::number(DateTimeStyle) + "\"");
        break;
    default:
        break;
    }
    // Text and error results are stored in <v> as text; numbers, dates, times and booleans are
    // stored as numbers.
    const bool textValue = cell.kind == XlsxCellKind::Text || cell.kind == XlsxCellKind::Error;
    if (!cell.formula.isEmpty()) {
        // A formula cell stores its last result after the formula; t gives the result's type, and
        // no t means a number.
        if (textValue)
            append(cell.kind == XlsxCellKind::Error ? " t=\"e\"" : " t=\"str\"");
        else if (cell.kind == XlsxCellKind::Boolean)
            append(" t=\"b\"");
        append("><f>");
        appendEscaped(m_buffer, cell.formula.toUtf8());
        append("</f><v>");
        if (textValue)
            appendEscaped(m_buffer, cell.text.toUtf8());
        else
            append(numberText(cell.number));
        append("</v></c>");
        flush(false);
        return;
    }
    switch (cell.kind) {
    case XlsxCellKind::Empty:
        break;
    case XlsxCellKind::Number:
    case XlsxCellKind::Date:
    case XlsxCellKind::Time:
    case XlsxCellKind::DateTime:
        append("><v>");
        append(numberText(cell.number));
        append("</v></c>");
        break;
    case XlsxCellKind::Boolean:
        append(cell.number != 0 ? " t=\"b\"><v>1</v></c>" : " t=\"b\"><v>0</v></c>");
        break;
    case XlsxCellKind::Error:
        append(" t=\"e\"><v>");
        appendEscaped(m_buffer, cell.text.toUtf8());
        append("</v></c>");
        break;
    case XlsxCellKind::Text: {
        bool cut = false;
        // fitText may shorten the text; the number of shortened cells is counted in m_cutCells.
        const QString text = XlsxCell::fitText(cell.text, &cut);
        if (cut)
            ++m_cutCells;
        append(needsPreserve(text) ? " t=\"inlineStr\"><is><t xml:space=\"preserve\">" : " t=\"inlineStr\"><is><t>");
        appendEscaped(m_buffer, text.toUtf8());
        append("</t></is></c>");
        break;
    }
    }
    flush(false);
}

void XlsxStreamWriter::endRow()
{
    append("</row>");
    m_inRow = false;
    flush(false);
}

void XlsxStreamWriter::endSheet()
{
    if (m_inRow)
        endRow();
    append("</sheetData></worksheet>\n");
    closePart();
    m_inSheet = false;
}

void XlsxStreamWriter::commit()
{
    // A workbook with no sheets still gets one blank sheet, since XlsxReader::read refuses a
    // workbook without a worksheet.
    if (m_sheetNames.isEmpty())
        beginSheet(QStringLiteral("Sheet1"));
    if (m_inSheet)
        endSheet();
    const int sheets = int(m_sheetNames.size());

    QByteArray types = XmlDeclaration;
    types += "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
             "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
             "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
             "<Override PartName=\"/xl/workbook.xml\" "
             "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
             "<Override PartName=\"/xl/styles.xml\" "
             "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>";
    // Each worksheet needs its own override; the other parts are covered by the defaults for their
    // extensions.
    for (int i = 1; i <= sheets; ++i)
        types += "<Override PartName=\"/xl/worksheets/sheet" + QByteArray::number(i) +
                 ".xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>";
    types += "</Types>\n";
    writePart(QStringLiteral("[Content_Types].xml"), types);

    QByteArray rels = XmlDeclaration;
    rels += "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
            "<Relationship Id=\"rId1\" "
            "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
            "Target=\"xl/workbook.xml\"/></Relationships>\n";
    writePart(QStringLiteral("_rels/.rels"), rels);

    QByteArray workbook = XmlDeclaration;
    workbook +=
        QByteArray("<workbook xmlns=\"") + MainNamespace + "\" xmlns:r=\"" + RelationshipNamespace + "\"><sheets>";
    // Sheet i gets sheetId i and r:id "rIdi", which the workbook relations below point to
    // worksheets/sheeti.xml.
    for (int i = 1; i <= sheets; ++i)
        workbook += "<sheet name=\"" + xmlEscaped(m_sheetNames.at(i - 1)) + "\" sheetId=\"" + QByteArray::number(i) +
                    "\" r:id=\"rId" + QByteArray::number(i) + "\"/>";
    workbook += "</sheets></workbook>\n";
    writePart(QStringLiteral("xl/workbook.xml"), workbook);

    QByteArray workbookRels = XmlDeclaration;
    workbookRels += "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    for (int i = 1; i <= sheets; ++i)
        workbookRels += "<Relationship Id=\"rId" + QByteArray::number(i) +
                        "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
                        "Target=\"worksheets/sheet" +
                        QByteArray::number(i) + ".xml\"/>";
    // Styles take the id after the last sheet: with two sheets, rId1 and rId2 are the sheets and
    // rId3 is the styles.
    workbookRels += "<Relationship Id=\"rId" + QByteArray::number(sheets + 1) +
                    "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
                    "Target=\"styles.xml\"/></Relationships>\n";
    writePart(QStringLiteral("xl/_rels/workbook.xml.rels"), workbookRels);
    writePart(QStringLiteral("xl/styles.xml"), stylesPart());

    const int closed = zipClose(zipOf(m_zip), nullptr);
    // Nulled before the result is checked, so the destructor never closes the archive a second
    // time.
    m_zip = nullptr;
    if (closed != ZIP_OK)
        fail(QStringLiteral("cannot finish the file"));
    // The zip writer closes without syncing; the rename must not come before the data is on the disk.
    if (const QString reason = AtomicFile::syncToDisk(m_temporary); !reason.isEmpty())
        fail(reason);
    // The temporary file takes the target's name only after its data has been synced.
    if (std::rename(QFile::encodeName(m_temporary).constData(), QFile::encodeName(m_fileName).constData()) != 0)
        fail(QStringLiteral("cannot replace the file"));
    // Set last, so any failure above leaves it false and the destructor deletes the temporary
    // file.
    m_committed = true;
}
