/*
 * Drives the table window end to end over ODBC, always on SQLite and on PostgreSQL or MariaDB in
 * the tests that require them. It covers opening tables with awkward names, the size guard,
 * sorting, search, generated SQL scripts and navigator edits. The fixture points settings at a
 * temporary folder and routes the window's confirmations, text prompts, script output and errors
 * into member lists. Tests steer the window by setting answer and typed beforehand and then
 * inspect questions, scripts and errors. Generated scripts are run back on the same database to
 * prove they do what their names say.
 */
#include "connections/ConnectionStore.h"
#include "foundation/settings/Cfg.h"
#include "foundation/settings/DataDir.h"
#include "foundation/settings/SelectionKind.h"
#include "platform/ado/TADOCommand.h"
#include "platform/ado/TADOQuery.h"
#include "shell/FormControl.h"
#include "shell/FormFactory.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestDatabases.h"
#include "tests/support/TestServices.h"
#include "workbench/results/DataGrid.h"
#include "workbench/results/DataSetModel.h"
#include "workbench/table/TTblForm.h"
#include "workbench/table/TableScripts.h"
#include "workbench/table/TableSettings.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>

namespace {

// A table window on a stored connection; questions, prompts and generated scripts are recorded.
class TableWindowFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        // Settings and data folders live in the per-test temporary folder, and Cfg and FormFactory
        // are reset, so no state carries over between tests.
        DataDir::SetFolders({QString(), m_dir.path(), m_dir.path()});
        Cfg::Reset();
        FormFactory::reset();
        TestServices::Answers &answers = TestServices::get().answers;
        // Records each question and returns whatever answer the test set beforehand; the default
        // is true.
        answers.confirm = [this](const QString &question) {
            questions << question;
            return answer;
        };
        // Returns typed; the search cases use std::nullopt for a cancelled prompt.
        answers.askText = [this](const QString &, const QString &, const QString &) { return typed; };
        // Scripts that would be opened for the user are captured instead, one entry per script.
        answers.openSql = [this](const QString &sql, const QString &, bool) { scripts << sql; };
        // Keeps the previous handler so TearDown can put it back.
        m_errors = FormControl::setErrorHandler([this](const QString &msg, const QString &) { errors << msg; });
    }

    void TearDown() override
    {
        // The window goes first, so errors it raises while closing still reach this fixture's
        // handler and the settings it uses are still in place.
        form.reset();
        FormControl::setErrorHandler(m_errors);
        FormFactory::reset();
        Cfg::Reset();
        DataDir::Reset();
    }

    void useSqlite()
    {
        connectionString = TestDatabases::sqliteOdbcString(m_dir.file("tables.db"));
        // Stores the connection as "local", the name openWindow passes in DocumentArgs; the
        // fixture's own database object opens the same file for setup and checks.
        SaveCustomConnection("local", connectionString, QString());
        database.setConnectionString(connectionString);
        database.open();
    }

    qint64 exec(const QString &sql)
    {
        TADOCommand command(&database);
        command.setCommandText(sql);
        return command.execute();
    }

    // The argument is pasted after "from", so callers may append a where clause, e.g. "twins" or a
    // quoted name followed by where id = 1.
    qint64 count(const QString &table)
    {
        TADOQuery query;
        query.setConnection(&database);
        query.setSql("select count(*) from " + table);
        query.open();
        return query.fields(0)->asInteger();
    }

    // A tab as FormFactory makes it: created, then opened.
    void openWindow(const QString &table)
    {
        DocumentArgs args;
        args.text = table;
        args.connection = "local";
        // create hands back the base form type; the unique_ptr takes ownership of the cast
        // pointer.
        form.reset(static_cast<TTblForm *>(TTblForm::create(args)));
        form->resize(700, 500);
        form->show();
        form->open();
    }

    // Makes the cell current as a click would.
    void clickCell(int row, int column)
    {
        const QModelIndex index = form->DGrid->model()->index(row, column);
        const QRect rect = form->DGrid->visualRect(index);
        // Clicks the centre of the cell's visual rect, so the cell must lie inside the shown
        // 700x500 window.
        QTest::mouseClick(form->DGrid->viewport(), Qt::LeftButton, {}, rect.center());
    }

    QString cell(int row, int column) const { return form->DGrid->model()->index(row, column).data().toString(); }

    TempDir m_dir;
    QString connectionString;
    TADOConnection database;
    std::unique_ptr<TTblForm> form;
    QStringList questions;
    bool answer = true;
    std::optional<QString> typed;
    QStringList scripts;
    QStringList errors;
    FormControl::ErrorHandler m_errors;
};

