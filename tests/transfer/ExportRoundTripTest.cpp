#include "platform/ado/TADOCommand.h"
#include "platform/ado/TADOConnection.h"
#include "platform/ado/TADOQuery.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestDatabases.h"
#include "tests/transfer/ImportFixture.h"
#include "tests/transfer/QtPrinters.h"
#include "transfer/excel/CAutoExcel.h"
#include "transfer/excel/XlsxWorkbook.h"
#include "transfer/export/CsvExportWriter.h"
#include "transfer/export/ExportWriter.h"

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Every kind of awkward value, exported in each format from SQLite and PostgreSQL and read back by a reader
// that is not ours: Python's csv, json, xml.etree, sqlite3 and openpyxl modules, or the database itself.

const QString LongText =
    QString(32766, u'a') + QString::fromUtf8("\U0001F600") + QString(70000, QChar(0xE9)); // about 100 KB

struct SourceRow
{
    int id;
    QVariant t;
    QVariant big;
    QVariant dec;
    QVariant d;
    QVariant b;
    QVariant data;
};

QList<SourceRow> sourceRows()
{
    const QVariant null;
    return {
        {1, QString("a \"quote\", comma; and 'apostrophe'"), qint64(1) << 62, QString("12345678.1234"),
         QDate(2024, 2, 29), true, QByteArray("\x00\xff\x10", 3)},
        {2, QString("line1\r\nline2\n\ttab"), qint64(-1), QString("-0.1234"), QDate(1999, 12, 31), false,
         QByteArray("\x00", 1)},
        {3, QString(""), null, null, null, null, null},
        {4, null, null, null, null, null, null},
        {5, QString::fromUtf8("Zo\u00eb \u65e5\u672c \U0001F600 \u20ac"), null, null, null, null, null},
        {6, LongText, null, null, null, null, null},
    };
}

QVariantList valuesOf(const SourceRow &row)
{
    return {row.id, row.t, row.big, row.dec, row.d, row.b, row.data};
}

// The values as the text formats write them: empty for a null, Booleans True/False (1/0 where the engine
// keeps them as numbers, as MariaDB does), bytes in hexadecimal.
QStringList textRow(const SourceRow &row, bool booleansAsNumbers = false)
{
    QStringList texts;
    for (const QVariant &v : valuesOf(row)) {
        if (v.isNull())
            texts.append(QString());
        else if (v.typeId() == QMetaType::QDate)
            texts.append(v.toDate().toString(Qt::ISODate));
        else if (v.typeId() == QMetaType::Bool)
            texts.append(booleansAsNumbers ? QString::number(int(v.toBool()))
                         : v.toBool()      ? QStringLiteral("True")
                                           : QStringLiteral("False"));
        else if (v.typeId() == QMetaType::QByteArray)
            texts.append(QString::fromLatin1(v.toByteArray().toHex().toUpper()));
        else
            texts.append(v.toString());
    }
    return texts;
}

// As textRow, with a null as JSON null and each text passed through change.
QJsonArray nullableRow(const SourceRow &row, bool booleansAsNumbers,
                       const std::function<QString(int column, const QString &)> &change)
{
    const QVariantList values = valuesOf(row);
    const QStringList texts = textRow(row, booleansAsNumbers);
    QJsonArray array;
    for (int c = 0; c < texts.size(); ++c)
        array.append(values.at(c).isNull() ? QJsonValue(QJsonValue::Null) : QJsonValue(change(c, texts.at(c))));
    return array;
}

// Reads the file given as the first argument and prints its data rows as a JSON array of arrays.
const char *const CsvReader = "import csv, json, sys\n"
                              "with open(sys.argv[1], newline='', encoding='utf-8') as f:\n"
                              "    rows = list(csv.reader(f, delimiter=sys.argv[2]))\n"
                              "print(json.dumps(rows[1:]))\n";
const char *const JsonReader = "import json, sys\n"
                               "with open(sys.argv[1], encoding='utf-8') as f:\n"
                               "    data = json.load(f)\n"
                               "print(json.dumps([list(o.values()) for o in data['values']]))\n";
