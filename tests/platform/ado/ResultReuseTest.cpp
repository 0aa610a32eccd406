#include "AdoDatabaseFixture.h"

#include "platform/ado/TADOQuery.h"

namespace {

// A closed result's buffers serve the next open of the same text: whatever the table holds by then, the rows read
// are the rows of now.
using ResultReuseTest = AdoDatabaseTest;

// Every row as "id|v|n", "-" for a null.
QStringList rowsOf(TADOQuery &query)
{
    QStringList rows;
    for (query.first(); !query.eof(); query.next()) {
        QStringList cells;
        for (int i = 0; i < query.fieldCount(); ++i)
            cells.append(query.fields(i)->isNull() ? QStringLiteral("-") : query.fields(i)->asString());
        rows.append(cells.join(u'|'));
    }
    return rows;
}

TEST_P(ResultReuseTest, ReopeningTheSameTextReadsTheRowsOfNow)
{
    const QString t = table("reuse");
    exec(QString("CREATE TABLE %1 (id integer, v varchar(300), n double precision)").arg(t));
    const QString longText = QString::fromUtf8("\xC3\xA9").repeated(120) + QStringLiteral("x").repeated(120);
    // Enough rows for several blocks, text of every length up to 240 characters, half of them two bytes long.
    QStringList many, inserts;
    for (int i = 10; i < 3010; ++i) {
        const QString v = longText.left(i % 240);
        many.append(QString("%1|%2|%3").arg(i).arg(v).arg(i * 0.5));
        inserts.append(QString("(%1, '%2', %3)").arg(i).arg(v).arg(i * 0.5));
    }
    struct Case
    {
        const char *name;
        QStringList statements;
        QStringList rows;
    };
    const Case cases[] = {
        {"A few rows",
         {QString("INSERT INTO %1 VALUES (1, 'a', 1.5), (2, 'bb', NULL), (3, NULL, -2)").arg(t)},
         {"1|a|1.5", "2|bb|-", "3|-|-2"}},
        {"Several blocks of longer text",
         {QString("INSERT INTO %1 VALUES %2").arg(t, inserts.join(u','))},
         QStringList{"1|a|1.5", "2|bb|-", "3|-|-2"} + many},
        {"Fewer rows", {QString("DELETE FROM %1 WHERE id > 2").arg(t)}, {"1|a|1.5", "2|bb|-"}},
        {"Other column types under the same text",
         {QString("DROP TABLE %1").arg(t), QString("CREATE TABLE %1 (id varchar(5), v integer, n integer)").arg(t),
          QString("INSERT INTO %1 VALUES ('k', 7, NULL)").arg(t)},
         {"k|7|-"}},
        {"No rows", {QString("DELETE FROM %1").arg(t)}, {}},
    };
    const QString select = QString("SELECT id, v, n FROM %1 ORDER BY id").arg(t);
    TADOQuery kept;
    kept.setConnection(&connection);
    kept.setSql(select);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString &statement : c.statements)
            exec(statement);
        // A new query object, and the same one closed and opened again.
        {
            TADOQuery query;
            query.setConnection(&connection);
            query.setSql(select);
            query.open();
            EXPECT_EQ(rowsOf(query), c.rows);
        }
        kept.close();
        kept.open();
        EXPECT_EQ(rowsOf(kept), c.rows);
    }
}

// A text never run before takes the buffers the last closed result left, whatever its columns' order and kinds;
// nulls scattered over many blocks stay where they were.
TEST_P(ResultReuseTest, ANewTextReadsItsOwnRowsIntoBuffersAnotherLeft)
{
    const QString t = table("reuse_other");
    exec(QString("CREATE TABLE %1 (id integer, v varchar(40), n double precision)").arg(t));
    QStringList inserts, forward, backward;
    for (int i = 0; i < 5000; ++i) {
        const bool nullText = i % 7 == 3;
        const bool nullNumber = i % 64 == 63 || i % 11 == 5;
        const QString v = QString("text %1").arg(i).repeated(1 + i % 3);
        const QString n = QString::number(i * 0.25);
        inserts.append(QString("(%1, %2, %3)")
                           .arg(i)
                           .arg(nullText ? QString("NULL") : "'" + v + "'", nullNumber ? QString("NULL") : n));
        forward.append(QString("%1|%2|%3").arg(i).arg(nullText ? "-" : v, nullNumber ? "-" : n));
        if (i % 3 == 0)
            backward.prepend(QString("%1|%2|%3").arg(nullNumber ? "-" : n, nullText ? "-" : v).arg(i));
    }
    exec(QString("INSERT INTO %1 VALUES %2").arg(t, inserts.join(u',')));
    const struct
    {
        const char *name;
        QString select;
        const QStringList &rows;
    } cases[] = {
        {"Columns as the table has them", QString("SELECT id, v, n FROM %1 ORDER BY id").arg(t), forward},
        {"Other order, fewer rows", QString("SELECT n, v, id FROM %1 WHERE id % 3 = 0 ORDER BY id DESC").arg(t),
         backward},
        {"Back to the first order under a new text", QString("SELECT id, v, n FROM %1 AS x ORDER BY id").arg(t),
         forward},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TADOQuery query;
        query.setConnection(&connection);
        query.setSql(c.select);
        query.open();
        EXPECT_EQ(rowsOf(query), c.rows);
    }
}

INSTANTIATE_TEST_SUITE_P(Drivers, ResultReuseTest, kAllDrivers, driverName);

} // namespace
