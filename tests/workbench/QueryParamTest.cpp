/*
 * Tests the query-parameter panel TFParam: its type-word lookup, its insert-script builder, its
 * commands run against a TADOQuery the fixture owns, and how typed values reach real databases.
 * The fixture replaces the application's services with lambdas. The query the panel works on, each
 * text prompt and each file dialog are all answered from fields of the test. Prompts pop replies
 * from the answers queue and record the default they offered into defaults. Commands are triggered
 * through the panel's named actions or called directly, and their effect is read back from the
 * query's parameters and the panel's rows.
 */
#include "foundation/settings/DataDir.h"
#include "platform/ado/EADOError.h"
#include "platform/ado/TADOCommand.h"
#include "platform/ado/TADOQuery.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestDatabases.h"
#include "tests/support/TestServices.h"
#include "workbench/params/TFParam.h"

#include <QAction>
#include <QComboBox>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <unistd.h>

#include <deque>

namespace {

struct WordCase
{
    const char *word;
    TFieldType type;
};

class StrToTypeTest : public testing::TestWithParam<WordCase>
{
};

TEST_P(StrToTypeTest, NamesATypeWithoutRegardToCase)
{
    EXPECT_EQ(TFParam::StrToType(GetParam().word), GetParam().type);
}

// Synonyms share a type here: "char" and "VarChar" both expect ftString, "number" and "Integer"
// both expect ftInteger, and the empty word falls to ftString as well.
INSTANTIATE_TEST_SUITE_P(Words, StrToTypeTest,
                         testing::Values(WordCase{"BLOB", TFieldType::ftBlob}, WordCase{"char", TFieldType::ftString},
                                         WordCase{"Date", TFieldType::ftDate}, WordCase{"Float", TFieldType::ftFloat},
                                         WordCase{"Integer", TFieldType::ftInteger},
                                         WordCase{"number", TFieldType::ftInteger},
                                         WordCase{"VarChar", TFieldType::ftString},
                                         WordCase{"", TFieldType::ftString}));

TEST(QueryParamScriptTest, GenerateSqlNamesEveryParameterWithAColon)
{
    // The table name is left blank, which leaves two spaces between into and values; each name
    // becomes a :name marker joined by commas without spaces, and an empty list still yields empty
    // brackets.
    EXPECT_EQ(TFParam::insertScript({"a", "b"}), "insert into  values (:a,:b);");
    EXPECT_EQ(TFParam::insertScript({}), "insert into  values ();");
}

// The panel over a query the test owns; prompts answer from a queue.
class QueryParamTest : public testing::Test
{
protected:
    // Each service hook is replaced before the panel is used. activeQuery hands out the query only
    // while active is true, which is how tests simulate having no open editor. askText records the
    // default each prompt offered and returns the next queued answer, or nullopt, a cancel, once
    // the queue is empty. Both file dialogs return the same path in the temporary directory, so a
    // save followed by a load reads back the same file. openSql collects each script instead of
    // opening it.
    void SetUp() override
    {
        TestServices::Answers &services = TestServices::get().answers;
        services.activeQuery = [this] { return active ? &query : nullptr; };
        services.askText = [this](const QString &, const QString &, const QString &value) -> std::optional<QString> {
            defaults << value;
            if (answers.empty())
                return std::nullopt;
            auto next = answers.front();
            answers.pop_front();
            return next;
        };
        services.openFileName = [this](const FileDialogSetup &) { return file; };
        services.saveFileName = [this](const FileDialogSetup &) { return file; };
        services.openSql = [this](const QString &sql, const QString &, bool) { scripts << sql; };
        file = dir.file("params.txt");
    }

    // Adds one parameter through the AddParam command: the type is picked in the Types box before
    // the command runs, then the two prompts are answered with the name first and the value
    // second.
    void add(const QString &name, const QString &value, int type)
    {
        panel.Types->setCurrentIndex(type);
        answers = {name, value};
        panel.action("AddParam")->trigger();
    }

    // Reads names from the query's own parameter list, not from the panel's rows, so checks see
    // what a command did to the query itself.
    QStringList names() const
    {
        QStringList list;
        for (int i = 0; i < query.parameters().count(); ++i)
            list << query.parameters()[i]->name();
        return list;
    }

    // Making a row current is how the Rename, Delete and SetValue commands are pointed at a
    // parameter in these tests.
    void select(int row) { panel.ParamBox->setCurrentItem(panel.ParamBox->topLevelItem(row)); }

