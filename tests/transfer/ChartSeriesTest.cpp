/*
 * Checks that ChartModel reads each series kind from the columns its bindings name, and that
 * ChartRenderer turns the model into Qt chart series. A table of KindCase rows drives one
 * parameterised test. In it, addQuery runs a query through the fixture's connection and the points
 * are compared with expected values. Then render fills a QChart, whose parts are traced back to
 * their model series through SeriesIndexProperty. Further tests cover shapes, visibility, legend,
 * title patterns and failing queries, where the series is kept but holds no points.
 */
#include "platform/ado/EADOError.h"
#include "tests/transfer/ChartFixture.h"
#include "transfer/chart/ChartModel.h"
#include "transfer/chart/ChartRenderer.h"

#include <QBarCategoryAxis>
#include <QChart>
#include <QLineSeries>
#include <QPieSeries>
#include <QScatterSeries>

#include <vector>

namespace {

// One row of the kind table: the bindings name the columns to read, each vector holds one expected
// value per point, and an empty vector means that value is not checked.
struct KindCase
{
    const char *name;
    ChartSeriesKind kind;
    // Column names in the order of the kind's roles; an empty name, as in EmptyXIsPosition, makes
    // x the row position 0, 1, 2.
    ChartBindings bindings;
    std::vector<double> xs;
    std::vector<double> ys;
    // End x of arrows and Gantt tasks, the radius of bubbles.
    std::vector<double> third;
    // End y of arrows, next task of Gantt tasks.
    std::vector<double> fourth;
    // Expected point labels for kinds bound to the name column; x then becomes the position, as
    // the Bar and Pie rows expect 0, 1, 2.
    std::vector<QString> labels;
    // Qt series type expected of the first drawn part.
    QAbstractSeries::SeriesType drawnAs;
    // Number of QAbstractSeries the one model series must become; each case here expects 1.
    int parts;
};

// Every expected value assumes t2, read in x order, gives x 1, 2, 3, y 10, 5, 7.5, x2 2, 3, 4, y2
// 20, 15, 1, name a, b, c and nxt 1, 2, -1. The FastLine row binds X and Y in capitals and still
// expects the same numbers as Line.
const KindCase kindCases[] = {
    {"Line",
     ChartSeriesKind::Line,
     {"x", "y"},
     {1, 2, 3},
     {10, 5, 7.5},
     {},
     {},
     {},
     QAbstractSeries::SeriesTypeLine,
     1},
    {"FastLine",
     ChartSeriesKind::FastLine,
     {"X", "Y"},
     {1, 2, 3},
     {10, 5, 7.5},
     {},
     {},
     {},
     QAbstractSeries::SeriesTypeLine,
     1},
    {"Bar",
     ChartSeriesKind::Bar,
     {"name", "y"},
     {0, 1, 2},
     {10, 5, 7.5},
     {},
     {},
     {"a", "b", "c"},
     QAbstractSeries::SeriesTypeBar,
     1},
    {"HorizLine",
     ChartSeriesKind::HorizLine,
     {"x", "y"},
     {1, 2, 3},
     {10, 5, 7.5},
     {},
     {},
     {},
     QAbstractSeries::SeriesTypeLine,
     1},
    {"Area",
     ChartSeriesKind::Area,
     {"x", "y"},
     {1, 2, 3},
     {10, 5, 7.5},
     {},
     {},
     {},
     QAbstractSeries::SeriesTypeArea,
     1},
    {"Point",
     ChartSeriesKind::Point,
     {"x", "y"},
     {1, 2, 3},
     {10, 5, 7.5},
     {},
     {},
     {},
     QAbstractSeries::SeriesTypeScatter,
     1},
    {"Pie",
     ChartSeriesKind::Pie,
     {"name", "y"},
     {0, 1, 2},
     {10, 5, 7.5},
     {},
     {},
     {"a", "b", "c"},
     QAbstractSeries::SeriesTypePie,
     1},
    {"Arrow",
     ChartSeriesKind::Arrow,
     {"x", "y", "x2", "y2"},
     {1, 2, 3},
     {10, 5, 7.5},
     {2, 3, 4},
     {20, 15, 1},
     {},
     QAbstractSeries::SeriesTypeScatter,
     1},
    {"Bubble",
     ChartSeriesKind::Bubble,
     {"x", "y", "x2"},
     {1, 2, 3},
     {10, 5, 7.5},
     {2, 3, 4},
     {},
     {},
     QAbstractSeries::SeriesTypeScatter,
     1},
    // Tasks lie on rows 0, 1, 2; the task ends are drawn as marks, bars and links as segments.
    {"Gantt",
     ChartSeriesKind::Gantt,
     {"x", "x2", "nxt"},
     {1, 2, 3},
     {0, 1, 2},
     {2, 3, 4},
     {1, 2, -1},
     {},
     QAbstractSeries::SeriesTypeScatter,
     1},
    {"EmptyXIsPosition",
     ChartSeriesKind::Line,
     {"", "y"},
     {0, 1, 2},
     {10, 5, 7.5},
     {},
     {},
     {},
     QAbstractSeries::SeriesTypeLine,
     1},
};

class ChartKindTest : public ChartFixture, public testing::WithParamInterface<KindCase>
{
};

TEST_P(ChartKindTest, SeriesReadsItsBoundColumnsAndDraws)
{
    const KindCase &c = GetParam();
    ChartModel model;
    // The pattern Chart %d numbers this first series 1, which the drawn name checks below.
    const ChartSeries &series =
        model.addQuery(openConnection(), c.kind, "Chart %d", "select * from t2 order by x", c.bindings);
    ASSERT_EQ(series.count(), 3);
    for (int i = 0; i < 3; ++i) {
        const ChartPoint &p = series.points().at(i);
        EXPECT_DOUBLE_EQ(p.x, c.xs[size_t(i)]) << i;
        EXPECT_DOUBLE_EQ(p.y, c.ys[size_t(i)]) << i;
        if (!c.third.empty())
            EXPECT_DOUBLE_EQ(c.kind == ChartSeriesKind::Bubble ? p.radius : p.endX, c.third[size_t(i)]) << i;
        if (!c.fourth.empty())
            EXPECT_DOUBLE_EQ(c.kind == ChartSeriesKind::Gantt ? p.nextTask : p.endY, c.fourth[size_t(i)]) << i;
        if (!c.labels.empty())
            EXPECT_EQ(p.label, c.labels[size_t(i)]);
    }

    QChart chart;
    // Rendering reads the whole model, and with a single series every drawn part must carry index
    // 0.
    ChartRenderer::render(model, chart);
    const QList<QAbstractSeries *> drawn = chart.series();
    ASSERT_EQ(drawn.size(), c.parts);
    EXPECT_EQ(drawn.first()->type(), c.drawnAs);
    EXPECT_EQ(drawn.first()->name(), "Chart 1");
    for (QAbstractSeries *part : drawn)
        EXPECT_EQ(part->property(ChartRenderer::SeriesIndexProperty).toInt(), 0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ChartKindTest, testing::ValuesIn(kindCases),
                         [](const testing::TestParamInfo<KindCase> &info) { return std::string(info.param.name); });

using ChartDrawingTest = ChartFixture;

TEST_F(ChartDrawingTest, KindsDrawTheirOwnShape)
{
    ChartModel model;
    // Bubble reads its radius from x2, the third binding.
    const ChartBindings xy{"x", "y", "x2", "y2"};
    model.addQuery(openConnection(), ChartSeriesKind::HorizLine, "h", "select * from t2", xy);
    model.addQuery(openConnection(), ChartSeriesKind::Pie, "p", "select * from t2", {"name", "y"});
    model.addQuery(openConnection(), ChartSeriesKind::Bubble, "b", "select * from t2", xy);
    model.addQuery(openConnection(), ChartSeriesKind::Bar, "bar", "select * from t2", {"name", "y"});
    QChart chart;
    ChartRenderer::render(model, chart);
    // Buckets the drawn parts by the model index stored on each, so each kind is checked whatever
    // order render added them in.
    QList<QList<QAbstractSeries *>> drawn(4);
    for (QAbstractSeries *part : chart.series())
        drawn[part->property(ChartRenderer::SeriesIndexProperty).toInt()] << part;

    // A horizontal line: one line through the points, joined in the order of their y.
    ASSERT_EQ(drawn[0].first()->type(), QAbstractSeries::SeriesTypeLine);
    // Sorting the points (1,10), (2,5), (3,7.5) by y gives (2,5), (3,7.5), (1,10).
    EXPECT_EQ(static_cast<QLineSeries *>(drawn[0].first())->points(), (QList<QPointF>{{2, 5}, {3, 7.5}, {1, 10}}));

    // Pie slices keep row order: label a comes first, and the third slice holds y 7.5.
    const QList<QPieSlice *> slices = static_cast<QPieSeries *>(drawn[1].first())->slices();
    ASSERT_EQ(slices.size(), 3);
    EXPECT_EQ(slices[0]->label(), "a");
    EXPECT_DOUBLE_EQ(slices[2]->value(), 7.5);

    // Bubble marks grow with their radius.
    const ChartPlotItem *bubbles = plotItemOf(chart, 2);
    ASSERT_NE(bubbles, nullptr);
    ASSERT_EQ(bubbles->marks().size(), 3);
    // Radii 2, 3, 4 from x2 must give strictly growing mark sizes.
    const auto size = [bubbles](int i) { return bubbles->marks().at(i).size; };
    EXPECT_LT(size(0), size(1));
    EXPECT_LT(size(1), size(2));

    QStringList categories;
    // The Bar series puts its labels on a category axis; the categories of any horizontal category
    // axis are taken.
    for (QAbstractAxis *axis : chart.axes(Qt::Horizontal)) {
        if (auto *names = qobject_cast<QBarCategoryAxis *>(axis))
            categories = names->categories();
    }
    EXPECT_EQ(categories, (QStringList{"a", "b", "c"}));
}

TEST_F(ChartDrawingTest, HiddenSeriesAndLegendFollowTheModel)
{
    ChartModel model;
    model.addQuery(openConnection(), ChartSeriesKind::Arrow, "arrows", "select * from t2", {"x", "y", "x2", "y2"});
    model.addQuery(openConnection(), ChartSeriesKind::Line, "line", "select * from t2", {"x", "y"});
    // Hides model series 0, the arrows, whatever number of parts it draws as, while the line
    // series stays shown.
    model.setSeriesVisible(0, false);
    model.setLegendVisible(false);
    QChart chart;
    ChartRenderer::render(model, chart);
    for (QAbstractSeries *part : chart.series()) {
        const bool first = part->property(ChartRenderer::SeriesIndexProperty).toInt() == 0;
        EXPECT_EQ(part->isVisible(), !first);
    }
    EXPECT_FALSE(chart.legend()->isVisible());
}

// A title pattern and the titles the first and second series must get from it.
struct TitleCase
{
    const char *name;
    const char *pattern;
    const char *first;
    const char *second;
};

const TitleCase titleCases[] = {
    {"Numbered", "Chart %d", "Chart 1", "Chart 2"},
    {"FixedText", "Sales", "Sales", "Sales"},
};

class ChartTitleTest : public ChartFixture, public testing::WithParamInterface<TitleCase>
{
};

TEST_P(ChartTitleTest, TitleFollowsThePattern)
{
    ChartModel model;
    model.addQuery(openConnection(), ChartSeriesKind::Line, GetParam().pattern, "select * from t2", {"x", "y"});
    model.addQuery(openConnection(), ChartSeriesKind::Line, GetParam().pattern, "select * from t2", {"x", "y"});
    // Both series share the pattern: %d takes the series' one-based number, while fixed text
    // repeats unchanged.
    EXPECT_EQ(model.series(0).title(), GetParam().first);
    EXPECT_EQ(model.series(1).title(), GetParam().second);
}

INSTANTIATE_TEST_SUITE_P(Patterns, ChartTitleTest, testing::ValuesIn(titleCases),
                         [](const testing::TestParamInfo<TitleCase> &info) { return std::string(info.param.name); });

struct FailureCase
{
    const char *name;
    const char *sql;
    ChartBindings bindings;
};

// One case names a column the result lacks, the other a table that does not exist; both must raise
// EADOError.
const FailureCase failureCases[] = {
    {"UnknownColumn", "select * from t2", {"x", "nosuch"}},
    {"BadQuery", "select * from nosuch", {"x", "y"}},
};

class ChartFailureTest : public ChartFixture, public testing::WithParamInterface<FailureCase>
{
};

TEST_P(ChartFailureTest, SeriesStaysWithoutData)
{
    ChartModel model;
    EXPECT_THROW(
        model.addQuery(openConnection(), ChartSeriesKind::Line, "Chart %d", GetParam().sql, GetParam().bindings),
        EADOError);
    // addQuery throws only after adding the series, so the model still counts one series, with
    // zero points.
    ASSERT_EQ(model.seriesCount(), 1);
    EXPECT_EQ(model.series(0).count(), 0);
}

INSTANTIATE_TEST_SUITE_P(Failures, ChartFailureTest, testing::ValuesIn(failureCases),
                         [](const testing::TestParamInfo<FailureCase> &info) { return std::string(info.param.name); });

} // namespace
