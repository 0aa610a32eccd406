/*
 * Checks the helpers that fill Qt widgets from the connection store: a combo, a list view and a
 * tree. The fixture stores four connections, whose provider texts cover each image kind once, one
 * of them a custom string. Every expected list is built from ListConnections, so the tests follow
 * the store's own order whatever it is. Fills run on widgets that already hold a stale item, to
 * show the contents are replaced. The tree is the exception: there, nodes of names still stored
 * are kept together with their children.
 */
#include "connections/ConnectionFillers.h"
#include "connections/ConnectionStore.h"
#include "connections/ConnectionStrings.h"
#include "tests/connections/StoreFixture.h"

#include <QComboBox>
#include <QListWidget>
#include <QTreeWidget>

namespace {

class ConnectionFillers : public StoreFixture
{
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        // The images test below shows the mapping: Sales gets the Oracle image, Stock SqlServer,
        // Own Custom and archive Database. The lowercase "archive" exercises case handling.
        SaveConnection("Sales", "D", "", "", "Oracle Provider for OLE DB (OraOLEDB.Oracle)", 2, "", "", false, "", "");
        SaveConnection("Stock", "D", "", "", "SQL Server Native Client (SQLNCLI11)", 2, "", "", false, "", "");
        SaveCustomConnection("Own", "DSN=x;", "");
        SaveConnection("archive", "/tmp/a.db", "", "", "SQLite3 ODBC Driver (SQLite3)", 2, "", "", false, "", "");
    }
};

// The store's own order, which every list follows.
QStringList stored()
{
    QStringList names;
    ListConnections(names);
    return names;
}

QStringList comboTexts(const QComboBox &combo)
{
    QStringList texts;
    for (int i = 0; i < combo.count(); ++i)
        texts << combo.itemText(i);
    return texts;
}

QStringList rootTexts(const QTreeWidget &tree)
{
    QStringList texts;
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
        texts << tree.topLevelItem(i)->text(0);
    return texts;
}

TEST_F(ConnectionFillers, ComboListsEveryConnectionWithItsImage)
{
    QComboBox combo;
    combo.addItem("stale");
    // The stale item must be gone and the texts must equal the store's list in order.
    FillConnectionCombo(&combo, "Stock");
    EXPECT_EQ(comboTexts(combo), stored());
    const struct
    {
        const char *name;
        int image;
    } images[] = {{"Sales", ProviderImage::Oracle},
                  {"Stock", ProviderImage::SqlServer},
                  {"Own", ProviderImage::Custom},
                  {"archive", ProviderImage::Database}};
    for (const auto &i : images) {
        const int row = combo.findText(i.name);
        // The image index is kept in ProviderImageRole, and an actual icon is set as well.
        EXPECT_EQ(combo.itemData(row, ProviderImageRole).toInt(), i.image) << i.name;
        EXPECT_FALSE(combo.itemIcon(row).isNull()) << i.name;
    }
}

TEST_F(ConnectionFillers, ComboSelectsTheNamedConnectionElseTheFirst)
{
    const struct
    {
        const char *select;
        const char *expected;
    } cases[] = {{"Stock", "Stock"}, {"ARCHIVE", "archive"}, {"Missing", nullptr}, {"", nullptr}};
    QComboBox combo;
    for (const auto &c : cases) {
        FillConnectionCombo(&combo, c.select);
        EXPECT_EQ(combo.currentText(), c.expected ? QString(c.expected) : stored().first()) << c.select;
    }
}

TEST_F(ConnectionFillers, EmptyStoreSelectsNothing)
{
    // Deleting every stored name empties the store. The fill must then drop the stale item and
    // leave the current index at -1.
    for (const char *name : {"Sales", "Stock", "Own", "archive"})
        DeleteConnection(name);
    QComboBox combo;
    combo.addItem("stale");
    FillConnectionCombo(&combo, "Sales");
    EXPECT_EQ(combo.count(), 0);
    EXPECT_EQ(combo.currentIndex(), -1);
}

TEST_F(ConnectionFillers, ListViewShowsTheFilteredNamesAsUntickedRows)
{
    QListWidget view;
    view.addItem("stale");
    // Filter "S" yields two rows, Sales and Stock. As the store test shows, the filter is a
    // case-sensitive substring match.
    FillConnectionListView(&view, "S");
    ASSERT_EQ(view.count(), 2);
    const QList<QListWidgetItem *> stock = view.findItems("Stock", Qt::MatchExactly);
    ASSERT_EQ(stock.size(), 1);
    EXPECT_EQ(view.findItems("Sales", Qt::MatchExactly).size(), 1);
    // Rows are checkable and start unticked; each also carries its image index.
    EXPECT_EQ(stock[0]->checkState(), Qt::Unchecked);
    EXPECT_EQ(stock[0]->data(ProviderImageRole).toInt(), ProviderImage::SqlServer);
    // An empty filter lists all four names.
    FillConnectionListView(&view, "");
    EXPECT_EQ(view.count(), 4);
}

TEST_F(ConnectionFillers, TreeRootsFollowTheStoreAndKeepTheirChildren)
{
    QTreeWidget tree;
    // A root spelled in another case, with a child, stands for a node the tree built earlier.
    auto *sales = new QTreeWidgetItem(&tree, QStringList("SALES"));
    new QTreeWidgetItem(sales, QStringList("Tables"));
    // A root for a name that is not stored must be removed by the fill.
    new QTreeWidgetItem(&tree, QStringList("Deleted meanwhile"));

    // The "SALES" node is matched without case, kept in place with its child and retitled "Sales".
    // Stored names without a node are appended after it in store order.
    FillConnectionTree(&tree, "");
    QStringList expected = stored();
    expected.removeAll("Sales");
    expected.prepend("Sales");
    EXPECT_EQ(rootTexts(tree), expected) << "the remaining root first, the missing ones appended in store order";
    EXPECT_EQ(tree.topLevelItem(0), sales) << "the node of a stored connection stays";
    EXPECT_EQ(sales->childCount(), 1);
    // The root at index 2 was appended by the fill and still carries the image of its provider.
    EXPECT_EQ(tree.topLevelItem(2)->data(0, ProviderImageRole).toInt(), ProviderImage::Custom);

    DeleteConnection("Stock");
    // On a populated tree the filter "zzz" removes no further roots; only the deleted Stock's root
    // goes.
    FillConnectionTree(&tree, "zzz");
    expected.removeAll("Stock");
    EXPECT_EQ(rootTexts(tree), expected);

    QTreeWidget filtered;
    // On an empty tree the filter applies: the roots are exactly the stored names that contain
    // "a", two here.
    FillConnectionTree(&filtered, "a");
    QStringList withA = stored().filter("a");
    EXPECT_EQ(rootTexts(filtered), withA);
    EXPECT_EQ(withA.size(), 2);
}

} // namespace
