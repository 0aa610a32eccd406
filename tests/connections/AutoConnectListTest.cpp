/*
 * Checks the helpers that keep the list of connections allowed to open on their own: splitting the
 * stored ";"-joined text, case-insensitive membership, adding and deleting names, and the
 * enciphered "cname" setting they read and write. The last test checks that CheckList ticks list
 * rows.
 */
#include "connections/AutoConnectList.h"
#include "foundation/settings/Cfg.h"
#include "foundation/settings/StoredSecrets.h"
#include "tests/connections/StoreFixture.h"

#include <QListWidget>

namespace {

// One row of the split table: a label printed on failure, the raw stored text, and the names the
// split must give back.
struct SplitCase
{
    const char *name;
    const char *list;
    QStringList names;
};

// Separators at either end or repeated produce no empty names, while a space inside a name is
// kept.
const SplitCase splitCases[] = {
    {"Empty", "", {}},
    {"OneName", "Sales", {"Sales"}},
    {"Joined", "Sales;Stock", {"Sales", "Stock"}},
    {"LeadingSeparator", ";Sales;Stock", {"Sales", "Stock"}},
    {"EmptyParts", ";;Sales;;;Stock;", {"Sales", "Stock"}},
    {"OnlySeparators", ";;;", {}},
    {"InnerBlanksKept", "My db;x", {"My db", "x"}},
};

TEST(AutoConnectList, SplitsAtSemicolonsAndSkipsEmptyParts)
{
    for (const SplitCase &c : splitCases)
        EXPECT_EQ(SplitAutoConnectList(c.list), c.names) << c.name;
}

TEST(AutoConnectList, MembershipIgnoresLetterCase)
{
    EXPECT_TRUE(IsInAutoConnectList(";Sales;Stock", "SALES"));
    EXPECT_TRUE(IsInAutoConnectList("Stock", "stock"));
    EXPECT_FALSE(IsInAutoConnectList(";Sales;Stock", "Sale"));
    EXPECT_FALSE(IsInAutoConnectList("", "Sales"));
    EXPECT_FALSE(IsInAutoConnectList(";;", ""));
}

TEST(AutoConnectList, AddAndDeleteKeepTheOtherNamesAsTyped)
{
    // Adding to an empty list gives ";A", with a leading separator. Adding to "A;b" only appends
    // ";C" and leaves the rest as it was.
    EXPECT_EQ(AutoConnectListAdd("", "A"), ";A");
    EXPECT_EQ(AutoConnectListAdd("A;b", "C"), "A;b;C");
    EXPECT_EQ(AutoConnectListAdd("A;b", "B"), "A;b") << "the same connection is not listed twice";
    // Deleting rebuilds the list with each kept name prefixed by ";": "A;b;C" minus "B" drops "b"
    // and gives ";A;C".
    EXPECT_EQ(AutoConnectListDel("A;b;C", "B"), ";A;C");
    // Both "A" and "a" go, so a delete removes every case-insensitive match, not just the first.
    EXPECT_EQ(AutoConnectListDel(";A;;a;C", "a"), ";C");
    EXPECT_EQ(AutoConnectListDel("A", "A"), "");
    // A name that is not there still comes back in the leading-separator form.
    EXPECT_EQ(AutoConnectListDel("A;B", "X"), ";A;B");
}

class AutoConnectSetting : public StoreFixture
{
};

TEST_F(AutoConnectSetting, IsStoredEncipheredAndReadThroughTheSetting)
{
    EXPECT_FALSE(IsConnectionAllowed("Sales"));
    SaveAutoOpenAdd("Sales");
    SaveAutoOpenAdd("Stock");
    EXPECT_TRUE(IsConnectionAllowed("sales"));
    EXPECT_TRUE(IsConnectionAllowed("STOCK"));
    // The setting holds the enciphered form of the whole joined list, not the plain names.
    EXPECT_EQ(Cfg::GetString("cname"), StoredSecrets::EncryptValue(";Sales;Stock"));

    SaveAutoOpenDel("SALES");
    EXPECT_FALSE(IsConnectionAllowed("Sales"));
    EXPECT_TRUE(IsConnectionAllowed("Stock"));
    EXPECT_EQ(ReadAutoConnectList(), ";Stock");
}

TEST_F(AutoConnectSetting, EmptyOrUndecipherableMeansNoConnection)
{
    // Writing an empty list stores an empty string rather than an enciphered one.
    WriteAutoConnectList("");
    EXPECT_EQ(Cfg::GetString("cname"), QString());
    EXPECT_FALSE(IsConnectionAllowed("Sales"));

    // A value that cannot be deciphered reads as an empty list, so no connection is allowed.
    Cfg::SetString("cname", "damaged!");
    EXPECT_FALSE(IsConnectionAllowed("Sales"));
    EXPECT_EQ(Cfg::GetString("cname"), "damaged!") << "a read leaves the stored value alone";
}

TEST(CheckList, TicksRowsWithExactlyThatCaption)
{
    QListWidget list;
    for (const char *name : {"Sales", "SALES", "Stock"}) {
        auto *item = new QListWidgetItem(name, &list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    // Matching is exact here: "SALES" stays unticked, unlike the case-insensitive list membership
    // above.
    CheckList(&list, "Sales");
    EXPECT_EQ(list.item(0)->checkState(), Qt::Checked);
    EXPECT_EQ(list.item(1)->checkState(), Qt::Unchecked);
    EXPECT_EQ(list.item(2)->checkState(), Qt::Unchecked);
}

} // namespace
