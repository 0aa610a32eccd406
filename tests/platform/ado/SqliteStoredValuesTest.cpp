#include "platform/ado/TADOCommand.h"
#include "platform/ado/TADOConnection.h"
#include "platform/ado/TADOQuery.h"
#include "platform/ado/TField.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestDatabases.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

// Values SQLite keeps as another kind than their column declares, and reals that need all their digits. Each
// column holds the values listed, one a row (NULL where another column has more).
struct StoredColumn
{
    const char *name;
    const char *declared;
    QStringList literals;
};

const StoredColumn storedColumns[] = {
    {"TextInInteger", "integer", {"'text in int'", "'12abc'", "42"}},
    {"RealsInInteger", "integer", {"1.5", "1e20", "-7"}},
    {"TextInReal", "real", {"'abc'", "3.141592653589793", "0.30000000000000004"}},
    {"WholeReals", "double", {"12", "1e300", "-0.5e-7"}},
    {"TextInNumeric", "numeric", {"'def'", "1e20", "12"}},
    {"TextAndNumberInDate", "date", {"'abc'", "20240229", "'2024-02-29'"}},
    {"NumberAndBlobInText", "text", {"20240229", "x'41'", "'plain'"}},
    {"AnyKindWithoutAType", "", {"1", "'1'", "x'31'", "1.5", "NULL"}},
    {"NullFirstWithoutAType", "", {"NULL", "2.5", "'x'"}},
    {"TextAndNumbersInBlob", "blob", {"'blobtext'", "3", "1.0", "x'00ff'"}},
    {"Decimal", "decimal(12,4)", {"12.5", "12", "'n/a'"}},
    {"TimestampAsWritten", "timestamp", {"'2024-02-29 10:00:00.000'", "'2024-02-29 10:00:00'", "1709200800"}},
    {"TimeAsWritten", "time", {"'07:08:09.50'", "'07:08:09.5'", "'25:00:00'"}},
};

qsizetype rowCount()
{
    qsizetype rows = 0;
    for (const StoredColumn &c : storedColumns)
        rows = qMax(rows, c.literals.size());
    return rows;
}

QString selectAll()
{
    QStringList names;
    for (const StoredColumn &c : storedColumns)
        names << c.name;
    return "SELECT " + names.join(", ") + " FROM stored ORDER BY id";
}

QByteArray run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(30000);
    EXPECT_EQ(process.exitCode(), 0) << program.toStdString() << ": " << process.readAllStandardError().toStdString();
    return process.readAllStandardOutput();
}

// What the sqlite3 client writes for every value, with typeof() beside it: cells in row order, each as
// {kind, text as written}; a BLOB in hexadecimal, since the client writes its bytes only up to a zero byte.
QList<std::pair<QString, QByteArray>> clientCells(const QString &file)
{
    QStringList typed;
    for (const StoredColumn &c : storedColumns)
        typed << QString("typeof(%1), CASE typeof(%1) WHEN 'blob' THEN hex(%1) ELSE %1 END").arg(c.name);
    const QString sql = "SELECT " + typed.join(", ") + " FROM stored ORDER BY id";
    const QByteArray out = run("sqlite3", {"-batch", "-noheader", "-list", "-separator", "\x1f", "-newline", "\x1e",
                                           "-nullvalue", "", file, sql});
    QList<std::pair<QString, QByteArray>> cells;
    for (const QByteArray &line : out.split('\x1e')) {
        if (line.isEmpty())
            continue;
        const QList<QByteArray> fields = line.split('\x1f');
        for (qsizetype i = 0; i + 1 < fields.size(); i += 2)
            cells.append({QString::fromLatin1(fields[i]), fields[i + 1]});
    }
    return cells;
}

// Python's sqlite3 module on the same query: every real as the double it reads, written to every digit.
QStringList pythonReals(const QString &file)
{
    const char *script = "import json, sqlite3, sys\n"
                         "rows = sqlite3.connect(sys.argv[1]).execute(sys.argv[2]).fetchall()\n"
                         "print(json.dumps([repr(v) if isinstance(v, float) else None for r in rows for v in r]))\n";
    const QJsonArray cells =
        QJsonDocument::fromJson(run("/usr/bin/python3", {"-c", script, file, selectAll()})).array();
    QStringList reals;
    for (const QJsonValue &cell : cells)
        reals << cell.toString();
    return reals;
}

QString kindOf(const ColumnData &column, qint64 row)
{
    if (column.isNull(row))
        return "null";
    if (column.fieldTypeAt(row) == TFieldType::ftBCD) {
        // A decimal column keeps its numbers as their text.
        const QString text = column.textAt(row);
        return text.contains('.') || text.contains('e') ? "real" : "integer";
    }
    switch (column.storageAt(row)) {
    case ColumnStorage::Integer:
        return "integer";
    case ColumnStorage::Float:
        return "real";
    case ColumnStorage::Binary:
        return "blob";
    default:
        // Dates and times are text in SQLite.
        return "text";
    }
}

class SqliteStoredValuesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        file = m_dir.file("stored.db");
        connection.setConnectionString(TestDatabases::sqliteOdbcString(file));
        connection.open();
        QStringList declarations{"id integer primary key"};
        for (const StoredColumn &c : storedColumns)
            declarations << QString("%1 %2").arg(c.name, c.declared);
        exec("CREATE TABLE stored (" + declarations.join(", ") + ")");
        for (qsizetype r = 0; r < rowCount(); ++r) {
            QStringList values{QString::number(r + 1)};
            for (const StoredColumn &c : storedColumns)
                values << c.literals.value(r, "NULL");
            exec("INSERT INTO stored VALUES (" + values.join(", ") + ")");
        }
    }

    void exec(const QString &sql)
    {
        TADOCommand command(&connection);
        command.setCommandText(sql);
        command.execute();
    }

    TempDir m_dir;
    QString file;
    TADOConnection connection;
};

// Each value reads as the kind SQLite stores it and as sqlite3 writes it; reals read back as the very double
// Python's sqlite3 module reads, which the client's fifteen digits do not always give.
TEST_F(SqliteStoredValuesTest, EveryValueReadsAsStored)
{
    TADOQuery query;
    query.setConnection(&connection);
    query.setSql(selectAll());
    query.open();
    const QList<std::pair<QString, QByteArray>> client = clientCells(file);
    const QStringList reals = pythonReals(file);
    const int columns = int(std::size(storedColumns));
    ASSERT_EQ(client.size(), rowCount() * columns);
    ASSERT_EQ(reals.size(), client.size());
    ASSERT_EQ(query.recordCount(), rowCount());
    for (qint64 r = 0; r < rowCount(); ++r) {
        for (int c = 0; c < columns; ++c) {
            SCOPED_TRACE(std::string(storedColumns[c].name) + " row " + std::to_string(r + 1));
            const ColumnData &data = query.column(c);
            const auto &[kind, written] = client.at(r * columns + c);
            EXPECT_EQ(kindOf(data, r).toStdString(), kind.toStdString());
            if (kind == "real") {
                // The very double, and a text that reads back as it.
                EXPECT_EQ(data.floatValueAt(r), reals.at(r * columns + c).toDouble());
                EXPECT_EQ(data.textAt(r).toDouble(), reals.at(r * columns + c).toDouble())
                    << data.textAt(r).toStdString();
            } else if (kind == "blob") {
                EXPECT_EQ(data.parameterAt(r).toByteArray().toHex().toUpper().toStdString(), written.toStdString());
            } else {
                EXPECT_EQ(data.textAt(r).toStdString(), written.toStdString());
            }
        }
    }
}

} // namespace
