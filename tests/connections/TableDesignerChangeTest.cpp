/*
 * Runs each table change from the designer against SQLite, PostgreSQL and MariaDB, one test per
 * engine and case, and checks the server's state afterwards. changeCases lists each edit and the
 * expected outcome per engine, and allParams crosses the engines with the case indices. Each test
 * records where its database lives in the fixture's members before any helper runs, builds the
 * fixture through the engine's command-line client, and snapshots the catalogue, the rows and the
 * dependent objects. It then loads the table into a TTabForm, applies the edit and builds the
 * script, and checks the refusal, the confirmation or the run of the script. Finally it compares
 * fresh snapshots with the first ones, fires the trigger, tests the foreign key and drops the
 * schema or database.
 */
#include "connections/designer/TTabForm.h"
#include "connections/designer/TableDesign.h"
#include "platform/ado/TADOConnection.h"
#include "platform/ado/TADOQuery.h"
#include "shell/FormFactory.h"
#include "tests/connections/DesignerFixture.h"
#include "tests/support/TestServices.h"
#include "workbench/sqlform/ScriptSplitter.h"

#include <QCoreApplication>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <array>

namespace {

// Each change the designer scripts for a loaded table, made on a table holding awkward rows (nulls, letters
// beyond ASCII, decimals of thirty digits, fractions of a second, bytes) that an index, a trigger, a view and
// a foreign key of another table hang on. The database's own client reads the rows and those objects before
// and after: what the change does not touch comes back the same, and a change that would lose values fails,
// is refused or is asked about first.
using Engine = TestDatabases::Engine;

// The expectation for one change on one engine; each case holds one per engine, and the test picks
// it by casting the engine to int.
enum class Outcome {
    // The script runs; rows come back the same, in the changed column as far as its new type holds them.
    Kept,
    // The designer says before anything runs that the server cannot make the change.
    Refused,
    // The server refuses the script, and the table is as it was.
    Fails,
    // The designer asks first; a "no" hands nothing on.
    Declined,
};

// One row of the case table: an edit made on the designer's grid after the table is loaded, plus
// the expected outcome and the expected shape of the table afterwards.
struct ChangeCase
{
    // Joined into the generated test name by paramName, so it must hold only characters that gtest
    // accepts in a test name.
    const char *name;
    // Called once with the form's TableDesign, after AlterTable has loaded the table and before
    // BuildScript.
    std::function<void(TableDesign &)> edit;
    // SQLite, PostgreSQL, MariaDB.
    std::array<Outcome, 3> outcomes;
    // Where the designer warns before the change.
    QList<Engine> warnsOn;
    // Column names afterwards ("new=old" for a rename), the table's name afterwards.
    QStringList columnsAfter;
    // Read only when the outcome is Kept; any other outcome compares against "holder" itself.
    QString tableAfter = QStringLiteral("holder");
    // A column added, and the value each row then holds there.
    QString added{};
    // With added left empty, no column name matches it, so every column is compared with its value
    // from before.
    QString addedValue{};
};

// The fixture's column order; the test matches designer rows to CompareGrid by their index here
// plus one.
const QStringList Columns{"id", "note", "amount", "stamp", "data", "qty", "spare"};

// Searches from row 1 onwards, so row 0 is never matched. A missing name records a failure but
// still returns row 1, so the edit writes somewhere harmless and the test runs on.
int rowNamed(const TableDesign &design, const QString &name)
{
    for (int row = 1; row < design.rowCount(); ++row) {
        if (design.cell(row, TableDesign::NameColumn) == name)
            return row;
    }
    ADD_FAILURE() << "no row " << name.toStdString();
    return 1;
}

void setCell(TableDesign &design, const QString &column, int cell, const QString &text)
{
    // Looks the row up by its current name, so an edit that renames a column must come after any
    // other edit of that column.
    design.setCell(rowNamed(design, column), cell, text);
}

// A size inside the type ("timestamp(6) without time zone") or in the length cell.
void setPrecision(TableDesign &design, const QString &column, const QString &precision)
{
    // E.g. type "timestamp(6) without time zone" with precision "0" becomes "timestamp(0) without
    // time zone"; a type with no "(digits)" gets the precision in the length cell instead.
    const int row = rowNamed(design, column);
    QString type = design.cell(row, TableDesign::TypeColumn);
    static const QRegularExpression size(QStringLiteral("\\(\\d+\\)"));
    // Every "(digits)" group in the type is replaced, not only the first.
    if (type.contains(size))
        design.setCell(row, TableDesign::TypeColumn, type.replace(size, "(" + precision + ")"));
    else
        design.setCell(row, TableDesign::LengthColumn, precision);
}

// Expected column list for a drop, e.g. without("spare") gives the first six names of Columns.
QStringList without(const QString &column)
{
    QStringList columns = Columns;
    columns.removeAll(column);
    return columns;
}

// E.g. renamed("spare", "Spare \"Ü\"") puts "Spare \"Ü\"=spare" in place of "spare"; the test
// reads the part before '=' as the new name and the last part as the old one.
QStringList renamed(const QString &from, const QString &to)
{
    QStringList columns = Columns;
    columns.replace(columns.indexOf(from), to + "=" + from);
    return columns;
}

// One-letter names so that each case's outcome row reads compactly as {R, K, K}.
constexpr Outcome K = Outcome::Kept;
constexpr Outcome R = Outcome::Refused;
constexpr Outcome F = Outcome::Fails;
constexpr Outcome D = Outcome::Declined;

// Built once on first call; a test parameter stores only an index into this list, so the index
// also feeds the schema or database name.
const QList<ChangeCase> &changeCases()
{
    static const QList<ChangeCase> cases{
        {"AddColumnWithDefault",
         [](TableDesign &d) {
             // The new column's name and default both carry non-ASCII letters, and each of the
             // three existing rows is expected to hold the default afterwards.
             d.AddItem();
             d.setCell(d.lastRow(), TableDesign::NameColumn, "Added Ü");
             d.setCell(d.lastRow(), TableDesign::TypeColumn, "VARCHAR");
             d.setCell(d.lastRow(), TableDesign::LengthColumn, "12");
             d.setCell(d.lastRow(), TableDesign::DefaultColumn, "n/ä");
         },
         {K, K, K},
         {},
         Columns + QStringList{"Added Ü"},
         "holder",
         "Added Ü",
         "n/ä"},
        {"DropColumn",
         [](TableDesign &d) {
             // DeleteOneRow acts on the row in SelIndex, so the selection must be set first.
             d.SelIndex = rowNamed(d, "spare");
             d.DeleteOneRow();
         },
         {K, K, K},
         {},
         without("spare")},
        {"RenameColumn",
         [](TableDesign &d) { setCell(d, "spare", TableDesign::NameColumn, "Spare \"Ü\""); },
         {K, K, K},
         {Engine::MariaDB},
         renamed("spare", "Spare \"Ü\"")},
        // MariaDB does not follow new names in views and triggers, so the designer asks first there.
        {"RenameTable",
         [](TableDesign &d) { d.TableName = d.TableName.replace("holder", "holder moved"); },
         {K, K, D},
         {Engine::MariaDB},
         Columns,
         "holder moved"},
        {"WidenText",
         [](TableDesign &d) { setCell(d, "note", TableDesign::LengthColumn, "60"); },
         {R, K, K},
         {},
         Columns},
        {"NarrowTextThatDoesNotFit",
         [](TableDesign &d) { setCell(d, "note", TableDesign::LengthColumn, "3"); },
         {R, F, F},
         {Engine::PostgreSQL, Engine::MariaDB},
         Columns},
        {"WidenDecimal",
         [](TableDesign &d) { setCell(d, "amount", TableDesign::LengthColumn, "34,12"); },
         {R, K, K},
         {},
         Columns},
        {"FewerDecimalPlaces",
         [](TableDesign &d) { setCell(d, "amount", TableDesign::LengthColumn, "30,2"); },
         {R, D, D},
         {Engine::PostgreSQL, Engine::MariaDB},
         Columns},
        {"FewerFractionsOfASecond",
         [](TableDesign &d) { setPrecision(d, "stamp", "0"); },
         {R, D, D},
         {Engine::PostgreSQL, Engine::MariaDB},
         Columns},
        {"IntegerToBigint",
         [](TableDesign &d) { setCell(d, "qty", TableDesign::TypeColumn, "BIGINT"); },
         {R, K, K},
         {},
         Columns},
        {"IntegerToTextThatHoldsIt",
         [](TableDesign &d) {
             // The qty values are 42, NULL and -7; the longest, "-7", needs two characters, so
             // VARCHAR(2) holds every one.
             setCell(d, "qty", TableDesign::TypeColumn, "VARCHAR");
             setCell(d, "qty", TableDesign::LengthColumn, "2");
         },
         {R, K, K},
         {Engine::PostgreSQL, Engine::MariaDB},
         Columns},
        {"IntegerToTooShortText",
         [](TableDesign &d) {
             // VARCHAR(1) cannot hold "42" or "-7", so the engines that run the script must fail
             // it.
             setCell(d, "qty", TableDesign::TypeColumn, "VARCHAR");
             setCell(d, "qty", TableDesign::LengthColumn, "1");
         },
         {R, F, F},
         {Engine::PostgreSQL, Engine::MariaDB},
         Columns},
        {"NotNullOverNulls",
         [](TableDesign &d) { setCell(d, "note", TableDesign::NotNullColumn, "x"); },
         {R, F, F},
         {Engine::MariaDB},
         Columns},
        // The foreign key of the other table holds on to the old key.
        {"MovePrimaryKey",
         [](TableDesign &d) {
             // Moves the key to note while child's foreign key still references id, which is why
             // the script is expected to fail or be refused.
             d.SelIndex = rowNamed(d, "note");
             d.SetPrimaryKey();
         },
         {R, F, F},
         {},
         Columns},
        {"SetDefault",
         [](TableDesign &d) { setCell(d, "spare", TableDesign::DefaultColumn, "zz"); },
         {R, K, K},
         {},
         Columns},
        {"ColumnComment",
         [](TableDesign &d) { setCell(d, "note", TableDesign::CommentColumn, "Notiz ü 'x'"); },
         {K, K, K},
         {},
         Columns},
    };
    return cases;
}

// One test instance: an engine and an index into changeCases.
struct Param
{
    Engine engine;
    int change;
};

// Joins the engine's name and the case's name with an underscore.
std::string paramName(const testing::TestParamInfo<Param> &info)
{
    return std::string(TestDatabases::engineName(info.param.engine)) + "_" + changeCases()[info.param.change].name;
}

// Normalises what the clients print so that a wider type compares equal: "1.5000" and "1.5".
QString normalised(const QString &value)
{
    // Only plain decimals are touched: "1.5000" becomes "1.5" and "1.000" becomes "1", while
    // "<null>", integers and hex text come back unchanged.
    static const QRegularExpression decimal(QStringLiteral("^-?\\d+\\.\\d+$"));
    if (!decimal.match(value).hasMatch())
        return value;
    QString text = value;
    // Trailing zeros are stripped first, then a dot left at the end, so a whole value loses its
    // fraction altogether.
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    return text;
}

// Rows and catalogue entries as readable text for the failure messages.
std::string shown(const QList<QStringList> &rows)
{
    // Joins fields with " | " and rows with newlines, so an EXPECT_EQ on two results prints both
    // tables readably when they differ.
    QStringList lines;
    for (const QStringList &row : rows)
        lines.append(row.join(QStringLiteral(" | ")));
    return lines.join(u'\n').toStdString();
}

std::string shown(const QMap<QString, QStringList> &columns)
{
    // QMap iterates in key order, so two maps with the same columns print in the same order
    // whatever the insertion order.
    QStringList lines;
    for (auto it = columns.begin(); it != columns.end(); ++it)
        lines.append(it.key() + ": " + it.value().join(QStringLiteral(" | ")));
    return lines.join(u'\n').toStdString();
}

// Engine and case come from the parameter; m_file, m_schema, m_database, m_pg and m_maria must be
// set by the test body before client and the catalogue helpers are called.
class TableDesignerChangeTest : public DesignerFixture, public testing::WithParamInterface<Param>
{
protected:
    Engine engine() const { return GetParam().engine; }

