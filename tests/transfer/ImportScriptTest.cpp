/*
 * Checks the SQL scripts and status messages the import wizard gives for CSV, JSON and Excel
 * files, and the helpers behind them: header captions, table names made from file names, value
 * scripts, literal and name quoting, and the folder scan that lists files to import. ImportScript
 * is a table of cases, each writing a file, setting fields and options, running runImport and
 * comparing the script lines with its one message. CSV and JSON statements arrive one by one in
 * appended, while an Excel import gives one whole script in created that ends with a count
 * comment. The other tests call single wizard methods directly.
 */
#include "tests/transfer/ImportFixture.h"

#include "tests/transfer/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>

namespace {

// setup may be null and is then skipped; expected may hold %file% for the file's path, and an
// empty expected means no script at all; expectedMessage is matched as a prefix.
struct ScriptCase
{
    const char *name;
    ImportFormat format;
    // The file's bytes; for Excel the cells instead.
    QByteArray text;
    QList<TestCell> cells;
    QList<ImportField> fields;
    std::function<void(ImportOptions &)> setup;
    QStringList expected;
    QString expectedMessage;
};

class ImportScript : public ImportFixture, public testing::WithParamInterface<ScriptCase>
{
};

TEST_P(ImportScript, GivesTheStatements)
{
    const ScriptCase &c = GetParam();
    // Only Excel gets a workbook; the other formats get the bytes in data.txt, whatever their
    // format.
    const QString file = dir.file(c.format == ImportFormat::Excel ? "book.xlsx" : "data.txt");
    if (c.format == ImportFormat::Excel)
        writeWorkbook(file, c.cells);
    else
        put(file, c.text);
    wizard.options.fileName = file;
    wizard.options.tableName = "t";
    // Off by default, so only the filter case strips quotes and semicolons.
    wizard.options.filterSep = false;
    wizard.fields = c.fields;
    if (c.setup)
        c.setup(wizard.options);

    wizard.runImport(c.format);

    QStringList expected = c.expected;
    expected.replaceInStrings("%file%", file);
    if (expected.isEmpty()) {
        EXPECT_TRUE(created.isEmpty());
        EXPECT_TRUE(appended.isEmpty());
    } else if (c.format == ImportFormat::Excel) {
        ASSERT_EQ(created.size(), 1);
        EXPECT_EQ(created.first().split('\n'), expected);
        EXPECT_TRUE(appended.isEmpty());
    } else {
        // Joined and split again so a statement whose value holds a line break, as in the quoted
        // CSV case, compares as two lines; SkipEmptyParts drops blank pieces.
        EXPECT_EQ(appended.join('\n').split('\n', Qt::SkipEmptyParts), expected);
        EXPECT_TRUE(created.isEmpty());
    }
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().startsWith(c.expectedMessage)) << messages.first().toStdString();
}

const QList<ImportField> ab{field("a", "0"), field("b", "1")};
const QList<ImportField> people{field("id", "0"), field("name", "1"), field("note", "2")};
// Every JSON field has cell number 0 and a quoted caption: members are found by caption.
const QList<ImportField> jsonFields{field("\"id\"", "0"), field("\"name\"", "0"), field("\"price\"", "0"),
                                    field("\"extra\"", "0")};
const QList<ImportField> sheetFields{field("id", "1"), field("name", "2"), field("born", "3"), field("ok", "4")};
// CRLF line ends, a quoted comma, a bare LF inside a quoted value, an empty name and doubled
// quotes.
const QByteArray quoted = "id,name,note\r\n1,\"O'Brien, Pat\",\"line1\nline2\"\r\n2,,\"say \"\"hi\"\"\"\r\n";
const QByteArray json = R"([{"id": 1, "name": "Tom's", "price": 2.5, "extra": null}, {"name": "x", "id": 2}])";
// Row 1 holds captions, row 2 is full, row 3 lacks the name in column 2, and row 4 has no cells.
const QList<TestCell> sheet{{1, 1, "id"},
                            {1, 2, "name"},
                            {1, 3, "born"},
                            {1, 4, "ok"},
                            {2, 1, 1},
                            {2, 2, "Tom's"},
                            {2, 3, QDate(2024, 1, 31)},
                            {2, 4, true},
                            {3, 1, 2.5},
                            {3, 3, QDate(2024, 2, 1)},
                            {3, 4, false}};

