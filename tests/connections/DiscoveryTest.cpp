/*
 * Tests the data-source discovery helpers: listing user and system ODBC data sources, filling
 * combo boxes and tree views with them or with providers, and reading the names and the location
 * of a tnsnames file. The expected entries (Notes for the user scope; Shop and Ledger for the
 * system scope) assume the data sources that DataSourceEnvironment::ensure sets up. The provider
 * tests need no fixture. TnsFileFixture clears ORACLE_HOME and TNS_ADMIN before each lookup and
 * restores them afterwards, so every case starts with neither variable set. Files are written with
 * put into a per-test TempDir.
 */
#include "connections/discovery/DataSourceFillers.h"
#include "connections/discovery/DataSources.h"
#include "connections/discovery/TORATNSPARSER.h"
#include "tests/connections/DataSourceEnvironment.h"
#include "tests/support/TempDir.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// Before any test of the binary talks to the driver manager, which reads its file paths only once.
class DataSourceFiles : public testing::Environment
{
public:
    // Runs once, before the first test of the binary and before any fixture's SetUp.
    void SetUp() override { DataSourceEnvironment::ensure(); }
};
// The registration happens during static initialisation of this file. Google Test takes ownership
// of the environment object, so it is never deleted here.
testing::Environment *const dataSourceFiles = testing::AddGlobalTestEnvironment(new DataSourceFiles);

class DataSourceFixture : public testing::Test
{
protected:
    // Joins the first two columns of each top-level item with "|", so a whole view can be compared
    // with one QStringList. Child items are not read.
    static QStringList rows(const QTreeWidget &view)
    {
        QStringList texts;
        for (int i = 0; i < view.topLevelItemCount(); ++i)
            texts << view.topLevelItem(i)->text(0) + "|" + view.topLevelItem(i)->text(1);
        return texts;
    }

    // Every entry of the combo in order, including ones added before a fill, so a test can see
    // whether a fill cleared first.
    static QStringList items(const QComboBox &combo)
    {
        QStringList texts;
        for (int i = 0; i < combo.count(); ++i)
            texts << combo.itemText(i);
        return texts;
    }

    TempDir m_dir;
    // Each test asks for the environment again before it touches the data sources, in addition to
    // the global environment's single call.
    void SetUp() override { DataSourceEnvironment::ensure(); }
};

// In the user scope only Notes is listed. The system scope gives Shop before Ledger, so the list
// keeps the order ListDataSources returns and is not sorted. The filter is a substring match on
// either the name or the driver: "Postgre" matches Ledger's driver and "Sho" matches Shop's name.
// "shop" matches nothing, because the match is case-sensitive.
TEST_F(DataSourceFixture, ListsUserAndSystemDataSourcesWithTheirDrivers)
{
    struct Case
    {
        const char *name;
        DataSourceScope scope;
        QString filter;
        QStringList expected;
    };
    const Case cases[] = {
        {"user", DataSourceScope::User, "", {"Notes|SQLite3"}},
        {"system", DataSourceScope::System, "", {"Shop|SQLite3", "Ledger|PostgreSQL Unicode"}},
        {"filter on the driver", DataSourceScope::System, "Postgre", {"Ledger|PostgreSQL Unicode"}},
        {"filter on the name", DataSourceScope::System, "Sho", {"Shop|SQLite3"}},
        {"filter is case-sensitive", DataSourceScope::System, "shop", {}},
    };
    // The case name is streamed into each failure, so a failing row can be told apart.
    for (const Case &c : cases) {
        QStringList found;
        for (const DataSourceInfo &source : ListDataSources(c.scope, c.filter))
            found << source.name + "|" + source.driver;
        EXPECT_EQ(found, c.expected) << c.name;
    }
}

// FillDsnCombo appends without clearing: "kept" stays first, then the system names Shop and
// Ledger, then the user name Notes. The last argument of the scoped fillers clears first when
// true. The user fill with true leaves only Notes, and the system fill with false appends Shop and
// Ledger after it.
TEST_F(DataSourceFixture, DropDownsListSystemThenUserNamesAndClearOnlyWhenAsked)
{
    QComboBox combo;
    combo.addItem("kept");
    FillDsnCombo(&combo, QString());
    EXPECT_EQ(items(combo), (QStringList{"kept", "Shop", "Ledger", "Notes"}));

    FillUserDsnCombo(&combo, QString(), true);
    FillSystemDsnCombo(&combo, QString(), false);
    EXPECT_EQ(items(combo), (QStringList{"Notes", "Shop", "Ledger"}));
}