    // The engine's own client on a script given on its input: the rows it prints, fields split apart.
    QList<QStringList> client(const QString &sql, bool expectFailure = false)
    {
        // The unit-separator character splits fields so that text holding pipes, commas or tabs
        // stays in one field; MariaDB's batch mode separates with tabs, so it uses a tab instead.
        QProcess process;
        QStringList arguments;
        QString program;
        QString separator = QStringLiteral("\x1f");
        switch (engine()) {
        case Engine::SQLite:
            program = "sqlite3";
            // -bail stops at the first error and -nullvalue prints NULL as "<null>", so a null
            // differs from an empty string.
            arguments = {"-batch", "-bail", "-noheader", "-separator", separator, "-nullvalue", "<null>", m_file};
            break;
        case Engine::PostgreSQL:
            program = "psql";
            process.setProcessEnvironment(TestDatabases::clientEnvironment(m_pg));
            // -X skips the user's startup file, -A and -t print unaligned rows with no headers,
            // and ON_ERROR_STOP makes an error end psql with a non-zero exit code.
            arguments =
                QStringList{"-X", "-q", "-A", "-t", "-v", "ON_ERROR_STOP=1", "-F", separator, "-P", "null=<null>"} +
                TestDatabases::clientLogin(m_pg);
            break;
        case Engine::MariaDB:
            program = "mariadb";
            process.setProcessEnvironment(TestDatabases::clientEnvironment(m_maria));
            separator = QStringLiteral("\t");
            // --no-defaults ignores option files, --raw prints values without escaping and -N
            // drops the header line.
            arguments = QStringList{"--no-defaults", "--batch", "--raw", "-N"} +
                        TestDatabases::clientLogin(m_maria, m_database);
            break;
        }
        process.start(program, arguments);
        // Notices of the server would read as errors.
        process.write((engine() == Engine::PostgreSQL ? "set client_min_messages = warning;\n" + sql : sql).toUtf8());
        process.closeWriteChannel();
        // On a timeout the expectation fails, but whatever output has arrived is still read and
        // returned.
        EXPECT_TRUE(process.waitForFinished(60000)) << program.toStdString();
        const QString errors = QString::fromUtf8(process.readAllStandardError());
        // An expected failure checks only the exit code, so error text on stderr is allowed;
        // otherwise any stderr output counts as a failure even when the exit code is 0.
        if (expectFailure)
            EXPECT_NE(process.exitCode(), 0) << sql.toStdString();
        else
            EXPECT_TRUE(process.exitCode() == 0 && errors.isEmpty()) << sql.toStdString() << "\n"
                                                                     << errors.toStdString();
        QList<QStringList> rows;
        // Empty lines are dropped, so a result row whose only field is an empty string yields no
        // row at all.
        for (const QString &line : QString::fromUtf8(process.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts))
            rows.append(line.split(separator));
        return rows;
    }

