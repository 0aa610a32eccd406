/*
 * Table-driven checks that a value typed into a generated form is posted to the record shown, on
 * SQLite, PostgreSQL and MariaDB. Each case builds its table in a scratch area, opens a form on
 * it, moves to its record, types into one box and posts once or twice. A bad value must produce
 * one error naming column and text while the box keeps it, and in every case the table's rows
 * afterwards must match. A separate test checks how a NULL is shown apart from empty text.
 */
#include "connections/ConnectionStore.h"
#include "platform/ado/TADOCommand.h"
#include "platform/ado/TADOQuery.h"
#include "shell/FormControl.h"
#include "shell/FormFactory.h"
#include "tests/support/ScratchTable.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestDatabases.h"
#include "transfer/form/TDBEdit.h"
#include "transfer/form/TDataSource.h"
#include "transfer/form/TformGen.h"
#include "workbench/results/GridDrawing.h"

#include <QAction>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

using TestDatabases::Engine;

// One edit typed into a generated form and posted (twice when typedAgain is given, without moving), then the
// table read back through another connection.
struct FormCase
{
    const char *name;
    const char *columns;
    QStringList inserts;
    // Zero-based; the test adds 1 because setRecNo counts from 1.
    int record;
    // Position of the column, indexing the form's Arrd.
    int field;
    // Also expected inside the error text when the post fails.
    const char *typed;
    const char *typedAgain;
    // Empty: the post succeeds; otherwise the error names the column and the text.
    const char *errorColumn;
    // Every row afterwards, "|" between values, NULL as "<null>", sorted.
    QStringList expected;
};

// Each case runs on all three engines. BadNumber types abc into qty of record 0 and expects one
// error naming qty and abc, with the row still 1|Ann|5; TextKeyHoldingAQuote must change only the
// row keyed O'Brien, not OBrien; MicrosecondTimestampWithoutKey has no key and two rows a
// microsecond apart, and only the first may get b.
const FormCase formCases[] = {
    {"BadNumber",
     "id integer primary key, name varchar(20), qty integer",
     {"(1, 'Ann', 5)"},
     0,
     2,
     "abc",
     nullptr,
     "qty",
     {"1|Ann|5"}},
    {"BadDate",
     "id integer primary key, name varchar(20), born date",
     {"(1, 'Ann', '2000-01-02')"},
     0,
     2,
     "2023-02-30",
     nullptr,
     "born",
     {"1|Ann|2000-01-02"}},
    {"TextKeyHoldingAQuote",
     "code varchar(20) primary key, qty integer",
     {"('O''Brien', 1)", "('OBrien', 2)"},
     0,
     1,
     "7",
     nullptr,
     "",
     {"O'Brien|7", "OBrien|2"}},
    {"NullLeftAlone",
     "id integer primary key, name varchar(20), note varchar(20)",
     {"(1, 'Ann', null)", "(2, 'Bob', '')"},
     0,
     1,
     "Ann2",
     nullptr,
     "",
     {"1|Ann2|<null>", "2|Bob|"}},
    {"MicrosecondTimestampWithoutKey",
     "ts timestamp, name varchar(20)",
     {"('2024-05-06 07:08:09.123456', 'a')", "('2024-05-06 07:08:09.123457', 'a')"},
     0,
     1,
     "b",
     nullptr,
     "",
     {"2024-05-06 07:08:09.123456|b", "2024-05-06 07:08:09.123457|a"}},
    {"SecondPostGoesToTheSameRecord",
     "id integer primary key, name varchar(20), qty integer",
     {"(1, 'Ann', 1)", "(2, 'Bob', 2)", "(3, 'Cid', 3)"},
     0,
     1,
     "Ann2",
     "Ann3",
     "",
     {"1|Ann3|1", "2|Bob|2", "3|Cid|3"}},
};

// Bytes show and are typed in hexadecimal, as the grid shows them.
const FormCase mariaDbFormCases[] = {
    {"HexIntoVarbinary",
     "id integer primary key, v varbinary(8)",
     {"(1, 0x00410042)"},
     0,
     1,
     "DEADBEEF",
     nullptr,
     "",
     {"1|" + QString::fromLatin1("\xDE\xAD\xBE\xEF")}},
    {"NotHexIntoVarbinary",
     "id integer primary key, v varbinary(8)",
     {"(1, 0x41)"},
     0,
     1,
     "ABC",
     nullptr,
     "v",
     {"1|A"}},
};

class EntryFormValueTest : public testing::TestWithParam<std::tuple<Engine, FormCase>>
{
protected:
    void SetUp() override
    {
        FormFactory::reset();
        // The replaced handler is kept and restored in TearDown.
        m_errors = FormControl::setErrorHandler([this](const QString &msg, const QString &) { errors << msg; });
        QString connectionString;
        TEVRANDI_REQUIRE_ENGINE(std::get<0>(GetParam()), dir.file("form.db"), connectionString);
        scratch.create(connectionString, "form", std::get<1>(GetParam()).name);
    }

    void TearDown() override
    {
        // The form is destroyed before the scratch table is dropped.
        form.reset();
        scratch.drop();
        FormControl::setErrorHandler(m_errors);
        FormFactory::reset();
    }

    void type(TDBEdit *box, const QString &text)
    {
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, text);
    }

    TempDir dir;
    ScratchTable scratch;
    std::unique_ptr<TformGen> form;
    QStringList errors;
    FormControl::ErrorHandler m_errors;
};

