#include "connections/ConnectionStore.h"
#include "foundation/settings/Cfg.h"
#include "foundation/settings/DataDir.h"
#include "platform/ado/TADOCommand.h"
#include "platform/ado/TADOQuery.h"
#include "shell/FormControl.h"
#include "shell/FormFactory.h"
#include "tests/support/ScratchTable.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestDatabases.h"
#include "workbench/results/DataGrid.h"
#include "workbench/table/TTblForm.h"

#include <QAction>
#include <QCoreApplication>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

namespace {

using TestDatabases::Engine;

// One edit in the table window's record panel, posted, then the table read back through another connection.
struct EditCase
{
    const char *name;
    // Column list of the table; %1 is the table's name in the inserts.
    const char *columns;
    QStringList inserts;
    int row;
    int field;
    const char *typed;
    // A click on this grid row between typing and Post; -1 for none.
    int clickRow;
    // Empty: the post succeeds; otherwise the error names the column and the text.
    const char *errorColumn;
    // Every row afterwards, "|" between values, NULL as "<null>", in the order of the first column.
    QStringList expected;
    // When set, the rows are read by the database's own client instead: this select list, rows sorted.
    const char *clientSelect = nullptr;
    // When set, the text the record panel shows for the field before typing.
    const char *shown = nullptr;
    // When set, the refresh timer ticks while the typed value waits in the panel.
    bool timerTicks = false;
};

const EditCase editCases[] = {
    {"BadNumber",
     "id integer primary key, name varchar(20), qty integer",
     {"(1, 'Ann', 5)"},
     0,
     2,
     "abc",
     -1,
     "qty",
     {"1|Ann|5"}},
    {"BadDate",
     "id integer primary key, name varchar(20), born date",
     {"(1, 'Ann', '2000-01-02')"},
     0,
     2,
     "2023-02-30",
     -1,
     "born",
     {"1|Ann|2000-01-02"}},
    {"TextKeyHoldingAQuote",
     "code varchar(20) primary key, qty integer",
     {"('O''Brien', 1)", "('OBrien', 2)"},
     0,
     1,
     "7",
     -1,
     "",
     {"O'Brien|7", "OBrien|2"}},
    {"NullLeftAlone",
     "id integer primary key, name varchar(20), note varchar(20)",
     {"(1, 'Ann', null)", "(2, 'Bob', '')"},
     0,
     1,
     "Ann2",
     -1,
     "",
     {"1|Ann2|<null>", "2|Bob|"}},
    {"TypedIntoANull",
     "id integer primary key, name varchar(20), note varchar(20)",
     {"(1, 'Ann', null)"},
     0,
     2,
     "x",
     -1,
     "",
     {"1|Ann|x"}},
    {"MicrosecondTimestampWithoutKey",
     "ts timestamp, name varchar(20)",
     {"('2024-05-06 07:08:09.123456', 'a')", "('2024-05-06 07:08:09.123457', 'a')"},
     0,
     1,
     "b",
     -1,
     "",
     {"2024-05-06 07:08:09.123456|b", "2024-05-06 07:08:09.123457|a"}},
    {"UnchangedWithoutComparableFields", "x real", {"(1.5)", "(2.5)"}, 0, 0, "1.5", 1, "", {"1.5", "2.5"}},
    {"RefreshTimerTicksDuringTheEdit",
     "id integer primary key, name varchar(20)",
     {"(1, 'Ann')", "(2, 'Bob')"},
     1,
     1,
     "Bob2",
     -1,
     "",
     {"1|Ann", "2|Bob2"},
     nullptr,
     nullptr,
     true},
    {"ClickOnAnotherRowBeforePost",
     "id integer primary key, name varchar(20), qty integer",
     {"(1, 'Ann', 1)", "(2, 'Bob', 2)", "(3, 'Cid', 3)"},
     0,
     1,
     "Ann2",
     2,
     "",
     {"1|Ann2|1", "2|Bob|2", "3|Cid|3"}},
};

// Types only some engines have, and keys that compare in their own way.
const EditCase mariaDbEditCases[] = {
    // TIME is a duration here: a row holding one is found again by it.
    {"DurationWithoutKey",
     "t time(6), name varchar(20)",
     {"('-01:02:03.5', 'a')", "('100:00:00', 'a')"},
     0,
     1,
     "b",
     -1,
     "",
     {"-01:02:03.500000|b", "100:00:00.000000|a"},
     "t, name"},
    {"DurationTyped",
     "id int primary key, t time",
     {"(1, '01:00:00')"},
     0,
     1,
     "-838:59:59",
     -1,
     "",
     {"1|-838:59:59"},
     "id, t"},
    {"DurationPastTheServersRange",
     "id int primary key, t time",
     {"(1, '01:00:00')"},
     0,
     1,
     "839:00:00",
     -1,
     "t",
     {"1|01:00:00"},
     "id, t"},
    // Strict mode refuses it with a warning-class state, which the driver reports as success.
    {"NotAnEnumMember", "id int primary key, e enum('a','b')", {"(1, 'b')"}, 0, 1, "c", -1, "e", {"1|b"}, "id, e"},
    // Bytes show and are typed in hexadecimal, as the grid shows them.
    {"HexIntoVarbinary",
     "id int primary key, v varbinary(8)",
     {"(1, 0x00410042)"},
     0,
     1,
     "DEADBEEF",
     -1,
     "",
     {"1|DEADBEEF"},
     "id, hex(v)",
     "00410042"},
    {"HexWithPrefixAndBlanks",
     "id int primary key, v varbinary(8)",
     {"(1, 0x00)"},
     0,
     1,
     "0x00ff 10",
     -1,
     "",
     {"1|00FF10"},
     "id, hex(v)",
     "00"},
    {"NotHexIntoVarbinary",
     "id int primary key, v varbinary(8)",
     {"(1, 0x00410042)"},
     0,
     1,
     "ABC",
     -1,
     "v",
     {"1|00410042"},
     "id, hex(v)"},
    {"VarbinaryKey",
     "k varbinary(4) primary key, name varchar(20)",
     {"(0xFF00, 'a')", "(0xFF, 'b')"},
     1,
     1,
     "x",
     -1,
     "",
     {"FF00|x", "FF|b"},
     "hex(k), name"},
    {"FloatKey",
     "f float primary key, name varchar(20)",
     {"(3.14, 'a')", "(0.1, 'b')"},
     1,
     1,
     "x",
     -1,
     "",
     {"0.1|b", "3.14|x"},
     "f, name"},
    // Zero dates stay as they are when another column is edited, and find their row where there is no key.
    {"ZeroDatesKeyed",
     "id int primary key, d date, dt datetime, name varchar(20)",
     {"(1, '0000-00-00', '0000-00-00 00:00:00', 'a')"},
     0,
     3,
     "b",
     -1,
     "",
     {"1|0000-00-00|0000-00-00 00:00:00|b"},
     "id, d, dt, name"},
    {"ZeroDatesWithoutKey",
     "d date, p date, dt datetime, name varchar(20)",
     {"('0000-00-00', '2020-00-15', '2020-01-00 10:00:00', 'a')", "('2020-01-01', '2020-01-01', null, 'a')"},
     0,
     3,
     "b",
     -1,
     "",
     {"0000-00-00|2020-00-15|2020-01-00 10:00:00|b", "2020-01-01|2020-01-01|NULL|a"},
     "d, p, dt, name"},
    {"ZeroDateShown",
     "id int primary key, d date",
     {"(1, '0000-00-00')"},
     0,
     1,
     "2020-02-03",
     -1,
     "",
     {"1|2020-02-03"},
     "id, d",
     "0000-00-00"},
    // A zero date's time, fractions to the digits the column declares and a zero year stay as they are when another
    // column is edited, and find their row where there is no key.
    {"ZeroDateTimesAndFractionsKeyed",
     "id int primary key, dt datetime, d6 datetime(6), t3 time(3), y year, name varchar(20)",
     {"(1, '0000-00-00 10:11:12', '0000-00-00 10:11:12.5', '10:00:05.5', 0, 'a')"},
     0,
     5,
     "b",
     -1,
     "",
     {"1|0000-00-00 10:11:12|0000-00-00 10:11:12.500000|10:00:05.500|0000|b"},
     "id, dt, d6, t3, y, name"},
    {"ZeroDateTimesAndFractionsWithoutKey",
     "dt datetime, d6 datetime(6), t3 time(3), y year, name varchar(20)",
     {"('0000-00-00 10:11:12', '2020-01-02 03:04:05.5', '-10:00:05.5', 0, 'a')",
      "('0000-00-00 10:11:13', '2020-01-02 03:04:05.5', '-10:00:05.5', 0, 'a')",
      "('0000-00-00 10:11:12', '2020-01-02 03:04:05.25', '-10:00:05.5', 2000, 'a')"},
     0,
     4,
     "b",
     -1,
     "",
     {"0000-00-00 10:11:12|2020-01-02 03:04:05.250000|-10:00:05.500|2000|a",
      "0000-00-00 10:11:12|2020-01-02 03:04:05.500000|-10:00:05.500|0000|b",
      "0000-00-00 10:11:13|2020-01-02 03:04:05.500000|-10:00:05.500|0000|a"},
     "dt, d6, t3, y, name"},
    {"ZeroDateTimeShown",
     "id int primary key, dt datetime",
     {"(1, '0000-00-00 10:11:12')"},
     0,
     1,
     "0000-00-00 10:11:13",
     -1,
     "",
     {"1|0000-00-00 10:11:13"},
     "id, dt",
     "0000-00-00 10:11:12"},
    {"FractionShownToTheDeclaredDigits",
     "id int primary key, d6 datetime(6)",
     {"(1, '2020-01-02 03:04:05.5')"},
     0,
     1,
     "2020-01-02 03:04:05.25",
     -1,
     "",
     {"1|2020-01-02 03:04:05.250000"},
     "id, d6",
     "2020-01-02 03:04:05.500000"},
};

const EditCase postgresEditCases[] = {
    // A single-precision key reads as the double nearest its text, which the server's real does not equal.
    {"RealKey",
     "f real primary key, name varchar(20)",
     {"(3.14, 'a')", "(0.1, 'b')"},
     0,
     1,
     "x",
     -1,
     "",
     {"0.1|b", "3.14|x"},
     "f, name"},
    {"RealKeyOfSevenDigits",
     "f real primary key, name varchar(20)",
     {"(3.1415927, 'a')", "(-3.4e38, 'b')"},
     0,
     1,
     "x",
     -1,
     "",
     {"-3.4e+38|b", "3.1415927|x"},
     "f, name"},
    {"UuidKey",
     "u uuid primary key, name varchar(20)",
     {"('123e4567-e89b-12d3-a456-426614174000', 'a')"},
     0,
     0,
     "00000000-0000-0000-0000-0000000000AB",
     -1,
     "",
     {"00000000-0000-0000-0000-0000000000ab|a"},
     "u, name",
     "123e4567-e89b-12d3-a456-426614174000"},
    // Infinite and BC values stay as they are when another column is edited, and find their row where there is no
    // key.
    {"InfiniteDatesKeyed",
     "id integer primary key, d date, ts timestamp, name varchar(20)",
     {"(1, 'infinity', '-infinity', 'a')"},
     0,
     3,
     "b",
     -1,
     "",
     {"1|infinity|-infinity|b"},
     "id, d, ts, name"},
    {"InfiniteAndBcWithoutKey",
     "d date, ts timestamp, tz timestamptz, name varchar(20)",
     {"('-infinity', '0044-03-15 12:00:00.25 BC', 'infinity', 'a')", "('2020-01-01', 'infinity', null, 'a')"},
     0,
     3,
     "b",
     -1,
     "",
     {"-infinity|0044-03-15 12:00:00.25 BC|infinity|b", "2020-01-01|infinity||a"},
     "d, ts, tz, name"},
    {"InfinityShown",
     "id integer primary key, d date",
     {"(1, 'infinity')"},
     0,
     1,
     "-infinity",
     -1,
     "",
     {"1|-infinity"},
     "id, d",
     "infinity"},
    // A BC date beside the AD date of the same digits, instants with their offsets: each finds its own row, and a
    // typed offset reaches the server as the instant it names.
    {"BcDateBesideItsAdDayWithoutKey",
     "d date, tz timestamptz, name varchar(20)",
     {"('0044-03-15 BC', '2024-10-27 02:30:00+01', 'a')", "('0044-03-15', '2024-10-27 02:30:00+02', 'a')"},
     0,
     2,
     "b",
     -1,
     "",
     {"0044-03-15 BC|2024-10-27 01:30:00+00|b", "0044-03-15|2024-10-27 00:30:00+00|a"},
     "d, tz, name",
     "a"},
    {"ZonedKey",
     "at timestamptz primary key, name varchar(20)",
     {"('2024-10-27 00:30:00+00', 'a')", "('2024-10-27 01:30:00+00', 'b')"},
     1,
     1,
     "x",
     -1,
     "",
     {"2024-10-27 00:30:00+00|a", "2024-10-27 01:30:00+00|x"},
     "at, name"},
    {"ZonedValueTyped",
     "at timestamptz primary key, name varchar(20)",
     {"('2024-10-27 00:30:00+00', 'a')", "('2024-10-27 01:30:00+00', 'b')"},
     0,
     0,
     "2024-10-27 03:30:00+01",
     -1,
     "",
     {"2024-10-27 01:30:00+00|b", "2024-10-27 02:30:00+00|a"},
     "at, name",
     "2024-10-27 00:30:00+00"},
};

// Keys and values SQLite keeps as another kind than their column declares (1 and '1' in a column of no type), and
// reals of seventeen digits: each edit reaches its own record and no other.
const EditCase sqliteEditCases[] = {
    {"IntegerKeyBesideTextKey",
     "k primary key, v",
     {"(1, 'int')", "('1', 'text')"},
     0,
     1,
     "changed",
     -1,
     "",
     {"integer|1|changed", "text|1|text"},
     "typeof(k), k, v"},
    {"TextKeyBesideIntegerKey",
     "k primary key, v",
     {"(1, 'int')", "('1', 'text')"},
     1,
     1,
     "changed",
     -1,
     "",
     {"integer|1|int", "text|1|changed"},
     "typeof(k), k, v"},
    {"IntegerBesideTextWithoutKey",
     "k, v",
     {"(1, 'x')", "('1', 'x')"},
     0,
     1,
     "y",
     -1,
     "",
     {"integer|1|y", "text|1|x"},
     "typeof(k), k, v"},
    {"FloatKeyOfSeventeenDigits",
     "f double primary key, v varchar(10)",
     {"(0.30000000000000004, 'a')", "(0.3, 'b')"},
     0,
     1,
     "x",
     -1,
     "",
     {"0.29999999999999999|b", "0.30000000000000004|x"},
     "printf('%!.17g', f), v"},
    {"TextInAnIntegerColumnWithoutKey",
     "i integer, v varchar(10)",
     {"('abc', 'a')", "(5, 'b')"},
     0,
     1,
     "z",
     -1,
     "",
     {"integer|5|b", "text|abc|z"},
     "typeof(i), i, v",
     "a"},
};

// The rows as the database's own client reads them: fields joined by "|", rows sorted.
QStringList clientRows(Engine engine, const QString &sql, const QString &sqliteFile)
{
    QStringList rows = TestDatabases::engineClientLines(engine, sqliteFile, sql + u';');
    rows.sort();
    return rows;
}

class TableWindowEditTest : public testing::TestWithParam<std::tuple<Engine, EditCase>>
{
protected:
    void SetUp() override
    {
        DataDir::SetFolders({QString(), m_dir.path(), m_dir.path()});
        Cfg::Reset();
        FormFactory::reset();
        m_errors = FormControl::setErrorHandler([this](const QString &msg, const QString &) { errors << msg; });
        QString connectionString;
        TEVRANDI_REQUIRE_ENGINE(std::get<0>(GetParam()), m_dir.file("edit.db"), connectionString);
        scratch.create(connectionString, "edit", std::get<1>(GetParam()).name);
    }