    // Doubles the quote character inside the name, e.g. Spare "Ü" becomes "Spare ""Ü""" and a
    // backtick in a MariaDB name becomes two.
    QString quoted(const QString &name) const
    {
        const QString q = engine() == Engine::MariaDB ? QStringLiteral("`") : QStringLiteral("\"");
        return q + QString(name).replace(q, q + q) + q;
    }

    // A table's name for the test's own statements and for the designer.
    QString table(const QString &name) const
    {
        // Only PostgreSQL sets m_schema; the other engines use the bare quoted name in the
        // connected database.
        return m_schema.isEmpty() ? quoted(name) : m_schema + "." + quoted(name);
    }
    // The designer gets the name unquoted, e.g. "change_4321_2.holder" on PostgreSQL.
    QString designerName(const QString &name) const { return m_schema.isEmpty() ? name : m_schema + "." + name; }

    // The view reads the key only: PostgreSQL refuses to change the type of a column that a view reads.
    void createFixture()
    {
        QString sql;
        // %1 is the table, %2 and %3 the engine's byte literals for rows 1 and 3, %4 the child
        // table. Row 2 is null in every column but id, and the child rows point at holders 1 and
        // 3.
        const QString rows =
            QStringLiteral("insert into %1 values (1, 'Zoë „ünï\" 日本', 12345678901234567890.1234567890, "
                           "'2021-03-04 05:06:07.123456', %2, 42, 'a'), (2, NULL, NULL, NULL, NULL, NULL, NULL), "
                           "(3, 'it''s', -0.0000000001, '1999-12-31 23:59:59.999999', %3, -7, 'c');\n"
                           "insert into %4 values (10, 1, 'x'), (11, 3, 'y');\n");
        switch (engine()) {
        case Engine::SQLite:
            // The trigger exists before the insert, so log holds three rows and the view, which
            // skips id 2, counts two.
            sql = "create table holder (id integer primary key, note varchar(30), amount decimal(30,10), "
                  "stamp timestamp, data blob, qty integer, spare varchar(10));\n"
                  "create table child (id integer primary key, holder_id integer references holder(id), "
                  "what varchar(10));\n"
                  "create table log (id integer, at text);\n"
                  "create index holder_note on holder(note);\n"
                  "create trigger holder_log after insert on holder begin insert into log values (new.id, 'in'); "
                  "end;\n"
                  "create view holder_view as select id from holder where id <> 2;\n" +
                  rows.arg("holder", "x'00ff10'", "x''", "child");
            break;
        case Engine::PostgreSQL:
            // Every object lives in the test's own schema, and the byte values are written as
            // bytea hex literals.
            sql = QStringLiteral(
                      "create table %1.holder (id integer primary key, note varchar(30), amount numeric(30,10), "
                      "stamp timestamp(6), data bytea, qty integer, spare varchar(10));\n"
                      "create table %1.child (id integer primary key, holder_id integer references %1.holder(id), "
                      "what varchar(10));\n"
                      "create table %1.log (id integer, at text);\n"
                      "create index holder_note on %1.holder(note);\n"
                      "create function %1.holder_log() returns trigger language plpgsql as "
                      "$$begin insert into %1.log values (new.id, 'in'); return new; end$$;\n"
                      "create trigger holder_log after insert on %1.holder for each row execute function "
                      "%1.holder_log();\n"
                      "create view %1.holder_view as select id from %1.holder where id <> 2;\n")
                      .arg(m_schema) +
                  rows.arg(m_schema + ".holder", "'\\x00ff10'::bytea", "'\\x'::bytea", m_schema + ".child");
            break;
        case Engine::MariaDB:
            // A collation of the column's own, which a MODIFY that leaves it out replaces with the table's.
            sql = "create table holder (id int primary key, note varchar(30) collate utf8mb4_bin, "
                  "amount decimal(30,10), stamp datetime(6), data blob, qty int, spare varchar(10));\n"
                  "create table child (id int primary key, holder_id int, what varchar(10), "
                  "foreign key (holder_id) references holder(id));\n"
                  "create table log (id int, at text);\n"
                  "create index holder_note on holder(note);\n"
                  "create trigger holder_log after insert on holder for each row insert into log values "
                  "(new.id, 'in');\n"
                  "create view holder_view as select id from holder where id <> 2;\n" +
                  rows.arg("holder", "x'00ff10'", "x''", "child");
            break;
        }
        // Runs the whole fixture in one client call that must succeed.
        client(sql);
    }