const char *const XmlReader = "import json, sys, xml.etree.ElementTree as ET\n"
                              "root = ET.parse(sys.argv[1]).getroot()\n"
                              "print(json.dumps([list(e.attrib.values()) for e in root]))\n";
// Cells as text: None stays null, Booleans True/False, dates in ISO form, whole numbers without a point.
const char *const XlsxReader =
    "import datetime, json, sys, openpyxl\n"
    "def text(v):\n"
    "    if v is None or isinstance(v, str): return v\n"
    "    if isinstance(v, bool): return str(v)\n"
    "    if isinstance(v, datetime.datetime): return v.date().isoformat() if v.time() == datetime.time() "
    "else v.isoformat(' ')\n"
    "    if isinstance(v, float) and v.is_integer(): return str(int(v))\n"
    "    return repr(v)\n"
    "ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]\n"
    "print(json.dumps([[text(c) for c in r] for r in ws.iter_rows(min_row=2, values_only=True)]))\n";
// The serial numbers of the second row of the first sheet, read from the file's XML, as date-time (second cell) and
// time (third cell) to the microsecond by Python's own arithmetic.
const char *const XlsxSerialReader =
    "import datetime, json, re, sys, zipfile\n"
    "xml = zipfile.ZipFile(sys.argv[1]).read('xl/worksheets/sheet1.xml').decode()\n"
    "row = re.search(r'<row r=\"2\".*?</row>', xml, re.S).group(0)\n"
    "v = [float(x) for x in re.findall(r'<v>([^<]*)</v>', row)]\n"
    "at = lambda d: datetime.datetime(1899, 12, 30) + datetime.timedelta(days=d)\n"
    "print(json.dumps([[str(int(v[0])), at(v[1]).isoformat(' '), at(v[2]).time().isoformat()]]))\n";
// Runs the INSERT script into the table given as the second argument, in a fresh database.
const char *const SqliteScriptReader =
    "import json, sys, sqlite3\n"
    "db = sqlite3.connect(':memory:')\n"
    "db.execute(sys.argv[2])\n"
    "with open(sys.argv[1], newline='', encoding='utf-8') as f:\n"
    "    db.executescript(f.read())\n"
    "def text(v):\n"
    "    if v is None or isinstance(v, str): return v\n"
    "    if isinstance(v, bytes): return v.hex().upper()\n"
    "    return str(v)\n"
    "print(json.dumps([[text(c) for c in r] for r in db.execute('SELECT * FROM ExportTable ORDER BY id')]))\n";

QJsonArray runReader(const char *script, const QStringList &arguments)
{
    QProcess python;
    // The system's interpreter, whose modules the packages list installs.
    python.start(QStringLiteral("/usr/bin/python3"), QStringList{"-c", QString::fromUtf8(script)} + arguments);
    if (!python.waitForFinished(120000) || python.exitCode() != 0) {
        ADD_FAILURE() << "python3 failed: " << python.readAllStandardError().toStdString();
        return {};
    }
    return QJsonDocument::fromJson(python.readAllStandardOutput()).array();
}

// The rows as JSON text, so that a failure shows them.
std::string shown(const QJsonArray &rows)
{
    return QJsonDocument(rows).toJson(QJsonDocument::Compact).toStdString();
}

QJsonArray jsonRows(const QList<QStringList> &rows)
{
    QJsonArray array;
    for (const QStringList &row : rows)
        array.append(QJsonArray::fromStringList(row));
    return array;
}

class ExportRoundTrip : public testing::Test
{
protected:
    void TearDown() override
    {
        if (!dropAtEnd.isEmpty())
            exec("DROP TABLE IF EXISTS " + dropAtEnd);
    }

    // A fresh connection to the database, with the exported query closed.
    void reconnect(const QString &odbc)
    {
        source.close();
        connection.close();
        connection.setConnectionString(odbc);
        connection.open();
    }