INSTANTIATE_TEST_SUITE_P(
    Cases, ImportScript,
    testing::Values(
        ScriptCase{"CsvFromFirstLine",
                   ImportFormat::Csv,
                   "a,b\r\n1,2\r\n3,4\r\n",
                   {},
                   ab,
                   [](ImportOptions &o) { o.firstRow = 0; },
                   {"Insert into t(a,b) values (1,2);", "Insert into t(a,b) values (3,4);"},
                   "Generate sql script :2"},
        ScriptCase{"CsvAfterFirstDataRow",
                   ImportFormat::Csv,
                   "a,b\r\n1,2\r\n3,4\r\n",
                   {},
                   ab,
                   [](ImportOptions &o) { o.firstRow = 1; },
                   {"Insert into t(a,b) values (3,4);"},
                   "Generate sql script :1"},
        ScriptCase{"CsvUncheckedFirstFieldLeavesNoComma",
                   ImportFormat::Csv,
                   "1,2,3\n",
                   {},
                   {field("a", "0", false), field("b", "1"), field("c", "2")},
                   [](ImportOptions &o) { o.firstRow = -1; },
                   {"Insert into t(b,c) values (2,3);"},
                   "Generate sql script :1"},
        ScriptCase{"CsvQuotesLineBreaksAndEmptyCells",
                   ImportFormat::Csv,
                   quoted,
                   {},
                   people,
                   [](ImportOptions &o) { o.firstRow = 0; },
                   {"Insert into t(id,name,note) values (1,'O''Brien, Pat','line1", "line2');",
                    "Insert into t(id,name,note) values (2,'','say \"hi\"');"},
                   "Generate sql script :2"},
        ScriptCase{"CsvNullsForEmptyCells",
                   ImportFormat::Csv,
                   quoted,
                   {},
                   people,
                   [](ImportOptions &o) {
                       // firstRow 0 skips the header line, so the two records give two inserts.
                       o.firstRow = 0;
                       // The empty name becomes NULL instead of ''.
                       o.nulls = true;
                   },
                   {"Insert into t(id,name,note) values (1,'O''Brien, Pat','line1", "line2');",
                    "Insert into t(id,name,note) values (2,NULL,'say \"hi\"');"},
                   "Generate sql script :2"},
        ScriptCase{"JsonNullsForEmptyAndMissingMembers",
                   ImportFormat::Json,
                   R"([{"id": 1, "name": ""}])",
                   {},
                   {field("\"id\"", "0"), field("\"name\"", "0"), field("\"price\"", "0")},
                   [](ImportOptions &o) { o.nulls = true; },
                   {"Insert into t(\"id\",\"name\",\"price\") values (1,NULL,NULL);"},
                   "Generate sql script :1"},
        ScriptCase{"CsvFilterDropsQuotesAndSemicolons",
                   ImportFormat::Csv,
                   "n\r\nit's;ok\r\n",
                   {},
                   {field("n", "0")},
                   [](ImportOptions &o) {
                       // The filter turns "it's;ok" into 'itsok'.
                       o.firstRow = 0;
                       o.filterSep = true;
                   },
                   {"Insert into t(n) values ('itsok');"},
                   "Generate sql script :1"},
        ScriptCase{
            "CsvClearFirstAndQuotedNames",
            ImportFormat::Csv,
            "x;y\r\n2.5;z\r\n",
            {},
            {field("First Name", "0"), field("order", "1")},
            [](ImportOptions &o) {
                // With ";" as separator, 2.5 stays an unquoted number; "First Name", "order" and
                // "my table" get double quotes, and the delete comes first.
                o.firstRow = 0;
                o.separator = ";";
                o.clearBeforeInsert = true;
                o.tableName = "my table";
            },
            {"delete from \"my table\";", "Insert into \"my table\"(\"First Name\",\"order\") values (2.5,'z');"},
            "Generate sql script :2"},
        ScriptCase{"CsvCellNumberNotANumber",
                   ImportFormat::Csv,
                   "a\r\n1\r\n",
                   {},
                   {field("a", "x")},
                   nullptr,
                   {},
                   "Error: Error!"},
        ScriptCase{
            "CsvNoFields", ImportFormat::Csv, "a\r\n", {}, {}, nullptr, {}, "Error: Fields information is empty !"},
        ScriptCase{"JsonMembersByCaption",
                   ImportFormat::Json,
                   json,
                   {},
                   jsonFields,
                   nullptr,
                   {"Insert into t(\"id\",\"name\",\"price\",\"extra\") values (1,'Tom''s',2.5,NULL);",
                    "Insert into t(\"id\",\"name\",\"price\",\"extra\") values (2,'x','','');"},
                   "Generate sql script :2"},
        ScriptCase{"JsonWholeNumbersKeepEveryDigit",
                   ImportFormat::Json,
                   R"([{"id": 12345678901234567, "name": -9007199254740993, "price": 0.1, "extra": 2.0}])",
                   {},
                   jsonFields,
                   nullptr,
                   {"Insert into t(\"id\",\"name\",\"price\",\"extra\") values "
                    "(12345678901234567,-9007199254740993,0.1,2);"},
                   "Generate sql script :1"},
        ScriptCase{
            "JsonOneObjectIsAnError", ImportFormat::Json, R"({"id": 1})", {}, jsonFields, nullptr, {}, "Error: Error!"},
        ScriptCase{"ExcelRowsUntilTheWatchedCellIsEmpty",
                   ImportFormat::Excel,
                   {},
                   sheet,
                   sheetFields,
                   [](ImportOptions &o) { o.firstRow = 2; },
                   {"", "-- %file%", "INSERT INTO t (id,name,born,ok) VALUES (1,'Tom''s','2024-01-31','TRUE');",
                    "INSERT INTO t (id,name,born,ok) VALUES (2.5,'','2024-02-01','FALSE');", "-- Count : 2"},
                   "Complete.: Sql script is generated. Count :2"},
        ScriptCase{"ExcelNullsWithoutColumnList",
                   ImportFormat::Excel,
                   {},
                   sheet,
                   {field("id", "1"), field("name", "2")},
                   [](ImportOptions &o) {
                       // ignoreFields drops the column list, reading starts at row 3, the missing
                       // name becomes NULL and the delete comes first.
                       o.firstRow = 3;
                       o.nulls = true;
                       o.ignoreFields = true;
                       o.clearBeforeInsert = true;
                   },
                   {"DELETE FROM t ;", "-- %file%", "INSERT INTO t VALUES (2.5,NULL);", "-- Count : 1"},
                   "Complete.: Sql script is generated. Count :1"},
        ScriptCase{"ExcelEmptyWatchedCell",
                   ImportFormat::Excel,
                   {},
                   sheet,
                   sheetFields,
                   [](ImportOptions &o) {
                       // Reading starts at row 3, whose column 2 is empty, so no row is written
                       // and the count is 0.
                       o.firstRow = 2;
                       o.cellEnd = "2";
                       o.firstRow = 3;
                   },
                   {"", "-- %file%", "-- Count : 0"},
                   "Complete.: Sql script is generated. Count :0"},
        ScriptCase{"ExcelValueScriptsAndNamedColumns",
                   ImportFormat::Excel,
                   {},
                   sheet,
                   {field("n", "9", true, "@NUM"), field("f", "9", true, "@numfile"), field("name", "9")},
                   [](ImportOptions &o) {
                       // With calc, @NUM counts 1 and 2 by row, @numfile gives the file counter 1,
                       // and name is found by its caption in row 1 rather than by cell 9.
                       o.firstRow = 2;
                       o.calc = true;
                   },
                   {"", "-- %file%", "INSERT INTO t (n,f,name) VALUES (1,1,'Tom''s');",
                    "INSERT INTO t (n,f,name) VALUES (2,1,'');", "-- Count : 2"},
                   "Complete.: Sql script is generated. Count :2"},
        ScriptCase{"ExcelNoFields", ImportFormat::Excel, {}, sheet, {}, nullptr, {}, "Error: Fields is empty !"}),
    [](const testing::TestParamInfo<ScriptCase> &info) { return info.param.name; });

