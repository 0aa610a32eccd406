// Filling the connection tree from a schema of 10,000 tables, and listing a wide table's columns with keys.
#include "connections/ConnectionStore.h"
#include "connections/tree/TConnectCenter.h"
#include "foundation/settings/Cfg.h"
#include "foundation/settings/DataDir.h"
#include "platform/ado/TADOConnection.h"
#include "platform/ado/TADOQuery.h"

#include "bench/support/BenchHome.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <benchmark/benchmark.h>

namespace {

// The temporary folder that main creates. storedDatabase keeps its database files in it, so main
// must set this before any benchmark runs.
QTemporaryDir *home = nullptr;

// Runs one statement that returns no rows, through a new query bound to the given connection.
void run(TADOConnection &connection, const QString &sql)
{
    TADOQuery query;
    query.setConnection(&connection);
    query.setSql(sql);
    query.ExecSQL();
}

// A stored SQLite connection over a database made once per run.
QString storedDatabase(const QString &name, const std::function<void(TADOConnection &)> &fill)
{
    // The database file is built only when it is missing, so later calls reuse it. The connection
    // is saved again on every call under the same name.
    const QString file = home->filePath(name + ".db");
    if (!QFile::exists(file)) {
        TADOConnection connection;
        connection.setConnectionString(QString("DRIVER={SQLite3};Database={%1};").arg(file));
        connection.open();
        // The begin and commit around fill put every create statement into one transaction.
        run(connection, "begin");
        fill(connection);
        run(connection, "commit");
    }
    SaveConnection(name, file, "", "", "SQLite3 ODBC Driver (SQLite3)", 2, "SQLITE.scm", "", false, "", "");
    return name;
}

// Returns the first root whose first-column text equals name exactly, or null when there is none.
QTreeWidgetItem *topNode(TConnectCenter &pane, const QString &name)
{
    for (int i = 0; i < pane.ConnectLst->topLevelItemCount(); ++i) {
        if (pane.ConnectLst->topLevelItem(i)->text(0) == name)
            return pane.ConnectLst->topLevelItem(i);
    }
    return nullptr;
}

void BM_TreeFill(benchmark::State &state)
{
    // The table names are padded to five digits with zeros, so i = 42 gives t00042 and the text
    // order matches the number order.
    const QString name = storedDatabase("Wide schema", [](TADOConnection &connection) {
        for (int i = 0; i < 10000; ++i)
            run(connection,
                QString("create table t%1 (id integer primary key, v varchar(20))").arg(i, 5, 10, QChar('0')));
    });
    TConnectCenter pane;
    // The pane's list of connections is loaded before OpenConnection looks the name up.
    pane.RefreshConnectionListExecute();
    // Each iteration opens the same connection again. Reading the root's child count keeps the
    // work from being optimized away.
    for (auto _ : state) {
        pane.OpenConnection(name);
        benchmark::DoNotOptimize(topNode(pane, name)->childCount());
    }
    // After timing, the first child must be the tables group with all 10,000 tables counted.
    const QTreeWidgetItem *tables = topNode(pane, name)->child(0);
    if (tables->text(0) != "Tables (10000)")
        state.SkipWithError(qPrintable("unexpected group " + tables->text(0)));
}
BENCHMARK(BM_TreeFill)->Unit(benchmark::kMillisecond);

void BM_TreeExpand(benchmark::State &state)
{
    const QString name = storedDatabase("Wide table", [](TADOConnection &connection) {
        QString columns = "c0 integer primary key";
        // This adds c1 to c199 after c0, 200 columns in all. Columns with i % 10 == 1 (c1, c11, …,
        // c191) get unique, which makes 20 of them.
        for (int i = 1; i < 200; ++i)
            columns += QString(", c%1 varchar(20)%2").arg(i).arg(i % 10 == 1 ? " unique" : "");
        run(connection, "create table wide (" + columns + ")");
        // i takes the values 1, 11, …, 191, so this makes 20 tables, ref1 to ref191. Each
        // references the unique column with the same number.
        for (int i = 1; i < 200; i += 10)
            run(connection,
                QString("create table ref%1 (id integer primary key, w varchar(20) references wide(c%1))").arg(i));
    });
    TConnectCenter pane;
    pane.RefreshConnectionListExecute();
    pane.OpenConnection(name);
    QTreeWidgetItem *wide = nullptr;
    QTreeWidgetItem *tables = topNode(pane, name)->child(0);
    // Looks for the node "wide" under the first group. It stays null when no child has that
    // caption.
    for (int i = 0; i < tables->childCount(); ++i) {
        if (tables->child(i)->text(0) == "wide")
            wide = tables->child(i);
    }
    for (auto _ : state) {
        pane.ExpandTableColumns(wide);
        benchmark::DoNotOptimize(wide->childCount());
    }
    // 200 is c0 plus c1 to c199.
    if (wide->childCount() != 200)
        state.SkipWithError("the table's columns were not all listed");
}
BENCHMARK(BM_TreeExpand)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // dir lives until main returns, so the path held in home stays valid while the benchmarks run.
    QTemporaryDir dir;
    home = &dir;
    BenchHome::pointAt(dir.path());
    QApplication app(argc, argv);
    // These folders are set after the QApplication exists and before any benchmark runs, and all
    // of them are inside the temporary folder.
    DataDir::SetFolders({dir.filePath("app/tevrandi"), dir.filePath("Documents"), dir.filePath("home")});
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
