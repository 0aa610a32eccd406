/*
 * Round-trip tests for the DDL script wizard on SQLite, PostgreSQL and MariaDB. A schema is made
 * in a source database, a QTreeWidget shaped like the connections pane is filled with its objects,
 * TWzdDDLForm generates a script from it, and runScript plays that script statement by statement
 * into an empty target. Each server's own client prints both catalogues, and the two must be
 * equal. Before that, checks on substrings make sure the source catalogue really holds the
 * features under test. The server tests make and drop their own databases through an admin
 * connection, and the last cases load real install scripts found on the machine.
 */
#include "connections/schema/SchemaCategories.h"
#include "connections/tree/TConnectCenter.h"
#include "connections/wizards/DdlScript.h"
#include "connections/wizards/TCheckedTreeView.h"
#include "connections/wizards/TWzdDDLForm.h"
#include "platform/ado/OdbcDriverFamily.h"
#include "platform/ado/TADOConnection.h"
#include "platform/ado/TADOQuery.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestDatabases.h"
#include "workbench/sqlform/ScriptSplitter.h"

#include <QCoreApplication>
#include <QFile>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// A schema with every kind of object the DDL script wizard writes goes through its script into an empty
// database; the server's own tools then show the same catalogue on both sides.

void run(TADOConnection &connection, const QStringList &statements)
{
    // One query object serves every statement in the list, in order. The statements are plain
    // setup SQL and are run as they are.
    TADOQuery query;
    query.setConnection(&connection);
    for (const QString &sql : statements) {
        query.setSql(sql);
        query.ExecSQL();
    }
}

// The script is cut at ';' by the same splitter and dialect the SQL form uses, so semicolons
// inside routine bodies and quotes do not split a statement.
void runScript(TADOConnection &connection, const QString &script)
{
    TADOQuery query;
    query.setConnection(&connection);
    const SqlDialect dialect = SqlDialect::forFamily(connection.driverFamily().kind);
    for (const ScriptPiece &piece : ScriptSplitter::split(script, QStringLiteral(";"), dialect)) {
        // Comment lines before a statement name the ticked nodes that are no objects; those inside a routine's
        // body are its own.
        QStringList lines = piece.text.split(u'\n');
        // Only the lines at the start of a piece are dropped. "-- Functions\n\ncreate …" becomes
        // "create …", while a "--" line after the first statement line stays.
        while (!lines.isEmpty() && (lines.front().startsWith(QLatin1String("--")) || lines.front().trimmed().isEmpty()))
            lines.removeFirst();
        const QString sql = lines.join(u'\n').trimmed();
        if (sql.isEmpty())
            continue;
        query.setSql(sql);
        // A failing statement is a fatal failure, which returns from this helper and skips the
        // remaining pieces. The failure message carries the statement.
        ASSERT_NO_THROW(query.ExecSQL()) << sql.toStdString();
    }
}

