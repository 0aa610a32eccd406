/*
 * Alters tables with awkward names and stored rows through the designer on each engine, then
 * checks that the rows read the same and that each server's catalogue shows the new names, types,
 * defaults and comments. The table is created through the form in create mode. It is then reloaded
 * with AlterTable, edited, and the built script is run statement by statement. A second
 * parameterised test loads tables declared by hand and checks that the type and length cells give
 * back the declared type, so an unedited load builds no script. The Engine value picks the
 * connection and the quoting of the hand-written statements.
 */
#include "connections/designer/TTabForm.h"
#include "connections/designer/TableDesign.h"
#include "connections/keys/TableColumns.h"
#include "platform/ado/TADOConnection.h"
#include "platform/ado/TADOQuery.h"
#include "platform/ado/TField.h"
#include "shell/FormFactory.h"
#include "tests/connections/DesignerFixture.h"
#include "tests/support/TestServices.h"
#include "workbench/sqlform/ScriptSplitter.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace {

// A table of awkward names holding rows is altered through the designer on a real server: the rows read the
// same afterwards and the server's catalogue shows the new names and types.
enum class Engine { Sqlite, Postgres, MariaDb };

struct RowsCase
{
    // Used as the test name suffix by the instantiation's name generator.
    const char *name;
    Engine engine;
    // The declared types of the columns afterwards, as the server's catalogue gives them.
    QStringList typesAfter;
    // Default and comment of the widened column afterwards: kept through the change of its type.
    QString defaultAfter;
    QString commentAfter;
};

// A name in the server's identifier quotes, written out by hand for the test's own statements.
QString quoted(Engine engine, const QString &name)
{
    // Quote characters inside the name are doubled. For example, the PostgreSQL form of a"b is
    // "a""b", and the MariaDB form of a`b is `a``b`.
    const QString q = engine == Engine::MariaDb ? QStringLiteral("`") : QStringLiteral("\"");
    return q + QString(name).replace(q, q + q) + q;
}

class TableDesignerRowsTest : public DesignerFixture, public testing::WithParamInterface<RowsCase>
{
protected:
    static QList<QStringList> rowsOf(TADOConnection &connection, const QString &sql)
    {
        return TableColumns::rows(connection, sql, {});
    }

    // Blank pieces are skipped. Because ASSERT_NO_THROW sits in a void helper, a failing statement
    // ends only this helper and its later statements, not the calling test. The failing statement
    // text is printed.
    static void runScript(TADOConnection &connection, const QString &script)
    {
        TADOQuery query;
        query.setConnection(&connection);
        for (const ScriptPiece &piece : ScriptSplitter::split(script, QStringLiteral(";"))) {
            if (piece.text.trimmed().isEmpty())
                continue;
            query.setSql(piece.text);
            ASSERT_NO_THROW(query.ExecSQL()) << piece.text.toStdString();
        }
    }
};

// Mixed case, blanks, both quotes, a reserved word and letters beyond ASCII, written out by hand.
const QString TableText = QStringLiteral("Order \"Items\" d'Été");
// The hand-quoted form of TableText plus " 2", with its inner double quotes doubled. It is needed
// for the PostgreSQL regclass casts below.
const QString QuotedRenamed = QStringLiteral("\"Order \"\"Items\"\" d'Été 2\"");
// A column name holding both an apostrophe and double quotes.
const QString NameColumn = QStringLiteral("it's \"name\"");

