/*
 * Checks that ChartRenderer turns a ChartModel into a QChart that stays readable. A horizontal
 * line joins its points along the vertical axis, and text x values become category labels thinned
 * to a maximum. Very many bars still fill the plot, bubbles of one series share one colour, and a
 * large pie folds its smallest slices into "Other". Arrows and Gantt tasks are painted by one
 * ChartPlotItem each, with a Qt series kept for the legend. Queries run against the fixture's
 * SQLite table t2, and the other models are filled with generated values. The last test connects
 * the model's signals so changes to appearance keep the same series objects.
 */
#include "tests/transfer/ChartFixture.h"
#include "transfer/chart/ChartModel.h"
#include "transfer/chart/ChartRenderer.h"

#include <QAreaSeries>
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QCoreApplication>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QLineSeries>
#include <QPainter>
#include <QPieSeries>
#include <QScatterSeries>
#include <QValueAxis>

namespace {

using ChartReadabilityTest = ChartFixture;

// The values cycle through 1 to 7 as i % 7 + 1, so index 8 gets 2. The model owns the series, and
// it is returned by reference.
ChartSeries &valueSeries(ChartModel &model, ChartSeriesKind kind, int count)
{
    auto series = std::make_unique<ChartSeries>(kind, QStringLiteral("s"));
    for (int i = 0; i < count; ++i)
        series->addValue(i % 7 + 1);
    return model.addSeries(std::move(series));
}

// Gives the first axis of the given orientation that casts to Axis, and nullptr when there is
// none.
template <typename Axis> Axis *axisOf(QChart &chart, Qt::Orientation orientation)
{
    for (QAbstractAxis *axis : chart.axes(orientation))
        if (auto *found = qobject_cast<Axis *>(axis))
            return found;
    return nullptr;
}

// A horizontal line runs along the vertical axis: rows ordered by x are joined in the order of their y.
TEST_F(ChartReadabilityTest, AHorizontalLineJoinsItsPointsUpTheVerticalAxis)
{
    ChartModel model;
    model.addQuery(openConnection(), ChartSeriesKind::HorizLine, "h", "select * from t2 order by x", {"x", "y"});
    QChart chart;
    ChartRenderer::render(model, chart);
    ASSERT_EQ(chart.series().size(), 1);
    auto *line = qobject_cast<QLineSeries *>(chart.series().first());
    ASSERT_NE(line, nullptr);
    // The points keep their own x and y but are joined in order of rising y, so b (2, 5) comes
    // first and a (1, 10) comes last.
    EXPECT_EQ(line->points(), (QList<QPointF>{{2, 5}, {3, 7.5}, {1, 10}}));
    const auto *across = axisOf<QValueAxis>(chart, Qt::Horizontal);
    const auto *up = axisOf<QValueAxis>(chart, Qt::Vertical);
    ASSERT_TRUE(across && up);
    // Each axis reaches past the smallest and the largest coordinate on its side.
    EXPECT_TRUE(across->min() < 1 && across->max() > 3);
    EXPECT_TRUE(up->min() < 5 && up->max() > 10);
}

// Values given alone (an opened chart file) lie across, at positions up the vertical axis.
TEST_F(ChartReadabilityTest, AHorizontalLineOfManyValuesIsOneLineAcross)
{
    ChartModel model;
    valueSeries(model, ChartSeriesKind::HorizLine, 100000);
    QChart chart;
    ChartRenderer::render(model, chart);
    ASSERT_EQ(chart.series().size(), 1);
    auto *line = qobject_cast<QLineSeries *>(chart.series().first());
    ASSERT_NE(line, nullptr);
    ASSERT_EQ(line->count(), 100000);
    // A value alone goes across and its index goes up: index 1 holds 1 % 7 + 1 = 2, and index
    // 99999 holds 99999 % 7 + 1 = 5.
    EXPECT_EQ(line->at(1), QPointF(2, 1));
    EXPECT_EQ(line->at(99999), QPointF(99999 % 7 + 1, 99999));
    // The line series draws this chart alone, so no plot item is added for it.
    EXPECT_EQ(plotItemOf(chart, 0), nullptr);
}

class ManyBars : public ChartFixture, public testing::WithParamInterface<ChartSeriesKind>
{
};

// Bars far thinner than a pixel still cover the plot as their values do: about 4/7.3 of it here.
TEST_P(ManyBars, FillThePlotAsTheirValuesDo)
{
    ChartModel model;
    valueSeries(model, GetParam(), 100000);
    QGraphicsScene scene;
    // Once added, the chart belongs to the scene; the size gives the plot area enough pixels to
    // measure.
    auto *chart = new QChart;
    scene.addItem(chart);
    chart->resize(800, 600);
    ChartRenderer::render(model, *chart);
    // Activating the layout and handling pending events lays out plotArea and the plot item before
    // the scene is painted.
    chart->layout()->activate();
    QCoreApplication::processEvents();
    const ChartPlotItem *item = plotItemOf(*chart, 0);
    ASSERT_NE(item, nullptr);
    // Only pixels of exactly the first bar's colour count as covered.
    const QRgb colour = item->bars().first().colour.rgb();
    QImage image(800, 600, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    scene.render(&painter, QRectF(0, 0, 800, 600), QRectF(0, 0, 800, 600));
    painter.end();
    const QRect area = chart->plotArea().toRect();
    // Makes sure the plot area is large enough for the ratio to mean something.
    ASSERT_GT(area.width() * area.height(), 10000);
    qint64 filled = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            filled += image.pixel(x, y) == colour ? 1 : 0;
    // The values 1 to 7 average 4 against an axis reaching about 7.3, about 0.55 of the height, so
    // 0.4 leaves a margin.
    EXPECT_GT(double(filled) / (double(area.width()) * area.height()), 0.4);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ManyBars, testing::Values(ChartSeriesKind::Bar), [](const auto &) { return "Bar"; });

struct LabelCase
{
    const char *name;
    ChartSeriesKind kind;
};

class TextXLabels : public ChartFixture, public testing::WithParamInterface<LabelCase>
{
};

TEST_P(TextXLabels, NameThePositionsOnTheHorizontalAxis)
{
    ChartModel model;
    // With the name column as x, rows a, b and c take positions 0, 1 and 2, so the category "b"
    // ends at 1.
    model.addQuery(openConnection(), GetParam().kind, "t", "select * from t2 order by x", {"name", "y", "x2", "y2"});
    QChart chart;
    ChartRenderer::render(model, chart);
    auto *names = axisOf<QCategoryAxis>(chart, Qt::Horizontal);
    ASSERT_NE(names, nullptr);
    EXPECT_EQ(names->categoriesLabels(), (QStringList{"a", "b", "c"}));
    EXPECT_DOUBLE_EQ(names->endValue("b"), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, TextXLabels,
    testing::Values(LabelCase{"Line", ChartSeriesKind::Line}, LabelCase{"FastLine", ChartSeriesKind::FastLine},
                    LabelCase{"Area", ChartSeriesKind::Area}, LabelCase{"Point", ChartSeriesKind::Point},
                    LabelCase{"Arrow", ChartSeriesKind::Arrow}, LabelCase{"Bubble", ChartSeriesKind::Bubble},
                    LabelCase{"HorizLine", ChartSeriesKind::HorizLine}),
    [](const testing::TestParamInfo<LabelCase> &info) { return std::string(info.param.name); });

TEST_F(ChartReadabilityTest, ManyTextPositionsShowAReadableShareOfTheirNames)
{
    ChartModel model;
    // The recursive query gives 1000 rows named row0 to row999 with y equal to their number.
    model.addQuery(openConnection(), ChartSeriesKind::Line, "t",
                   "with recursive n(i) as (select 0 union all select i + 1 from n where i < 999) "
                   "select 'row' || i as name, i as y from n",
                   {"name", "y"});
    QChart chart;
    ChartRenderer::render(model, chart);
    auto *names = axisOf<QCategoryAxis>(chart, Qt::Horizontal);
    ASSERT_NE(names, nullptr);
    // The names are thinned to at most MaxAxisLabels; a second label of "row25" shows that one
    // name is kept every 25 positions.
    EXPECT_LE(names->count(), ChartRenderer::MaxAxisLabels);
    EXPECT_EQ(names->categoriesLabels().first(), "row0");
    EXPECT_EQ(names->categoriesLabels().at(1), "row25");
}

TEST_F(ChartReadabilityTest, TheBubblesOfOneSeriesShareOneColour)
{
    ChartModel model;
    // The third binding, x2, gives the bubble sizes; the fourth is left empty.
    const ChartBindings bindings{"x", "y", "x2", ""};
    model.addQuery(openConnection(), ChartSeriesKind::Bubble, "one", "select * from t2", bindings);
    model.addQuery(openConnection(), ChartSeriesKind::Bubble, "two", "select * from t2", bindings);
    QChart chart;
    ChartRenderer::render(model, chart);
    QList<QList<QColor>> colours(2);
    for (int index = 0; index < 2; ++index) {
        const ChartPlotItem *item = plotItemOf(chart, index);
        ASSERT_NE(item, nullptr);
        for (const ChartPlotItem::Marks &marks : item->marks())
            colours[index] << marks.colour;
    }
    // x2 holds three different values in t2, so each item has three groups of marks, one for each
    // size.
    ASSERT_EQ(colours[0].size(), 3) << "three sizes";
    EXPECT_EQ(colours[0], QList<QColor>(3, colours[0].first()));
    EXPECT_EQ(colours[1], QList<QColor>(3, colours[1].first()));
    EXPECT_NE(colours[0].first(), colours[1].first());
    // The legend entry has the colour of its bubbles.
    for (QAbstractSeries *part : chart.series())
        EXPECT_EQ(static_cast<QScatterSeries *>(part)->color(),
                  colours[part->property(ChartRenderer::SeriesIndexProperty).toInt()].first());
}

TEST_F(ChartReadabilityTest, BarNamesSitBelowTheBarsBesideOtherSeries)
{
    ChartModel model;
    model.addQuery(openConnection(), ChartSeriesKind::Line, "line", "select * from t2", {"x", "y"});
    model.addQuery(openConnection(), ChartSeriesKind::Bar, "bars", "select * from t2", {"name", "y"});
    QChart chart;
    ChartRenderer::render(model, chart);
    auto *names = axisOf<QBarCategoryAxis>(chart, Qt::Horizontal);
    ASSERT_NE(names, nullptr);
    // Even next to a line series on a value axis, the bar names are placed on an axis at the
    // bottom.
    EXPECT_EQ(names->alignment(), Qt::AlignBottom);
    EXPECT_EQ(names->categories(), (QStringList{"a", "b", "c"}));
}

TEST_F(ChartReadabilityTest, APieOfManySlicesGroupsTheSmallestIntoOne)
{
    ChartModel model;
    ChartSeries &series = valueSeries(model, ChartSeriesKind::Pie, 1000);
    double total = 0;
    for (const ChartPoint &point : series.points())
        total += point.y;
    QChart chart;
    ChartRenderer::render(model, chart);
    const QList<QPieSlice *> slices = static_cast<QPieSeries *>(chart.series().first())->slices();
    // Slices are capped at MaxPieSlices, and the last one, "Other", holds the sum of all the
    // smaller ones.
    ASSERT_EQ(slices.size(), ChartRenderer::MaxPieSlices);
    EXPECT_EQ(slices.last()->label(), "Other");
    double drawn = 0;
    for (const QPieSlice *slice : slices) {
        drawn += slice->value();
        if (slice != slices.last())
            EXPECT_DOUBLE_EQ(slice->value(), 7) << "the largest slices keep their own";
    }
    EXPECT_DOUBLE_EQ(drawn, total);
}

TEST_F(ChartReadabilityTest, ArrowsAndTasksArePaintedByOneItemEach)
{
    ChartModel model;
    model.addQuery(openConnection(), ChartSeriesKind::Arrow, "a", "select * from t2 order by x",
                   {"x", "y", "x2", "y2"});
    model.addQuery(openConnection(), ChartSeriesKind::Gantt, "g", "select * from t2 order by x", {"x", "x2", "nxt"});
    QChart chart;
    ChartRenderer::render(model, chart);
    EXPECT_EQ(chart.series().size(), 2) << "one legend entry each";
    const ChartPlotItem *arrows = plotItemOf(chart, 0);
    const ChartPlotItem *tasks = plotItemOf(chart, 1);
    ASSERT_TRUE(arrows && tasks);
    // Each arrow runs from (x, y) to (x2, y2), and its head is drawn as a mark at (x2, y2).
    EXPECT_EQ(arrows->lines().at(0).lines, (QList<QLineF>{{1, 10, 2, 20}, {2, 5, 3, 15}, {3, 7.5, 4, 1}}));
    EXPECT_EQ(arrows->marks().at(0).points, (QList<QPointF>{{2, 20}, {3, 15}, {4, 1}}));
    // Gantt: the task bars, then the links from a task's end to its next task's start.
    EXPECT_EQ(tasks->lines().at(0).lines, (QList<QLineF>{{1, 0, 2, 0}, {2, 1, 3, 1}, {3, 2, 4, 2}}));
    // Task a's nxt of 1 links the end of a (x2 = 2, row 0) to row 1, and b links to row 2. Task c
    // has a null nxt, so there are only two links.
    EXPECT_EQ(tasks->lines().at(1).lines, (QList<QLineF>{{2, 0, 2, 1}, {3, 1, 3, 2}}));
    // The axes take in the arrows' starts, not only their heads.
    const auto *x = axisOf<QValueAxis>(chart, Qt::Horizontal);
    // The first arrow starts at x = 1, so the axis must go below it.
    EXPECT_LT(x->min(), 1);
}

TEST_F(ChartReadabilityTest, LegendViewAndTicksKeepTheDrawnSeries)
{
    ChartModel model;
    valueSeries(model, ChartSeriesKind::Line, 10);
    valueSeries(model, ChartSeriesKind::Point, 10);
    QChart chart;
    ChartRenderer::render(model, chart);
    // changed renders the whole chart again, while appearanceChanged only applies the appearance
    // to the existing chart.
    QObject::connect(&model, &ChartModel::changed, [&] { ChartRenderer::render(model, chart); });
    QObject::connect(&model, &ChartModel::appearanceChanged, [&] { ChartRenderer::applyAppearance(model, chart); });
    const QList<QAbstractSeries *> before = chart.series();

    model.setLegendVisible(false);
    model.setView3D(true);
    model.setSeriesVisible(1, false);
    // The legend, 3D view and visibility changes reach the chart through appearanceChanged alone,
    // so the series objects stay the same.
    EXPECT_EQ(chart.series(), before);
    EXPECT_FALSE(chart.legend()->isVisible());
    // The 3D view is shown as the chart's drop shadow.
    EXPECT_TRUE(chart.isDropShadowEnabled());
    EXPECT_TRUE(before[0]->isVisible());
    EXPECT_FALSE(before[1]->isVisible());
}

} // namespace
