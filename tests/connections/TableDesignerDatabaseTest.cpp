/*
 * Runs the table designer's scripts against live SQLite, PostgreSQL and MariaDB connections. A
 * TableDesign is built from every shipped field template and its create script is run piece by
 * piece. The table is then loaded back into a TTabForm through AlterTable, edited in the grid, and
 * the script from BuildScript is run. The server's column list and key catalogue are checked
 * afterwards. The TestServices answers for the connection, and where needed the SQL type name,
 * must be set before a form loads a table. The later tests drive the designer window through tree
 * commands, closing its modal dialog from a zero-delay timer.
 */
#include "connections/designer/FieldTemplates.h"
#include "connections/designer/TTabForm.h"
#include "connections/designer/TableDesign.h"
#include "connections/designer/TableDesignerWindow.h"
#include "connections/keys/CatalogKeys.h"
#include "connections/keys/TableColumns.h"
#include "connections/tree/TConnectCenter.h"
#include "connections/tree/TreeSelection.h"
#include "foundation/settings/SelectionKind.h"
#include "platform/ado/OdbcDriverFamily.h"
#include "platform/ado/TADOConnection.h"
#include "platform/ado/TADOQuery.h"
#include "shell/FormFactory.h"
#include "tests/connections/DesignerFixture.h"
#include "tests/support/TestServices.h"
#include "workbench/results/DatasetHelpers.h"
#include "workbench/sqlform/ScriptSplitter.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QProcessEnvironment>
#include <QTableWidget>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// The designer's scripts run on real databases: a table made of every shipped template, then altered.
class TableDesignerDatabaseTest : public DesignerFixture
{
protected:
    // Quoting comes from the connection, so names are quoted the way that server expects. Each
    // shipped template becomes one grid row after the row the reset left. Row 2 is therefore the
    // first template, which the checks below expect to be named "id" and to carry the key.
    static TableDesign designFromTemplates(const QString &table, const TADOConnection &connection)
    {
        TableDesign design;
        design.quoting = TableDesign::Quoting::of(&connection);
        design.TableName = table;
        design.Comment = QStringLiteral("Made by the designer's test");
        for (const QStringList &fields : FieldTemplates::shipped())
            design.appendTemplate(fields);
        // The reset left one empty data row first; it must not spoil the statement.
        design.SelIndex = 2;
        design.SetPrimaryKey();
        return design;
    }

    // The script is cut into statements at semicolons, and each statement runs through one query
    // on the given connection. Passing false drops every piece that starts with COMMENT, which is
    // how the SQLite runs avoid statements that server has no form for.
    static void runScript(TADOConnection &connection, const QString &script, bool withComments)
    {
        TADOQuery query;
        query.setConnection(&connection);
        for (const ScriptPiece &piece : ScriptSplitter::split(script, QStringLiteral(";"))) {
            if (!withComments && piece.text.trimmed().startsWith(QStringLiteral("COMMENT")))
                continue;
            query.setSql(piece.text);
            query.ExecSQL();
        }
    }

    // The first cell of each template is its column name. The list keeps template order, which is
    // the order the server should report after the create script has run.
    static QStringList templateNames()
    {
        QStringList names;
        for (const QStringList &fields : FieldTemplates::shipped())
            names.append(fields[0]);
        return names;
    }

