/*
 * Runs single statements through ScriptRunner::RunSQL on a MariaDB server, among them a trigger
 * and a procedure whose bodies hold semicolons of their own. It checks that each statement leaves
 * exactly one history record reading Success and that later statements on the same connection
 * still run.
 */
#include "platform/ado/TADOCommand.h"
#include "platform/ado/TADOConnection.h"
#include "platform/ado/TADOQuery.h"
#include "tests/support/TestDatabases.h"
#include "workbench/sqlform/ScriptRunner.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

namespace {

// Routine bodies hold ";" of their own: on MariaDB such a statement runs whole and the program goes on.
TEST(ScriptRunnerMariaDb, RoutineBodiesRunAndTheConnectionGoesOn)
{
    TEVRANDI_REQUIRE_MARIADB(server);
    TADOConnection Selected;
    Selected.setConnectionString(TestDatabases::mariadbOdbcString(server));
    Selected.open();
    TADOCommand SQLCmd{&Selected};
    TADOQuery ExQuery;
    ExQuery.setConnection(&Selected);
    ScriptRunner runner{Selected, SQLCmd, ExQuery};
    QStringList results;
    runner.setHistorySink([&results](const QString &, const QDateTime &, qint32, const QString &result,
                                     const QString &) { results.append(result); });
    // Stays -1 unless the result sink is called.
    qint64 shown = -1;
    runner.setResultSink([&shown](std::unique_ptr<TADOQuery> rows) {
        rows->first();
        // Only SELECT @a + @b opens rows; the UPDATE before it fired the trigger that sets @a to 1
        // and @b to 2, so the value kept is 3.
        shown = rows->fields(0)->asInteger();
        return rows->recordCount();
    });
    // The process id in the names keeps runs that share the server apart.
    const QString t = QString("sr%1_esc").arg(QCoreApplication::applicationPid());
    const QString statements[] = {
        QString("CREATE TABLE %1 (id int)").arg(t),
        QString("CREATE TRIGGER %1_tv BEFORE UPDATE ON %1 FOR EACH ROW BEGIN SET @a = 1; SET @b = 2; END").arg(t),
        QString("CREATE PROCEDURE %1_p() BEGIN SELECT 1; SELECT 2; END").arg(t),
        QString("INSERT INTO %1 VALUES (1)").arg(t),
        QString("UPDATE %1 SET id = 2").arg(t),
        QString("SELECT @a + @b"),
        QString("DROP PROCEDURE %1_p").arg(t),
        QString("DROP TABLE %1").arg(t),
    };
    for (const QString &sql : statements) {
        SCOPED_TRACE(sql.toStdString());
        results.clear();
        runner.RunSQL(sql, false);
        // ASSERT stops at the first statement without exactly one record, before results[0] is
        // read.
        ASSERT_EQ(results.size(), 1);
        EXPECT_EQ(results[0], ScriptRunner::Success);
    }
    EXPECT_EQ(shown, 3);
}

} // namespace
