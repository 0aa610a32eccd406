/*
 * Tests the row-count check of unit-test suites, then drives the unit-test dialog against a real
 * database. The parameterised test feeds UnitTestSuite::Compare a row count and a condition string
 * and checks the verdict. UnitFormTest routes the dialog's error, open and save prompts into
 * `messages` and `chosenFile`, then builds a fresh TUnitForm. useConnection must come before exec
 * or runSuite, because it opens `database` and selects the saved "unit" connection in the form.
 * add fills the five editors and triggers AddTest. column and images read the resulting tree rows
 * back for the checks.
 */
#include "workbench/unittests/UnitTestSuite.h"
#include "connections/ConnectionStore.h"
#include "foundation/settings/Cfg.h"
#include "platform/ado/TADOConnection.h"
#include "platform/ado/TADOQuery.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestDatabases.h"
#include "tests/support/TestServices.h"
#include "workbench/editor/SyntaxEditor.h"
#include "workbench/params/TFParam.h"
#include "workbench/results/DatasetHelpers.h"
#include "workbench/unittests/TUnitForm.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <memory>

namespace {

// One Compare case: the row count, the whole condition text, and the expected verdict; `name`
// becomes the gtest case name through the lambda in the instantiation.
struct CompareCase
{
    const char *name;
    qint64 rows;
    const char *condition;
    bool expected;
};

class UnitTestCompareTest : public testing::TestWithParam<CompareCase>
{
};

TEST_P(UnitTestCompareTest, OnlyEqualityWordsCanPass)
{
    const CompareCase &c = GetParam();
    // The condition is passed as one string, word and number together, exactly as the Condition
    // cell of a row holds it.
    EXPECT_EQ(UnitTestSuite::Compare(c.rows, QString::fromLatin1(c.condition)), c.expected);
}

// The cases pin the parsing: "isEqual abc" passes for -100 but not for 0, so a condition without a
// number compares against -100. isNull and isNotNull fail whatever the count. A word with no blank
// and number fails. "ISEQUAL" fails where "isEqual" passes, so the word must match case for case.
INSTANTIATE_TEST_SUITE_P(Cases, UnitTestCompareTest,
                         testing::Values(CompareCase{"EqualZero", 0, "isEqual 0", true},
                                         CompareCase{"EqualDiffers", 2, "isEqual 3", false},
                                         CompareCase{"NoNumberIsMinusHundred", -100, "isEqual abc", true},
                                         CompareCase{"NoNumberAgainstZero", 0, "isEqual abc", false},
                                         CompareCase{"NotEqual", 3, "isNotEqual 2", true},
                                         CompareCase{"NotEqualSame", 2, "isNotEqual 2", false},
                                         CompareCase{"IsNullAlwaysFails", 0, "isNull 0", false},
                                         CompareCase{"IsNotNullAlwaysFails", 1, "isNotNull 0", false},
                                         CompareCase{"NoBlank", 0, "isEqual", false},
                                         CompareCase{"WordCaseCounts", 0, "ISEQUAL 0", false}),
                         [](const testing::TestParamInfo<CompareCase> &info) { return std::string(info.param.name); });

// The dialog on a real database with its questions answered by the test.
class UnitFormTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Cfg is reset before the form is built and again after it is destroyed, so the "unit"
        // connection and other settings written by one test do not carry into the next.
        Cfg::Reset();
        TestServices::Answers &answers = TestServices::get().answers;
        // Every error prompt is recorded as "title: text"; runSuite expects one "Error: <message>"
        // entry per failing row, built from that row's message editor.
        answers.error = [this](const QString &title, const QString &text) {
            messages.append(title + QStringLiteral(": ") + text);
        };
        // Both file prompts answer with `chosenFile`, so a test sets it before triggering
        // SaveUnitTest or LoadUnitTest.
        answers.openFileName = [this](const FileDialogSetup &) { return chosenFile; };
        answers.saveFileName = [this](const FileDialogSetup &) { return chosenFile; };
        form = std::make_unique<TUnitForm>();
    }
    void TearDown() override
    {
        // The form goes before Cfg is reset, so anything it does while being destroyed still sees
        // this test's settings.
        form.reset();
        Cfg::Reset();
    }

    void useConnection(const QString &connectionString)
    {
        // The connection is stored under "unit" before FillConnections reloads the list, otherwise
        // setCurrentText below would find no such entry.
        SaveCustomConnection(QStringLiteral("unit"), connectionString, QString());
        database.setConnectionString(connectionString);
        // The test's own connection to the same database, used only by exec to build tables; the
        // suite itself runs through the form's chosen connection.
        database.open();
        form->FillConnections();
        form->ConnectLst->setCurrentText(QStringLiteral("unit"));
    }

    void exec(const QString &sql)
    {
        TADOQuery query;
        query.setConnection(&database);
        query.setSql(sql);
        query.ExecSQL();
    }

    // The row AddTest builds joins `word` and `value` with a blank into the Condition cell, as
    // RowsAreBuiltFromTheEditorsAndLoadedBackIntoThem checks.
    void add(const QString &name, const QString &sql, const QString &word, const QString &value, const QString &message)
    {
        form->testName->setText(name);
        form->testSQL->setText(sql);
        form->testAssert->setCurrentText(word);
        form->NiceValue->setText(value);
        form->testMessage->setText(message);
        form->action(QStringLiteral("AddTest"))->trigger();
    }

    // Texts of one cell from every top-level row, in row order.
    QStringList column(int cell) const
    {
        QStringList texts;
        for (int i = 0; i < form->testCase->topLevelItemCount(); ++i)
            texts.append(form->testCase->topLevelItem(i)->text(cell));
        return texts;
    }

    // The ImageRole number of each row's first column; after a run runSuite expects 1 for a
    // passing row and 2 for a failing one.
    QList<int> images() const
    {
        QList<int> numbers;
        for (int i = 0; i < form->testCase->topLevelItemCount(); ++i)
            numbers.append(form->testCase->topLevelItem(i)->data(0, UnitTestSuite::ImageRole).toInt());
        return numbers;
    }

    // A suite over table t with two rows: the second statement fails.
    void runSuite(const QString &table)
    {
        exec(QStringLiteral("create table %1 (id integer, name varchar(20))").arg(table));
        exec(QStringLiteral("insert into %1 values (1, 'a')").arg(table));
        exec(QStringLiteral("insert into %1 values (2, 'b')").arg(table));
        // Row-by-row trace: update touches 1 row and isEqual 1 passes. The missing table makes the
        // select fail to execute. The select returns 2 rows and passes. The delete matches
        // nothing, so 0 passes. isNull fails even though 2 rows came back.
        add("update", QStringLiteral("update %1 set name = 'c' where id = 2").arg(table), "isEqual", "1", "one row");
        add("broken", QStringLiteral("select * from %1_missing").arg(table), "isEqual", "0", "no such table");
        add("query", QStringLiteral("select * from %1").arg(table), "isEqual", "2", "two rows");
        add("none", QStringLiteral("delete from %1 where id = 99").arg(table), "isEqual", "0", "nothing deleted");
        add("null", QStringLiteral("select * from %1").arg(table), "isNull", "0", "never passes");
        // RunTests runs every row in order; the failing second statement does not stop the three
        // after it.
        form->action(QStringLiteral("RunTests"))->trigger();

        EXPECT_EQ(column(UnitTestSuite::ResultCell), (QStringList{"Success", "Fail", "Success", "Success", "Fail"}));
        // The row whose statement failed keeps the " " that AddTest put in its Rows cell; every
        // other row shows the count it produced.
        EXPECT_EQ(column(UnitTestSuite::RowsCell), (QStringList{"1", " ", "2", "0", "2"}));
        EXPECT_EQ(images(), (QList<int>{1, 2, 1, 1, 2}));
        EXPECT_EQ(messages, (QStringList{"Error: no such table", "Error: never passes"}));
    }

    TempDir dir;
    TADOConnection database;
    std::unique_ptr<TUnitForm> form;
    QStringList messages;
    QString chosenFile;
};