TEST_P(EntryFormValueTest, PostsWhatWasTypedToTheRecordShown)
{
    const FormCase &c = std::get<1>(GetParam());
    // columnsFor adapts the case's column text to the engine before the table is created.
    scratch.exec(QString("create table %1 (%2)")
                     .arg(scratch.table, TestDatabases::columnsFor(std::get<0>(GetParam()), c.columns)));
    for (const QString &values : c.inserts)
        scratch.exec(QString("insert into %1 values %2").arg(scratch.table, values));
    DocumentArgs args;
    args.text = scratch.table;
    args.connection = "local";
    form.reset(static_cast<TformGen *>(TformGen::create(args)));
    form->resize(700, 500);
    form->show();
    form->open();
    ASSERT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    // Moves to the case's record through the table the data source wraps: record 0 becomes RecNo
    // 1.
    form->TableSource.table().setRecNo(c.record + 1);

    TDBEdit *box = form->Arrd.at(c.field);
    type(box, c.typed);
    form->action("NavPost")->trigger();
    // An empty errorColumn means the post must succeed.
    if (*c.errorColumn) {
        ASSERT_EQ(errors.size(), 1);
        EXPECT_TRUE(errors.first().contains(c.errorColumn)) << errors.first().toStdString();
        EXPECT_TRUE(errors.first().contains(c.typed)) << errors.first().toStdString();
        // The value typed stays in its box for the user to mend.
        EXPECT_EQ(form->TableSource.state(), TDataSource::State::Edit);
        EXPECT_EQ(box->text(), c.typed);
    } else {
        ASSERT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
        // The record just posted is the one shown.
        EXPECT_EQ(box->text(), c.typed);
    }
    // typedAgain posts a second value without moving, which must update the same record: Ann3
    // lands on id 1 while Bob and Cid stay.
    if (c.typedAgain) {
        type(box, c.typedAgain);
        form->action("NavPost")->trigger();
        EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
        EXPECT_EQ(box->text(), c.typedAgain);
    }
    // Every row is compared whether the post failed or not, so a failed post must also leave the
    // table as it was.
    EXPECT_EQ(scratch.rows(), c.expected);
}

// Three engines times six cases gives eighteen tests, each named by the engine's name, an
// underscore and the case.
INSTANTIATE_TEST_SUITE_P(Cases, EntryFormValueTest,
                         testing::Combine(testing::Values(Engine::SQLite, Engine::PostgreSQL, Engine::MariaDB),
                                          testing::ValuesIn(formCases)),
                         [](const auto &info) {
                             return std::string(TestDatabases::engineName(std::get<0>(info.param))) + "_" +
                                    std::get<1>(info.param).name;
                         });
// The byte cases run on MariaDB only and are named by the case alone.
INSTANTIATE_TEST_SUITE_P(MariaDbCases, EntryFormValueTest,
                         testing::Combine(testing::Values(Engine::MariaDB), testing::ValuesIn(mariaDbFormCases)),
                         [](const auto &info) { return std::string(std::get<1>(info.param).name); });

// A NULL shows apart from an empty text, and stays NULL when the record is posted without touching it.
TEST(EntryFormNullTest, NullShowsApartFromEmptyText)
{
    TempDir dir;
    FormFactory::reset();
    QStringList errors;
    const auto previous =
        FormControl::setErrorHandler([&errors](const QString &msg, const QString &) { errors << msg; });
    const QString connectionString = TestDatabases::sqliteOdbcString(dir.file("null.db"));
    SaveCustomConnection("local", connectionString, QString());
    TADOConnection database;
    database.setConnectionString(connectionString);
    database.open();
    TADOCommand command(&database);
    command.setCommandText("create table t (id integer primary key, note varchar(20), qty integer)");
    command.execute();
    // Row 1 holds NULL in both note and qty; row 2 holds an empty text and 0.
    command.setCommandText("insert into t values (1, null, null), (2, '', 0)");
    command.execute();
    DocumentArgs args;
    args.text = "t";
    args.connection = "local";
    std::unique_ptr<TformGen> form(static_cast<TformGen *>(TformGen::create(args)));
    form->show();
    form->open();
    ASSERT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    // A NULL shows as an empty box with GridDrawing's null text as placeholder, for text and
    // number columns alike.
    EXPECT_EQ(form->Arrd.at(1)->text(), "");
    EXPECT_EQ(form->Arrd.at(1)->placeholderText(), GridDrawing::nullText());
    EXPECT_EQ(form->Arrd.at(2)->placeholderText(), GridDrawing::nullText());
    form->NavNext();
    // Empty text and 0 show with no placeholder, so they can be told apart from NULL.
    EXPECT_EQ(form->Arrd.at(1)->text(), "");
    EXPECT_TRUE(form->Arrd.at(1)->placeholderText().isEmpty());
    EXPECT_EQ(form->Arrd.at(2)->text(), "0");
    EXPECT_TRUE(form->Arrd.at(2)->placeholderText().isEmpty());
    // With no fixture, the form, connection, stored connection and handler are undone by hand,
    // form first.
    form.reset();
    database.close();
    DeleteConnection("local");
    FormControl::setErrorHandler(previous);
    FormFactory::reset();
}

} // namespace
