/*
 * Round-trips XlsxWorkbook contents through real files and checks two things: what
 * XlsxWorkbook::load gives back, and the raw worksheet XML that XlsxReader::readPart pulls out of
 * the package. Parameterised tables drive cell kinds, date serials, range parsing and
 * number-format classification, and each table row becomes one named test through its label. Files
 * live in a TempDir owned by each fixture. writeZip builds packages by hand, so the reader also
 * meets layouts that XlsxWorkbook never writes itself. The streaming writer is checked by loading
 * its output through the same reader.
 */
#include "transfer/excel/XlsxWorkbook.h"
#include "tests/support/TempDir.h"
#include "tests/transfer/QtPrinters.h"
#include "transfer/excel/XlsxError.h"
#include "transfer/excel/XlsxReader.h"
#include "transfer/excel/XlsxStreamWriter.h"

#include <QFile>
#include <QHash>
#include <QXmlStreamReader>

#include <gtest/gtest.h>
#include <minizip/zip.h>

namespace {

// The t and s attributes of every cell of a worksheet part, by reference.
struct RawCell
{
    QString type;
    QString style;
};

// Walks the part with a pull parser and records each c element under its r attribute. A cell
// without r is stored under an empty key, and a repeated reference keeps the last one. A missing t
// or s attribute comes back as an empty string, which the kind test compares against an empty
// rawType.
QHash<QString, RawCell> rawCells(const QByteArray &sheetXml)
{
    QHash<QString, RawCell> cells;
    QXmlStreamReader xml(sheetXml);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"c")
            cells.insert(xml.attributes().value("r").toString(),
                         {xml.attributes().value("t").toString(), xml.attributes().value("s").toString()});
    }
    return cells;
}

// A zip of the given parts, as another program would write a workbook.
void writeZip(const QString &file, const QList<std::pair<const char *, QByteArray>> &parts)
{
    // Each part is deflated at default compression and closed before the next is opened, because
    // minizip writes one entry at a time.
    zipFile zip = zipOpen64(QFile::encodeName(file).constData(), APPEND_STATUS_CREATE);
    ASSERT_NE(zip, nullptr);
    for (const auto &[name, bytes] : parts) {
        ASSERT_EQ(zipOpenNewFileInZip64(zip, name, nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                        Z_DEFAULT_COMPRESSION, 0),
                  ZIP_OK);
        ASSERT_EQ(zipWriteInFileInZip(zip, bytes.constData(), unsigned(bytes.size())), ZIP_OK);
        zipCloseFileInZip(zip);
    }
    zipClose(zip, nullptr);
}

// One row of the kind table: the cell that is written, and what the reader and the raw XML must
// show for it.
struct KindCase
{
    const char *label;
    XlsxCell cell;
    XlsxCellKind kind;   // read back
    const char *shown;   // displayText read back
    const char *rawType; // the t attribute in the file
    bool styled;         // a number format was given
};

// DateBefore1900 has no serial day, so it is expected to be written as shared-string text without
// a style and to come back as Text. The formula rows keep a cached value next to the formula, and
// a text result is marked str rather than s.
const KindCase kindCases[] = {
    {"Integer", XlsxCell::fromNumber(42), XlsxCellKind::Number, "42", "", false},
    {"Fraction", XlsxCell::fromNumber(-2.5), XlsxCellKind::Number, "-2.5", "", false},
    {"Text", XlsxCell::fromText(QString::fromUtf8("caf\u00e9 <&> \"x\"")), XlsxCellKind::Text, "caf\u00e9 <&> \"x\"",
     "s", false},
    {"DigitsAsText", XlsxCell::fromText("007"), XlsxCellKind::Text, "007", "s", false},
    {"True", XlsxCell::fromBoolean(true), XlsxCellKind::Boolean, "TRUE", "b", false},
    {"False", XlsxCell::fromBoolean(false), XlsxCellKind::Boolean, "FALSE", "b", false},
    {"Date", XlsxCell::fromDate(QDate(2024, 1, 15)), XlsxCellKind::Date, "2024-01-15", "", true},
    {"DateBeforeMarch1900", XlsxCell::fromDate(QDate(1900, 2, 28)), XlsxCellKind::Date, "1900-02-28", "", true},
    {"DateBefore1900", XlsxCell::fromDate(QDate(1850, 6, 1)), XlsxCellKind::Text, "1850-06-01", "s", false},
    {"Time", XlsxCell::fromTime(QTime(13, 45, 30)), XlsxCellKind::Time, "13:45:30", "", true},
    {"DateTime", XlsxCell::fromDateTime(QDateTime(QDate(2023, 12, 31), QTime(23, 59, 59), Qt::UTC)),
     XlsxCellKind::DateTime, "2023-12-31 23:59:59", "", true},
    {"Formula", XlsxCell{XlsxCellKind::Number, 3, {}, "1+2"}, XlsxCellKind::Number, "3", "", false},
    {"TextFormula", XlsxCell{XlsxCellKind::Text, 0, "ab", "\"a\"&\"b\""}, XlsxCellKind::Text, "ab", "str", false},
};

