/*
 * Checks each export writer's exact output against the fixture's three `items` rows: an
 * apostrophe, a value with quotes and markup, and nulls. Parameterised suites cover CSV options,
 * HTML column widths and XML name mapping, each named by its `label`. The other tests cover tab
 * text, the stored settings read by `writeList`, HTML pages and escaping, XML files read back,
 * JSON escaping and parsing, and an insert script run back into a table. The last test runs every
 * writer from two record positions and checks that the output is the same both times.
 */
#include "foundation/settings/Cfg.h"
#include "tests/transfer/ExportFixture.h"
#include "tests/transfer/QtPrinters.h"
#include "transfer/export/CsvExportWriter.h"
#include "transfer/export/ExportSettings.h"
#include "transfer/export/HtmlExportWriter.h"
#include "transfer/export/InsertScriptWriter.h"
#include "transfer/export/JsonExportWriter.h"
#include "transfer/export/TextExportWriter.h"
#include "transfer/export/XmlExportWriter.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QXmlStreamReader>

#include <functional>

namespace {

// AllItems yields ids 1 to 3 in order, and NoItems yields no rows because no id exceeds 99.
const QString AllItems = QStringLiteral("SELECT id, name, price, ok FROM items ORDER BY id");
const QString NoItems = QStringLiteral("SELECT id, name, price, ok FROM items WHERE id > 99");

// This builds writer options directly, without going through Cfg; `lastSymbol` is appended only
// when `endSymbol` is set.
ExportSettings settings(bool hideHeader, const char *separator, bool endSymbol, const char *lastSymbol = ";")
{
    ExportSettings s;
    s.hideHeader = hideHeader;
    s.separator = QString::fromUtf8(separator);
    s.endSymbol = endSymbol;
    s.lastSymbol = QString::fromUtf8(lastSymbol);
    return s;
}

// When `empty` is set the case runs on NoItems instead of AllItems.
struct CsvCase
{
    const char *label;
    ExportSettings settings;
    bool empty;
    QStringList lines;
};

// Only the value containing quotes is wrapped, with each inner quote doubled; the apostrophe stays
// bare, null and empty give nothing, and booleans print as True or False. In the fourth case the
// separator "<>" is written whole, while the value's own "<c>" does not trigger quoting.
const CsvCase csvCases[] = {
    {"Comma",
     settings(false, ",", false),
     false,
     {"id,name,price,ok", "1,Tom's,2.5,True", "2,\"a \"\"b\"\" <c> & d\",,False", "3,,-1,"}},
    {"EndSymbolOnEveryLine",
     settings(false, ",", true),
     false,
     {"id,name,price,ok;", "1,Tom's,2.5,True;", "2,\"a \"\"b\"\" <c> & d\",,False;", "3,,-1,;"}},
    {"LastSymbolIgnoredWithoutEndSymbol",
     settings(true, ";", false, "#"),
     false,
     {"1;Tom's;2.5;True", "2;\"a \"\"b\"\" <c> & d\";;False", "3;;-1;"}},
    {"LongSeparator",
     settings(true, "<>", false),
     false,
     {"1<>Tom's<>2.5<>True", "2<>\"a \"\"b\"\" <c> & d\"<><>False", "3<><>-1<>"}},
    {"EmptyWithHeader", settings(false, ",", false), true, {"id,name,price,ok"}},
    {"EmptyWithoutHeader", settings(true, ",", true), true, {}},
};

class CsvExport : public ExportFixture, public testing::WithParamInterface<CsvCase>
{
};

TEST_P(CsvExport, WritesLines)
{
    const CsvCase &c = GetParam();
    TADOQuery &q = open(c.empty ? NoItems : AllItems);
    EXPECT_EQ(CsvExportWriter::WriteCSVExport(&q, c.settings), c.lines);
}

INSTANTIATE_TEST_SUITE_P(Export, CsvExport, testing::ValuesIn(csvCases),
                         [](const auto &info) { return std::string(info.param.label); });

using ExportWritersTest = ExportFixture;

TEST_F(ExportWritersTest, TabTextQuotesOnlyWhatWouldBreakRows)
{
    // The extra row carries a real tab, the one character that would split a row in tab text.
    exec("INSERT INTO items VALUES (4, 'tab\there', 0, 1)");
    TADOQuery &q = open(AllItems);
    // The "," separator and the end symbol are ignored; tab always separates, and only values with
    // a tab or quotes are quoted.
    EXPECT_EQ(TextExportWriter::WriteTextExport(&q, settings(false, ",", true)),
              (QStringList{"id\tname\tprice\tok", "1\tTom's\t2.5\tTrue", "2\t\"a \"\"b\"\" <c> & d\"\t\tFalse",
                           "3\t\t-1\t", "4\t\"tab\there\"\t0\tTrue"}));
    // Tab text leaves the query at eof.
    EXPECT_TRUE(q.eof());
    // With the header hidden and no rows, nothing is produced, not even an empty line.
    EXPECT_EQ(TextExportWriter::WriteTextExport(&open(NoItems), settings(true, ",", false)), QStringList());
}

TEST_F(ExportWritersTest, ListWritersReadTheStoredSettings)
{
    // These are the stored settings: hide the header, separate with "|", and end each line with
    // "!".
    Cfg::SetBool(ExportSettings::HideFLSetting, true);
    Cfg::SetString(ExportSettings::RSymSetting, "|");
    Cfg::SetBool(ExportSettings::EndSymSetting, true);
    Cfg::SetString(ExportSettings::LastSymSetting, "!");
    TADOQuery &q = open("SELECT id, price FROM items ORDER BY id");
    // Row 2 has a null price, giving "2|!".
    EXPECT_EQ(CsvExportWriter().writeList(&q), (QStringList{"1|2.5!", "2|!", "3|-1!"}));
    // From the same settings, tab text honours only the hidden header.
    EXPECT_EQ(TextExportWriter().writeList(&q), (QStringList{"1\t2.5", "2\t", "3\t-1"}));

    for (const QString &key : {ExportSettings::HideFLSetting, ExportSettings::RSymSetting,
                               ExportSettings::EndSymSetting, ExportSettings::LastSymSetting})
        Cfg::DeleteSection(key);
    Cfg::Reset();
    // Unsaved settings read as the Options dialog's defaults: header shown, ",", nothing after the last value.
    EXPECT_EQ(CsvExportWriter().writeList(&q), (QStringList{"id,price", "1,2.5", "2,", "3,-1"}));
}

TEST_F(ExportWritersTest, CommaTextHasHeaderAndNoFinalLineEnd)
{
    TADOQuery &q = open(AllItems);
    // Lines are joined by CRLF with none after the last line, so an empty result yields the header
    // alone.
    EXPECT_EQ(CsvExportWriter::DataSetToText(&q),
              "id,name,price,ok\r\n1,Tom's,2.5,True\r\n2,\"a \"\"b\"\" <c> & d\",,False\r\n3,,-1,");
    EXPECT_EQ(CsvExportWriter::DataSetToText(&open(NoItems)), "id,name,price,ok");
    // A closed query and a null pointer both give an empty string.
    q.close();
    EXPECT_EQ(CsvExportWriter::DataSetToText(&q), "");
    EXPECT_EQ(CsvExportWriter::DataSetToText(nullptr), "");
}

TEST_F(ExportWritersTest, HtmlPage)
{
    TADOQuery &q = open("SELECT id, name, ok FROM items ORDER BY id");
    // Record 2 stands for the row the grid showed before the export.
    q.setRecNo(2);
    // The widths 25/50/25 come from the name lengths 2, 4 and 2 out of 8. Only the first column
    // gets NOWRAP, booleans read yes/no, null leaves a blank cell, and `<`, `>` and `&` are
    // escaped while quotes are left as they are.
    const QStringList expected{
        "<!DOCTYPE HTML PUBLIC \" -//W3C//DTD HTML 4.0 Transitional//EN\"> ",
        "<HTML> ",
        "<HEAD> <META http-equiv=Content-Type content=\"text/html; charset=utf-8\"> ",
        "<TITLE> Report </TITLE> ",
        "<link rel=\"stylesheet\" type=\"text/css\" href=\"style.css\">",
        "</HEAD> ",
        "<BODY> ",
        "<TABLE WIDTH=\"100%\"> ",
        "<TR> ",
        "<TH WIDTH=\"25%\" > id</TH> ",
        "<TH WIDTH=\"50%\" > name</TH> ",
        "<TH WIDTH=\"25%\" > ok</TH> ",
        "</TR> ",
        "<TR> ",
        "<TD NOWRAP> 1</TD> ",
        "<TD> Tom's</TD> ",
        "<TD> yes</TD> ",
        "</TR> ",
        "<TR> ",
        "<TD NOWRAP> 2</TD> ",
        "<TD> a \"b\" &lt;c&gt; &amp; d</TD> ",
        "<TD> no</TD> ",
        "</TR> ",
        "<TR> ",
        "<TD NOWRAP> 3</TD> ",
        "<TD>  </TD> ",
        "<TD> no</TD> ",
        "</TR> ",
        "</TABLE> ",
        "</BODY> </HTML> ",
    };
    EXPECT_EQ(HtmlExportWriter::WriteHTMLExport(&q), expected);
    // The page goes back to the record the grid showed.
    EXPECT_EQ(q.recNo(), 2);
    EXPECT_FALSE(q.controlsDisabled());

    const QString page = HtmlExportWriter::DataSetToHTML(&q, "<script>x</script>");
    // The title is escaped too, and lines are joined by CR alone.
    EXPECT_TRUE(page.contains("<TITLE> &lt;script&gt;x&lt;/script&gt; </TITLE> \r"));
    EXPECT_FALSE(page.contains('\n'));
    q.close();
    EXPECT_EQ(HtmlExportWriter::DataSetToHTML(&q, "t"), "");
}

TEST_F(ExportWritersTest, HtmlValueNeverBecomesMarkup)
{
    // A value that closes the table and opens a script must come out as text.
    exec("INSERT INTO items VALUES (4, '</TD></TR></TABLE><script>alert(1)</script>', 0, 0)");
    const QString page = HtmlExportWriter::DataSetToHTML(&open("SELECT name FROM items WHERE id = 4"), "t");
    EXPECT_FALSE(page.contains("<script>"));
    EXPECT_TRUE(page.contains("<TD> &lt;/TD&gt;&lt;/TR&gt;&lt;/TABLE&gt;&lt;script&gt;alert(1)&lt;/script&gt;</TD> "));
}

TEST_F(ExportWritersTest, HtmlEmptyDatasetHasHeaderRowOnly)
{
    const QStringList lines = HtmlExportWriter::WriteHTMLExport(&open("SELECT id FROM items WHERE id > 99"));
    // The page has nine head lines, then one TH, then closing TR, TABLE and BODY lines, 13 in all;
    // a sole column takes 100%.
    ASSERT_EQ(lines.size(), 13);
    EXPECT_EQ(lines.at(9), "<TH WIDTH=\"100%\" > id</TH> ");
    EXPECT_EQ(lines.at(10), "</TR> ");
    EXPECT_EQ(lines.at(11), "</TABLE> ");
}

struct WidthCase
{
    const char *label;
    QStringList names;
    QList<int> widths;
};

// Each width is the integer part of `length*100/total`. In "Truncated", lengths 2, 4 and 11 out of
// 17 give 11.7, 23.5 and 64.7, so 11, 23 and 64, which sum to 98. When all names are empty the
// total is 0 and every width is 0.
const WidthCase widthCases[] = {
    {"Truncated", {"ab", "abcd", "abcdefghijk"}, {11, 23, 64}},
    {"Even", {"id", "name", "ok"}, {25, 50, 25}},
    {"One", {"x"}, {100}},
    {"SumZero", {"", ""}, {0, 0}},
};

class HtmlWidths : public testing::TestWithParam<WidthCase>
{
};

TEST_P(HtmlWidths, SharesOfTheNameLengths)
{
    EXPECT_EQ(HtmlExportWriter::columnWidths(GetParam().names), GetParam().widths);
}

INSTANTIATE_TEST_SUITE_P(Export, HtmlWidths, testing::ValuesIn(widthCases),
                         [](const auto &info) { return std::string(info.param.label); });

TEST_F(ExportWritersTest, XmlFile)
{
    const QString file = dir.file("out.xml");
    XmlExportWriter::DataSetToXMLFile(&open(AllItems), file);
    // Rows are numbered elements starting at ROW1, fields become attributes with `"` escaped as
    // `&quot;`, and nulls become empty attributes; every line ends with CRLF.
    EXPECT_EQ(contents(file), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                              "<Root>\r\n"
                              "<ROW1 id=\"1\" name=\"Tom's\" price=\"2.5\" ok=\"True\"/>\r\n"
                              "<ROW2 id=\"2\" name=\"a &quot;b&quot; &lt;c&gt; &amp; d\" price=\"\" ok=\"False\"/>\r\n"
                              "<ROW3 id=\"3\" name=\"\" price=\"-1\" ok=\"\"/>\r\n"
                              "</Root>\r\n");

    // Writing to the same path replaces the earlier content; with no rows only the Root pair
    // remains.
    XmlExportWriter::DataSetToXMLFile(&open(NoItems), file);
    EXPECT_EQ(contents(file), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Root>\r\n</Root>\r\n");

    const QString none = dir.file("none.xml");
    // A closed dataset writes no file at all.
    query.close();
    XmlExportWriter::DataSetToXMLFile(&query, none);
    EXPECT_FALSE(QFile::exists(none));
}

TEST_F(ExportWritersTest, XmlReadsBackWithAwkwardNamesAndValues)
{
    // These names start with a digit, contain a colon, differ only by case, and one is selected
    // twice.
    exec("CREATE TABLE odd (\"1st col\" TEXT, \"a:b\" TEXT, \"id\" TEXT, \"ID2\" TEXT)");
    exec("INSERT INTO odd VALUES ('line1' || char(10) || 'line2', 'tab' || char(9) || 'x', 'bell' || char(7), "
         "'caf\u00e9 <&>\"''')");
    const QString file = dir.file("odd.xml");
    XmlExportWriter::DataSetToXMLFile(&open("SELECT \"1st col\", \"a:b\", id, \"ID2\", id FROM odd"), file);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QXmlStreamReader reader(&f);
    QXmlStreamAttributes row;
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == u"ROW1")
            row = reader.attributes();
    }
    ASSERT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    // Newline and tab survive the attribute escaping. Char 7 is not a legal XML character, so it
    // comes back as U+FFFD.
    EXPECT_EQ(row.value("_1st_col").toString(), QString("line1\nline2"));
    EXPECT_EQ(row.value("a_b").toString(), QString("tab\tx"));
    EXPECT_EQ(row.value("id").toString(), QString::fromUtf8("bell\uFFFD"));
    EXPECT_EQ(row.value("ID2").toString(), QString::fromUtf8("caf\u00e9 <&>\"'"));
    // The second `id` column is renamed `id_2`; `ID2` is kept because names are compared with
    // case.
    EXPECT_EQ(row.value("id_2").toString(), QString::fromUtf8("bell\uFFFD"));
}

