// A 10^5-statement INSERT script in one transaction on SQLite: through the editor's runner with the history
// panel recording every statement, against the same statements in a plain ODBC loop, apart and side by side; and
// the same runner with each statement sent from the worker thread that keeps the window live and Stop working,
// against that runner calling the driver on its own thread.
// Also the opening of a 10 MB script in an editor tab, the opening of a 10^5-line script file with a search for a
// word at its end, the opening and the run of a 50 MB script file, and the start with fifty saved editor tabs
// against the start with one.
#include "app/AppWiring.h"
#include "platform/ado/DriverCall.h"
#include "platform/ado/Odbc.h"
#include "platform/ado/TADOCommand.h"
#include "platform/ado/TADOConnection.h"
#include "platform/ado/TADOQuery.h"
#include "shell/FormFactory.h"
#include "shell/RunningStatementBox.h"
#include "shell/TAForm.h"
#include "workbench/history/THistoryForm.h"
#include "workbench/sqlform/ScriptRunner.h"
#include "workbench/sqlform/TSQLForm.h"

#include "bench/support/BenchHome.h"
#include "bench/support/SideBySide.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTabWidget>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace {

// SCRIPT_BENCH_STATEMENTS sets another count, for profiling on a smaller script.
const int StatementCount = [] {
    const int count = qEnvironmentVariableIntValue("SCRIPT_BENCH_STATEMENTS");
    return count > 0 ? count : 100000;
}();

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

// The editor's runner on one connection, with a history panel recording every statement.
class ScriptRun
{
public:
    ScriptRun()
        : m_runner(m_selected, m_command, m_query)
    {
        m_selected.setConnectionString(connectionString());
        m_selected.open();
        m_query.setConnection(&m_selected);
        static TDbFilter filter;
        // Never destroyed: a panel writes all its rows to the store when it goes away.
        auto *history = new THistoryForm(filter);
        m_history = history;
        m_runner.setHistorySink([history](const QString &statement, const QDateTime &start, qint32 rows,
                                          const QString &result, const QString &connection) {
            history->AddToHistory(statement, start, rows, result, connection);
        });
        m_runner.setHistoryBatchSink([history](bool open) { open ? history->beginBatch() : history->endBatch(); });
    }

    void prepare()
    {
        recreateTable(m_selected);
        m_history->model()->clear();
    }
    void run(const QString &script) { m_runner.RunMulti(script); }
    // Past its first statements a long run records each batch of INSERTs once, so the history holds fewer rows
    // than the script has statements.
    bool ranWhole(int statements = StatementCount)
    {
        return rowCount(m_selected) == statements && m_history->model()->rowCount() > 2;
    }
    qint64 historyRows() const { return m_history->model()->rowCount(); }

private:
    TADOConnection m_selected;
    TADOCommand m_command{&m_selected};
    TADOQuery m_query;
    ScriptRunner m_runner;
    THistoryForm *m_history = nullptr;
};

// The same statements in a plain ODBC loop on a connection of its own.
class RawRun
{
public:
    RawRun()
    {
        QStringList statements = insertStatements();
        statements.prepend(QStringLiteral("BEGIN TRANSACTION"));
        statements.append(QStringLiteral("COMMIT"));
        for (const QString &statement : statements)
            m_texts.push_back(statement.toStdU16String());
        m_check.setConnectionString(connectionString());
        m_check.open();
        SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &m_env);
        SQLSetEnvAttr(m_env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
        SQLAllocHandle(SQL_HANDLE_DBC, m_env, &m_dbc);
        // The SQLite driver reads braces as part of a value.
        std::u16string in = QStringLiteral("DRIVER={SQLite3};Database=%1;").arg(databaseFile()).toStdU16String();
        SQLWCHAR out[1024];
        SQLSMALLINT outLength = 0;
        m_connected =
            SQL_SUCCEEDED(SQLDriverConnectW(m_dbc, nullptr, reinterpret_cast<SQLWCHAR *>(in.data()), SQL_NTS, out,
                                            SQLSMALLINT(std::size(out)), &outLength, SQL_DRIVER_NOPROMPT));
        if (m_connected)
            SQLAllocHandle(SQL_HANDLE_STMT, m_dbc, &m_stmt);
    }
    ~RawRun()
    {
        if (m_connected) {
            SQLFreeHandle(SQL_HANDLE_STMT, m_stmt);
            SQLDisconnect(m_dbc);
        }
        SQLFreeHandle(SQL_HANDLE_DBC, m_dbc);
        SQLFreeHandle(SQL_HANDLE_ENV, m_env);
    }
    RawRun(const RawRun &) = delete;
    RawRun &operator=(const RawRun &) = delete;