class XlsxKinds : public testing::TestWithParam<KindCase>
{
protected:
    TempDir dir;
};

TEST_P(XlsxKinds, CellKeepsItsKindThroughTheFile)
{
    const KindCase &c = GetParam();
    const QString file = dir.file("kinds.xlsx");
    XlsxWorkbook book;
    // Row 2, column 3 is reference C2, which is what the raw check below looks up.
    book.addSheet("Data").setCell(2, 3, c.cell);
    book.save(file);

    XlsxWorkbook read = XlsxWorkbook::load(file);
    ASSERT_EQ(read.sheetCount(), 1);
    const XlsxCell &cell = read.sheet(1)->cell(2, 3);
    EXPECT_EQ(cell.kind, c.kind);
    EXPECT_EQ(cell.displayText(), QString::fromUtf8(c.shown));
    EXPECT_EQ(cell.formula, c.cell.formula);

    const auto raw = rawCells(XlsxReader::readPart(file, "xl/worksheets/sheet1.xml"));
    ASSERT_TRUE(raw.contains("C2"));
    EXPECT_EQ(raw.value("C2").type, QString::fromLatin1(c.rawType));
    // Only a number format tells a date, time or date-time apart from a plain number, so only
    // those rows expect an s attribute.
    EXPECT_EQ(!raw.value("C2").style.isEmpty(), c.styled);
}

INSTANTIATE_TEST_SUITE_P(Xlsx, XlsxKinds, testing::ValuesIn(kindCases),
                         [](const auto &info) { return std::string(info.param.label); });

struct SerialCase
{
    const char *label;
    QDate date;
    double serial;
};

// Serial days as spreadsheets count them, the phantom 29 February 1900 included.
const SerialCase serialCases[] = {
    {"FirstDay", QDate(1900, 1, 1), 1},
    {"LastFebruary1900", QDate(1900, 2, 28), 59},
    {"FirstMarch1900", QDate(1900, 3, 1), 61},
    {"Recent", QDate(2024, 1, 15), 45306},
};

class XlsxSerials : public testing::TestWithParam<SerialCase>
{
};

TEST_P(XlsxSerials, DateMapsToItsSerialAndBack)
{
    const SerialCase &c = GetParam();
    // Worked example: 28 February 1900 is day 59 and 1 March is day 61, because day 60 is the
    // phantom leap day. value_or(-1) turns a date with no serial into a failed comparison instead
    // of reading an empty optional.
    EXPECT_EQ(XlsxCell::serialFromDate(c.date).value_or(-1), c.serial);
    EXPECT_EQ(XlsxCell::dateFromSerial(c.serial), c.date);
}

INSTANTIATE_TEST_SUITE_P(Xlsx, XlsxSerials, testing::ValuesIn(serialCases),
                         [](const auto &info) { return std::string(info.param.label); });

class XlsxFiles : public testing::Test
{
protected:
    TempDir dir;
};

TEST_F(XlsxFiles, SheetsColumnWidthsAndEmptyCellsSurviveTheFile)
{
    XlsxWorkbook book;
    XlsxSheet &first = book.addSheet("First");
    first.setText(1, 1, "a");
    first.setText(1, 2, "");
    first.setColumnWidth(2, 30);
    // An unnamed sheet is named after its position, so the second sheet reads back as Sheet2. Row
    // 5, column 4 is D5.
    book.addSheet().setNumber(5, 4, 1);
    book.save(dir.file("two.xlsx"));

    XlsxWorkbook read = XlsxWorkbook::load(dir.file("two.xlsx"));
    ASSERT_EQ(read.sheetCount(), 2);
    EXPECT_EQ(read.sheet(1)->name(), "First");
    EXPECT_EQ(read.sheet(2)->name(), "Sheet2");
    // The empty text set at B1 must read back as an empty cell.
    EXPECT_TRUE(read.sheet(1)->cell(1, 2).isEmpty());
    EXPECT_DOUBLE_EQ(read.sheet(1)->columnWidth(2), 30);
    EXPECT_EQ(read.sheet(2)->cell(5, 4).number, 1);
    // Lookup by name ignores case. Sheet numbers start at 1, so sheet(3) of two sheets is null.
    EXPECT_EQ(read.findSheet("first"), read.sheet(1));
    EXPECT_EQ(read.sheet(3), nullptr);
}

