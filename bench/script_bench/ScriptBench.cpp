// A 10^5-statement INSERT script in one transaction on SQLite: through the editor's runner with the history
// panel recording every statement, against the same statements in a plain ODBC loop. Also the opening of a
// 10 MB script in an editor tab.
#include "platform/ado/Odbc.h"
#include "platform/ado/TADOCommand.h"
#include "platform/ado/TADOConnection.h"
#include "platform/ado/TADOQuery.h"
#include "workbench/history/THistoryForm.h"
#include "workbench/sqlform/ScriptRunner.h"
#include "workbench/sqlform/TSQLForm.h"

#include "bench/support/BenchHome.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int StatementCount = 100000;

QString &databaseFile()
{
    static QString file;
    return file;
}

QString connectionString()
{
    return QStringLiteral("DRIVER={SQLite3};Database={%1};").arg(databaseFile());
}

QStringList insertStatements()
{
    QStringList statements;
    statements.reserve(StatementCount);
    for (int i = 0; i < StatementCount; ++i)
        statements.append(QStringLiteral("insert into bench values (%1, 'name %1')").arg(i));
    return statements;
}

QString insertScript()
{
    return QStringLiteral("BEGIN TRANSACTION;\n") + insertStatements().join(QStringLiteral(";\n")) +
           QStringLiteral(";\nCOMMIT;\n");
}

void recreateTable(TADOConnection &connection)
{
    TADOCommand command(&connection);
    command.setCommandText(QStringLiteral("drop table if exists bench"));
    command.execute();
    command.setCommandText(QStringLiteral("create table bench (id int, name text)"));
    command.execute();
}

qint64 rowCount(TADOConnection &connection)
{
    TADOQuery query;
    query.setConnection(&connection);
    query.setSql(QStringLiteral("select count(*) from bench"));
    query.open();
    return query.fields(0)->asInteger();
}

void BM_RunScript(benchmark::State &state)
{
    const QString script = insertScript();
    TADOConnection Selected;
    Selected.setConnectionString(connectionString());
    Selected.open();
    TADOCommand SQLCmd(&Selected);
    TADOQuery ExQuery;
    ExQuery.setConnection(&Selected);
    ScriptRunner runner(Selected, SQLCmd, ExQuery);
    static TDbFilter filter;
    // Never destroyed: a panel writes all its rows to the store when it goes away.
    auto *history = new THistoryForm(filter);
    runner.setHistorySink(
        [history](const QString &statement, const QDateTime &start, qint32 rows, const QString &result,
                  const QString &connection) { history->AddToHistory(statement, start, rows, result, connection); });
    runner.setHistoryBatchSink([history](bool open) { open ? history->beginBatch() : history->endBatch(); });
    for (auto _ : state) {
        state.PauseTiming();
        recreateTable(Selected);
        history->model()->clear();
        state.ResumeTiming();
        runner.RunMulti(script);
        state.PauseTiming();
        if (rowCount(Selected) != StatementCount || history->model()->rowCount() != StatementCount + 2) {
            state.SkipWithError("the script did not run whole");
            break;
        }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * StatementCount);
}
BENCHMARK(BM_RunScript)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RawOdbcExec(benchmark::State &state)
{
    QStringList statements = insertStatements();
    statements.prepend(QStringLiteral("BEGIN TRANSACTION"));
    statements.append(QStringLiteral("COMMIT"));
    std::vector<std::u16string> texts;
    for (const QString &statement : statements)
        texts.push_back(statement.toStdU16String());

    TADOConnection check;
    check.setConnectionString(connectionString());
    check.open();

    SQLHENV env = SQL_NULL_HENV;
    SQLHDBC dbc = SQL_NULL_HDBC;
    SQLHSTMT stmt = SQL_NULL_HSTMT;
    SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
    // The SQLite driver reads braces as part of a value.
    std::u16string in = QStringLiteral("DRIVER={SQLite3};Database=%1;").arg(databaseFile()).toStdU16String();
    SQLWCHAR out[1024];
    SQLSMALLINT outLength = 0;
    if (!SQL_SUCCEEDED(SQLDriverConnectW(dbc, nullptr, reinterpret_cast<SQLWCHAR *>(in.data()), SQL_NTS, out,
                                         SQLSMALLINT(std::size(out)), &outLength, SQL_DRIVER_NOPROMPT))) {
        state.SkipWithError("cannot connect");
        return;
    }
    SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt);
    for (auto _ : state) {
        state.PauseTiming();
        recreateTable(check);
        state.ResumeTiming();
        for (std::u16string &text : texts) {
            if (!SQL_SUCCEEDED(
                    SQLExecDirectW(stmt, reinterpret_cast<SQLWCHAR *>(text.data()), SQLINTEGER(text.size())))) {
                state.SkipWithError("a statement failed");
                break;
            }
            SQLFreeStmt(stmt, SQL_CLOSE);
        }
        state.PauseTiming();
        if (rowCount(check) != StatementCount) {
            state.SkipWithError("not every row was inserted");
            break;
        }
        state.ResumeTiming();
    }
    SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    SQLDisconnect(dbc);
    SQLFreeHandle(SQL_HANDLE_DBC, dbc);
    SQLFreeHandle(SQL_HANDLE_ENV, env);
    state.SetItemsProcessed(state.iterations() * StatementCount);
}
BENCHMARK(BM_RawOdbcExec)->Unit(benchmark::kMillisecond)->Iterations(3);

// A 10 MB script opened in a new editor tab, shown.
void BM_OpenLargeScript(benchmark::State &state)
{
    QString script;
    const QString line =
        QStringLiteral("insert into orders (id, customer, note) values (12345, 'Customer', 'a note');\n");
    while (script.size() * 1 < 10 * 1024 * 1024)
        script += line;
    for (auto _ : state) {
        DocumentArgs args;
        args.text = script;
        std::unique_ptr<IDocumentForm> form(TSQLForm::create(args));
        form->widget()->show();
        QApplication::processEvents();
        state.PauseTiming();
        form.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * script.size());
}
BENCHMARK(BM_OpenLargeScript)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    BenchHome::pointAt(home.path());
    QApplication app(argc, argv);
    databaseFile() = home.filePath("bench.db");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
