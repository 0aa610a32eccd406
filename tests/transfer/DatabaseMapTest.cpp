/*
 * Checks DatabaseMap, which lays out one box per table in rows, orders tables so related ones sit
 * together, and turns "TABLE.COLUMN TABLE.COLUMN" foreign-key pairs into relations between box
 * indexes. It also checks DataMapScene, which draws those boxes and one line per relation, and
 * TDataMapForm, which loads a stored connection and saves the drawing as an image. The layout and
 * relation tests fill DatabaseMap's Arr and FK by hand. The server tests create a customers,
 * orders and order_lines schema and check boxes, lines, key icons and the saved picture.
 */
#include "transfer/map/DatabaseMap.h"
#include "connections/ConnectionStore.h"
#include "platform/ado/TADOConnection.h"
#include "platform/ado/TADOQuery.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestDatabases.h"
#include "tests/support/TestServices.h"
#include "transfer/map/DataMapScene.h"
#include "transfer/map/TDataMapForm.h"
#include "transfer/map/TableBoxItem.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGraphicsPathItem>
#include <QGraphicsView>
#include <QImage>
#include <QPainterPath>
#include <gtest/gtest.h>

namespace {

// A layout input, the window width and each table's column count, with the top-left corner
// expected for each box and the expected total height.
struct LayoutCase
{
    const char *name;
    int width;
    QList<int> columnCounts;
    QList<QPoint> topLefts;
    int height;
};

// Boxes are 245 wide and 35 plus 20 per column tall, set 290 apart from x 5, with rows starting at
// y 10. The height adds each row's tallest box plus 30, then 10, and is 0 with no boxes. In the
// narrow case heights 55, 35 and 75 give tops 10, 95 and 160 and a height of 265.
const LayoutCase layoutCases[] = {
    // Below 585 pixels every box starts a row of its own; rows stand 30 pixels apart.
    {"NarrowWindowOneBoxPerRow", 400, {1, 0, 2}, {{5, 10}, {5, 95}, {5, 160}}, 85 + 65 + 105 + 10},
    // After the third box 1000 < 2 * 290 + 585: the fourth box begins the second row, below the tallest box.
    {"ThreeBoxesFillAThousandPixels", 1000, {2, 1, 3, 0}, {{5, 10}, {295, 10}, {585, 10}, {5, 135}}, 125 + 65 + 10},
    // The row still open counts towards the height.
    {"OneOpenRowHasItsHeight", 1200, {1}, {{5, 10}}, 85 + 10},
    {"NoTablesNoHeight", 1000, {}, {}, 0},
};

class MapLayout : public testing::TestWithParam<LayoutCase>
{
};

TEST_P(MapLayout, PlacesBoxesInRowsOfColumns)
{
    const LayoutCase &c = GetParam();
    // LayoutBoxes returns one rectangle per table, in the order of columnCounts.
    const DatabaseMap::Layout layout = DatabaseMap::LayoutBoxes(c.columnCounts, c.width);
    ASSERT_EQ(layout.boxes.size(), c.topLefts.size());
    for (int i = 0; i < layout.boxes.size(); ++i) {
        EXPECT_EQ(layout.boxes[i].topLeft(), c.topLefts[i]) << "box " << i;
        EXPECT_EQ(layout.boxes[i].size(), QSize(245, c.columnCounts[i] * 20 + 35)) << "box " << i;
    }
    EXPECT_EQ(layout.height, c.height);
}

INSTANTIATE_TEST_SUITE_P(Table, MapLayout, testing::ValuesIn(layoutCases),
                         [](const testing::TestParamInfo<LayoutCase> &info) { return info.param.name; });

// Builds a table box model with a name and field list, for tests that set DatabaseMap::Arr
// directly.
DrawTable box(const QString &name, const QStringList &fields)
{
    DrawTable table;
    table.SetTableName(name);
    table.SetFields(fields);
    return table;
}

TEST(MapRelations, FindBoxesWhateverTheLetterCaseAndLeaveOutUnknownTables)
{
    DatabaseMap map;
    map.Arr = {box("parent", {"id", "name"}), box("Child", {"id", "parent_id"})};
    // Each pair names the referenced column first and the referencing column second, in upper case
    // while Arr uses lower and mixed case; "GONE.ID CHILD.ID" names an unknown table and gives no
    // relation.
    map.FK = {"PARENT.ID CHILD.PARENT_ID", "GONE.ID CHILD.ID", "PARENT.NAME CHILD.MISSING"};
    const QList<DatabaseMap::Relation> relations = map.Relations();
    ASSERT_EQ(relations.size(), 2);
    // from and to are indexes into Arr: parent (0) is referenced by Child (1) through parent_id,
    // its column 1.
    EXPECT_EQ(relations[0].from, 0);
    EXPECT_EQ(relations[0].fromColumn, 0);
    EXPECT_EQ(relations[0].to, 1);
    EXPECT_EQ(relations[0].toColumn, 1);
    EXPECT_EQ(relations[1].fromColumn, 1);
    // A known table with an unknown column still gives a relation, with -1 for that column.
    EXPECT_EQ(relations[1].toColumn, -1);
}

TEST(MapRelations, RelatedTablesArePlacedNextToEachOther)
{
    DatabaseMap map;
    map.Arr = {box("a", {"id"}), box("x", {"id"}), box("y", {"id"}), box("b", {"id", "a_id"}), box("c", {"b_id"})};
    map.FK = {"A.ID B.A_ID", "B.ID C.B_ID"};
    // b is joined to both others, so it comes first, then its neighbours, then the unrelated tables.
    EXPECT_EQ(map.placementOrder(), (QList<int>{3, 0, 4, 1, 2}));
    // layout() fills slots in placementOrder, so box 3 takes the first slot and boxes 0 and 4 the
    // next two, 290 pixels apart.
    const DatabaseMap::Layout layout = map.layout(1200);
    EXPECT_EQ(layout.boxes[3].topLeft(), QPoint(5, 10));
    EXPECT_EQ(layout.boxes[0].topLeft(), QPoint(295, 10));
    EXPECT_EQ(layout.boxes[4].topLeft(), QPoint(585, 10));
}

TEST(MapRelations, LinesRunBetweenBoxesFromTheReferencingColumnToTheReferencedBox)
{
    DatabaseMap map;
    QStringList pairs;
    for (int i = 0; i < 12; ++i) {
        map.Arr.append(box(QStringLiteral("t%1").arg(i), {"id", "name", "a_id", "b_id"}));
        // Each table references the next and one far away, so lines cross columns and rows.
        pairs << QStringLiteral("T%1.ID T%2.A_ID").arg((i + 1) % 12).arg(i)
              << QStringLiteral("T%1.ID T%2.B_ID").arg((i * 5 + 3) % 12).arg(i);
    }
    // Twenty-four pairs; (i + 1) % 12 and (i * 5 + 3) % 12 never equal i, so no table references
    // itself.
    map.FK = pairs;
    DataMapScene scene;
    scene.rebuild(map, 1200);
    const DatabaseMap::Layout layout = map.layout(1200);
    const QList<DatabaseMap::Relation> relations = map.Relations();
    // One line per relation, in the same order as Relations(), so line r is checked against
    // relation r.
    ASSERT_EQ(scene.lines().size(), relations.size());
    for (int r = 0; r < relations.size(); ++r) {
        const QPainterPath path = scene.lines()[r]->path();
        const QRect referencing = layout.boxes[relations[r].to];
        const QRect referenced = layout.boxes[relations[r].from];
        const QPointF start = path.pointAtPercent(0);
        const QPointF end = path.pointAtPercent(1);
        // A line starts on the left or right edge of the referencing box (right() + 1, as
        // QRect::right() is one pixel inside), at the middle of the referencing column's row.
        EXPECT_TRUE(start.x() == referencing.left() || start.x() == referencing.right() + 1) << r;
        EXPECT_EQ(start.y(), referencing.top() + DatabaseMap::FirstRowTop +
                                 DatabaseMap::RowHeight * relations[r].toColumn + DatabaseMap::RowHeight / 2)
            << r;
        EXPECT_TRUE(end.x() == referenced.left() || end.x() == referenced.right() + 1) << r;
        // It ends on a side edge of the referenced box, level with the middle of its header.
        EXPECT_EQ(end.y(), referenced.top() + DatabaseMap::HeaderHeight / 2) << r;
        // Between its ends the line crosses no box.
        for (int step = 1; step < 200; ++step) {
            const QPointF point = path.pointAtPercent(step / 200.0);
            // Points within 3 pixels of either end are skipped and each box is shrunk by a pixel,
            // so a line may touch the boxes it leaves and enters.
            if (QLineF(point, start).length() < 3 || QLineF(point, end).length() < 3)
                continue;
            for (const QRect &other : layout.boxes)
                EXPECT_FALSE(other.adjusted(1, 1, -1, -1).contains(point.toPoint()))
                    << "line " << r << " crosses a box at " << point.x() << "," << point.y();
        }
    }
}

TEST(MapInfo, ListsTablesCountAndPairs)
{
    // Table names sit between --- lines, "Count" is followed directly by the table count, and each
    // foreign-key pair follows on its own line.
    EXPECT_EQ(DatabaseMap::BuildMapInfo({"a", "b"}, {"A.ID B.A_ID"}),
              "Tables\n---\na\nb\n---\nCount2\nForeign keys\nA.ID B.A_ID\n");
}

class DatabaseMapOnServer : public testing::Test
{
protected:
    // Runs the statements on one reused query in list order, so referenced tables are created
    // before the tables that reference them.
    static void exec(TADOConnection &connection, const QStringList &statements)
    {
        TADOQuery query;
        query.setConnection(&connection);
        for (const QString &sql : statements) {
            query.setSql(sql);
            query.ExecSQL();
        }
    }