// The list view is sorted by name across both scopes: Ledger, Notes, Shop. A second
// FillDsnListView call appends rather than replaces, which gives six rows. FillSystemDsnListView
// with true clears first, and its "SQLite3" filter keeps only Shop.
TEST_F(DataSourceFixture, ListViewIsSortedByNameAndFillingTwiceListsTwice)
{
    QTreeWidget view;
    view.setColumnCount(2);
    FillDsnListView(&view, QString());
    EXPECT_EQ(rows(view), (QStringList{"Ledger|PostgreSQL Unicode", "Notes|SQLite3", "Shop|SQLite3"}));
    FillDsnListView(&view, QString());
    EXPECT_EQ(rows(view).size(), 6);
    FillSystemDsnListView(&view, "SQLite3", true);
    EXPECT_EQ(rows(view), (QStringList{"Shop|SQLite3"}));
}

// The combo shows "description (ProgId)", while the list view has the ProgId in column 0 and the
// description in column 1. A filter that is the start of the ProgId ("SQL") still matches. The
// lower-case "sqlite3" still finds the provider in the combo but not in the list, so only the list
// compares case-sensitively.
TEST(ProviderFillers, FilterIsUpperCasedInTheDropDownOnly)
{
    struct Case
    {
        const char *name;
        QString filter;
        bool inCombo;
        bool inList;
    };
    const Case cases[] = {
        {"no filter", "", true, true},
        {"same case", "SQLite3", true, true},
        {"ProgId begins with the filter", "SQL", true, true},
        {"other case", "sqlite3", true, false},
        {"no match", "Oracle", false, false},
    };
    for (const Case &c : cases) {
        QComboBox combo;
        FillProviderCombo(&combo, c.filter);
        // findText returns -1 when the text is absent, hence the >= 0 test.
        EXPECT_EQ(combo.findText("SQLite3 ODBC Driver (SQLite3)") >= 0, c.inCombo) << c.name;
        QTreeWidget view;
        view.setColumnCount(2);
        FillProviderListView(&view, c.filter);
        const auto found = view.findItems("SQLite3", Qt::MatchExactly, 0);
        EXPECT_EQ(!found.isEmpty(), c.inList) << c.name;
        // The guard keeps first() from running on an empty result when a case expects no row.
        if (!found.isEmpty())
            EXPECT_EQ(found.first()->text(1), "SQLite3 ODBC Driver") << c.name;
    }
}

// "stale" must be gone, so the combo is cleared before each fill. The ODBC provider entry must be
// among the fill's results.
TEST(ProviderFillers, DropDownIsSortedAndReplacedOnEachFill)
{
    QComboBox combo;
    combo.addItem("stale");
    FillProviderCombo(&combo, QString());
    QStringList texts;
    for (int i = 0; i < combo.count(); ++i)
        texts << combo.itemText(i);
    // QStringList::sort defaults to case-sensitive order, so the check asks for the same order the
    // combo ends up in.
    QStringList sorted = texts;
    sorted.sort();
    EXPECT_EQ(texts, sorted);
    EXPECT_FALSE(texts.contains("stale"));
    EXPECT_TRUE(texts.contains("ODBC data sources (MSDASQL.1)"));
}