struct XmlNameCase
{
    const char *label;
    const char *field;
    const char *name;
};

// A leading digit or dot gets a `_` prefix, blanks and colons become `_`, an empty name becomes
// `_`, and letters such as é and the dash stay.
const XmlNameCase xmlNameCases[] = {
    {"Valid", "price_1", "price_1"},
    {"LeadingDigit", "1st", "_1st"},
    {"Blank", "a b", "a_b"},
    {"Colon", "x:y", "x_y"},
    {"Empty", "", "_"},
    {"Letters", "caf\u00e9", "caf\u00e9"},
    {"LeadingDot", ".x", "_.x"},
    {"Dash", "a-b", "a-b"},
};

class XmlNames : public testing::TestWithParam<XmlNameCase>
{
};

TEST_P(XmlNames, MapsFieldNames)
{
    EXPECT_EQ(XmlExportWriter::xmlName(QString::fromUtf8(GetParam().field)), QString::fromUtf8(GetParam().name));
}

INSTANTIATE_TEST_SUITE_P(Export, XmlNames, testing::ValuesIn(xmlNameCases),
                         [](const auto &info) { return std::string(info.param.label); });

TEST_F(ExportWritersTest, Json)
{
    TADOQuery &q = open(AllItems);
    const QString json = JsonExportWriter::DataSetToJSON(&q, "values");
    // Every value is a JSON string, numbers and booleans included, and nulls are "".
    EXPECT_EQ(json, "{\"values\":[{\"id\":\"1\",\"name\":\"Tom's\",\"price\":\"2.5\",\"ok\":\"True\"},"
                    "{\"id\":\"2\",\"name\":\"a \\\"b\\\" <c> & d\",\"price\":\"\",\"ok\":\"False\"},"
                    "{\"id\":\"3\",\"name\":\"\",\"price\":\"-1\",\"ok\":\"\"}]}");
    // WriteJSONExport returns the same document as a single list entry, under the key "values".
    EXPECT_EQ(JsonExportWriter::WriteJSONExport(&q), QStringList{json});
    EXPECT_EQ(JsonExportWriter::DataSetToJSON(&open(NoItems), "values"), "{\"values\":[]}");
    q.close();
    EXPECT_EQ(JsonExportWriter::DataSetToJSON(&q, "values"), "");
}

