/*
 * Checks the TextFiles read and write helpers on temporary files. The reads are checked for the
 * line ends and byte-order marks they return, the writes for how they create, append or rewrite,
 * and the failures for which ones throw FileError. Each case puts its starting bytes, runs one
 * call, and compares the returned text or the raw contents of the file.
 */
#include "foundation/text/TextFiles.h"
#include "platform/files/FileError.h"
#include "tests/support/TempDir.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

TEST(TextFiles, ReadTextFile)
{
    struct Case
    {
        const char *name;
        std::optional<QByteArray> file;
        QString text;
    };
    // A read turns every line end into CR LF, ends the last line with one, and drops a UTF-8
    // byte-order mark. A missing file reads as an empty string.
    const Case cases[] = {
        {"missing file", std::nullopt, ""},
        {"empty file", "", ""},
        {"last line without line end", "a\r\nb", "a\r\nb\r\n"},
        {"LF line ends", "a\nb\n", "a\r\nb\r\n"},
        {"byte-order mark", "\xEF\xBB\xBFx\r\n", "x\r\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        // A case without bytes makes no file, which is how the missing-file case arises.
        if (c.file)
            put(dir.file("t.txt"), *c.file);
        EXPECT_EQ(TextFiles::ReadTextFile(dir.file("t.txt")), c.text);
    }
}

TEST(TextFiles, ReadFirstLine)
{
    TempDir dir;
    // A missing file gives an empty first line rather than a throw.
    EXPECT_EQ(TextFiles::ReadFirstLine(dir.file("absent")), "");
    put(dir.file("t.txt"), "first\r\nsecond\r\n");
    EXPECT_EQ(TextFiles::ReadFirstLine(dir.file("t.txt")), "first");
}

TEST(TextFiles, Writes)
{
    enum class Op { Text, Line, Append };
    struct Case
    {
        const char *name;
        std::optional<QByteArray> before;
        Op op;
        bool rewrite;
        QByteArray after;
    };
    // Text writes the bytes as given, while Line and AppendTextLine add CR LF after them. Rewrite
    // replaces the old contents; without it the old contents are kept in front.
    const Case cases[] = {
        {"text creates the file", std::nullopt, Op::Text, false, "x"},
        {"text appends", "a", Op::Text, false, "ax"},
        {"text rewrites", "a", Op::Text, true, "x"},
        {"line creates the file", std::nullopt, Op::Line, false, "x\r\n"},
        {"line appends", "a\r\n", Op::Line, false, "a\r\nx\r\n"},
        {"line rewrites", "a\r\n", Op::Line, true, "x\r\n"},
        {"AppendTextLine appends", "a\r\n", Op::Append, false, "a\r\nx\r\n"},
        {"AppendTextLine rewrites", "a\r\n", Op::Append, true, "x\r\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const QString file = dir.file("t.txt");
        if (c.before)
            put(file, *c.before);
        switch (c.op) {
        case Op::Text:
            TextFiles::WriteTextFile(file, "x", c.rewrite);
            break;
        case Op::Line:
            TextFiles::WriteLineToFile(file, "x", c.rewrite);
            break;
        case Op::Append:
            TextFiles::AppendTextLine(file, "x", c.rewrite);
            break;
        }
        EXPECT_EQ(contents(file), c.after);
    }
}

// Readers take a leading U+FEFF for a byte-order mark, so a text that begins with one must still read back whole.
TEST(TextFiles, ALeadingZeroWidthNoBreakSpaceReadsBack)
{
    const QString text = QChar(0xFEFF) + QString("first\r\nsecond\r\n");
    TempDir dir;
    const QString whole = dir.file("whole.txt");
    TextFiles::WriteTextFile(whole, text, true);
    EXPECT_EQ(TextFiles::ReadTextFile(whole), text);
    const QString appended = dir.file("appended.txt");
    // Both appended lines begin with U+FEFF, and the second one must keep it, not only the first.
    TextFiles::WriteLineToFile(appended, QChar(0xFEFF) + QString("first"), false);
    TextFiles::WriteLineToFile(appended, QChar(0xFEFF) + QString("second"), false);
    EXPECT_EQ(TextFiles::readLines(appended),
              (QStringList{QChar(0xFEFF) + QString("first"), QChar(0xFEFF) + QString("second")}));
    // The read has 17 characters against text's 16. The only extra one is the U+FEFF that opens
    // the second line.
    EXPECT_EQ(TextFiles::ReadTextFile(appended).size(), text.size() + 1);
    // A real UTF-8 mark at the start of plain bytes is still dropped on decoding.
    EXPECT_EQ(TextFiles::decode("\xEF\xBB\xBFplain"), "plain");
}

TEST(TextFiles, WriteErrors)
{
    TempDir dir;
    const QString file = dir.file("missing folder/t.txt");
    // An empty file name must not throw.
    EXPECT_NO_THROW(TextFiles::WriteTextFile("", "x", true));
    EXPECT_THROW(TextFiles::WriteTextFile(file, "x", true), FileError);
    EXPECT_THROW(TextFiles::WriteTextFile(file, "x", false), FileError);
    EXPECT_THROW(TextFiles::WriteLineToFile(file, "x", false), FileError);
    // Unlike WriteTextFile and WriteLineToFile, AppendTextLine into a missing folder must not
    // throw.
    EXPECT_NO_THROW(TextFiles::AppendTextLine(file, "x", false));
}

} // namespace
