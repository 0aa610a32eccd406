/*
 * Tests the schema file layer: category captions and the stems used as file keys, loading a file
 * into settings, writing content and reading it back, name checks, installing the shipped schemas,
 * and running shipped SQL on real engines. A schema file is an INI file with a Schema section of
 * stem-keyed entries such as Table_sql, plus a Plan section. Loading copies these entries into
 * settings keyed by caption, such as Tables_sql. The fixture writes raw bytes into the schemas
 * folder, so tests can feed in files the writer would never produce.
 */
#include "connections/schema/SchemaFile.h"
#include "connections/ConnectionError.h"
#include "connections/schema/SchemaCategories.h"
#include "connections/schema/SchemaSettings.h"
#include "platform/inifile/IniFile.h"
#include "tests/connections/TreeFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

class SchemaFileTest : public TreeFixture
{
protected:
    QString writeRaw(const QString &name, const QByteArray &text)
    {
        // The folder is forced to exist so the file can be opened even before anything else has
        // created it.
        DataDir::ForceFolder(SchemaFile::folder());
        const QString path = SchemaFile::folder() + name;
        QFile file(path);
        // Uses EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in
        // functions that return void.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        return path;
    }
};

// Each index from 1 to 16 has a plural caption whose stem drops the plural ending; 0, and any
// index past the list, fall back to User defined.
TEST(SchemaCategoriesTest, CaptionsAndStems)
{
    const struct
    {
        int k;
        const char *caption;
        const char *stem;
    } cases[] = {{1, "Functions", "Function"},
                 {2, "Tables", "Table"},
                 {3, "Table spaces", "Table space"},
                 {4, "Triggers", "Trigger"},
                 {5, "Packages", "Package"},
                 {6, "Package bodys", "Package body"},
                 {7, "Procedures", "Procedure"},
                 {8, "Users", "User"},
                 {9, "Views", "View"},
                 {10, "Indexes", "Index"},
                 {11, "Synonyms", "Synonym"},
                 {12, "Roles", "Role"},
                 {13, "Sequences", "Sequence"},
                 {14, "User defined", "User defined"},
                 {15, "Events", "Event"},
                 {16, "Foreign keys", "Foreign key"},
                 {0, "User defined", "User defined"},
                 {99, "User defined", "User defined"}};
    for (const auto &c : cases) {
        EXPECT_EQ(SchemaCategories::GetObjName(c.k), c.caption) << c.k;
        EXPECT_EQ(SchemaCategories::GenerateName(SchemaCategories::GetObjName(c.k)), c.stem) << c.k;
    }
    // Key-style names map to stems too: SQLtables gives Table and SQLindexes gives Index, while
    // PackageBodys gives Packagebd and UserDefined gives Userdefined.
    const struct
    {
        const char *in;
        const char *out;
    } names[] = {{"SQLtables", "Table"},
                 {"PackageBodys", "Packagebd"},
                 {"UserDefined", "Userdefined"},
                 {"TableSpaces", "TableSpace"},
                 {"SQLindexes", "Index"}};
    for (const auto &n : names)
        EXPECT_EQ(SchemaCategories::GenerateName(n.in), n.out) << n.in;
}