TEST_F(XlsxFiles, StreamedSheetKeepsEveryTextWidthAndKind)
{
    // Texts that are easily lost on the way through XML: an empty string, a control character, a
    // literal that looks like the file format's _xHHHH_ escape, leading and trailing blanks with
    // CR LF, markup characters and non-Latin text.
    const QString texts[] = {"", "bell\x07", "_x0041_ stays", " blanks \r\n", "<&>\"", "\u65e5\u672c"};
    {
        // The writer lives in its own block, so it is destroyed after commit and before the file
        // is loaded.
        XlsxStreamWriter out(dir.file("stream.xlsx"));
        // Column 2 gets width 30. Each row is begun with its row number and ended before the next
        // row or sheet starts.
        out.beginSheet("Data", {{2, 30}});
        out.beginRow(1);
        for (int c = 1; c <= int(std::size(texts)); ++c)
            out.writeCell(c, XlsxCell::fromWholeText(texts[c - 1]));
        out.endRow();
        out.beginRow(3);
        out.writeCell(2, XlsxCell::fromNumber(0.1));
        out.writeCell(3, XlsxCell::fromBoolean(true));
        out.writeCell(4, XlsxCell::fromDate(QDate(2024, 2, 29)));
        out.endRow();
        // A sheet begun with no rows still counts, which gives the two sheets checked below.
        out.beginSheet("Second");
        out.commit();
    }
    XlsxWorkbook read = XlsxWorkbook::load(dir.file("stream.xlsx"));
    ASSERT_EQ(read.sheetCount(), 2);
    const XlsxSheet &sheet = *read.sheet(1);
    EXPECT_EQ(sheet.name(), "Data");
    for (int c = 1; c <= int(std::size(texts)); ++c) {
        EXPECT_EQ(sheet.cell(1, c).kind, XlsxCellKind::Text) << c;
        EXPECT_EQ(sheet.cell(1, c).text, texts[c - 1]) << c;
    }
    EXPECT_DOUBLE_EQ(sheet.columnWidth(2), 30);
    EXPECT_EQ(sheet.cell(3, 2).number, 0.1);
    EXPECT_EQ(sheet.cell(3, 3).kind, XlsxCellKind::Boolean);
    EXPECT_EQ(sheet.cell(3, 4).date(), QDate(2024, 2, 29));
    EXPECT_EQ(read.sheet(2)->name(), "Second");
}

TEST_F(XlsxFiles, SaveReplacesTheFileAndAFailedSaveLeavesNothing)
{
    const QString file = dir.file("out.xlsx");
    // put writes bytes that are no workbook, so the save must replace an existing file rather than
    // read or refuse it.
    put(file, "an older file");
    XlsxWorkbook book;
    book.addSheet().setText(1, 1, "new");
    book.save(file);
    EXPECT_EQ(XlsxWorkbook::load(file).sheet(1)->cell(1, 1).text, "new");

    // Saving into a directory that does not exist throws XlsxError, and the next check expects
    // that no directory was made on the way.
    EXPECT_THROW(book.save(dir.file("missing/out.xlsx")), XlsxError);
    EXPECT_FALSE(QFile::exists(dir.file("missing")));
}

TEST_F(XlsxFiles, WorkbookWithoutSheetsIsSavedWithOne)
{
    // A workbook with no sheets still saves as a loadable file with one sheet.
    XlsxWorkbook().save(dir.file("empty.xlsx"));
    EXPECT_EQ(XlsxWorkbook::load(dir.file("empty.xlsx")).sheetCount(), 1);
}

TEST_F(XlsxFiles, BadSheetNamesAndPlacesAreRefused)
{
    XlsxWorkbook book;
    book.addSheet("Data");
    // Names clash regardless of case, a slash is refused, and 32 characters is one too many. Rows
    // and columns are 1-based, so row 0 is out of range just as MaxRows + 1 is.
    EXPECT_THROW(book.addSheet("data"), XlsxError);
    EXPECT_THROW(book.addSheet("a/b"), XlsxError);
    EXPECT_THROW(book.addSheet(QString(32, u'x')), XlsxError);
    EXPECT_THROW(book.sheet(1)->setNumber(XlsxSheet::MaxRows + 1, 1, 1), XlsxError);
    EXPECT_THROW(book.sheet(1)->setNumber(1, XlsxSheet::MaxColumns + 1, 1), XlsxError);
    EXPECT_THROW(book.sheet(1)->setNumber(0, 1, 1), XlsxError);
}

