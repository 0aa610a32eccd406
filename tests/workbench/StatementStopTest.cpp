/*
 * Drives the real main window and a real SQL editor tab against a live database of each engine,
 * runs a statement that takes seconds, presses Stop on the modal RunningStatementBox after 1.5 s,
 * and checks that the run ends within 5 s and nothing after it runs. SetUp stores a connection
 * named "db" and creates a table stop_delay plus a view stop_slow_rows whose run time grows with
 * stop_delay.n; each test raises n before the slow part. Action triggers return only when the run
 * ends while the event loop keeps turning, so the timers set up before a trigger fire during it.
 * TearDown drops the objects and restores the settings and handlers that SetUp changed.
 */
#include "connections/ConnectionStore.h"
#include "foundation/settings/Cfg.h"
#include "foundation/settings/DataDir.h"
#include "platform/ado/DriverCall.h"
#include "platform/ado/TADOCommand.h"
#include "platform/ado/TADOConnection.h"
#include "platform/ado/TADOQuery.h"
#include "platform/registry/Registry.h"
#include "shell/FormControl.h"
#include "shell/FormFactory.h"
#include "shell/RunningStatementBox.h"
#include "shell/TAForm.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestDatabases.h"
#include "tests/support/TestServices.h"
#include "workbench/results/DataGrid.h"
#include "workbench/results/TExForm.h"
#include "workbench/sqlform/TSQLForm.h"
#include "workbench/table/TTblForm.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

namespace {

using TestDatabases::Engine;

struct HistoryRow
{
    QString statement;
    QString result;
};

struct StopCase
{
    const char *name;
    Engine engine;
    // A statement that runs for many seconds unless stopped.
    const char *longStatement;
    // A query that runs as long as the number in stop_delay says, and the numbers for a short and a long run.
    const char *delayedQuery;
    // The value of n that makes the delayed query quick and the one that makes it long; SQLite
    // counts rows up to n instead of sleeping, hence 1 and 1000000000.
    const char *shortDelay;
    const char *longDelay;
};

const StopCase stopCases[] = {
    {"PostgreSQL", Engine::PostgreSQL, "select pg_sleep(12)",
     "select n as waited from stop_delay cross join lateral pg_sleep(stop_delay.n)", "0", "12"},
    {"MariaDB", Engine::MariaDB, "select sleep(12)", "select n as waited from stop_delay where sleep(n) = 0", "0",
     "12"},
    {"SQLite", Engine::SQLite,
     "with recursive c(x) as (select 1 union all select x + 1 from c where x < 1000000000) select count(*) from c",
     "with recursive c(x) as (select 1 union all select x + 1 from c where x < (select n from stop_delay)) "
     "select count(*) as waited from c",
     "1", "1000000000"},
};

// The real main window with a real editor tab; the statement runs through the editor's Execute while the
// running box shows.
class StatementStopTest : public testing::TestWithParam<StopCase>
{
protected:
    void SetUp() override
    {
        // No connection string means the engine is not available; that is a failure only when the
        // engine is marked as required, otherwise the case is skipped.
        const std::optional<QString> odbc = TestDatabases::odbcString(GetParam().engine, dir.file("stop.db"));
        if (!odbc) {
            if (TestDatabases::engineRequired(GetParam().engine))
                FAIL() << "the test server is not running";
            GTEST_SKIP() << "the test server is not running";
        }
        // Points the data folders at the temp dir and clears saved settings so each case starts
        // from a known state; TearDown does the same clearing.
        DataDir::SetFolders({QString(), dir.path(), dir.path()});
        Registry().deleteKey(QStringLiteral("SAVE"));
        Cfg::Reset();
        // The editor and table windows open the connection by the name "db"; the fixture's own
        // connection is opened separately, for setup and for changing n.
        SaveCustomConnection(QStringLiteral("db"), *odbc, QString());
        database.setConnectionString(*odbc);
        database.open();
        // The view depends on the table, so it is dropped first.
        exec(QStringLiteral("drop view if exists stop_slow_rows"));
        exec(QStringLiteral("drop table if exists stop_delay"));
        exec(QStringLiteral("create table stop_delay (n numeric)"));
        // Starts with the short delay so any run that is not meant to be stopped returns quickly.
        exec(QStringLiteral("insert into stop_delay values (%1)").arg(QString::fromUtf8(GetParam().shortDelay)));
        exec(QStringLiteral("create view stop_slow_rows as %1").arg(QString::fromUtf8(GetParam().delayedQuery)));
        // The old handler is kept for TearDown; error messages shown during a case pile up in
        // failures.
        previousHandler =
            FormControl::setErrorHandler([this](const QString &message, const QString &) { failures.append(message); });
        // History rows keep the statement trimmed and the result text, e.g. "Success." or
        // "Cancelled".
        TestServices::get().answers.addToHistory = [this](const QString &statement, const QDateTime &, qint32,
                                                          const QString &result, const QString &) {
            history.append(HistoryRow{statement.trimmed(), result});
        };
        // Registers the editor and table windows with FormFactory; TearDown unregisters both
        // kinds.
        TSQLForm::registerCreator();
        TTblForm::registerCreator();
        RunningStatementBox::install();
        main = std::make_unique<TAForm>();
        main->resize(900, 700);
        main->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
        // A null result from the cast means no SQL editor was made, which stops the case.
        form = dynamic_cast<TSQLForm *>(
            FormFactory::CreateNewSQLForm(QStringLiteral("select 1"), QStringLiteral("db"), QString(), QString()));
        ASSERT_NE(form, nullptr);
    }

