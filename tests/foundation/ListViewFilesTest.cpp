/*
 * Tests ListViewFiles, which writes a QTreeWidget as a tab-separated text file, one line per item,
 * and reads such files back. Saving writes UTF-8 with no byte-order mark and with CRLF line ends.
 * Reading accepts UTF-8 and UTF-16 marks, falls back to Windows-1252, and takes LF, CR or CRLF as
 * line ends. Loading either appends to the items or replaces them, and failures raise FileError.
 */
#include "foundation/text/ListViewFiles.h"
#include "platform/files/FileError.h"
#include "tests/support/TempDir.h"

#include <QFile>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

using Rows = QList<QStringList>;

// Each item is created with the list as parent, so it is appended as a top-level item; the list is
// returned for use inside a call.
QTreeWidget *listOf(const Rows &rows, QTreeWidget *list)
{
    for (const QStringList &row : rows)
        new QTreeWidgetItem(list, row);
    return list;
}

TEST(ListViewFiles, RoundTrip)
{
    struct Case
    {
        const char *name;
        Rows saved;
        QByteArray file;
        Rows loaded;
    };
    // One TAB is written per sub-item, so an empty last sub-item still ends the line with a TAB. A
    // TAB, LF or CRLF inside a text is written unchanged and splits it on reading: "one\r\ntwo"
    // comes back as two rows, the second taking the sub-item "s".
    const Case cases[] = {
        {"caption alone", {{"a"}}, "a\r\n", {{"a"}}},
        {"sub-items", {{"a", "b", "c"}, {"d", "e", "f"}}, "a\tb\tc\r\nd\te\tf\r\n", {{"a", "b", "c"}, {"d", "e", "f"}}},
        {"empty sub-item between", {{"a", "", "b"}}, "a\t\tb\r\n", {{"a", "", "b"}}},
        {"empty last sub-item", {{"a", ""}}, "a\t\r\n", {{"a", ""}}},
        {"TAB inside a sub-item", {{"a", "x\ty"}}, "a\tx\ty\r\n", {{"a", "x", "y"}}},
        {"line break inside a caption", {{"one\r\ntwo", "s"}}, "one\r\ntwo\ts\r\n", {{"one"}, {"two", "s"}}},
        {"bare LF inside a sub-item", {{"a", "x\ny"}}, "a\tx\ny\r\n", {{"a", "x"}, {"y"}}},
        {"empty caption", {{""}, {"b"}}, "\r\nb\r\n", {{""}, {"b"}}},
        {"no items", {}, "", {}},
        {"text beyond ASCII, no byte-order mark",
         {{QString::fromUtf8("Gr\xC3\xB6\xC3\x9F"
                             "e"),
           "\u20ac"}},
         "Gr\xC3\xB6\xC3\x9F"
         "e\t\xE2\x82\xAC\r\n",
         {{QString::fromUtf8("Gr\xC3\xB6\xC3\x9F"
                             "e"),
           "\u20ac"}}},
    };
    TempDir dir;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = dir.file("list.txt");
        QTreeWidget source;
        ListViewFiles::SaveListViewToTabFile(file, listOf(c.saved, &source));
        EXPECT_EQ(contents(file), c.file);
        QTreeWidget target;
        // true clears the list before the rows are added.
        ListViewFiles::LoadListViewFromTabFile(file, &target, true);
        EXPECT_EQ(ListViewFiles::itemRows(&target), c.loaded);
    }
}

TEST(ListViewFiles, ReadsEncodings)
{
    struct Case
    {
        const char *name;
        QByteArray file;
        Rows loaded;
    };
    const Case cases[] = {
        {"UTF-8 byte-order mark", "\xEF\xBB\xBF\xC3\xA9\tb\r\n", {{"\u00e9", "b"}}},
        {"UTF-16 LE byte-order mark",
         QByteArray("\xFF\xFE"
                    "a\0\t\0\xAC\x20\r\0\n\0",
                    12),
         {{"a", "\u20ac"}}},
        {"UTF-16 BE byte-order mark", QByteArray("\xFE\xFF\0a\0\t\0b", 8), {{"a", "b"}}},
        {"Windows-1252 without mark", "\x80\t\xE9\r\n", {{"\u20ac", "\u00e9"}}},
        {"LF and CR line ends", "a\nb\rc", {{"a"}, {"b"}, {"c"}}},
    };
    TempDir dir;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        put(dir.file("in.txt"), c.file);
        // readRows parses the file into rows without a widget.
        EXPECT_EQ(ListViewFiles::readRows(dir.file("in.txt")), c.loaded);
    }
}

TEST(ListViewFiles, LoadAppendsUnlessCleared)
{
    TempDir dir;
    put(dir.file("in.txt"), "new\r\n");
    QTreeWidget list;
    listOf({{"old"}}, &list);
    ListViewFiles::LoadListViewFromTabFile(dir.file("in.txt"), &list, false);
    EXPECT_EQ(ListViewFiles::itemRows(&list), (Rows{{"old"}, {"new"}}));
    ListViewFiles::LoadListViewFromTabFile(dir.file("in.txt"), &list, true);
    EXPECT_EQ(ListViewFiles::itemRows(&list), (Rows{{"new"}}));
}

TEST(ListViewFiles, MissingFileRaises)
{
    TempDir dir;
    QTreeWidget list;
    listOf({{"kept"}}, &list);
    EXPECT_THROW(ListViewFiles::LoadListViewFromTabFile(dir.file("absent.txt"), &list, true), FileError);
    // The error comes before the list is cleared, so its one item stays.
    EXPECT_EQ(list.topLevelItemCount(), 1);
}

TEST(ListViewFiles, FailedSaveNamesTheFileAndKeepsTheOldOne)
{
    TempDir dir;
    QTreeWidget list;
    listOf({{"a", "b"}}, &list);
    const QString missingFolder = dir.file("no such folder/list.txt");
    try {
        ListViewFiles::SaveListViewToTabFile(missingFolder, &list);
        ADD_FAILURE() << "no error raised";
    } catch (const FileError &e) {
        EXPECT_EQ(e.fileName(), missingFolder);
        // The message text carries the path as well.
        EXPECT_TRUE(QString::fromStdString(e.what()).contains(missingFolder));
    }

    // The name leaves no room for the temporary file beside it, so the new content cannot be written.
    const QString old = dir.file(QString(250, u'n'));
    put(old, "old line\r\n");
    EXPECT_THROW(ListViewFiles::SaveListViewToTabFile(old, &list), FileError);
    // The file still holds its old bytes after the failed save.
    EXPECT_EQ(contents(old), "old line\r\n");
}

} // namespace