// The script holds an empty line, the file's path and a comment with the reason, and the user gets
// both the count message and that reason.
TEST_F(ImportFixture, ExcelFileThatIsNoWorkbookGivesNoRows)
{
    const QString file = dir.file("broken.xls");
    put(file, "not a workbook");
    wizard.options.fileName = file;
    wizard.fields = {field("a", "1")};
    wizard.ImportExcelFiles();
    ASSERT_EQ(created.size(), 1);
    const QStringList lines = created.first().split('\n');
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines.at(1), "-- " + file);
    EXPECT_TRUE(lines.at(2).startsWith("-- ")) << lines.at(2).toStdString();
    // The user is told too, with the reason the script holds.
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages.at(0), "Complete.: Sql script is generated. Count :0");
    EXPECT_EQ(messages.at(1), "Error: " + lines.at(2).mid(3));
}

// Each file gets a table named from its file name and fields rebuilt from its own header, city or
// country, in place of the unused field given.
TEST_F(ImportFixture, MultipleFilesNameTablesAndRebuildFields)
{
    const QString first = dir.file("sales_2019-07_europe.csv");
    const QString second = dir.file("sales_2020-01_asia.csv");
    put(first, "id,city\r\n1,Rome\r\n");
    put(second, "id,country\r\n2,Japan\r\n");
    wizard.options.multipleFiles = true;
    wizard.options.generateName = true;
    wizard.options.generateFields = true;
    wizard.options.firstRow = 0;
    wizard.options.files = {first, second};
    wizard.fields = {field("unused", "0")};
    QStringList progress;
    wizard.host.progress = [&](int position, int maximum) {
        progress.append(QString("%1/%2").arg(position).arg(maximum));
    };

    wizard.ImportCSVFiles();

    // The temporary folder's own name could hold a "20": the table name is whatever the rule makes of it.
    const QString europe = ImportWizard::Extractfilename(first);
    const QString asia = ImportWizard::Extractfilename(second);
    // Table names pass through the quoting's name, so whatever Extractfilename makes is quoted
    // when it needs to be.
    EXPECT_EQ(appended, (QStringList{"Insert into " + wizard.quoting.name(europe) + "(id,city) values (1,'Rome');",
                                     "Insert into " + wizard.quoting.name(asia) + "(id,country) values (2,'Japan');"}));
    EXPECT_EQ(progress, (QStringList{"0/1", "1/1"}));
    EXPECT_EQ(messages, QStringList{"Generate sql script :2"});
}

