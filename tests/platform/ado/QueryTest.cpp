/*
 * Runs one suite of tests against every database driver, using TADOQuery, TADOTable and
 * TADOCommand over a live connection. The tests cover reading each column type, navigating,
 * locating, sorting and bookmarking, binding parameters, counting affected rows, recovering from
 * rejected statements, and holding back the signals sent to bound controls. Each test creates its
 * tables through the fixture's table and exec helpers, opens a query on the shared connection and
 * checks fields by name. Where engines differ, isPostgres and isMariaDb pick the expected value,
 * so one table of cases holds an answer for each engine.
 */
#include "AdoDatabaseFixture.h"

#include "platform/ado/TADOQuery.h"
#include "platform/ado/TADOTable.h"

#include <QFile>

namespace {

using QueryTest = AdoDatabaseTest;

// One column type tried on every engine: the column type name and the expected field type for each
// engine, the SQL literal inserted, and the text expected back. The MariaDB pair comes last, so
// each initialiser lists the SQLite and PostgreSQL types, the literal, their two field types, the
// two texts, then the MariaDB type and field type.
struct ValueCase
{
    const char *name;
    const char *sqliteType;
    const char *postgresType;
    const char *literal;
    TFieldType sqliteField;
    TFieldType postgresField;
    // Expected asString result, except for PostgreSQL's Boolean case, which is checked against
    // "True".
    const char *text;
    // Expected asSqlText result, which for every case equals the text.
    const char *sqlText;
    const char *mariadbType;
    TFieldType mariadbField;
};

using FT = TFieldType;

// The Null row inserts NULL into an integer column, so both of its texts are empty and it is the
// only row where isNull is expected. The Boolean row uses an integer column on SQLite, so it reads
// back there as ftInteger.
const ValueCase kValues[] = {
    {"Integer", "integer", "int4", "42", FT::ftInteger, FT::ftInteger, "42", "42", "int", FT::ftInteger},
    {"BigInt", "bigint", "int8", "9000000000", FT::ftLargeint, FT::ftLargeint, "9000000000", "9000000000", "bigint",
     FT::ftLargeint},
    {"Double", "double", "float8", "1.25", FT::ftFloat, FT::ftFloat, "1.25", "1.25", "double", FT::ftFloat},
    // SQLite's REAL holds a double; PostgreSQL's real and MariaDB's float a single, written in its shortest form.
    {"Real", "real", "real", "3.14", FT::ftFloat, FT::ftFloat, "3.14", "3.14", "float", FT::ftFloat},
    {"WholeDoubleInReal", "real", "float8", "3.14159265358979", FT::ftFloat, FT::ftFloat, "3.14159265358979",
     "3.14159265358979", "double", FT::ftFloat},
    // SQLite's numeric keeps whole numbers as integers and others as reals: each reads as its exact text.
    {"Decimal", "numeric(10,2)", "numeric(10,2)", "12.25", FT::ftBCD, FT::ftBCD, "12.25", "12.25", "decimal(10,2)",
     FT::ftBCD},
    {"Text", "varchar(10)", "varchar(10)", "'h\u00e9llo'", FT::ftString, FT::ftWideString, "h\u00e9llo", "h\u00e9llo",
     "varchar(10)", FT::ftWideString},
    {"Timestamp", "timestamp", "timestamp", "'2024-02-29 13:14:15'", FT::ftDateTime, FT::ftDateTime,
     "2024-02-29 13:14:15", "2024-02-29 13:14:15", "datetime", FT::ftDateTime},
    {"Date", "date", "date", "'1999-12-31'", FT::ftDate, FT::ftDate, "1999-12-31", "1999-12-31", "date", FT::ftDate},
    {"Time", "time", "time", "'13:14:15'", FT::ftTime, FT::ftTime, "13:14:15", "13:14:15", "time", FT::ftTime},
    // MariaDB's BOOLEAN is TINYINT(1).
    {"Boolean", "integer", "boolean", "'1'", FT::ftInteger, FT::ftBoolean, "1", "1", "boolean", FT::ftSmallint},
    {"Null", "integer", "int4", "NULL", FT::ftInteger, FT::ftInteger, "", "", "int", FT::ftInteger},
};

// Each case creates its own table, named from the lower-cased case name, so "BigInt" uses
// table("bigint") and cases don't collide inside the loop.
TEST_P(QueryTest, ReadsValuesOfEachType)
{
    for (const ValueCase &c : kValues) {
        SCOPED_TRACE(c.name);
        const QString t = table(QString(c.name).toLower());
        // byEngine is given the case's three type names in the order SQLite, PostgreSQL, MariaDB.
        exec(QString("CREATE TABLE %1 (v %2)").arg(t, byEngine(c.sqliteType, c.postgresType, c.mariadbType)));
        exec(QString("INSERT INTO %1 VALUES (%2)").arg(t, QString::fromUtf8(c.literal)));
        TADOQuery query;
        query.setConnection(&connection);
        query.setSql("SELECT v FROM " + t);
        query.open();
        ASSERT_EQ(query.recordCount(), 1);
        // Asked for as "V" though the column is v: field lookup ignores case.
        TField *v = query.fieldByName("V");
        // The expected type is chosen by testing MariaDB first, then PostgreSQL, with SQLite as
        // the remaining case.
        EXPECT_EQ(v->dataType(), isMariaDb() ? c.mariadbField : isPostgres() ? c.postgresField : c.sqliteField);
        // PostgreSQL's boolean column reads through asString as "True", while asSqlText is still
        // expected to give "1".
        const bool pgBoolean = isPostgres() && QByteArray(c.name) == "Boolean";
        EXPECT_EQ(v->asString(), pgBoolean ? "True" : QString::fromUtf8(c.text));
        EXPECT_EQ(v->asSqlText(), QString::fromUtf8(c.sqlText));
        EXPECT_EQ(v->isNull(), QByteArray(c.name) == "Null");
        // None of these types counts as a blob, and the single selected column sits at index 0.
        EXPECT_FALSE(v->isBlob());
        EXPECT_EQ(v->index(), 0);
    }
}

TEST_P(QueryTest, NavigatesLocatesSortsAndKeepsBookmarks)
{
    const QString t = table("nav");
    exec(QString("CREATE TABLE %1 (id integer, name varchar(20))").arg(t));
    // Row 4 has a NULL name, which shows where nulls fall when the rows are sorted by name.
    exec(QString("INSERT INTO %1 VALUES (1, 'carol'), (2, 'alice'), (3, 'bob'), (4, NULL)").arg(t));
    TADOQuery query;
    query.setConnection(&connection);
    query.setSql(QString("SELECT id, name FROM %1 ORDER BY id").arg(t));
    query.open();
    EXPECT_TRUE(query.active());
    EXPECT_EQ(query.recordCount(), 4);
    // Opening puts the cursor on the first record, and records are numbered from 1.
    EXPECT_EQ(query.recNo(), 1);

    QStringList seen;
    for (query.first(); !query.eof(); query.next())
        seen << query.fieldByName("id")->asString();
    EXPECT_EQ(seen.join(','), "1,2,3,4");

    EXPECT_TRUE(query.Locate("name", "bob"));
    EXPECT_EQ(query.recNo(), 3);
    // Locate compares case-sensitively, so "BOB" is not found, and a failed Locate leaves the
    // cursor on record 3, where "bob" was found.
    EXPECT_FALSE(query.Locate("name", "BOB"));
    EXPECT_EQ(query.recNo(), 3);
    // The integer 2 matches the integer column, and "ID" finds the column id.
    EXPECT_TRUE(query.Locate("ID", 2));
    EXPECT_EQ(query.fieldByName("name")->asString(), "alice");
    // Bookmark taken on the row with id 2; it must still lead to that row after the sorts below.
    const TBookmark mark = query.bookmark();

    // In descending order the NULL name comes last, which shows as the empty final entry in
    // "carol,bob,alice,".
    query.setSort("name DESC");
    seen.clear();
    for (query.first(); !query.eof(); query.next())
        seen << query.fieldByName("name")->asString();
    EXPECT_EQ(seen.join(','), "carol,bob,alice,");
    query.setSort("name ASC");
    query.first();
    // In ascending order the NULL name comes first.
    EXPECT_TRUE(query.fieldByName("name")->isNull());
    query.gotoBookmark(mark);
    EXPECT_EQ(query.fieldByName("id")->asInteger(), 2);
    // The bookmarked row is now record 2 in name order (null, alice, bob, carol), not record 2 in
    // id order.
    EXPECT_EQ(query.recNo(), 2);

    // An unknown sort column throws and leaves the previous sort text in place.
    EXPECT_THROW(query.setSort("missing ASC"), EADOError);
    EXPECT_EQ(query.Sort(), "name ASC");

    query.close();
    EXPECT_FALSE(query.active());
    // A closed query reports a count of 0 and eof.
    EXPECT_EQ(query.recordCount(), 0);
    EXPECT_TRUE(query.eof());
}

TEST_P(QueryTest, FieldsAreFoundWithoutRegardToCase)
{
    TADOQuery query;
    query.setConnection(&connection);
    query.setSql("SELECT 1 AS Amount");
    query.open();
    // Only the lower-cased name is compared, because PostgreSQL folds unquoted aliases to lower
    // case, so the returned name's case depends on the engine.
    EXPECT_EQ(query.fieldByName("AMOUNT")->fieldName().toLower(), "amount");
    // findField returns nullptr for an unknown name, while fieldByName throws, and its message
    // must contain the name asked for.
    EXPECT_EQ(query.findField("nothing"), nullptr);
    try {
        query.fieldByName("nothing");
        FAIL() << "no error for a missing field";
    } catch (const EADOError &e) {
        EXPECT_TRUE(e.message().contains("nothing"));
    }
    // An index past the single column throws rather than giving null.
    EXPECT_THROW(query.fields(5), EADOError);
    // A display label set on a field is what displayName then returns.
    query.fields(0)->setDisplayLabel("Total");
    EXPECT_EQ(query.fields(0)->displayName(), "Total");
}

TEST_P(QueryTest, EmptyResultIsAtEnd)
{
    TADOQuery query;
    query.setConnection(&connection);
    query.setSql("SELECT 1 AS x WHERE 1 = 0");
    query.open();
    EXPECT_TRUE(query.active());
    // A query with no rows is still active: it sits at eof with recNo 0, a field read reports null
    // instead of throwing, and Locate finds nothing.
    EXPECT_TRUE(query.eof());
    EXPECT_EQ(query.recordCount(), 0);
    EXPECT_EQ(query.recNo(), 0);
    EXPECT_TRUE(query.fieldByName("x")->isNull());
    EXPECT_FALSE(query.Locate("x", 1));
}

TEST_P(QueryTest, ValuesLongerThanTheirColumnArriveWhole)
{
    const QString t = table("long");
    exec(QString("CREATE TABLE %1 (id integer, short_text varchar(5), memo %2, data %3)")
             .arg(t, memoType(), binaryType()));
    // This text is 120,002 QChars: "ab€" repeated 40,000 times, plus an emoji stored as a
    // surrogate pair. In UTF-8 that is 200,004 bytes, far more than any column buffer.
    const QString big = QString("ab€").repeated(40000) + QString::fromUtf8("😀");
    QByteArray bytes;
    // 300,000 bytes; char(i * 7) wraps modulo 256, and because 7 shares no factor with 256, every
    // byte value from 0 to 255 appears, zero included.
    for (int i = 0; i < 300000; ++i)
        bytes.append(char(i * 7));

    TADOQuery insert;
    insert.setConnection(&connection);
    insert.setSql(QString("INSERT INTO %1 VALUES (?, ?, ?, ?)").arg(t));
    // The four parameters are created in the order of the four ? markers and are reached again
    // below by index 0 to 3.
    insert.parameters().createParameter("id", TFieldType::ftInteger, TParameterDirection::pdInput, 0, 1);
    // SQLite keeps any length in a varchar(5); the servers refuse, so they get a fitting value.
    const QString shortValue = isPostgres() || isMariaDb() ? "abcde" : QString("x").repeated(9000);
    // Passed as ftString even when the value is 9000 characters long, so the short column's
    // declared length does not cut the value.
    insert.parameters().createParameter("s", TFieldType::ftString, TParameterDirection::pdInput, 0, shortValue);
    insert.parameters().createParameter("m", TFieldType::ftMemo, TParameterDirection::pdInput, 0, big);
    insert.parameters().createParameter("d", TFieldType::ftBlob, TParameterDirection::pdInput, 0, bytes);
    // ExecSQL returns the number of rows affected: 1 for this single-row INSERT.
    EXPECT_EQ(insert.ExecSQL(), 1);
    // The second row reuses the same statement with new values: an empty QVariant gives a null
    // memo, and an empty QByteArray gives a blob whose dataSize is 0.
    insert.parameters().items(0)->setValue(2);
    insert.parameters().items(1)->setValue("é");
    insert.parameters().items(2)->setValue(QVariant());
    insert.parameters().items(3)->setValue(QByteArray());
    insert.ExecSQL();

    TADOQuery query;
    query.setConnection(&connection);
    query.setSql(QString("SELECT * FROM %1 ORDER BY id").arg(t));
    query.open();
    ASSERT_EQ(query.recordCount(), 2);
    EXPECT_EQ(query.fieldByName("short_text")->asString(), shortValue);
    EXPECT_EQ(query.fieldByName("memo")->asString(), big);
    // A memo column counts as a blob even though it reads back as text.
    EXPECT_TRUE(query.fieldByName("memo")->isBlob());
    EXPECT_EQ(query.fieldByName("data")->asBytes(), bytes);
    EXPECT_EQ(query.fieldByName("data")->dataType(), TFieldType::ftBlob);
    // A blob shows a fixed placeholder as its display text rather than its bytes.
    EXPECT_EQ(query.fieldByName("data")->displayText(), "(BLOB)");
    EXPECT_EQ(query.fieldByName("data")->dataSize(), bytes.size());

    const QString file = m_dir.file("saved.bin");
    // saveToFile writes the raw blob bytes, which are checked by reading the whole file back.
    query.fieldByName("data")->saveToFile(file);
    QFile saved(file);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), bytes);

    query.next();
    EXPECT_EQ(query.fieldByName("short_text")->asString(), "é");
    EXPECT_TRUE(query.fieldByName("memo")->isNull());
    EXPECT_EQ(query.fieldByName("data")->dataSize(), 0);
}