    // The columns of a table with their declared types, from the server's catalogue.
    QList<QStringList> columnsOf(const QString &name)
    {
        // Each result row holds the column name and its declared type, plus the collation on
        // MariaDB; only MariaDB gives a third field, which the collation check depends on.
        switch (engine()) {
        case Engine::SQLite:
            return client("select name, type from pragma_table_info('" + name + "') order by cid;");
        case Engine::PostgreSQL:
            // format_type shows the declared size, e.g. numeric(30,10). The quoted name sits
            // inside a string literal for the regclass cast, so its single quotes are doubled.
            return client("select attname, format_type(atttypid, atttypmod) from pg_attribute where attrelid = '" +
                          m_schema + "." + quoted(name).replace("'", "''") +
                          "'::regclass and attnum > 0 and not attisdropped order by attnum;");
        case Engine::MariaDB:
            return client("select column_name, column_type, collation_name from information_schema.columns where "
                          "table_schema = "
                          "database() and table_name = '" +
                          name + "' order by ordinal_position;");
        }
        // Reached only if the switch matches no engine.
        return {};
    }

    // Every column's values in the order of the key, as the client prints them; bytes in hexadecimal.
    QMap<QString, QStringList> rowsOf(const QString &name)
    {
        // Builds one select over every column in catalogue order; the result maps each column name
        // to its values in id order, e.g. "id" to 1, 2, 3.
        QStringList names;
        QStringList expressions;
        for (const QStringList &column : columnsOf(name)) {
            names.append(column[0]);
            const QString bytes = engine() == Engine::SQLite ? "quote(%1)" : "hex(%1)";
            // Bytes are read through quote() on SQLite and hex() on MariaDB so they print as text;
            // PostgreSQL prints bytea as text itself.
            expressions.append(column[0] == QLatin1String("data") && engine() != Engine::PostgreSQL
                                   ? bytes.arg(quoted(column[0]))
                                   : quoted(column[0]));
        }
        QMap<QString, QStringList> values;
        // Rows with id 100 and above are left out, so only the three fixture rows are compared.
        for (const QStringList &row :
             client("select " + expressions.join(", ") + " from " + table(name) + " where id < 100 order by id;")) {
            EXPECT_EQ(row.size(), names.size());
            // Bounded by both sizes, so a row with too few fields adds a failure above instead of
            // reading past its end.
            for (int i = 0; i < names.size() && i < row.size(); ++i)
                values[names[i]].append(normalised(row[i]));
        }
        return values;
    }

