/*
 * Tests ListViewXml, which writes a QTreeWidget's column headers and rows to XML and reads them
 * back into a list. The file holds one Columns element with a Column for each header, then one
 * Items element per row with its caption, a count and numbered Subitem attributes. Saving refuses
 * any text XML cannot hold, raising FileError and leaving an existing file as it was. Loading
 * reads elements by position rather than by name. A file it cannot use leaves the list untouched,
 * and a row it cannot read ends the reading, keeping the rows before it.
 */
#include "foundation/text/ListViewXml.h"
#include "platform/files/FileError.h"
#include "tests/support/TempDir.h"

#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

using Row = ListViewXml::Row;

// Collects the header text of each column, since the load cases compare headers by position.
QStringList headers(const QTreeWidget &list)
{
    QStringList names;
    for (int c = 0; c < list.columnCount(); ++c)
        names.append(list.headerItem()->text(c));
    return names;
}

// Only the rows of itemContent are compared here; headers are compared through headers().
QList<Row> rows(const QTreeWidget &list)
{
    return ListViewXml::itemContent(&list).rows;
}

// A list as a window holds it before loading: two columns and one row.
void fillBefore(QTreeWidget &list)
{
    // Two columns and one row, which the load cases expect to see again whenever a file is not
    // read.
    list.setColumnCount(2);
    list.setHeaderLabels({QStringLiteral("Old"), QStringLiteral("List")});
    ListViewXml::addItemRows(&list, {{QStringLiteral("before"), {QStringLiteral("x")}}});
}

TEST(ListViewXmlTest, WritesTheColumnsThenOneItemsElementPerRow)
{
    ListViewXml::Content content;
    content.columns = QStringList{QStringLiteral("Name"), QStringLiteral("SQL")};
    // Count is the number of sub-items, so the row without sub-items writes Count 0 and no Subitem
    // attributes.
    content.rows = {{QStringLiteral("T1"), {QStringLiteral("select 1"), QStringLiteral("isEqual 0")}},
                    {QStringLiteral("T2"), {}}};
    EXPECT_EQ(ListViewXml::toXml(content).toStdString(), "<ListView>\n"
                                                         "    <Columns Count=\"2\">\n"
                                                         "        <Column name=\"Name\"/>\n"
                                                         "        <Column name=\"SQL\"/>\n"
                                                         "    </Columns>\n"
                                                         "    <Items Caption=\"T1\" Count=\"2\" Subitem0=\"select 1\" "
                                                         "Subitem1=\"isEqual 0\"/>\n"
                                                         "    <Items Caption=\"T2\" Count=\"0\"/>\n"
                                                         "</ListView>\n");
}

TEST(ListViewXmlTest, ARoundTripKeepsEveryText)
{
    TempDir dir;
    const QString file = dir.file(QStringLiteral("suite.xml"));
    QTreeWidget saved;
    saved.setColumnCount(3);
    saved.setHeaderLabels({QStringLiteral("Name"), QStringLiteral("SQL"), QStringLiteral("Ünïcode")});
    // The texts hold XML markup characters, quotes, a line break, a lone space, a TAB and empty
    // strings, and all of them must come back unchanged.
    const QList<Row> written{
        {QStringLiteral("a & b"), {QStringLiteral("select '<x>' from \"t\"\nwhere 1 = 1"), QStringLiteral(" ")}},
        {QString(), {QString(), QStringLiteral("\ttab")}}};
    ListViewXml::addItemRows(&saved, written);
    ListViewXml::SaveListViewToXML(&saved, file);

    QTreeWidget loaded;
    fillBefore(loaded);
    // false lets the file's headers replace "Old" and "List".
    ListViewXml::LoadListViewFromXML(&loaded, file, false);
    EXPECT_EQ(headers(loaded), headers(saved));
    EXPECT_EQ(rows(loaded), written);
}