class TableWindowTest : public TableWindowFixture
{
protected:
    void SetUp() override
    {
        TableWindowFixture::SetUp();
        useSqlite();
        // A table name and a column name with spaces, a value with a quote, mixed letter case and
        // a null amount exercise quoting, search and sort order.
        exec(R"(create table "Order Details" (id integer primary key, "first name" text, amount real))");
        exec(R"(insert into "Order Details" values (1, 'O''Brien', 2.5))");
        exec(R"(insert into "Order Details" values (2, 'adams', 10))");
        exec(R"(insert into "Order Details" values (3, 'Zed', null))");
    }
};

struct AwkwardName
{
    const char *name;
    const char *create;
    // What the user types into the table-name box.
    const char *typed;
    // The name the window shows and the caption uses.
    const char *shown;
};

class AwkwardNameTest : public TableWindowFixture, public testing::WithParamInterface<AwkwardName>
{
};

TEST_P(AwkwardNameTest, OpensTheTableAndNamesItInTheCaption)
{
    useSqlite();
    exec(GetParam().create);
    // quoteName builds the insert from what the user types; in the DoubleQuote case the typed text
    // is already quoted, so the insert only succeeds if quoteName leaves it as it is.
    exec(QString("insert into %1 values (7)").arg(TableScripts::quoteName(GetParam().typed, {})));
    openWindow(QString());
    form->TabName->setEditText(GetParam().typed);
    // Return in the name box is what opens the table here.
    QTest::keyClick(form->TabName->lineEdit(), Qt::Key_Return);

    ASSERT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
    ASSERT_TRUE(form->ADOTable.active());
    EXPECT_EQ(form->ADOTable.recordCount(), 1);
    EXPECT_EQ(form->text(), GetParam().shown);
    // The caption is the connection name, " :: ", the shown name and two trailing spaces.
    EXPECT_EQ(form->windowTitle(), QString("local :: %1  ").arg(GetParam().shown));
    EXPECT_EQ(form->hint(), "Record count 1");
    // The published selection is the typed text, not the quoted form shown in the caption.
    EXPECT_EQ(DataDir::GetSelectedObject(SelectionKind::Tables), GetParam().typed);
}