TEST_P(TableDesignerRowsTest, AlterKeepsTheRowsAndTheCatalogueShowsTheChange)
{
    const RowsCase &c = GetParam();
    TADOConnection connection;
    QString owner;
    // PostgreSQL gets its own mixed-case schema, which must always be quoted. MariaDB drops both
    // the original and the renamed table in case an earlier run left them. SQLite uses a fresh
    // file in the fixture's directory.
    if (c.engine == Engine::Postgres) {
        TEVRANDI_REQUIRE_POSTGRES(server);
        connection.setConnectionString(TestDatabases::postgresOdbcString(server));
        connection.open();
        owner = QStringLiteral("Rows_%1").arg(QCoreApplication::applicationPid());
        run(connection, {"drop schema if exists \"" + owner + "\" cascade", "create schema \"" + owner + "\""});
    } else if (c.engine == Engine::MariaDb) {
        TEVRANDI_REQUIRE_MARIADB(server);
        connection.setConnectionString(TestDatabases::mariadbOdbcString(server));
        connection.open();
        run(connection, {"drop table if exists " + quoted(c.engine, TableText),
                         "drop table if exists " + quoted(c.engine, TableText + " 2")});
    } else {
        connection.setConnectionString(TestDatabases::sqliteOdbcString(m_dir.file("rows.db")));
        connection.open();
    }
    // The quoted schema with a trailing dot, used only in the test's own statements; it is empty
    // when there is no schema.
    const QString prefix = owner.isEmpty() ? QString() : "\"" + owner + "\".";
    const auto q = [&c](const QString &name) { return quoted(c.engine, name); };
    TestServices::get().answers.paneConnection = [&connection] { return &connection; };

    TTabForm form;
    form.setCreateMode();
    // The designer is given the schema and table unquoted and does its own quoting.
    form.Design.TableName = prefix.isEmpty() ? TableText : owner + "." + TableText;
    // Cells follow the grid's column order. The third row sets the default to none and the comment
    // to who.
    const QList<QStringList> columns{{"PK", "Id", "INTEGER"},
                                     {"", "select", "VARCHAR", "10"},
                                     {"", NameColumn, "VARCHAR", "20", "none", "", "", "", "who"},
                                     {"", "Größe", "INTEGER"},
                                     {"", "drop me", "VARCHAR", "10"}};
    // The design starts with one empty row, so rows are added only from the second column on.
    for (int i = 0; i < columns.size(); ++i) {
        if (i > 0)
            form.Design.AddItem();
        for (int column = 0; column < columns[i].size(); ++column)
            form.Design.setCell(i + 1, column, columns[i][column]);
    }
    runScript(connection, form.BuildScript());
    // The rows hold a doubled quote, a NULL, an empty string, a negative number and letters beyond
    // ASCII. These values must survive every alter below.
    run(connection, {"insert into " + prefix + q(TableText) + " (" + q("Id") + ", " + q("select") + ", " +
                     q(NameColumn) + ", " + q("Größe") + ", " + q("drop me") +
                     ") values (1, 'a', 'O''Brien', 7, 'x'), (2, NULL, 'Zoë', -3, 'y'), (3, 'c', '', 0, NULL)"});
    const QString keptColumns = q("Id") + ", " + q(NameColumn) + ", " + q("Größe");
    // The snapshot also reads the select column, which is renamed later, so the comparison covers
    // a renamed column's values.
    const QList<QStringList> before = rowsOf(connection, "select " + keptColumns + ", " + q("select") + " from " +
                                                             prefix + q(TableText) + " order by 1");
    ASSERT_EQ(before.size(), 3);

    // Reloading under the name the form already holds switches it from create to alter mode.
    form.AlterTable(form.Design.TableName);
    ASSERT_EQ(form.Design.rowCount() - 1, columns.size());
    // Row 2 is the select column, declared VARCHAR(10). Each server spells the type differently,
    // so only the VAR part is checked.
    EXPECT_EQ(form.Design.cell(2, TableDesign::TypeColumn).toUpper().contains("VAR"), true)
        << form.Design.cell(2, TableDesign::TypeColumn).toStdString();
    EXPECT_EQ(form.Design.cell(3, TableDesign::LengthColumn), "20");

    // Widening and changing a type are SQLite's refusals: said before anything is written.
    form.Design.setCell(3, TableDesign::LengthColumn, "40");
    form.Design.setCell(4, TableDesign::TypeColumn, "BIGINT");
    form.Design.setCell(4, TableDesign::LengthColumn, "");
    // On SQLite both edits are refused. BuildScript fills the refusal, and GenerateClick throws
    // instead of running anything. Both cells are then put back so the remaining edits can go
    // ahead on every engine.
    if (c.engine == Engine::Sqlite) {
        form.BuildScript();
        EXPECT_FALSE(form.Design.refusal().isEmpty());
        EXPECT_THROW(form.GenerateClick(), std::exception);
        form.Design.setCell(3, TableDesign::LengthColumn, "20");
        form.Design.setCell(4, TableDesign::TypeColumn, "INTEGER");
    }
    // The rename, the column rename, the drop of row 5 (drop me) and the new row 5 all land in one
    // script.
    form.Design.TableName += " 2";
    form.Design.setCell(2, TableDesign::NameColumn, "chosen \"one\"");
    form.Design.SelIndex = 5;
    form.Design.DeleteOneRow();
    form.Design.AddItem();
    form.Design.setCell(5, TableDesign::NameColumn, "Neu Spalte");
    form.Design.setCell(5, TableDesign::TypeColumn, "VARCHAR");
    form.Design.setCell(5, TableDesign::LengthColumn, "5");
    form.Design.setCell(5, TableDesign::CommentColumn, "it's new");
    form.Design.Comment = "all \"rows\"";
    const QString script = form.BuildScript();
    EXPECT_TRUE(form.Design.refusal().isEmpty()) << form.Design.refusal().toStdString();
    // Each statement must name the table. The quoted name without its closing quote matches both
    // the old name and the renamed "... 2" one. For example, "Order ""Items"" d'Été is a prefix of
    // "Order ""Items"" d'Été 2".
    for (const QString &statement : script.split(QStringLiteral(";"), Qt::SkipEmptyParts)) {
        if (!statement.trimmed().isEmpty()) {
            EXPECT_TRUE(statement.contains(q(TableText).chopped(1))) << statement.toStdString();
        }
    }
    runScript(connection, script);

    // The old select column is read under its new name, in the same place in the list, from the
    // renamed table.
    const QList<QStringList> after = rowsOf(connection, "select " + keptColumns + ", " + q("chosen \"one\"") +
                                                            " from " + prefix + q(TableText + " 2") + " order by 1");
    EXPECT_EQ(after, before);
    QStringList names;
    QStringList types;
    const QString renamed = TableText + " 2";
    // Every branch gives name, type, default and comment in column order; SQLite has no comments,
    // so a constant empty string stands in that place. PostgreSQL is looked up by the hand-quoted
    // name cast to regclass.
    const QList<QStringList> catalogue =
        c.engine == Engine::Sqlite
            ? TableColumns::rows(connection, "select name, type, dflt_value, '' from pragma_table_info(?) order by cid",
                                 {renamed})
        : c.engine == Engine::MariaDb
            ? TableColumns::rows(connection,
                                 "select COLUMN_NAME, COLUMN_TYPE, COLUMN_DEFAULT, COLUMN_COMMENT from "
                                 "information_schema.COLUMNS where TABLE_SCHEMA = database() and TABLE_NAME = ? "
                                 "order by ORDINAL_POSITION",
                                 {renamed})
            : TableColumns::rows(connection,
                                 "select attname, format_type(atttypid, atttypmod), pg_get_expr(adbin, adrelid), "
                                 "col_description(attrelid, attnum) from pg_attribute left join pg_attrdef on "
                                 "adrelid = attrelid and adnum = attnum where attrelid = cast(cast(? as text) as "
                                 "regclass) and attnum > 0 and not attisdropped order by attnum",
                                 {prefix + QuotedRenamed});
    for (const QStringList &row : catalogue) {
        names.append(row[0]);
        types.append(row[1]);
    }
    // Five columns: the four kept or renamed ones and the one added in place of drop me.
    ASSERT_EQ(catalogue.size(), 5);
    // Row 2 is the widened name column. Its default and comment must survive the type change.
    EXPECT_EQ(catalogue[2][2], c.defaultAfter);
    EXPECT_EQ(catalogue[2][3], c.commentAfter);
    const bool keepsComments = c.engine != Engine::Sqlite;
    // The added column's comment is found only where the server keeps comments.
    EXPECT_EQ(catalogue[4][3], keepsComments ? "it's new" : "");
    if (keepsComments) {
        const QList<QStringList> table =
            c.engine == Engine::MariaDb
                ? TableColumns::rows(connection,
                                     "select TABLE_COMMENT from information_schema.TABLES where TABLE_SCHEMA = "
                                     "database() and TABLE_NAME = ?",
                                     {renamed})
                : TableColumns::rows(connection,
                                     "select obj_description(cast(cast(? as text) as regclass), 'pg_class')",
                                     {prefix + QuotedRenamed});
        ASSERT_EQ(table.size(), 1);
        EXPECT_EQ(table[0][0], "all \"rows\"");
    }
    EXPECT_EQ(names, QStringList({"Id", "chosen \"one\"", NameColumn, "Größe", "Neu Spalte"}));
    // On SQLite the widening and the BIGINT change were put back, so the expected types there are
    // the original ones.
    EXPECT_EQ(types, c.typesAfter);
    if (!owner.isEmpty())
        run(connection, {"drop schema \"" + owner + "\" cascade"});
}