TEST_F(XlsxFiles, FilesThatAreNoWorkbookAreRefused)
{
    put(dir.file("text.xlsx"), "plain text");
    writeZip(dir.file("other.zip"), {{"readme.txt", "hello"}});
    // Three ways to fail to be a workbook: the file is missing, it is not a zip, or it is a zip
    // without the package parts.
    EXPECT_THROW(XlsxWorkbook::load(dir.file("missing.xlsx")), XlsxError);
    EXPECT_THROW(XlsxWorkbook::load(dir.file("text.xlsx")), XlsxError);
    EXPECT_THROW(XlsxWorkbook::load(dir.file("other.zip")), XlsxError);
}

// What other programs write: a workbook part elsewhere, inline and rich shared strings, custom date formats,
// cells and rows without references.
TEST_F(XlsxFiles, ReadsWorkbooksOfOtherPrograms)
{
    const QString file = dir.file("other.xlsx");
    // The root relationship points at book/main.xml instead of the usual part, and the workbook
    // uses a prefixed namespace. The sheet target is relative to book/, while the shared strings
    // target is absolute from the package root.
    writeZip(
        file,
        {
            {"_rels/.rels",
             R"(<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="book/main.xml"/>
</Relationships>)"},
            {"book/main.xml",
             R"(<?xml version="1.0"?><x:workbook xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:rel="http://schemas.openxmlformats.org/officeDocument/2006/relationships">
<x:sheets><x:sheet name="Prices" sheetId="7" rel:id="s1"/></x:sheets></x:workbook>)"},
            {"book/_rels/main.xml.rels",
             R"(<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="s1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="sheets/p.xml"/>
<Relationship Id="s2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="/book/strings.xml"/>
<Relationship Id="s3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>
</Relationships>)"},
            {"book/strings.xml",
             R"(<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><si><t>plain</t></si>
<si><r><t>ri</t></r><r><rPr><b/></rPr><t xml:space="preserve">ch </t></r><rPh><t>ignored</t></rPh></si></sst>)"},
            {"book/styles.xml",
             R"(<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">
<numFmts count="2"><numFmt numFmtId="164" formatCode="dd/mm/yyyy"/><numFmt numFmtId="165" formatCode="&quot;day &quot;0.00"/></numFmts>
<cellXfs count="4"><xf numFmtId="0"/><xf numFmtId="164"/><xf numFmtId="165"/><xf numFmtId="20"/></cellXfs></styleSheet>)"},
            {"book/sheets/p.xml",
             R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>
<row><c t="s"><v>0</v></c><c t="s"><v>1</v></c><c t="inlineStr"><is><t>inline</t></is></c></row>
<row r="3"><c r="B3" s="1"><v>45306</v></c><c s="2"><v>1.5</v></c><c s="3"><v>0.5</v></c><c t="b"><v>1</v></c></row>
</sheetData></worksheet>)"},
        });
    // The styles map each cell's xf index to a number format. s=1 is custom 164, a day/month/year
    // code read as Date. s=2 is 165, whose only letters are quoted, so it reads as Number. s=3 is
    // built-in 20, read as Time.
    XlsxWorkbook book = XlsxWorkbook::load(file);
    ASSERT_EQ(book.sheetCount(), 1);
    const XlsxSheet &sheet = *book.sheet(1);
    EXPECT_EQ(sheet.name(), "Prices");
    // The first row has no r, so it is row 1, and its cells without references fall in columns A,
    // B and C.
    EXPECT_EQ(sheet.cell(1, 1).text, "plain");
    // A rich string joins the text of its runs, ri plus ch with its kept trailing blank, and the
    // phonetic rPh text is left out.
    EXPECT_EQ(sheet.cell(1, 2).text, "rich ");
    EXPECT_EQ(sheet.cell(1, 3).text, "inline");
    EXPECT_EQ(sheet.cell(3, 2).kind, XlsxCellKind::Date);
    EXPECT_EQ(sheet.cell(3, 2).date(), QDate(2024, 1, 15));
    // The cell after B3 carries no reference, so it lands in C3, and the next two land in D3 and
    // E3.
    EXPECT_EQ(sheet.cell(3, 3).kind, XlsxCellKind::Number);
    EXPECT_EQ(sheet.cell(3, 4).kind, XlsxCellKind::Time);
    // Half a day under a time format shows as noon.
    EXPECT_EQ(sheet.cell(3, 4).displayText(), "12:00:00");
    EXPECT_EQ(sheet.cell(3, 5).kind, XlsxCellKind::Boolean);
}