TEST_F(UnitFormTest, ParametersOpensThePanelOverTheActiveListModally)
{
    TADOQuery query;
    DatasetHelpers::AddAdoParam(query, QStringLiteral("n"), QStringLiteral("42"), TFieldType::ftInteger);
    // The panel lists the parameters of whatever query this answer returns; here that is one
    // integer parameter "n" holding 42.
    TestServices::get().answers.activeQuery = [&query] { return &query; };
    QString caption;
    QList<QStringList> rows;
    // The trigger below blocks in the modal dialog's event loop, so this zero-delay timer runs
    // inside that loop. It reads the caption and the panel rows, then rejects the dialog so the
    // trigger returns.
    QTimer::singleShot(0, form.get(), [&caption, &rows] {
        auto *window = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        // With no modal dialog up, nothing is captured and the two checks below fail on empty
        // values.
        if (!window)
            return;
        caption = window->windowTitle();
        if (const auto *panel = window->findChild<TFParam *>())
            rows = panel->rows();
        window->reject();
    });
    form->action(QStringLiteral("Parameters"))->trigger();
    EXPECT_EQ(caption, QStringLiteral("Parameters"));
    EXPECT_EQ(rows, (QList<QStringList>{{"n", "Integer", "42", "2"}}));
}

TEST_F(UnitFormTest, RunsTheSuiteOnSQLiteAndGoesOnAfterAFailure)
{
    // The SQLite file lives in the per-test temporary folder, so every run starts from an empty
    // database.
    useConnection(TestDatabases::sqliteOdbcString(dir.file(QStringLiteral("unit.db"))));
    runSuite(QStringLiteral("t"));
}