// With no tableName set, the statements name the table language.
TEST_F(ImportFixture, MissingFileInTheListStopsWithError)
{
    const QString good = dir.file("a.csv");
    put(good, "a\r\n1\r\n");
    wizard.options.multipleFiles = true;
    wizard.options.firstRow = 0;
    wizard.options.files = {good, dir.file("gone.csv")};
    wizard.fields = {field("a", "0")};
    wizard.ImportCSVFiles();
    // The first file's insert is kept even though the next file is missing.
    EXPECT_EQ(appended, QStringList{"Insert into language(a) values (1);"});
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().startsWith("Error: Error!"));
}

// A file of many pieces as it is read: records, quoted line breaks, characters of several bytes and a value
// longer than a piece fall across the ends of pieces.
TEST_F(ImportFixture, CsvFileLongerThanAPieceGivesEveryRecord)
{
    // 40000 records ending in CRLF or LF by turn; each quoted value holds a comma, a CRLF, doubled
    // quotes, a two-byte and a four-byte UTF-8 character, and record 7000 carries 3 MiB of x.
    QByteArray file = "a,b\r\n";
    QStringList expected;
    for (int i = 1; i <= 40000; ++i) {
        QString b = QStringLiteral("line %1,\r\n\"q\" \u00e9\U0001F600").arg(i);
        if (i == 7000)
            b += QString(3 * 1024 * 1024, u'x');
        file +=
            QByteArray::number(i) + ",\"" + QString(b).replace("\"", "\"\"").toUtf8() + "\"" + (i % 2 ? "\r\n" : "\n");
        // The expected value keeps its CR, LF and double quotes as they are, since only single
        // quotes would be doubled.
        expected.append(QStringLiteral("Insert into language(a,b) values (%1,'%2');").arg(i).arg(b));
    }
    put(dir.file("long.csv"), file);
    wizard.options.firstRow = 0;
    wizard.fields = {field("a", "0"), field("b", "1")};
    QStringList list;
    // CSVFileToScript fills list with one statement for each record.
    wizard.CSVFileToScript(list, dir.file("long.csv"));
    ASSERT_EQ(list.size(), expected.size());
    for (qsizetype i = 0; i < list.size(); ++i)
        ASSERT_EQ(list.at(i), expected.at(i)) << "record " << i + 1;
}