    bool connected() const { return m_connected; }
    void prepare() { recreateTable(m_check); }
    // False when a statement failed.
    bool run()
    {
        for (std::u16string &text : m_texts) {
            if (!SQL_SUCCEEDED(
                    SQLExecDirectW(m_stmt, reinterpret_cast<SQLWCHAR *>(text.data()), SQLINTEGER(text.size()))))
                return false;
            SQLFreeStmt(m_stmt, SQL_CLOSE);
        }
        return true;
    }
    bool ranWhole() { return rowCount(m_check) == StatementCount; }

private:
    std::vector<std::u16string> m_texts;
    TADOConnection m_check;
    SQLHENV m_env = SQL_NULL_HENV;
    SQLHDBC m_dbc = SQL_NULL_HDBC;
    SQLHSTMT m_stmt = SQL_NULL_HSTMT;
    bool m_connected = false;
};

void BM_RunScript(benchmark::State &state)
{
    const QString script = insertScript();
    ScriptRun ours;
    for (auto _ : state) {
        state.PauseTiming();
        ours.prepare();
        state.ResumeTiming();
        ours.run(script);
        state.PauseTiming();
        if (!ours.ranWhole()) {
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
    RawRun raw;
    if (!raw.connected()) {
        state.SkipWithError("cannot connect");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        raw.prepare();
        state.ResumeTiming();
        if (!raw.run()) {
            state.SkipWithError("a statement failed");
            break;
        }
        state.PauseTiming();
        if (!raw.ranWhole()) {
            state.SkipWithError("not every row was inserted");
            break;
        }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * StatementCount);
}
BENCHMARK(BM_RawOdbcExec)->Unit(benchmark::kMillisecond)->Iterations(3);

// Both in turn in each round, so that they see the same load on a shared machine: ours_ms, raw_ms and the
// median ratio as counters.
void BM_RunScriptSideBySide(benchmark::State &state)
{
    const QString script = insertScript();
    ScriptRun ours;
    RawRun raw;
    if (!raw.connected()) {
        state.SkipWithError("cannot connect");
        return;
    }
    SideBySide timing;
    for (auto _ : state) {
        raw.prepare();
        const double rawSeconds = SideBySide::seconds([&] { raw.run(); });
        ours.prepare();
        const double oursSeconds = SideBySide::seconds([&] { ours.run(script); });
        if (!raw.ranWhole() || !ours.ranWhole()) {
            state.SkipWithError("a script did not run whole");
            break;
        }
        timing.add(oursSeconds, rawSeconds);
        state.SetIterationTime(oursSeconds);
    }
    timing.report(state);
    state.SetItemsProcessed(state.iterations() * StatementCount);
}
BENCHMARK(BM_RunScriptSideBySide)->Unit(benchmark::kMillisecond)->Iterations(7)->UseManualTime();

// The runner as the program runs it, each statement handed to the driver's worker thread with the running box
// ready to show, against the same runner calling the driver on its own thread, in turn in each round;
// handover_us is the median cost per statement of the hand-over.
void BM_RunScriptOffTheWindowThread(benchmark::State &state)
{
    const QString script = insertScript();
    ScriptRun ours;
    SideBySide timing;
    std::vector<double> costs;
    for (auto _ : state) {
        DriverCall::setWaiter(nullptr);
        ours.prepare();
        const double onOwnThread = SideBySide::seconds([&] { ours.run(script); });
        const bool ownThreadWhole = ours.ranWhole();
        RunningStatementBox::install();
        ours.prepare();
        const double offThread = SideBySide::seconds([&] { ours.run(script); });
        DriverCall::setWaiter(nullptr);
        if (!ownThreadWhole || !ours.ranWhole()) {
            state.SkipWithError("a script did not run whole");
            break;
        }
        timing.add(offThread, onOwnThread);
        costs.push_back((offThread - onOwnThread) / (StatementCount + 2) * 1e6);
        state.SetIterationTime(offThread);
    }
    timing.report(state);
    if (!costs.empty()) {
        std::sort(costs.begin(), costs.end());
        state.counters["handover_us"] = costs[costs.size() / 2];
    }
    state.SetItemsProcessed(state.iterations() * StatementCount);
}
BENCHMARK(BM_RunScriptOffTheWindowThread)->Unit(benchmark::kMillisecond)->Iterations(7)->UseManualTime();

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

// A 10^5-line script file (about 7 MB) opened in an editor tab from the disk, shown, scrolled to its end, and a
// word on its last line found from the start; peak_mb is the memory the tab took on top of what was in use. The anchor
// reads and decodes the same file and finds the word in the string.

// A file opened in an editor tab as the program opens one (the editor reads it), shown and scrolled to its end.
TSQLForm *openAndScroll(const QString &path, std::unique_ptr<IDocumentForm> &form)
{
    DocumentArgs args;
    args.fileName = path;
    form.reset(TSQLForm::create(args));
    auto *editor = static_cast<TSQLForm *>(form->widget());
    editor->resize(1000, 700);
    editor->show();
    QApplication::processEvents();
    editor->GSQL->setCaretPosition(editor->GSQL->length());
    QApplication::processEvents();
    return editor;
}

void BM_OpenLargeFileAndFind(benchmark::State &state)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("large.sql"));
    {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        QByteArray line = "insert into orders (id, customer, note) values (12345, 'Customer', 'a note text');\n";
        for (int i = 0; i < 100000 - 1; ++i)
            file.write(line);
        file.write("select needle from orders;\n");
    }
    SideBySide timing;
    double findSeconds = 0;
    for (auto _ : state) {
        const double anchor = SideBySide::seconds([&] {
            QFile file(path);
            file.open(QIODevice::ReadOnly);
            const QString text = QString::fromUtf8(file.readAll());
            benchmark::DoNotOptimize(text.indexOf(QStringLiteral("needle")));
        });
        std::unique_ptr<IDocumentForm> form;
        TSQLForm *editor = nullptr;
        const double before = SideBySide::resetPeak();
        const double ours = SideBySide::seconds([&] { editor = openAndScroll(path, form); });
        findSeconds = SideBySide::seconds([&] {
            editor->GSQL->setCaretPosition(0);
            if (!editor->FindInSQLByText(QStringLiteral("needle"), {}, true))
                state.SkipWithError("the word was not found");
            QApplication::processEvents();
        });
        timing.add(ours + findSeconds, anchor);
        timing.addPeak(SideBySide::peakBytes() - before);
        state.SetIterationTime(ours + findSeconds);
        state.PauseTiming();
        form.reset();
        state.ResumeTiming();
    }
    timing.report(state, double(QFileInfo(path).size()));
    state.counters["find_ms"] = findSeconds * 1000;
}
BENCHMARK(BM_OpenLargeFileAndFind)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

