/*
 * Sends a PostgreSQL table with bytea, integer, boolean, date, numeric, timestamp and text columns
 * through the CSV, JSON, HTML, insert-script and blob-file writers, and compares the exact output.
 * The connection comes from the server that TEVRANDI_REQUIRE_POSTGRES supplies. The insert script
 * is replayed into a temporary table to show that it reproduces the same CSV. TearDown drops the
 * created table when the connection is open.
 */
#include "platform/ado/TADOCommand.h"
#include "platform/ado/TADOConnection.h"
#include "platform/ado/TADOQuery.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestDatabases.h"
#include "tests/support/TestServices.h"
#include "tests/transfer/QtPrinters.h"
#include "transfer/export/BlobFilesWriter.h"
#include "transfer/export/CsvExportWriter.h"
#include "transfer/export/HtmlExportWriter.h"
#include "transfer/export/InsertScriptWriter.h"
#include "transfer/export/JsonExportWriter.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace {

// Types that SQLite lacks: Booleans, dates, exact numerics, timestamps and bytea.
class PostgresExport : public testing::Test
{
protected:
    // Statements that return no result set run through TADOCommand on the shared connection.
    void exec(const QString &sql)
    {
        TADOCommand command(&connection);
        command.setCommandText(sql);
        command.execute();
    }

    // Closes any earlier result first so the single member query can be reused. The returned
    // reference lives as long as the fixture.
    TADOQuery &open(const QString &sql)
    {
        query.close();
        query.setConnection(&connection);
        query.setSql(sql);
        query.open();
        return query;
    }

    void TearDown() override
    {
        // The drop only runs if the test got as far as connecting.
        if (connection.connected())
            exec("DROP TABLE IF EXISTS " + table);
    }

    TADOConnection connection;
    TADOQuery query;
    // Adding the process id to the name keeps concurrent runs against one server from sharing a
    // table.
    const QString table = QStringLiteral("export_types_%1").arg(QCoreApplication::applicationPid());
    const QString columns = QStringLiteral(
        "(pic bytea, id integer, flag boolean, born date, amount numeric(10,2), at timestamp, note text)");
};

TEST_F(PostgresExport, TypesInEveryFormat)
{
    TEVRANDI_REQUIRE_POSTGRES(server);
    connection.setConnectionString(TestDatabases::postgresOdbcString(server));
    connection.open();
    exec("DROP TABLE IF EXISTS " + table);
    exec("CREATE TABLE " + table + columns);
    exec("INSERT INTO " + table +
         " VALUES ('\\x00ff10'::bytea, 1, true, '2024-02-29', 12.5, '2024-02-29 13:45:00', 'it''s \\ here')");
    exec("INSERT INTO " + table + " VALUES (NULL, 2, false, NULL, -0.05, NULL, NULL)");
    const QString select = "SELECT * FROM " + table + " ORDER BY id";
    TADOQuery &q = open(select);

    // Bytea becomes upper-case hex and booleans become True/False. numeric(10,2) keeps two
    // decimals, so 12.5 is written as 12.50, and NULL becomes an empty field.
    const QString text = CsvExportWriter::DataSetToText(&q);
    EXPECT_EQ(text, "pic,id,flag,born,amount,at,note\r\n"
                    "00FF10,1,True,2024-02-29,12.50,2024-02-29 13:45:00,it's \\ here\r\n"
                    ",2,False,,-0.05,,");

    const QString json = JsonExportWriter::DataSetToJSON(&q, "values");
    EXPECT_TRUE(json.contains("{\"pic\":\"00FF10\",\"id\":\"1\",\"flag\":\"True\",\"born\":\"2024-02-29\","
                              "\"amount\":\"12.50\",\"at\":\"2024-02-29 13:45:00\",\"note\":\"it's \\\\ here\"}"))
        << json.toStdString();

    // In HTML the blob shows as (BLOB), booleans read yes or no, numbers get NOWRAP cells and NULL
    // gives an empty cell.
    const QString page = HtmlExportWriter::DataSetToHTML(&q, "t");
    for (const char *cell :
         {"<TD> (BLOB)</TD> \r<TD NOWRAP> 1</TD> \r<TD> yes</TD> \r<TD> 2024-02-29</TD> \r"
          "<TD NOWRAP> 12.50</TD> \r",
          "<TD>  </TD> \r<TD NOWRAP> 2</TD> \r<TD> no</TD> \r<TD>  </TD> \r<TD NOWRAP> -0.05</TD> \r"})
        EXPECT_TRUE(page.contains(QString::fromUtf8(cell))) << cell;

    // The statements target the fixed name ExportTable. They write bytea as an escaped hex
    // literal, booleans in lower case and NULL unquoted.
    const QStringList script = InsertScriptWriter::WriteInsertScript(&q);
    EXPECT_EQ(script, (QStringList{"INSERT INTO ExportTable VALUES ('\\x00FF10',1,true,'2024-02-29',12.50,"
                                   "'2024-02-29 13:45:00','it''s \\ here');",
                                   "INSERT INTO ExportTable VALUES (NULL,2,false,NULL,-0.05,NULL,NULL);"}));
    // The script loads the same rows back (a temporary table is private to this session).
    exec("CREATE TEMPORARY TABLE ExportTable " + columns);
    for (const QString &line : script)
        exec(line);
    EXPECT_EQ(CsvExportWriter::DataSetToText(&open("SELECT * FROM ExportTable ORDER BY id")), text);

    QStringList messages;
    TestServices::get().answers.message = [&](const QString &, const QString &message) { messages.append(message); };
    TempDir dir;
    // From pic.bin, one file per row is written, pic.0.bin and pic.1.bin. The NULL blob gives an
    // empty file, and one message reports the 3-byte blob.
    BlobFilesWriter::WriteBlobFiles(&open(select), dir.file("pic.bin"));
    EXPECT_EQ(contents(dir.file("pic.0.bin")), QByteArray::fromHex("00ff10"));
    EXPECT_EQ(contents(dir.file("pic.1.bin")), QByteArray());
    EXPECT_EQ(messages, QStringList{"Success. Error code : No errors Blob size : 3"});
}

} // namespace