    // Creates the table, loads it into the designer, adds one column and drops another.
    void createAndAlter(TADOConnection &connection, const QString &table, bool withComments,
                        const QString &idType = QStringLiteral("INTEGER"))
    {
        // Create, load, edit and reload all go through the same connection. The checks after each
        // step pin down what the previous step must have produced.
        const TableDesign design = designFromTemplates(table, connection);
        runScript(connection, design.BuildCreateTableScript(), withComments);
        QStringList columns;
        connection.GetFieldNames(table, columns);
        // Equal to the template names in template order, so the empty first row added no column to
        // the statement.
        EXPECT_EQ(columns, templateNames());

        // The form asks these answers for its connection and for type names when it loads a table,
        // so they must be in place before the TTabForm below is made.
        TestServices::get().answers.paneConnection = [&connection] { return &connection; };
        TestServices::get().answers.sqlTypeName = &DatasetHelpers::FieldTypeToSQLName;
        TTabForm form;
        form.AlterTable(table);
        EXPECT_FALSE(form.Design.IsCreate);
        // Grid row 0 holds the column titles, so the data rows are one fewer than rowCount.
        EXPECT_EQ(form.Design.rowCount() - 1, templateNames().size());
        EXPECT_EQ(form.Design.cell(1, TableDesign::NameColumn), "id");
        // The type as the server keeps the declaration, not a name made up from the field's type.
        EXPECT_EQ(form.Design.cell(1, TableDesign::TypeColumn).toUpper(), idType);
        EXPECT_FALSE(form.Design.cell(1, TableDesign::NotNullColumn).isEmpty());
        // A freshly loaded design with no edits must give an empty script. Any text here would
        // mean the load misread a name, type, default or flag.
        EXPECT_EQ(form.BuildScript(), QString());

        // The new row has a blank and a length. The column to drop is found by its template
        // position plus one, because grid row 0 is the title row. For example, a "phone" at index
        // 3 sits on grid row 4.
        form.Design.AddItem();
        const int added = form.Design.lastRow();
        form.Design.setCell(added, TableDesign::NameColumn, "extra note");
        form.Design.setCell(added, TableDesign::TypeColumn, "VARCHAR");
        form.Design.setCell(added, TableDesign::LengthColumn, "40");
        form.Design.SelIndex = templateNames().indexOf("phone") + 1;
        form.Design.DeleteOneRow();
        runScript(connection, form.BuildScript(), withComments);

        // The dropped column leaves the list and the added one comes last, since ADD appends at
        // the end of the table.
        QStringList expected = templateNames();
        expected.removeAll("phone");
        expected.append("extra note");
        columns.clear();
        connection.GetFieldNames(table, columns);
        EXPECT_EQ(columns, expected);

        // The key moves to another column; the driver's own catalogue shows it there. SQLite cannot.
        TTabForm again;
        again.AlterTable(table);
        ASSERT_EQ(again.Design.cell(1, TableDesign::PkColumn), TableDesign::PkMark);
        again.Design.SelIndex = expected.indexOf("code") + 1;
        again.Design.SetPrimaryKey();
        const QString script = again.BuildScript();
        // SQLite has no ALTER form for replacing a key. The designer says so in its refusal and
        // nothing is run; the test ends here for that server.
        if (again.Design.quoting.kind == OdbcDriverFamily::Kind::SQLite) {
            EXPECT_FALSE(again.Design.refusal().isEmpty());
            return;
        }
        EXPECT_TRUE(again.Design.refusal().isEmpty()) << again.Design.refusal().toStdString();
        runScript(connection, script, withComments);
        // The key is read from the driver's catalogue, not from the designer. The script is
        // printed when the column set differs.
        EXPECT_EQ(CatalogKeys::ReadKeyColumns(connection, table).primary, QSet<QString>({"CODE"}))
            << script.toStdString();
    }
};

// The database file lives in the fixture's directory, so each run starts from an empty file.
TEST_F(TableDesignerDatabaseTest, CreatesAndAltersOnSqlite)
{
    TADOConnection connection;
    connection.setConnectionString(TestDatabases::sqliteOdbcString(m_dir.file("designer.db")));
    connection.open();
    // SQLite keeps no comments: only the table statements run there.
    createAndAlter(connection, QStringLiteral("designed"), false);
}

TEST_F(TableDesignerDatabaseTest, CreatesAndAltersOnPostgres)
{
    // The macro provides the server used for the connection string below.
    TEVRANDI_REQUIRE_POSTGRES(server);
    TADOConnection connection;
    connection.setConnectionString(TestDatabases::postgresOdbcString(server));
    connection.open();
    // Tying the schema name to the process id keeps parallel runs apart. The drop first clears any
    // schema left by an earlier run that failed before its cleanup.
    const QString schema = QStringLiteral("designer_%1").arg(QCoreApplication::applicationPid());
    run(connection, {"drop schema if exists " + schema + " cascade", "create schema " + schema});
    // A schema-qualified name checks that every generated statement carries the schema part.
    createAndAlter(connection, schema + ".designed", true);
    run(connection, {"drop schema " + schema + " cascade"});
}