// A 50 MB script file of 10^6 one-row INSERTs in one transaction (SCRIPT_BENCH_LARGE_STATEMENTS sets another
// count): opened in an editor tab from the disk, shown, scrolled to its end and searched for a word near its end,
// then the editor's text run whole by the editor's runner as the program runs it, off the window's thread with
// the history panel recording every statement. Each step's time and the memory it took on top of what was in use.
void BM_OpenAndRunFiftyMegabyteScript(benchmark::State &state)
{
    const int count = [] {
        const int wanted = qEnvironmentVariableIntValue("SCRIPT_BENCH_LARGE_STATEMENTS");
        return wanted > 0 ? wanted : 1000000;
    }();
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("fifty.sql"));
    {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write("BEGIN TRANSACTION;\n");
        for (int i = 0; i < count; ++i)
            file.write(QStringLiteral("insert into bench values (%1, 'customer %1');\n").arg(i).toUtf8());
        file.write("-- needle\nCOMMIT;\n");
    }
    const double bytes = double(QFileInfo(path).size());
    ScriptRun run;
    for (auto _ : state) {
        std::unique_ptr<IDocumentForm> form;
        TSQLForm *editor = nullptr;
        const double atOpen = SideBySide::resetPeak();
        const double openSeconds = SideBySide::seconds([&] { editor = openAndScroll(path, form); });
        const double findSeconds = SideBySide::seconds([&] {
            editor->GSQL->setCaretPosition(0);
            if (!editor->FindInSQLByText(QStringLiteral("needle"), {}, true))
                state.SkipWithError("the word was not found");
            QApplication::processEvents();
        });
        const double openPeak = SideBySide::peakBytes() - atOpen;
        run.prepare();
        RunningStatementBox::install();
        const double atRun = SideBySide::resetPeak();
        const double runSeconds = SideBySide::seconds([&] { run.run(editor->text()); });
        const double runPeak = SideBySide::peakBytes() - atRun;
        DriverCall::setWaiter(nullptr);
        if (!run.ranWhole(count)) {
            state.SkipWithError("the script did not run whole");
            break;
        }
        state.SetIterationTime(openSeconds + findSeconds + runSeconds);
        state.counters["open_ms"] = openSeconds * 1000;
        state.counters["find_ms"] = findSeconds * 1000;
        state.counters["run_ms"] = runSeconds * 1000;
        state.counters["open_peak_mb"] = openPeak / (1024 * 1024);
        state.counters["run_peak_mb"] = runPeak / (1024 * 1024);
        state.counters["history_rows"] = double(run.historyRows());
        state.PauseTiming();
        form.reset();
        state.ResumeTiming();
    }
    state.counters["data_mb"] = bytes / (1024 * 1024);
    state.counters["load_1min"] = SideBySide::loadAverage();
}
BENCHMARK(BM_OpenAndRunFiftyMegabyteScript)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

