// The history rows as the model keeps them: whole rows in and out unchanged, staged rows hidden until published,
// texts intact after most rows are removed, and sorting by a text column.
#include "workbench/history/HistoryModel.h"
#include "workbench/history/HistoryFilterProxy.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// One row to round-trip, together with the name of its test instance.
struct ShapeCase
{
    const char *name;
    HistoryModel::Row row;
};

// Sub-item counts of 0, 3, 5 and 7, null versus empty strings, an image index of -1, and a
// non-ASCII UTF-8 statement ending in CRLF must each come back unchanged.
const ShapeCase shapeCases[] = {
    {"FiveSubItems", {"12.03.2024 10:00:00", {"select 1", "SELECT", "1 rows", "local", "00:00:00.001"}, 47}},
    {"NoSubItems", {"caption only", {}, 3}},
    {"FewerSubItems", {"c", {"insert into t values (1)", "INSERT", "1 rows"}, 60}},
    {"MoreSubItems", {"c", {"a", "b", "c", "d", "e", "f", "g"}, 1}},
    {"EmptyAndNullTexts", {QString(), {QString(), "", QString(), "x", ""}, -1}},
    {"NonAsciiStatement", {"c", {QString::fromUtf8("select '\xC3\xA4\xF0\x9F\x98\x80'\r\n"), "SELECT"}, 47}},
};

class HistoryModelShapeTest : public testing::TestWithParam<ShapeCase>
{
};

TEST_P(HistoryModelShapeTest, RowsComeBackAsTheyWent)
{
    const HistoryModel::Row &given = GetParam().row;
    // Both ways in, one append at a time and setRows, are checked. A neighbour row sits in front
    // so the tested row is at index 1.
    for (const bool appended : {false, true}) {
        SCOPED_TRACE(appended ? "appended" : "set");
        HistoryModel model;
        const HistoryModel::Row other{"other", {"select 2", "SELECT"}, 47};
        if (appended) {
            model.append(other);
            model.append(given);
        } else {
            model.setRows({other, given});
        }
        ASSERT_EQ(model.rowCount(), 2);
        const HistoryModel::Row back = model.row(1);
        EXPECT_EQ(back.caption, given.caption);
        EXPECT_EQ(back.subItems, given.subItems);
        EXPECT_EQ(back.imageIndex, given.imageIndex);
        EXPECT_EQ(model.row(0).subItems, other.subItems);
        // Column 0 shows the caption and column n shows sub-item n - 1. Columns beyond the given
        // sub-items are expected to show what subItem returns for them.
        for (int column = 0; column < HistoryModel::ColumnCount; ++column) {
            const QString expected = column == 0 ? given.caption : given.subItem(column - 1);
            EXPECT_EQ(model.data(model.index(1, column), Qt::DisplayRole).toString(), expected) << column;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, HistoryModelShapeTest, testing::ValuesIn(shapeCases),
                         [](const testing::TestParamInfo<ShapeCase> &info) { return info.param.name; });

// Every 97th statement is 5000 characters long, with a letter chosen by i % 26. For example, i =
// 97 gives 'a' + 19, which is 't'. All other statements are short.
QString statementOf(int i)
{
    return i % 97 == 0 ? QStringLiteral("insert into t values ('%1')").arg(QString(5000, QChar(u'a' + i % 26)))
                       : QStringLiteral("insert into t values (%1)").arg(i);
}

// Row i gets the caption "10:00:" followed by i / 1000, a result of i % 3 rows, connection "a"
// when i is odd and "b" when even, and image 60.
void stageRows(HistoryModel &model, int count)
{
    for (int i = 0; i < count; ++i)
        model.stage(statementOf(i), QStringLiteral("10:00:%1").arg(i / 1000), "INSERT",
                    QStringLiteral("%1 rows").arg(i % 3), i % 2 ? "a" : "b", "00:00:00.000", 60);
}

TEST(HistoryModel, StagedRowsReachTheViewsInOneInsertion)
{
    HistoryModel model;
    model.append({"first", {"select 0"}, 47});
    QSignalSpy inserts(&model, &QAbstractItemModel::rowsInserted);
    stageRows(model, 1000);
    // Staged rows are neither counted in rowCount nor signalled until publish.
    EXPECT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.stagedCount(), 1000);
    EXPECT_TRUE(inserts.isEmpty());
    model.publish();
    ASSERT_EQ(inserts.count(), 1);
    // The second and third signal arguments are the first and last inserted rows: 1 and 1000,
    // after the row that was already there.
    EXPECT_EQ(inserts.at(0).at(1).toInt(), 1);
    EXPECT_EQ(inserts.at(0).at(2).toInt(), 1000);
    ASSERT_EQ(model.rowCount(), 1001);
    EXPECT_EQ(model.row(1000).subItem(0), statementOf(999));
    // The last staged row is i = 999, which is odd, so its connection is "a".
    EXPECT_EQ(model.row(1000).subItem(3), "a");
}

TEST(HistoryModel, RowsLeftAfterRemovingMostKeepTheirTexts)
{
    struct Case
    {
        const char *name;
        std::function<bool(int)> removed;
    };
    // Patterns from keeping one row in ten down to removing every row, so the remaining texts are
    // checked after each kind of removal.
    const Case cases[] = {
        {"all but every tenth", [](int i) { return i % 10 != 0; }},
        {"the first nine tenths", [](int i) { return i < 9000; }},
        {"all but the last", [](int i) { return i != 9999; }},
        {"every one", [](int) { return true; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        HistoryModel model;
        stageRows(model, 10000);
        model.publish();
        QList<int> remove;
        QList<int> kept;
        // Splits the indices into those to remove and those expected to remain, both in ascending
        // order.
        for (int i = 0; i < 10000; ++i)
            (c.removed(i) ? remove : kept).append(i);
        model.removeRowList(remove);
        ASSERT_EQ(model.rowCount(), kept.size());
        for (int r = 0; r < kept.size(); ++r) {
            const int i = kept.at(r);
            const HistoryModel::Row row = model.row(r);
            ASSERT_EQ(row.subItem(0), statementOf(i)) << i;
            ASSERT_EQ(row.caption, QStringLiteral("10:00:%1").arg(i / 1000)) << i;
            ASSERT_EQ(row.subItem(2), QStringLiteral("%1 rows").arg(i % 3)) << i;
            ASSERT_EQ(row.subItem(3), i % 2 ? "a" : "b") << i;
        }
        // The model goes on taking rows after the rewrite.
        model.append({"last", {"select 9"}, 47});
        EXPECT_EQ(model.row(model.rowCount() - 1).subItem(0), "select 9");
    }
}

TEST(HistoryModel, SortingByTheStatementFollowsTheText)
{
    HistoryModel model;
    // Row "4" has no statement. The expected order puts that empty text first, then "Select A",
    // "select b" and "select c".
    model.setRows({{"1", {"select b"}, 47}, {"2", {"Select A"}, 47}, {"3", {"select c"}, 47}, {"4", {}, 47}});
    HistoryFilterProxy proxy;
    proxy.setSourceModel(&model);
    proxy.sort(HistoryModel::SqlText, Qt::AscendingOrder);
    QStringList order;
    for (int r = 0; r < proxy.rowCount(); ++r)
        order.append(proxy.index(r, HistoryModel::Timestamp).data().toString());
    EXPECT_EQ(order, QStringList({"4", "2", "1", "3"}));
}

} // namespace