TEST_F(TableDesignerDatabaseTest, CreatesAndAltersOnMariadb)
{
    TEVRANDI_REQUIRE_MARIADB(server);
    TADOConnection connection;
    connection.setConnectionString(TestDatabases::mariadbOdbcString(server));
    connection.open();
    const QString table = QStringLiteral("designed_%1").arg(QCoreApplication::applicationPid());
    run(connection, {"drop table if exists " + table});
    // MariaDB keeps the comments as clauses of the table statements.
    createAndAlter(connection, table, true, "INT");
    run(connection, {"drop table " + table});
}

// A MODIFY rewrites the whole column: generated columns stay generated and AUTO_INCREMENT keeps counting, and
// widening an integer is no risk. The rows read the same afterwards.
TEST_F(TableDesignerDatabaseTest, MariadbModifyKeepsGeneratedAndAutoIncrementColumns)
{
    TEVRANDI_REQUIRE_MARIADB(server);
    TADOConnection connection;
    connection.setConnectionString(TestDatabases::mariadbOdbcString(server));
    connection.open();
    const QString table = QStringLiteral("generated_%1").arg(QCoreApplication::applicationPid());
    // Every kind of column a MODIFY must rewrite without loss is here: an auto-increment key, a
    // persistent and a virtual generated column (the virtual one with a comment), and a column
    // with a default. The rows include a doubled quote and a NULL.
    run(connection, {"drop table if exists " + table,
                     "create table " + table +
                         " (id int auto_increment primary key, w decimal(8,2) not null, "
                         "w2 decimal(9,2) as (w * 2) persistent, label varchar(20) as (concat('p', id)) virtual "
                         "comment 'made', note varchar(10) default 'n')",
                     "insert into " + table + " (w, note) values (1.5, 'a'), (2.25, 'b''c'), (-3, null)"});
    const QString select = "select id, w, w2, label, note from " + table + " order by id";
    // This snapshot is what the rows must still read after the modify script has run.
    const QList<QStringList> before = TableColumns::rows(connection, select, {});
    ASSERT_EQ(before.size(), 3);

    TestServices::get().answers.paneConnection = [&connection] { return &connection; };
    TTabForm form;
    form.AlterTable(table);
    // Data rows start at 1, after the title row. A name that is not in the grid gives -1.
    const auto rowOf = [&form](const QString &name) {
        for (int row = 1; row < form.Design.rowCount(); ++row) {
            if (form.Design.cell(row, TableDesign::NameColumn) == name)
                return row;
        }
        return -1;
    };
    // The id column is widened from int to BIGINT, and its length is cleared so the new type
    // carries no size.
    form.Design.setCell(rowOf("id"), TableDesign::TypeColumn, "BIGINT");
    form.Design.setCell(rowOf("id"), TableDesign::LengthColumn, "");
    form.Design.setCell(rowOf("w2"), TableDesign::LengthColumn, "12,2");
    form.Design.setCell(rowOf("label"), TableDesign::LengthColumn, "30");
    form.Design.setCell(rowOf("note"), TableDesign::LengthColumn, "20");
    // Every edit only widens, so the designer must raise no warning. On failure the warning text
    // is printed.
    EXPECT_TRUE(form.Design.warning().isEmpty()) << form.Design.warning().toStdString();
    const QString script = form.BuildScript();
    runScript(connection, script, true);

    EXPECT_EQ(TableColumns::rows(connection, select, {}), before) << script.toStdString();
    // The second column of SHOW CREATE TABLE is the statement text. value() gives an empty string
    // when a row or column is missing, so a failed query shows up as failed contains checks below.
    const QString shown = TableColumns::rows(connection, "show create table " + table, {}).value(0).value(1);
    // The persistent column is expected back as STORED. The virtual column must keep both its
    // expression and its comment, and note must keep its default.
    for (const char *part :
         {"`id` bigint(20) NOT NULL AUTO_INCREMENT", "`w2` decimal(12,2) GENERATED ALWAYS AS", "STORED",
          "`label` varchar(30) GENERATED ALWAYS AS", "VIRTUAL COMMENT 'made'", "`note` varchar(20) DEFAULT 'n'"})
        EXPECT_TRUE(shown.contains(part)) << part << "\n" << shown.toStdString();
    // A new row checks that the counter went on and the generated columns still compute. It is the
    // fourth insert, so id is 4, w2 is 4 * 2 = 8.00 and label is 'p' plus the id, giving 'p4'.
    run(connection, {"insert into " + table + " (w) values (4)"});
    EXPECT_EQ(TableColumns::rows(connection, "select id, w2, label from " + table + " where w = 4", {}),
              QList<QStringList>({{"4", "8.00", "p4"}}));
    run(connection, {"drop table " + table});
}