INSTANTIATE_TEST_SUITE_P(
    Names, AwkwardNameTest,
    testing::Values(
        AwkwardName{"Blank", R"(create table "Order Details" (n integer))", "Order Details", R"("Order Details")"},
        AwkwardName{"SingleQuote", R"(create table "O'Brien" (n integer))", "O'Brien", R"("O'Brien")"},
        AwkwardName{"DoubleQuote", R"(create table "say ""hi""" (n integer))", R"("say ""hi""")", R"("say ""hi""")"},
        AwkwardName{"MixedCase", R"(create table MixedCase (n integer))", "MixedCase", "MixedCase"}),
    [](const auto &info) { return std::string(info.param.name); });

struct GuardCase
{
    const char *name;
    int rows;
    bool recLimitOff;
    bool answer;
    bool asks;
    bool opens;
    const char *hint;
};

class SizeGuardTest : public TableWindowFixture, public testing::WithParamInterface<GuardCase>
{
};

TEST_P(SizeGuardTest, AsksOnlyAboveTheLimit)
{
    const GuardCase &c = GetParam();
    useSqlite();
    exec("create table big (n integer)");
    for (int i = 0; i < c.rows; ++i)
        exec(QString("insert into big values (%1)").arg(i));
    // With a limit of 3: exactly 3 rows open without a question, and 4 rows ask once. Answering no
    // leaves the table closed but the hint still reports 4. With the RecLimit flag set, 9 rows
    // open unasked and the hint stays empty.
    Cfg::SetInt(TableSettings::RecLimit5, 3);
    Cfg::SetBool(TableSettings::RecLimit, c.recLimitOff);
    answer = c.answer;

    openWindow("big");

    EXPECT_EQ(questions.size(), c.asks ? 1 : 0);
    if (c.asks)
        EXPECT_EQ(questions.first(), "Table is too big! Open?");
    EXPECT_EQ(form->ADOTable.active(), c.opens);
    EXPECT_EQ(form->hint(), c.hint);
}

INSTANTIATE_TEST_SUITE_P(Cases, SizeGuardTest,
                         testing::Values(GuardCase{"ExactlyTheLimit", 3, false, false, false, true, "Record count 3"},
                                         GuardCase{"OneMoreAsksYes", 4, false, true, true, true, "Record count 4"},
                                         GuardCase{"OneMoreAsksNo", 4, false, false, true, false, "Record count 4"},
                                         GuardCase{"CheckOff", 9, true, false, false, true, ""}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(TableWindowTest, UpdateTableWithAnEmptyNameOnlyPublishesTheSelection)
{
    openWindow("Order Details");
    // Seeds a non-empty selection so that clearing it is observable.
    DataDir::SetSelectedObject(SelectionKind::Tables, QString(), "before");
    form->TabName->setEditText(QString());
    form->action("UpdateTable")->trigger();

    EXPECT_EQ(DataDir::GetSelectedObject(SelectionKind::Tables), QString());
    EXPECT_EQ(form->text(), QString());
    EXPECT_TRUE(errors.isEmpty());
}

struct SortCase
{
    const char *name;
    int column;
    const char *action;
    QStringList firstColumn;
};

class TableSortTest : public TableWindowTest, public testing::WithParamInterface<SortCase>
{
};

// The clicked cell picks the sort column; column 1 of each of the three rows is then read back.
TEST_P(TableSortTest, SortsBySelectedColumn)
{
    openWindow("Order Details");
    clickCell(0, GetParam().column);
    form->action(GetParam().action)->trigger();
    QStringList names;
    for (int r = 0; r < 3; ++r)
        names << cell(r, 1);
    EXPECT_EQ(names, GetParam().firstColumn);
}

// SQLite's default binary collation puts uppercase before lowercase, hence "Zed" before "adams".
// In the number case the amounts 10, 2.5 and null sort so that the null comes last.
INSTANTIATE_TEST_SUITE_P(Cases, TableSortTest,
                         testing::Values(SortCase{"TextAscending", 1, "SortAsc", {"O'Brien", "Zed", "adams"}},
                                         SortCase{"TextDescending", 1, "SortDesc", {"adams", "Zed", "O'Brien"}},
                                         SortCase{"NumberDescending", 2, "SortDesc", {"adams", "O'Brien", "Zed"}}),
                         [](const auto &info) { return std::string(info.param.name); });

// Sorting by a column orders the records as the engine's own ORDER BY does: its collation for text (accents,
// letter case), exact decimals, its place for nulls.
class TableServerOrderTest : public TableWindowFixture, public testing::WithParamInterface<TestDatabases::Engine>
{
protected:
    QStringList idsShown() const
    {
        QStringList ids;
        for (int row = 0; row < form->DGrid->model()->rowCount(); ++row)
            ids << cell(row, 0);
        return ids;
    }
};

TEST_P(TableServerOrderTest, SortsAsTheEnginesOrderBy)
{
    const QString file = m_dir.file("tables.db");
    TEVRANDI_REQUIRE_ENGINE(GetParam(), file, connectionString);
    SaveCustomConnection("local", connectionString, QString());
    database.setConnectionString(connectionString);
    database.open();
    // The process id in the name keeps concurrent runs on a shared server from clashing.
    const QString table = QStringLiteral("table_order_%1").arg(getpid());
    exec("drop table if exists " + table);
    exec("create table " + table + " (id integer primary key, name varchar(20), amount numeric(20, 2))");
    // SQLite keeps such decimals as doubles, which cannot tell the two largest apart.
    const QString big =
        GetParam() == TestDatabases::Engine::SQLite ? QStringLiteral("1000.0") : QStringLiteral("99999999999999999.0");
    // The two large amounts differ only in their last digit. The expected orders come from the
    // engine itself, so the test never hard-codes where nulls, accented names or letter case land.
    exec(QStringLiteral("insert into %1 values (1, 'apple', %2), (2, 'Zebra', %3), (3, '\u00c4rger', -1.5), "
                        "(4, '\u00e9t\u00e9', 0), (5, 'Banana', 12.25), (6, 'zoo', null), (7, 'Apfel', 3)")
             .arg(table, big + "2", big + "1"));
    openWindow(table);
    ASSERT_TRUE(form->ADOTable.active()) << errors.join("\n").toStdString();
    // Runs four sorts, name and amount each ascending and descending; row 0 is clicked each time
    // because the previous sort reorders rows.
    for (const auto &[column, name] : {std::pair{1, "name"}, std::pair{2, "amount"}}) {
        for (const auto &[action, direction] : {std::pair{"SortAsc", "asc"}, std::pair{"SortDesc", "desc"}}) {
            clickCell(0, column);
            form->action(action)->trigger();
            // engineClientLines runs the same ORDER BY through the engine's own client, and its id
            // lines must match the grid's first column row by row.
            EXPECT_EQ(idsShown(), TestDatabases::engineClientLines(
                                      GetParam(), file,
                                      QStringLiteral("select id from %1 order by %2 %3;").arg(table, name, direction)))
                << name << " " << direction;
        }
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
    // The window is closed before the drop so it no longer has the table open.
    form.reset();
    exec("drop table " + table);
}

INSTANTIATE_TEST_SUITE_P(Engines, TableServerOrderTest,
                         testing::Values(TestDatabases::Engine::SQLite, TestDatabases::Engine::PostgreSQL,
                                         TestDatabases::Engine::MariaDB),
                         [](const auto &info) { return std::string(TestDatabases::engineName(info.param)); });

struct SearchCase
{
    const char *name;
    std::optional<QString> typed;
    qint64 recNo;
};

class TableSearchTest : public TableWindowTest, public testing::WithParamInterface<SearchCase>
{
};

// Search starts from record 1 and must match a whole field value with letter case respected. "ZED"
// and "Ze" therefore find nothing, and the record stays at 1, as it does when the prompt is
// cancelled.
TEST_P(TableSearchTest, FindsAWholeValueInAnyField)
{
    openWindow("Order Details");
    form->ADOTable.first();
    typed = GetParam().typed;
    form->action("FindText")->trigger();
    EXPECT_EQ(form->ADOTable.recNo(), GetParam().recNo);
    // recNo counts from 1 and grid rows from 0, so record 2 is row 1.
    EXPECT_EQ(form->DGrid->currentIndex().row(), GetParam().recNo - 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, TableSearchTest,
                         testing::Values(SearchCase{"ValueWithAQuote", "O'Brien", 1}, SearchCase{"Number", "10", 2},
                                         SearchCase{"IdOfThirdRow", "3", 3}, SearchCase{"LetterCaseCounts", "ZED", 1},
                                         SearchCase{"PartOfAValueIsNoMatch", "Ze", 1},
                                         SearchCase{"Cancelled", std::nullopt, 1}),
                         [](const auto &info) { return std::string(info.param.name); });

// Without a grid, Select and Delete take every field from the quoted name, and Insert gets empty
// column and value lists.
TEST(TableScriptsTest, SelectWithoutAGridQuotesTheNameAndTakesEveryField)
{
    EXPECT_EQ(TableScripts::statement(TableScripts::Select, nullptr, "Order Details", {}),
              R"(Select * from "Order Details";)");
    EXPECT_EQ(TableScripts::statement(TableScripts::Delete, nullptr, "Order Details", {}),
              R"(Delete from "Order Details";)");
    EXPECT_EQ(TableScripts::statement(TableScripts::Insert, nullptr, "orders", {}), "INSERT INTO orders () VALUES ();");
}

// Single quotes are always doubled; a backslash is doubled only when the dialect says the server
// reads backslash escapes. For example, a\' becomes 'a\''' by default and 'a\\''' with
// backslashEscapes set.
TEST(TableScriptsTest, LiteralsDoubleQuotesAndBackslashesWhereTheServerReadsThem)
{
    TableDialect mysql;
    mysql.backslashEscapes = true;
    EXPECT_EQ(TableScripts::textLiteral("O'Brien", {}), "'O''Brien'");
    EXPECT_EQ(TableScripts::textLiteral(R"(a\')", {}), R"('a\''')");
    EXPECT_EQ(TableScripts::textLiteral(R"(a\')", mysql), R"('a\\''')");
}

struct FieldInfoCase
{
    const char *name;
    int row;
    int field;
    bool more;
    const char *expected;
};

class OneFieldInfoTest : public TableWindowTest, public testing::WithParamInterface<FieldInfoCase>
{
};

// setRecNo is 1-based. OneFieldInfo appends the current value as a literal to the text, plus a
// comma when more is true; a null of any type gives NULL, and 2.5 keeps a dot.
TEST_P(OneFieldInfoTest, AppendsTheValueAsALiteral)
{
    openWindow("Order Details");
    form->ADOTable.setRecNo(GetParam().row);
    QString text = "x=";
    TableScripts::OneFieldInfo(*form->ADOTable.fields(GetParam().field), text, GetParam().more);
    EXPECT_EQ(text, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, OneFieldInfoTest,
                         testing::Values(FieldInfoCase{"TextWithAQuote", 1, 1, false, "x='O''Brien'"},
                                         FieldInfoCase{"NumberInTheCLocale", 1, 2, true, "x=2.5,"},
                                         FieldInfoCase{"Integer", 2, 0, false, "x=2"},
                                         FieldInfoCase{"NullOfAnyType", 3, 2, false, "x=NULL"}),
                         [](const auto &info) { return std::string(info.param.name); });

// Each generated script, run back on the database, does what its name says.
struct RunBackCase
{
    const char *name;
    const char *action;
    int row;
    int column;
    qint64 rowsAfter;
    const char *check;
    const char *checkValue;
};

class ScriptRunBackTest : public TableWindowTest, public testing::WithParamInterface<RunBackCase>
{
};

TEST_P(ScriptRunBackTest, RunsOnTheDatabase)
{
    const RunBackCase &c = GetParam();
    openWindow("Order Details");
    clickCell(c.row, c.column);
    form->action(c.action)->trigger();
    ASSERT_EQ(scripts.size(), 1);
    // Each generate action runs the main command RefSelectFields exactly once.
    EXPECT_EQ(TestServices::get().calls.filter("runMainCommand: "), QStringList{"runMainCommand: RefSelectFields"});
    QString sql = scripts.first();
    // The insert script recreates the clicked row, so that row is deleted first; the script must
    // bring the count back to 3 and restore the values.
    if (QString(c.action) == "GenerateInsert")
        exec(QString(R"(delete from "Order Details" where id = %1)").arg(c.row + 1));
    // A select script is only run as a query: it must return all 3 rows and 3 fields.
    if (QString(c.action) == "GenerateSelect") {
        TADOQuery query;
        query.setConnection(&database);
        query.setSql(sql);
        query.open();
        EXPECT_EQ(query.recordCount(), c.rowsAfter);
        EXPECT_EQ(query.fieldCount(), 3);
        return;
    }
    // The update script has no WHERE: it is a template for every row.
    exec(sql);
    EXPECT_EQ(count(R"("Order Details")"), c.rowsAfter);
    // An empty check string means only the row count is checked.
    if (*c.check) {
        TADOQuery query;
        query.setConnection(&database);
        query.setSql(c.check);
        query.open();
        EXPECT_EQ(query.fields(0)->asString(), c.checkValue) << sql.toStdString();
    }
}

// Updating "first name" from row 0 gives all three rows O'Brien; the delete script empties the
// table.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScriptRunBackTest,
    testing::Values(RunBackCase{"Select", "GenerateSelect", 0, 0, 3, "", ""},
                    RunBackCase{"InsertOfARecordWithAQuote", "GenerateInsert", 0, 1, 3,
                                R"(select "first name" || '/' || amount from "Order Details" where id = 1)",
                                "O'Brien/2.5"},
                    RunBackCase{"InsertOfANull", "GenerateInsert", 2, 0, 3,
                                R"(select count(*) from "Order Details" where id = 3 and amount is null)", "1"},
                    RunBackCase{"UpdateOfTheSelectedField", "GenerateUpdate", 0, 1, 3,
                                R"(select count(*) from "Order Details" where "first name" = 'O''Brien')", "3"},
                    RunBackCase{"Delete", "GenerateDelete", 0, 0, 0, "", ""}),
    [](const auto &info) { return std::string(info.param.name); });

// A value holding a quote and a semicolon must be stored exactly as typed, and the current record
// stays at 2 after the post.
TEST_F(TableWindowTest, NavigatorPostsEditsInsertsAndDeletesWithBoundValues)
{
    openWindow("Order Details");
    clickCell(1, 1);
    form->action("NavEdit")->trigger();
    ASSERT_TRUE(form->editing());
    form->setEditValue(1, "d'Arcy; drop table x");
    form->action("NavPost")->trigger();
    ASSERT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
    EXPECT_FALSE(form->editing());
    EXPECT_EQ(cell(1, 1), "d'Arcy; drop table x");
    EXPECT_EQ(form->ADOTable.recNo(), 2);

    // Inserting id 9 adds a fourth row, which becomes the current record.
    form->action("NavInsert")->trigger();
    form->setEditValue(0, 9);
    form->setEditValue(1, "new");
    form->action("NavPost")->trigger();
    EXPECT_EQ(count(R"("Order Details")"), 4);
    EXPECT_EQ(form->ADOTable.fieldByName("first name")->asString(), "new");

    // Deleting record 1 removes the row with id 1; an edit followed by a cancel must leave the
    // window out of edit mode without errors.
    form->ADOTable.setRecNo(1);
    form->action("NavDelete")->trigger();
    EXPECT_EQ(count(R"("Order Details")"), 3);
    EXPECT_EQ(count(R"("Order Details" where id = 1)"), 0);

    form->action("NavEdit")->trigger();
    form->action("NavCancel")->trigger();
    EXPECT_FALSE(form->editing());
    EXPECT_TRUE(errors.isEmpty());
}

// A table with no key holding two identical rows: deleting one must be refused with a single
// error, and both rows stay.
TEST_F(TableWindowTest, RecordsThatCannotBeToldApartAreNotWritten)
{
    exec("create table twins (name text)");
    exec("insert into twins values ('a')");
    exec("insert into twins values ('a')");
    openWindow("twins");
    form->action("NavDelete")->trigger();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.first().contains("cannot be identified"));
    EXPECT_EQ(count("twins"), 2);
}

// The same window on the servers, over a table of three records (1 O'Brien..., 2 adams, 3 Zed).
class ServerTableWindowTest : public TableWindowFixture
{
protected:
    // Sorts by the amount, descending (first: the name the server puts first), finds the record holding name and
    // writes its INSERT and UPDATE scripts.
    void sortFindAndGenerate(const QString &name, const QString &first)
    {
        // Column 2 is the amount.
        clickCell(0, 2);
        form->action("SortDesc")->trigger();
        EXPECT_EQ(cell(0, 1), first);
        typed = name;
        form->action("FindText")->trigger();
        EXPECT_EQ(form->ADOTable.fieldByName("Id")->asInteger(), 1);
        // Clicking the name column of the found row makes the update script target the name field.
        clickCell(form->DGrid->currentIndex().row(), 1);
        form->action("GenerateInsert")->trigger();
        form->action("GenerateUpdate")->trigger();
        ASSERT_EQ(scripts.size(), 2);
    }

    // Gives the first record another name and an amount of 7.25 through the navigator.
    void editFirstRecord(const QString &name)
    {
        // Reloads the table before editing the first record; the amount is passed as text.
        form->action("UpdateTable")->trigger();
        form->ADOTable.first();
        form->action("NavEdit")->trigger();
        form->setEditValue(2, "7.25");
        form->setEditValue(1, name);
        form->action("NavPost")->trigger();
        ASSERT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
    }
};

// On PostgreSQL, with a schema and a mixed-case table.
using PostgresTableWindowTest = ServerTableWindowTest;

TEST_F(PostgresTableWindowTest, OpensSortsEditsAndWritesScriptsThatRunBack)
{
    TEVRANDI_REQUIRE_POSTGRES(server);
    connectionString = TestDatabases::postgresOdbcString(server);
    SaveCustomConnection("local", connectionString, QString());
    database.setConnectionString(connectionString);
    database.open();
    // Dropping the schema with cascade clears anything left by an earlier run.
    exec(R"(drop schema if exists "tbl win" cascade)");
    exec(R"(create schema "tbl win")");
    exec(R"(create table "tbl win"."Mixed Case" ("Id" integer primary key, "Name" text, amount numeric(8,2)))");
    exec(R"(insert into "tbl win"."Mixed Case" values (1, 'O''Brien', 2.5), (2, 'adams', 10), (3, 'Zed', null))");

    openWindow(QString());
    // The caption quotes schema and table as separate names.
    form->OpenTable("Mixed Case", "tbl win");
    ASSERT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
    ASSERT_TRUE(form->ADOTable.active());
    EXPECT_EQ(form->text(), R"("tbl win"."Mixed Case")");
    EXPECT_EQ(form->hint(), "Record count 3");

    // PostgreSQL puts nulls first in a descending order.
    sortFindAndGenerate("O'Brien", "Zed");
    // An ASSERT inside the helper only leaves the helper, so the test stops here itself.
    if (HasFatalFailure())
        return;
    // With id 1 deleted, the insert script must restore it with its name and amount. The update
    // script has no WHERE, so afterwards all three rows hold O'Brien.
    exec(R"(delete from "tbl win"."Mixed Case" where "Id" = 1)");
    exec(scripts.at(0));
    EXPECT_EQ(count(R"("tbl win"."Mixed Case" where "Name" = 'O''Brien' and amount = 2.5)"), 1);
    exec(scripts.at(1));
    EXPECT_EQ(count(R"("tbl win"."Mixed Case" where "Name" = 'O''Brien')"), 3);

    editFirstRecord("it's");
    EXPECT_EQ(count(R"("tbl win"."Mixed Case" where "Name" = 'it''s' and amount = 7.25)"), 1);
    exec(R"(drop schema "tbl win" cascade)");
}

// On MariaDB: backquoted names, and a backslash the server reads in literals.
using MariaDbTableWindowTest = ServerTableWindowTest;

TEST_F(MariaDbTableWindowTest, OpensSortsEditsAndWritesScriptsThatRunBack)
{
    TEVRANDI_REQUIRE_MARIADB(server);
    connectionString = TestDatabases::mariadbOdbcString(server);
    SaveCustomConnection("local", connectionString, QString());
    database.setConnectionString(connectionString);
    database.open();
    const QString table = QString("Mixed Case %1").arg(getpid());
    exec(QString("drop table if exists `%1`").arg(table));
    exec(QString("create table `%1` (`Id` integer primary key, `Name` text, amount decimal(8,2))").arg(table));
    exec(QString(R"(insert into `%1` values (1, 'O''Brien\\x', 2.5), (2, 'adams', 10), (3, 'Zed', null))").arg(table));

    openWindow(QString());
    form->OpenTable(table, server.database);
    ASSERT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
    ASSERT_TRUE(form->ADOTable.active());
    EXPECT_EQ(form->hint(), "Record count 3");

    // MariaDB puts the null amount last in a descending sort, so adams, with 10, comes first.
    sortFindAndGenerate("O'Brien\\x", "adams");
    if (HasFatalFailure())
        return;
    exec(QString("delete from `%1` where `Id` = 1").arg(table));
    exec(scripts.at(0));
    EXPECT_EQ(count(QString(R"(`%1` where `Name` = 'O''Brien\\x' and amount = 2.5)").arg(table)), 1);
    exec(scripts.at(1));
    EXPECT_EQ(count(QString(R"(`%1` where `Name` = 'O''Brien\\x')").arg(table)), 3);

    editFirstRecord("it's a \\ here");
    EXPECT_EQ(count(QString(R"(`%1` where `Name` = 'it''s a \\ here' and amount = 7.25)").arg(table)), 1);
    exec(QString("drop table `%1`").arg(table));
}

} // namespace