    void TearDown() override
    {
        // The main window and its tabs are destroyed before the tables are dropped and the
        // fixture's connection is closed.
        main.reset();
        DriverCall::setWaiter(nullptr);
        // SetUp may have skipped before opening, so the clean-up runs only on an open connection.
        if (database.connected()) {
            exec(QStringLiteral("drop view if exists stop_slow_rows"));
            exec(QStringLiteral("drop table if exists stop_delay"));
            database.close();
        }
        FormFactory::unregisterCreator(DocumentKind::SqlEditor);
        FormFactory::unregisterCreator(DocumentKind::Table);
        FormControl::setErrorHandler(previousHandler);
        Registry().deleteKey(QStringLiteral("SAVE"));
        Cfg::Reset();
        DataDir::Reset();
    }

    // The test's table and view under names of this process: the cases run at once on the same servers.
    static QString own(QString sql)
    {
        // Appends the process id, e.g. 4242 turns stop_delay into stop_delay_4242 and
        // stop_slow_rows into stop_slow_rows_4242, in every statement that goes through exec.
        const QString suffix = QStringLiteral("_%1").arg(QCoreApplication::applicationPid());
        return sql.replace(QStringLiteral("stop_delay"), QStringLiteral("stop_delay") + suffix)
            .replace(QStringLiteral("stop_slow_rows"), QStringLiteral("stop_slow_rows") + suffix);
    }

    void exec(const QString &sql)
    {
        TADOCommand command(&database);
        command.setCommandText(own(sql));
        command.execute();
    }

    // The editor's connection serves a run after the stopped one.
    void expectTheNextRunSucceeds()
    {
        // Clears history so the single row checked below belongs to this run.
        history.clear();
        form->setText(QStringLiteral("select 3"));
        form->action(QStringLiteral("SmartExec"))->trigger();
        ASSERT_EQ(history.size(), 1);
        EXPECT_EQ(history[0].result, QStringLiteral("Success."));
    }

    void makeDelayedQueryLong()
    {
        exec(QStringLiteral("update stop_delay set n = %1").arg(QString::fromUtf8(GetParam().longDelay)));
    }

    // Watches for the running box from the next tick of the event loop: how often it came up, and its text.
    struct BoxWatch
    {
        // Polls the active modal widget every 20 ms and counts only a change from no box to a box,
        // so a box that stays up for a whole run counts once.
        BoxWatch()
        {
            timer.setInterval(20);
            QObject::connect(&timer, &QTimer::timeout, [this] {
                auto *box = qobject_cast<RunningStatementBox *>(QApplication::activeModalWidget());
                if (box && !showing)
                    ++shown;
                showing = box != nullptr;
            });
            timer.start();
        }
        QTimer timer;
        int shown = 0;
        bool showing = false;
    };