    // The query the formats export, on the connection.
    void openSource(const QString &sql)
    {
        source.close();
        source.setConnection(&connection);
        source.setSql(sql);
        source.open();
    }

    void exec(const QString &sql)
    {
        TADOCommand command(&connection);
        command.setCommandText(sql);
        command.execute();
    }

    void fill(const QString &table, const QString &declaration)
    {
        exec("CREATE TABLE " + table + " " + declaration);
        for (const SourceRow &row : sourceRows()) {
            TADOQuery insert;
            insert.setConnection(&connection);
            insert.setSql("INSERT INTO " + table + " VALUES (?,?,?,?,?,?,?)");
            TParameters &p = insert.parameters();
            const auto in = TParameterDirection::pdInput;
            p.createParameter("id", TFieldType::ftInteger, in, 0, row.id);
            p.createParameter("t", TFieldType::ftWideMemo, in, 0, row.t);
            p.createParameter("big", TFieldType::ftLargeint, in, 0, row.big);
            p.createParameter("dec", TFieldType::ftBCD, in, 0, row.dec);
            p.createParameter("d", TFieldType::ftDate, in, 0, row.d);
            p.createParameter("b", TFieldType::ftBoolean, in, 0, row.b);
            p.createParameter("data", TFieldType::ftBlob, in, 0, row.data);
            insert.ExecSQL();
        }
        source.setConnection(&connection);
        source.setSql("SELECT * FROM " + table + " ORDER BY id");
        source.open();
    }

    // Every format read back by its outside reader; the script runs into SQLite by Python's module, or into a
    // temporary table of this declaration on the server.
    void checkEveryFormat(const QString &serverTable = QString())
    {
        QList<QStringList> text;
        for (const SourceRow &row : sourceRows())
            text.append(textRow(row, booleansAsNumbers));
        const QJsonArray expected = jsonRows(text);

        const struct
        {
            const char *name;
            ExportFormat format;
            const char *reader;
            QStringList extra;
        } textFormats[] = {
            {"csv", ExportFormat::Csv, CsvReader, {","}},
            {"tab", ExportFormat::TabText, CsvReader, {"\t"}},
            {"json", ExportFormat::Json, JsonReader, {}},
            {"xml", ExportFormat::Xml, XmlReader, {}},
        };
        for (const auto &f : textFormats) {
            SCOPED_TRACE(f.name);
            const QString file = dir.file(QStringLiteral("out.") + f.name);
            ExportWriter::create(f.format)->exportTo(&source, file);
            EXPECT_EQ(shown(runReader(f.reader, QStringList{file} + f.extra)), shown(expected));
        }

        checkWorkbook();
        if (serverTable.isEmpty())
            checkScriptInSqlite();
        else
            checkScriptOnTheServer(serverTable);
    }

    void checkWorkbook()
    {
        SCOPED_TRACE("xlsx");
        const QString file = dir.file("out.xlsx");
        XlsxWorkbook empty;
        empty.addSheet();
        empty.save(file);
        CAutoExcel excel;
        excel.open_excel(file, false);
        EXPECT_EQ(excel.stream_dataset(source, file), 1) << "the long text is cut and counted";

        // A null is an empty cell, an empty text an empty text cell; texts are cut to what a cell holds.
        QJsonArray expected;
        for (const SourceRow &row : sourceRows())
            expected.append(nullableRow(row, booleansAsNumbers, [](int c, const QString &text) {
                return c == 1 ? XlsxCell::fitText(text) : text;
            }));
        const QJsonArray actual = runReader(XlsxReader, {file});
        ASSERT_EQ(actual.size(), expected.size());
        for (qsizetype r = 0; r < expected.size(); ++r)
            EXPECT_EQ(shown({actual.at(r)}), shown({expected.at(r)})) << "row " << r + 1;
    }