// Runs a command-line tool and returns its standard output. With no environment given, QProcess
// inherits the test's own environment.
QString output(const QString &program, const QStringList &arguments, const QProcessEnvironment &environment = {})
{
    QProcess process;
    if (!environment.isEmpty())
        process.setProcessEnvironment(environment);
    process.start(program, arguments);
    // A timeout or a nonzero exit records a failure, with standard error as the message. Standard
    // output is still returned, so the caller's comparison then fails too.
    EXPECT_TRUE(process.waitForFinished(60000)) << program.toStdString();
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Objects of other groups as the pane lists them: the group's caption, and owner, name and table of each.
using Others = QList<std::pair<QString, DdlScript::Listed>>;

// The wizard on a pane tree of one connection: its tables and views, given in the wrong order on purpose, and
// the objects of other groups.
QString wizardScript(TADOConnection &connection, const QStringList &tables, const QStringList &views,
                     const Others &others = {})
{
    // The pane exists only for this call. The wizard is declared after it, so the wizard is
    // destroyed first and its sourceTree lambda never points at a freed tree.
    QTreeWidget pane;
    // Each node carries its caption and an image number under TConnectCenter::ImageRole. Items
    // with a parent are owned by that parent, and the root is owned by the pane.
    const auto node = [](QTreeWidgetItem *parent, const QString &text, int image) {
        auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem;
        item->setText(0, text);
        item->setData(0, TConnectCenter::ImageRole, image);
        return item;
    };
    auto *root = node(nullptr, "source", -1);
    pane.addTopLevelItem(root);
    // The Views group comes before Tables, and the names come in the order the caller gives, so
    // the wizard has to sort out dependencies itself.
    auto *viewGroup = node(root, "Views", 21);
    for (const QString &view : views)
        node(viewGroup, view, 122);
    auto *tableGroup = node(root, "Tables", 173);
    for (const QString &table : tables)
        node(tableGroup, table, 65);
    QHash<QString, QTreeWidgetItem *> groups;
    for (const auto &[caption, listed] : others) {
        const int k = SchemaCategories::indexOfCaption(caption);
        // A reference into the hash: on the first use of a caption the entry is null, and the
        // group node is made and stored in it. Later objects of that caption reuse it.
        QTreeWidgetItem *&group = groups[caption];
        if (!group)
            group = node(root, caption, SchemaCategories::groupIcon(k));
        // The item text is owner.name, or just the name when the owner is empty, as with MariaDB.
        // OwnerRole and NameRole are always set, and TableRole only for objects that belong to a
        // table, such as triggers.
        QTreeWidgetItem *item = node(group, listed.owner.isEmpty() ? listed.name : listed.owner + '.' + listed.name,
                                     SchemaCategories::itemImage(k));
        item->setData(0, TConnectCenter::OwnerRole, listed.owner);
        item->setData(0, TConnectCenter::NameRole, listed.name);
        if (!listed.table.isEmpty())
            item->setData(0, TConnectCenter::TableRole, listed.table);
    }
    TWzdDDLForm wizard;
    // Every connection the wizard asks for resolves to the one source connection, whatever name it
    // passes.
    wizard.sourceTree = [&pane] { return &pane; };
    wizard.connectionFor = [&connection](const QString &) { return &connection; };
    wizard.show();
    // The click generates the script into SQLMemo, whose text is the result.
    QTest::mouseClick(wizard.GenerateBtn, Qt::LeftButton);
    return wizard.SQLMemo->toPlainText();
}

// Makes the schema in the source database, and the wizard's script of it in the target; the script.
QString roundTrip(const QString &sourceString, const QString &targetString, const QStringList &schema,
                  const QStringList &tables, const QStringList &views, const Others &others = {})
{
    // The source gets the schema before the wizard reads it. The target is opened only afterwards
    // and receives nothing but the script.
    TADOConnection source;
    source.setConnectionString(sourceString);
    source.open();
    run(source, schema);
    const QString script = wizardScript(source, tables, views, others);
    TADOConnection target;
    target.setConnectionString(targetString);
    target.open();
    runScript(target, script);
    return script;
}

// The SQLite schema covers quoted names with spaces, defaults, named unique and check constraints,
// foreign actions, a descending index, a unique index whose name contains a quote, views that read
// views, a trigger, an escaped quote in a default, and an FTS5 virtual table.
const QStringList sqliteSchema{
    "create table \"Cust omers\" (id integer primary key autoincrement, name text not null default 'anon', "
    "code varchar(10) constraint uq_code unique, credit numeric(10,2) default 0 check (credit >= 0), "
    "created text default CURRENT_TIMESTAMP)",
    "create table orders (id integer primary key, customer_id integer not null constraint fk_cust references "
    "\"Cust omers\"(id) on delete cascade on update set null, total real constraint positive check (total > 0), "
    "\"MixedCase\" text collate nocase)",
    "create index ix_orders_total on orders(total desc)",
    "create unique index \"ux it's\" on orders(customer_id, \"MixedCase\")",
    "create view big_orders as select * from orders where total > 100",
    "create view big_customers as select c.name from \"Cust omers\" c join big_orders o on o.customer_id = c.id",
    "create trigger orders_touch after update on orders begin update orders set total = total where id = new.id; "
    "end",
    "create table notes (id integer primary key autoincrement, body text default 'a''b', order_id integer "
    "references orders(id) on delete cascade)",
    "create virtual table docs using fts5(title, body)",
};

TEST(DdlRoundTrip, SqliteSchemaComesBackTheSame)
{
    TempDir dir;
    // The shadow tables FTS5 keeps its index in are listed too: the virtual table makes them again.
    const QString script = roundTrip(TestDatabases::sqliteOdbcString(dir.file("source.db")),
                                     TestDatabases::sqliteOdbcString(dir.file("target.db")), sqliteSchema,
                                     {"orders", "docs_config", "docs", "docs_data", "docs_idx", "docs_content",
                                      "docs_docsize", "notes", "Cust omers"},
                                     {"big_customers", "big_orders"});
    // Neither the shadow tables nor any statement naming them may appear in the script, although
    // all of them are ticked in the pane.
    EXPECT_EQ(script.count("docs_"), 0) << script.toStdString();
    // orders is listed first, but it references "Cust omers", so that table must come first in the
    // script. In the same way, big_customers reads big_orders.
    EXPECT_LT(script.indexOf("\"Cust omers\" ("), script.indexOf("TABLE orders")) << script.toStdString();
    EXPECT_LT(script.indexOf("VIEW big_orders"), script.indexOf("VIEW big_customers")) << script.toStdString();

    // Read by SQLite's own shell: every object with the statement that makes it.
    const QString catalogue = "select type, name, tbl_name, sql from sqlite_master order by type, name";
    // The query lists type, name, table and stored SQL, sorted. For the two outputs to match, the
    // script must also make the indexes and the trigger, which appear in no pane group here.
    const QString expected = output("sqlite3", {dir.file("source.db"), catalogue});
    // This keeps the comparison from passing when both outputs are empty.
    EXPECT_TRUE(expected.contains("ux it's")) << expected.toStdString();
    EXPECT_EQ(output("sqlite3", {dir.file("target.db"), catalogue}).toStdString(), expected.toStdString());

    // The tables pop-up's script of one table is the wizard's, every clause kept.
    TADOConnection source;
    source.setConnectionString(TestDatabases::sqliteOdbcString(dir.file("source.db")));
    TADOQuery query;
    query.setConnection(&source);
    query.setSql("select * from notes");
    // GenerateDDL builds from an open query and the table's name. The whole result must appear in
    // the wizard's script.
    const QString single = TWzdDDLForm::GenerateDDL(query, "notes");
    for (const char *part : {"default 'a''b'", "autoincrement", "on delete cascade"})
        EXPECT_TRUE(single.contains(part)) << part << "\n" << single.toStdString();
    EXPECT_TRUE(script.contains(single)) << single.toStdString();
}

// The PostgreSQL schema adds features the server keeps: comments, serial and identity columns,
// enum, domain and composite types, generated stored columns, collations, storage parameters,
// unlogged, inherited and partitioned tables, triggers, SQL and PL/pgSQL routines, a procedure,
// check options, and a materialized view with an index.
const QStringList postgresSchema{
    "create table \"Cust omers\" (id serial primary key, name text not null default 'anon', "
    "code varchar(10) constraint uq_code unique, credit numeric(10,2) default 0 check (credit >= 0), "
    "created timestamp(3) default now())",
    "comment on table \"Cust omers\" is 'who buys'",
    "comment on column \"Cust omers\".name is 'it''s the display name'",
    "create table orders (id bigint generated by default as identity primary key, customer_id integer not null "
    "constraint fk_cust references \"Cust omers\"(id) on delete cascade on update set null, total numeric "
    "constraint positive check (total > 0), \"MixedCase\" text, parent bigint references orders(id))",
    "create table \"Ordered\" (id integer, counter bigserial, constraint \"Ordered pk\" primary key (id))",
    "create index ix_orders_total on orders(total desc)",
    "create unique index \"ux it's\" on orders(customer_id, lower(\"MixedCase\"))",
    "create view big_orders as select * from orders where total > 100",
    "create view big_customers as select c.name from \"Cust omers\" c join big_orders o on o.customer_id = c.id",
    // Types the columns use, in a schema of their own.
    "create schema shop",
    "create type shop.mood as enum ('sad', 'ok', 'it''s fine')",
    "create domain shop.posint as integer default 1 not null constraint posint_positive check (value > 0)",
    "create type shop.pair as (a text, b shop.posint)",
    "comment on type shop.mood is 'how it went'",
    "create function shop.is_even(n integer) returns boolean language sql immutable as 'select n % 2 = 0'",
    "create table shop.orders (id integer generated always as identity (start with 100 increment by 5) primary key, "
    "feeling shop.mood default 'ok', feelings shop.mood[], qty shop.posint, code text collate \"C\", "
    "made timestamptz default now(), twice integer generated always as (qty * 2) stored, "
    "constraint even_qty check (shop.is_even(qty)))",
    "create table shop.lines (order_id integer references shop.orders(id) on delete cascade on update restrict, "
    "item text) with (fillfactor=70)",
    "create unlogged table shop.scratch (x integer, p shop.pair)",
    "create table shop.base_log (id integer, note text not null, constraint note_set check (note <> ''))",
    "create table shop.child_log (extra integer) inherits (shop.base_log)",
    "create table shop.measure (id integer, at date not null, v numeric, primary key (id, at)) partition by range (at)",
    "create table shop.measure_2024 partition of shop.measure for values from ('2024-01-01') to ('2025-01-01')",
    "create table shop.measure_rest partition of shop.measure default",
    "create index measure_v on shop.measure (v)",
    "create function shop.touch() returns trigger language plpgsql as $$begin new.made := now(); return new; end$$",
    "create trigger orders_touch before update on shop.orders for each row execute function shop.touch()",
    "create trigger measure_touch before insert on shop.measure for each row execute function shop.touch()",
    "create function shop.order_count() returns bigint language sql begin atomic select count(*) from shop.orders; "
    "end",
    "create function shop.sad_orders() returns setof shop.orders language sql as "
    "'select * from shop.orders where feeling = ''sad'''",
    "create procedure shop.clear_scratch() language sql as 'delete from shop.scratch'",
    "create view shop.cheap as select * from shop.lines where item < 'm' with local check option",
    "create materialized view shop.order_totals as select feeling, count(*) as n from shop.orders group by feeling",
    "create index order_totals_n on shop.order_totals (n)",
    "create view shop.sad_count as select count(*) as n from shop.sad_orders()",
    // Columns whose names nobody reads: a later branch of a union, a subquery among the columns.
    "create view shop.feelings as select s.f, (select 'x' from shop.scratch limit 1) as x from (select 'sad'::text "
    "as f union all select 'ok') s where exists (select 1 from shop.lines)",
};

TEST(DdlRoundTrip, PostgresSchemaComesBackTheSame)
{
    TEVRANDI_REQUIRE_POSTGRES(server);
    // Suffixing the database names with the process id keeps two runs on one server from using the
    // same databases.
    const QString suffix = QString::number(QCoreApplication::applicationPid());
    TestDatabases::PgServer from = server, to = server;
    from.database = "ddl_from_" + suffix;
    to.database = "ddl_to_" + suffix;
    TADOConnection admin;
    admin.setConnectionString(TestDatabases::postgresOdbcString(server));
    admin.open();
    // Each database is dropped if it exists and made anew, so both start empty.
    for (const QString &database : {from.database, to.database})
        run(admin, {"drop database if exists " + database, "create database " + database});

    // As the pane lists them: partitions and children before their parents, views before the views they read.
    const QStringList tables{
        "orders",       "Ordered",           "Cust omers",     "shop.lines",    "shop.measure_rest",
        "shop.measure", "shop.measure_2024", "shop.child_log", "shop.base_log", "shop.orders",
        "shop.scratch"};
    const QStringList views{"shop.feelings", "shop.sad_count", "shop.order_totals",
                            "shop.cheap",    "big_customers",  "big_orders"};
    // Routines are listed with their argument types, as the pane shows them. measure_touch appears
    // twice, once for measure and once for measure_2024, each with its own table in TableRole.
    const Others others{{"User defined", {"shop", "mood", {}}},
                        {"Functions", {"shop", "touch()", {}}},
                        {"Functions", {"shop", "sad_orders()", {}}},
                        {"Functions", {"shop", "order_count()", {}}},
                        {"Functions", {"shop", "is_even(integer)", {}}},
                        {"Procedures", {"shop", "clear_scratch()", {}}},
                        {"Triggers", {"shop", "orders_touch", "orders"}},
                        {"Triggers", {"shop", "measure_touch", "measure"}},
                        {"Triggers", {"shop", "measure_touch", "measure_2024"}}};
    const QString script = roundTrip(TestDatabases::postgresOdbcString(from), TestDatabases::postgresOdbcString(to),
                                     postgresSchema, tables, views, others);
    // Tables of the default schema appear qualified as public. in the script, and the referenced
    // table still comes first.
    EXPECT_LT(script.indexOf("\"Cust omers\" ("), script.indexOf("public.orders (")) << script.toStdString();

    // Read by PostgreSQL's own dump: the whole catalogue of each database as statements.
    const auto dump = [&](const QString &database) {
        const QString text =
            output("pg_dump", QStringList{"--schema-only"} + TestDatabases::clientLogin(server, database),
                   TestDatabases::clientEnvironment(server));
        // pg_dump guards its output with a random key of each run.
        QStringList lines = text.split(u'\n');
        // The match is case-sensitive, so the dump's upper-case ON UPDATE RESTRICT of shop.lines
        // stays in the compared text.
        lines.removeIf([](const QString &line) { return line.contains(QLatin1String("restrict ")); });
        return lines.join(u'\n');
    };
    const QString expected = dump(from.database);
    // Each part must already be in the source dump, so the final equality cannot pass on a dump
    // that lost these features.
    for (const char *part : {"ON DELETE CASCADE",
                             "nextval",
                             "uq_code",
                             "ux it's",
                             "CREATE VIEW public.big_customers",
                             "who buys",
                             "GENERATED BY DEFAULT AS IDENTITY",
                             "CREATE TYPE shop.mood AS ENUM",
                             "CREATE DOMAIN shop.posint",
                             "START WITH 100",
                             "INCREMENT BY 5",
                             "COLLATE pg_catalog.\"C\"",
                             "INHERITS (shop.base_log)",
                             "PARTITION BY RANGE",
                             "ATTACH PARTITION shop.measure_2024",
                             "CREATE UNLOGGED TABLE",
                             "fillfactor='70'",
                             "WITH LOCAL CHECK OPTION",
                             "CREATE MATERIALIZED VIEW shop.order_totals",
                             "CREATE TRIGGER orders_touch",
                             "CREATE PROCEDURE shop.clear_scratch",
                             "BEGIN ATOMIC",
                             "how it went"})
        EXPECT_TRUE(expected.contains(part)) << part;
    // The whole schema-only dumps must be equal line for line. On failure the script is printed.
    EXPECT_EQ(dump(to.database).toStdString(), expected.toStdString()) << script.toStdString();

    // The tables pop-up's script of one table is the wizard's, every clause kept.
    TADOConnection source;
    source.setConnectionString(TestDatabases::postgresOdbcString(from));
    TADOQuery query;
    query.setConnection(&source);
    query.setSql("select * from \"Cust omers\"");
    // The single-table script keeps the serial default, the function default, the numeric size and
    // the check constraint.
    const QString single = TWzdDDLForm::GenerateDDL(query, "Cust omers");
    for (const char *part : {"nextval", "now()", "numeric(10,2)", "CHECK ((credit"})
        EXPECT_TRUE(single.contains(part)) << part << "\n" << single.toStdString();
    query.setSql("select * from shop.orders");
    // The generated column keeps its expression and STORED.
    EXPECT_TRUE(TWzdDDLForm::GenerateDDL(query, "shop.orders").contains(" * 2)) STORED"));
    query.setSql("select * from orders");
    const QString orders = TWzdDDLForm::GenerateDDL(query, "orders");
    // The foreign key keeps both actions, written as ON UPDATE SET NULL before ON DELETE CASCADE.
    // total was declared as plain numeric and must not gain a precision.
    EXPECT_TRUE(orders.contains("ON UPDATE SET NULL ON DELETE CASCADE")) << orders.toStdString();
    EXPECT_TRUE(orders.contains("total numeric") && !orders.contains("numeric(")) << orders.toStdString();
    source.close();
    // The drops run only when no fatal assertion ended the test earlier.
    for (const QString &database : {from.database, to.database})
        run(admin, {"drop database " + database});
}

// The first installed script of an extension that is not ours, pg_partman's: its tables, view, type and routines,
// made from the script itself as ordinary objects of a schema.
QString partmanScript()
{
    // The folders are tried in order, and the first readable file wins. @extschema@ is replaced by
    // partman, so every object goes into that schema.
    for (const QString &folder : {"/usr/share/postgresql/15/extension", "/usr/share/postgresql/16/extension"}) {
        QFile file(folder + "/pg_partman--4.7.2.sql");
        if (file.open(QIODevice::ReadOnly)) {
            QString text = QString::fromUtf8(file.readAll()).replace("@extschema@", "partman");
            // Only an extension's own script may mark its tables for dumps.
            text.remove(QRegularExpression("^SELECT pg_catalog.pg_extension_config_dump[^\n]*\n",
                                           QRegularExpression::MultilineOption));
            // The script names some of its objects without the schema, as CREATE EXTENSION's search path allows.
            return "create schema partman;\nset search_path = partman, public;\n" + text;
        }
    }
    // An empty result means no install script was found, and the test turns that into a fatal
    // failure.
    return {};
}

TEST(DdlRoundTrip, PostgresExtensionObjectsComeBackTheSame)
{
    TEVRANDI_REQUIRE_POSTGRES(server);
    const QString install = partmanScript();
    // Without the install script there is nothing to load, so the test stops here.
    ASSERT_FALSE(install.isEmpty()) << "postgresql-15-partman is not installed";
    const QString suffix = QString::number(QCoreApplication::applicationPid());
    TestDatabases::PgServer from = server, to = server;
    from.database = "ddl_ext_from_" + suffix;
    to.database = "ddl_ext_to_" + suffix;
    TADOConnection admin;
    admin.setConnectionString(TestDatabases::postgresOdbcString(server));
    admin.open();
    for (const QString &database : {from.database, to.database})
        run(admin, {"drop database if exists " + database, "create database " + database});
    const QProcessEnvironment environment = TestDatabases::clientEnvironment(server);
    bool ok = false;
    // The script goes to psql as its input. -q keeps psql quiet, and ON_ERROR_STOP=1 makes it stop
    // at the first failing statement.
    TestDatabases::clientLines(
        "psql", QStringList{"-q", "-v", "ON_ERROR_STOP=1"} + TestDatabases::clientLogin(server, from.database),
        environment, install, &ok);
    ASSERT_TRUE(ok);

    // Everything the pane lists in the schema, routines by signature as it lists them.
    const auto listed = [&](const QString &sql) {
        return TestDatabases::clientLines(
            "psql", QStringList{"-At"} + TestDatabases::clientLogin(server, from.database), environment, sql);
    };
    QStringList tables, views;
    // Tables come in reverse name order, so the wizard cannot rely on the order they were made in.
    for (const QString &name :
         listed("select tablename from pg_tables where schemaname = 'partman' order by tablename desc;"))
        tables.append("partman." + name);
    for (const QString &name : listed("select viewname from pg_views where schemaname = 'partman';"))
        views.append("partman." + name);
    Others others;
    // Each line has the form caption|name(argument types). For "Functions|f(integer)", section 0
    // gives Functions and section('|', 1) gives f(integer).
    for (const QString &line : listed("select case p.prokind when 'p' then 'Procedures' else 'Functions' end || '|' || "
                                      "p.proname || '(' || oidvectortypes(p.proargtypes) || ')' from pg_proc p join "
                                      "pg_namespace n on n.oid = p.pronamespace where n.nspname = 'partman' "
                                      "order by p.proname desc;"))
        others.append({line.section('|', 0, 0), {"partman", line.section('|', 1), {}}});
    // The composite type check_default_table is added by hand under User defined.
    others.append({"User defined", {"partman", "check_default_table", {}}});
    // These guards stop the test when the catalogue queries found too little. The 40 entries
    // include the hand-added type.
    ASSERT_GE(tables.size(), 3);
    ASSERT_GE(others.size(), 40);

    TADOConnection source;
    source.setConnectionString(TestDatabases::postgresOdbcString(from));
    source.open();
    const QString script = wizardScript(source, tables, views, others);
    TADOConnection target;
    target.setConnectionString(TestDatabases::postgresOdbcString(to));
    target.open();
    runScript(target, script);

    // The same filtered schema-only dump as in the test above.
    const auto dump = [&](const QString &database) {
        QStringList lines =
            output("pg_dump", QStringList{"--schema-only"} + TestDatabases::clientLogin(server, database), environment)
                .split(u'\n');
        lines.removeIf([](const QString &line) { return line.contains(QLatin1String("restrict ")); });
        return lines.join(u'\n');
    };
    const QString expected = dump(from.database);
    // The source must hold a deferrable constraint and a gist index among the extension's objects.
    for (const char *part : {"CREATE TABLE partman.part_config", "CREATE VIEW partman.table_privs",
                             "CREATE TYPE partman.check_default_table", "CREATE FUNCTION partman.check_default",
                             "DEFERRABLE INITIALLY DEFERRED", "USING gist"})
        EXPECT_TRUE(expected.contains(part)) << part;
    EXPECT_EQ(dump(to.database).toStdString(), expected.toStdString());
    source.close();
    target.close();
    for (const QString &database : {from.database, to.database})
        run(admin, {"drop database " + database});
}

// The MariaDB schema covers column and table comments, enum and set types with quotes, bit and
// fractional datetime columns, persistent and virtual generated columns, named checks, views three
// levels deep whose names sort against their dependencies, a function, a procedure with an out
// parameter, and a trigger.
const QStringList mariadbSchema{
    "create table `Cust omers` (id int auto_increment primary key, name varchar(40) not null default 'anon' "
    "comment 'it''s the name', price decimal(10,2) default 1.50, kind enum('a','b''c') default 'a', "
    "flags set('x','y'), bits bit(8), stamp datetime(6) default current_timestamp(6), "
    "constraint uq_name unique (name), constraint positive check (price > 0)) comment 'who buys'",
    "create table orders (id int primary key, customer_id int not null, total decimal(12,2), "
    "constraint fk_cust foreign key (customer_id) references `Cust omers`(id) on delete cascade, "
    "index ix_total (total))",
    "create view big_orders as select * from orders where total > 100",
    "create table parts (id int auto_increment primary key, w decimal(8,2) not null, "
    "w2 decimal(9,2) as (w * 2) persistent, label varchar(20) as (concat('p', id)) virtual, "
    "constraint heavy check (w < 1000))",
    "create view zz_base as select id, w from parts",
    "create view aa_top as select id from zz_base where w > 1",
    "create view `top view` as select * from aa_top",
    "create function twice(x int) returns int deterministic return x * 2",
    "create procedure count_parts(out n int) begin select count(*) into n from parts; select n; end",
    "create trigger parts_check before insert on parts for each row begin if new.w < 0 then set new.w = 0; "
    "end if; end",
};

// The text of objects the client shows, with the database's own name taken off the names it qualifies: inside
// the database a name without it means the same. Its other uses read DB; literals and comments stay as they are.
QString withoutDatabase(const QString &text, const QString &database)
{
    // The name is escaped so that characters special to regular expressions in it match literally.
    const QString name = QRegularExpression::escape(database);
    static const QString kept = "'(?:[^'\\\\]|\\\\.|'')*'|\"(?:[^\"\\\\]|\\\\.|\"\")*\"|-- [^\n]*|#[^\n]*|/\\*.*?\\*/";
    // The first alternative is the database name, bare or in backticks, not preceded by a word
    // character, $ or a dot, and in its bare form not followed by a word character or $. A
    // following dot goes in group 1. The second alternative, group 2, is any kept span or
    // backticked identifier. A backticked database name is tried first at the same position.
    const QRegularExpression pattern("(?<![\\w$.])(?:`" + name + "`|" + name + "(?![\\w$]))(\\.)?|(" + kept +
                                         "|`(?:[^`]|``)*`)",
                                     QRegularExpression::DotMatchesEverythingOption);
    QString result;
    qsizetype at = 0;
    for (const QRegularExpressionMatch &match : pattern.globalMatch(text)) {
        // Text between matches is copied. A kept span is copied unchanged, a name without a dot
        // becomes DB, and a name with a dot is dropped together with the dot. With database
        // ddl_from, `ddl_from`.`parts` becomes `parts` and use ddl_from becomes use DB.
        result += QStringView(text).mid(at, match.capturedStart() - at);
        if (match.capturedLength(2) > 0)
            result += match.captured(2);
        else if (match.capturedLength(1) == 0)
            result += "DB";
        at = match.capturedEnd();
    }
    return result + text.mid(at);
}

// Every object of a database as the server's own client shows it, the database's name taken out.
QString mariadbCatalogue(const TestDatabases::MariaDbServer &server, const QString &database)
{
    // --no-defaults ignores option files, -N drops column headers, and -B gives batch output. The
    // login selects the database.
    const QProcessEnvironment environment = TestDatabases::clientEnvironment(server);
    const QStringList login = QStringList{"--no-defaults", "-N", "-B"} + TestDatabases::clientLogin(server, database);
    // The first query writes one show create statement per table, view, routine and trigger,
    // sorted by that text. Its output is then run as the second batch, so both databases print
    // their objects in the same order.
    const QString list =
        "select concat('show create table `', table_name, '`;') from information_schema.tables where table_schema = "
        "database() and table_type = 'BASE TABLE' union all select concat('show create view `', table_name, '`;') "
        "from information_schema.views where table_schema = database() union all select concat('show create ', "
        "routine_type, ' `', routine_name, '`;') from information_schema.routines where routine_schema = database() "
        "union all select concat('show create trigger `', trigger_name, '`;') from information_schema.triggers "
        "where trigger_schema = database() order by 1;";
    const QString statements = TestDatabases::clientLines("mariadb", login, environment, list).join(u'\n');
    QStringList lines = TestDatabases::clientLines("mariadb", login, environment, statements);
    // After the statement come the time a trigger was made and the character sets of the session that made the
    // object, which are no part of it.
    static const QRegularExpression session(
        "(\\|(\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d+|(utf8|latin1|ascii|binary)[a-z0-9_]*))+$");
    // The trailing fields each follow a |. "…END|utf8mb4|utf8mb4_general_ci" loses both
    // character-set fields. A trigger line also loses its creation time.
    for (QString &line : lines)
        line.remove(session);
    // The client writes a line break, a tab and a backslash inside a value as \n, \t and \\.
    QString text = lines.join(u'\n');
    static const QRegularExpression escape("\\\\(.)");
    QString decoded;
    qsizetype at = 0;
    for (const QRegularExpressionMatch &match : escape.globalMatch(text)) {
        decoded += QStringView(text).mid(at, match.capturedStart() - at);
        const QChar c = match.captured(1).front();
        decoded += c == u'n' ? u'\n' : c == u't' ? u'\t' : c == u'0' ? QChar(0) : c;
        at = match.capturedEnd();
    }
    // The decoded text keeps whatever follows the last escape. withoutDatabase then makes the
    // catalogues of differently named databases comparable.
    return withoutDatabase(decoded + text.mid(at), database);
}

TEST(DdlRoundTrip, MariadbSchemaComesBackTheSame)
{
    TEVRANDI_REQUIRE_MARIADB(server);
    TestDatabases::MariaDbServer from = server, to = server;
    // Fixed names. The drop-if-exists below clears what an earlier run left behind.
    from.database = "ddl_from";
    to.database = "ddl_to";
    TADOConnection admin;
    admin.setConnectionString(TestDatabases::mariadbOdbcString(server));
    admin.open();
    for (const QString &database : {from.database, to.database})
        run(admin, {"drop database if exists " + database, "create database " + database});
    // MariaDB objects have no owner, so the text shown in the pane is just the name.
    const Others others{{"Functions", {{}, "twice", {}}},
                        {"Procedures", {{}, "count_parts", {}}},
                        {"Triggers", {{}, "parts_check", {}}}};
    // The views are listed as top view, aa_top, big_orders, zz_base. top view reads aa_top and
    // aa_top reads zz_base, so the script must make them in the reverse of that order.
    const QString script =
        roundTrip(TestDatabases::mariadbOdbcString(from), TestDatabases::mariadbOdbcString(to), mariadbSchema,
                  {"parts", "orders", "Cust omers"}, {"top view", "aa_top", "big_orders", "zz_base"}, others);
    {
        TADOConnection source;
        source.setConnectionString(TestDatabases::mariadbOdbcString(from));
        // The one-table script of the tree's DDL command keeps values and sizes as well.
        TADOQuery query;
        query.setConnection(&source);
        query.setSql("select * from `Cust omers`");
        // Sizes, quoted enum values and set members must all survive in the single-table script.
        const QString single = TWzdDDLForm::GenerateDDL(query, "Cust omers");
        for (const char *part : {"enum('a','b''c')", "set('x','y')", "bit(8)", "datetime(6)", "decimal(10,2)"})
            EXPECT_TRUE(single.contains(part)) << part << "\n" << single.toStdString();
        query.setSql("select * from parts");
        const QString parts = TWzdDDLForm::GenerateDDL(query, "parts");
        // The server writes PERSISTENT as STORED.
        for (const char *part : {"STORED", "VIRTUAL", "CONSTRAINT `heavy` CHECK"})
            EXPECT_TRUE(parts.contains(part)) << part << "\n" << parts.toStdString();
    }
    // orders references `Cust omers`, so the quoted table comes first in the script although it is
    // listed last.
    EXPECT_LT(script.indexOf("`Cust omers`"), script.indexOf("TABLE `orders`")) << script.toStdString();

    // Read by the server's own client: each object's statement in both databases.
    const auto shown = [&](const QString &database) {
        QString text;
        for (const char *object : {"table `Cust omers`", "table orders", "view big_orders"})
            text += output("mariadb",
                           QStringList{"--no-defaults", "-N"} + TestDatabases::clientLogin(server, database) +
                               QStringList{"-e", QString("show create ") + object},
                           TestDatabases::clientEnvironment(server));
        // The database name is replaced everywhere in the output, so the two databases' texts can
        // be compared directly.
        return text.replace(database, "DB");
    };
    const QString expected = shown(from.database);
    for (const char *part : {"enum('a','b''c')", "bit(8)", "datetime(6)", "decimal(10,2) DEFAULT 1.50",
                             "COMMENT 'it''s the name'", "ON DELETE CASCADE", "COMMENT='who buys'"})
        EXPECT_TRUE(expected.contains(part)) << part;
    // The three show create outputs must match exactly. On failure the script is printed.
    EXPECT_EQ(shown(to.database).toStdString(), expected.toStdString()) << script.toStdString();
    // The full catalogue adds routines, triggers and the other views to the comparison.
    const QString catalogue = mariadbCatalogue(server, from.database);
    // A trigger's statement is kept as it was written.
    for (const char *part : {"CREATE DEFINER", "PROCEDURE `count_parts`", "trigger parts_check", "`top view`"})
        EXPECT_TRUE(catalogue.contains(part)) << part;
    // Every object's show create text, with session fields removed and the database name taken
    // out, must be the same in both databases.
    EXPECT_EQ(mariadbCatalogue(server, to.database).toStdString(), catalogue.toStdString()) << script.toStdString();
    for (const QString &database : {from.database, to.database})
        run(admin, {"drop database " + database});
}

// MariaDB's own sys schema, loaded by its client from the script the server package installs, under another
// name: its views read one another and call its functions.
TEST(DdlRoundTrip, MariadbSysSchemaComesBackTheSame)
{
    TEVRANDI_REQUIRE_MARIADB(server);
    QFile file("/usr/share/mysql/mysql_sys_schema.sql");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "the MariaDB server package is not installed";
    QString install = QString::fromUtf8(file.readAll());
    // Only the statements that open a line and name the database are retargeted. \1 keeps the
    // statement's own keywords.
    install.replace(QRegularExpression("^(CREATE DATABASE IF NOT EXISTS|ALTER DATABASE|USE) sys\\b",
                                       QRegularExpression::MultilineOption),
                    "\\1 ddl_sys_from");
    // Every sys. qualifier not preceded by @, a word character or a dot is replaced, so user
    // variables such as @sys.x and names like a.sys.b stay as they are.
    install.replace(QRegularExpression("(?<![@\\w.])sys\\."), "ddl_sys_from.");
    TestDatabases::MariaDbServer from = server, to = server;
    from.database = "ddl_sys_from";
    to.database = "ddl_sys_to";
    TADOConnection admin;
    admin.setConnectionString(TestDatabases::mariadbOdbcString(server));
    admin.open();
    // The install script makes the source database itself. Only the target is made here, with its
    // character set and collation given.
    run(admin, {"drop database if exists ddl_sys_from", "drop database if exists ddl_sys_to",
                "create database ddl_sys_to character set utf8mb3 collate utf8mb3_general_ci"});
    const QProcessEnvironment environment = TestDatabases::clientEnvironment(server);
    bool ok = false;
    // The client connects without a database, because the script selects its own with USE.
    TestDatabases::clientLines("mariadb", QStringList{"--no-defaults"} + TestDatabases::clientLogin(server),
                               environment, install, &ok);
    ASSERT_TRUE(ok);

    const auto names = [&](const QString &sql) {
        return TestDatabases::clientLines(
            "mariadb", QStringList{"--no-defaults", "-N", "-B"} + TestDatabases::clientLogin(server, from.database),
            environment, sql);
    };
    // Tables come in the server's order and views sorted by name, so neither follows the order in
    // which views depend on each other.
    const QStringList tables = names("select table_name from information_schema.tables where table_schema = "
                                     "database() and table_type = 'BASE TABLE';");
    const QStringList views = names("select table_name from information_schema.views where table_schema = "
                                    "database() order by table_name;");
    Others others;
    for (const QString &line : names("select concat(routine_type, '|', routine_name) from information_schema.routines "
                                     "where routine_schema = database() order by routine_name;"))
        others.append({line.startsWith("FUNCTION") ? "Functions" : "Procedures", {{}, line.section('|', 1), {}}});
    // The exact view count confirms the whole sys schema was installed before the wizard runs.
    ASSERT_EQ(views.size(), 100);
    ASSERT_GE(others.size(), 40);

    TADOConnection source;
    source.setConnectionString(TestDatabases::mariadbOdbcString(from));
    source.open();
    // All tables, views and routines of the schema are ticked at once, and the script must rebuild
    // views that call the schema's functions and read one another.
    const QString script = wizardScript(source, tables, views, others);
    TADOConnection target;
    target.setConnectionString(TestDatabases::mariadbOdbcString(to));
    target.open();
    runScript(target, script);
    const QString catalogue = mariadbCatalogue(server, from.database);
    // The whole catalogues of the two databases must be equal once the database names are taken
    // out.
    EXPECT_EQ(mariadbCatalogue(server, to.database).toStdString(), catalogue.toStdString());
    source.close();
    target.close();
    // Both databases are dropped only when every step before passed. The next run's drop-if-exists
    // clears them otherwise.
    run(admin, {"drop database ddl_sys_from", "drop database ddl_sys_to"});
}

} // namespace
