/*
 * Checks XlsReader on Excel 97-2003 files. Every entry of a table of cells in workbook.xls must
 * read with its expected kind and displayed text; the table includes shared strings, numbers,
 * paired RK values, a date and a blank. Further checks cover the sheet name and a small workbook
 * stored in the compound file's ministream. Damaged inputs must throw an XlsxError that names the
 * file. These are prepared files, plain text and a copy cut after 3000 bytes. After each failure a
 * good workbook must still read.
 */
#include "transfer/import/XlsReader.h"
#include "tests/support/TempDir.h"
#include "transfer/excel/XlsxError.h"

#include <QDate>
#include <QFile>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Built by data/make_xls.py from the published BIFF8 and compound file layouts.
const QString workbookFile = QStringLiteral(TEVRANDI_TEST_DATA "/workbook.xls");
const QString damagedFile = QStringLiteral(TEVRANDI_TEST_DATA "/damaged.xls");

// row and column start at 1, and display is ignored for a date cell, which is compared by its
// date.
struct CellCase
{
    const char *label;
    int row;
    int column;
    XlsxCellKind kind;
    QString display;
};

// The cells on rows 301 and 302 check that reading goes on past the first rows to the end of the
// sheet.
const CellCase cellCases[] = {
    {"SharedString", 1, 1, XlsxCellKind::Text, "Item"},
    {"SecondSharedString", 1, 2, XlsxCellKind::Text, "Price"},
    {"Number", 2, 1, XlsxCellKind::Number, "1"},
    {"Fraction", 2, 2, XlsxCellKind::Number, "1.5"},
    {"MulRkFirst", 2, 3, XlsxCellKind::Number, "7"},
    {"MulRkSecond", 2, 4, XlsxCellKind::Number, "8"},
    {"LastNumberRow", 301, 2, XlsxCellKind::Number, "450"},
    {"RkInteger", 302, 1, XlsxCellKind::Number, "42"},
    {"Date", 302, 2, XlsxCellKind::Date, ""},
    {"InlineLabel", 302, 3, XlsxCellKind::Text, "Total"},
    {"Blank", 3, 3, XlsxCellKind::Empty, ""},
};

class XlsCells : public testing::TestWithParam<CellCase>
{
};

TEST_P(XlsCells, ReadAsTheWorkbookHoldsThem)
{
    const XlsxWorkbook workbook = XlsReader::read(workbookFile);
    ASSERT_EQ(workbook.sheetCount(), 1);
    const XlsxCell &cell = workbook.sheet(1)->cell(GetParam().row, GetParam().column);
    EXPECT_EQ(cell.kind, GetParam().kind);
    // A date cell has an empty display in the table, so its value is compared as a QDate instead.
    if (cell.kind == XlsxCellKind::Date)
        EXPECT_EQ(cell.date(), QDate(2024, 1, 1));
    else
        EXPECT_EQ(cell.displayText(), GetParam().display);
}

INSTANTIATE_TEST_SUITE_P(XlsReader, XlsCells, testing::ValuesIn(cellCases),
                         [](const auto &info) { return std::string(info.param.label); });

TEST(XlsReader, TheSheetKeepsItsName)
{
    EXPECT_EQ(XlsReader::read(workbookFile).sheet(1)->name(), "Prices");
}

TEST(XlsReader, AWorkbookInTheMiniStreamReadsToo)
{
    const XlsxWorkbook workbook = XlsReader::read(QStringLiteral(TEVRANDI_TEST_DATA "/small.xls"));
    ASSERT_EQ(workbook.sheetCount(), 1);
    EXPECT_EQ(workbook.sheet(1)->cell(1, 2).text, "Price");
    EXPECT_EQ(workbook.sheet(1)->cell(21, 2).displayText(), "30");
}

struct BadCase
{
    const char *label;
    // file returns the path to read, and may first write that file into the test's temporary
    // directory.
    std::function<QString(const TempDir &)> file;
};

const BadCase badCases[] = {
    {"CrashesTheLibrary", [](const TempDir &) { return damagedFile; }},
    {"BrokenSectorChain", [](const TempDir &) { return QStringLiteral(TEVRANDI_TEST_DATA "/broken-chain.xls"); }},
    {"NotAWorkbook",
     [](const TempDir &dir) {
         put(dir.file("text.xls"), "not a workbook at all");
         return dir.file("text.xls");
     }},
    {"CutShort",
     [](const TempDir &dir) {
         QFile whole(workbookFile);
         EXPECT_TRUE(whole.open(QIODevice::ReadOnly));
         // Only the first 3000 bytes of the good workbook are written, so the file ends partway
         // through.
         put(dir.file("cut.xls"), whole.read(3000));
         return dir.file("cut.xls");
     }},
};

class XlsDamaged : public testing::TestWithParam<BadCase>
{
};

// The library may crash on such files; it runs in a child, so the program only sees the message and goes on.
TEST_P(XlsDamaged, GivesTheMessageAndTheProgramGoesOn)
{
    TempDir dir;
    // dir lives until the end of the test because the file may be inside it.
    const QString file = GetParam().file(dir);
    try {
        XlsReader::read(file);
        // Reaching this line means read returned instead of throwing.
        ADD_FAILURE() << "a damaged workbook was read";
    } catch (const XlsxError &error) {
        // The message must name the full path of the file.
        EXPECT_TRUE(QString::fromUtf8(error.what()).contains(file + " is not an Excel 97-2003 workbook"))
            << error.what();
    }
    // Reading a good workbook after the failure shows that the program goes on working.
    EXPECT_EQ(XlsReader::read(workbookFile).sheet(1)->cell(1, 1).text, "Item");
}

INSTANTIATE_TEST_SUITE_P(XlsReader, XlsDamaged, testing::ValuesIn(badCases),
                         [](const auto &info) { return std::string(info.param.label); });

} // namespace
