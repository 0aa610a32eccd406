/*
 * Tests CAutoExcel against real files. Each test builds a two-sheet workbook, opens it with
 * open_excel, writes to it or searches it, saves it with Save_as, and reloads it with
 * XlsxWorkbook::load to check the cells. generate_dataset and generate_grid fill the first sheet
 * from A1 with a header row, then one row per record; cells outside that area and the other sheets
 * are kept. A wrapper whose file could not be opened stays null and throws XlsxError when asked to
 * generate. The fixture supplies the temporary dir, exec, open and put.
 */
#include "platform/desktop/RecordingDesktop.h"
#include "tests/transfer/ExportFixture.h"
#include "tests/transfer/QtPrinters.h"
#include "transfer/excel/CAutoExcel.h"
#include "transfer/excel/XlsxError.h"
#include "workbench/results/DataGrid.h"

namespace {

class AutoExcel : public ExportFixture
{
protected:
    // A workbook file of two sheets: "Data" with a small table and "Notes".
    QString workbook()
    {
        // B1 "Name" and B2 "name" give the find cases two matches, and C4/C5 lie outside a
        // two-column dataset, so they show what is kept.
        XlsxWorkbook book;
        XlsxSheet &data = book.addSheet("Data");
        data.setText(1, 1, "id");
        data.setText(1, 2, "Name");
        data.setText(2, 2, "name");
        data.setText(4, 3, "total");
        data.setNumber(5, 3, 10);
        book.addSheet("Notes").setText(1, 1, "kept");
        const QString file = dir.file("book.xlsx");
        book.save(file);
        return file;
    }
};

struct ValueCase
{
    const char *label;
    const char *column; // SQL type of the column
    const char *value;  // SQL literal
    XlsxCellKind kind;
    const char *shown;
};

// What the SQLite driver hands over for each declared type, and the cell it becomes.
const ValueCase valueCases[] = {
    {"Integer", "INTEGER", "42", XlsxCellKind::Number, "42"},
    {"Real", "DOUBLE", "-2.5", XlsxCellKind::Number, "-2.5"},
    {"Text", "VARCHAR(20)", "'007'", XlsxCellKind::Text, "007"},
    {"Null", "VARCHAR(20)", "NULL", XlsxCellKind::Empty, ""},
    {"Boolean", "BOOLEAN", "1", XlsxCellKind::Boolean, "TRUE"},
    {"Date", "DATE", "'2024-01-15'", XlsxCellKind::Date, "2024-01-15"},
    {"Timestamp", "TIMESTAMP", "'2023-12-31 23:59:59'", XlsxCellKind::DateTime, "2023-12-31 23:59:59"},
    {"Time", "TIME", "'13:45:30'", XlsxCellKind::Time, "13:45:30"},
    {"HugeInteger", "BIGINT", "9007199254740993", XlsxCellKind::Text, "9007199254740993"},
};

// Runs each value case in its own one-column table v.
class AutoExcelValues : public AutoExcel, public testing::WithParamInterface<ValueCase>
{
};

TEST_P(AutoExcelValues, DatasetValueKeepsItsKindInTheSavedFile)
{
    const ValueCase &c = GetParam();
    // The column type comes from the case, so each declared type goes through the SQLite driver as
    // it would in use.
    exec(QStringLiteral("CREATE TABLE v (x %1)").arg(QString::fromLatin1(c.column)));
    exec(QStringLiteral("INSERT INTO v VALUES (%1)").arg(QString::fromLatin1(c.value)));
    const QString file = workbook();
    CAutoExcel excel;
    excel.open_excel(file, false);
    // ObjIsNull is false only when the workbook opened.
    ASSERT_FALSE(excel.ObjIsNull());
    excel.generate_dataset(open("SELECT x AS Value FROM v"));
    excel.Save_as(file);

    XlsxWorkbook read = XlsxWorkbook::load(file);
    const XlsxCell &cell = read.sheet(1)->cell(2, 1);
    // The header cell takes the column's alias, Value.
    EXPECT_EQ(read.sheet(1)->cell(1, 1).text, "Value");
    EXPECT_EQ(cell.kind, c.kind);
    // For HugeInteger, 9007199254740993 is 2^53+1, which a double cannot hold exactly, so the cell
    // is text and keeps every digit.
    EXPECT_EQ(cell.displayText(), QString::fromLatin1(c.shown));
}

INSTANTIATE_TEST_SUITE_P(AutoExcel, AutoExcelValues, testing::ValuesIn(valueCases),
                         [](const auto &info) { return std::string(info.param.label); });

TEST_F(AutoExcel, DatasetFillsTheFirstSheetFromCellOneOneAndKeepsTheRest)
{
    const QString file = workbook();
    CAutoExcel excel;
    excel.open_excel(file, false);
    excel.generate_dataset(open("SELECT id, name FROM items ORDER BY id"));
    excel.Save_as(file);

    XlsxWorkbook read = XlsxWorkbook::load(file);
    const XlsxSheet &data = *read.sheet(1);
    EXPECT_EQ(data.cell(1, 1).text, "id");
    EXPECT_EQ(data.cell(1, 2).text, "name");
    EXPECT_EQ(data.cell(2, 1).number, 1);
    EXPECT_EQ(data.cell(2, 2).text, "Tom's");
    // Row 4 is the third record (id 3), which reaches into the area of the cells already in the
    // sheet.
    EXPECT_EQ(data.cell(4, 1).number, 3);
    // The null of the third record empties the cell that was there.
    EXPECT_TRUE(data.cell(4, 2).isEmpty());
    EXPECT_EQ(data.cell(4, 3).text, "total");
    EXPECT_EQ(data.cell(5, 3).number, 10);
    // Column 2 is widened to at least 8 after writing.
    EXPECT_GE(data.columnWidth(2), 8);
    // The second sheet is saved unchanged.
    EXPECT_EQ(read.sheet(2)->cell(1, 1).text, "kept");
}

TEST_F(AutoExcel, MissingOrBrokenFileLeavesTheWrapperEmpty)
{
    CAutoExcel missing;
    missing.open_excel(dir.file("none.xlsx"), true);
    EXPECT_TRUE(missing.ObjIsNull());
    // A file that does not exist leaves the wrapper null with no error message, while a broken
    // file below leaves a message.
    EXPECT_TRUE(missing.openError().isEmpty());
    // Generating into a wrapper with no workbook throws.
    EXPECT_THROW(missing.generate_dataset(open("SELECT id FROM items")), XlsxError);

    put(dir.file("broken.xlsx"), "no workbook");
    CAutoExcel broken;
    broken.open_excel(dir.file("broken.xlsx"), true);
    EXPECT_TRUE(broken.ObjIsNull());
    EXPECT_FALSE(broken.openError().isEmpty());
    EXPECT_THROW(broken.generate_dataset(open("SELECT id FROM items")), XlsxError);
}

struct FindCase
{
    const char *label;
    const char *range;
    const char *what;
    int column; // FindText's value, from 99
    int row;    // FindRowText, default 99
};

// In FirstCellComesLast, both B1 "Name" and B2 "name" match, yet row 2 is found, so the first cell
// of the range is tried last; in IgnoresCase, A1 "id" does not match, so B1 gives column 2, row 1.
const FindCase findCases[] = {
    {"IgnoresCase", "A1:D10", "NAME", 2, 1},
    {"FirstCellComesLast", "B1:B10", "name", 2, 2},
    {"Number", "A1:D10", "10", 3, 5},
    {"WholeColumns", "C:C", "total", 3, 4},
    {"NotFound", "A1:D10", "nothing", 99, 99},
    {"PartOfACell", "A1:D10", "tot", 99, 99},
    {"OutsideTheRange", "A1:A10", "total", 99, 99},
    {"NoRange", "??", "name", 99, 99},
};

class AutoExcelFind : public AutoExcel, public testing::WithParamInterface<FindCase>
{
};

TEST_P(AutoExcelFind, FindsTheWholeCellText)
{
    const FindCase &c = GetParam();
    CAutoExcel excel;
    excel.open_excel(workbook(), false);
    // column starts at 99 to show that FindText leaves it unchanged when nothing matches.
    int column = 99;
    excel.FindText(c.range, c.what, column);
    EXPECT_EQ(column, c.column);
    // FindRowText returns its third argument when nothing matches.
    EXPECT_EQ(excel.FindRowText(c.range, c.what, 99), c.row);
}

INSTANTIATE_TEST_SUITE_P(AutoExcel, AutoExcelFind, testing::ValuesIn(findCases),
                         [](const auto &info) { return std::string(info.param.label); });

TEST_F(AutoExcel, ActivateSheetFindsSheetsWithoutChangingTheCurrentOne)
{
    CAutoExcel excel;
    excel.open_excel(workbook(), false);
    // Get_WorkSheet gives the current sheet, which is the first one after opening.
    XlsxSheet *first = excel.Get_WorkSheet();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->name(), "Data");
    ASSERT_NE(excel.ActivateSheet(2), nullptr);
    EXPECT_EQ(excel.ActivateSheet(2)->name(), "Notes");
    // Lookup by name ignores case and returns the same sheet pointer as lookup by number.
    EXPECT_EQ(excel.ActivateSheet("notes"), excel.ActivateSheet(2));
    EXPECT_EQ(excel.ActivateSheet(3), nullptr);
    // Sheet numbers start at 1, so 0 and 3 are out of range for two sheets.
    EXPECT_EQ(excel.ActivateSheet(0), nullptr);
    EXPECT_EQ(excel.ActivateSheet("Other"), nullptr);
    // None of the lookups changed the current sheet.
    EXPECT_EQ(excel.Get_WorkSheet(), first);
    excel.Quit();
    // After Quit the wrapper no longer holds a workbook.
    EXPECT_TRUE(excel.ObjIsNull());
}