TEST(ListViewXmlTest, AnEmptyListWritesOnlyTheColumnsAndEmptiesTheRowsWhenRead)
{
    TempDir dir;
    const QString file = dir.file(QStringLiteral("empty.xml"));
    QTreeWidget empty;
    empty.setHeaderLabels({QStringLiteral("Name")});
    ListViewXml::SaveListViewToXML(&empty, file);
    EXPECT_FALSE(contents(file).contains("Items"));
    QTreeWidget list;
    fillBefore(list);
    // With true, the list keeps its own headers while its rows are still replaced, here by none.
    ListViewXml::LoadListViewFromXML(&list, file, true);
    EXPECT_EQ(headers(list), (QStringList{QStringLiteral("Old"), QStringLiteral("List")}));
    EXPECT_TRUE(rows(list).isEmpty());
}

// XML cannot hold these control characters: the save is refused with the character named, the old file stays.
TEST(ListViewXmlTest, ControlCharactersAreRefusedAndTheOldFileStays)
{
    TempDir dir;
    const QString file = dir.file(QStringLiteral("suite.xml"));
    put(file, "old");
    // Each character is paired with the form in which the error text must name it.
    const std::pair<char16_t, const char *> cases[] = {{u'\x01', "U+0001"}, {u'\x1F', "U+001F"}, {u'\x0B', "U+000B"}};
    for (const auto &[c, named] : cases) {
        SCOPED_TRACE(named);
        try {
            // write takes the columns and rows directly, with no widget involved.
            ListViewXml::write(file, {{QStringLiteral("Name")}, {{QStringLiteral("a") + QChar(c) + "b", {}}}});
            ADD_FAILURE() << "the text was written";
        } catch (const FileError &error) {
            EXPECT_TRUE(QString::fromUtf8(error.what()).contains(named)) << error.what();
        }
        // Checked after each refusal, so every case shows that the old file was kept.
        EXPECT_EQ(contents(file), "old");
    }
}

TEST(ListViewXmlTest, AnUnwritablePathReachesTheCaller)
{
    TempDir dir;
    QTreeWidget list;
    EXPECT_THROW(ListViewXml::SaveListViewToXML(&list, dir.file(QStringLiteral("missing/folder/suite.xml"))),
                 FileError);
}

struct UnstorableCase
{
    const char *name;
    QString caption;
    QString value;
};

class ListViewXmlUnstorableTest : public testing::TestWithParam<UnstorableCase>
{
};

TEST_P(ListViewXmlUnstorableTest, FailsTheSaveAndKeepsTheOldFile)
{
    TempDir dir;
    const QString file = dir.file(QStringLiteral("suite.xml"));
    put(file, "old");
    QTreeWidget list;
    list.setColumnCount(2);
    ListViewXml::addItemRows(&list, {{GetParam().caption, {GetParam().value}}});
    try {
        ListViewXml::SaveListViewToXML(&list, file);
        // FAIL returns from the test body, so the file check below runs only after a FileError.
        FAIL() << "saved";
    } catch (const FileError &e) {
        // The error text must name the file.
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("suite.xml"))) << e.what();
    }
    EXPECT_EQ(contents(file), "old");
}

// Each case puts a character XML cannot hold into a caption or a value. The lambda names each
// instance after its case, since gtest allows only letters, digits and underscores in those names.
INSTANTIATE_TEST_SUITE_P(
    Characters, ListViewXmlUnstorableTest,
    testing::Values(UnstorableCase{"ControlInAValue", QStringLiteral("a"), QStringLiteral("x\x01y")},
                    UnstorableCase{"EscapeInTheCaption", QStringLiteral("\x1b[0m"), QString()},
                    UnstorableCase{"NulInAValue", QStringLiteral("a"), QString(QChar(0)) + u'b'},
                    UnstorableCase{"LoneSurrogate", QStringLiteral("a"), QString(QChar(0xD800))}),
    [](const testing::TestParamInfo<UnstorableCase> &info) { return std::string(info.param.name); });

struct LoadCase
{
    const char *name;
    const char *xml; // nullptr: no file
    QStringList columns;
    QList<Row> rows;
};

class ListViewXmlLoadTest : public testing::TestWithParam<LoadCase>
{
};

TEST_P(ListViewXmlLoadTest, ReadsByPositionAndStopsAtTheFirstError)
{
    const LoadCase &c = GetParam();
    TempDir dir;
    const QString file = dir.file(QStringLiteral("list.xml"));
    // A null xml leaves the file absent.
    if (c.xml)
        put(file, c.xml);
    QTreeWidget list;
    fillBefore(list);
    ListViewXml::LoadListViewFromXML(&list, file, false);
    EXPECT_EQ(headers(list), c.columns);
    EXPECT_EQ(rows(list), c.rows);
}