// Saved editor tabs of fifty lines each, as a previous run left them.
void storeSavedTabs(int count)
{
    QTabWidget strip;
    FormFactory::setPageBin(&strip);
    QString text;
    for (int line = 0; line < 50; ++line)
        text += QStringLiteral("select id, customer, note from orders where id = %1;\n").arg(line);
    for (int i = 0; i < count; ++i)
        FormFactory::CreateNewSQLForm(text, QString(), QStringLiteral("tab %1").arg(i), QString());
    FormFactory::SaveTabs(&strip);
    FormFactory::CloseAllUnasked();
    FormFactory::setPageBin(nullptr);
}

// The real main window shown and its start-up run, which loads the saved tabs into its strip, until the window is
// idle: every event the start-up left handled, also those that handling them posted.
double startWithSavedTabs(int count)
{
    storeSavedTabs(count);
    TAForm main;
    main.resize(1000, 700);
    QEventLoop started;
    QObject::connect(&main, &TAForm::startupFinished, &started, &QEventLoop::quit);
    int turns = 0;
    const double seconds = SideBySide::seconds([&] {
        main.show();
        started.exec();
        // Bounded, in case a timer of the window keeps firing.
        QAbstractEventDispatcher *events = QAbstractEventDispatcher::instance();
        while (turns < 100 && events->processEvents(QEventLoop::AllEvents))
            ++turns;
    });
    if (turns == 100)
        qWarning("the window did not become idle");
    if (FormFactory::documents().size() != count)
        qWarning("only %d of %d tabs came back", int(FormFactory::documents().size()), count);
    FormFactory::CloseAllUnasked();
    return seconds;
}

// Fifty saved tabs against one, in turn in each round: the ratio is the median of fifty's time over one's.
void BM_StartWithFiftySavedTabs(benchmark::State &state)
{
    TSQLForm::registerCreator();
    SideBySide timing;
    for (auto _ : state) {
        const double one = startWithSavedTabs(1);
        const double fifty = startWithSavedTabs(50);
        timing.add(fifty, one);
        state.SetIterationTime(fifty);
    }
    timing.report(state);
}
BENCHMARK(BM_StartWithFiftySavedTabs)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    BenchHome::pointAt(home.path());
    QApplication app(argc, argv);
    // The editors reach the program's services as they do in the program.
    AppWiring::installServices();
    databaseFile() = home.filePath("bench.db");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
