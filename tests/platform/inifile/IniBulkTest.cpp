/*
 * Checks that the bulk calls agree with the single-key calls on IniDocument and IniFile. entries
 * must list exactly what readString would find. writeStrings must leave the same bytes as one
 * writeString per pair. Each test builds a document from bytes, or an IniFile over a path in a
 * temporary folder, and compares the two routes.
 */
#include "platform/inifile/IniDocument.h"
#include "platform/inifile/IniFile.h"
#include "platform/inifile/IniFileError.h"
#include "tests/support/TempDir.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

using Pairs = QList<std::pair<QString, QString>>;

TEST(IniBulkTest, EntriesGiveEachKeyOnceWithTheValueReadStringFinds)
{
    // The input has a second spelling of the section, a comment line, an escaped value, a key
    // repeated in another case and a line with no equals sign. Only the first [qel] section and
    // the first spelling of each key may appear.
    const IniDocument document = IniDocument::fromBytes("[qel]\r\nB=2\r\n;c=3\r\nA=@\"x\\ny\"\r\nb=shadowed\r\n"
                                                        "broken line\r\n[Two]\r\nz=1\r\n[QEL]\r\nlater=9\r\n");
    EXPECT_EQ(document.entries("QEL"), (Pairs{{"B", "2"}, {"A", "x\ny"}}));
    // Each listed value must equal the single-key read, so the two calls cannot differ on escapes
    // or on which duplicate wins.
    for (const auto &[key, value] : document.entries("qel"))
        EXPECT_EQ(document.readString("qel", key, "<default>"), value);
    EXPECT_EQ(document.entries("missing"), Pairs());
}

TEST(IniBulkTest, EntriesOfAFileComeFromOneRead)
{
    TempDir dir;
    const QString path = dir.file("portable.cfg");
    IniFile file(path);
    EXPECT_EQ(file.entries("qel"), Pairs()); // a missing file reads as empty
    file.writeString("qel", "k", " padded ");
    EXPECT_EQ(file.entries("qel"), (Pairs{{"k", " padded "}}));
}

// One bulk write must leave the same bytes as the same writes made one by one.
TEST(IniBulkTest, WriteStringsEqualsWritingEachPairInTurn)
{
    struct Case
    {
        const char *name;
        QByteArray file;
        Pairs writes;
    };
    // Each case runs twice on fresh documents made from the same bytes: once as a loop of
    // writeString calls and once as a single writeStrings call.
    const Case cases[] = {
        {"changes in place and new keys after the last entry",
         "[qel]\r\nA=1\r\nB=2\r\n; closing comment\r\n\r\n[x]\r\n",
         {{"b", "two"}, {"C", "3"}, {"D", "4"}}},
        {"a key written twice keeps its last value and first place",
         "[qel]\r\nA=1\r\n",
         {{"N", "first"}, {"A", "x"}, {"n", "second"}}},
        {"the first of two equal keys is the one changed", "[qel]\r\nk=1\r\nK=2\r\n", {{"K", "new"}}},
        {"a missing section is added at the end", "[other]\nx=1\n", {{"a", "1"}, {"b", "line\nbreak"}}},
        {"an empty file", "", {{"a", "1"}}},
        {"an unchanged value leaves the line as it was", "[qel]\r\nA =  1\r\n", {{"a", "1"}}},
        {"values that need escapes", "[QEL]\r\nA=1\r\n", {{"A", " lead"}, {"T", "tab\there"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        IniDocument oneByOne = IniDocument::fromBytes(c.file);
        for (const auto &[key, value] : c.writes)
            oneByOne.writeString("qel", key, value);
        IniDocument bulk = IniDocument::fromBytes(c.file);
        bulk.writeStrings("qel", c.writes);
        EXPECT_EQ(bulk.toBytes(), oneByOne.toBytes());
    }
}

TEST(IniBulkTest, AnUnkeepableSectionChangesNothing)
{
    IniDocument document = IniDocument::fromBytes("[qel]\r\nA=1\r\n");
    // The throw must come before any pair is applied, so neither B nor C is written.
    EXPECT_THROW(document.writeStrings("bad]section", {{"B", "2"}, {"C", "3"}}), IniFileError);
    EXPECT_EQ(document.toBytes(), "[qel]\r\nA=1\r\n");
}

TEST(IniBulkTest, AwkwardNamesAreWrittenEscapedInOnePass)
{
    IniDocument document = IniDocument::fromBytes("[qel]\r\nA=1\r\n");
    document.writeStrings("qel", {{"B", "2"}, {"bad=key", "3"}});
    // B keeps its plain form while the name with '=' is written in the @"..." escaped form, in the
    // same call.
    EXPECT_EQ(document.toBytes(), "[qel]\r\nA=1\r\nB=2\r\n@\"bad\\u003dkey\"=3\r\n");
    // The escaped name reads back under a key spelled in another case.
    EXPECT_EQ(IniDocument::fromBytes(document.toBytes()).readString("qel", "BAD=key", ""), "3");
}

} // namespace