    // The script into a fresh SQLite database by Python's own sqlite3 module.
    void checkScriptInSqlite()
    {
        SCOPED_TRACE("insert script");
        const QString file = dir.file("out.sql");
        ExportWriter::create(ExportFormat::InsertScript)->exportTo(&source, file);
        // Booleans go in as 1 and 0.
        QJsonArray expected;
        for (const SourceRow &row : sourceRows())
            expected.append(nullableRow(row, false, [](int c, const QString &text) {
                return c == 5 ? (text == "True" ? QStringLiteral("1") : QStringLiteral("0")) : text;
            }));
        EXPECT_EQ(shown(runReader(SqliteScriptReader,
                                  {file, "CREATE TABLE ExportTable (id INTEGER, t TEXT, big INTEGER, dec TEXT, d TEXT, "
                                         "b INTEGER, data BLOB)"})),
                  shown(expected));
    }

    // The script into a temporary table of the server, compared row by row with the source.
    void checkScriptOnTheServer(const QString &declaration)
    {
        SCOPED_TRACE("insert script");
        const QString file = dir.file("out.sql");
        ExportWriter::create(ExportFormat::InsertScript)->exportTo(&source, file);
        exec("CREATE TEMPORARY TABLE ExportTable " + declaration);
        QFile script(file);
        ASSERT_TRUE(script.open(QIODevice::ReadOnly));
        // One statement a line, but values hold line breaks of their own.
        for (const QString &statement : QString::fromUtf8(script.readAll()).split(");\r\n", Qt::SkipEmptyParts))
            exec(statement + ")");
        TADOQuery back;
        back.setConnection(&connection);
        back.setSql("SELECT * FROM ExportTable ORDER BY id");
        back.open();
        EXPECT_EQ(CsvExportWriter::DataSetToText(&back), CsvExportWriter::DataSetToText(&source));
    }

    // The source streamed by the Excel export into a fresh workbook of that name in the folder.
    QString streamWorkbook(const QString &name)
    {
        const QString workbook = dir.file(name);
        XlsxWorkbook empty;
        empty.addSheet();
        empty.save(workbook);
        CAutoExcel excel;
        excel.open_excel(workbook, false);
        excel.stream_dataset(source, workbook);
        return workbook;
    }

    // The CSV export imported back into an empty copy of the table with "Insert NULL into empty fields": the engine
    // finds no row of either that the other lacks.
    void checkCsvImportBack(const QString &table, const QString &declaration)
    {
        SCOPED_TRACE("csv import");
        const QString file = dir.file("back.csv");
        ExportWriter::create(ExportFormat::Csv)->exportTo(&source, file);
        const QString copy = table + QStringLiteral("_copy");
        exec("DROP TABLE IF EXISTS " + copy);
        exec("CREATE TABLE " + copy + " " + declaration);
        ImportWizard wizard;
        wizard.host.appendScript = [](const QString &) {};
        wizard.host.message = [](const QString &, const QString &) {};
        wizard.quoting = ImportQuoting::of(&connection);
        wizard.options.tableName = copy;
        wizard.options.firstRow = 0;
        wizard.options.nulls = true;
        wizard.options.filterSep = false;
        const char *const names[] = {"id", "t", "big", "dec", "d", "b", "data"};
        for (int c = 0; c < 7; ++c)
            wizard.fields.append(field(QStringLiteral("\"%1\"").arg(names[c]), QString::number(c)));
        QStringList script;
        wizard.CSVFileToScript(script, file);
        for (const QString &statement : std::as_const(script)) {
            if (!statement.trimmed().isEmpty() && !statement.startsWith(QLatin1String("--")))
                exec(statement);
        }
        for (const auto &[from, to] : {std::pair{table, copy}, std::pair{copy, table}}) {
            TADOQuery missing;
            missing.setConnection(&connection);
            missing.setSql(
                QStringLiteral("SELECT count(*) FROM (SELECT * FROM %1 EXCEPT SELECT * FROM %2) x").arg(from, to));
            missing.open();
            EXPECT_EQ(missing.fields(0)->asString(), "0")
                << "rows of " << from.toStdString() << " missing in " << to.toStdString();
        }
        exec("DROP TABLE " + copy);
    }