    void TearDown() override
    {
        form.reset();
        scratch.drop();
        FormControl::setErrorHandler(m_errors);
        FormFactory::reset();
        Cfg::Reset();
        DataDir::Reset();
    }

    // The case's table with its rows, open in a table window.
    void openTableOf(const EditCase &c)
    {
        scratch.exec(QString("create table %1 (%2)")
                         .arg(scratch.table, TestDatabases::columnsFor(std::get<0>(GetParam()), c.columns)));
        for (const QString &values : c.inserts)
            scratch.exec(QString("insert into %1 values %2").arg(scratch.table, values));
        DocumentArgs args;
        args.text = scratch.table;
        args.connection = "local";
        form.reset(static_cast<TTblForm *>(TTblForm::create(args)));
        form->resize(700, 500);
        form->show();
        form->open();
    }

    void clickCell(int row, int column)
    {
        const QModelIndex index = form->DGrid->model()->index(row, column);
        QTest::mouseClick(form->DGrid->viewport(), Qt::LeftButton, {}, form->DGrid->visualRect(index).center());
    }

    // Types into the record panel's cell as a user does, leaving its editor open.
    void typeInPanel(int field, const QString &text)
    {
        QTableWidgetItem *item = form->RecordEdit->item(field, 1);
        form->RecordEdit->setCurrentItem(item);
        form->RecordEdit->editItem(item);
        auto *editor = form->RecordEdit->viewport()->findChild<QLineEdit *>();
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        QTest::keyClicks(editor, text);
    }