    // Presses the running box's Stop after 1.5 s; stopToEnd() then tells how long the run went on.
    struct StopLater
    {
        // The timer starts when the object is made, so it must be made right before the blocking
        // trigger.
        StopLater()
        {
            // Reads the box's state first, then starts the clock just before the click, so
            // stopToEnd measures only the time from Stop to the end of the run.
            QTimer::singleShot(1500, [this] {
                auto *box = qobject_cast<RunningStatementBox *>(QApplication::activeModalWidget());
                ASSERT_NE(box, nullptr);
                state = box->stateLabel()->text();
                sinceStop.start();
                QTest::mouseClick(box->stopButton(), Qt::LeftButton);
            });
        }
        // -1 when the Stop was never pressed, which fails the ASSERT_GE on the result.
        qint64 stopToEnd() const { return sinceStop.isValid() ? sinceStop.elapsed() : -1; }
        QString state;
        QElapsedTimer sinceStop;
    };

    TempDir dir;
    TADOConnection database;
    std::unique_ptr<TAForm> main;
    TSQLForm *form = nullptr;
    FormControl::ErrorHandler previousHandler;
    QStringList failures;
    QList<HistoryRow> history;
};

// Runs a three-statement script with the long statement in the middle and presses Stop while it
// runs.
TEST_P(StatementStopTest, StopEndsTheStatementAndTheScript)
{
    const QString longStatement = QString::fromUtf8(GetParam().longStatement);
    // The text is marked modified so the close requests below have unsaved work to guard; the text
    // must still be unchanged after the run.
    form->setText(QStringLiteral("select 1;\n%1;\nselect 2;").arg(longStatement));
    form->GSQL->setModified(true);
    const QString textBefore = form->text();

    // Counts 50 ms ticks; at least 10 by the 1.5 s mark shows the event loop was serviced while
    // the statement ran.
    int ticks = 0;
    QTimer ticker;
    ticker.setInterval(50);
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start();

    QString state;
    int ticksBeforeStop = 0;
    int documentsDuringRun = -1;
    bool mainVisibleDuringRun = false;
    QElapsedTimer sinceStop;
    // At 1.5 s, reads the box's state, sends every close request for the program and the tab,
    // records whether the document and window are still there, then presses Stop.
    QTimer::singleShot(1500, [&] {
        ticksBeforeStop = ticks;
        auto *box = qobject_cast<RunningStatementBox *>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        state = box->stateLabel()->text();
        // Requests that would close the tab or the program change nothing while the statement runs.
        main->close();
        FormFactory::CloseAll();
        FormFactory::DeleteTab(main->PageBin->indexOf(form));
        emit main->PageBin->tabCloseRequested(main->PageBin->indexOf(form));
        documentsDuringRun = int(FormFactory::documents().size());
        mainVisibleDuringRun = main->isVisible();
        sinceStop.start();
        QTest::mouseClick(box->stopButton(), Qt::LeftButton);
    });

    // Returns only after the script ends; the single-shot above fires while it runs.
    form->action(QStringLiteral("SmartExec"))->trigger();
    const qint64 stopToEnd = sinceStop.isValid() ? sinceStop.elapsed() : -1;

    // The event loop kept running while the statement ran.
    EXPECT_GE(ticksBeforeStop, 10);
    // Compares only the state text before " ·", so the part after it may change.
    EXPECT_EQ(state.left(state.indexOf(QStringLiteral(" \u00b7"))), QStringLiteral("Running statement 2 of 3"));
    ASSERT_GE(stopToEnd, 0);
    // Must end well before the 12 s the statement would take without Stop.
    EXPECT_LT(stopToEnd, 5000);
    EXPECT_EQ(documentsDuringRun, 1);
    EXPECT_TRUE(mainVisibleDuringRun);
    EXPECT_TRUE(main->isVisible());
    ASSERT_EQ(FormFactory::documents().size(), 1);
    EXPECT_EQ(form->text(), textBefore);
    EXPECT_FALSE(DriverCall::running());

    // Two history rows: select 1 succeeded and the long statement was cancelled; select 2 never
    // reached history.
    ASSERT_EQ(history.size(), 2);
    EXPECT_EQ(history[0].statement, QStringLiteral("select 1"));
    EXPECT_EQ(history[0].result, QStringLiteral("Success."));
    EXPECT_EQ(history[1].statement, longStatement);
    EXPECT_EQ(history[1].result, QStringLiteral("Cancelled"));
    // Only the first statement's rows came back; "select 2" never ran.
    EXPECT_EQ(form->Grids->count(), 1);

    expectTheNextRunSucceeds();
}

TEST_P(StatementStopTest, StopEndsTheOpeningOfATableWindow)
{
    // The table window reads the view, which now waits for the long delay.
    makeDelayedQueryLong();
    BoxWatch watch;
    StopLater stop;
    QString failure;
    // A stopped open comes back as an exception whose message must be "Cancelled".
    try {
        FormFactory::CreateNewTableForm(own(QStringLiteral("stop_slow_rows")), QStringLiteral("db"), QString());
    } catch (const std::exception &e) {
        failure = QString::fromUtf8(e.what());
    }
    const qint64 stopToEnd = stop.stopToEnd();

    EXPECT_TRUE(stop.state.startsWith(QStringLiteral("Running statement"))) << stop.state.toStdString();
    ASSERT_GE(stopToEnd, 0);
    EXPECT_LT(stopToEnd, 5000);
    // The row count ahead of the rows was stopped, or the rows were: either way nothing ran after the Stop.
    EXPECT_EQ(watch.shown, 1);
    EXPECT_EQ(failure, QStringLiteral("Cancelled"));
    EXPECT_FALSE(DriverCall::running());

    // The window stays, so the user can try again; its connection serves the next open.
    auto *table = dynamic_cast<TTblForm *>(FormFactory::GetTableForm());
    ASSERT_NE(table, nullptr);
    // Back to the short delay, so a reload through the same window returns the view's single row
    // without any error message.
    exec(QStringLiteral("update stop_delay set n = %1").arg(QString::fromUtf8(GetParam().shortDelay)));
    table->action(QStringLiteral("UpdateTable"))->trigger();
    EXPECT_EQ(table->DGrid->model()->rowCount(), 1);
    EXPECT_TRUE(failures.isEmpty()) << failures.join(QLatin1Char('\n')).toStdString();
}

TEST_P(StatementStopTest, StopEndsTheUpdateOfAResult)
{
    // A first run with the short delay gives one result tab holding one row.
    form->setText(own(QString::fromUtf8(GetParam().delayedQuery)));
    form->action(QStringLiteral("SmartExec"))->trigger();
    ASSERT_EQ(form->Grids->count(), 1);
    auto *result = qobject_cast<TExForm *>(form->Grids->widget(0));
    ASSERT_NE(result, nullptr);
    ASSERT_EQ(history.size(), 1);
    EXPECT_EQ(history[0].result, QStringLiteral("Success."));

    const QAbstractItemModel *rows = result->SelfGrid()->model();
    ASSERT_EQ(rows->rowCount(), 1);
    // Kept to check that the cancelled update leaves the earlier rows on show.
    const QString shown = rows->index(0, 0).data().toString();

    // Only now is the query made slow, so the Update of the result is what gets stopped.
    makeDelayedQueryLong();
    BoxWatch watch;
    StopLater stop;
    result->action(QStringLiteral("UpdateTimer"))->trigger();
    const qint64 stopToEnd = stop.stopToEnd();

    EXPECT_TRUE(stop.state.startsWith(QStringLiteral("Running statement"))) << stop.state.toStdString();
    ASSERT_GE(stopToEnd, 0);
    EXPECT_LT(stopToEnd, 5000);
    EXPECT_EQ(watch.shown, 1);
    EXPECT_FALSE(DriverCall::running());
    // The result tab stays, with the rows it showed before the Update.
    EXPECT_EQ(form->Grids->count(), 1);
    rows = result->SelfGrid()->model();
    // The result's query is still active after the Stop, and its grid still shows the same single
    // row as before.
    EXPECT_TRUE(result->SelfQuery()->active());
    ASSERT_EQ(rows->rowCount(), 1);
    EXPECT_EQ(rows->index(0, 0).data().toString(), shown);
    expectTheNextRunSucceeds();
}

INSTANTIATE_TEST_SUITE_P(Engines, StatementStopTest, testing::ValuesIn(stopCases),
                         [](const testing::TestParamInfo<StopCase> &info) { return info.param.name; });

} // namespace