TEST_F(ExportWritersTest, JsonEscapesEveryAwkwardCharacter)
{
    // The value holds a quote, backslash, slash, LF, CR, tab, chars 1, 8 and 12, and é.
    exec("INSERT INTO items VALUES (4, 'q\"b\\s/' || char(10) || char(13) || char(9) || char(1) || char(8) || "
         "char(12) || 'caf\u00e9', 0, 0)");
    const QString json = JsonExportWriter::DataSetToJSON(&open("SELECT name AS \"the \"\"name\"\"\" FROM items "
                                                               "WHERE id = 4"),
                                                         "k\"ey");
    EXPECT_EQ(json, QString::fromUtf8("{\"k\\\"ey\":[{\"the \\\"name\\\"\":\"q\\\"b\\\\s/\\n\\r\\t\\u0001\\b\\f"
                                      "caf\u00e9\"}]}"));
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8(), &error);
    // Parsing the output back must give the original string.
    ASSERT_EQ(error.error, QJsonParseError::NoError);
    EXPECT_EQ(doc.object().value("k\"ey").toArray().at(0).toObject().value("the \"name\"").toString(),
              QString::fromUtf8("q\"b\\s/\n\r\t\x01\b\fcaf\u00e9"));
}

TEST(ExportJson, ListToJson)
{
    // Each list entry becomes an object with a single "name" member.
    EXPECT_EQ(JsonExportWriter::ListToJSON({"a", "b\"c"}, "tables"),
              "{\"tables\":[{\"name\":\"a\"},{\"name\":\"b\\\"c\"}]}");
    EXPECT_EQ(JsonExportWriter::ListToJSON({}, "tables"), "{\"tables\":[]}");
}

