/*
 * Tests the result tab TExForm and its grid helpers against a five-row SQLite emp table, and
 * checks title-click sorting against three database engines. Most tests open a tab with openTab,
 * which sets the connection and statement before openQuery runs it. What is shown is then read
 * back through the grid's DataSetModel. Errors sent to FormControl and messages sent through the
 * test services are collected into lists rather than shown, so tests can assert that none
 * occurred. ResultTabServerOrder builds its own table per engine and compares the tab's order with
 * what each engine's own client prints.
 */
#include "foundation/settings/Cfg.h"
#include "platform/ado/EADOError.h"
#include "platform/ado/TADOQuery.h"
#include "platform/desktop/RecordingDesktop.h"
#include "shell/FormControl.h"
#include "tests/support/TestServices.h"
#include "tests/workbench/ResultsFixture.h"
#include "workbench/results/DataGrid.h"
#include "workbench/results/DataSetModel.h"
#include "workbench/results/GridDrawing.h"
#include "workbench/results/GridHelpers.h"
#include "workbench/results/GridSettings.h"
#include "workbench/results/TExForm.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QImage>
#include <QPlainTextEdit>
#include <QTimer>

#include <memory>
#include <utility>

#include <unistd.h>

namespace {

class ResultTab : public SqliteFixture
{
protected:
    void SetUp() override
    {
        SqliteFixture::SetUp();
        exec("CREATE TABLE emp (id integer, name varchar(20), salary double, photo blob)");
        // Ids are out of order and names mix case. One salary is NULL, and only the first photo
        // holds bytes; the sort and BLOB tests rely on this data.
        exec("INSERT INTO emp VALUES (10, 'Smith', 800.5, x'89504E47'), (9, 'allen', 1600, NULL), "
             "(100, 'Ward', NULL, NULL), (2, 'Jones', 2975, NULL), (55, 'Blake', 2850, NULL)");
        // The previous handler is kept so TearDown can restore it; otherwise the capture into
        // errors would outlive this fixture.
        m_previousErrorHandler =
            FormControl::setErrorHandler([this](const QString &message, const QString &) { errors << message; });
        TestServices::get().answers.message = [this](const QString &, const QString &message) { messages << message; };
    }

    void TearDown() override { FormControl::setErrorHandler(m_previousErrorHandler); }

    FormControl::ErrorHandler m_previousErrorHandler;

    // The tab is returned as a unique pointer, so it is destroyed when the test's scope ends,
    // which the closing-tab test relies on.
    std::unique_ptr<TExForm> openTab(const QString &sql)
    {
        auto form = std::make_unique<TExForm>();
        form->setSelected(&connection);
        form->setText(sql);
        form->openQuery(false, false);
        return form;
    }

    // Collects one column's display text in the row order the model currently holds, so any
    // applied sort is reflected.
    static QStringList columnTexts(const TExForm &form, int column)
    {
        QStringList texts;
        const DataSetModel *model = form.SelfGrid()->dataModel();
        for (int row = 0; row < model->rowCount(); ++row)
            texts << model->data(model->index(row, column)).toString();
        return texts;
    }