TEST_F(SchemaFileTest, LoadCopiesTheFileIntoCaptionSettings)
{
    // Key names vary in case, as with tabledirect and PROCDIRECT, and TABLE_NAME feeds the Tables
    // name key; the file has no Delimiter key.
    writeRaw("Test.scm", "[schema]\r\n"
                         "tabledirect=1\r\n"
                         "PROCDIRECT=-2\r\n"
                         "SysTables=0\r\n"
                         "Package body_sql=select a, b; from x where c = 'd,e'\r\n"
                         "Package body_open=1\r\n"
                         "TABLE_NAME=tname\r\n"
                         "Table_sql=select 1\r\n"
                         "Trigger_table=relname\r\n"
                         "[Plan]\r\n"
                         "Explain=explain %s\r\n");
    Cfg::SetString("Views_sql", "left over");
    Cfg::SetBool("Views_open", true);
    ASSERT_TRUE(SchemaFile::LoadSchema("Test.scm"));
    // The name of the loaded file is remembered in the Schema setting.
    EXPECT_EQ(Cfg::GetString(SchemaSettings::Schema), "Test.scm");
    EXPECT_TRUE(Cfg::GetBool(SchemaSettings::TableDirect, false));
    // PROCDIRECT=-2 still reads as true.
    EXPECT_TRUE(Cfg::GetBool(SchemaSettings::ProcDirect, false));
    EXPECT_FALSE(Cfg::GetBool(SchemaSettings::SysTables, true));
    // With no Delimiter key in the file, the delimiter defaults to a semicolon.
    EXPECT_EQ(Cfg::GetString(SchemaSettings::Delimiter), ";");
    // The value keeps its commas, semicolons and quotes whole.
    EXPECT_EQ(Cfg::GetString("Package bodys_sql"), "select a, b; from x where c = 'd,e'");
    EXPECT_TRUE(Cfg::GetBool("Package bodys_open", false));
    EXPECT_EQ(Cfg::GetString("Tables_name"), "tname");
    EXPECT_EQ(Cfg::GetString("Triggers_table"), "relname");
    // The default none is not returned, so loading wrote Tables_table as an empty value even
    // though the file has no Table_table key.
    EXPECT_EQ(Cfg::GetString("Tables_table", "none"), "");
    EXPECT_EQ(Cfg::GetString(SchemaSettings::PlanExplain), "explain %s");
    // A category the file does not mention is emptied.
    EXPECT_EQ(Cfg::GetString("Views_sql"), "");
    EXPECT_FALSE(Cfg::GetBool("Views_open", true));
}

TEST_F(SchemaFileTest, MissingFileChangesNothing)
{
    Cfg::SetString("Tables_sql", "kept");
    // A missing file and an empty name both return false and leave the existing settings
    // untouched.
    EXPECT_FALSE(SchemaFile::LoadSchema("Nothing.scm"));
    EXPECT_FALSE(SchemaFile::LoadSchema(""));
    EXPECT_EQ(Cfg::GetString("Tables_sql"), "kept");
}

TEST_F(SchemaFileTest, TrickyValuesReadBackWhole)
{
    const struct
    {
        const char *name;
        QString value;
    } cases[] = {
        {"Commas", "select a, b, c from t"},
        {"Semicolons", "delete from t; select 1;"},
        {"Long", QString("select '") + QString(5000, 'x') + "' from t"},
        {"MultiLine", "select a\r\n  from t\n where b = 1"},
        {"Blanks", "  padded  "},
        {"LooksEscaped", "@\"not escaped\""},
    };
    // Each value goes through write and read as a category's SQL and as the description; blanks,
    // line breaks, 5000 characters and a leading @ with quotes must all come back unchanged.
    for (const auto &c : cases) {
        SchemaFile::Content content;
        content.categories[1].sql = c.value;
        content.description = c.value;
        // folder() is joined directly to the name, so it ends with a separator.
        const QString file = SchemaFile::folder() + c.name + ".scm";
        SchemaFile::write(file, content);
        const SchemaFile::Content back = SchemaFile::read(file);
        EXPECT_EQ(back.categories[1].sql, c.value) << c.name;
        EXPECT_EQ(back.description, c.value) << c.name;
    }
}

TEST_F(SchemaFileTest, WriteKeepsOtherKeysAndUsesStemKeys)
{
    // A comment line and a key the writer knows nothing about must survive the write.
    const QString path = writeRaw("Keep.scm", "; my notes\r\n[Schema]\r\nCustom=stays\r\nTable_sql=old\r\n");
    SchemaFile::Content content;
    // categories[5] is the sixth category, Package bodys, so it is stored under Package body_sql.
    content.categories[5].sql = "select body";
    // categories[2] is Table spaces, so it is stored as Table space_open=1.
    content.categories[2].open = true;
    content.delimiter = "go";
    // Finds the Triggers slot by its caption rather than by a fixed index.
    for (int k = 1; k <= SchemaCategories::Count; ++k) {
        if (SchemaCategories::GetObjName(k) == "Triggers")
            content.categories[size_t(k - 1)].table = "relname";
    }
    SchemaFile::write(path, content);
    const IniFile file(path);
    // Only a category that names its table gets the key.
    EXPECT_EQ(file.readString("Schema", "Trigger_table", ""), "relname");
    EXPECT_EQ(file.readString("Schema", "Table_table", "absent"), "absent");
    EXPECT_EQ(file.readString("Schema", "Custom", ""), "stays");
    // The stale Table_sql is overwritten with the empty SQL of categories[1] instead of being
    // kept.
    EXPECT_EQ(file.readString("Schema", "Table_sql", "x"), "");
    EXPECT_EQ(file.readString("Schema", "Package body_sql", ""), "select body");
    EXPECT_EQ(file.readString("Schema", "Table space_open", ""), "1");
    EXPECT_EQ(file.readString("Schema", "Delimiter", ""), "go");
    EXPECT_TRUE(file.load().toBytes().startsWith("; my notes"));
}