    TempDir dir;
    QString file;
    TADOQuery query;
    // Cleared by a test to make activeQuery return nullptr.
    bool active = true;
    TFParam panel;
    // Replies for askText, consumed front first; a nullopt entry answers its prompt as cancelled.
    std::deque<std::optional<QString>> answers;
    QStringList defaults;
    QStringList scripts;
};

TEST_F(QueryParamTest, CommandsChangeTheListAndTheRows)
{
    add("name", "O'Brien", 0);
    add("n", "42", 1);
    add("x", "1.5", 2);
    EXPECT_EQ(names(), (QStringList{"name", "n", "x"}));
    // Each row holds the name, the type word, the value and the value's length: "O'Brien" has 7
    // characters, "42" 2 and "1.5" 3. The type words come from the Types indexes 0, 1 and 2 passed
    // to add.
    EXPECT_EQ(panel.rows(),
              (QList<QStringList>{
                  {"name", "Char", "O'Brien", "7"}, {"n", "Integer", "42", "2"}, {"x", "Float", "1.5", "3"}}));
    // Row 1 and row 0 are expected to be painted in two different backgrounds, compared by exact
    // colour values.
    EXPECT_EQ(panel.ParamBox->topLevelItem(1)->background(0).color(), QColor(0xFF, 0xFB, 0xF0));
    EXPECT_EQ(panel.ParamBox->topLevelItem(0)->background(0).color(), QColor(0xC0, 0xC0, 0xC0));

    select(1);
    answers = {QString("count")};
    panel.action("RenameParam")->trigger();
    // The rename prompt is pre-filled with the current name of the selected row, here "n".
    EXPECT_EQ(defaults.last(), "n");
    // The row is selected again before deleting; the result keeps "name" and "x", so row 1 was the
    // one removed.
    select(1);
    panel.action("DeleteParam")->trigger();
    EXPECT_EQ(names(), (QStringList{"name", "x"}));

    panel.action("GenerateSQL")->trigger();
    // The script lists the remaining parameters in their order, with no table name filled in.
    EXPECT_EQ(scripts, QStringList{"insert into  values (:name,:x);"});

    // The name prompt is answered but the value prompt is cancelled, so AddParam adds nothing and
    // the count stays at 2.
    answers = {QString("cancelled"), std::nullopt};
    panel.action("AddParam")->trigger();
    EXPECT_EQ(names().size(), 2);
    // ClearParams empties both the query's parameter list and the panel's rows.
    panel.action("ClearParams")->trigger();
    EXPECT_EQ(names().size(), 0);
    EXPECT_EQ(panel.ParamBox->topLevelItemCount(), 0);
}

TEST_F(QueryParamTest, WithoutAnEditorOnlyLoadingAndSavingWork)
{
    add("a", "1", 0);
    const QList<QStringList> before = panel.rows();
    // With no active query, every editing command below must do nothing. The queued answers are
    // offered to any prompt, yet the parameter list, the rows and the scripts all stay unchanged.
    active = false;
    answers = {QString("b"), QString("2")};
    for (const char *name : {"AddParam", "DeleteParam", "ClearParams", "UpdateParams", "RenameParam", "SetValue",
                             "GenerateSQL", "LinkParams", "AddBlobParam"})
        panel.action(name)->trigger();
    EXPECT_EQ(names(), QStringList{"a"});
    EXPECT_EQ(panel.rows(), before);
    EXPECT_TRUE(scripts.isEmpty());

    // Saving and loading still work without a query; the loaded row is added beside the one still
    // shown, so one row becomes two.
    panel.action("SaveParams")->trigger();
    panel.action("LoadParams")->trigger();
    EXPECT_EQ(panel.rows().size(), 2);
}

TEST_F(QueryParamTest, LinkingLoadedRowsAddsThemEachTime)
{
    add("n", "42", 1);
    add("x", "2.5", 2);
    panel.action("SaveParams")->trigger();
    // Clearing removes both the parameters and the rows. Loading fills only the rows, so the names
    // come solely from the two LinkParams calls, and each call appends every loaded row again.
    panel.action("ClearParams")->trigger();
    panel.action("LoadParams")->trigger();
    panel.action("LinkParams")->trigger();
    panel.action("LinkParams")->trigger();
    ASSERT_EQ(names(), (QStringList{"n", "x", "n", "x"}));
    // Each linked copy gets its field type from the saved type word and converts the saved text:
    // "42" becomes the integer 42, and "2.5" becomes the double 2.5.
    EXPECT_EQ(query.parameters()[2]->dataType(), TFieldType::ftInteger);
    EXPECT_EQ(query.parameters()[2]->value().toInt(), 42);
    EXPECT_EQ(query.parameters()[3]->dataType(), TFieldType::ftFloat);
    EXPECT_EQ(query.parameters()[3]->value().toDouble(), 2.5);
}

// One SetValue case: name labels the test, type is the Types index in force when the value is set,
// typed is the prompt's answer, expected is the resulting value, and fails says whether EADOError
// is expected.
struct SetValueCase
{
    const char *name;
    int type;
    const char *typed;
    QVariant expected;
    bool fails;
};

class SetValueTest : public QueryParamTest, public testing::WithParamInterface<SetValueCase>
{
};

TEST_P(SetValueTest, ConvertsByTheChosenType)
{
    // The parameter starts as Char "old", and the type is switched only afterwards, so the
    // conversion follows the type chosen at SetValue time, not the one used when adding.
    add("p", "old", 0);
    panel.Types->setCurrentIndex(GetParam().type);
    select(0);
    answers = {QString(GetParam().typed)};
    if (GetParam().fails)
        EXPECT_THROW(panel.SetValue(), EADOError);
    else
        panel.SetValue();
    // The prompt offers the current value as its default, and a refused conversion leaves that
    // value as it was.
    EXPECT_EQ(defaults.last(), "old");
    EXPECT_EQ(query.parameters()[0]->value(), GetParam().fails ? QVariant("old") : GetParam().expected);
}

// " 12 " shows that surrounding spaces are dropped before converting to 12. "12a" is refused, and
// 2024-02-29 is accepted as a leap day in ISO form.
INSTANTIATE_TEST_SUITE_P(Cases, SetValueTest,
                         testing::Values(SetValueCase{"Text", 0, "it's", QVariant("it's"), false},
                                         SetValueCase{"Number", 1, " 12 ", QVariant(12), false},
                                         SetValueCase{"NumberThatIsNot", 1, "12a", {}, true},
                                         SetValueCase{"Float", 2, "0.5", QVariant(0.5), false},
                                         SetValueCase{"DateIso", 3, "2024-02-29", QVariant(QDate(2024, 2, 29)), false},
                                         SetValueCase{"DateThatIsNot", 3, "someday", {}, true}),
                         [](const auto &info) { return std::string(info.param.name); });

// Values reach the database bound to the statement's markers, never pasted into it.
class BoundParamTest : public QueryParamTest, public testing::WithParamInterface<TestDatabases::Engine>
{
};

TEST_P(BoundParamTest, ValuesWithQuotesAreStoredAsTyped)
{
    QString connectionString;
    TEVRANDI_REQUIRE_ENGINE(GetParam(), dir.file("params.db"), connectionString);
    TADOConnection connection;
    connection.setConnectionString(connectionString);
    // The table name carries the process id so concurrent runs against one server each use their
    // own table; it is dropped first in case an earlier run left it behind.
    const QString table = QString("params_bound_%1").arg(getpid());
    connection.open();
    TADOCommand command(&connection);
    command.setCommandText("drop table if exists " + table);
    command.execute();
    command.setCommandText("create table " + table + " (name varchar(200), n integer, x float)");
    command.execute();

    // The text value holds a quote, a closing bracket, a semicolon, a drop of this very table and
    // a comment marker. The test passes only if the value lands in the name column verbatim and
    // the table still exists to be read.
    add("name", "O'Brien'); drop table " + table + "; --", 0);
    add("n", "7", 1);
    add("x", "1.25", 2);
    query.setConnection(&connection);
    // The three positional ? markers take the three parameters in the order they were added.
    query.setSql("insert into " + table + " values (?, ?, ?)");
    // ExecSQL returns the number of affected rows, here 1.
    EXPECT_EQ(query.ExecSQL(), 1);

    TADOQuery check;
    check.setConnection(&connection);
    check.setSql("select name, n, x from " + table);
    check.open();
    ASSERT_EQ(check.recordCount(), 1);
    EXPECT_EQ(check.fields(0)->asString(), "O'Brien'); drop table " + table + "; --");
    EXPECT_EQ(check.fields(1)->asInteger(), 7);
    EXPECT_EQ(check.fields(2)->asFloat(), 1.25);
    check.close();
    command.setCommandText("drop table " + table);
    command.execute();
}

INSTANTIATE_TEST_SUITE_P(Databases, BoundParamTest,
                         testing::Values(TestDatabases::Engine::SQLite, TestDatabases::Engine::PostgreSQL,
                                         TestDatabases::Engine::MariaDB),
                         [](const auto &info) { return std::string(TestDatabases::engineName(info.param)); });

// A value typed into the panel reaches its column as the type chosen, or is refused before anything runs.
struct PanelValueCase
{
    const char *name;
    int type;
    const char *column;
    const char *typed;
    // The stored value as the database writes it as text; nullptr: refused.
    const char *stored;
};

// Each case runs on every engine. Refused cases must fail inside AddParam: "abc" is neither a
// number nor a float, and 2023-02-30 is not a date. Type 0 is text, so the microsecond timestamp
// stays a string and must come back with all six fractional digits.
const PanelValueCase panelValueCases[] = {
    {"BadNumber", 1, "n", "abc", nullptr},
    {"BadFloat", 2, "x", "abc", nullptr},
    {"BadDate", 3, "d", "2023-02-30", nullptr},
    {"Number", 1, "n", "7", "7"},
    {"Float", 2, "x", "1.25", "1.25"},
    {"Date", 3, "d", "2024-02-29", "2024-02-29"},
    {"TextHoldingAQuote", 0, "name", "O'Brien; DROP TABLE x", "O'Brien; DROP TABLE x"},
    {"MicrosecondTimestampAsText", 0, "ts", "2024-05-06 07:08:09.123456", "2024-05-06 07:08:09.123456"},
};

class PanelValueTest : public QueryParamTest,
                       public testing::WithParamInterface<std::tuple<TestDatabases::Engine, PanelValueCase>>
{
};

TEST_P(PanelValueTest, ReachesTheColumnAsTyped)
{
    const PanelValueCase &c = std::get<1>(GetParam());
    const TestDatabases::Engine engine = std::get<0>(GetParam());
    QString connectionString;
    TEVRANDI_REQUIRE_ENGINE(engine, dir.file("panel.db"), connectionString);
    // The lowercased case name plus the process id gives each case and process its own table.
    const QString table = QString("panel_%1_%2").arg(QString(c.name).toLower()).arg(getpid());
    TADOConnection connection;
    connection.setConnectionString(connectionString);
    connection.open();
    TADOCommand command(&connection);
    command.setCommandText("drop table if exists " + table);
    command.execute();
    // columnsFor receives the engine together with the column list, so each engine's create
    // statement is built through TestDatabases.
    command.setCommandText(QString("create table %1 (%2)")
                               .arg(table, TestDatabases::columnsFor(
                                               engine, "name varchar(200), n integer, x float, d date, ts timestamp")));
    command.execute();

    panel.Types->setCurrentIndex(c.type);
    // The parameter is named after its target column, so the error message can be checked for it;
    // the first reply names the parameter and the second is the typed value.
    answers = {QString(c.column), QString(c.typed)};
    // For a refused value, AddParam must throw an EADOError whose message names both the column
    // and the typed text; ADD_FAILURE flags the case where it returned normally.
    if (c.stored) {
        panel.AddParam();
    } else {
        try {
            panel.AddParam();
            ADD_FAILURE() << "added without an error";
        } catch (const EADOError &e) {
            EXPECT_TRUE(e.message().contains(c.column)) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(c.typed)) << e.message().toStdString();
        }
    }
    query.setConnection(&connection);
    query.setSql(QString("insert into %1 (%2) values (?)").arg(table, c.column));
    // A refused value leaves no parameter behind, so the insert is skipped and the table stays
    // empty.
    ASSERT_EQ(query.parameters().count(), c.stored ? 1 : 0);
    if (c.stored)
        EXPECT_EQ(query.ExecSQL(), 1);