    TempDir m_dir;
    ScratchTable scratch;
    std::unique_ptr<TTblForm> form;
    QStringList errors;
    FormControl::ErrorHandler m_errors;
};

TEST_P(TableWindowEditTest, PostsWhatWasTypedToTheRecordEdited)
{
    const EditCase &c = std::get<1>(GetParam());
    openTableOf(c);
    ASSERT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();

    clickCell(c.row, c.field);
    form->action("NavEdit")->trigger();
    ASSERT_TRUE(form->editing());
    if (c.shown) {
        EXPECT_EQ(form->RecordEdit->item(c.field, 1)->text().toStdString(), c.shown);
    }
    typeInPanel(c.field, c.typed);
    if (c.timerTicks) {
        form->UpdTimer->setInterval(1);
        form->action("UpdateTimerEnable")->trigger();
        ASSERT_TRUE(form->UpdTimer->isActive());
        QTest::qWait(50);
        ASSERT_TRUE(form->editing());
    }
    if (c.clickRow >= 0)
        clickCell(c.clickRow, 0);
    form->action("NavPost")->trigger();

    if (*c.errorColumn) {
        ASSERT_EQ(errors.size(), 1);
        EXPECT_TRUE(errors.first().contains(c.errorColumn)) << errors.first().toStdString();
        EXPECT_TRUE(errors.first().contains(c.typed)) << errors.first().toStdString();
        // The value typed stays in the panel for the user to mend.
        EXPECT_TRUE(form->editing());
        EXPECT_EQ(form->RecordEdit->item(c.field, 1)->text(), c.typed);
    } else {
        EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
        EXPECT_FALSE(form->editing());
    }
    if (c.clientSelect)
        EXPECT_EQ(clientRows(std::get<0>(GetParam()), QString("select %1 from %2").arg(c.clientSelect, scratch.table),
                             m_dir.file("edit.db"))
                      .join('\n')
                      .toStdString(),
                  c.expected.join('\n').toStdString());
    else
        EXPECT_EQ(scratch.rows(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, TableWindowEditTest,
                         testing::Combine(testing::Values(Engine::SQLite, Engine::PostgreSQL, Engine::MariaDB),
                                          testing::ValuesIn(editCases)),
                         [](const auto &info) {
                             return std::string(TestDatabases::engineName(std::get<0>(info.param))) + "_" +
                                    std::get<1>(info.param).name;
                         });
// A record deleted where SQLite keeps 1 beside '1': only that record goes.
const EditCase sqliteDeleteCases[] = {
    {"IntegerBesideTextWithoutKey",
     "k, v",
     {"(1, 'x')", "('1', 'x')"},
     0,
     0,
     "",
     -1,
     "",
     {"text|1|x"},
     "typeof(k), k, v"},
    {"TextKeyBesideIntegerKey",
     "k primary key, v",
     {"(1, 'int')", "('1', 'text')"},
     1,
     0,
     "",
     -1,
     "",
     {"integer|1|int"},
     "typeof(k), k, v"},
};

using TableWindowDeleteTest = TableWindowEditTest;

TEST_P(TableWindowDeleteTest, DeletesOnlyTheRecordSelected)
{
    const EditCase &c = std::get<1>(GetParam());
    openTableOf(c);
    clickCell(c.row, c.field);
    form->action("NavDelete")->trigger();
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    EXPECT_EQ(clientRows(Engine::SQLite, QString("select %1 from %2").arg(c.clientSelect, scratch.table),
                         m_dir.file("edit.db"))
                  .join('\n')
                  .toStdString(),
              c.expected.join('\n').toStdString());
}

INSTANTIATE_TEST_SUITE_P(SqliteCases, TableWindowDeleteTest,
                         testing::Combine(testing::Values(Engine::SQLite), testing::ValuesIn(sqliteDeleteCases)),
                         [](const auto &info) { return std::string(std::get<1>(info.param).name); });
INSTANTIATE_TEST_SUITE_P(SqliteCases, TableWindowEditTest,
                         testing::Combine(testing::Values(Engine::SQLite), testing::ValuesIn(sqliteEditCases)),
                         [](const auto &info) { return std::string(std::get<1>(info.param).name); });
INSTANTIATE_TEST_SUITE_P(MariaDbCases, TableWindowEditTest,
                         testing::Combine(testing::Values(Engine::MariaDB), testing::ValuesIn(mariaDbEditCases)),
                         [](const auto &info) { return std::string(std::get<1>(info.param).name); });
INSTANTIATE_TEST_SUITE_P(PostgresCases, TableWindowEditTest,
                         testing::Combine(testing::Values(Engine::PostgreSQL), testing::ValuesIn(postgresEditCases)),
                         [](const auto &info) { return std::string(std::get<1>(info.param).name); });

// True when the cell shows anything beyond its background.
bool showsText(QWidget *viewport, const QRect &cell)
{
    const QImage image = viewport->grab(cell.adjusted(3, 3, -3, -3)).toImage();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != image.pixel(0, 0))
                return true;
        }
    }
    return false;
}