    TempDir dir;
    TADOConnection connection;
    TADOQuery source;
    QString dropAtEnd;
    bool booleansAsNumbers = false;
};

TEST_F(ExportRoundTrip, SQLiteValuesComeBackFromEveryFormat)
{
    connection.setConnectionString(TestDatabases::sqliteOdbcString(dir.file("values.db")));
    connection.open();
    const QString declaration = "(id INTEGER, t TEXT, big BIGINT, dec NUMERIC(12,4), d DATE, b BOOLEAN, data BLOB)";
    fill("rt", declaration);
    checkEveryFormat();
    checkCsvImportBack("rt", declaration);
}

// Values SQLite keeps as another kind than their column declares, and reals that need every digit.
const char *const MixedDeclaration = "(id integer, i integer, r real, d date, k, b blob)";
const char *const MixedRows[] = {
    "(1, 'text in int', 3.141592653589793, 'abc', 1, 'blobtext')",
    "(2, 1.5, 0.30000000000000004, 20240229, '1', 3)",
    "(3, 1e20, 'x', '2024-02-29', x'31', x'00ff')",
};
// Every value of a SQLite table as Python's sqlite3 module reads it: its kind and its value to every digit.
const char *const SqliteKindsReader = "import json, sys, sqlite3\n"
                                      "db = sqlite3.connect(sys.argv[1])\n"
                                      "def cell(v):\n"
                                      "    if isinstance(v, bytes): return ['bytes', v.hex()]\n"
                                      "    return [type(v).__name__, repr(v)]\n"
                                      "print(json.dumps([[cell(c) for c in r] for r in db.execute("
                                      "'SELECT * FROM ' + sys.argv[2] + ' ORDER BY id')]))\n";
// The CSV file's cells against the same table: a real as the very double, anything else as its text (bytes in
// hexadecimal); prints the cells that differ.
const char *const CsvAgainstSqlite = "import csv, json, sys, sqlite3\n"
                                     "db = sqlite3.connect(sys.argv[2])\n"
                                     "rows = db.execute('SELECT * FROM mixed ORDER BY id').fetchall()\n"
                                     "with open(sys.argv[1], newline='', encoding='utf-8') as f:\n"
                                     "    cells = list(csv.reader(f))[1:]\n"
                                     "bad = []\n"
                                     "for r, row in enumerate(rows):\n"
                                     "    for c, v in enumerate(row):\n"
                                     "        t = cells[r][c]\n"
                                     "        ok = float(t) == v if isinstance(v, float) else "
                                     "t == (v.hex().upper() if isinstance(v, bytes) else str(v))\n"
                                     "        if not ok: bad.append([r, c, t, repr(v)])\n"
                                     "print(json.dumps(bad))\n";

TEST_F(ExportRoundTrip, SQLiteValuesKeepTheirKindAndDigits)
{
    const QString file = dir.file("mixed.db");
    connection.setConnectionString(TestDatabases::sqliteOdbcString(file));
    connection.open();
    exec(QStringLiteral("CREATE TABLE mixed ") + MixedDeclaration);
    for (const char *row : MixedRows)
        exec(QStringLiteral("INSERT INTO mixed VALUES ") + row);
    openSource("SELECT * FROM mixed ORDER BY id");
    const QJsonArray stored = runReader(SqliteKindsReader, {file, "mixed"});

    const QString csv = dir.file("mixed.csv");
    ExportWriter::create(ExportFormat::Csv)->exportTo(&source, csv);
    EXPECT_EQ(shown(runReader(CsvAgainstSqlite, {csv, file})), "[]");

    // The script runs into a table of the same declaration and gives back every value of every kind.
    const QString script = dir.file("mixed.sql");
    ExportWriter::create(ExportFormat::InsertScript)->exportTo(&source, script);
    const QString copy = dir.file("copy.db");
    QProcess sqlite;
    sqlite.start("sqlite3", {copy});
    QFile text(script);
    ASSERT_TRUE(text.open(QIODevice::ReadOnly));
    sqlite.write(QByteArray("CREATE TABLE ExportTable ") + MixedDeclaration + ";\n" + text.readAll());
    sqlite.closeWriteChannel();
    ASSERT_TRUE(sqlite.waitForFinished(30000));
    EXPECT_EQ(sqlite.exitCode(), 0) << sqlite.readAllStandardError().toStdString();
    EXPECT_EQ(shown(runReader(SqliteKindsReader, {copy, "ExportTable"})), shown(stored));
}

