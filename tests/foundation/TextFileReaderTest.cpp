/*
 * Checks that TextFileReader, reading a file piece by piece, builds the same text that
 * TextFiles::decode gives for the whole file. Each ReaderCase is written to a temporary file and
 * read with pieces from 1 to 1024 bytes, so multi-byte characters and byte-order marks are split
 * at every offset. Where a case gives an expected text, that text pins the whole-file decoding as
 * well.
 */
#include "foundation/text/TextFileReader.h"
#include "foundation/text/TextFiles.h"
#include "platform/files/FileError.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace {

struct ReaderCase
{
    const char *name;
    QByteArray bytes;
    // What the whole file reads as, where it is worth saying; else the whole-file decoding is the reference.
    QString text;
};

QByteArray repeated(const QByteArray &part, int times)
{
    QByteArray bytes;
    for (int i = 0; i < times; ++i)
        bytes += part;
    return bytes;
}

// The UTF-8 case repeats characters of one to four bytes, so each piece size splits one of them
// somewhere. The UTF-16 arrays pass a length of 6 because they hold zero bytes, which would end a
// plain C string.
const ReaderCase readerCases[] = {
    {"Empty", "", ""},
    {"Ascii", "id,name\r\n1,x\r\n", "id,name\r\n1,x\r\n"},
    {"Utf8CharactersOfEveryLength", repeated("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80,", 9), {}},
    {"Utf8MarkAndAZeroWidthSpaceAfterIt", "\xEF\xBB\xBF\xEF\xBB\xBFx\xC3\xA9", QChar(0xFEFF) + QString("x\u00e9")},
    {"ZeroWidthSpaceInTheMiddleKept",
     "abc\xEF\xBB\xBF"
     "def",
     "abc" + QString(QChar(0xFEFF)) + "def"},
    {"OneBadByteLateMakesAllWindows1252", repeated("caf\xC3\xA9 ", 5) + "\x80", {}},
    {"Windows1252", "caf\xE9 \x80", "caf\u00e9 \u20ac"},
    {"Utf16LittleEndian",
     QByteArray("\xFF\xFE"
                "a\0\xE9\0",
                6),
     "a\u00e9"},
    {"Utf16BigEndian", QByteArray("\xFE\xFF\0a\0\xE9", 6), "a\u00e9"},
};

class TextFileReaderTest : public testing::TestWithParam<ReaderCase>
{
};

// Piece by piece, whatever the size of the pieces, the text is what reading the whole file gives.
TEST_P(TextFileReaderTest, PiecesReadAsTheWholeFile)
{
    const ReaderCase &c = GetParam();
    TempDir dir;
    put(dir.file("t.txt"), c.bytes);
    const QString whole = TextFiles::decode(c.bytes);
    // A null text means the case pins no decoding; the empty string of the Empty case is not null,
    // so it is still checked.
    if (!c.text.isNull())
        EXPECT_EQ(whole, c.text);
    for (const qsizetype piece : {1, 4, 5, 6, 7, 8, 1024}) {
        SCOPED_TRACE(piece);
        TextFileReader reader(dir.file("t.txt"), piece);
        QString text;
        int pieces = 0;
        // Pieces are appended to text until readMore returns false. Their number may not exceed
        // the byte count, or 1 for an empty file.
        while (reader.readMore(text))
            ++pieces;
        EXPECT_EQ(text, whole);
        // Once the end is reached, a further call must keep returning false.
        EXPECT_FALSE(reader.readMore(text));
        EXPECT_LE(pieces, std::max<qsizetype>(c.bytes.size(), 1));
    }
}

INSTANTIATE_TEST_SUITE_P(Files, TextFileReaderTest, testing::ValuesIn(readerCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(TextFileReader, AskedForMoreItReadsABiggerPiece)
{
    TempDir dir;
    put(dir.file("t.txt"), QByteArray(100, 'x'));
    TextFileReader reader(dir.file("t.txt"), 10);
    QString text;
    ASSERT_TRUE(reader.readMore(text));
    EXPECT_EQ(text.size(), 10);
    // The second argument asks for a bigger piece: after the first 10 bytes, asking for 50 adds 50
    // characters of this ASCII file, 60 in all.
    ASSERT_TRUE(reader.readMore(text, 50));
    EXPECT_EQ(text.size(), 60);
}

TEST(TextFileReader, MissingFileThrows)
{
    TempDir dir;
    // Constructing a reader on a missing file must throw FileError.
    EXPECT_THROW(TextFileReader(dir.file("missing.txt")), FileError);
}

} // namespace