struct RangeCase
{
    const char *label;
    const char *text;
    bool valid;
    // Expected bounds in the order firstRow, firstColumn, lastRow, lastColumn, matching the checks
    // in the test.
    XlsxRange range;
};

// Reversed and lowercase corners are normalised and dollar anchors are ignored. A column span runs
// over every row up to MaxRows, and a row span over every column up to MaxColumns. XFE is one
// column past XFD, the last one.
const RangeCase rangeCases[] = {
    {"Cell", "B2", true, {2, 2, 2, 2}},
    {"Block", "A1:C10", true, {1, 1, 10, 3}},
    {"Reversed", "c10:a1", true, {1, 1, 10, 3}},
    {"Anchored", "$A$1:$B$2", true, {1, 1, 2, 2}},
    {"Columns", "A:C", true, {1, 1, XlsxSheet::MaxRows, 3}},
    {"Rows", "2:5", true, {2, 1, 5, XlsxSheet::MaxColumns}},
    {"Empty", "", false, {}},
    {"DigitsFirst", "1A", false, {}},
    {"RowZero", "A0", false, {}},
    {"Mixed", "A:1", false, {}},
    {"ColumnTooFar", "XFE1", false, {}},
    {"ColumnOnly", "A", false, {}},
};

class XlsxRanges : public testing::TestWithParam<RangeCase>
{
};

TEST_P(XlsxRanges, ParsesWhatASpreadsheetAccepts)
{
    const RangeCase &c = GetParam();
    if (!c.valid) {
        EXPECT_THROW(XlsxRange::parse(c.text), XlsxError);
        return;
    }
    const XlsxRange r = XlsxRange::parse(c.text);
    EXPECT_EQ(r.firstRow, c.range.firstRow);
    EXPECT_EQ(r.firstColumn, c.range.firstColumn);
    EXPECT_EQ(r.lastRow, c.range.lastRow);
    EXPECT_EQ(r.lastColumn, c.range.lastColumn);
}

INSTANTIATE_TEST_SUITE_P(Xlsx, XlsxRanges, testing::ValuesIn(rangeCases),
                         [](const auto &info) { return std::string(info.param.label); });

TEST(XlsxNames, ColumnNamesRoundTrip)
{
    // Column names count in base 26 with no zero digit: 27 is AA, 702 is ZZ (26 × 26 + 26), and
    // XFD is 24 × 676 + 6 × 26 + 4 = 16384.
    for (const auto &[number, name] : {std::pair{1, "A"}, {26, "Z"}, {27, "AA"}, {702, "ZZ"}, {16384, "XFD"}}) {
        EXPECT_EQ(XlsxRange::columnName(number), QString::fromLatin1(name));
        EXPECT_EQ(XlsxRange::columnNumber(QString::fromLatin1(name)), number);
    }
}

struct FormatCase
{
    const char *label;
    int id;
    const char *code;
    XlsxCellKind kind;
};

// Built-in ids 14, 21 and 22 give date, time and date-time with no code. For custom codes, quoted
// letters, currency and colour brackets and a spelled-out General stay Number. mmm on its own
// counts as a date, and [h]:mm:ss counts as a time.
const FormatCase formatCases[] = {
    {"General", 0, "", XlsxCellKind::Number},
    {"BuiltInDate", 14, "", XlsxCellKind::Date},
    {"BuiltInTime", 21, "", XlsxCellKind::Time},
    {"BuiltInDateTime", 22, "", XlsxCellKind::DateTime},
    {"CustomDate", 164, "yyyy\\-mm\\-dd", XlsxCellKind::Date},
    {"CustomDateTime", 165, "dd.mm.yyyy hh:mm", XlsxCellKind::DateTime},
    {"Minutes", 166, "[h]:mm:ss", XlsxCellKind::Time},
    {"MonthOnly", 167, "mmm", XlsxCellKind::Date},
    {"QuotedLetters", 168, "0.00\" days\"", XlsxCellKind::Number},
    {"Currency", 169, "[$EUR-2] #,##0.00;[Red]-#,##0.00", XlsxCellKind::Number},
    {"CustomGeneral", 170, "General", XlsxCellKind::Number},
};

class XlsxFormats : public testing::TestWithParam<FormatCase>
{
};

TEST_P(XlsxFormats, NumberFormatTellsTheKind)
{
    EXPECT_EQ(XlsxReader::kindOfFormat(GetParam().id, QString::fromLatin1(GetParam().code)), GetParam().kind);
}

INSTANTIATE_TEST_SUITE_P(Xlsx, XlsxFormats, testing::ValuesIn(formatCases),
                         [](const auto &info) { return std::string(info.param.label); });

} // namespace