TEST_F(AutoExcel, VisibleWorkbookIsShownAfterSaving)
{
    RecordingDesktop desktop;
    const QString file = workbook();
    CAutoExcel excel;
    excel.open_excel(file, true);
    excel.Save_as(file);
    // The workbook was opened visible, so saving asks the desktop once to open the saved file.
    ASSERT_EQ(desktop.calls.size(), 1);
    EXPECT_EQ(desktop.calls.first().kind, RecordingDesktop::Kind::OpenFile);
    EXPECT_EQ(desktop.calls.first().target, file);

    excel.Hide();
    excel.Save_as(file);
    // After Hide, a second save asks the desktop for nothing more.
    EXPECT_EQ(desktop.calls.size(), 1);
}

TEST_F(AutoExcel, GridGivesItsTitlesAndVisibleColumns)
{
    DataGrid grid;
    grid.setDataSet(&open("SELECT id, name, price FROM items ORDER BY id"));
    // Hides grid column 1, name, so only id and price are written.
    grid.setColumnHidden(1, true);
    const QString file = workbook();
    CAutoExcel excel;
    excel.open_excel(file, false);
    excel.generate_grid(grid);
    excel.Save_as(file);

    const XlsxWorkbook read = XlsxWorkbook::load(file);
    const XlsxSheet &data = *read.sheet(1);
    EXPECT_EQ(data.cell(1, 1).text, grid.model()->headerData(0, Qt::Horizontal).toString());
    // Sheet column 2 takes grid column 2, price, because the hidden column is skipped and the
    // headers come from the model's header data.
    EXPECT_EQ(data.cell(1, 2).text, grid.model()->headerData(2, Qt::Horizontal).toString());
    EXPECT_EQ(data.cell(2, 2).number, 2.5);
    EXPECT_EQ(data.cell(4, 2).number, -1);
    // Rows follow the grid's order by id, so row 4 holds id 3 with price -1.
    EXPECT_EQ(data.cell(4, 1).number, 3);
}

} // namespace