    // The index, trigger, foreign key and view that hang on the table, named for the table "holder", and
    // the rows the view and the trigger's log show.
    QStringList objectsOf(const QString &name)
    {
        // Each line reads like "index holder_note holder" or "log 3", sorted by the query, so two
        // snapshots compare line by line.
        QString sql;
        switch (engine()) {
        case Engine::SQLite:
            sql = "select type || ' ' || name || ' ' || tbl_name from sqlite_master where name not like 'sqlite_%' "
                  "union all select 'fk ' || \"table\" || ' ' || \"from\" || ' ' || \"to\" from "
                  "pragma_foreign_key_list('child') "
                  "union all select 'view ' || count(*) from holder_view "
                  "union all select 'log ' || count(*) from log order by 1;";
            break;
        case Engine::PostgreSQL:
            sql = QStringLiteral(
                      "select 'index ' || indexname || ' ' || tablename from pg_indexes where schemaname = '%1' "
                      "union all select 'trigger ' || tgname || ' ' || c.relname from pg_trigger t join pg_class c "
                      "on c.oid = t.tgrelid where not tgisinternal and c.relnamespace = '%1'::regnamespace "
                      "union all select 'fk ' || conname || ' ' || c.relname from pg_constraint k join pg_class c "
                      "on c.oid = k.confrelid where contype = 'f' and connamespace = '%1'::regnamespace "
                      "union all select 'view ' || count(*) from %1.holder_view "
                      "union all select 'log ' || count(*) from %1.log order by 1;")
                      .arg(m_schema);
            break;
        case Engine::MariaDB:
            sql = "select concat('index ', index_name, ' ', table_name) from information_schema.statistics where "
                  "table_schema = database() "
                  "union all select concat('trigger ', trigger_name, ' ', event_object_table) from "
                  "information_schema.triggers where trigger_schema = database() "
                  "union all select concat('fk ', constraint_name, ' ', referenced_table_name) from "
                  "information_schema.referential_constraints where constraint_schema = database() "
                  "union all select concat('view ', count(*)) from holder_view "
                  "union all select concat('log ', count(*)) from log order by 1;";
            break;
        }
        QStringList objects;
        for (const QStringList &row : client(sql))
            objects.append(row.join(u' ').replace(name, "holder"));
        return objects;
    }

