/*
 * Checks, without any server, the scripts TableDesign builds from its grid. The create statement
 * comes from rows typed into the grid, and the ALTER statements come from a loaded table after
 * edits. Server-specific cases change the quoting kind so the same edits take each server's ALTER
 * form. Other cases check which edits are refused, which loaded columns are named as risky, how a
 * primary key is replaced, how the row commands move rows and the selection, and how text literals
 * are quoted. Statements are joined with CRLF, which the expected strings spell out with N.
 */
#include "connections/designer/TableDesign.h"

#include <gtest/gtest.h>

namespace {

// One grid row: PK, name, type, length, default, not null, unique, check, comment.
using Row = QStringList;

// The line break the designer puts between and after statements.
const QString N = QStringLiteral("\r\n");

// The design already has one row, so rows are added only from the second on. Short rows leave
// their remaining cells blank, and an empty Row gives a blank grid row.
TableDesign designOf(const QString &table, const QList<Row> &rows, const QString &comment = QString())
{
    TableDesign design;
    design.TableName = table;
    design.Comment = comment;
    for (int i = 0; i < rows.size(); ++i) {
        if (i > 0)
            design.AddItem();
        for (int column = 0; column < rows[i].size(); ++column)
            design.setCell(i + 1, column, rows[i][column]);
    }
    return design;
}

struct CreateCase
{
    const char *name;
    QString table;
    QList<Row> rows;
    QString comment;
    QString expected;
};

class CreateScriptTest : public testing::TestWithParam<CreateCase>
{
};

// A design filled this way stays in create mode, so BuildScript must give the same text as the
// create builder.
TEST_P(CreateScriptTest, BuildsTheCreateStatement)
{
    const CreateCase &c = GetParam();
    const TableDesign design = designOf(c.table, c.rows, c.comment);
    EXPECT_EQ(design.BuildCreateTableScript().toStdString(), c.expected.toStdString());
    EXPECT_EQ(design.BuildScript().toStdString(), c.expected.toStdString());
}

// Any non-empty not-null cell, such as x, adds NOT NULL. Numeric defaults stay bare and text
// defaults are quoted with inner quotes doubled. A blank table name gives no script. Rows with a
// blank or missing name add no column and no comma. Unique cells are joined into one UNIQUE list,
// and each check becomes its own CHECK. Reserved words, embedded quotes, dots and blanks are
// quoted, while MixedCase and an already quoted table name are left as they are.
INSTANTIATE_TEST_SUITE_P(
    Cases, CreateScriptTest,
    testing::Values(
        CreateCase{"OneColumn", "T1", {{"", "ID", "INTEGER"}}, "", "CREATE TABLE T1 ( " + N + "ID INTEGER );" + N + N},
        CreateCase{"KeyLengthNotNullDefaults",
                   "T1",
                   {{"PK", "ID", "INTEGER", "", "12", "x"}, {"", "NAME", "VARCHAR", "20", "abc"}},
                   "",
                   "CREATE TABLE T1 ( " + N + "ID INTEGER NOT NULL DEFAULT 12 , " + N +
                       "NAME VARCHAR(20) DEFAULT 'abc' , PRIMARY KEY (ID));" + N + N + N},
        CreateCase{"DefaultWithQuoteIsDoubled",
                   "T1",
                   {{"", "WHO", "VARCHAR", "10", "O'Brien"}},
                   "",
                   "CREATE TABLE T1 ( " + N + "WHO VARCHAR(10) DEFAULT 'O''Brien' );" + N + N},
        CreateCase{"BlankTableNameGivesNothing", "  ", {{"", "ID", "INTEGER"}}, "", ""},
        CreateCase{"BlankRowsLeaveNoComma",
                   "T1",
                   {{}, {"", "A", "INT"}, {"", "   "}, {"", "B", "INT"}},
                   "",
                   "CREATE TABLE T1 ( " + N + "A INT , " + N + "B INT );" + N + N + N},
        CreateCase{"UniqueListsTheCellTexts",
                   "T1",
                   {{"", "A", "INT", "", "", "", "A,B"}, {"", "B", "INT", "", "", "", "C"}},
                   "",
                   "CREATE TABLE T1 ( " + N + "A INT , " + N + "B INT , UNIQUE (A,B,C));" + N + N + N},
        CreateCase{"OneCheckPerExpression",
                   "T1",
                   {{"", "A", "INT", "", "", "", "", "A > 0"}, {"", "B", "INT", "", "", "", "", "B < A"}},
                   "",
                   "CREATE TABLE T1 ( " + N + "A INT , " + N + "B INT , CHECK (A > 0), CHECK (B < A));" + N + N + N},
        CreateCase{"ColumnAndTableComments",
                   "T1",
                   {{"", "A", "INT", "", "", "", "", "", "it's a"}, {"", "B", "INT"}},
                   "All rows",
                   "CREATE TABLE T1 ( " + N + "A INT , " + N + "B INT );" + N + N +
                       "COMMENT ON COLUMN T1.A IS 'it''s a';" + N + N + "COMMENT ON TABLE T1 IS 'All rows';"},
        CreateCase{"AwkwardNamesAreQuoted",
                   "sales.order items",
                   {{"PK", "order", "INT"}, {"", "a\"b", "INT"}, {"", "x.y", "INT"}, {"", "MixedCase", "INT"}},
                   "",
                   "CREATE TABLE sales.\"order items\" ( " + N + "\"order\" INT , " + N + "\"a\"\"b\" INT , " + N +
                       "\"x.y\" INT , " + N + "MixedCase INT , PRIMARY KEY (\"order\"));" + N + N + N + N + N},
        CreateCase{"QuotedNameIsKept",
                   "\"My Table\"",
                   {{"", "id", "INT"}},
                   "",
                   "CREATE TABLE \"My Table\" ( " + N + "id INT );" + N + N}),
    [](const testing::TestParamInfo<CreateCase> &info) { return info.param.name; });

struct AlterCase
{
    const char *name;
    QList<Row> loaded;
    // Applied to the loaded design before the script is built.
    std::function<void(TableDesign &)> edit;
    QString expected;
};

class AlterScriptTest : public testing::TestWithParam<AlterCase>
{
};

// Each loaded row is a name, a type and an optional size. A missing size gives 0, as value()
// returns an empty string.
TEST_P(AlterScriptTest, BuildsTheAlterStatements)
{
    const AlterCase &c = GetParam();
    TableDesign design;
    QList<TableDesign::LoadedColumn> columns;
    for (const Row &row : c.loaded)
        columns.append({row[0], row[1], row.value(2).toLongLong()});
    design.loadTable(QStringLiteral("T"), columns);
    c.edit(design);
    EXPECT_FALSE(design.IsCreate);
    EXPECT_EQ(design.BuildAlterTableScript().toStdString(), c.expected.toStdString());
    EXPECT_EQ(design.BuildScript().toStdString(), c.expected.toStdString());
}

const QList<Row> threeColumns{{"ID", "INTEGER"}, {"NAME", "VARCHAR", "20"}, {"BORN", "DATE"}};

INSTANTIATE_TEST_SUITE_P(
    Cases, AlterScriptTest,
    testing::Values(AlterCase{"NoEditGivesNothing", threeColumns, [](TableDesign &) {}, ""},
                    AlterCase{"RenameTable", threeColumns, [](TableDesign &d) { d.TableName = "T2"; },
                              "Alter table T rename to T2;"},
                    AlterCase{"AddColumn", threeColumns,
                              [](TableDesign &d) {
                                  // The loaded table has three rows, so the added row is row 4.
                                  d.AddItem();
                                  d.setCell(4, TableDesign::NameColumn, "NOTE");
                                  d.setCell(4, TableDesign::TypeColumn, "VARCHAR");
                                  d.setCell(4, TableDesign::LengthColumn, "40");
                                  d.setCell(4, TableDesign::NotNullColumn, "x");
                              },
                              N + "Alter table T add column NOTE VARCHAR(40) NOT NULL;"},
                    AlterCase{"DropColumn", threeColumns,
                              [](TableDesign &d) {
                                  // Row 2 is NAME.
                                  d.SelIndex = 2;
                                  d.DeleteOneRow();
                              },
                              N + "Alter table T drop column NAME;"},
                    AlterCase{"RenameColumnKeepsItsRows", threeColumns,
                              [](TableDesign &d) { d.setCell(3, TableDesign::NameColumn, "BIRTH"); },
                              N + "Alter table T rename column BORN to BIRTH;"},
                    AlterCase{"RenamedAndMovedColumnIsStillARename", threeColumns,
                              [](TableDesign &d) {
                                  // Moving the renamed row to the top must not turn the rename
                                  // into a drop and an add. The row is matched to its loaded
                                  // column, not by its position.
                                  d.setCell(3, TableDesign::NameColumn, "BIRTH");
                                  d.SelIndex = 3;
                                  d.FieldTOP();
                              },
                              N + "Alter table T rename column BORN to BIRTH;"},
                    AlterCase{"DroppedColumnAddedAgainUnderItsName", threeColumns,
                              [](TableDesign &d) {
                                  // Row 3 is deleted and a new row 3 takes its name. The old
                                  // column is dropped and a new one is added, never renamed,
                                  // because the new row has no loaded column behind it.
                                  d.SelIndex = 3;
                                  d.DeleteOneRow();
                                  d.AddItem();
                                  d.setCell(3, TableDesign::NameColumn, "BORN");
                                  d.setCell(3, TableDesign::TypeColumn, "TEXT");
                              },
                              N + "Alter table T drop column BORN;" + N + "Alter table T add column BORN TEXT;"},
                    AlterCase{"DefaultAndNotNullChange", threeColumns,
                              [](TableDesign &d) {
                                  // The two changes come out in row order, ID before NAME, and the
                                  // default's quote is doubled.
                                  d.setCell(2, TableDesign::DefaultColumn, "it's");
                                  d.setCell(1, TableDesign::NotNullColumn, "x");
                              },
                              N + "Alter table T alter column ID set not null;" + N +
                                  "Alter table T alter column NAME set default 'it''s';"},
                    AlterCase{"ChangeType", threeColumns,
                              [](TableDesign &d) { d.setCell(2, TableDesign::LengthColumn, "80"); },
                              N + "Alter table T alter column NAME type VARCHAR(80);"},
                    AlterCase{"ChangeComment", threeColumns,
                              [](TableDesign &d) { d.setCell(1, TableDesign::CommentColumn, "key"); },
                              N + "COMMENT ON COLUMN T.ID IS 'key';"},
                    AlterCase{"MovedRowsAreNoChange", threeColumns,
                              [](TableDesign &d) {
                                  // Moving ID from the top to the bottom changes only the grid
                                  // order, which the script does not express.
                                  d.SelIndex = 1;
                                  d.FieldDOWN();
                                  d.FieldDOWN();
                              },
                              ""},
                    AlterCase{"BlankRowAddsNothing", threeColumns, [](TableDesign &d) { d.AddItem(); }, ""},
                    AlterCase{"ColumnCalledNameCanBeDropped",
                              {{"ID", "INTEGER"}, {"Name", "TEXT"}},
                              [](TableDesign &d) {
                                  // A column named Name, the same text as the grid's title cell,
                                  // must still be found and dropped.
                                  d.SelIndex = 2;
                                  d.DeleteOneRow();
                              },
                              N + "Alter table T drop column Name;"},
                    AlterCase{"RenameThenAddUsesTheNewName", threeColumns,
                              [](TableDesign &d) {
                                  // The add must address the new name, quoted because it has a
                                  // blank, and the reserved word select must be quoted as well.
                                  d.TableName = "new table";
                                  d.AddItem();
                                  d.setCell(4, TableDesign::NameColumn, "select");
                                  d.setCell(4, TableDesign::TypeColumn, "INT");
                              },
                              "Alter table T rename to \"new table\";" + N +
                                  "Alter table \"new table\" add column \"select\" INT;"}),
    [](const testing::TestParamInfo<AlterCase> &info) { return info.param.name; });

// The same edits written for each server's own ALTER forms.
struct ServerCase
{
    const char *name;
    OdbcDriverFamily::Kind kind;
    std::function<void(TableDesign &)> edit;
    QString expected;
    // Set when the designer refuses the edits for this server.
    bool refused = false;
};

class AlterScriptForServerTest : public testing::TestWithParam<ServerCase>
{
};

TEST_P(AlterScriptForServerTest, WritesTheServersForm)
{
    const ServerCase &c = GetParam();
    TableDesign design;
    design.quoting.kind = c.kind;
    // MySQL names are quoted with backticks and all others with double quotes.
    design.quoting.quote = c.kind == OdbcDriverFamily::Kind::MySQL ? "`" : "\"";
    // The table comment is all rows. NAME has the default 'none' and the comment who, which the
    // MySQL MODIFY cases must restate.
    design.loadTable("T",
                     {{"ID", "INTEGER", 0, "", "", true, ""},
                      {"NAME", "VARCHAR(20)", 0, "", "'none'", false, "who"},
                      {"PRICE", "decimal(10,2)", 0, "", "", false, ""}},
                     "all rows");
    // The loaded type is split at its parentheses into type and length, so decimal(10,2) gives the
    // length 10,2.
    EXPECT_EQ(design.cell(2, TableDesign::TypeColumn), "VARCHAR");
    EXPECT_EQ(design.cell(2, TableDesign::LengthColumn), "20");
    EXPECT_EQ(design.cell(3, TableDesign::LengthColumn), "10,2");
    EXPECT_EQ(design.BuildAlterTableScript(), QString()) << "nothing edited yet";
    c.edit(design);
    EXPECT_EQ(!design.refusal().isEmpty(), c.refused) << design.refusal().toStdString();
    EXPECT_EQ(design.BuildAlterTableScript().toStdString(), c.expected.toStdString());
}

using K = OdbcDriverFamily::Kind;
// Raises NAME's length from 20 to 80.
const auto widen = [](TableDesign &d) { d.setCell(2, TableDesign::LengthColumn, "80"); };
// The added row 4 has a unique cell and a check, which each server must keep in its own way.
const auto addChecked = [](TableDesign &d) {
    d.AddItem();
    d.setCell(4, TableDesign::NameColumn, "CODE");
    d.setCell(4, TableDesign::TypeColumn, "INT");
    d.setCell(4, TableDesign::UniqueColumn, "CODE");
    d.setCell(4, TableDesign::CheckColumn, "CODE > 0");
};
const auto recomment = [](TableDesign &d) {
    d.setCell(2, TableDesign::CommentColumn, "name's");
    d.Comment = "every row";
};

// PostgreSQL adds a USING cast only when the base type changes to a non-text type. A length change
// or a change to VARCHAR is left to the server's own cast. On SQLite a check can ride on ADD
// COLUMN, but a unique column or any type change is refused. A drop runs before a rename that
// reuses the dropped name. On MySQL, MODIFY restates the default and the comment, comments are
// clauses, and SQLite writes no comments.
INSTANTIATE_TEST_SUITE_P(
    Servers, AlterScriptForServerTest,
    testing::Values(ServerCase{"PostgresTypeChangeCasts", K::PostgreSQL,
                               [](TableDesign &d) { d.setCell(1, TableDesign::TypeColumn, "BIGINT"); },
                               N + "Alter table T alter column ID type BIGINT using ID::BIGINT;"},
                    // An explicit cast would cut longer texts to a shorter length without a word.
                    ServerCase{"PostgresNewLengthLeavesTheCastToTheServer", K::PostgreSQL, widen,
                               N + "Alter table T alter column NAME type VARCHAR(80);"},
                    ServerCase{"PostgresTextTypeLeavesTheCastToTheServer", K::PostgreSQL,
                               [](TableDesign &d) {
                                   d.setCell(1, TableDesign::TypeColumn, "VARCHAR");
                                   d.setCell(1, TableDesign::LengthColumn, "5");
                               },
                               N + "Alter table T alter column ID type VARCHAR(5);"},
                    ServerCase{"PostgresAddedColumnKeepsUniqueAndCheck", K::PostgreSQL, addChecked,
                               N + "Alter table T add column CODE INT;" + N + "Alter table T add unique (CODE);" + N +
                                   "Alter table T add check (CODE > 0);"},
                    ServerCase{"SqliteAddedColumnKeepsItsCheck", K::SQLite,
                               [](TableDesign &d) {
                                   // With the unique cell cleared, only the check is left, and
                                   // SQLite takes it inside ADD COLUMN.
                                   addChecked(d);
                                   d.setCell(4, TableDesign::UniqueColumn, "");
                               },
                               N + "Alter table T add column CODE INT CHECK (CODE > 0);"},
                    ServerCase{"SqliteRefusesAnAddedUniqueColumn", K::SQLite, addChecked,
                               N + "Alter table T add column CODE INT CHECK (CODE > 0);", true},
                    ServerCase{"DropBeforeRenameFreesTheName", K::PostgreSQL,
                               [](TableDesign &d) {
                                   // ID is deleted and NAME moves up to row 1 and takes the name
                                   // ID. The drop must come first, or the rename would clash with
                                   // the existing column.
                                   d.SelIndex = 1;
                                   d.DeleteOneRow();
                                   d.setCell(1, TableDesign::NameColumn, "ID");
                               },
                               N + "Alter table T drop column ID;" + N + "Alter table T rename column NAME to ID;"},
                    ServerCase{"MysqlModifyKeepsDefaultAndComment", K::MySQL, widen,
                               N + "Alter table T modify column NAME VARCHAR(80) DEFAULT 'none' COMMENT 'who';"},
                    ServerCase{"SqliteRefusesATypeChange", K::SQLite, widen, "", true},
                    ServerCase{"SqliteRenamesAColumn", K::SQLite,
                               [](TableDesign &d) { d.setCell(1, TableDesign::NameColumn, "Key Id"); },
                               N + "Alter table T rename column ID to \"Key Id\";"},
                    ServerCase{"PostgresComments", K::PostgreSQL, recomment,
                               N + "COMMENT ON COLUMN T.NAME IS 'name''s';" + N + "COMMENT ON TABLE T IS 'every row';"},
                    ServerCase{"MysqlCommentsAreClauses", K::MySQL, recomment,
                               N + "Alter table T modify column NAME VARCHAR(20) DEFAULT 'none' COMMENT 'name''s';" +
                                   N + "Alter table T comment = 'every row';"},
                    ServerCase{"SqliteKeepsNoComments", K::SQLite, recomment, ""}),
    [](const testing::TestParamInfo<ServerCase> &info) { return info.param.name; });

// Changes to a loaded column that may not hold every stored value are asked about before they are handed on.
struct RiskCase
{
    const char *name;
    OdbcDriverFamily::Kind kind;
    std::function<void(TableDesign &)> edit;
    QStringList risky;
};

class AlterRiskTest : public testing::TestWithParam<RiskCase>
{
};

TEST_P(AlterRiskTest, NamesTheColumnsThatMayLoseValues)
{
    const RiskCase &c = GetParam();
    TableDesign design;
    design.quoting.kind = c.kind;
    // Grid rows 1 to 5 are ID, NAME, PRICE, STAMP and KIND, and an added row becomes row 6.
    design.loadTable("T", {{"ID", "INTEGER", 0, "", "", true, ""},
                           {"NAME", "character varying(20)", 0, "", "", false, ""},
                           {"PRICE", "decimal(10,2)", 0, "", "", false, ""},
                           {"STAMP", "timestamp(6) without time zone", 0, "", "", false, ""},
                           {"KIND", "enum('a','b')", 0, "", "", false, ""}});
    c.edit(design);
    EXPECT_EQ(design.risks(), c.risky);
    EXPECT_EQ(design.warning().isEmpty(), c.risky.isEmpty()) << design.warning().toStdString();
}

// Builds an edit that sets one cell, so a case can be written as a single call.
const auto setTo = [](int row, int column, const char *text) {
    return [=](TableDesign &d) { d.setCell(row, column, QString::fromUtf8(text)); };
};

// A decimal is risky when either side loses digits. Going from 10,2 to 9,3 leaves 6 digits before
// the point instead of 8, and going to 10,1 drops a decimal place. Shorter text, a narrower
// integer, text to a number, fewer timestamp fractions and fewer enum values are risky as well.
// NOT NULL counts as a risk on MySQL only. On PostgreSQL the server refuses a NOT NULL change over
// existing NULLs, so nothing is listed for it.
INSTANTIATE_TEST_SUITE_P(
    Cases, AlterRiskTest,
    testing::Values(
        RiskCase{"LongerText", K::PostgreSQL, setTo(2, TableDesign::LengthColumn, "80"), {}},
        RiskCase{"ShorterText", K::PostgreSQL, setTo(2, TableDesign::LengthColumn, "5"), {"NAME"}},
        RiskCase{"TextOfAnyLength",
                 K::PostgreSQL,
                 [](TableDesign &d) {
                     // TEXT has no length limit, so moving NAME to it loses nothing.
                     d.setCell(2, TableDesign::TypeColumn, "TEXT");
                     d.setCell(2, TableDesign::LengthColumn, "");
                 },
                 {}},
        RiskCase{"MoreDigitsOnBothSides", K::MySQL, setTo(3, TableDesign::LengthColumn, "12,4"), {}},
        RiskCase{"FewerDecimalPlaces", K::MySQL, setTo(3, TableDesign::LengthColumn, "10,1"), {"PRICE"}},
        RiskCase{"FewerDigitsBeforeThePoint", K::MySQL, setTo(3, TableDesign::LengthColumn, "9,3"), {"PRICE"}},
        RiskCase{"WiderInteger", K::PostgreSQL, setTo(1, TableDesign::TypeColumn, "BIGINT"), {}},
        RiskCase{"NarrowerInteger", K::PostgreSQL, setTo(1, TableDesign::TypeColumn, "SMALLINT"), {"ID"}},
        RiskCase{"TextToNumber", K::PostgreSQL, setTo(2, TableDesign::TypeColumn, "INTEGER"), {"NAME"}},
        RiskCase{"FewerFractionsInTheType",
                 K::PostgreSQL,
                 setTo(4, TableDesign::TypeColumn, "timestamp(0) without time zone"),
                 {"STAMP"}},
        RiskCase{"MoreEnumValues", K::MySQL, setTo(5, TableDesign::LengthColumn, "'a','b','c'"), {}},
        RiskCase{"FewerEnumValues", K::MySQL, setTo(5, TableDesign::LengthColumn, "'a'"), {"KIND"}},
        RiskCase{"NotNullOnMysql", K::MySQL, setTo(2, TableDesign::NotNullColumn, "x"), {"NAME"}},
        RiskCase{"NotNullOnPostgresIsRefusedByTheServer", K::PostgreSQL, setTo(2, TableDesign::NotNullColumn, "x"), {}},
        RiskCase{"RenamedColumnNamedByItsNewName",
                 K::PostgreSQL,
                 [](TableDesign &d) {
                     // The risk is reported under the column's new name, since that is the name
                     // the user sees in the grid.
                     d.setCell(2, TableDesign::NameColumn, "LABEL");
                     d.setCell(2, TableDesign::LengthColumn, "5");
                 },
                 {"LABEL"}},
        RiskCase{"AddedColumnHoldsNothingYet",
                 K::PostgreSQL,
                 [](TableDesign &d) {
                     // A new column holds no stored values, so even a one-character type is no
                     // risk.
                     d.AddItem();
                     d.setCell(6, TableDesign::NameColumn, "N");
                     d.setCell(6, TableDesign::TypeColumn, "CHAR");
                     d.setCell(6, TableDesign::LengthColumn, "1");
                 },
                 {}}),
    [](const testing::TestParamInfo<RiskCase> &info) { return info.param.name; });

// On MySQL, renaming a table or a column is not a risk to the stored values, but it still gives a
// warning. PostgreSQL gives none.
TEST(AlterRisk, MysqlAsksBeforeRenamesThatLeaveViewsAndTriggersBehind)
{
    TableDesign design;
    design.quoting.kind = OdbcDriverFamily::Kind::MySQL;
    design.loadTable("T", {{"ID", "INTEGER", 0, "", "", true, ""}});
    design.TableName = "T2";
    EXPECT_TRUE(design.risks().isEmpty());
    EXPECT_TRUE(design.warning().contains("Views and triggers that name T keep")) << design.warning().toStdString();
    design.TableName = "T";
    design.setCell(1, TableDesign::NameColumn, "KEY");
    EXPECT_TRUE(design.warning().contains("name the column ID keep")) << design.warning().toStdString();
    design.quoting.kind = OdbcDriverFamily::Kind::PostgreSQL;
    EXPECT_TRUE(design.warning().isEmpty()) << "PostgreSQL views follow the names";
}

// A loaded table's primary key is marked in the grid; marking other columns replaces the key.
struct KeyCase
{
    // Used as the test name suffix by the instantiation's name generator.
    const char *name;
    OdbcDriverFamily::Kind kind;
    // The key's name as the catalogue gave it; the loaded table has a key on ID unless this is null.
    QString keyName;
    std::function<void(TableDesign &)> edit;
    QString expected;
    bool refused = false;
};

class AlterKeyTest : public testing::TestWithParam<KeyCase>
{
};

// A null keyName means the table has no key. An empty but non-null name means it has a key whose
// name is not known.
TEST_P(AlterKeyTest, ReplacesTheKeyOnlyWhenItsColumnsChange)
{
    const KeyCase &c = GetParam();
    TableDesign design;
    design.quoting.kind = c.kind;
    design.quoting.quote = c.kind == OdbcDriverFamily::Kind::MySQL ? "`" : "\"";
    // The last field marks ID as part of the loaded key only when a key name was given, and the PK
    // cell check below follows from it.
    design.loadTable("T", {{"ID", "INTEGER", 0, "", "", true, "", !c.keyName.isNull()},
                           {"NAME", "VARCHAR(20)", 0, "", "", true, ""}});
    design.AlterKeyName = c.keyName;
    EXPECT_EQ(design.cell(1, TableDesign::PkColumn), c.keyName.isNull() ? "" : "PK");
    EXPECT_EQ(design.BuildAlterTableScript(), QString());
    c.edit(design);
    EXPECT_EQ(!design.refusal().isEmpty(), c.refused) << design.refusal().toStdString();
    if (!c.refused) {
        EXPECT_EQ(design.BuildAlterTableScript().toStdString(), c.expected.toStdString());
    }
}

const auto keyOnName = [](TableDesign &d) {
    d.SelIndex = 2;
    d.SetPrimaryKey();
};

// PostgreSQL drops the key by its constraint name, while MySQL uses drop primary key. A key of
// unknown name, or any new key on SQLite, is refused. Renaming the key column or moving rows keeps
// the key. Dropping the key column drops the key first. An added column becomes the key only after
// the old key is dropped and the column is added.
INSTANTIATE_TEST_SUITE_P(
    Cases, AlterKeyTest,
    testing::Values(KeyCase{"PostgresMovesTheKey", K::PostgreSQL, "t_pkey", keyOnName,
                            N + "Alter table T drop constraint t_pkey;" + N + "Alter table T add primary key (NAME);"},
                    KeyCase{"MysqlMovesTheKey", K::MySQL, "PRIMARY", keyOnName,
                            N + "Alter table T drop primary key;" + N + "Alter table T add primary key (NAME);"},
                    KeyCase{"KeyOnATableWithoutOne", K::PostgreSQL, QString(), keyOnName,
                            N + "Alter table T add primary key (NAME);"},
                    KeyCase{"SqliteRefusesANewKey", K::SQLite, "", keyOnName, "", true},
                    KeyCase{"UnknownKeyNameRefuses", K::PostgreSQL, "", keyOnName, "", true},
                    KeyCase{"RenamedKeyColumnIsTheSameKey", K::PostgreSQL, "t_pkey",
                            [](TableDesign &d) { d.setCell(1, TableDesign::NameColumn, "KEY"); },
                            N + "Alter table T rename column ID to \"KEY\";"},
                    KeyCase{"MovedRowsKeepTheKey", K::MySQL, "PRIMARY",
                            [](TableDesign &d) {
                                // Moving rows leaves the key on the same column, so no script is
                                // built.
                                d.SelIndex = 1;
                                d.FieldDOWN();
                            },
                            ""},
                    KeyCase{"DroppedKeyColumnDropsTheKeyFirst", K::PostgreSQL, "t_pkey",
                            [](TableDesign &d) {
                                // The key goes before its column, since the server would otherwise
                                // refuse the drop or drop the key silently with it.
                                d.SelIndex = 1;
                                d.DeleteOneRow();
                            },
                            N + "Alter table T drop constraint t_pkey;" + N + "Alter table T drop column ID;"},
                    KeyCase{"AddedColumnAsTheKey", K::MySQL, "PRIMARY",
                            [](TableDesign &d) {
                                // The old key is dropped, then the column is added, then the new
                                // key is added; the column must exist before it can be named in
                                // the key.
                                d.AddItem();
                                d.setCell(3, TableDesign::NameColumn, "NO");
                                d.setCell(3, TableDesign::TypeColumn, "INT");
                                d.SelIndex = 3;
                                d.SetPrimaryKey();
                            },
                            N + "Alter table T drop primary key;" + N + "Alter table T add column NO INT;" + N +
                                "Alter table T add primary key (NO);"}),
    [](const testing::TestParamInfo<KeyCase> &info) { return info.param.name; });

TEST(CreateScriptForServer, MysqlWritesCommentClauses)
{
    TableDesign design = designOf("T1", {{"", "A", "INT", "", "", "", "", "", "it's a"}}, "All rows");
    design.quoting.kind = OdbcDriverFamily::Kind::MySQL;
    EXPECT_EQ(design.BuildCreateTableScript().toStdString(),
              ("CREATE TABLE T1 ( " + N + "A INT COMMENT 'it''s a' ) COMMENT = 'All rows';" + N).toStdString());
}

struct RowCommandCase
{
    const char *name;
    int selIndex;
    std::function<void(TableDesign &)> command;
    QStringList names; // column 1 of the data rows afterwards
    int selAfter;
    QStringList keys; // column 0 afterwards
};

class RowCommandTest : public testing::TestWithParam<RowCommandCase>
{
};

TEST_P(RowCommandTest, ChangesTheRows)
{
    const RowCommandCase &c = GetParam();
    // Rows A, B and C, with the key on B. SelIndex counts from 1, after the title row.
    TableDesign design = designOf("T", {{"", "A"}, {"PK", "B"}, {"", "C"}});
    design.SelIndex = c.selIndex;
    c.command(design);
    QStringList names;
    QStringList keys;
    for (int row = 1; row < design.rowCount(); ++row) {
        names.append(design.cell(row, TableDesign::NameColumn));
        keys.append(design.cell(row, TableDesign::PkColumn));
    }
    EXPECT_EQ(names, c.names);
    EXPECT_EQ(keys, c.keys);
    EXPECT_EQ(design.SelIndex, c.selAfter);
    // No row command may touch the title row.
    EXPECT_EQ(design.cell(0, TableDesign::NameColumn), "Name");
}

// The selection follows a moved row: moving C up lands it on 2 and moving A down lands it on 2.
// Deleting the last row moves the selection back to the new last row. Deleting the only row, or a
// reset, leaves one blank row with the selection on 1. Moves at either end do nothing. A template
// is appended without moving the selection.
INSTANTIATE_TEST_SUITE_P(
    Cases, RowCommandTest,
    testing::Values(
        RowCommandCase{"AddItem", 1, [](TableDesign &d) { d.AddItem(); }, {"A", "B", "C", ""}, 1, {"", "PK", "", ""}},
        RowCommandCase{"DeleteMiddle", 2, [](TableDesign &d) { d.DeleteOneRow(); }, {"A", "C"}, 2, {"", ""}},
        RowCommandCase{"DeleteLast", 3, [](TableDesign &d) { d.DeleteOneRow(); }, {"A", "B"}, 2, {"", "PK"}},
        RowCommandCase{"DeleteOnlyRowEmptiesIt",
                       1,
                       [](TableDesign &d) {
                           // The third delete hits the only row left, which is emptied rather than
                           // removed, so the grid keeps one row.
                           d.DeleteOneRow();
                           d.DeleteOneRow();
                           d.DeleteOneRow();
                       },
                       {""},
                       1,
                       {""}},
        RowCommandCase{
            "PrimaryKeyMoves", 3, [](TableDesign &d) { d.SetPrimaryKey(); }, {"A", "B", "C"}, 3, {"", "", "PK"}},
        RowCommandCase{"UpFromFirstStays", 1, [](TableDesign &d) { d.FieldTOP(); }, {"A", "B", "C"}, 1, {"", "PK", ""}},
        RowCommandCase{"Up", 3, [](TableDesign &d) { d.FieldTOP(); }, {"A", "C", "B"}, 2, {"", "", "PK"}},
        RowCommandCase{"Down", 1, [](TableDesign &d) { d.FieldDOWN(); }, {"B", "A", "C"}, 2, {"PK", "", ""}},
        RowCommandCase{
            "DownFromLastStays", 3, [](TableDesign &d) { d.FieldDOWN(); }, {"A", "B", "C"}, 3, {"", "PK", ""}},
        RowCommandCase{"Reset", 3, [](TableDesign &d) { d.Reset(); }, {""}, 1, {""}},
        RowCommandCase{"Template",
                       1,
                       [](TableDesign &d) {
                           // The template's cells start at the name, so its name lands in the name
                           // column and the key cell stays blank.
                           d.appendTemplate({"D", "INT", "", "", "", "", "", "note"});
                       },
                       {"A", "B", "C", "D"},
                       1,
                       {"", "PK", "", ""}}),
    [](const testing::TestParamInfo<RowCommandCase> &info) { return info.param.name; });

// Quotes are always doubled. Backslashes are doubled only when the server treats them as escapes,
// so a\b'c becomes 'a\b''c' without that setting and 'a\\b''c' with it.
TEST(TableDesignQuoting, DoublesBackslashesWhereTheServerReadsThem)
{
    TableDesign::Quoting quoting;
    EXPECT_EQ(quoting.literal("a\\b'c"), "'a\\b''c'");
    quoting.backslashEscapes = true;
    EXPECT_EQ(quoting.literal("a\\b'c"), "'a\\\\b''c'");
}

// The drop-down list has a fixed size and order. A change to either means these checks must change
// too.
TEST(TableDesignTypes, ListsTheDropDownTypesInOrder)
{
    const QStringList &types = TableDesign::Item();
    ASSERT_EQ(types.size(), 41);
    EXPECT_EQ(types.first(), "ASCII");
    EXPECT_EQ(types[31], "TIMESTAMP WITH TIME ZONE");
    EXPECT_EQ(types.last(), "YEAR");
}

} // namespace
