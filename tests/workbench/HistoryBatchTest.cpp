// A script's history rows when the runner holds them back in a batch: all there, in order, with the values a
// statement-by-statement run records.
#include "foundation/settings/Cfg.h"
#include "platform/ado/TADOCommand.h"
#include "platform/ado/TADOConnection.h"
#include "platform/ado/TADOQuery.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestDatabases.h"
#include "tests/support/TestServices.h"
#include "workbench/history/THistoryForm.h"
#include "workbench/sqlform/ScriptRunner.h"

#include <QRegularExpression>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include <memory>

namespace {

struct Shown
{
    QString sql;
    QString kind;
    QString result;
};

struct BatchCase
{
    const char *name;
    QString script;
    std::vector<Shown> rows;
};

const BatchCase batchCases[] = {
    {"AllSucceed",
     "insert into t values (1);\ninsert into t values (2);\nupdate t set id = id + 10;\nselect * from t;",
     {{"insert into t values (1)", "INSERT", "1 rows"},
      {"insert into t values (2)", "INSERT", "1 rows"},
      {"update t set id = id + 10", "UPDATE", "2 rows"},
      {"select * from t", "SELECT", "2 rows"}}},
    {"FailureInTheMiddle",
     "insert into t values (1);\ninsert into missing values (2);\ndelete from t;\ncreate table u (x int);",
     {{"insert into t values (1)", "INSERT", "1 rows"},
      {"insert into missing values (2)", "ERROR", "no such table: missing"},
      {"delete from t", "DELETE", "1 rows"},
      {"create table u (x int)", "DDL", "-1 rows"}}},
    {"FailureLast",
     "insert into t values (1);\nfrobnicate t",
     {{"insert into t values (1)", "INSERT", "1 rows"}, {"frobnicate t", "ERROR", "near \"frobnicate\""}}},
};

// The status bar's text at the end.
QString lastStatus()
{
    const QStringList &texts = TestServices::get().statusTexts;
    return texts.isEmpty() ? QString() : texts.last();
}

class HistoryBatchTest : public testing::TestWithParam<BatchCase>
{
protected:
    void SetUp() override { Cfg::Reset(); }

    // Runs the script on a fresh database into a fresh panel, held back in a batch or row by row.
    std::unique_ptr<THistoryForm> run(const QString &script, bool batched)
    {
        auto form = std::make_unique<THistoryForm>(filter);
        TADOConnection Selected;
        Selected.setConnectionString(TestDatabases::sqliteOdbcString(m_dir.file(batched ? "b.db" : "s.db")));
        Selected.open();
        TADOCommand SQLCmd(&Selected);
        SQLCmd.setCommandText("create table t (id int)");
        SQLCmd.execute();
        TADOQuery ExQuery;
        ExQuery.setConnection(&Selected);
        ScriptRunner runner(Selected, SQLCmd, ExQuery);
        runner.setConnectionName("local");
        THistoryForm *panel = form.get();
        runner.setHistorySink(
            [panel](const QString &statement, const QDateTime &start, qint32 rows, const QString &result,
                    const QString &connection) { panel->AddToHistory(statement, start, rows, result, connection); });
        if (batched)
            runner.setHistoryBatchSink([panel](bool open) { open ? panel->beginBatch() : panel->endBatch(); });
        QSignalSpy inserts(form->model(), &QAbstractItemModel::rowsInserted);
        runner.RunMulti(script);
        insertions = int(inserts.count());
        return form;
    }