TEST_F(ExportRoundTrip, PostgreSQLValuesComeBackFromEveryFormat)
{
    TEVRANDI_REQUIRE_POSTGRES(server);
    connection.setConnectionString(TestDatabases::postgresOdbcString(server));
    connection.open();
    const QString table = QStringLiteral("round_trip_%1").arg(QCoreApplication::applicationPid());
    exec("DROP TABLE IF EXISTS " + table);
    dropAtEnd = table;
    const QString declaration = "(id integer, t text, big bigint, dec numeric(12,4), d date, b boolean, data bytea)";
    fill(table, declaration);
    checkEveryFormat(declaration);
    checkCsvImportBack(table, declaration);
}

TEST_F(ExportRoundTrip, MariaDBValuesComeBackFromEveryFormat)
{
    TEVRANDI_REQUIRE_MARIADB(server);
    connection.setConnectionString(TestDatabases::mariadbOdbcString(server));
    connection.open();
    const QString table = QStringLiteral("round_trip_%1").arg(QCoreApplication::applicationPid());
    exec("DROP TABLE IF EXISTS " + table);
    dropAtEnd = table;
    const QString declaration =
        "(id integer, t longtext, big bigint, `dec` decimal(12,4), d date, b boolean, data longblob)";
    fill(table, declaration);
    // BOOLEAN is TINYINT(1) there.
    booleansAsNumbers = true;
    checkEveryFormat(declaration);
    checkCsvImportBack(table, declaration);
}

// Fractions of a second stay in every text format and in the INSERT script, on both servers.
TEST_F(ExportRoundTrip, TimesKeepTheirFractions)
{
    const struct
    {
        TestDatabases::Engine engine;
        const char *select;
        const char *declaration;
    } engines[] = {
        {TestDatabases::Engine::PostgreSQL,
         "SELECT 1 AS id, timestamp '2024-05-06 07:08:09.123456' AS ts, time '07:08:09.000001' AS tm",
         "(id integer, ts timestamp(6), tm time(6))"},
        {TestDatabases::Engine::MariaDB,
         "SELECT 1 AS id, cast('2024-05-06 07:08:09.123456' AS datetime(6)) AS ts, cast('07:08:09.000001' AS time(6))"
         " AS tm",
         "(id integer, ts datetime(6), tm time(6))"},
    };
    for (const auto &e : engines) {
        SCOPED_TRACE(TestDatabases::engineName(e.engine));
        QString odbc;
        TEVRANDI_REQUIRE_ENGINE(e.engine, QString(), odbc);
        reconnect(odbc);
        openSource(e.select);
        const QString file = dir.file("times.csv");
        ExportWriter::create(ExportFormat::Csv)->exportTo(&source, file);
        EXPECT_EQ(shown(runReader(CsvReader, {file, ","})),
                  shown(jsonRows({{"1", "2024-05-06 07:08:09.123456", "07:08:09.000001"}})));
        const QString workbook = streamWorkbook("times.xlsx");
        EXPECT_EQ(shown(runReader(XlsxSerialReader, {workbook})),
                  shown(jsonRows({{"1", "2024-05-06 07:08:09.123456", "07:08:09.000001"}})));
        checkScriptOnTheServer(e.declaration);
        exec("DROP TABLE ExportTable");
    }
}