    // The SQLite database file; set for every engine but read only by the SQLite client.
    QString m_file;
    // Set only on PostgreSQL; the helpers decide by its emptiness whether to qualify names.
    QString m_schema;
    // Set only on MariaDB, where it is also written into m_maria so the client logs into it.
    QString m_database;
    TestDatabases::PgServer m_pg;
    TestDatabases::MariaDbServer m_maria;
};

// The order matters: the server and names are settled first, then the fixture and the snapshots,
// then the designer's script, the comparisons, the trigger and key checks and the cleanup.
TEST_P(TableDesignerChangeTest, KeepsTheRowsAndWhatHangsOnTheTable)
{
    const ChangeCase &c = changeCases()[GetParam().change];
    const Outcome outcome = c.outcomes[int(engine())];
    // The process id and case index, e.g. pid 4321 and case 2 give "4321_2", so parallel runs and
    // cases get separate schemas or databases.
    const QString tag = QStringLiteral("%1_%2").arg(QCoreApplication::applicationPid()).arg(GetParam().change);
    QString connectionString;
    TADOConnection connection;
    m_file = m_dir.file("change.db");
    switch (engine()) {
    case Engine::SQLite:
        connectionString = TestDatabases::sqliteOdbcString(m_file);
        break;
    case Engine::PostgreSQL: {
        TEVRANDI_REQUIRE_POSTGRES(server);
        m_pg = server;
        m_schema = "change_" + tag;
        connectionString = TestDatabases::postgresOdbcString(server);
        connection.setConnectionString(connectionString);
        // Dropping first clears any leftover schema from an earlier run with the same tag.
        run(connection, {"drop schema if exists " + m_schema + " cascade", "create schema " + m_schema});
        break;
    }
    case Engine::MariaDB: {
        TEVRANDI_REQUIRE_MARIADB(server);
        m_maria = server;
        m_database = "change_" + tag;
        connection.setConnectionString(TestDatabases::mariadbOdbcString(server));
        run(connection, {"drop database if exists " + m_database, "create database " + m_database});
        // The first connection only creates the database; the designer's connection and the client
        // then both log into the new database through m_maria.
        connection.close();
        m_maria.database = m_database;
        connectionString = TestDatabases::mariadbOdbcString(m_maria);
        break;
    }
    }
    createFixture();
    const QList<QStringList> columnsBefore = columnsOf("holder");
    const QMap<QString, QStringList> before = rowsOf("holder");
    const QStringList objectsBefore = objectsOf("holder");
    // Guards the fixture itself, so a later mismatch comes from the change and not from the setup.
    ASSERT_EQ(before.value("id").join(u' ').toStdString(), "1 2 3");
    ASSERT_EQ(columnsBefore.size(), Columns.size());

    // Reopened on the final connection string, which on MariaDB points at the test's own database.
    connection.close();
    connection.setConnectionString(connectionString);
    connection.open();
    // The lambda holds a reference to connection, which lives until the end of the test and so
    // outlives the form.
    TestServices::get().answers.paneConnection = [&connection] { return &connection; };
    TTabForm form;
    form.AlterTable(designerName("holder"));
    c.edit(form.Design);
    const QString script = form.BuildScript();
    // An empty script is accepted only when the designer refuses or on SQLite.
    ASSERT_FALSE(script.isEmpty() && outcome != Outcome::Refused && engine() != Engine::SQLite);
    // A refused change is not checked for warnings.
    if (outcome != Outcome::Refused) {
        EXPECT_EQ(!form.Design.warning().isEmpty(), c.warnsOn.contains(engine()))
            << form.Design.warning().toStdString();
    }

    switch (outcome) {
    case Outcome::Refused:
        EXPECT_FALSE(form.Design.refusal().isEmpty());
        // A refused change must carry a refusal text and make GenerateClick throw.
        EXPECT_THROW(form.GenerateClick(), std::exception);
        break;
    case Outcome::Declined: {
        bool asked = false;
        // The comma operator records that the question was asked and then answers no.
        TestServices::get().answers.confirm = [&asked](const QString &) { return asked = true, false; };
        form.GenerateClick();
        EXPECT_TRUE(asked);
        EXPECT_TRUE(form.SQLScript.isEmpty());
        EXPECT_NE(form.result(), QDialog::Accepted);
        break;
    }
    case Outcome::Kept:
    case Outcome::Fails: {
        EXPECT_TRUE(form.Design.refusal().isEmpty()) << form.Design.refusal().toStdString();
        bool failed = false;
        TADOQuery query;
        query.setConnection(&connection);
        // The script runs piece by piece on the designer's connection and stops at the first
        // statement that throws; a throw counts as an error only when the change should be kept.
        for (const ScriptPiece &piece : ScriptSplitter::split(script, QStringLiteral(";"))) {
            if (piece.text.trimmed().isEmpty())
                continue;
            query.setSql(piece.text);
            try {
                query.ExecSQL();
            } catch (const std::exception &error) {
                failed = true;
                if (outcome == Outcome::Kept)
                    ADD_FAILURE() << piece.text.toStdString() << ": " << error.what();
                break;
            }
        }
        EXPECT_EQ(failed, outcome == Outcome::Fails) << script.toStdString();
        break;
    }
    }
    connection.close();

    // Only a kept change can have renamed the table.
    const QString tableAfter = outcome == Outcome::Kept ? c.tableAfter : QStringLiteral("holder");
    const QMap<QString, QStringList> after = rowsOf(tableAfter);
    // Any outcome but Kept must leave the catalogue and the rows exactly as they were.
    if (outcome != Outcome::Kept) {
        EXPECT_EQ(shown(columnsOf("holder")), shown(columnsBefore));
        EXPECT_EQ(shown(after), shown(before));
    } else {
        QStringList names;
        // Each expected column is compared with its source, e.g. "Spare \"Ü\"=spare" checks
        // after["Spare \"Ü\""] against before["spare"], and plain "note" checks note against
        // itself.
        for (const QString &column : c.columnsAfter) {
            const QString name = column.section(u'=', 0, 0);
            names.append(name);
            if (name == c.added)
                EXPECT_EQ(after.value(name).join(" | ").toStdString(),
                          QStringList(3, c.addedValue).join(" | ").toStdString())
                    << name.toStdString();
            else
                EXPECT_EQ(after.value(name).join(" | ").toStdString(),
                          before.value(column.section(u'=', -1)).join(" | ").toStdString())
                    << name.toStdString();
        }
        // QMap keys come back sorted, so the expected names are sorted too before the lists are
        // compared.
        names.sort();
        EXPECT_EQ(after.keys().join(", ").toStdString(), names.join(", ").toStdString());
        // A new type or size shows in the catalogue; a collation stays.
        const QList<QStringList> catalogue = columnsOf(tableAfter);
        for (const QStringList &column : catalogue) {
            const int index =
                c.columnsAfter.indexOf(QRegularExpression("^" + QRegularExpression::escape(column[0]) + "(=.*)?$"));
            const QString origin = index < 0 ? QString() : c.columnsAfter[index].section(u'=', -1);
            for (const QStringList &was : columnsBefore) {
                if (was[0] == origin && was.size() > 2 && was[2] != "NULL") {
                    EXPECT_EQ(column.value(2).toStdString(), was[2].toStdString()) << column[0].toStdString();
                }
            }
        }
        // Checks the catalogue only for columns whose two cells from TypeColumn on differ from the
        // loaded state; added columns have no origin in Columns and are skipped.
        for (int row = 1; row < form.Design.rowCount(); ++row) {
            const QString name = form.Design.cell(row, TableDesign::NameColumn);
            // The loaded rows follow the fixture's column order.
            const int saved = Columns.indexOf(form.Design.originOf(row));
            if (saved < 0 || form.Design.CompareGrid[saved + 1].mid(TableDesign::TypeColumn, 2) ==
                                 form.Design.TableGrid[row].mid(TableDesign::TypeColumn, 2))
                continue;
            const QString length = form.Design.cell(row, TableDesign::LengthColumn);
            // E.g. length "60" expects "(60)" in "character varying(60)", and "34,12" expects
            // "(34,12)"; without a length the lowercased type, e.g. "bigint", must appear.
            const QString expected =
                length.isEmpty() ? form.Design.cell(row, TableDesign::TypeColumn).toLower() : "(" + length + ")";
            for (const QStringList &column : catalogue) {
                if (column[0] == name) {
                    EXPECT_TRUE(column[1].toLower().contains(expected)) << column[1].toStdString();
                }
            }
        }
    }
    // Checked for every outcome: the index, trigger, foreign key, view count and log count must
    // match the first snapshot.
    EXPECT_EQ(objectsOf(tableAfter).join(u'\n').toStdString(), objectsBefore.join(u'\n').toStdString());

    // The trigger still fires and the foreign key still holds.
    client("insert into " + table(tableAfter) + " (id) values (100);");
    EXPECT_EQ(shown(client("select count(*) from " + (m_schema.isEmpty() ? QString() : m_schema + ".") + "log;")), "4");
    client(QString(engine() == Engine::SQLite ? "pragma foreign_keys = on;\n" : "") + "insert into " +
               (m_schema.isEmpty() ? QString() : m_schema + ".") + "child values (12, 999, 'z');",
           true);

    // Drops the schema or database the test made; SQLite's file stays in the fixture's temporary
    // directory.
    if (engine() == Engine::PostgreSQL)
        client("drop schema " + m_schema + " cascade;");
    else if (engine() == Engine::MariaDB)
        client("drop database " + m_database + ";");
}

// Engine-major order: the three engines times the sixteen cases make forty-eight tests.
std::vector<Param> allParams()
{
    std::vector<Param> params;
    for (Engine engine : {Engine::SQLite, Engine::PostgreSQL, Engine::MariaDB}) {
        for (int change = 0; change < changeCases().size(); ++change)
            params.push_back({engine, change});
    }
    return params;
}

// paramName turns each parameter into a name such as the engine's name, an underscore and
// DropColumn.
INSTANTIATE_TEST_SUITE_P(Engines, TableDesignerChangeTest, testing::ValuesIn(allParams()), paramName);

} // namespace
