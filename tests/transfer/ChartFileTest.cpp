/*
 * Checks saving a chart series to a comma-separated file and loading such files back as series.
 * The tests run under a German default locale, whose decimal comma would clash with the cell
 * separator. Saving writes an X,Y header and one row per point, with the point's index as X.
 * Loading turns each column into a series titled by its header, and a missing or non-numeric cell
 * gives 0. The fixture restores the C locale after each test.
 */
#include "transfer/chart/ChartFile.h"
#include "tests/support/TempDir.h"
#include "transfer/chart/ChartModel.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <vector>

namespace {

// A locale whose decimal separator is the file's cell separator.
class ChartFileTest : public testing::Test
{
protected:
    // German uses the comma as its decimal separator, yet the file must still show "2.5", so
    // reading and writing must not follow the default locale.
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
    // Restored so later tests in the same process see the C locale.
    void TearDown() override { QLocale::setDefault(QLocale::c()); }

    TempDir dir;
};

TEST_F(ChartFileTest, SeriesOfThreePointsOpensAsTwoSeries)
{
    ChartModel model;
    ChartSeries &series = model.addSeries(std::make_unique<ChartSeries>(ChartSeriesKind::Line, "s"));
    for (double y : {10.0, 2.5, -7.0})
        series.addValue(y);
    const QString file = dir.file("points.cvs");
    // Content already in the file checks that saving replaces it instead of appending to it.
    put(file, "old text that is replaced");
    model.saveChart(0, file);
    // The numbers are written with a dot despite the German locale, and 10.0 is written as "10".
    EXPECT_EQ(contents(file), QByteArray("X,Y\r\n0,10\r\n1,2.5\r\n2,-7\r\n"));

    ChartModel opened;
    // The X column becomes a series of its own, so the one saved series opens as two.
    EXPECT_EQ(opened.openChart(file, ChartSeriesKind::Bar), 2);
    ASSERT_EQ(opened.seriesCount(), 2);
    EXPECT_EQ(opened.series(0).title(), "X");
    EXPECT_EQ(opened.series(1).title(), "Y");
    EXPECT_EQ(opened.series(0).kind(), ChartSeriesKind::Bar);
    const std::vector<double> xs{0, 1, 2};
    const std::vector<double> ys{10, 2.5, -7};
    for (int i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(opened.series(0).yValue(i), xs[size_t(i)]);
        EXPECT_DOUBLE_EQ(opened.series(1).yValue(i), ys[size_t(i)]);
        // Points read back have no x of their own: their position is it.
        EXPECT_DOUBLE_EQ(opened.series(1).xValue(i), i);
    }
}

struct ReadCase
{
    const char *name;
    QByteArray text;
    std::vector<QString> titles;
    std::vector<std::vector<double>> values;
};

// In "ShortLineGivesZero" the line "4" has no Y or Z cell, so those series get 0 there. A header
// with no rows gives one empty series, and an empty file gives none.
const ReadCase readCases[] = {
    {"ShortLineGivesZero", "X,Y,Z\r\n1,2,3\r\n4\r\n", {"X", "Y", "Z"}, {{1, 4}, {2, 0}, {3, 0}}},
    {"TextGivesZero", "X,Y\r\nabc,5\r\n", {"X", "Y"}, {{0}, {5}}},
    {"HeaderOnly", "A\n", {"A"}, {{}}},
    {"Empty", "", {}, {}},
};

class ChartFileReadTest : public ChartFileTest, public testing::WithParamInterface<ReadCase>
{
};

TEST_P(ChartFileReadTest, CellsBecomeValues)
{
    const ReadCase &c = GetParam();
    const QString file = dir.file("in.cvs");
    put(file, c.text);
    const auto series = ChartFile::load(file, ChartSeriesKind::Line);
    ASSERT_EQ(series.size(), c.titles.size());
    for (size_t s = 0; s < series.size(); ++s) {
        EXPECT_EQ(series[s]->title(), c.titles[s]);
        // ASSERT stops the loop below from indexing past the expected values.
        ASSERT_EQ(size_t(series[s]->count()), c.values[s].size());
        for (int i = 0; i < series[s]->count(); ++i)
            EXPECT_DOUBLE_EQ(series[s]->yValue(i), c.values[s][size_t(i)]);
    }
}

INSTANTIATE_TEST_SUITE_P(Files, ChartFileReadTest, testing::ValuesIn(readCases),
                         [](const testing::TestParamInfo<ReadCase> &info) { return std::string(info.param.name); });

// A missing file gives an empty vector instead of throwing.
TEST_F(ChartFileTest, MissingFileGivesNoSeries)
{
    EXPECT_TRUE(ChartFile::load(dir.file("none.cvs"), ChartSeriesKind::Line).empty());
}

} // namespace
