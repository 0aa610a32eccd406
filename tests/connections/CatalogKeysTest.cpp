/*
 * Checks the catalogue queries that say which columns are primary keys or are referenced by
 * foreign keys. It runs them against a SQLite file through ODBC and, when a server is configured,
 * against a PostgreSQL schema. It also covers the "TABLE COLUMN" lists, the foreign-key pair
 * strings, column listings with type names and P/F/N flags, and a closed connection answering
 * nothing. Each SQLite test opens and fills its own database through openSqlite before querying.
 */
#include "connections/keys/CatalogKeys.h"
#include "tests/connections/TreeFixture.h"
#include "workbench/results/DatasetHelpers.h"

#include <QCoreApplication>

namespace {

using namespace CatalogKeys;

class CatalogKeysTest : public TreeFixture
{
protected:
    // Creates the parent, child and child_view objects in a fresh file under the fixture's folder,
    // so each test starts from the same schema.
    void openSqlite()
    {
        m_connection.setConnectionString(TestDatabases::sqliteOdbcString(m_dir.file("keys.db")));
        m_connection.open();
        run(m_connection, parentChildSchema("parent", "child", "child_view"));
    }

    // Shared by the helper and the tests. The closed-connection test uses its own connection,
    // which is never opened.
    TADOConnection m_connection;
};

// One expected answer for a table and column. "referenced" means another table's foreign key
// points at this column.
struct KeyCase
{
    const char *name;
    const char *table;
    const char *column;
    bool primary;
    bool referenced;
};

// child.parent_id is the referencing side of the foreign key, so it counts as neither primary nor
// referenced. "ID" shows that the column match ignores letter case.
const KeyCase keyCases[] = {
    {"PrimaryAndReferenced", "parent", "id", true, true},
    {"OtherColumn", "parent", "name", false, false},
    {"ReferencingColumnIsNotReferenced", "child", "parent_id", false, false},
    {"ChildPrimary", "child", "id", true, false},
    {"CaseIgnored", "parent", "ID", true, true},
};

// Checks every case twice: through the single-column queries and through ReadKeyColumns, so both
// paths must agree. The prefix lets the same cases run on schema-qualified table names.
void expectKeys(TADOConnection &connection, const QString &prefix)
{
    for (const KeyCase &c : keyCases) {
        const QString table = prefix + c.table;
        EXPECT_EQ(IsPrimaryKeyColumn(connection, c.column, table), c.primary) << c.name;
        EXPECT_EQ(IsForeignKeyColumn(connection, c.column, table), c.referenced) << c.name;
        const KeyColumns keys = ReadKeyColumns(connection, table);
        EXPECT_EQ(keys.isPrimary(c.column), c.primary) << c.name;
        EXPECT_EQ(keys.isReferenced(c.column), c.referenced) << c.name;
    }
}

TEST_F(CatalogKeysTest, KeyColumnsOnSqlite)
{
    openSqlite();
    expectKeys(m_connection, QString());
}

TEST_F(CatalogKeysTest, ListsAndPairsOnSqlite)
{
    openSqlite();
    // Entries are "TABLE COLUMN" in upper case, one per key column, in the order the tables are
    // passed.
    EXPECT_EQ(GetKeyColumnList(m_connection, {"parent", "child"}, PrimaryKeys), QStringList({"PARENT ID", "CHILD ID"}));
    // For parent the foreign-key list gives its referenced id column, not a referencing one.
    EXPECT_EQ(GetKeyColumnList(m_connection, {"parent"}, ForeignKeys), QStringList({"PARENT ID"}));
    // A pair reads "REFERENCED.COLUMN REFERENCING.COLUMN", both upper case.
    EXPECT_EQ(GetForeignKeyPairs(m_connection, {"parent", "child"}), QStringList({"PARENT.ID CHILD.PARENT_ID"}));
}

TEST_F(CatalogKeysTest, ColumnsWithTypesAndFlags)
{
    openSqlite();
    const QStringList tables{"parent", "child"};
    const QStringList primary = GetKeyColumnList(m_connection, tables, PrimaryKeys);
    const QStringList foreign = GetKeyColumnList(m_connection, tables, ForeignKeys);
    // names starts with a stale entry to show the call replaces the lists rather than appending to
    // them.
    QStringList names{"stale"}, types, pflags, fflags;
    GetColumnsWithKeyFlags(m_connection, "parent", names, types, pflags, fflags, primary, foreign,
                           &DatasetHelpers::VarTypeName);
    EXPECT_EQ(names, QStringList({"id", "name", "born"}));
    // The SQLite driver reports varchar as an 8-bit character type, which the type names call CHAR.
    EXPECT_EQ(types, QStringList({"INTEGER ", "CHAR 20", "DATE "}));
    // A flag is "P" or "F" when the column is in the primary or foreign list passed in, and "N"
    // otherwise.
    EXPECT_EQ(pflags, QStringList({"P", "N", "N"}));
    EXPECT_EQ(fflags, QStringList({"F", "N", "N"}));
}

TEST_F(CatalogKeysTest, ClosedConnectionAnswersNothing)
{
    TADOConnection closed;
    EXPECT_FALSE(IsPrimaryKeyColumn(closed, "id", "parent"));
    EXPECT_FALSE(IsForeignKeyColumn(closed, "id", "parent"));
    EXPECT_TRUE(GetKeyColumnList(closed, {"parent"}, PrimaryKeys).isEmpty());
    EXPECT_TRUE(GetForeignKeyPairs(closed, {"parent"}).isEmpty());
    EXPECT_TRUE(ReadKeyColumns(closed, "parent").primary.isEmpty());
}

TEST_F(CatalogKeysTest, KeyColumnsOnPostgresWithOwner)
{
    // The test is skipped unless a PostgreSQL server is configured. server supplies the connection
    // details.
    TEVRANDI_REQUIRE_POSTGRES(server);
    m_connection.setConnectionString(TestDatabases::postgresOdbcString(server));
    m_connection.open();
    // The process id in the schema name keeps concurrent runs apart. A leftover schema of the same
    // name is dropped with cascade first.
    const QString schema = QStringLiteral("keys_%1").arg(QCoreApplication::applicationPid());
    run(m_connection, {"drop schema if exists " + schema + " cascade", "create schema " + schema});
    QStringList statements = parentChildSchema(schema + ".parent", schema + ".child", schema + ".child_view");
    run(m_connection, statements);
    expectKeys(m_connection, schema + ".");
    // The pair string holds no schema prefix, only table and column.
    EXPECT_EQ(GetForeignKeyPairs(m_connection, {schema + ".parent"}), QStringList({"PARENT.ID CHILD.PARENT_ID"}));
    const QStringList primary = GetKeyColumnList(m_connection, {schema + ".parent"}, PrimaryKeys);
    const QStringList foreign = GetKeyColumnList(m_connection, {schema + ".parent"}, ForeignKeys);
    QStringList names, types, pflags, fflags;
    GetColumnsWithKeyFlags(m_connection, schema + ".parent", names, types, pflags, fflags, primary, foreign,
                           &DatasetHelpers::VarTypeName);
    EXPECT_EQ(names, QStringList({"id", "name", "born"}));
    // Unlike the SQLite driver, PostgreSQL reports the name column as VARCHAR.
    EXPECT_EQ(types, QStringList({"INTEGER ", "VARCHAR 20", "DATE "}));
    EXPECT_EQ(pflags, QStringList({"P", "N", "N"}));
    EXPECT_EQ(fflags, QStringList({"F", "N", "N"}));
    // EXPECT failures do not abort the test, so the schema is dropped even when a check above
    // failed.
    run(m_connection, {"drop schema " + schema + " cascade"});
}

} // namespace