// What fillBefore puts into the list, expected wherever a file is not read at all.
const QStringList oldColumns{QStringLiteral("Old"), QStringLiteral("List")};
const QList<Row> oldRows{{QStringLiteral("before"), {QStringLiteral("x")}}};

// Count 3 with Subitem1 missing gives three texts with an empty middle one. Count two billion with
// Subitem0 and Subitem3 gives four texts, and Count 4 with no attributes gives four empty texts. A
// row without Count stops the reading and keeps the rows before it. A Count that is not a number
// leaves the new columns but no rows, and unnamed elements give empty texts. A leading
// declaration, comment or DOCTYPE, malformed XML, no columns node, an empty file or a missing file
// all leave the list as fillBefore set it, with no error raised.
INSTANTIATE_TEST_SUITE_P(
    Cases, ListViewXmlLoadTest,
    testing::Values(
        LoadCase{"MissingSubitemsReadEmpty",
                 R"(<ListView><Columns Count="1"><Column name="N"/></Columns>
                    <Items Caption="r" Count="3" Subitem0="a" Subitem2="c"/></ListView>)",
                 {"N"},
                 {{"r", {"a", "", "c"}}}},
        LoadCase{"AHugeCountReadsOnlyWhatTheRowHolds",
                 R"(<ListView><Columns Count="2"><Column name="N"/><Column name="M"/></Columns>
                    <Items Caption="r" Count="2000000000" Subitem0="a" Subitem3="d"/></ListView>)",
                 {"N", "M"},
                 {{"r", {"a", "", "", "d"}}}},
        LoadCase{"ACountUpToTheColumnsPadsWithEmptyTexts",
                 R"(<ListView><Columns Count="4"><Column name="A"/><Column name="B"/><Column name="C"/>
                    <Column name="D"/></Columns><Items Caption="r" Count="4"/></ListView>)",
                 {"A", "B", "C", "D"},
                 {{"r", {"", "", "", ""}}}},
        LoadCase{"ARowWithoutCountEndsTheReading",
                 R"(<ListView><Columns><Column name="N"/></Columns><Items Caption="one" Count="0"/>
                    <Items Caption="two"/><Items Caption="three" Count="0"/></ListView>)",
                 {"N"},
                 {{"one", {}}}},
        LoadCase{"ACountThatIsNoNumberEndsTheReading",
                 R"(<ListView><Columns><Column name="N"/></Columns><Items Caption="one" Count="x"/></ListView>)",
                 {"N"},
                 {}},
        LoadCase{"ElementNamesDoNotMatter",
                 R"(<Root><Cols><C name="A"/><C/></Cols><Row Count="1" Subitem0="s"/></Root>)",
                 {"A", ""},
                 {{"", {"s"}}}},
        LoadCase{"AnXmlDeclarationFirstIsNotRead",
                 R"(<?xml version="1.0"?><ListView><Columns><Column name="N"/></Columns></ListView>)", oldColumns,
                 oldRows},
        LoadCase{"ACommentFirstIsNotRead",
                 R"(<!-- suite --><ListView><Columns><Column name="N"/></Columns></ListView>)", oldColumns, oldRows},
        LoadCase{"ADoctypeIsNotRead",
                 R"(<!DOCTYPE ListView [<!ENTITY e "boom">]><ListView><Columns><Column name="&e;"/></Columns>
                    </ListView>)",
                 oldColumns, oldRows},
        LoadCase{"BadXmlIsNotRead",
                 R"(<ListView><Columns><Column name="N"/></Columns><Items Caption="r" Count="0"></ListView>)",
                 oldColumns, oldRows},
        LoadCase{"NoColumnsNodeIsNotRead", "<ListView/>", oldColumns, oldRows},
        LoadCase{"AnEmptyFileIsNotRead", "", oldColumns, oldRows},
        LoadCase{"AMissingFileIsNotRead", nullptr, oldColumns, oldRows}),
    [](const testing::TestParamInfo<LoadCase> &info) { return std::string(info.param.name); });

} // namespace
