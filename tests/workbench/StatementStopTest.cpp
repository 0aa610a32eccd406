#include "connections/ConnectionStore.h"
#include "foundation/settings/Cfg.h"
#include "foundation/settings/DataDir.h"
#include "platform/ado/DriverCall.h"
#include "platform/registry/Registry.h"
#include "shell/FormControl.h"
#include "shell/FormFactory.h"
#include "shell/RunningStatementBox.h"
#include "shell/TAForm.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestDatabases.h"
#include "workbench/sqlform/SqlFormHost.h"
#include "workbench/sqlform/TSQLForm.h"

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
};

const StopCase stopCases[] = {
    {"PostgreSQL", Engine::PostgreSQL, "select pg_sleep(12)"},
    {"MariaDB", Engine::MariaDB, "select sleep(12)"},
    {"SQLite", Engine::SQLite,
     "with recursive c(x) as (select 1 union all select x + 1 from c where x < 1000000000) select count(*) from c"},
};

// The real main window with a real editor tab; the statement runs through the editor's Execute while the
// running box shows.
class StatementStopTest : public testing::TestWithParam<StopCase>
{
protected:
    void SetUp() override
    {
        const std::optional<QString> odbc = TestDatabases::odbcString(GetParam().engine, dir.file("stop.db"));
        if (!odbc) {
            if (TestDatabases::engineRequired(GetParam().engine))
                FAIL() << "the test server is not running";
            GTEST_SKIP() << "the test server is not running";
        }
        DataDir::SetFolders({QString(), dir.path(), dir.path()});
        Registry().deleteKey(QStringLiteral("SAVE"));
        Cfg::Reset();
        SaveCustomConnection(QStringLiteral("db"), *odbc, QString());
        previousHandler =
            FormControl::setErrorHandler([this](const QString &message, const QString &) { failures.append(message); });
        SqlFormHost &host = SqlFormHost::instance();
        host = SqlFormHost();
        host.addToHistory = [this](const QString &statement, const QDateTime &, qint32, const QString &result,
                                   const QString &) {
            history.append(HistoryRow{statement.trimmed(), result});
        };
        TSQLForm::registerCreator();
        RunningStatementBox::install();
        main = std::make_unique<TAForm>();
        main->resize(900, 700);
        main->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
        form = dynamic_cast<TSQLForm *>(
            FormFactory::CreateNewSQLForm(QStringLiteral("select 1"), QStringLiteral("db"), QString(), QString()));
        ASSERT_NE(form, nullptr);
    }

    void TearDown() override
    {
        main.reset();
        DriverCall::setWaiter(nullptr);
        FormFactory::unregisterCreator(DocumentKind::SqlEditor);
        SqlFormHost::instance() = SqlFormHost();
        FormControl::setErrorHandler(previousHandler);
        Registry().deleteKey(QStringLiteral("SAVE"));
        Cfg::Reset();
        DataDir::Reset();
    }

    TempDir dir;
    std::unique_ptr<TAForm> main;
    TSQLForm *form = nullptr;
    FormControl::ErrorHandler previousHandler;
    QStringList failures;
    QList<HistoryRow> history;
};

TEST_P(StatementStopTest, StopEndsTheStatementAndTheScript)
{
    const QString longStatement = QString::fromUtf8(GetParam().longStatement);
    form->setText(QStringLiteral("select 1;\n%1;\nselect 2;").arg(longStatement));
    form->GSQL->setModified(true);
    const QString textBefore = form->text();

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

    form->action(QStringLiteral("SmartExec"))->trigger();
    const qint64 stopToEnd = sinceStop.isValid() ? sinceStop.elapsed() : -1;

    // The event loop kept running while the statement ran.
    EXPECT_GE(ticksBeforeStop, 10);
    EXPECT_EQ(state.left(state.indexOf(QStringLiteral(" \u00b7"))), QStringLiteral("Running statement 2 of 3"));
    ASSERT_GE(stopToEnd, 0);
    EXPECT_LT(stopToEnd, 5000);
    EXPECT_EQ(documentsDuringRun, 1);
    EXPECT_TRUE(mainVisibleDuringRun);
    EXPECT_TRUE(main->isVisible());
    ASSERT_EQ(FormFactory::documents().size(), 1);
    EXPECT_EQ(form->text(), textBefore);
    EXPECT_FALSE(DriverCall::running());

    ASSERT_EQ(history.size(), 2);
    EXPECT_EQ(history[0].statement, QStringLiteral("select 1"));
    EXPECT_EQ(history[0].result, QStringLiteral("Success."));
    EXPECT_EQ(history[1].statement, longStatement);
    EXPECT_EQ(history[1].result, QStringLiteral("Cancelled"));
    // Only the first statement's rows came back; "select 2" never ran.
    EXPECT_EQ(form->Grids->count(), 1);

    // The connection serves the next run.
    history.clear();
    form->setText(QStringLiteral("select 3"));
    form->action(QStringLiteral("SmartExec"))->trigger();
    ASSERT_EQ(history.size(), 1);
    EXPECT_EQ(history[0].result, QStringLiteral("Success."));
}

INSTANTIATE_TEST_SUITE_P(Engines, StatementStopTest, testing::ValuesIn(stopCases),
                         [](const testing::TestParamInfo<StopCase> &info) { return info.param.name; });

} // namespace
