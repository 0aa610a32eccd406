/*
 * Checks the exact bytes each export writer puts into a file for one row over the SQLite fixture,
 * and that the HTML export ends every line in CR LF.
 */
#include "foundation/settings/Cfg.h"
#include "tests/transfer/ExportFixture.h"
#include "tests/transfer/QtPrinters.h"
#include "transfer/export/ExportSettings.h"
#include "transfer/export/ExportWriter.h"

#include <QFile>

namespace {

struct FileCase
{
    const char *label;
    ExportFormat format;
    const char *content;
};

// One record with a non-ASCII value: every file is UTF-8 without a byte-order mark, lines end in CR LF.
const FileCase fileCases[] = {
    {"TabText", ExportFormat::TabText, "n\tv\r\n1\tcaf\u00e9\r\n"},
    {"Csv", ExportFormat::Csv, "n,v\r\n1,caf\u00e9\r\n"},
    {"Json", ExportFormat::Json, "{\"values\":[{\"n\":\"1\",\"v\":\"caf\u00e9\"}]}\r\n"},
    {"InsertScript", ExportFormat::InsertScript, "INSERT INTO ExportTable VALUES (1,'caf\u00e9');\r\n"},
    {"Xml", ExportFormat::Xml,
     "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Root>\r\n<ROW1 n=\"1\" v=\"caf\u00e9\"/>\r\n</Root>\r\n"},
};

// Joins the SQLite fixture with a FileCase parameter; the label names each test.
class ExportFiles : public ExportFixture, public testing::WithParamInterface<FileCase>
{
};

TEST_P(ExportFiles, WritesTheTargetFile)
{
    // Fixes these three settings so the expected bytes depend on them alone.
    Cfg::SetBool(ExportSettings::HideFLSetting, false);
    Cfg::SetString(ExportSettings::RSymSetting, ",");
    Cfg::SetBool(ExportSettings::EndSymSetting, false);
    exec("CREATE TABLE one (n INTEGER, v TEXT)");
    exec(QString::fromUtf8("INSERT INTO one VALUES (1, 'caf\u00e9')"));
    const QString file = dir.file("out.txt");
    // An older, longer file is there first: exact equality below shows the export truncates it
    // rather than writing over its start.
    put(file, "an older, longer export that must go away entirely");
    ExportWriter::create(GetParam().format)->exportTo(&open("SELECT n, v FROM one"), file);
    EXPECT_EQ(contents(file), GetParam().content);
}

INSTANTIATE_TEST_SUITE_P(Export, ExportFiles, testing::ValuesIn(fileCases),
                         [](const auto &info) { return std::string(info.param.label); });

TEST_F(ExportFixture, HtmlFileEndsEveryLineInCrLf)
{
    const QString file = dir.file("out.html");
    ExportWriter::create(ExportFormat::Html)->exportTo(&open("SELECT id FROM items WHERE id = 1"), file);
    const QByteArray bytes = contents(file);
    // Only the start and end are pinned; the rows between are checked only for their line ends.
    EXPECT_TRUE(bytes.startsWith("<!DOCTYPE HTML PUBLIC \" -//W3C//DTD HTML 4.0 Transitional//EN\"> \r\n<HTML> \r\n"));
    EXPECT_TRUE(bytes.endsWith("</TABLE> \r\n</BODY> </HTML> \r\n"));
    // Equal counts mean no line ends in a bare LF.
    EXPECT_EQ(bytes.count("\r\n"), bytes.count('\n'));
}

} // namespace