    // A second connection reads the table, so the row is checked from outside the session that
    // wrote it.
    TADOConnection reader;
    reader.setConnectionString(connectionString);
    reader.open();
    TADOQuery check;
    check.setConnection(&reader);
    // Casting to text makes the comparison use the database's own rendering; MariaDB's CAST
    // accepts char but not varchar as a target type.
    const char *text = engine == TestDatabases::Engine::MariaDB ? "char(200)" : "varchar(200)";
    check.setSql(QString("select cast(%1 as %2) from %3").arg(c.column, text, table));
    check.open();
    QStringList stored;
    for (check.first(); !check.eof(); check.next())
        stored << check.fields(0)->asString();
    // For refused cases, the empty list confirms that nothing was stored.
    EXPECT_EQ(stored, c.stored ? QStringList{c.stored} : QStringList{});
    check.close();
    command.setCommandText("drop table " + table);
    command.execute();
}

INSTANTIATE_TEST_SUITE_P(Cases, PanelValueTest,
                         testing::Combine(testing::Values(TestDatabases::Engine::SQLite,
                                                          TestDatabases::Engine::PostgreSQL,
                                                          TestDatabases::Engine::MariaDB),
                                          testing::ValuesIn(panelValueCases)),
                         [](const auto &info) {
                             // Test names join the engine name and the case name, such as
                             // SQLite_BadDate.
                             return std::string(TestDatabases::engineName(std::get<0>(info.param))) + "_" +
                                    std::get<1>(info.param).name;
                         });

} // namespace