    // customers <- orders <- order_lines, and orders.customer_id: two foreign keys.
    static QStringList schema(const QString &prefix)
    {
        return {QString("create table %1customers (id integer primary key, name varchar(30))").arg(prefix),
                QString("create table %1orders (id integer primary key, customer_id integer references "
                        "%1customers(id), placed date)")
                    .arg(prefix),
                QString("create table %1order_lines (order_id integer references %1orders(id), item varchar(20), "
                        "qty integer)")
                    .arg(prefix)};
    }

    // Returns the index of the scene box whose table name matches exactly, or -1 when none does.
    static int boxOf(const DataMapScene &scene, const QString &table)
    {
        for (int i = 0; i < scene.boxes().size(); ++i) {
            if (scene.boxes()[i]->table().GetTableName() == table)
                return i;
        }
        return -1;
    }

    TempDir dir;
};

TEST_F(DatabaseMapOnServer, SqliteMapFromTheStoredConnectionIsDrawnAndSaved)
{
    const QString file = dir.file("shop.db");
    {
        // The connection goes out of scope at the end of this block, before the form opens the
        // same file through the stored connection.
        TADOConnection connection;
        connection.setConnectionString(TestDatabases::sqliteOdbcString(file));
        connection.open();
        exec(connection, schema(QString()));
    }
    // Stores the file under the name MapShop with the SQLite ODBC driver, so the form's firstBase
    // combo box can offer it.
    SaveConnection("MapShop", file, "", "", "SQLite3 ODBC Driver (SQLite3)", 2, "", "", false, "", "");
    TDataMapForm form;
    form.resize(1000, 600);
    form.show();
    // findText gives -1 when MapShop is not listed, which the next assertion catches.
    form.firstBase->setCurrentIndex(form.firstBase->findText("MapShop"));
    ASSERT_GE(form.firstBase->currentIndex(), 0);
    form.ConnectExecute();

    DataMapScene &scene = *form.scene();
    ASSERT_EQ(scene.boxes().size(), 3);
    EXPECT_EQ(scene.lines().size(), 2);
    const int orders = boxOf(scene, "orders");
    ASSERT_GE(orders, 0);
    const TableBoxItem &item = *scene.boxes()[orders];
    EXPECT_EQ(item.table().GetFields(), QStringList({"id", "customer_id", "placed"}));
    // orders.id is both the primary key of orders and the column order_lines references.
    EXPECT_EQ(item.imageOf(0), TableBoxItem::KeyImage) << "a key column that is also referenced keeps the key icon";
    EXPECT_EQ(item.imageOf(2), TableBoxItem::ColumnImage);
    EXPECT_TRUE(item.table().typeOf(1).startsWith("INTEGER")) << item.table().typeOf(1).toStdString();
    EXPECT_TRUE(form.map().InfoText.contains("Count3"));

    QString asked;
    // Answers the save dialog with a path that has no extension; the test then expects the image
    // at shop.png.
    TestServices::get().answers.saveFileName = [&](const FileDialogSetup &setup) {
        asked = setup.filter;
        return dir.file("shop");
    };
    form.SaveExecute();
    EXPECT_EQ(asked, TDataMapForm::SaveFilter);
    const QImage saved(dir.file("shop.png"));
    ASSERT_FALSE(saved.isNull());
    EXPECT_GE(saved.width(), form.drawingWidth());
    EXPECT_EQ(saved.height(), form.CalcHi());
    EXPECT_GT(form.CalcHi(), 0);
    // Something besides the white ground: the boxes' frames.
    EXPECT_NE(saved.pixel(5, 10), QColor(Qt::white).rgb());
}

TEST_F(DatabaseMapOnServer, PostgresLowerCaseTablesGetTheirRelations)
{
    TEVRANDI_REQUIRE_POSTGRES(server);
    TADOConnection connection;
    connection.setConnectionString(TestDatabases::postgresOdbcString(server));
    connection.open();
    // Tables get a process-id prefix; dropping all three in one statement, referencing tables
    // first, clears any left by an earlier run.
    const QString prefix = QStringLiteral("map%1_").arg(QCoreApplication::applicationPid());
    exec(connection, {"drop table if exists " + prefix + "order_lines, " + prefix + "orders, " + prefix + "customers"});
    exec(connection, schema(prefix));

    DatabaseMap map;
    map.Load(connection, QStringLiteral("Pg"));
    DataMapScene scene;
    scene.rebuild(map, 800);
    const int customers = boxOf(scene, prefix + "customers");
    const int orders = boxOf(scene, prefix + "orders");
    const int lines = boxOf(scene, prefix + "order_lines");
    ASSERT_GE(customers, 0);
    ASSERT_GE(orders, 0);
    ASSERT_GE(lines, 0);
    // Other tables on the server can add relations, so only the two between these three tables are
    // counted.
    int ours = 0;
    for (const DatabaseMap::Relation &relation : map.Relations()) {
        if ((relation.from == customers && relation.to == orders) || (relation.from == orders && relation.to == lines))
            ++ours;
    }
    EXPECT_EQ(ours, 2);
    EXPECT_EQ(scene.boxes()[lines]->table().GetFields(), QStringList({"order_id", "item", "qty"}));
    EXPECT_EQ(scene.boxes()[customers]->imageOf(0), TableBoxItem::KeyImage);
    const QImage picture = scene.picture();
    // The rendered picture must be exactly as tall as the scene's computed map height.
    EXPECT_EQ(picture.height(), scene.mapHeight());
    EXPECT_TRUE(picture.save(dir.file("pg.png")));
    EXPECT_GT(QFileInfo(dir.file("pg.png")).size(), 0);
    exec(connection, {"drop table " + prefix + "order_lines, " + prefix + "orders, " + prefix + "customers"});
}

} // namespace
