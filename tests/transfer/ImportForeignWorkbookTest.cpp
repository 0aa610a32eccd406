// A workbook written by another program (openpyxl), imported through the wizard into SQLite: each cell arrives
// as the value and type it holds, as the sqlite3 shell reads them back.
#include "tests/transfer/ImportFixture.h"

#include "tests/support/TestDatabases.h"

#include <QProcess>

namespace {

QByteArray run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    EXPECT_TRUE(process.waitForFinished(60000)) << program.toStdString();
    EXPECT_EQ(process.exitCode(), 0) << program.toStdString() << ": " << process.readAllStandardError().toStdString();
    return process.readAllStandardOutput();
}

class ImportForeignWorkbook : public DatabaseImportFixture
{
};

TEST_F(ImportForeignWorkbook, OpenpyxlCellsArriveAsTheyAre)
{
    const QString book = dir.file("by openpyxl.xlsx");
    // openpyxl writes inline strings, character references for CR and for characters outside the BMP, and
    // dates as serial numbers with a date format.
    run(QStringLiteral("/usr/bin/python3"),
        {QStringLiteral("-c"),
         QStringLiteral("import datetime, sys, openpyxl\n"
                        "wb = openpyxl.Workbook(); ws = wb.active\n"
                        "ws.append(['id', 'code', 'qty', 'price', 'born', 'note'])\n"
                        "ws.append([1, '007', 5, 1.25, datetime.date(2024, 2, 29), 'O\\'Brien, \"the\" one'])\n"
                        "ws.append([2, '+49123', None, None, None, 'two\\r\\nlines\\tand back\\\\slash'])\n"
                        "ws.append([3, '1e5', -3, -0.0001, datetime.datetime(1999, 12, 31, 23, 59, 58), "
                        "'Zo\\u00eb \\U0001F600'])\n"
                        "ws.append([4, 'x', 2**52 + 1, 12345678.1234, datetime.date(1900, 3, 1), ';--'])\n"
                        "wb.save(sys.argv[1])\n"),
         book});
    const QString database = dir.file("book.db");
    run(QStringLiteral("sqlite3"), {database, QStringLiteral("CREATE TABLE target (id integer, code text, qty integer,"
                                                             " price real, born text, note text)")});
    connection.setConnectionString(TestDatabases::sqliteOdbcString(database));
    connection.open();
    wizard.quoting = ImportQuoting::of(&connection);
    wizard.options = ImportOptions();
    wizard.options.multipleFiles = false;
    wizard.options.fileName = book;
    wizard.options.tableName = QStringLiteral("target");
    wizard.options.firstRow = 2;
    wizard.options.nulls = true;
    const QStringList names{"id", "code", "qty", "price", "born", "note"};
    for (int i = 0; i < names.size(); ++i)
        wizard.fields.append(field(names.at(i), QString::number(i + 1)));
    wizard.runImport(ImportFormat::Excel);
    ASSERT_EQ(created.size(), 1) << messages.join('\n').toStdString();
    EXPECT_EQ(runScript(created.first()), QStringList());
    connection.close();
    const QByteArray rows =
        run(QStringLiteral("sqlite3"),
            {database, QStringLiteral("SELECT id, code, typeof(code), qty, typeof(qty), price, born, "
                                      "replace(replace(note, char(13), '<CR>'), char(10), '<LF>') FROM target "
                                      "ORDER BY id")});
    EXPECT_EQ(QString::fromUtf8(rows).toStdString(),
              "1|007|text|5|integer|1.25|2024-02-29|O'Brien, \"the\" one\n"
              "2|+49123|text||null|||two<CR><LF>lines\tand back\\slash\n"
              "3|1e5|text|-3|integer|-0.0001|1999-12-31 23:59:58|Zoë 😀\n"
              "4|x|text|4503599627370497|integer|12345678.1234|1900-03-01|;--\n");
}

} // namespace