TEST_F(ExportWritersTest, InsertScriptRunsBackIntoTheSameRows)
{
    // In SQL the literal holds two adjacent apostrophes and a backslash; 1e300 prints as 1e+300.
    exec("INSERT INTO items VALUES (4, 'back\\slash '''' end', 1e300, 1)");
    TADOQuery &q = open(AllItems);
    const QStringList script = InsertScriptWriter::WriteInsertScript(&q);
    // Strings are wrapped in apostrophes with each apostrophe doubled, nulls become NULL, booleans
    // print as 1 or 0, and the table is always ExportTable.
    EXPECT_EQ(script, (QStringList{"INSERT INTO ExportTable VALUES (1,'Tom''s',2.5,1);",
                                   "INSERT INTO ExportTable VALUES (2,'a \"b\" <c> & d',NULL,0);",
                                   "INSERT INTO ExportTable VALUES (3,NULL,-1,NULL);",
                                   "INSERT INTO ExportTable VALUES (4,'back\\slash '''' end',1e+300,1);"}));
    EXPECT_TRUE(InsertScriptWriter::WriteInsertScript(&open(NoItems)).isEmpty());

    // The script is run into a new table and compared by CSV; `ok` is left out of the comparison.
    exec("CREATE TABLE ExportTable (id INTEGER, name VARCHAR(40), price DOUBLE, ok VARCHAR(5))");
    for (const QString &line : script)
        exec(line);
    EXPECT_EQ(CsvExportWriter::DataSetToText(&open("SELECT id, name, price FROM ExportTable ORDER BY id")),
              CsvExportWriter::DataSetToText(&open("SELECT id, name, price FROM items ORDER BY id")));
}

TEST_F(ExportWritersTest, SecondExportGivesTheSameRowsWhereverTheGridStood)
{
    TADOQuery &q = open(AllItems);
    // Each writer runs twice, from record 3 and from record 2.
    const std::function<QString()> exports[] = {
        [&] { return CsvExportWriter::WriteCSVExport(&q, settings(false, ",", false)).join('\n'); },
        [&] { return TextExportWriter::WriteTextExport(&q, settings(false, ",", false)).join('\n'); },
        [&] { return InsertScriptWriter::WriteInsertScript(&q).join('\n'); },
        [&] { return JsonExportWriter::DataSetToJSON(&q, "values"); },
        [&] { return HtmlExportWriter::DataSetToHTML(&q, "r"); },
        [&] { return CsvExportWriter::DataSetToText(&q); },
        [&] { return QString::fromUtf8(XmlExportWriter::DataSetToXML(q)); },
    };
    for (const auto &write : exports) {
        q.setRecNo(3);
        const QString first = write();
        q.setRecNo(2);
        // Equal results show that each writer starts from the first record whatever the current
        // one is, and the check below shows controls are enabled again afterwards.
        EXPECT_EQ(write(), first);
        EXPECT_FALSE(q.controlsDisabled());
    }
}

} // namespace
