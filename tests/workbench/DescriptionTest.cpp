/*
 * Checks DatasetDescription's two text parts, the per-field lines and the summary, against
 * datasets opened on SQLite and on a PostgreSQL server reached through ODBC. A local summary
 * helper rebuilds the expected summary text, so each test states only the record count, the field
 * count and the labels. The SQLite fixture creates a four-column table with two rows, one of which
 * holds nulls in its blob and double columns.
 */
#include "platform/ado/TADOQuery.h"
#include "platform/ado/TADOTable.h"
#include "tests/workbench/ResultsFixture.h"
#include "workbench/describe/DatasetDescription.h"

#include <QCoreApplication>
#include <ostream>

// Readable QString values in failure messages.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

// Lines joined, so a failure shows them as text.
QString joined(const QStringList &lines)
{
    return lines.join(" | ");
}

QString summary(qint64 records, int fields, const QString &labels)
{
    // Mirrors the summary layout with its exact spaces: 2 records, 3 fields and NAME,ID,SALARY
    // give Records : 2, Fields : 3 and that list.
    return QString("---\r\n Records : %1  \r\n Fields : %2 \r\nFields list :  %3 ")
        .arg(records)
        .arg(fields)
        .arg(labels);
}

class SqliteDescription : public SqliteFixture
{
protected:
    void SetUp() override
    {
        SqliteFixture::SetUp();
        exec("CREATE TABLE emp (NAME varchar(50) NOT NULL, ID integer, PHOTO blob, SALARY double)");
        exec("INSERT INTO emp VALUES ('Smith', 1, NULL, 800.5), ('Ward', 2, NULL, NULL)");
    }
};

TEST_F(SqliteDescription, DescribesAQueryFieldByField)
{
    TADOQuery query;
    query.setConnection(&connection);
    query.setSql("select NAME, ID, SALARY from emp");
    query.open();

    // After the SQL header and the separator, the first field line is indented by four spaces, and
    // every field line but the last ends with a comma.
    const QStringList lines = DatasetDescription::fieldLines(query);
    EXPECT_EQ(joined(lines), joined(QStringList({"SQL : select NAME, ID, SALARY from emp", "---",
                                                 "    NAME Char (50) , ", "ID Integer  , ", "SALARY Float   "})));
    EXPECT_EQ(DatasetDescription::summary(&query), summary(2, 3, "NAME,ID,SALARY"));
}

TEST_F(SqliteDescription, NamesATableByItsCommandText)
{
    TADOTable table;
    table.setConnection(&connection);
    table.setTableName("emp");
    table.open();
    // A table's header starts with Table : instead of SQL :, and all four columns are counted,
    // including the blob.
    EXPECT_TRUE(DatasetDescription::fieldLines(table).first().startsWith("Table : "));
    EXPECT_EQ(DatasetDescription::summary(&table), summary(2, 4, "NAME,ID,PHOTO,SALARY"));
}

TEST_F(SqliteDescription, UsesDisplayLabels)
{
    TADOQuery query;
    query.setConnection(&connection);
    query.setSql("select ID from emp");
    query.open();
    // A display label replaces the column name in both the field line and the field list.
    query.fields(0)->setDisplayLabel("Number");
    EXPECT_EQ(DatasetDescription::fieldLines(query).last(), "    Number Integer   ");
    EXPECT_EQ(DatasetDescription::summary(&query), summary(2, 1, "Number"));
}

TEST_F(SqliteDescription, ClosedOrMissingDatasetCountsMinusOne)
{
    TADOQuery query;
    query.setConnection(&connection);
    query.setSql("select * from emp");
    // An unopened query still yields the header and the separator, but no field lines.
    EXPECT_EQ(joined(DatasetDescription::fieldLines(query)), joined(QStringList({"SQL : select * from emp", "---"})));
    // A closed query and a null pointer both give -1 records, 0 fields and an empty list.
    EXPECT_EQ(DatasetDescription::summary(&query), summary(-1, 0, ""));
    EXPECT_EQ(DatasetDescription::summary(nullptr), summary(-1, 0, ""));
}

TEST(PostgresDescription, DescribesTypesSizesAndNulls)
{
    TEVRANDI_REQUIRE_POSTGRES(server);
    TADOConnection connection;
    connection.setConnectionString(TestDatabases::postgresOdbcString(server));
    connection.open();
    // The process id in the table name keeps runs from different processes on the same server
    // apart.
    const QString table = QString("describe_%1").arg(QCoreApplication::applicationPid());
    const auto exec = [&connection](const QString &sql) {
        TADOCommand command(&connection);
        command.setCommandText(sql);
        command.execute();
    };
    exec("DROP TABLE IF EXISTS " + table);
    exec("CREATE TABLE " + table +
         " (code varchar(4) NOT NULL, title varchar(30), amount numeric(10,2), born date, n bigint NOT NULL)");
    exec("INSERT INTO " + table + " VALUES ('A1', 'first', 1.5, '2024-01-02', 7)");

    TADOQuery query;
    query.setConnection(&connection);
    query.setSql("select code, title, amount, born, n from " + table);
    query.open();
    const QStringList lines = DatasetDescription::fieldLines(query);
    const QString summaryText = DatasetDescription::summary(&query);
    // The table is dropped before the checks, since a failing expectation would otherwise not stop
    // the test from reaching this point anyway but the results are already captured.
    exec("DROP TABLE " + table);

    // The first two lines are skipped; NOT NULL columns say so after their type and size.
    EXPECT_EQ(joined(lines.mid(2)),
              joined(QStringList({"    code VarChar (4) NOT NULL , ", "title VarChar (30) , ", "amount Numeric (2) , ",
                                  "born Date  , ", "n BigInt NOT NULL  "})));
    EXPECT_EQ(summaryText, summary(1, 5, "code,title,amount,born,n"));
}

} // namespace