TEST_P(QueryTest, ParametersLoadFilesAsBlobOrMemo)
{
    const QString t = table("files");
    exec(QString("CREATE TABLE %1 (b %2, m text)").arg(t, binaryType()));
    const QString blobFile = m_dir.file("in.bin");
    const QString memoFile = m_dir.file("in.txt");
    {
        QFile f(blobFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Three bytes given with an explicit length, including a zero byte and 0xff, so a zero
        // byte does not end the value.
        f.write(QByteArray("\x00\x01\xff", 3));
        QFile m(memoFile);
        ASSERT_TRUE(m.open(QIODevice::WriteOnly));
        // CRLF line ends and a non-ASCII letter, which must come back unchanged from the text
        // column.
        m.write("line one\r\nline two ü\r\n");
    }
    TADOQuery insert;
    insert.setConnection(&connection);
    insert.setSql(QString("INSERT INTO %1 VALUES (?, ?)").arg(t));
    TParameters &p = insert.parameters();
    // Both parameters start with the value 0; loadFromFile then supplies their contents with the
    // type it is given.
    p.createParameter("b", TFieldType::ftUnknown, TParameterDirection::pdInput, 0, 0);
    p.createParameter("m", TFieldType::ftMemo, TParameterDirection::pdInput, 0, 0);
    // findParam finds the parameter b when asked for "B", ignoring case.
    p.findParam("B")->loadFromFile(blobFile, TFieldType::ftBlob);
    p.paramByName("m")->loadFromFile(memoFile, TFieldType::ftMemo);
    EXPECT_EQ(p.count(), 2);
    insert.ExecSQL();

    // Loading a file that does not exist throws.
    EXPECT_THROW(p.items(0)->loadFromFile(m_dir.file("missing.bin"), TFieldType::ftBlob), EADOError);
    EXPECT_EQ(p.findParam("nothing"), nullptr);
    EXPECT_THROW(p.paramByName("nothing"), EADOError);
    // Removing index 0 moves m down to index 0.
    p.remove(0);
    EXPECT_EQ(p.count(), 1);
    EXPECT_EQ(p.items(0)->name(), "m");
    // Clearing the parameters leaves the row already inserted untouched, and the query below reads
    // it back.
    p.clear();
    EXPECT_EQ(p.count(), 0);

    TADOQuery query;
    query.setConnection(&connection);
    query.setSql("SELECT * FROM " + t);
    query.open();
    EXPECT_EQ(query.fieldByName("b")->asBytes(), QByteArray("\x00\x01\xff", 3));
    EXPECT_EQ(query.fieldByName("m")->asString(), QString::fromUtf8("line one\r\nline two ü\r\n"));
}

// One parameter type and value, the column it is written to, and the text asString should return
// for it.
struct ParamCase
{
    const char *name;
    TFieldType type;
    QVariant value;
    const char *column;
    const char *readBack;
};

TEST_P(QueryTest, ParametersOfEachTypeRoundTrip)
{
    const QString t = table("params");
    exec(QString("CREATE TABLE %1 (i integer, f double precision, s varchar(50), d date, ts timestamp, n "
                 "numeric(10,2), b boolean)")
             .arg(t));
    // Integer and Decimal pass their values as strings under numeric types. The String value holds
    // a quote, a semicolon and braces, and the Emoji value a character outside the BMP; none of
    // them may be taken as SQL.
    const ParamCase cases[] = {
        {"Integer", TFieldType::ftInteger, QVariant("12"), "i", "12"},
        {"Float", TFieldType::ftFloat, QVariant(2.5), "f", "2.5"},
        {"String", TFieldType::ftString, QVariant("it's; {x}"), "s", "it's; {x}"},
        {"Emoji", TFieldType::ftWideString, QVariant(QString::fromUtf8("a\U0001F600\u00e9")), "s", "a\U0001F600\u00e9"},
        {"Date", TFieldType::ftDate, QVariant(QDate(2020, 1, 31)), "d", "2020-01-31"},
        {"DateTime", TFieldType::ftDateTime, QVariant(QDateTime(QDate(2020, 1, 31), QTime(8, 9, 10))), "ts",
         "2020-01-31 08:09:10"},
        {"Decimal", TFieldType::ftBCD, QVariant("12.34"), "n", "12.34"},
        {"Boolean", TFieldType::ftBoolean, QVariant(true), "b", "True"},
    };
    for (const ParamCase &c : cases) {
        SCOPED_TRACE(c.name);
        // The table is emptied before each case, so the SELECT sees only the row just inserted.
        exec("DELETE FROM " + t);
        TADOQuery insert;
        insert.setConnection(&connection);
        insert.setSql(QString("INSERT INTO %1 (%2) VALUES (?)").arg(t, c.column));
        insert.parameters().createParameter("p", c.type, TParameterDirection::pdInput, 0, c.value);
        EXPECT_EQ(insert.ExecSQL(), 1);
        TADOQuery query;
        query.setConnection(&connection);
        query.setSql(QString("SELECT %1 FROM %2").arg(c.column, t));
        query.open();
        // The Boolean read-back is compared only on PostgreSQL; on other engines that case checks
        // just the insert count.
        if (isPostgres() || QByteArray(c.name) != "Boolean")
            EXPECT_EQ(query.fields(0)->asString(), QString::fromUtf8(c.readBack));
    }
}

TEST_P(QueryTest, ExecSqlCountsRowsAndCommandDrainsResults)
{
    const QString t = table("exec");
    exec(QString("CREATE TABLE %1 (id integer)").arg(t));
    TADOQuery query;
    query.setConnection(&connection);
    query.setSql(QString("INSERT INTO %1 VALUES (1), (2), (3)").arg(t));
    EXPECT_EQ(query.ExecSQL(), 3);
    query.setSql(QString("UPDATE %1 SET id = id + 10 WHERE id > 1").arg(t));
    // The UPDATE matches ids 2 and 3 (id > 1), so 2 rows; the DELETE matches nothing and returns
    // 0.
    EXPECT_EQ(query.ExecSQL(), 2);
    query.setSql(QString("DELETE FROM %1 WHERE id = 99").arg(t));
    EXPECT_EQ(query.ExecSQL(), 0);

    // A command that runs a SELECT must not leave its rows pending on the connection: the next
    // query opens and counts all 3 rows.
    TADOCommand command(&connection);
    command.setCommandText("SELECT * FROM " + t);
    command.execute();
    query.setSql(QString("SELECT COUNT(*) AS n FROM %1").arg(t));
    query.setLockType(TLockType::ltReadOnly);
    query.open();
    EXPECT_EQ(query.fieldByName("n")->asInteger(), 3);
}

TEST_P(QueryTest, RejectedStatementLeavesConnectionUsable)
{
    TADOQuery query;
    query.setConnection(&connection);
    query.setSql("SELEKT nonsense");
    try {
        query.open();
        FAIL() << "no error for a bad statement";
    } catch (const EADOError &e) {
        EXPECT_FALSE(e.message().isEmpty());
        // A rejected statement's error carries a non-empty SQLSTATE as well as a message.
        EXPECT_FALSE(e.sqlState().isEmpty());
    }
    // A failed open leaves the query inactive.
    EXPECT_FALSE(query.active());
    query.setSql("SELECT * FROM no_such_table_here");
    EXPECT_THROW(query.open(), EADOError);
    // After two failed opens, the same query object and connection still run a good statement.
    query.setSql("SELECT 7 AS x");
    query.open();
    EXPECT_EQ(query.fieldByName("x")->asInteger(), 7);
    TADOQuery update;
    update.setConnection(&connection);
    update.setSql("CREATE TABLE");
    EXPECT_THROW(update.ExecSQL(), EADOError);
    // A failed ExecSQL also leaves the connection usable for the fixture's own statements.
    EXPECT_NO_THROW(exec("SELECT 1"));
}

TEST_P(QueryTest, QueryOpenWithoutResultSetFails)
{
    const QString t = table("nores");
    exec(QString("CREATE TABLE %1 (id integer)").arg(t));
    TADOQuery query;
    query.setConnection(&connection);
    query.setSql(QString("INSERT INTO %1 VALUES (1)").arg(t));
    // open needs a statement that returns rows; an INSERT throws, and the query stays inactive.
    EXPECT_THROW(query.open(), EADOError);
    EXPECT_FALSE(query.active());
}

TEST_P(QueryTest, TableOpensQuotedNameAndSorts)
{
    const QString t = table("Order Items");
    // The quote character comes from the connection, so this test runs on engines that use
    // different quotes.
    const QString quoted = connection.identifierQuote() + t + connection.identifierQuote();
    m_dir.path(); // keep the folder for SQLite
    exec(QString("CREATE TABLE %1 (id integer, qty integer)").arg(quoted));
    exec(QString("INSERT INTO %1 VALUES (1, 5), (2, 9), (3, 7)").arg(quoted));
    TADOTable tbl;
    tbl.setConnection(&connection);
    tbl.setTableName(t);
    // The name contains a blank, so setTableName quotes it, and commandText holds exactly the
    // quoted name.
    EXPECT_EQ(tbl.commandText(), quoted);
    tbl.setSort("qty DESC");
    tbl.open();
    EXPECT_EQ(tbl.recordCount(), 3);
    // A sort set before open applies from the first record: qty 9 belongs to id 2.
    EXPECT_EQ(tbl.fieldByName("id")->asInteger(), 2);
    tbl.setSort("qty ASC");
    tbl.first();
    // Re-sorting ascending and going to the first record gives qty 5, so id 1.
    EXPECT_EQ(tbl.fieldByName("id")->asInteger(), 1);
    exec("DROP TABLE " + quoted);
}

TEST_P(QueryTest, ControlsDisabledHoldBackSignals)
{
    TADOQuery query;
    query.setConnection(&connection);
    query.setSql("SELECT 1 AS x UNION ALL SELECT 2");
    int changes = 0;
    QObject::connect(&query, &TCustomADODataSet::dataSetChanged, [&changes] { ++changes; });
    QObject::connect(&query, &TCustomADODataSet::recordChanged, [&changes] { ++changes; });
    // While controls are disabled, open and next raise neither signal; both handlers count into
    // one shared counter.
    query.disableControls();
    query.open();
    query.next();
    EXPECT_EQ(changes, 0);
    query.enableControls();
    // Enabling controls again emits a single change in total across both signals, not one for each
    // step held back.
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(query.controlsDisabled());
}

TEST_P(QueryTest, ClosingTheConnectionClosesItsDatasets)
{
    TADOQuery query;
    query.setConnection(&connection);
    query.setSql("SELECT 1 AS x");
    query.open();
    // Closing the connection deactivates the datasets that use it.
    connection.close();
    EXPECT_FALSE(query.active());
    query.open();
    // Opening the query again reconnects its connection.
    EXPECT_TRUE(connection.connected());
}

// Runs every QueryTest once for each driver in kAllDrivers, named by driverName.
INSTANTIATE_TEST_SUITE_P(Drivers, QueryTest, kAllDrivers, driverName);

} // namespace