    TDbFilter filter;
    int insertions = 0;

private:
    TempDir m_dir;
};

TEST_P(HistoryBatchTest, ScriptRowsAreAllThereInOrder)
{
    const BatchCase &c = GetParam();
    const std::unique_ptr<THistoryForm> batched = run(c.script, true);
    const QString batchedStatus = lastStatus();
    EXPECT_EQ(insertions, 1);
    const std::unique_ptr<THistoryForm> single = run(c.script, false);
    EXPECT_EQ(insertions, int(c.rows.size()));

    ASSERT_EQ(batched->model()->rowCount(), int(c.rows.size()));
    for (int i = 0; i < int(c.rows.size()); ++i) {
        SCOPED_TRACE(i);
        const HistoryModel::Row &row = batched->model()->row(i);
        const Shown &expected = c.rows[size_t(i)];
        EXPECT_EQ(row.subItem(HistoryModel::SqlText - 1).trimmed(), expected.sql);
        EXPECT_EQ(row.subItem(HistoryModel::Type - 1), expected.kind);
        EXPECT_TRUE(row.subItem(HistoryModel::Result - 1).contains(expected.result))
            << row.subItem(HistoryModel::Result - 1).toStdString();
        EXPECT_EQ(row.subItem(HistoryModel::Connection - 1), "local");
        EXPECT_FALSE(row.caption.isEmpty());

        const HistoryModel::Row &same = single->model()->row(i);
        for (const int column : {HistoryModel::SqlText, HistoryModel::Type, HistoryModel::Result})
            EXPECT_EQ(row.subItem(column - 1), same.subItem(column - 1));
        EXPECT_EQ(row.imageIndex, same.imageIndex);
    }
    // The status line ends where a row-by-row run leaves it, unless statements of a script failed: then it says
    // how many.
    const auto failures =
        std::count_if(c.rows.begin(), c.rows.end(), [](const Shown &row) { return row.kind == "ERROR"; });
    if (failures > 0 && c.rows.size() > 1) {
        const QString failed = QStringLiteral("%1 of %2 statements failed").arg(failures).arg(c.rows.size());
        EXPECT_EQ(batchedStatus, failed);
        EXPECT_EQ(batched->statusText(), failed);
    } else {
        EXPECT_EQ(batchedStatus, lastStatus());
        EXPECT_EQ(batched->statusText(), single->statusText());
    }
}

INSTANTIATE_TEST_SUITE_P(Scripts, HistoryBatchTest, testing::ValuesIn(batchCases),
                         [](const testing::TestParamInfo<BatchCase> &info) { return info.param.name; });

TEST(HistoryBatch, NestedBatchesShowTheRowsWhenTheOutermostEnds)
{
    Cfg::Reset();
    TDbFilter filter;
    THistoryForm form(filter);
    const QDateTime start = QDateTime::currentDateTime();
    form.AddToHistory("select 0", start, 1, QString(), "local");
    {
        THistoryForm::Batch outer(form);
        form.AddToHistory("select 1", start, 1, QString(), "local");
        {
            THistoryForm::Batch inner(form);
            form.AddToHistory("select 2", start, 2, QString(), "local");
        }
        EXPECT_EQ(form.model()->rowCount(), 1);
        form.AddToHistory("select 3", start, 0, "table missing", "local");
    }
    ASSERT_EQ(form.model()->rowCount(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(form.model()->row(i).subItem(0), QStringLiteral("select %1").arg(i));
    EXPECT_EQ(lastStatus(), "1 of 3 statements failed");
    EXPECT_FALSE(form.inBatch());
}

TEST(HistoryBatch, LongBatchKeepsEveryRowInOrder)
{
    Cfg::Reset();
    TDbFilter filter;
    THistoryForm form(filter);
    // At a fixed offset, as the runner gives it: a local time would look up the time zone for every row.
    const QDateTime start = QDateTime::currentDateTimeUtc().toOffsetFromUtc(3600);
    // Enough rows to go into the list in several insertions, with a failure, a statement longer than the texts
    // held together and a password in between.
    constexpr int count = 40000;
    const auto statementOf = [](int i) {
        if (i == 20000)
            return QStringLiteral("insert into t values ('%1')").arg(QString(40000, u'x'));
        if (i == 30000)
            return QStringLiteral("create user u%1 identified by secret%1").arg(i);
        return QStringLiteral("insert into t values (%1)").arg(i);
    };
    {
        THistoryForm::Batch batch(form);
        for (int i = 0; i < count; ++i)
            form.AddToHistory(statementOf(i), start, i % 7, i == 17000 ? QStringLiteral("disk full") : QString(),
                              i % 2 ? QStringLiteral("a") : QStringLiteral("b"));
    }
    ASSERT_EQ(form.model()->rowCount(), count);
    for (int i = 0; i < count; ++i) {
        const HistoryModel::Row &row = form.model()->row(i);
        const QString sql = i == 30000 ? QStringLiteral("create user u30000 identified by ***") : statementOf(i);
        ASSERT_EQ(row.subItem(0), sql) << i;
        ASSERT_EQ(row.subItem(1), i == 17000 ? "ERROR" : i == 30000 ? "DDL" : "INSERT") << i;
        ASSERT_EQ(row.subItem(2), i == 17000 ? QStringLiteral("disk full") : QStringLiteral("%1 rows").arg(i % 7)) << i;
        ASSERT_EQ(row.subItem(3), i % 2 ? "a" : "b") << i;
    }
    EXPECT_EQ(form.statusText(), QStringLiteral("1 of %1 statements failed").arg(count));
    form.model()->clear(); // the panel stores its rows when it goes, which is not under test here
}

TEST(HistoryBatch, EachRowKeepsTheTimeItsStatementTook)
{
    Cfg::Reset();
    TDbFilter filter;
    THistoryForm form(filter);
    // The rows of a batch reach the list later than they come: their times are those of their statements.
    const QDateTime now = QDateTime::currentDateTimeUtc().toOffsetFromUtc(3600);
    {
        THistoryForm::Batch batch(form);
        form.AddToHistory("select 1", now.addMSecs(-1500), 1, QString(), "local");
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        form.AddToHistory("select 2", QDateTime::currentDateTimeUtc().toOffsetFromUtc(3600), 1, QString(), "local");
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
    }
    ASSERT_EQ(form.model()->rowCount(), 2);
    // 1.5 s and some milliseconds, not the 2.3 s until the batch ended.
    EXPECT_TRUE(form.model()->row(0).subItem(4).startsWith(" 1s 5")) << form.model()->row(0).subItem(4).toStdString();
    // Under the 0.4 s that passed before the batch ended: no time at all, or some milliseconds.
    const QString second = form.model()->row(1).subItem(4);
    const QRegularExpressionMatch milliseconds = QRegularExpression("^ (\\d+)ms$").match(second);
    EXPECT_TRUE(second.isEmpty() || (milliseconds.hasMatch() && milliseconds.captured(1).toInt() < 400))
        << second.toStdString();
    form.model()->clear();
}

} // namespace