// Unlike a missing file in a list, a missing single file gives no statements, a count of 0 and no
// error.
TEST_F(ImportFixture, MissingSingleFileGivesNothing)
{
    wizard.options.fileName = dir.file("none.csv");
    wizard.fields = {field("a", "0")};
    wizard.ImportCSVFiles();
    EXPECT_TRUE(appended.isEmpty());
    EXPECT_EQ(messages, QStringList{"Generate sql script :0"});
}

TEST(ImportNames, MySqlLiteralsDoubleBackslashesAndNamesUseTheDriverQuote)
{
    // Backtick quoting with backslashes doubled: a\b'c becomes 'a\\b''c', 12 stays a number, and a
    // name in double quotes is requoted with backticks; the default quoting keeps a single
    // backslash.
    ImportQuoting quoting{"`", true};
    EXPECT_EQ(quoting.literal({"a\\b'c"}, ImportColumnKind::Unknown, false, false), "'a\\\\b''c'");
    EXPECT_EQ(quoting.literal({"12"}, ImportColumnKind::Unknown, false, false), "12");
    EXPECT_EQ(quoting.name("\"First Name\""), "`First Name`");
    EXPECT_EQ(quoting.name("First Name"), "`First Name`");
    EXPECT_EQ(ImportQuoting().literal({"a\\b"}, ImportColumnKind::Unknown, false, false), "'a\\b'");
}

struct TextCase
{
    const char *input;
    const char *expected;
};

TEST(ImportNames, TableNameFromFileName)
{
    // A name of several underscore-separated parts keeps only its last, with the underscore;
    // "short" gives nothing.
    const TextCase cases[] = {
        {"/in/sales_2019-07_europe.csv", "_europe"}, {"/data/report.csv", "report"}, {"short", ""}};
    for (const TextCase &c : cases)
        EXPECT_EQ(ImportWizard::Extractfilename(c.input), QString(c.expected)) << c.input;
}