// Values whose type the text formats and the workbook write by other rules, as the servers' own clients print
// them: single-precision numbers with their shortest digits, timestamps before 1900 (no serial number) with their
// fraction, PostgreSQL's bit strings as bits.
TEST_F(ExportRoundTrip, ServerTypesAsTheClientsPrintThem)
{
    const struct
    {
        TestDatabases::Engine engine;
        const char *select; // the rows of a temporary table
        QStringList expected;
    } engines[] = {
        // The driver reports the bit column of a table as a Boolean.
        {TestDatabases::Engine::PostgreSQL,
         "SELECT 1.1::real AS f, timestamp '1899-12-31 23:59:59.5' AS ts, B'10101'::bit(5) AS b, "
         "B'00000'::bit(5) AS z, date 'infinity' AS di, timestamp '-infinity' AS tn, "
         "timestamp '0044-03-15 12:00:00 BC' AS bc, date '2024-02-29' AS d",
         {"1.1", "1899-12-31 23:59:59.5", "10101", "00000", "infinity", "-infinity", "0044-03-15 12:00:00 BC",
          "2024-02-29"}},
        {TestDatabases::Engine::MariaDB,
         "SELECT cast(1.1 AS float) AS f, cast('1000-01-01 00:00:00.000001' AS datetime(6)) AS ts, "
         "cast('0000-00-00' AS date) AS zd, cast('0000-00-00 00:00:00' AS datetime) AS zt, "
         "cast('0000-00-00 10:11:12' AS datetime) AS zh, cast('0000-00-00 10:11:12.5' AS datetime(3)) AS zf, "
         "cast('2020-01-02 03:04:05.5' AS datetime(6)) AS fr, cast('2020-01-02 03:04:05' AS datetime) AS dt",
         {"1.1", "1000-01-01 00:00:00.000001", "0000-00-00", "0000-00-00 00:00:00", "0000-00-00 10:11:12",
          "0000-00-00 10:11:12.500", "2020-01-02 03:04:05.500000", "2020-01-02 03:04:05"}},
    };
    for (const auto &e : engines) {
        SCOPED_TRACE(TestDatabases::engineName(e.engine));
        QString odbc;
        TEVRANDI_REQUIRE_ENGINE(e.engine, QString(), odbc);
        reconnect(odbc);
        exec(QStringLiteral("CREATE TEMPORARY TABLE server_types AS ") + e.select);
        openSource("SELECT * FROM server_types");
        const QString csv = dir.file("types.csv");
        ExportWriter::create(ExportFormat::Csv)->exportTo(&source, csv);
        EXPECT_EQ(shown(runReader(CsvReader, {csv, ","})), shown(jsonRows({e.expected})));
        const QString workbook = streamWorkbook("types.xlsx");
        // The cells' own types: a number, the text of a timestamp that has no serial, the bits as text, the text of
        // dates outside the calendar.
        EXPECT_EQ(shown(runReader(XlsxReader, {workbook})), shown(jsonRows({e.expected})));
        source.close();
        exec("DROP TABLE server_types");
    }
}

// Infinity and NaN are no number literals: the script quotes them, and they come back as they were.
TEST_F(ExportRoundTrip, SpecialNumbersRunBackOnPostgres)
{
    TEVRANDI_REQUIRE_POSTGRES(server);
    connection.setConnectionString(TestDatabases::postgresOdbcString(server));
    connection.open();
    source.setConnection(&connection);
    source.setSql("SELECT 1 AS id, 'Infinity'::float8 AS a, '-Infinity'::float8 AS b, 'NaN'::float8 AS c, "
                  "'NaN'::numeric AS d, 1.5::float8 AS e, '-Infinity'::real AS f");
    source.open();
    checkScriptOnTheServer("(id integer, a float8, b float8, c float8, d numeric, e float8, f real)");
    exec("DROP TABLE ExportTable");
}