TEST_F(SchemaFileTest, NamesCannotLeaveTheSchemasFolder)
{
    // Empty names, parent references, either kind of slash and leading or trailing blanks are
    // refused; inner spaces, parentheses, dots and non-ASCII letters are allowed.
    for (const char *bad : {"", "..", "../escape", "a/b", "a\\b", " lead", "trail "})
        EXPECT_THROW(SchemaFile::validateName(bad), ConnectionError) << bad;
    for (const char *good : {"MSSQL (2)", "my.schema", "Ünïcode"})
        EXPECT_NO_THROW(SchemaFile::validateName(good)) << good;
}

TEST_F(SchemaFileTest, ShippedSchemasAreCopiedWhenMissing)
{
    // A user copy of the SQLite schema, named in lower case, already exists.
    writeRaw("sqlite.scm", "[Schema]\r\nDescription=mine\r\n");
    SchemaFile::installShipped();
    QStringList files = SchemaFile::list();
    files.sort();
    // The shipped SQLITE.scm is not added beside the user's copy, so there are four files and the
    // user's file name is kept.
    EXPECT_EQ(files, QStringList({"MARIADB.scm", "ODBC.scm", "POSTGRESQL.scm", "sqlite.scm"}));
    // The user's own copy, whatever its letter case, is left alone.
    EXPECT_EQ(SchemaFile::read(SchemaFile::path("SQLITE.scm")).description, "mine");
    EXPECT_TRUE(SchemaFile::read(SchemaFile::path("ODBC.scm")).tableDirect);
    // The copied shipped files must be writable.
    EXPECT_TRUE(QFileInfo(SchemaFile::path("ODBC.scm")).isWritable());
}

// Every shipped category SQL runs on its engine, and the plan statement explains a query.
TEST_F(SchemaFileTest, ShippedSchemaSqlRunsOnItsEngine)
{
    // SQLite always runs on a file in the test folder; PostgreSQL and MariaDB are added only when
    // a server is available.
    SchemaFile::installShipped();
    struct Engine
    {
        const char *file;
        QString connection;
    };
    QList<Engine> engines{{"SQLITE.scm", TestDatabases::sqliteOdbcString(m_dir.file("shipped.db"))}};
    if (const auto server = TestDatabases::postgres())
        engines.append({"POSTGRESQL.scm", TestDatabases::postgresOdbcString(*server)});
    if (const auto server = TestDatabases::mariadb())
        engines.append({"MARIADB.scm", TestDatabases::mariadbOdbcString(*server)});
    for (const Engine &engine : engines) {
        TADOConnection connection;
        connection.setConnectionString(engine.connection);
        connection.open();
        const SchemaFile::Content content = SchemaFile::read(SchemaFile::path(engine.file));
        for (int k = 1; k <= SchemaCategories::Count; ++k) {
            const SchemaFile::Category &category = content.categories[size_t(k - 1)];
            // Only the categories switched on in the file are run.
            if (!category.open)
                continue;
            TADOQuery query;
            query.setConnection(&connection);
            query.setSql(category.sql);
            EXPECT_NO_THROW(query.open()) << engine.file << " " << k;
            // Field checks need an open result set, so they run only when the query is active.
            if (query.active()) {
                // Every column the category names, for the object name and for any owner, source
                // or table it sets, must be present in the result.
                EXPECT_TRUE(query.findField(category.name)) << engine.file << " " << k;
                if (!category.owner.isEmpty()) {
                    EXPECT_TRUE(query.findField(category.owner)) << engine.file << " " << k;
                }
                if (!category.source.isEmpty()) {
                    EXPECT_TRUE(query.findField(category.source)) << engine.file << " " << k;
                }
                if (!category.table.isEmpty()) {
                    EXPECT_TRUE(query.findField(category.table)) << engine.file << " " << k;
                }
            }
        }
        TADOQuery plan;
        plan.setConnection(&connection);
        // %s in the plan statement is replaced by a trivial query, so explain %s becomes explain
        // select 1.
        plan.setSql(QString(content.planExplain).replace("%s", "select 1"));
        EXPECT_NO_THROW(plan.open()) << engine.file;
    }
}

} // namespace
