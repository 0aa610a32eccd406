/*
 * Exercises TagFile, which writes and reads line-based tag files: a declaration line, a root line,
 * one line per tag and a closing root line, each ending in CR LF. CreateTagFile, InsertTag and
 * WriteTagFile build such files. GetRootTag, GetTagValue and HasTag read them back by finding the
 * text between a tag's marks, and IsXMLFile tells whether a file holds one.
 */
#include "transfer/export/TagFile.h"
#include "tests/support/TempDir.h"
#include "tests/transfer/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// Bytes of an empty report file with root tag report.
const QByteArray ReportFile = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<report>\r\n</report>\r\n";

TEST(TagFile, CreateGivesDeclarationAndRoot)
{
    TempDir dir;
    const QString file = dir.file("r.xml");
    put(file, "old content that goes");
    TagFile::CreateTagFile(file, "report");
    EXPECT_EQ(contents(file), ReportFile);
    // An empty root name leaves only the declaration line.
    TagFile::CreateTagFile(file, "");
    EXPECT_EQ(contents(file), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n");
}

TEST(TagFile, InsertAfterTheRootLine)
{
    TempDir dir;
    const QString file = dir.file("r.xml");
    TagFile::CreateTagFile(file, "report");
    EXPECT_EQ(TagFile::GetRootTag(file), "report");
    // Each insert lands right after the root line, so sql, inserted last, ends up first.
    TagFile::InsertTag(file, "title", "Sales");
    TagFile::InsertTag(file, "sql", "SELECT 1");
    EXPECT_EQ(contents(file), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<report>\r\n<sql>SELECT 1</sql>\r\n"
                              "<title>Sales</title>\r\n</report>\r\n");
    EXPECT_EQ(TagFile::GetTagValue(file, "title"), "Sales");
    EXPECT_TRUE(TagFile::HasTag(file, "sql"));
    EXPECT_FALSE(TagFile::HasTag(file, "chart"));
}

TEST(TagFile, WriteGivesWhatCreateAndInsertGiveInOneSave)
{
    TempDir dir;
    const QString file = dir.file("r.xml");
    put(file, "old content that goes");
    // Listing title then sql gives the same bytes as inserting title then sql, so the file is
    // written as one save with that same ordering.
    TagFile::WriteTagFile(file, "report", {{"title", "Sales"}, {"sql", "SELECT 1"}});
    EXPECT_EQ(contents(file), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<report>\r\n<sql>SELECT 1</sql>\r\n"
                              "<title>Sales</title>\r\n</report>\r\n");
}

TEST(TagFile, ValuesHoldingAMarkOfTheFileAreRefusedAndChangeNothing)
{
    TempDir dir;
    const QString file = dir.file("r.xml");
    put(file, "old");
    // A value holding another tag's closing mark, or the root's mark, throws std::invalid_argument
    // before anything is written.
    EXPECT_THROW(TagFile::WriteTagFile(file, "report", {{"title", "a</sql>"}, {"sql", "SELECT 1"}}),
                 std::invalid_argument);
    EXPECT_THROW(TagFile::WriteTagFile(file, "report", {{"title", "T"}, {"sql", "SELECT '<report>'"}}),
                 std::invalid_argument);
    EXPECT_EQ(contents(file), "old");
    TagFile::CreateTagFile(file, "report");
    // A value holding its own opening mark is refused too, and the file stays as CreateTagFile
    // left it.
    EXPECT_THROW(TagFile::InsertTag(file, "title", "x <title> y"), std::invalid_argument);
    EXPECT_EQ(contents(file), ReportFile);
}

TEST(TagFile, InsertWithoutRootSavesUnchanged)
{
    TempDir dir;
    const QString file = dir.file("r.xml");
    // With only a declaration there is no root line to insert after; the file is rewritten without
    // the tag, its line end now CR LF.
    put(file, "<?xml version=\"1.0\"?>\n");
    TagFile::InsertTag(file, "title", "x");
    EXPECT_EQ(contents(file), "<?xml version=\"1.0\"?>\r\n");
}

struct ValueCase
{
    const char *label;
    const char *content;
    const char *tag;
    const char *value;
};

// A value spanning lines reads back with CR LF. With two tags the first wins. A missing or
// unclosed tag reads as empty. Without a declaration, or with a declaration not matching in case,
// every value is empty.
const ValueCase valueCases[] = {
    {"OneLine", "<?xml version=\"1.0\"?>\n<r>\n<a>one</a>\n</r>\n", "a", "one"},
    {"SpansLines", "<?xml version=\"1.0\"?>\n<r>\n<sql>SELECT *\nFROM t</sql>\n</r>\n", "sql", "SELECT *\r\nFROM t"},
    {"FirstOfTwo", "<?xml version=\"1.0\"?>\n<a>1</a><a>2</a>\n", "a", "1"},
    {"MissingTag", "<?xml version=\"1.0\"?>\n<r>\n</r>\n", "a", ""},
    {"NoClosingTag", "<?xml version=\"1.0\"?>\n<a>open\n", "a", ""},
    {"NotADeclaration", "<r>\n<a>one</a>\n</r>\n", "a", ""},
    {"DeclarationIsCaseSensitive", "<?XML VERSION=\"1.0\"?>\n<a>one</a>\n", "a", ""},
};

class TagValues : public testing::TestWithParam<ValueCase>
{
};

TEST_P(TagValues, ReadsBetweenTheMarks)
{
    TempDir dir;
    const QString file = dir.file("t.xml");
    put(file, GetParam().content);
    EXPECT_EQ(TagFile::GetTagValue(file, GetParam().tag), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(TagFile, TagValues, testing::ValuesIn(valueCases),
                         [](const auto &info) { return std::string(info.param.label); });

// The root is the first tag line after the declaration: lines without tags are skipped, leading
// blanks are dropped and attributes stay with the name. A declaration alone gives an empty root.
TEST(TagFile, RootTagNeedsTwoLinesWithTags)
{
    TempDir dir;
    const QString file = dir.file("t.xml");
    put(file, "<?xml version=\"1.0\"?>\n");
    EXPECT_EQ(TagFile::GetRootTag(file), "");
    put(file, "<?xml version=\"1.0\"?>\nplain\n  <chart kind=\"bar\">\n");
    EXPECT_EQ(TagFile::GetRootTag(file), "chart kind=\"bar\"");
    // A missing file is not taken as XML.
    EXPECT_FALSE(TagFile::IsXMLFile(dir.file("missing.xml")));
}

} // namespace