// A table in a schema renamed to a bare name stays in its schema, and the statements after the rename find it
// there.
TEST_F(TableDesignerDatabaseTest, RenameToABareNameKeepsTheSchemaForTheNextStatements)
{
    // The macro provides the server used for the connection string below.
    TEVRANDI_REQUIRE_POSTGRES(server);
    TADOConnection connection;
    connection.setConnectionString(TestDatabases::postgresOdbcString(server));
    connection.open();
    const QString schema = QStringLiteral("rename_%1").arg(QCoreApplication::applicationPid());
    run(connection, {"drop schema if exists " + schema + " cascade", "create schema " + schema,
                     "create table " + schema + ".orders (id integer primary key, total numeric)"});
    TestServices::get().answers.paneConnection = [&connection] { return &connection; };
    TTabForm form;
    form.AlterTable(schema + ".orders");
    // The new name has no schema part, and the rename must keep the table in its schema. The
    // comment and the added column that follow must then address schema.orders3.
    form.Design.TableName = "orders3";
    // Grid row 2 is total, the second column, which is why the comment is read back below with
    // attribute number 2.
    form.Design.setCell(2, TableDesign::CommentColumn, "what it cost");
    form.Design.AddItem();
    form.Design.setCell(3, TableDesign::NameColumn, "note");
    form.Design.setCell(3, TableDesign::TypeColumn, "TEXT");
    const QString script = form.BuildScript();
    ASSERT_NO_THROW(runScript(connection, script, true)) << script.toStdString();
    QStringList columns;
    connection.GetFieldNames(schema + ".orders3", columns);
    EXPECT_EQ(columns, QStringList({"id", "total", "note"})) << script.toStdString();
    // col_description takes the table's regclass and the column's attribute number; 2 is total.
    EXPECT_EQ(TableColumns::rows(connection, "select col_description('" + schema + ".orders3'::regclass, 2)", {})
                  .value(0)
                  .value(0),
              "what it cost");
    run(connection, {"drop schema " + schema + " cascade"});
}

// Loading a table that does not exist must throw before the design is touched. The form stays in
// create mode and keeps the cell typed into it.
TEST_F(TableDesignerDatabaseTest, AlterOfAMissingTableFailsAndKeepsTheDesign)
{
    TADOConnection connection;
    connection.setConnectionString(TestDatabases::sqliteOdbcString(m_dir.file("empty.db")));
    connection.open();
    TestServices::get().answers.paneConnection = [&connection] { return &connection; };
    TTabForm form;
    form.Design.setCell(1, TableDesign::NameColumn, "kept");
    EXPECT_ANY_THROW(form.AlterTable("no_such_table"));
    EXPECT_TRUE(form.Design.IsCreate);
    EXPECT_EQ(form.Design.cell(1, TableDesign::NameColumn), "kept");
}

// No table is selected, so each command must throw its message before any designer window is
// shown.
TEST_F(TableDesignerDatabaseTest, AlterOrAddWithNoTableSelectedSaysSoAndOpensNothing)
{
    TADOConnection connection;
    connection.setConnectionString(TestDatabases::sqliteOdbcString(m_dir.file("none.db")));
    connection.open();
    TestServices::get().answers.paneConnection = [&connection] { return &connection; };
    DataDir::SetSelectedObject(SelectionKind::Tables, QString(), QString());
    for (const QString &command : {TableDesignerWindow::AlterTableCommand, TableDesignerWindow::AddFieldCommand}) {
        bool shown = false;
        // A zero-delay timer only fires once an event loop runs. If a command opened the modal
        // designer, this timer would record that the window was visible and close it, so the test
        // cannot hang.
        QTimer::singleShot(0, [&shown] {
            shown = TableDesignerWindow::designer()->isVisible();
            TableDesignerWindow::designer()->done(QDialog::Rejected);
        });
        try {
            TableDesignerWindow::runCommand(command);
            ADD_FAILURE() << command.toStdString() << " went on without a table";
        } catch (const std::exception &error) {
            EXPECT_EQ(std::string(error.what()), "No table is selected.");
        }
        // When the command threw first, the timer is still pending. It fires here, finds the
        // window hidden and closes it, so it does not fire into the next loop pass.
        QCoreApplication::processEvents();
        EXPECT_FALSE(shown) << command.toStdString();
    }
    // Deleted so the window made while trying the commands does not outlive the test.
    delete TableDesignerWindow::designer();
}