TEST(ImportNames, ValueScripts)
{
    struct Case
    {
        const char *script;
        int counter;
        const char *path;
        const char *expected;
        int counterAfter;
    };
    // @numfile gives the counter unchanged, @NUM adds one first, and other words give 0; @NUMPATH
    // counts only for a path other than the one before, so "/a" twice gives 4 then 0, and "/b"
    // gives 8.
    const Case cases[] = {{"@numfile", 3, "", "3", 3},   {"@NUM", 3, "", "4", 4},       {"@other", 3, "", "0", 3},
                          {"@NUMPATH", 3, "/a", "4", 4}, {"@NUMPATH", 7, "/a", "0", 7}, {"@NUMPATH", 7, "/b", "8", 8}};
    // One wizard runs every case, so @NUMPATH compares each path with the previous case's.
    ImportWizard wizard;
    for (const Case &c : cases) {
        int counter = c.counter;
        EXPECT_EQ(wizard.Script(c.script, counter, c.path), QString(c.expected)) << c.script << " " << c.path;
        EXPECT_EQ(counter, c.counterAfter) << c.script;
    }
}

struct HeaderCase
{
    const char *name;
    HeaderNames treatment;
    QStringList captions;
};

class CsvHeader : public ImportFixture, public testing::WithParamInterface<HeaderCase>
{
};

TEST_P(CsvHeader, NamesTheColumns)
{
    const QString file = dir.file("h.csv");
    // The spaces after the commas show how each treatment handles them: DeleteSpaces removes them,
    // Quoted wraps the caption with its space in double quotes, AsIs keeps it.
    put(file, "ID, First Name, Price\r\n1,2,3\r\n");
    wizard.options.headerNames = GetParam().treatment;
    const QList<ImportField> fields = wizard.GenerateCSVHeader(file);
    QStringList captions;
    QStringList numbers;
    for (const ImportField &f : fields) {
        captions.append(f.caption);
        numbers.append(f.cellNumber());
        // Every field comes back checked, with its caption as cell name and its 0-based position
        // as cell number.
        EXPECT_TRUE(f.checked);
        EXPECT_EQ(f.cellName(), f.caption);
    }
    EXPECT_EQ(captions, GetParam().captions);
    EXPECT_EQ(numbers, (QStringList{"0", "1", "2"}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CsvHeader,
    testing::Values(HeaderCase{"DeleteSpaces", HeaderNames::DeleteSpaces, {"ID", "FirstName", "Price"}},
                    HeaderCase{"Quoted", HeaderNames::Quoted, {"\"ID\"", "\" First Name\"", "\" Price\""}},
                    HeaderCase{"AsIs", HeaderNames::AsIs, {"ID", " First Name", " Price"}}),
    [](const testing::TestParamInfo<HeaderCase> &info) { return info.param.name; });

// A missing file gives one field with an empty caption, not an empty list.
TEST_F(ImportFixture, CsvHeaderOfMissingFileIsOneEmptyItem)
{
    const QList<ImportField> fields = wizard.GenerateCSVHeader(dir.file("none.csv"));
    ASSERT_EQ(fields.size(), 1);
    EXPECT_EQ(fields.first().caption, "");
}

// Only the first object's members are captions, in file order rather than sorted, and a "}" inside
// a nested string does not end the object early; all get cell number 0.
TEST_F(ImportFixture, JsonHeaderKeepsTheFileOrder)
{
    const QString file = dir.file("h.json");
    wizard.options.headerNames = HeaderNames::AsIs;
    // Without and with a UTF-8 byte-order mark, which the JSON parser accepts.
    for (const QByteArray &start : {QByteArray(), QByteArray("\xEF\xBB\xBF")}) {
        put(file, start + R"([ {"zeta": 1, "alpha": {"x": [1, "}"]}, "mid,dle": "a\"b"}, {"other": 2} ])");
        QStringList captions;
        for (const ImportField &f : wizard.GenerateJSONHeader(file))
            captions.append(f.caption + "=" + f.cellNumber());
        EXPECT_EQ(captions, (QStringList{"\"zeta\"=0", "\"alpha\"=0", "\"mid,dle\"=0"})) << start.size();
    }

    put(file, R"({"zeta": 1})");
    // A single object, or an array of non-objects, makes the header throw.
    EXPECT_THROW(wizard.GenerateJSONHeader(file), std::exception);
    put(file, R"([1, 2])");
    EXPECT_THROW(wizard.GenerateJSONHeader(file), std::exception);
}