// Dates outside the calendar (PostgreSQL's infinities and BC, MySQL's zero dates) are written as their servers' clients
// show them, and the script stores them again as they were.
TEST_F(ExportRoundTrip, DatesOutsideTheCalendarRunBackThroughTheScript)
{
    const struct
    {
        TestDatabases::Engine engine;
        const char *select;
        const char *declaration;
    } engines[] = {
        {TestDatabases::Engine::PostgreSQL,
         "SELECT 1 AS id, date 'infinity' AS a, date '-infinity' AS b, timestamp 'infinity' AS c, "
         "timestamp '0044-03-15 12:00:00.5 BC' AS d",
         "(id integer, a date, b date, c timestamp, d timestamp(3))"},
        {TestDatabases::Engine::MariaDB,
         "SELECT 1 AS id, cast('0000-00-00' AS date) AS a, cast('0000-00-00 00:00:00' AS datetime) AS b, "
         "cast('0000-00-00 10:11:12.5' AS datetime(1)) AS c, cast('2020-01-02 03:04:05.5' AS datetime(6)) AS d, "
         "cast('-10:00:05.5' AS time(3)) AS e",
         "(id integer, a date, b datetime, c datetime(1), d datetime(6), e time(3))"},
    };
    for (const auto &e : engines) {
        SCOPED_TRACE(TestDatabases::engineName(e.engine));
        QString odbc;
        TEVRANDI_REQUIRE_ENGINE(e.engine, QString(), odbc);
        reconnect(odbc);
        openSource(e.select);
        checkScriptOnTheServer(e.declaration);
        source.close();
        exec("DROP TABLE ExportTable");
    }
}

// In a Berlin session, instants keep their offsets (the two at the end of summer time differ) and dates their era:
// the CSV file, read by Python's csv module, and the workbook's cells hold what psql prints in the same zone; the
// INSERT script stores the same values again.
TEST_F(ExportRoundTrip, ZonesAndErasAsPsqlWritesThem)
{
    TEVRANDI_REQUIRE_POSTGRES(server);
    reconnect(TestDatabases::postgresOdbcString(server));
    exec("SET timezone = 'Europe/Berlin'");
    const QString select = "SELECT 1 AS id, timestamptz '2024-10-27 00:30:00+00' AS a, "
                           "timestamptz '2024-10-27 01:30:00+00' AS b, timestamptz '2024-07-01 12:00:00.25+00' AS c, "
                           "date '0044-03-15 BC' AS d, timestamptz 'infinity' AS e";
    QProcessEnvironment environment = TestDatabases::clientEnvironment(server);
    environment.insert("PGTZ", "Europe/Berlin");
    const QStringList psql = TestDatabases::clientLines(
        "psql", QStringList{"-X", "-A", "-t"} + TestDatabases::clientLogin(server), environment, select + ";\n");
    ASSERT_EQ(psql.size(), 1);
    const QJsonArray expected = jsonRows({psql.front().split('|')});
    openSource(select);
    const QString csv = dir.file("zones.csv");
    ExportWriter::create(ExportFormat::Csv)->exportTo(&source, csv);
    EXPECT_EQ(shown(runReader(CsvReader, {csv, ","})), shown(expected));
    EXPECT_EQ(shown(runReader(XlsxReader, {streamWorkbook("zones.xlsx")})), shown(expected));
    checkScriptOnTheServer("(id integer, a timestamptz, b timestamptz, c timestamptz, d date, e timestamptz)");
    source.close();
    exec("DROP TABLE ExportTable");
}

// A join's two columns of one name both reach the formats that key values by name.
TEST_F(ExportRoundTrip, RepeatedColumnNamesKeepEveryValue)
{
    connection.setConnectionString(TestDatabases::sqliteOdbcString(dir.file("names.db")));
    connection.open();
    source.setConnection(&connection);
    source.setSql("SELECT 1 AS id, 2 AS id, 'x' AS name, 3 AS id_2");
    source.open();
    for (const auto &[format, reader] : {std::pair{ExportFormat::Json, JsonReader}, {ExportFormat::Xml, XmlReader}}) {
        const QString file = dir.file("names.out");
        ExportWriter::create(format)->exportTo(&source, file);
        EXPECT_EQ(shown(runReader(reader, {file})), shown(jsonRows({{"1", "2", "x", "3"}})));
    }
}

} // namespace
