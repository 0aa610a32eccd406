/*
 * Imports the same three records from CSV, JSON and xlsx files into a real table through
 * ImportWizard's script generators, runs each script one statement at a time, and reads the rows
 * back as text. The tests compare the results on SQLite and PostgreSQL. The three expected strings
 * differ only in how the sparse third record arrives: as empty text, as a missing key beside a
 * JSON null, or as empty cells read as NULL.
 */
#include "tests/transfer/ImportFixture.h"

#include "platform/ado/TADOCommand.h"
#include "platform/ado/TADOConnection.h"
#include "platform/ado/TADOQuery.h"
#include "tests/support/TestDatabases.h"
#include "tests/transfer/QtPrinters.h"

#include <QCoreApplication>

namespace {

// Imports run as scripts on real servers: what arrives in the table is what the files held.
class ImportDatabase : public DatabaseImportFixture
{
protected:
    // Runs every statement of the script; comment and empty lines are not sent.
    void run(const QStringList &statements)
    {
        for (const QString &statement : statements) {
            // Only statements that begin with "--" are skipped; a comment after a statement is
            // sent along with it.
            if (!statement.trimmed().isEmpty() && !statement.startsWith("--"))
                exec(statement);
        }
    }

    // The CSV, JSON and Excel imports of the same three records into table, each after a delete.
    void importAll(const QString &table)
    {
        // Name quoting is taken from the open connection, so it must be set after
        // connection.open().
        wizard.quoting = ImportQuoting::of(&connection);
        wizard.options.tableName = table;
        wizard.options.clearBeforeInsert = true;
        wizard.options.filterSep = false;

        const QString csv = dir.file("people.csv");
        // The CSV covers a quoted comma, an apostrophe, a line break inside quotes, a backslash
        // and two empty fields.
        put(csv, "id,First Name,note\r\n1,\"O'Brien, Pat\",\"two\nlines\"\r\n2,Ann,back\\slash\r\n3,,\r\n");
        wizard.options.firstRow = 0;
        // CSV columns are numbered from 0 here, and Excel columns from 1 below.
        wizard.fields = {field("id", "0"), field("First Name", "1"), field("note", "2")};
        QStringList script;
        wizard.CSVFileToScript(script, csv);
        run(script);
        // The rows are joined with ';', so each import becomes one string compared against the
        // constants below.
        results.append(rows("SELECT id, \"First Name\", note FROM " + table + " ORDER BY id").join(';'));

        const QString json = dir.file("people.json");
        put(json, R"([{"id": 1, "First Name": "O'Brien, Pat", "note": "two\nlines"},
                      {"id": 2, "First Name": "Ann", "note": "back\\slash"}, {"id": 3, "note": null}])");
        wizard.options.headerNames = HeaderNames::AsIs;
        // The fields come from the JSON keys. Record 3 has no "First Name" key, which is expected
        // to arrive as empty text, and its null note as NULL, giving "3||<null>".
        wizard.fields = wizard.GenerateJSONHeader(json);
        script.clear();
        wizard.JSONFileToScript(script, json);
        run(script);
        results.append(rows("SELECT id, \"First Name\", note FROM " + table + " ORDER BY id").join(';'));

        const QString book = dir.file("people.xlsx");
        writeWorkbook(book, {{1, 1, 1},
                             {1, 2, "O'Brien, Pat"},
                             {1, 3, "two\nlines"},
                             {2, 1, 2},
                             {2, 2, "Ann"},
                             {2, 3, "back\\slash"},
                             {3, 1, 3}});
        wizard.options.firstRow = 1;
        // With nulls set, the empty cells of row 3 arrive as NULL, giving "3|<null>|<null>".
        wizard.options.nulls = true;
        wizard.fields = {field("id", "1"), field("First Name", "2"), field("note", "3")};
        // The Excel script starts with a DELETE written here, so the table is empty before the
        // Excel rows arrive.
        script = {"DELETE FROM " + wizard.quoting.name(table) + " ;"};
        int total = 0;
        wizard.ExcelFileToScript(script, book, total, 1);
        run(script);
        results.append(rows("SELECT id, \"First Name\", note FROM " + table + " ORDER BY id").join(';'));
    }

    QStringList results;
};

const QString csvRows = "1|O'Brien, Pat|two\nlines;2|Ann|back\\slash;3||";
const QString jsonRows = "1|O'Brien, Pat|two\nlines;2|Ann|back\\slash;3||<null>";
const QString excelRows = "1|O'Brien, Pat|two\nlines;2|Ann|back\\slash;3|<null>|<null>";

TEST_F(ImportDatabase, SQLiteTableGetsTheFileValues)
{
    connection.setConnectionString(TestDatabases::sqliteOdbcString(dir.file("import.db")));
    connection.open();
    exec("CREATE TABLE people (id INTEGER, \"First Name\" VARCHAR(40), note VARCHAR(40))");
    importAll("people");
    EXPECT_EQ(results, (QStringList{csvRows, jsonRows, excelRows}));
}

TEST_F(ImportDatabase, PostgreSQLTableGetsTheFileValues)
{
    TEVRANDI_REQUIRE_POSTGRES(server);
    connection.setConnectionString(TestDatabases::postgresOdbcString(server));
    connection.open();
    const QString table = QStringLiteral("import_people_%1").arg(QCoreApplication::applicationPid());
    exec("DROP TABLE IF EXISTS " + table);
    exec("CREATE TABLE " + table + " (id integer, \"First Name\" varchar(40), note text)");
    importAll(table);
    exec("DROP TABLE " + table);
    EXPECT_EQ(results, (QStringList{csvRows, jsonRows, excelRows}));
}

} // namespace