    QStringList errors;
    QStringList messages;
};

TEST_F(ResultTab, ShowsTheRowsAndCaptionsTheTab)
{
    auto form = openTab("select * from emp");
    // The caption counts the fetched rows, and the grid's tool tip repeats the statement.
    EXPECT_EQ(form->windowTitle(), "Result :: 5 rows");
    EXPECT_EQ(form->text(), "select * from emp");
    EXPECT_EQ(form->SelfGrid()->toolTip(), "select * from emp");
    EXPECT_EQ(columnTexts(*form, 1), QStringList({"Smith", "allen", "Ward", "Jones", "Blake"}));
    EXPECT_EQ(form->SelfGrid()->dataModel()->headerData(3, Qt::Horizontal).toString(), "photo");
    EXPECT_EQ(GridHelpers::GetFieldLabels(*form->SelfGrid()), "id,name,salary,photo");
    EXPECT_EQ(GridHelpers::GridRecordCount(*form->SelfGrid()), 5);
    EXPECT_EQ(GridHelpers::GridSourceText(*form->SelfGrid()), "SQL : select * from emp");
    // For a tab opened from a statement, the data set shown is the tab's own query.
    EXPECT_EQ(form->dataSet(), form->SelfQuery());
}

TEST_F(ResultTab, TakesOverRowsAlreadyFetched)
{
    auto rows = std::make_unique<TADOQuery>();
    rows->setConnection(&connection);
    rows->setSql("select name from emp where id > 9");
    rows->open();
    TExForm form;
    // adoptRows takes over an already open query; the caption, the text and the selected
    // connection all come from that query rather than being set on the form.
    form.adoptRows(std::move(rows));
    EXPECT_EQ(form.windowTitle(), "Result :: 3 rows");
    EXPECT_EQ(form.text(), "select name from emp where id > 9");
    EXPECT_EQ(form.Selected(), &connection);
    EXPECT_EQ(columnTexts(form, 0), QStringList({"Smith", "Ward", "Blake"}));
    exec("INSERT INTO emp VALUES (12, 'King', 5000, NULL)");
    // UpdateTimer re-runs the adopted statement, so King, id 12, inserted afterwards, now appears.
    form.UpdateTimer();
    EXPECT_EQ(columnTexts(form, 0), QStringList({"Smith", "Ward", "Blake", "King"}));
}

TEST_F(ResultTab, AFailingStatementLeavesTheQueryClosed)
{
    TExForm form;
    form.setSelected(&connection);
    form.setText("select * from no_such_table");
    EXPECT_THROW(form.openQuery(false, false), EADOError);
    EXPECT_FALSE(form.SelfQuery()->active());
    // After the failure the grid reports -1 records and no field labels.
    EXPECT_EQ(GridHelpers::GridRecordCount(*form.SelfGrid()), -1);
    EXPECT_EQ(GridHelpers::GetFieldLabels(*form.SelfGrid()), "");
}

struct SortCase
{
    const char *label;
    const char *sql;
    const char *title;
    QStringList ascending;
    QStringList descending;
};

// Text sorts by character code, so lowercase "allen" follows every capitalised name. NULL salaries
// come first ascending and show as empty text. With its own ORDER BY and LIMIT, only the three
// fetched rows (ids 100, 55, 10) are reordered. The union case yields ids 9 and 2 below 10, plus
// 100 and 55 above 50.
const SortCase sortCases[] = {
    {"Numbers", "select id, name from emp", "id", {"2", "9", "10", "55", "100"}, {"100", "55", "10", "9", "2"}},
    {"Texts",
     "select name, id from emp",
     "name",
     {"Blake", "Jones", "Smith", "Ward", "allen"},
     {"allen", "Ward", "Smith", "Jones", "Blake"}},
    {"NullsFirst",
     "select salary from emp",
     "salary",
     {"", "800.5", "1600", "2850", "2975"},
     {"2975", "2850", "1600", "800.5", ""}},
    {"OwnOrderByAndLimit",
     "select name, id from emp order by id desc limit 3",
     "name",
     {"Blake", "Smith", "Ward"},
     {"Ward", "Smith", "Blake"}},
    {"Union",
     "select name from emp where id < 10 union select name from emp where id > 50",
     "name",
     {"Blake", "Jones", "Ward", "allen"},
     {"allen", "Ward", "Jones", "Blake"}},
    {"TitleThatNeedsQuotes",
     "select name as \"full, name\" from emp where id > 9",
     "full, name",
     {"Blake", "Smith", "Ward"},
     {"Ward", "Smith", "Blake"}},
};

class ResultTabSort : public ResultTab, public testing::WithParamInterface<SortCase>
{
};

TEST_P(ResultTabSort, TitleClicksSortTheFetchedRowsUpThenDown)
{
    const SortCase &c = GetParam();
    auto form = openTab(QString::fromUtf8(c.sql));
    const DataSetModel *model = form->SelfGrid()->dataModel();
    // The column is found by its title, because the statements put the sorted column in different
    // positions.
    int column = -1;
    for (int i = 0; i < model->columnCount(); ++i) {
        if (model->headerData(i, Qt::Horizontal).toString() == QString::fromUtf8(c.title))
            column = i;
    }
    ASSERT_GE(column, 0);
    // The first click goes through the header's sectionClicked signal and the second goes straight
    // to titleClick, so both routes are covered; the first click sorts up and the second reverses.
    form->SelfGrid()->horizontalHeader()->sectionClicked(column);
    EXPECT_TRUE(form->SortAsc());
    EXPECT_EQ(columnTexts(*form, column), c.ascending);
    form->titleClick(column);
    EXPECT_FALSE(form->SortAsc());
    EXPECT_EQ(columnTexts(*form, column), c.descending);
    EXPECT_EQ(form->text(), QString::fromUtf8(c.sql)) << "the statement the tab was opened with stays";
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Sqlite, ResultTabSort, testing::ValuesIn(sortCases),
                         [](const auto &info) { return std::string(info.param.label); });

TEST_F(ResultTab, SortingIsStableAndSurvivesARefresh)
{
    exec("CREATE TABLE pairs (k integer, v varchar(5))");
    exec("INSERT INTO pairs VALUES (2, 'a'), (1, 'b'), (2, 'c'), (1, 'd')");
    auto form = openTab("select k, v from pairs");
    form->titleClick(0);
    // Ties keep their fetched order: among k = 1, b precedes d, and among k = 2, a precedes c.
    EXPECT_EQ(columnTexts(*form, 1), QStringList({"b", "d", "a", "c"}));
    exec("INSERT INTO pairs VALUES (1, 'e')");
    form->UpdateTimer();
    // After the refresh the sort is applied again, and the new row e, also k = 1, joins the ties
    // after d.
    EXPECT_EQ(columnTexts(*form, 1), QStringList({"b", "d", "e", "a", "c"}));
}

TEST_F(ResultTab, ClosingTheTabLeavesTheEditorsSessionAlone)
{
    // A temporary table lives only in its session, so inserting into it after the tab closes shows
    // that the same session is still open.
    exec("CREATE TEMP TABLE scratch (x integer)");
    exec("BEGIN");
    exec("INSERT INTO emp VALUES (7, 'Added', 1, NULL)");
    {
        auto form = openTab("select * from emp");
        // The tab sees the sixth row while it is still uncommitted, so it reads through the
        // editor's own session.
        EXPECT_EQ(form->SelfQuery()->recordCount(), 6);
    }
    ASSERT_TRUE(connection.connected());
    exec("INSERT INTO scratch VALUES (1)");
    exec("ROLLBACK");
    TADOQuery check;
    check.setConnection(&connection);
    check.setSql("select count(*) from emp");
    check.open();
    EXPECT_EQ(check.fields(0)->asInteger(), 5) << "the open transaction was rolled back, not committed";
}

TEST_F(ResultTab, RowColoursFollowTheRecordNumber)
{
    const QColor first(1, 2, 3), second(4, 5, 6), selected(7, 8, 9);
    // Odd record numbers get the second colour and even ones the first; selection overrides both.
    EXPECT_EQ(GridDrawing::UpdateColors(1, first, second, selected, false), second);
    EXPECT_EQ(GridDrawing::UpdateColors(2, first, second, selected, false), first);
    EXPECT_EQ(GridDrawing::UpdateColors(3, first, second, selected, false), second);
    EXPECT_EQ(GridDrawing::UpdateColors(2, first, second, selected, true), selected);
}

QColor pixelOfCell(DataGrid &grid, int row, int column)
{
    // Reads the painted colour from a grab of the viewport, two pixels inside the cell's right
    // edge at its vertical middle.
    const QRect cell = grid.visualRect(grid.model()->index(row, column));
    const QImage image = grid.viewport()->grab().toImage();
    return image.pixelColor(cell.right() - 2, cell.center().y());
}

TEST_F(ResultTab, PaintsRowsInTheCachedColoursUntilTheSettingsChange)
{
    Cfg::SetInt(GridSettings::FirstRowColor, 0x0000FF);  // red
    Cfg::SetInt(GridSettings::SecondRowColor, 0x00FF00); // green
    // The stored ints are read in reverse byte order to QColor's RGB, so 0x0000FF paints as (255,
    // 0, 0). notifyChanged makes the grid reload the colours it caches.
    GridSettings::notifyChanged();
    auto form = openTab("select name, id from emp");
    form->resize(600, 400);
    form->show();
    DataGrid &grid = *form->SelfGrid();
    grid.setColumnWidth(0, 150);
    // The first record is odd-numbered, so it gets the second-row colour.
    EXPECT_EQ(pixelOfCell(grid, 0, 0), QColor(0, 255, 0)) << "record 1: second-row colour";
    EXPECT_EQ(pixelOfCell(grid, 1, 0), QColor(255, 0, 0)) << "record 2: first-row colour";

    Cfg::SetInt(GridSettings::SecondRowColor, 0xFF0000); // blue
    EXPECT_EQ(grid.drawing()->colors().second, QColor(0, 255, 0)) << "not read again per cell";
    GridSettings::notifyChanged();
    EXPECT_EQ(grid.drawing()->colors().second, QColor(0, 0, 255));
    EXPECT_EQ(pixelOfCell(grid, 0, 0), QColor(0, 0, 255));

    Cfg::SetBool(GridSettings::DisableColorHi, true);
    GridSettings::notifyChanged();
    EXPECT_FALSE(grid.drawing()->colors().colorize);
    // With highlighting disabled, rows fall back to the palette's base colour.
    EXPECT_EQ(pixelOfCell(grid, 0, 0), grid.palette().color(QPalette::Base));
    // The settings are restored and announced so later tests paint with the defaults.
    Cfg::SetBool(GridSettings::DisableColorHi, false);
    Cfg::DeleteValue(GridSettings::FirstRowColor);
    Cfg::DeleteValue(GridSettings::SecondRowColor);
    GridSettings::notifyChanged();
}

TEST_F(ResultTab, BlobCellsGetAnIconInsteadOfText)
{
    auto form = openTab("select * from emp");
    const DataSetModel *model = form->SelfGrid()->dataModel();
    // The BLOB column maps to BlobIcon, a text column to -1, and a missing field to NoFieldIcon.
    EXPECT_EQ(GridDrawing::fieldTypeIcon(&model->column(3)->info()), GridDrawing::BlobIcon);
    EXPECT_EQ(GridDrawing::fieldTypeIcon(&model->column(1)->info()), -1);
    EXPECT_EQ(GridDrawing::fieldTypeIcon(nullptr), GridDrawing::NoFieldIcon);
    EXPECT_EQ(model->data(model->index(0, 3)).toString(), "(BLOB)") << "shown as text when drawing is off";
}

struct CommandCase
{
    const char *label;
    const char *cell; // text of the current cell
    bool opensBrowser;
};

// Only http and https addresses with a host are opened. A file URL, a script URL, plain text and
// an address without a host each produce one message instead.
const CommandCase urlCases[] = {
    {"Https", "https://example.org/a?b=1", true},
    {"Http", "http://example.org", true},
    {"File", "file:///etc/passwd", false},
    {"Script", "javascript:alert(1)", false},
    {"PlainText", "Smith", false},
    {"NoHost", "http://", false},
};

class OpenAsUrl : public ResultTab, public testing::WithParamInterface<CommandCase>
{
};

TEST_P(OpenAsUrl, OpensOnlyWebAddresses)
{
    exec("CREATE TABLE links (u varchar(100))");
    // The cell text is placed between quotes in the statement; none of the case values contains a
    // quote.
    exec(QString("INSERT INTO links VALUES ('%1')").arg(QString::fromUtf8(GetParam().cell)));
    auto form = openTab("select u from links");
    form->SelfGrid()->setCurrentIndex(form->SelfGrid()->model()->index(0, 0));
    RecordingDesktop desktop;
    // Requests to open an address are read back from desktop.calls.
    form->action("OpenAsUrl")->trigger();
    if (GetParam().opensBrowser) {
        ASSERT_EQ(desktop.calls.size(), 1);
        EXPECT_EQ(desktop.calls[0].target, QString::fromUtf8(GetParam().cell));
        EXPECT_TRUE(messages.isEmpty());
    } else {
        EXPECT_TRUE(desktop.calls.isEmpty());
        EXPECT_EQ(messages.size(), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Cells, OpenAsUrl, testing::ValuesIn(urlCases),
                         [](const auto &info) { return std::string(info.param.label); });

TEST_F(ResultTab, CommandsReachTheEditorAndTheClipboard)
{
    auto form = openTab("select * from emp");
    QString openedSql;
    // The service hooks are replaced after the tab is opened, so only the commands below reach
    // them.
    TestServices::get().answers.openSql = [&](const QString &sql, const QString &, bool) { openedSql = sql; };
    QString described;
    TestServices::get().answers.describeDataSet = [&](TCustomADODataSet &dataSet, const QString &name) {
        described = name + ":" + QString::number(dataSet.fieldCount());
    };
    // Row 1, column 1 holds "allen".
    form->SelfGrid()->setCurrentIndex(form->SelfGrid()->model()->index(1, 1));
    form->action("CopyText")->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), "allen");
    form->action("GetSource")->trigger();
    EXPECT_EQ(openedSql, "select * from emp");
    form->action("GetInfo")->trigger();
    // GetInfo describes the tab's data set under the name Information; emp has four columns.
    EXPECT_EQ(described, "Information:4");
    // NoteShow toggles a note holding the statement: the first trigger shows it and the second
    // hides it.
    form->action("NoteShow")->trigger();
    EXPECT_EQ(form->Note()->toPlainText(), "select * from emp");
    EXPECT_FALSE(form->Note()->isHidden());
    form->action("NoteShow")->trigger();
    EXPECT_TRUE(form->Note()->isHidden());
}

TEST_F(ResultTab, ARefreshThatFailsStopsTheTimerSilently)
{
    exec("CREATE TABLE gone (x integer)");
    auto form = openTab("select * from gone");
    QAction *toggle = form->action("UpdateTimerEnable");
    // Triggering the toggle checks it and starts a refresh every 5000 ms.
    toggle->trigger();
    EXPECT_TRUE(toggle->isChecked());
    EXPECT_TRUE(form->UpdTimer()->isActive());
    EXPECT_EQ(form->UpdTimer()->interval(), 5000);
    exec("DROP TABLE gone");
    // Dropping the table makes the next refresh fail. The interval is cut to 1 ms so the refresh
    // fires at once, and the loop pumps events for at most 5 seconds while waiting for the timer
    // to stop.
    form->UpdTimer()->setInterval(1);
    form->UpdTimer()->start();
    QElapsedTimer waited;
    waited.start();
    while (form->UpdTimer()->isActive() && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // The failed refresh stops the timer and unchecks the action without reporting through either
    // error channel.
    EXPECT_FALSE(form->UpdTimer()->isActive());
    EXPECT_FALSE(toggle->isChecked());
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_TRUE(messages.isEmpty());
}

class AutoSize : public ResultTab, public testing::WithParamInterface<int>
{
};

TEST_P(AutoSize, MeasuresValuesBelowTenThousandRows)
{
    const int rows = GetParam();
    exec("CREATE TABLE wide (v varchar(60), n varchar(60), b blob)");
    // The recursive query yields rows - 1 short rows, for example 9998 when rows is 9999, and one
    // long row is added after, so the table holds exactly rows rows.
    exec(QString("INSERT INTO wide WITH RECURSIVE s(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM s WHERE i < %1) "
                 "SELECT 'short', NULL, x'00112233445566778899' FROM s")
             .arg(rows - 1));
    exec("INSERT INTO wide VALUES ('a much longer value than any title here', NULL, NULL)");
    auto form = openTab("select v, n, b from wide");
    DataGrid &grid = *form->SelfGrid();
    // The current record is moved first so the test can show that measuring leaves it in place.
    form->SelfQuery()->setRecNo(5);
    auto titleWidth = [&](const QString &title) { return GridHelpers::titleWidth(grid, title); };

    // Below MeasureLimit the first column widens to fit its long value; otherwise only its title
    // is measured. Columns of NULLs or BLOBs stay at title width either way.
    GridHelpers::AutoSizeGridColumns(grid, false);
    if (rows < GridHelpers::MeasureLimit)
        EXPECT_GT(grid.columnWidth(0), titleWidth("v") * 3);
    else
        EXPECT_EQ(grid.columnWidth(0), titleWidth("v"));
    EXPECT_EQ(grid.columnWidth(1), titleWidth("n")) << "nulls";
    EXPECT_EQ(grid.columnWidth(2), titleWidth("b")) << "BLOBs";
    EXPECT_EQ(form->SelfQuery()->recNo(), 5) << "the current record stays";

    // With the flag set to true, the first column is sized to its title alone.
    GridHelpers::AutoSizeGridColumns(grid, true);
    EXPECT_EQ(grid.columnWidth(0), titleWidth("v"));
}

INSTANTIATE_TEST_SUITE_P(Rows, AutoSize, testing::Values(9999, 10000));

// Every value shows whole, as the grid's own drawing measures it, up to a cap; memo columns too; titles keep
// room for the sort arrow.
TEST_F(ResultTab, ColumnsFitTheirValuesAndTitles)
{
    // The huge column holds 500 w characters, more than the width cap allows; the second memo
    // value contains a line break.
    exec("CREATE TABLE notes (id integer, memo text, title_of_some_length varchar(5), huge text)");
    exec("INSERT INTO notes VALUES (12345678, 'a memo that is longer than its title', 'ab', '" + QString(500, u'w') +
         "')");
    exec("INSERT INTO notes VALUES (7, 'second line follows\nhidden part', 'WWWWW', NULL)");
    auto form = openTab("select id, memo, title_of_some_length, huge from notes");
    DataGrid &grid = *form->SelfGrid();
    GridHelpers::AutoSizeGridColumns(grid, false);
    // The option copies the grid's font and viewport so that sizeHint measures as the grid draws.
    // Each of the first three columns must exceed every value's hint by at least one pixel.
    QStyleOptionViewItem option;
    option.initFrom(grid.viewport());
    option.font = grid.font();
    option.fontMetrics = QFontMetrics(grid.font());
    for (int column = 0; column < 3; ++column) {
        for (int row = 0; row < 2; ++row) {
            const QModelIndex index = grid.model()->index(row, column);
            EXPECT_GE(grid.columnWidth(column), grid.itemDelegate()->sizeHint(option, index).width() + 1)
                << column << "," << row;
        }
    }
    EXPECT_GE(grid.columnWidth(2), GridHelpers::titleWidth(grid, "title_of_some_length"));
    const QFontMetrics metrics(grid.font());
    EXPECT_GT(grid.columnWidth(1), metrics.horizontalAdvance("a memo that is longer"));
    // The huge column stops at the width cellWidth gives for WidestCharacters average characters,
    // yet is still wider than three times its title.
    EXPECT_LE(grid.columnWidth(3),
              GridHelpers::cellWidth(grid, metrics.averageCharWidth() * GridHelpers::WidestCharacters));
    EXPECT_GT(grid.columnWidth(3), GridHelpers::titleWidth(grid, "huge") * 3);
}

// A title click orders the rows as the server's own ORDER BY does: its collation for text, exact decimals.
class ResultTabServerOrder : public testing::TestWithParam<TestDatabases::Engine>
{
protected:
    void SetUp() override
    {
        m_file = dir.file("order.db");
        QString connectionString;
        TEVRANDI_REQUIRE_ENGINE(GetParam(), m_file, connectionString);
        connection.setConnectionString(connectionString);
        connection.open();
        // The process id in the table name keeps concurrent runs on one server apart.
        table = QStringLiteral("title_order_%1").arg(getpid());
        exec("drop table if exists " + table);
        exec("create table " + table + " (id integer, name varchar(20), amount numeric(20, 2))");
        // SQLite keeps such decimals as doubles, which cannot tell the two largest apart.
        const bool sqlite = GetParam() == TestDatabases::Engine::SQLite;
        const QString big = sqlite ? QStringLiteral("1000.0") : QStringLiteral("99999999999999999.0");
        // Names mix case and accents so the server's collation decides their order. Outside
        // SQLite, the two largest amounts are 99999999999999999.02 and .01, differing only in the
        // last digit. numeric(20, 2) holds these 19 digits exactly.
        exec(QStringLiteral("insert into %1 values (1, 'apple', %2), (2, 'Zebra', %3), (3, '\u00c4rger', -1.5), "
                            "(4, '\u00e9t\u00e9', 0), (5, 'Banana', 12.25), (6, 'zoo', null), (7, 'Apfel', 3)")
                 .arg(table, big + "2", big + "1"));
    }

    void TearDown() override
    {
        // The table is dropped only if the connection opened, so no statement is run on a closed
        // connection.
        if (connection.connected())
            exec("drop table if exists " + table);
    }

    void exec(const QString &sql)
    {
        TADOCommand command(&connection);
        command.setCommandText(sql);
        command.execute();
    }

    // The ids in the order the engine's own client prints them.
    QStringList clientIds(const QString &orderBy)
    {
        // Each line the engine's client prints is one id, which gives the reference order for
        // comparison.
        return TestDatabases::engineClientLines(GetParam(), m_file,
                                                QStringLiteral("select id from %1 order by %2;").arg(table, orderBy));
    }

    static QStringList idsShown(const TExForm &form)
    {
        QStringList ids;
        const DataSetModel *model = form.SelfGrid()->dataModel();
        for (int row = 0; row < model->rowCount(); ++row)
            ids << model->data(model->index(row, 0)).toString();
        return ids;
    }

    TempDir dir;
    QString m_file;
    QString table;
    TADOConnection connection;
};

TEST_P(ResultTabServerOrder, TitleClicksOrderAsTheServer)
{
    TExForm form;
    form.setSelected(&connection);
    form.setText(QStringLiteral("select id, name, amount from %1;").arg(table));
    form.openQuery(false, false);
    for (const auto &[column, name] : {std::pair{1, "name"}, std::pair{2, "amount"}}) {
        form.titleClick(column);
        // The first click's direction is not assumed: if it sorted down, a second click makes it
        // ascending before comparing.
        if (!form.SortAsc())
            form.titleClick(column);
        EXPECT_EQ(idsShown(form), clientIds(QStringLiteral("%1 asc").arg(name))) << name;
        form.titleClick(column);
        EXPECT_EQ(idsShown(form), clientIds(QStringLiteral("%1 desc").arg(name))) << name;
    }
    // Sorting by title leaves the statement text exactly as the tab was opened with.
    EXPECT_EQ(form.text(), QStringLiteral("select id, name, amount from %1;").arg(table));
}

INSTANTIATE_TEST_SUITE_P(Engines, ResultTabServerOrder,
                         testing::Values(TestDatabases::Engine::SQLite, TestDatabases::Engine::PostgreSQL,
                                         TestDatabases::Engine::MariaDB),
                         [](const auto &info) { return std::string(TestDatabases::engineName(info.param)); });

} // namespace
