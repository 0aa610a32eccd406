/*
 * Tests the connection's catalogue queries on every driver: OpenSchema fills a TADODataSet with
 * primary keys, foreign keys or columns, and GetTableNames, GetFieldNames and GetProcedureNames
 * fill a string list. Each test creates its tables through the fixture and reads one schema column
 * down all rows with columnValues. The restriction list gives the table name as its third entry
 * and leaves the first two empty. Names with an underscore, with a quote, or left over from a
 * renamed table must still match only the table asked for.
 */
#include "AdoDatabaseFixture.h"

#include "platform/ado/TADODataSet.h"

namespace {

using SchemaTest = AdoDatabaseTest;

// Walks from first to eof, so the dataset's cursor is left at the end; an empty set gives an empty
// list.
QStringList columnValues(TADODataSet &set, const char *field)
{
    QStringList values;
    for (set.first(); !set.eof(); set.next())
        values << set.fieldByName(field)->asString();
    return values;
}

TEST_P(SchemaTest, KeysColumnsAndNames)
{
    const QString parent = table("parent");
    const QString child = table("child");
    exec(QString("CREATE TABLE %1 (id integer PRIMARY KEY, name varchar(30), price numeric(8,2))").arg(parent));
    exec(QString("CREATE TABLE %1 (id integer PRIMARY KEY, parent_id integer REFERENCES %2(id))").arg(child, parent));

    TADODataSet set;
    // The same dataset object is reused for each OpenSchema call that follows.
    connection.OpenSchema(TSchemaInfo::siPrimaryKeys, {"", "", parent}, set);
    EXPECT_EQ(columnValues(set, "TABLE_NAME"), QStringList{parent});
    EXPECT_EQ(columnValues(set, "COLUMN_NAME"), QStringList{"id"});

    // Foreign keys are asked for by the parent's name, and the row found names the child column
    // that refers to it.
    connection.OpenSchema(TSchemaInfo::siForeignKeys, {"", "", parent}, set);
    EXPECT_EQ(columnValues(set, "PK_TABLE_NAME"), QStringList{parent});
    EXPECT_EQ(columnValues(set, "PK_COLUMN_NAME"), QStringList{"id"});
    EXPECT_EQ(columnValues(set, "FK_TABLE_NAME"), QStringList{child});
    EXPECT_EQ(columnValues(set, "FK_COLUMN_NAME"), QStringList{"parent_id"});

    // Passes null QStrings for the first two restrictions instead of empty ones; both forms are
    // expected to restrict by table alone.
    connection.OpenSchema(TSchemaInfo::siColumns, {QString(), QString(), parent}, set);
    // Columns are listed in the order the table declares them.
    EXPECT_EQ(columnValues(set, "COLUMN_NAME"), (QStringList{"id", "name", "price"}));
    EXPECT_EQ(set.fieldByName("DATA_TYPE")->dataType(), TFieldType::ftWord);
    ASSERT_TRUE(set.Locate("COLUMN_NAME", "name"));
    // The varchar column may report either of two type codes, while the integer column below has
    // one fixed code and a null character length.
    EXPECT_TRUE(QList<qint64>({129, 130}).contains(set.fieldByName("DATA_TYPE")->asInteger()));
    EXPECT_EQ(set.fieldByName("CHARACTER_MAXIMUM_LENGTH")->asInteger(), 30);
    ASSERT_TRUE(set.Locate("COLUMN_NAME", "id"));
    EXPECT_EQ(set.fieldByName("DATA_TYPE")->asInteger(), 3);
    EXPECT_TRUE(set.fieldByName("CHARACTER_MAXIMUM_LENGTH")->isNull());

    QStringList names{"stale"};
    // GetTableNames replaces the list's contents, so the stale entry is gone afterwards.
    connection.GetTableNames(names);
    EXPECT_TRUE(names.contains(parent));
    EXPECT_TRUE(names.contains(child));
    EXPECT_FALSE(names.contains("stale"));
    connection.GetFieldNames(child, names);
    EXPECT_EQ(names, (QStringList{"id", "parent_id"}));
    // Only has to run without throwing; its result is not checked.
    connection.GetProcedureNames(names);
}

// A table without a key has none, also where an index named as its key would be is left from a table since renamed
// (the PostgreSQL driver looks for "<table>_pkey" when the table has no key).
TEST_P(SchemaTest, ATableWithoutAKeyHasNoneWhateverIndexesRemain)
{
    const QString keyless = table("keyless");
    const QString renamed = table("renamed");
    exec(QString("CREATE TABLE %1 (id integer PRIMARY KEY, v varchar(10))").arg(keyless));
    exec(QString("ALTER TABLE %1 RENAME TO %2").arg(keyless, renamed));
    // The keyed table is renamed and a keyless table takes the old name, so an index left under
    // the old name must not be reported as the new table's key.
    exec(QString("CREATE TABLE %1 (id integer, v varchar(10))").arg(keyless));

    TADODataSet set;
    connection.OpenSchema(TSchemaInfo::siPrimaryKeys, {"", "", keyless}, set);
    EXPECT_EQ(columnValues(set, "COLUMN_NAME"), QStringList{});
    connection.OpenSchema(TSchemaInfo::siPrimaryKeys, {"", "", renamed}, set);
    EXPECT_EQ(columnValues(set, "COLUMN_NAME"), QStringList{"id"});
}

TEST_P(SchemaTest, FieldNamesOfUnderscoreTableMatchNoOtherTable)
{
    const QString a = table("a_b");
    const QString b = table("axb");
    // An underscore in the name must match only itself, not any single character as in a LIKE
    // pattern, so axb's column two is not listed.
    exec(QString("CREATE TABLE %1 (one integer)").arg(a));
    exec(QString("CREATE TABLE %1 (two integer)").arg(b));
    QStringList names;
    connection.GetFieldNames(a, names);
    EXPECT_EQ(names, QStringList{"one"});
}

TEST_P(SchemaTest, FieldNamesOfATableWithAQuoteInItsName)
{
    // As the catalogue lists it: the quote is a letter of the name, not the start of a quoted part.
    const QString name = table("dq\"inside");
    // MariaDB quotes with backticks, where a double quote is an ordinary letter; elsewhere the
    // inner double quote is doubled within the quoted name.
    if (isMariaDb())
        exec(QString("CREATE TABLE `%1` (`Mixed Case` integer, `it's` integer)").arg(name));
    else
        exec(QString("CREATE TABLE \"%1\" (\"Mixed Case\" integer, \"it's\" integer)")
                 .arg(QString(name).replace("\"", "\"\"")));
    QStringList names;
    // The name is passed bare, exactly as the catalogue lists it.
    connection.GetFieldNames(name, names);
    EXPECT_EQ(names, (QStringList{"Mixed Case", "it's"}));
}

INSTANTIATE_TEST_SUITE_P(Drivers, SchemaTest, kAllDrivers, driverName);

} // namespace