// The PostgreSQL default is shown with its cast, and MariaDB gives the full column type with the
// display width.
INSTANTIATE_TEST_SUITE_P(
    Servers, TableDesignerRowsTest,
    testing::Values(
        RowsCase{
            "Sqlite", Engine::Sqlite, {"INTEGER", "VARCHAR(10)", "VARCHAR(20)", "INTEGER", "VARCHAR(5)"}, "'none'", ""},
        RowsCase{"Postgres",
                 Engine::Postgres,
                 {"integer", "character varying(10)", "character varying(40)", "bigint", "character varying(5)"},
                 "'none'::character varying",
                 "who"},
        RowsCase{"MariaDb",
                 Engine::MariaDb,
                 {"int(11)", "varchar(10)", "varchar(40)", "bigint(20)", "varchar(5)"},
                 "'none'",
                 "who"}),
    [](const testing::TestParamInfo<RowsCase> &info) { return std::string(info.param.name); });

} // namespace

namespace {

// The designer loads a column as it was declared, so an ALTER built from it writes the same type back.
struct LoadCase
{
    // Used as the test name suffix by the instantiation's name generator.
    const char *name;
    Engine engine;
    QString create;
    // Type and length cells of each column.
    QList<QStringList> cells;
};

class TableDesignerLoadTest : public DesignerFixture, public testing::WithParamInterface<LoadCase>
{
};

// The table is made by hand, not by the designer. The cells then show how the load splits each
// declared type into a type and a length.
TEST_P(TableDesignerLoadTest, TypesAndSizesAsDeclared)
{
    const LoadCase &c = GetParam();
    TADOConnection connection;
    if (c.engine == Engine::MariaDb) {
        TEVRANDI_REQUIRE_MARIADB(server);
        connection.setConnectionString(TestDatabases::mariadbOdbcString(server));
    } else if (c.engine == Engine::Postgres) {
        TEVRANDI_REQUIRE_POSTGRES(server);
        connection.setConnectionString(TestDatabases::postgresOdbcString(server));
    } else {
        connection.setConnectionString(TestDatabases::sqliteOdbcString(m_dir.file("load.db")));
    }
    connection.open();
    // Dropping first lets a rerun start clean after a failed one.
    run(connection, {"drop table if exists loaded_types", c.create});
    TestServices::get().answers.paneConnection = [&connection] { return &connection; };
    TTabForm form;
    form.AlterTable("loaded_types");
    QList<QStringList> cells;
    for (int row = 1; row < form.Design.rowCount(); ++row)
        cells.append(
            {form.Design.cell(row, TableDesign::TypeColumn), form.Design.cell(row, TableDesign::LengthColumn)});
    EXPECT_EQ(cells, c.cells);
    // The loaded cells must give back the declared types, so an untouched load builds no script.
    EXPECT_EQ(form.BuildScript(), QString()) << "nothing was edited";
    run(connection, {"drop table loaded_types"});
}

// MariaDB adds the cases where the length cell holds something other than a size: the enum's value
// list, the bit width and the datetime fraction digits.
INSTANTIATE_TEST_SUITE_P(
    Servers, TableDesignerLoadTest,
    testing::Values(
        LoadCase{"Sqlite",
                 Engine::Sqlite,
                 "create table loaded_types (a VARCHAR(20), b DECIMAL(10,2), c integer)",
                 {{"VARCHAR", "20"}, {"DECIMAL", "10,2"}, {"INTEGER", ""}}},
        LoadCase{"Postgres",
                 Engine::Postgres,
                 "create table loaded_types (a varchar(20), b decimal(10,2), c integer)",
                 {{"character varying", "20"}, {"numeric", "10,2"}, {"integer", ""}}},
        LoadCase{"MariaDb",
                 Engine::MariaDb,
                 "create table loaded_types (a varchar(20), b decimal(10,2), c enum('x','y'), d bit(8), "
                 "e datetime(6))",
                 {{"varchar", "20"}, {"decimal", "10,2"}, {"enum", "'x','y'"}, {"bit", "8"}, {"datetime", "6"}}}),
    [](const testing::TestParamInfo<LoadCase> &info) { return std::string(info.param.name); });

} // namespace