TEST(TableWindowNullTest, NullCellsShowApartFromEmptyText)
{
    TempDir dir;
    DataDir::SetFolders({QString(), dir.path(), dir.path()});
    Cfg::Reset();
    FormFactory::reset();
    const QString connectionString = TestDatabases::sqliteOdbcString(dir.file("null.db"));
    SaveCustomConnection("local", connectionString, QString());
    TADOConnection database;
    database.setConnectionString(connectionString);
    database.open();
    TADOCommand command(&database);
    command.setCommandText("create table t (id integer primary key, note varchar(20))");
    command.execute();
    command.setCommandText("insert into t values (1, null), (2, ''), (3, null)");
    command.execute();
    DocumentArgs args;
    args.text = "t";
    args.connection = "local";
    std::unique_ptr<TTblForm> form(static_cast<TTblForm *>(TTblForm::create(args)));
    form->resize(700, 500);
    form->show();
    form->open();
    QAbstractItemModel *model = form->DGrid->model();
    ASSERT_EQ(model->rowCount(), 3);
    // The second row holds empty text, the third a NULL; neither has a text of its own.
    EXPECT_EQ(model->index(1, 1).data().toString(), "");
    EXPECT_EQ(model->index(2, 1).data().toString(), "");
    QWidget *viewport = form->DGrid->viewport();
    EXPECT_TRUE(showsText(viewport, form->DGrid->visualRect(model->index(2, 1))));
    EXPECT_FALSE(showsText(viewport, form->DGrid->visualRect(model->index(1, 1))));
    form.reset();
    FormFactory::reset();
    Cfg::Reset();
    DataDir::Reset();
}

} // namespace