TEST_F(TableDesignerDatabaseTest, TreeCommandsShowTheDesignerAndPassOtherNamesOn)
{
    TADOConnection connection;
    connection.setConnectionString(TestDatabases::sqliteOdbcString(m_dir.file("tree.db")));
    connection.open();
    run(connection, {"create table listed (id integer, note varchar(10))",
                     "create table \"a.b\" (id integer, note varchar(10), born date)"});
    TestServices::get().answers.paneConnection = [&connection] { return &connection; };
    // The host is global, so the original is saved here and put back at the end for the tests that
    // follow.
    TConnectCenter::Host saved = TConnectCenter::host();
    QStringList passed;
    // This must be set before registerWindow. Registering wraps the current runCommand, handles
    // the designer's own commands, and hands any other name to the function set here. The passed
    // list therefore collects only the names the designer did not take.
    TConnectCenter::host().runCommand = [&passed](const QString &name) { passed.append(name); };
    TestServices::get().answers.sqlTypeName = &DatasetHelpers::FieldTypeToSQLName;
    TableDesignerWindow::registerWindow();

    // Registering adds a table menu with the create and alter actions and a column menu, but no
    // view menu.
    QMenu *tables = TConnectCenter::host().objectMenu("TablesMenu");
    ASSERT_TRUE(tables);
    QStringList captions;
    for (const QAction *action : tables->actions())
        captions.append(action->text());
    EXPECT_EQ(captions, QStringList({"Create table", "Alter table"}));
    EXPECT_TRUE(TConnectCenter::host().objectMenu("ColumnMenu"));
    EXPECT_FALSE(TConnectCenter::host().objectMenu("ViewMenu"));

    // AlterTable loads whichever table the selection names.
    DataDir::SetSelectedObject(SelectionKind::Tables, QString(), "listed");
    QStringList seen;
    // Each call records the window title and the grid's row count, then accepts the dialog so
    // runCommand returns. It must be queued before each command that opens the window.
    const auto look = [&seen] {
        TTabForm *form = TableDesignerWindow::designer();
        seen.append(form->windowTitle() + ":" + QString::number(form->TableGrid->rowCount()));
        form->done(QDialog::Accepted);
    };
    QTimer::singleShot(0, look);
    TConnectCenter::host().runCommand("AlterTable");
    QTimer::singleShot(0, look);
    TConnectCenter::host().runCommand("NewTable");
    TConnectCenter::host().runCommand("CreateView");
    // Two rows for the two columns of listed, and one empty row for a new table.
    EXPECT_EQ(seen, QStringList({"Alter table:2", "Create table:1"}));
    EXPECT_EQ(passed, QStringList({"CreateView"}));

    // A table the tree lists by a name with a dot loads its own columns, as many as sqlite3 counts.
    TreeSelection::publish(SelectionKind::Tables, "a.b", QString(), "a.b");
    // A table whose name contains a dot must be loaded as one name, not read as schema a and table
    // b. The expected row count comes from the sqlite3 client's own count of the table's columns.
    seen.clear();
    QTimer::singleShot(0, look);
    EXPECT_NO_THROW(TConnectCenter::host().runCommand("AlterTable"));
    const QString columns =
        TestDatabases::clientLines("sqlite3", {m_dir.file("tree.db")}, QProcessEnvironment::systemEnvironment(),
                                   "select count(*) from pragma_table_info('a.b');")
            .join(' ');
    EXPECT_EQ(seen, QStringList({"Alter table:" + columns}));

    delete TableDesignerWindow::designer();
    // Puts the saved host back so the command hook set above does not reach later tests.
    TConnectCenter::host() = saved;
}

} // namespace