TEST_F(UnitFormTest, RunsTheSuiteOnPostgreSQL)
{
    TEVRANDI_REQUIRE_POSTGRES(server);
    useConnection(TestDatabases::postgresOdbcString(server));
    // The table is dropped first so a table left by an interrupted run cannot make runSuite's
    // create fail; runSuite's checks do not abort, so the final drop still runs.
    exec(QStringLiteral("drop table if exists unit_suite_t"));
    runSuite(QStringLiteral("unit_suite_t"));
    exec(QStringLiteral("drop table unit_suite_t"));
}

TEST_F(UnitFormTest, RowsAreBuiltFromTheEditorsAndLoadedBackIntoThem)
{
    add("first", "select 1", "isNotEqual", "5", "differs");
    EXPECT_EQ(column(0), QStringList{"first"});
    EXPECT_EQ(column(UnitTestSuite::ConditionCell), QStringList{"isNotEqual 5"});
    // Rows and Result hold a single blank until the suite is run.
    EXPECT_EQ(column(UnitTestSuite::RowsCell), QStringList{" "});
    EXPECT_EQ(column(UnitTestSuite::ResultCell), QStringList{" "});

    // Replace works on the selected row only.
    form->testName->setText("renamed");
    // No row is current yet, so Replace leaves the table unchanged.
    form->action(QStringLiteral("ReplaceTest"))->trigger();
    EXPECT_EQ(column(0), QStringList{"first"});
    form->testCase->setCurrentItem(form->testCase->topLevelItem(0));
    form->action(QStringLiteral("ReplaceTest"))->trigger();
    EXPECT_EQ(column(0), QStringList{"renamed"});

    // A word that is not in the assert list, followed by a value with blanks inside, to show how
    // EditTest splits the condition.
    form->testCase->topLevelItem(0)->setText(UnitTestSuite::ConditionCell, "isBigger 2 or 3");
    form->EditTest(form->testCase->topLevelItem(0));
    EXPECT_EQ(form->testName->text(), "renamed");
    EXPECT_EQ(form->testSQL->text(), "select 1");
    // EditTest splits the condition at its first blank: "isBigger" is not in the list, so the
    // combo is left at -1, and all of "2 or 3" goes to NiceValue.
    EXPECT_EQ(form->testAssert->currentIndex(), -1);
    EXPECT_EQ(form->NiceValue->text(), "2 or 3");
    EXPECT_EQ(form->testMessage->text(), "differs");

    // Deletes the current row, selected above, leaving the table empty.
    form->action(QStringLiteral("DeleteTest"))->trigger();
    EXPECT_EQ(form->testCase->topLevelItemCount(), 0);
}

TEST_F(UnitFormTest, SavedSuitesLoadBackIntoTheSixColumns)
{
    add("a", "select 1", "isEqual", "1", "m1");
    add("b", "delete from x", "isNull", "0", "m2");
    chosenFile = dir.file(QStringLiteral("suite.xml"));
    // Save writes the two rows, and New clears the table. The "stale" row added afterwards shows
    // that Load replaces the rows instead of appending to them.
    form->action(QStringLiteral("SaveUnitTest"))->trigger();
    form->action(QStringLiteral("NewUnitTest"))->trigger();
    add("stale", "select 2", "isEqual", "0", "gone");

    form->action(QStringLiteral("LoadUnitTest"))->trigger();
    EXPECT_EQ(column(0), (QStringList{"a", "b"}));
    EXPECT_EQ(column(UnitTestSuite::ConditionCell), (QStringList{"isEqual 1", "isNull 0"}));
    EXPECT_EQ(form->testCase->columnCount(), 6);
    EXPECT_EQ(form->testCase->headerItem()->text(4), "Rows returned");

    // A file that is not there changes nothing.
    chosenFile = dir.file(QStringLiteral("missing.xml"));
    // When the chosen file does not exist, the rows loaded before stay as they were.
    form->action(QStringLiteral("LoadUnitTest"))->trigger();
    EXPECT_EQ(column(0), (QStringList{"a", "b"}));
}

} // namespace
