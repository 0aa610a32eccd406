/*
 * Checks that connections saved in the store open through the data layer. Each test saves a
 * connection with SaveConnection, then either asks the store for its string or lets
 * SwitchConnection pick it from a combo that FillConnectionCombo filled. It then opens a
 * TADOConnection and runs queries through TADOQuery. The SQLite cases use files in the fixture's
 * temporary directory. The PostgreSQL and MariaDB cases run only when the test-database macros
 * find a server. The switch tests pin the order SwitchConnection keeps: the current name follows
 * the combo only after the open has succeeded.
 */
#include "connections/ConnectionFillers.h"
#include "connections/ConnectionStore.h"
#include "connections/ConnectionSwitch.h"
#include "platform/ado/EADOError.h"
#include "platform/ado/TADOConnection.h"
#include "platform/ado/TADOQuery.h"
#include "platform/ado/TField.h"
#include "tests/connections/StoreFixture.h"
#include "tests/support/TestDatabases.h"

#include <QComboBox>
#include <QFileInfo>

namespace {

// Provider text in the form the store keeps it: a description followed by the driver id in
// parentheses. The strings test shows the id being taken from the last closed group.
const QString sqliteProvider = QStringLiteral("SQLite3 ODBC Driver (SQLite3)");

class ConnectionEndToEnd : public StoreFixture
{
protected:
    // Returns the row count of table t as text. On a database without t the query throws
    // EADOError, and the switch test relies on that to tell the two files apart.
    QString countRows(TADOConnection &connection)
    {
        TADOQuery query;
        query.setConnection(&connection);
        query.setSql("select count(*) as n from t");
        query.open();
        return query.fieldByName("n")->asString();
    }
};

// The stored connection's string, built by the store, opens the file through the data layer.
TEST_F(ConnectionEndToEnd, StoredSqliteConnectionOpensThroughTheDataLayer)
{
    // Each case writes its own file. The third field goes in as the Wa argument. With 0, the built
    // string carries User ID and Password (see the strings test), yet the open must still succeed
    // on a file database.
    const struct
    {
        const char *name;
        const char *file;
        int wa;
    } cases[] = {{"NoAuthentication", "plain.db", 2},
                 {"LoginIgnoredByTheDriver", "login.db", 0},
                 {"FileNameWithQuoteAndBlank", "it's a.db", 2}};
    for (const auto &c : cases) {
        // m_dir is the fixture's temporary directory, so the file is absent before the open, and
        // the final check finds it only if the string named this exact path.
        const QString file = m_dir.file(c.file);
        // Username and password are stored in every case; whether they reach the string depends on
        // the Wa value alone.
        SaveConnection(c.name, file, "user", "secret", sqliteProvider, c.wa, "", "", false, "", "");
        TADOConnection connection;
        // The string comes from the store's builder rather than a test helper, so a quoting error
        // for the apostrophe and blank in "it's a.db" makes the open or the file check fail.
        connection.setConnectionString(GetConnectionString(c.name));
        ASSERT_NO_THROW(connection.open()) << c.name;
        TADOQuery query;
        query.setConnection(&connection);
        query.setSql("create table t (x integer)");
        query.ExecSQL();
        query.setSql("insert into t values (1)");
        // ExecSQL returns the number of rows affected: one insert, one row.
        EXPECT_EQ(query.ExecSQL(), 1);
        EXPECT_EQ(countRows(connection), "1") << c.name;
        connection.close();
        EXPECT_TRUE(QFileInfo::exists(file)) << c.name << ": the database is the stored file, whole";
    }
}

// A server connection: host:port as the data source, the database as the catalogue.
TEST_F(ConnectionEndToEnd, StoredPostgresConnectionOpensThroughTheDataLayer)
{
    // Skips the test unless a PostgreSQL server is configured; server carries host, port, login
    // and database name.
    TEVRANDI_REQUIRE_POSTGRES(server);
    // The data source is host:port and the database goes in the catalogue argument. The lookup
    // below uses "pg" and still finds "Pg", because names compare without case.
    SaveConnection("Pg", QString("%1:%2").arg(server.host).arg(server.port), server.user, server.password,
                   "PostgreSQL ODBC driver (Unicode version) (PostgreSQL Unicode)", 0, "", server.database, false, "",
                   "");
    TADOConnection connection;
    connection.setConnectionString(GetConnectionString("pg"));
    ASSERT_NO_THROW(connection.open());
    TADOQuery query;
    query.setConnection(&connection);
    query.setSql("select current_database() as db");
    query.open();
    EXPECT_EQ(query.fieldByName("db")->asString(), server.database);
}

TEST_F(ConnectionEndToEnd, StoredMariaDbConnectionOpensThroughTheDataLayer)
{
    // Same shape as the PostgreSQL test; database() reports the catalogue the connection opened
    // with.
    TEVRANDI_REQUIRE_MARIADB(server);
    SaveConnection("Maria", QString("%1:%2").arg(server.host).arg(server.port), server.user, server.password,
                   "MariaDB Connector/ODBC(Unicode) (MariaDB Unicode)", 0, "", server.database, false, "", "");
    TADOConnection connection;
    connection.setConnectionString(GetConnectionString("maria"));
    ASSERT_NO_THROW(connection.open());
    TADOQuery query;
    query.setConnection(&connection);
    query.setSql("select database() as db");
    query.open();
    EXPECT_EQ(query.fieldByName("db")->asString(), server.database);
}

TEST_F(ConnectionEndToEnd, SwitchConnectionFollowsTheDropDown)
{
    SaveConnection("First", m_dir.file("first.db"), "", "", sqliteProvider, 2, "", "", false, "", "");
    SaveConnection("Second", m_dir.file("second.db"), "", "", sqliteProvider, 2, "", "", false, "", "");
    QComboBox combo;
    // The fill selects "First", so the first switch opens first.db.
    FillConnectionCombo(&combo, "First");
    TADOConnection connection;
    // An empty current name makes the first switch take whatever the combo shows.
    QString current;

    // SwitchConnection reads the combo's text, opens that connection on the given TADOConnection,
    // and only then writes the name into current.
    SwitchConnection(current, &combo, connection);
    EXPECT_EQ(current, "First");
    EXPECT_TRUE(connection.connected());
    TADOQuery query;
    query.setConnection(&connection);
    query.setSql("create table t (x integer)");
    query.ExecSQL();

    // Choosing the other entry and switching reconnects to second.db, which lacks the table just
    // made in first.db.
    combo.setCurrentIndex(combo.findText("Second"));
    SwitchConnection(current, &combo, connection);
    EXPECT_EQ(current, "Second");
    EXPECT_THROW(countRows(connection), EADOError) << "the second file has no table t";

    connection.close();
    // The choice still matches current, but the connection was closed: the switch reopens it and
    // leaves the name alone.
    SwitchConnection(current, &combo, connection);
    EXPECT_TRUE(connection.connected()) << "the same choice only reopens";
    EXPECT_EQ(current, "Second");
}

TEST_F(ConnectionEndToEnd, FailedOpenKeepsTheCurrentName)
{
    SaveConnection("Good", m_dir.file("good.db"), "", "", sqliteProvider, 2, "", "", false, "", "");
    // A provider whose driver is not installed, so opening this entry fails.
    SaveConnection("Bad", "D", "", "", "No such driver (Tevrandi Missing Driver)", 2, "", "", false, "", "");
    QComboBox combo;
    FillConnectionCombo(&combo, "Good");
    TADOConnection connection;
    QString current;
    SwitchConnection(current, &combo, connection);
    ASSERT_EQ(current, "Good");

    combo.setCurrentIndex(combo.findText("Bad"));
    // The failed open throws EADOError. current keeps the last name that opened, and the
    // connection is left closed rather than still on good.db.
    EXPECT_THROW(SwitchConnection(current, &combo, connection), EADOError);
    EXPECT_EQ(current, "Good");
    EXPECT_FALSE(connection.connected());
}

} // namespace
