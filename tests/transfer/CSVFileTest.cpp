/*
 * Checks a CSV reader and writer that holds a file as lines and answers values by line and column,
 * together with the quoting helpers that split and join records. The value cases write raw bytes
 * to a temporary file and read one cell. They cover line-break styles, quoted separators and line
 * breaks, doubled quotes, byte order marks and other separators. The count cases check the number
 * of lines, RowsCount and Find. The remaining tests cover missing files, negative indexes,
 * separator changes after loading, and round trips through SaveToFile and CsvQuoting::join. The
 * last test checks that three ways of splitting a text agree.
 */
#include "transfer/csv/CSVFile.h"
#include "platform/files/FileError.h"
#include "platform/files/Utf8Text.h"
#include "tests/support/TempDir.h"
#include "tests/transfer/QtPrinters.h"
#include "transfer/csv/CsvQuoting.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string_view>

namespace {

using namespace std::string_view_literals;

// One cell to read: the file's bytes, the separator, and the line and the row, where row is the
// column index passed to GetValue. content is a string_view, so the NUL bytes of the UTF-16 case
// are kept.
struct ValueCase
{
    const char *label;
    std::string_view content; // the file's bytes
    const char *separator;
    int line;
    int row;
    const char *value;
};

// Reading past the last column or line, or from an empty file, gives an empty string, not an
// error. A quote that does not open a value is plain text. The separator string alone decides the
// columns, so with ";" the comma stays inside "a,1".
const ValueCase valueCases[] = {
    {"FirstColumn", "a,b,c\r\n"sv, ",", 0, 0, "a"},
    {"MiddleColumn", "a,b,c\r\n"sv, ",", 0, 1, "b"},
    {"LastColumn", "a,b,c\r\n"sv, ",", 0, 2, "c"},
    {"PastLastColumn", "a,b,c\r\n"sv, ",", 0, 3, ""},
    {"EmptyMiddle", "a,,c\r\n"sv, ",", 0, 1, ""},
    {"EmptyLast", "a,b,\r\n"sv, ",", 0, 2, ""},
    {"NoSeparatorWholeLine", "just text\r\n"sv, ",", 0, 0, "just text"},
    {"NoSeparatorOtherColumn", "just text\r\n"sv, ",", 0, 1, ""},
    {"SecondLineLf", "h1,h2\nx,y\n"sv, ",", 1, 1, "y"},
    {"SecondLineCr", "h1,h2\rx,y\r"sv, ",", 1, 0, "x"},
    {"PastLastLine", "a,b\r\n"sv, ",", 1, 0, ""},
    {"EmptyFile", ""sv, ",", 0, 0, ""},
    {"SemicolonKeepsComma", "a,1;b\r\n"sv, ";", 0, 0, "a,1"},
    {"SemicolonSecond", "a,1;b\r\n"sv, ";", 0, 1, "b"},
    {"QuotedSeparator", "\"a,b\",c\r\n"sv, ",", 0, 0, "a,b"},
    {"QuotedAfterQuoted", "\"a,b\",c\r\n"sv, ",", 0, 1, "c"},
    {"DoubledQuotes", "\"say \"\"hi\"\"\",x\r\n"sv, ",", 0, 0, "say \"hi\""},
    {"QuotedLineBreak", "\"one\r\ntwo\",x\r\nnext,y\r\n"sv, ",", 0, 0, "one\r\ntwo"},
    {"LineAfterQuotedBreak", "\"one\r\ntwo\",x\r\nnext,y\r\n"sv, ",", 1, 0, "next"},
    {"QuoteInsideValueIsText", "5\" disk,x\r\n"sv, ",", 0, 0, "5\" disk"},
    {"QuoteInsideValueNextColumn", "5\" disk,x\r\n"sv, ",", 0, 1, "x"},
    {"Utf8Bom", "\xEF\xBB\xBFname,caf\xC3\xA9\r\n"sv, ",", 0, 1, "caf\xC3\xA9"},
    {"BomThenZeroWidthNoBreakSpace", "\xEF\xBB\xBF\xEF\xBB\xBFname,x\r\n"sv, ",", 0, 0, "\xEF\xBB\xBFname"},
    {"Utf16Bom",
     "\xFF\xFE"
     "a\0,\0b\0\r\0\n\0"sv,
     ",", 0, 1, "b"},
};

class CsvValues : public testing::TestWithParam<ValueCase>
{
};

TEST_P(CsvValues, ReadsLineAndColumn)
{
    const ValueCase &c = GetParam();
    TempDir dir;
    const QString file = dir.file("data.csv");
    // The explicit size keeps the bytes after any NUL, which a plain C-string constructor would
    // cut off.
    put(file, QByteArray(c.content.data(), qsizetype(c.content.size())));
    CSVFile csv(file);
    // Set after construction; the separator test further down shows that lines are split again
    // under the new separator.
    csv.setseparator(QString::fromUtf8(c.separator));
    // Qt's own decoding would drop a leading U+FEFF from the expected text.
    EXPECT_EQ(csv.GetValue(c.line, c.row), Utf8Text::decode(c.value));
}

INSTANTIATE_TEST_SUITE_P(CSVFile, CsvValues, testing::ValuesIn(valueCases),
                         [](const auto &info) { return std::string(info.param.label); });

// count is the number of lines, rowsCount is what RowsCount() gives, and found is the column Find
// gives for find.
struct CountCase
{
    const char *label;
    const char *content;
    int count;
    int rowsCount;
    const char *find;
    int found;
};

// RowsCount reads as the index of the last column: "a,b,c" gives 2, and a quoted comma is not
// counted. Find gives the column of an exact, case-sensitive match, and 0 when there is none, the
// same as a match in the first column. A last line without a break and a blank line inside both
// count as lines.
const CountCase countCases[] = {
    {"ThreeColumns", "a,b,c\r\nx,y,z\r\n", 2, 2, "c", 2},
    {"FindMiddle", "a,b,c\r\n", 1, 2, "b", 1},
    {"FindFirst", "a,b,c\r\n", 1, 2, "a", 0},
    {"FindNothing", "a,b,c\r\n", 1, 2, "zz", 0},
    {"FindIsCaseSensitive", "a,B,c\r\n", 1, 2, "b", 0},
    {"QuotedSeparatorNotCounted", "\"a,b\",c\r\n", 1, 1, "c", 1},
    {"NoLines", "", 0, 0, "a", 0},
    {"LastLineWithoutBreak", "a\r\nb", 2, 0, "a", 0},
    {"BlankLineInside", "a\r\n\r\nb\r\n", 3, 0, "a", 0},
};

class CsvCounts : public testing::TestWithParam<CountCase>
{
};

TEST_P(CsvCounts, CountsAndFinds)
{
    const CountCase &c = GetParam();
    TempDir dir;
    const QString file = dir.file("data.csv");
    put(file, c.content);
    const CSVFile csv(file);
    EXPECT_EQ(csv.Count(), c.count);
    EXPECT_EQ(csv.RowsCount(), c.rowsCount);
    EXPECT_EQ(csv.Find(QString::fromUtf8(c.find)), c.found);
}

INSTANTIATE_TEST_SUITE_P(CSVFile, CsvCounts, testing::ValuesIn(countCases),
                         [](const auto &info) { return std::string(info.param.label); });

// The constructor does not throw on a missing file; it leaves the data empty with the default ","
// separator.
TEST(CSVFile, MissingFileIsEmptyAndNoError)
{
    TempDir dir;
    const CSVFile csv(dir.file("none.csv"));
    EXPECT_EQ(csv.Count(), 0);
    EXPECT_EQ(csv.getsaparator(), ",");
    EXPECT_TRUE(csv.GetValue(0, 0).isEmpty());
}

// A default-constructed CSVFile takes lines through AddValue, here a single one.
TEST(CSVFile, NegativeLineRaisesIndexError)
{
    CSVFile csv;
    csv.AddValue("a,b");
    EXPECT_THROW(csv.GetValue(-1, 0), std::out_of_range);
    EXPECT_THROW(csv.RowsCount(-1), std::out_of_range);
    // A line index past the end gives 0 instead of throwing, unlike a negative one.
    EXPECT_EQ(csv.RowsCount(5), 0);
}

// Unlike the constructor, LoadFromFile throws FileError when the file cannot be read.
TEST(CSVFile, LoadOfUnreadableFileThrows)
{
    TempDir dir;
    CSVFile csv;
    EXPECT_THROW(csv.LoadFromFile(dir.file("none.csv")), FileError);
}

// The writer is destroyed inside its own scope before the same file is opened again for reading.
TEST(CSVFile, ChartFileWrittenAndReadBack)
{
    TempDir dir;
    const QString file = dir.file("chart.csv");
    {
        CSVFile csv(file);
        csv.setseparator(";");
        csv.AddValue("X;Y");
        csv.AddValue("1;2.5");
        csv.AddValue("2;-3");
        csv.SaveToFile(file);
    }
    // Every line ends with CRLF, the last one included.
    EXPECT_EQ(contents(file), "X;Y\r\n1;2.5\r\n2;-3\r\n");
    CSVFile csv(file);
    csv.setseparator(";");
    ASSERT_EQ(csv.RowsCount(), 1);
    QStringList columns;
    // Columns run from 0 through RowsCount inclusive and lines from 0 to Count, so the list is
    // column by column: X, 1, 2, then Y, 2.5, -3.
    for (int row = 0; row <= csv.RowsCount(); ++row) {
        for (int line = 0; line < csv.Count(); ++line)
            columns.append(csv.GetValue(line, row));
    }
    EXPECT_EQ(columns, (QStringList{"X", "1", "2", "Y", "2.5", "-3"}));
}

TEST(CSVFile, EmptySeparatorMeansComma)
{
    CSVFile csv;
    csv.setseparator("");
    EXPECT_EQ(csv.getsaparator(), ",");
}

TEST(CSVFile, SeparatorSetAfterLoadDecidesWhereQuotesOpen)
{
    TempDir dir;
    const QString file = dir.file("semi.csv");
    // With "," the quote after ";" is inside a value; with ";" it opens a value holding a line break.
    put(file, "a;\"x\r\ny\";b\r\nc;d\r\n");
    CSVFile csv(file);
    // With the default comma, the quote after ";" sits inside a value, so the CRLF inside it ends
    // a line, giving 3 lines.
    EXPECT_EQ(csv.Count(), 3);
    csv.setseparator(";");
    // The same loaded text is split again for ";": the quote now opens a value holding the line
    // break, giving 2 lines.
    ASSERT_EQ(csv.Count(), 2);
    EXPECT_EQ(csv.GetValue(0, 1), "x\r\ny");
    EXPECT_EQ(csv.GetValue(1, 1), "d");
}

// The values include an empty one, a lone quote, a leading space, embedded CR and LF, and text
// holding the other separators. They are tried with four separators, including the two-character
// "||".
TEST(CsvQuoting, RoundTripOfAwkwardValues)
{
    const QStringList values{"plain", "with,comma", "say \"hi\"", "two\nlines", "cr\rlf\r\n",
                             "",      "\"",         " lead",      "semi;colon"};
    for (const QString separator :
         {QStringLiteral(","), QStringLiteral(";"), QStringLiteral("\t"), QStringLiteral("||")}) {
        TempDir dir;
        const QString file = dir.file("round.csv");
        {
            CSVFile out;
            out.setseparator(separator);
            out.AddValue(CsvQuoting::join(values, separator));
            out.AddValue(CsvQuoting::join({"last", "row"}, separator));
            out.SaveToFile(file);
        }
        CSVFile in(file);
        in.setseparator(separator);
        ASSERT_EQ(in.Count(), 2) << separator.toStdString();
        // RowsCount is the index of the last column, so 9 values give 8.
        ASSERT_EQ(in.RowsCount(), values.size() - 1) << separator.toStdString();
        for (int i = 0; i < values.size(); ++i)
            EXPECT_EQ(in.GetValue(0, i), values.at(i)) << separator.toStdString() << " column " << i;
        EXPECT_EQ(in.GetValue(1, 1), "row");
    }
}

// Walking a text record by record into reused strings gives what splitting it whole gives.
TEST(CsvQuoting, RecordWalkMatchesTheSplit)
{
    // The texts cover a missing final break, blank lines, "\r\r\n", quotes that do not open a
    // value, an unclosed quote, a doubled separator and a trailing separator.
    const QString texts[] = {"a,b\r\n1,2\r\n",
                             "a,\n,b\n\nlast",
                             "\"x\ny\",\"q\"\"\"\r\n,\r\n",
                             "one",
                             "",
                             "a;b,c\r\r\n",
                             "\"ab\"cd,\"\",\"a,b\"\n",
                             "a\"b,\"x\"\"\"y\"z\r\n\"unclosed,\n",
                             "\"q\"||\"r\"\"\"||s||"};
    for (const QString separator : {QStringLiteral(","), QStringLiteral(";"), QStringLiteral("||")}) {
        for (const QString &text : texts) {
            QList<QStringList> split;
            for (const QString &record : CsvQuoting::splitRecords(text, separator))
                split.append(record.isEmpty() ? QStringList() : CsvQuoting::splitValues(record, separator));
            QList<QStringList> walked;
            QStringList values;
            // count is how many leading entries of values belong to the current record; the list
            // is reused, so entries past count may be left from earlier records.
            qsizetype count = 0;
            for (qsizetype pos = 0; pos < text.size();) {
                // Each call returns the position after the record it read, and the walk ends when
                // that reaches the end of the text.
                pos = CsvQuoting::nextRecordValues(text, pos, separator, values, count);
                walked.append(values.mid(0, count));
            }
            EXPECT_EQ(walked, split) << text.toStdString() << " with " << separator.toStdString();
            // The views of one record stay right while the buffers they may look into serve the next records.
            QList<QStringList> viewed;
            // The views point into text or into unquoted, which holds values that had to be
            // rebuilt. They are copied into strings before the next call reuses those buffers.
            std::vector<QStringView> views;
            QStringList unquoted;
            for (qsizetype pos = 0; pos < text.size();) {
                pos = CsvQuoting::nextRecordViews(text, pos, separator, views, unquoted);
                QStringList record;
                for (const QStringView view : views)
                    record.append(view.toString());
                viewed.append(record);
            }
            EXPECT_EQ(viewed, split) << text.toStdString() << " with " << separator.toStdString();
        }
    }
}

} // namespace