TEST_F(ImportFixture, ExcelHeaderReadsTheFirstRowToAnEmptyCell)
{
    const QString file = dir.file("h.xlsx");
    // Row 2, column 3 is empty, so "after gap" in column 4 is not read, and row 3 is never looked
    // at.
    writeWorkbook(file, {{2, 1, "code"}, {2, 2, "label"}, {2, 4, "after gap"}, {3, 1, "x"}});
    wizard.options.firstRow = 2;
    QStringList captions;
    for (const ImportField &f : wizard.GenerateExcelHeader(file))
        captions.append(f.caption + "=" + f.cellNumber());
    EXPECT_EQ(captions, (QStringList{"code=1", "label=2"}));
}

TEST_F(ImportFixture, FolderScanFindsFilesAtAnyDepth)
{
    for (const char *name : {"a.csv", "sub/b.csv", "sub/deeper/c.CSV", "x.xls", "sub/d.doc", "noext", "e.txt"}) {
        const QString path = dir.file(name);
        QDir().mkpath(QFileInfo(path).path());
        put(path, "1");
    }
    const QString list = dir.file("list.txt");
    // Each file matching the mask is listed, one path per line, from every depth of subfolders;
    // the extension match ignores case, so c.CSV is found.
    ImportWizard::ReadDataRec(dir.path() + "/*.csv", ".xls;.doc;", list);
    QStringList found = QString::fromUtf8(contents(list)).split('\n', Qt::SkipEmptyParts);
    found.sort();
    EXPECT_EQ(found, (QStringList{dir.file("a.csv"), dir.file("sub/b.csv"), dir.file("sub/deeper/c.CSV")}));

    // Removed so the second scan's list is read on its own.
    QFile::remove(list);
    // With "*.*" in sub, d.doc is left out by ".doc;" and b.csv and c.CSV remain.
    ImportWizard::ReadDataRec(dir.path() + "/sub/*.*", ".XLS;.doc;", list);
    found = QString::fromUtf8(contents(list)).split('\n', Qt::SkipEmptyParts);
    found.sort();
    EXPECT_EQ(found, (QStringList{dir.file("sub/b.csv"), dir.file("sub/deeper/c.CSV")}));
}

TEST_F(ImportFixture, FolderScanWithoutAFolderFindsNothing)
{
    put(dir.file("a.csv"), "1");
    const QString list = dir.file("list.txt");
    // The working folder holds a match, but a mask without a folder names none to scan.
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    for (const char *mask : {"", "*.csv"}) {
        // Neither an empty mask nor a bare pattern writes a list file at all.
        ImportWizard::ReadDataRec(mask, ".xls;.doc;", list);
        EXPECT_FALSE(QFileInfo::exists(list)) << mask;
        QFile::remove(list);
    }
    // Restored so later tests see the working folder they started with.
    QDir::setCurrent(before);
}

TEST(ImportNames, ExcludeFilterByExtension)
{
    const struct
    {
        const char *file;
        bool excluded;
    } cases[] = {{"a.XLS", true},  {"a.xls", true},  {"b.doc", true},
                 {"c.csv", false}, {"noext", false}, {"x.xlsx", false}};
    for (const auto &c : cases)
        EXPECT_EQ(ImportWizard::isExcluded(c.file, ".xls;.doc;"), c.excluded) << c.file;
}

} // namespace
