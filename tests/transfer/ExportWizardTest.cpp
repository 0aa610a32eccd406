/*
 * Tests ExportWizard::Export through the recording fixture. Each test sets `answer` and `format`,
 * runs Export, then checks the recorded save-dialog setups, messages, error boxes, desktop
 * launches and written files. Parameterized suites cover the per-format dialog defaults and writer
 * output, cancelling every format from 0 to 7, the Excel template and target-workbook
 * combinations, and the conversion of pipe filters into Qt dialog filters.
 */
#include "tests/transfer/ExportWizardFixture.h"
#include "tests/transfer/QtPrinters.h"
#include "transfer/excel/XlsxError.h"
#include "transfer/export/ExportWriter.h"

#include <optional>

namespace {

// One row per wizard format index: what the save dialog should propose, and which ExportWriter's
// output the chosen file must equal byte for byte.
struct FormatCase
{
    const char *label;
    int index;
    const char *fileName; // the save dialog's default
    const char *filter;
    const char *extension;
    ExportFormat writer; // whose output the file holds
    // The test turns an empty text into an empty expected list, so the Xml row asserts that no
    // message at all follows the export.
    const char *message; // shown after the export; empty for none
};

// Index 9 is past the listed formats and still yields an insert script, so an unknown index falls
// back to that writer. Filters are in pipe form and are converted with dialogFilter before
// comparing.
const FormatCase formatCases[] = {
    {"Text", 0, "export.txt", "Text files|*.txt|All files|*.*", ".txt", ExportFormat::TabText, "Succesfull"},
    {"Csv", 1, "export.csv", "CSV files|*.csv|All files|*.*", ".csv", ExportFormat::Csv, "Succesfull"},
    {"Html", 2, "export.htm", "HTML files|*.htm;*.htm|All files|*.*", ".htm", ExportFormat::Html, "Succesfull"},
    {"Xml", 4, "export.xml", "XML files|*.xml|All files|*.*", ".xml", ExportFormat::Xml, ""},
    {"Json", 6, "export.json", "JSON files|*.json|All files|*.*", ".json", ExportFormat::Json, "Succesfull"},
    {"InsertScript", 7, "export.sql", "SQL files|*.sql|Text files|*.txt|All files|*.*", ".sql",
     ExportFormat::InsertScript, "Succesfull"},
    {"OutOfRangeIsInsertScript", 9, "export.sql", "SQL files|*.sql|Text files|*.txt|All files|*.*", ".sql",
     ExportFormat::InsertScript, "Succesfull"},
};

class ExportWizardFormats : public ExportWizardFixture, public testing::WithParamInterface<FormatCase>
{
};

// The reference file comes from calling the writer directly, so equal contents show the wizard
// delegates to that same writer. The ".out" answer shows the file goes to the chosen path without
// any extension being forced.
TEST_P(ExportWizardFormats, WritesTheChosenFileWithTheFormatsWriter)
{
    const FormatCase &c = GetParam();
    TCustomADODataSet &data = open("SELECT id, name, price, ok FROM items ORDER BY id");
    const QString expected = dir.file("expected");
    ExportWriter::create(c.writer)->exportTo(&data, expected);
    answer = dir.file("chosen.out");

    ExportWizard wizard;
    wizard.NewDS = &data;
    wizard.format = c.index;
    wizard.Export();

    ASSERT_EQ(setups.size(), 1);
    EXPECT_EQ(setups.first().fileName, c.fileName);
    EXPECT_EQ(setups.first().filter, ExportWizard::dialogFilter(c.filter));
    // defaultSuffix is stored without a dot, so one is prepended. For example, "json" becomes
    // ".json" to match the table.
    EXPECT_EQ("." + setups.first().defaultSuffix, c.extension);
    EXPECT_EQ(contents(answer), contents(expected));
    EXPECT_EQ(messages, QString::fromLatin1(c.message).isEmpty() ? QStringList() : QStringList{c.message});
    EXPECT_TRUE(errors.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(ExportWizard, ExportWizardFormats, testing::ValuesIn(formatCases),
                         [](const auto &info) { return std::string(info.param.label); });

class ExportWizardCancel : public ExportWizardFixture, public testing::WithParamInterface<int>
{
};

// `answer` is left as an empty QString, which the recorded save dialog returns as a cancel. Every
// format must then stop right after the dialog, with no file, message, error or launch.
TEST_P(ExportWizardCancel, CancelledDialogWritesNothingAndSaysNothing)
{
    ExportWizard wizard;
    wizard.NewDS = &open("SELECT id, name FROM items");
    wizard.format = GetParam();
    wizard.Export();
    EXPECT_EQ(setups.size(), 1);
    // writtenFiles leaves out export.db, so any other file in the folder would count as written.
    EXPECT_TRUE(writtenFiles().isEmpty());
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_TRUE(desktop.calls.isEmpty());
}

// Range is half-open, so formats 0 through 7 are run.
INSTANTIATE_TEST_SUITE_P(ExportWizard, ExportWizardCancel, testing::Range(0, 8));

TEST_F(ExportWizardFixture, BlobFieldWritesOneFilePerRecordAndItsSummary)
{
    exec("CREATE TABLE pics (data BLOB)");
    exec("INSERT INTO pics VALUES (x'0102')");
    exec("INSERT INTO pics VALUES (x'030405')");
    answer = dir.file("pic.dat");
    ExportWizard wizard;
    wizard.NewDS = &open("SELECT data FROM pics");
    wizard.format = ExportWizard::BlobField;
    wizard.Export();
    ASSERT_EQ(setups.size(), 1);
    EXPECT_EQ(setups.first().fileName, "export.dat");
    EXPECT_EQ(contents(dir.file("pic.0.dat")), QByteArray("\x01\x02"));
    EXPECT_EQ(contents(dir.file("pic.1.dat")), QByteArray("\x03\x04\x05"));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().endsWith(" 5")) << messages.first().toStdString();
}

// The folder "missing" does not exist, so the save fails. A text export reports this as the
// message "Error", not as an error box, and leaves StrList unset.
TEST_F(ExportWizardFixture, FailedSaveSaysError)
{
    answer = dir.file("missing/out.txt");
    ExportWizard wizard;
    wizard.NewDS = &open("SELECT id FROM items");
    wizard.format = ExportWizard::Text;
    wizard.Export();
    EXPECT_EQ(messages, QStringList{"Error"});
    EXPECT_FALSE(wizard.StrList.has_value());
}

// Unlike the text export, a failed Xml export shows the exception text, which names the file it
// could not write.
TEST_F(ExportWizardFixture, FailedXmlExportShowsTheException)
{
    answer = dir.file("missing/out.xml");
    ExportWizard wizard;
    wizard.NewDS = &open("SELECT id FROM items");
    wizard.format = ExportWizard::Xml;
    wizard.Export();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().startsWith("Exception ")) << messages.first().toStdString();
    EXPECT_TRUE(messages.first().contains("out.xml"));
}

// The first dialog opens in the documents folder. The second opens in the folder of the first
// chosen file, yet still proposes the default name of its own format.
TEST_F(ExportWizardFixture, SaveDialogStartsInTheDocumentsThenInTheLastFolder)
{
    QDir(dir.path()).mkdir("sub");
    answer = dir.file("sub/first.csv");
    ExportWizard wizard;
    wizard.NewDS = &open("SELECT id FROM items");
    wizard.format = ExportWizard::Csv;
    wizard.Export();
    wizard.format = ExportWizard::Json;
    wizard.Export();
    ASSERT_EQ(setups.size(), 2);
    EXPECT_EQ(setups.at(0).folder, DataDir::GetMyDocumentsDir());
    EXPECT_EQ(setups.at(1).folder, dir.file("sub"));
    EXPECT_EQ(setups.at(1).fileName, "export.json");
}

// excelGroup 0 starts from the template and 1 fills the chosen workbook, as the case table shows.
// firstSheet is empty when the export must refuse.
struct ExcelCase
{
    const char *label;
    int excelGroup;
    bool targetExists; // a workbook with sheets "Old" and "Other"
    bool templateExists;
    // Expected: the first sheet's name, or empty when "Template file not found!" is shown instead.
    const char *firstSheet;
    int sheets;
};

// With group 0 the template is copied over the target, even over an existing workbook. Group 1
// needs an existing target. Without a template, group 0 falls back to an existing target. Both
// cases with no usable source report "Template file not found!".
const ExcelCase excelCases[] = {
    {"NewFileFromTemplate", 0, false, true, "Template", 1},
    {"TemplateReplacesAnExistingWorkbook", 0, true, true, "Template", 1},
    {"ExistingWorkbookIsFilled", 1, true, true, "Old", 2},
    {"ExistingWorkbookMissing", 1, false, true, "", 0},
    {"TemplateMissing", 0, false, false, "", 0},
    {"TemplateMissingFillsTheExistingWorkbook", 0, true, false, "Old", 2},
};

class ExportWizardExcel : public ExportWizardFixture, public testing::WithParamInterface<ExcelCase>
{
};

// Row 1 holds the column names and each record follows from row 2, column 1. Numbers and booleans
// keep their cell kinds, and the fixture's NULL-free text keeps its apostrophe.
TEST_P(ExportWizardExcel, FillsTheWorkbookFromCellOneOne)
{
    const ExcelCase &c = GetParam();
    Cfg::SetInt(ExportWizard::ExcelGroupSetting, c.excelGroup);
    if (!c.templateExists)
        QFile::remove(ExportWizard::templatePath());
    answer = dir.file("out.xlsx");
    if (c.targetExists)
        writeWorkbook(answer);

    ExportWizard wizard;
    wizard.NewDS = &open("SELECT id, name, price, ok FROM items ORDER BY id");
    wizard.format = ExportWizard::Excel;
    wizard.Export();

    ASSERT_EQ(setups.size(), 1);
    EXPECT_EQ(setups.first().fileName, "export.xlsx");
    EXPECT_EQ(setups.first().filter, "Excel files (*.xls *.xlsx);;All files (*)");
    EXPECT_TRUE(messages.isEmpty());
    // On refusal nothing is created and nothing is opened on the desktop.
    if (QString::fromLatin1(c.firstSheet).isEmpty()) {
        EXPECT_EQ(errors, QStringList{"Error: Template file not found!"});
        EXPECT_FALSE(QFile::exists(answer));
        EXPECT_TRUE(desktop.calls.isEmpty());
        return;
    }
    EXPECT_TRUE(errors.isEmpty());
    XlsxWorkbook book = XlsxWorkbook::load(answer);
    ASSERT_EQ(book.sheetCount(), c.sheets);
    const XlsxSheet &sheet = *book.sheet(1);
    EXPECT_EQ(sheet.name(), c.firstSheet);
    EXPECT_EQ(sheet.cell(1, 1).text, "id");
    EXPECT_EQ(sheet.cell(1, 4).text, "ok");
    EXPECT_EQ(sheet.cell(2, 1).kind, XlsxCellKind::Number);
    EXPECT_EQ(sheet.cell(2, 2).text, "Tom's");
    EXPECT_EQ(sheet.cell(2, 3).number, 2.5);
    EXPECT_EQ(sheet.cell(2, 4).kind, XlsxCellKind::Boolean);
    EXPECT_TRUE(sheet.cell(3, 3).isEmpty());
    EXPECT_EQ(sheet.cell(4, 3).number, -1);
    // What the workbook held outside the data stays.
    if (c.sheets == 1)
        EXPECT_EQ(sheet.cell(9, 4).text, "template");
    else
        EXPECT_EQ(sheet.cell(20, 6).text, "old");
    // A successful Excel export opens the written workbook exactly once.
    ASSERT_EQ(desktop.calls.size(), 1);
    EXPECT_EQ(desktop.calls.first().target, answer);
}

INSTANTIATE_TEST_SUITE_P(ExportWizard, ExportWizardExcel, testing::ValuesIn(excelCases),
                         [](const auto &info) { return std::string(info.param.label); });

// Group 1 loads the existing file as a workbook. The load error escapes Export and the file keeps
// its bytes.
TEST_F(ExportWizardFixture, ExcelExportOntoAFileThatIsNoWorkbookFails)
{
    Cfg::SetInt(ExportWizard::ExcelGroupSetting, 1);
    answer = dir.file("text.xlsx");
    put(answer, "no workbook");
    ExportWizard wizard;
    wizard.NewDS = &open("SELECT id FROM items");
    wizard.format = ExportWizard::Excel;
    EXPECT_THROW(wizard.Export(), XlsxError);
    EXPECT_EQ(contents(answer), "no workbook");
}

TEST_F(ExportWizardFixture, ExcelExportSaysHowManyTextsWereCut)
{
    exec("CREATE TABLE long (t TEXT)");
    // 40,000 characters, then an empty text that stays an empty text cell.
    exec("INSERT INTO long VALUES (replace(hex(zeroblob(20000)), '00', 'xy'))");
    exec("INSERT INTO long VALUES ('')");
    answer = dir.file("long.xlsx");
    ExportWizard wizard;
    wizard.NewDS = &open("SELECT t FROM long");
    wizard.format = ExportWizard::Excel;
    wizard.Export();
    EXPECT_EQ(messages, QStringList{"1 texts were longer than a cell holds (32,767 characters) and were cut"});
    const XlsxWorkbook book = XlsxWorkbook::load(answer);
    EXPECT_EQ(book.sheet(1)->cell(2, 1).text.size(), XlsxCell::MaxTextLength);
    EXPECT_EQ(book.sheet(1)->cell(3, 1).kind, XlsxCellKind::Text);
}

// `query` is the fixture's dataset, which was never opened, so no header or rows are written and
// the desktop is not called.
TEST_F(ExportWizardFixture, ExcelExportOfAClosedDatasetWritesNothing)
{
    answer = dir.file("out.xlsx");
    ExportWizard wizard;
    wizard.NewDS = &query;
    wizard.format = ExportWizard::Excel;
    wizard.Export();
    // The template was copied, as the export does first; no data went in.
    EXPECT_EQ(XlsxWorkbook::load(answer).sheet(1)->cell(1, 1).isEmpty(), true);
    EXPECT_TRUE(desktop.calls.isEmpty());
}

// A missing template is created with one sheet. The second call finds the fixture's file already
// present and must leave its "Template" sheet name as it is.
TEST_F(ExportWizardFixture, TemplateIsWrittenWhenMissing)
{
    QFile::remove(ExportWizard::templatePath());
    ExportWizard::ensureTemplate();
    EXPECT_EQ(XlsxWorkbook::load(ExportWizard::templatePath()).sheetCount(), 1);
    writeTemplate();
    ExportWizard::ensureTemplate();
    EXPECT_EQ(XlsxWorkbook::load(ExportWizard::templatePath()).sheet(1)->name(), "Template");
}

struct FilterCase
{
    const char *label;
    const char *filter;
    const char *dialog;
};

// Pairs separated by "|" become "name (patterns)" joined by ";;". Patterns separated by ";" become
// space-separated, and a repeated one is dropped. "*.*" becomes "*".
const FilterCase filterCases[] = {
    {"Text", "Text files|*.txt|All files|*.*", "Text files (*.txt);;All files (*)"},
    {"RepeatedPattern", "HTML files|*.htm;*.htm|All files|*.*", "HTML files (*.htm);;All files (*)"},
    {"TwoPatterns", "Excel files|*.xls;*.xlsx|All files|*.*", "Excel files (*.xls *.xlsx);;All files (*)"},
    {"ThreePairs", "SQL files|*.sql|Text files|*.txt|All files|*.*",
     "SQL files (*.sql);;Text files (*.txt);;All files (*)"},
};

// There is no fixture, since dialogFilter is static and touches no settings or files.
class ExportWizardFilters : public testing::TestWithParam<FilterCase>
{
};

TEST_P(ExportWizardFilters, BecomesAFileDialogFilter)
{
    EXPECT_EQ(ExportWizard::dialogFilter(GetParam().filter), GetParam().dialog);
}

INSTANTIATE_TEST_SUITE_P(ExportWizard, ExportWizardFilters, testing::ValuesIn(filterCases),
                         [](const auto &info) { return std::string(info.param.label); });

} // namespace