// Names are the text before "=" at the start of an entry, kept in file order. A description, even
// one spread over several lines in nested parentheses, belongs to its entry. Lines starting with #
// and text after a # are ignored. Comma-separated aliases before one "=" give one name each. A
// value without parentheses ends at its line, so IFILE and the following PROD both count. An empty
// text gives no names.
TEST(TnsNames, NamesOfTheFile)
{
    struct Case
    {
        const char *name;
        QString text;
        QStringList expected;
    };
    const Case cases[] = {
        {"name line ending in = with the description below",
         "XE =\n  (DESCRIPTION =\n    (ADDRESS = (PROTOCOL = TCP)(HOST = db)(PORT = 1521))\n"
         "    (CONNECT_DATA = (SERVICE_NAME = XE))\n  )\n",
         {"XE"}},
        {"name and description on one line", "ORCL = (DESCRIPTION = (ADDRESS = (HOST = a)))\n", {"ORCL"}},
        {"file order kept", "B=(D=(x=1))\nA=(D=(x=2))\nC =\n (D=(x=3))\n", {"B", "A", "C"}},
        {"comment lines are not names", "# old = entry\nXE = (D = (x = 1)) # trailing = comment\n", {"XE"}},
        {"several aliases for one description", "sales, sales.world =\n (D=(x=1))\n", {"sales", "sales.world"}},
        {"a plain value ends with its line", "IFILE = /etc/more.ora\nPROD = (D=(x=1))\n", {"IFILE", "PROD"}},
        {"empty file", "", {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TORATNSPARSER::namesOf(c.text), c.expected) << c.name;
}

// SetUp saves both variables and then unsets them. TearDown puts back exactly what was there.
class TnsFileFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        // qgetenv returns a null QByteArray for an unset variable, which is how TearDown tells
        // "unset" apart from "set to empty".
        m_home = qgetenv("ORACLE_HOME");
        m_admin = qgetenv("TNS_ADMIN");
        qunsetenv("ORACLE_HOME");
        qunsetenv("TNS_ADMIN");
    }
    void TearDown() override
    {
        // A variable that was unset before the test is unset again, rather than left set to an
        // empty value.
        m_home.isNull() ? qunsetenv("ORACLE_HOME") : qputenv("ORACLE_HOME", m_home);
        m_admin.isNull() ? qunsetenv("TNS_ADMIN") : qputenv("TNS_ADMIN", m_admin);
    }

    TempDir m_dir;

private:
    QByteArray m_home;
    QByteArray m_admin;
};

// GetTNSFile looks in the TNS_ADMIN directory first, then in ORACLE_HOME/network/admin, and gives
// an empty string when neither yields a file. The file under admin is named TNSNAMES.ORA, and the
// returned path keeps that case.
TEST_F(TnsFileFixture, FindsTheDefaultFile)
{
    QDir().mkpath(m_dir.file("home/network/admin"));
    put(m_dir.file("home/network/admin/tnsnames.ora"), "HOMEDB = (D=(x=1))\n");
    QDir().mkpath(m_dir.file("admin"));
    put(m_dir.file("admin/TNSNAMES.ORA"), "ADMINDB = (D=(x=1))\n");

    // SetUp has cleared both variables, so this is the "nothing set" case.
    EXPECT_EQ(TORATNSPARSER().GetTNSFile(), "") << "neither variable set";

    qputenv("ORACLE_HOME", QFile::encodeName(m_dir.file("home")));
    EXPECT_EQ(TORATNSPARSER().GetTNSFile(), m_dir.file("home/network/admin/tnsnames.ora"))
        << "ORACLE_HOME without a trailing slash";

    qputenv("TNS_ADMIN", QFile::encodeName(m_dir.file("admin")));
    EXPECT_EQ(TORATNSPARSER().GetTNSFile(), m_dir.file("admin/TNSNAMES.ORA")) << "TNS_ADMIN comes first";

    qputenv("TNS_ADMIN", QFile::encodeName(m_dir.file("nowhere")));
    EXPECT_EQ(TORATNSPARSER().GetTNSFile(), m_dir.file("home/network/admin/tnsnames.ora"))
        << "a TNS_ADMIN without the file falls back to ORACLE_HOME";
}

// parse replaces the list, so "old" is dropped. parseadd appends every name, even one already
// present, which is why XE appears twice. parsemix appends only names not yet present, comparing
// without case: "xe" keeps XE out, while PROD is added. A parser on a missing file reports an
// empty path and leaves the list untouched, even through parse.
TEST_F(TnsFileFixture, ParseReplacesAddsAndMerges)
{
    put(m_dir.file("tnsnames.ora"), "XE = (D=(x=1))\nPROD =\n (D=(x=2))\n");
    // The parser is given an explicit path, so the environment variables play no part. It is
    // const, so all three parse methods are callable on a const object.
    const TORATNSPARSER parser(m_dir.file("tnsnames.ora"));

    QStringList list{"old"};
    parser.parse(list);
    EXPECT_EQ(list, (QStringList{"XE", "PROD"}));

    list = {"old", "XE"};
    parser.parseadd(list);
    EXPECT_EQ(list, (QStringList{"old", "XE", "XE", "PROD"}));

    list = {"xe", "other"};
    parser.parsemix(list);
    EXPECT_EQ(list, (QStringList{"xe", "other", "PROD"}));

    const TORATNSPARSER missing(m_dir.file("absent.ora"));
    EXPECT_EQ(missing.GetTNSFile(), "");
    list = {"kept"};
    missing.parse(list);
    missing.parsemix(list);
    EXPECT_EQ(list, (QStringList{"kept"}));
}

} // namespace
