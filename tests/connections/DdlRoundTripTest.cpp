#include "connections/tree/TConnectCenter.h"
#include "connections/wizards/TCheckedTreeView.h"
#include "connections/wizards/TWzdDDLForm.h"
#include "platform/ado/TADOConnection.h"
#include "platform/ado/TADOQuery.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestDatabases.h"
#include "workbench/sqlform/ScriptSplitter.h"

#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// A schema with every kind of object the DDL script wizard writes goes through its script into an empty
// database; the server's own tools then show the same catalogue on both sides.

void run(TADOConnection &connection, const QStringList &statements)
{
    TADOQuery query;
    query.setConnection(&connection);
    for (const QString &sql : statements) {
        query.setSql(sql);
        query.ExecSQL();
    }
}

void runScript(TADOConnection &connection, const QString &script)
{
    TADOQuery query;
    query.setConnection(&connection);
    for (const ScriptPiece &piece : ScriptSplitter::split(script, QStringLiteral(";"))) {
        // Comment lines name the ticked nodes that are no objects.
        QStringList lines;
        for (const QString &line : piece.text.split(u'\n')) {
            if (!line.startsWith(QLatin1String("--")))
                lines.append(line);
        }
        const QString sql = lines.join(u'\n').trimmed();
        if (sql.isEmpty())
            continue;
        query.setSql(sql);
        ASSERT_NO_THROW(query.ExecSQL()) << sql.toStdString();
    }
}

QString output(const QString &program, const QStringList &arguments, const QProcessEnvironment &environment = {})
{
    QProcess process;
    if (!environment.isEmpty())
        process.setProcessEnvironment(environment);
    process.start(program, arguments);
    EXPECT_TRUE(process.waitForFinished(60000)) << program.toStdString();
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The wizard on a pane tree of one connection: its tables and views, given in the wrong order on purpose.
QString wizardScript(TADOConnection &connection, const QStringList &tables, const QStringList &views)
{
    QTreeWidget pane;
    const auto node = [](QTreeWidgetItem *parent, const QString &text, int image) {
        auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem;
        item->setText(0, text);
        item->setData(0, TConnectCenter::ImageRole, image);
        return item;
    };
    auto *root = node(nullptr, "source", -1);
    pane.addTopLevelItem(root);
    auto *viewGroup = node(root, "Views", 21);
    for (const QString &view : views)
        node(viewGroup, view, 122);
    auto *tableGroup = node(root, "Tables", 173);
    for (const QString &table : tables)
        node(tableGroup, table, 65);
    TWzdDDLForm wizard;
    wizard.sourceTree = [&pane] { return &pane; };
    wizard.connectionFor = [&connection](const QString &) { return &connection; };
    wizard.show();
    QTest::mouseClick(wizard.GenerateBtn, Qt::LeftButton);
    return wizard.SQLMemo->toPlainText();
}

// Makes the schema in the source database, and the wizard's script of it in the target; the script.
QString roundTrip(const QString &sourceString, const QString &targetString, const QStringList &schema,
                  const QStringList &tables, const QStringList &views)
{
    TADOConnection source;
    source.setConnectionString(sourceString);
    source.open();
    run(source, schema);
    const QString script = wizardScript(source, tables, views);
    TADOConnection target;
    target.setConnectionString(targetString);
    target.open();
    runScript(target, script);
    return script;
}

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
};

TEST(DdlRoundTrip, SqliteSchemaComesBackTheSame)
{
    TempDir dir;
    const QString script = roundTrip(TestDatabases::sqliteOdbcString(dir.file("source.db")),
                                     TestDatabases::sqliteOdbcString(dir.file("target.db")), sqliteSchema,
                                     {"orders", "Cust omers"}, {"big_customers", "big_orders"});
    EXPECT_LT(script.indexOf("\"Cust omers\" ("), script.indexOf("TABLE orders")) << script.toStdString();
    EXPECT_LT(script.indexOf("VIEW big_orders"), script.indexOf("VIEW big_customers")) << script.toStdString();

    // Read by SQLite's own shell: every object with the statement that makes it.
    const QString catalogue = "select type, name, tbl_name, sql from sqlite_master order by type, name";
    const QString expected = output("sqlite3", {dir.file("source.db"), catalogue});
    EXPECT_TRUE(expected.contains("ux it's")) << expected.toStdString();
    EXPECT_EQ(output("sqlite3", {dir.file("target.db"), catalogue}).toStdString(), expected.toStdString());
}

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
};

TEST(DdlRoundTrip, PostgresSchemaComesBackTheSame)
{
    TEVRANDI_REQUIRE_POSTGRES(server);
    const QString suffix = QString::number(QCoreApplication::applicationPid());
    TestDatabases::PgServer from = server, to = server;
    from.database = "ddl_from_" + suffix;
    to.database = "ddl_to_" + suffix;
    TADOConnection admin;
    admin.setConnectionString(TestDatabases::postgresOdbcString(server));
    admin.open();
    for (const QString &database : {from.database, to.database})
        run(admin, {"drop database if exists " + database, "create database " + database});

    const QString script =
        roundTrip(TestDatabases::postgresOdbcString(from), TestDatabases::postgresOdbcString(to), postgresSchema,
                  {"orders", "Ordered", "Cust omers"}, {"big_customers", "big_orders"});
    EXPECT_LT(script.indexOf("\"Cust omers\" ("), script.indexOf("public.orders (")) << script.toStdString();

    // Read by PostgreSQL's own dump: the whole catalogue of each database as statements.
    const auto dump = [&](const QString &database) {
        const QString text =
            output("pg_dump", QStringList{"--schema-only"} + TestDatabases::clientLogin(server, database),
                   TestDatabases::clientEnvironment(server));
        // pg_dump guards its output with a random key of each run.
        QStringList lines = text.split(u'\n');
        lines.removeIf([](const QString &line) { return line.contains(QLatin1String("restrict ")); });
        return lines.join(u'\n');
    };
    const QString expected = dump(from.database);
    for (const char *part : {"ON DELETE CASCADE", "nextval", "uq_code", "ux it's", "CREATE VIEW public.big_customers",
                             "who buys", "GENERATED BY DEFAULT AS IDENTITY"})
        EXPECT_TRUE(expected.contains(part)) << part;
    EXPECT_EQ(dump(to.database).toStdString(), expected.toStdString()) << script.toStdString();
    for (const QString &database : {from.database, to.database})
        run(admin, {"drop database " + database});
}

const QStringList mariadbSchema{
    "create table `Cust omers` (id int auto_increment primary key, name varchar(40) not null default 'anon' "
    "comment 'it''s the name', price decimal(10,2) default 1.50, kind enum('a','b''c') default 'a', "
    "flags set('x','y'), bits bit(8), stamp datetime(6) default current_timestamp(6), "
    "constraint uq_name unique (name), constraint positive check (price > 0)) comment 'who buys'",
    "create table orders (id int primary key, customer_id int not null, total decimal(12,2), "
    "constraint fk_cust foreign key (customer_id) references `Cust omers`(id) on delete cascade, "
    "index ix_total (total))",
    "create view big_orders as select * from orders where total > 100",
};

TEST(DdlRoundTrip, MariadbSchemaComesBackTheSame)
{
    TEVRANDI_REQUIRE_MARIADB(server);
    TestDatabases::MariaDbServer from = server, to = server;
    from.database = "ddl_from";
    to.database = "ddl_to";
    TADOConnection admin;
    admin.setConnectionString(TestDatabases::mariadbOdbcString(server));
    admin.open();
    for (const QString &database : {from.database, to.database})
        run(admin, {"drop database if exists " + database, "create database " + database});
    const QString script = roundTrip(TestDatabases::mariadbOdbcString(from), TestDatabases::mariadbOdbcString(to),
                                     mariadbSchema, {"orders", "Cust omers"}, {"big_orders"});
    {
        TADOConnection source;
        source.setConnectionString(TestDatabases::mariadbOdbcString(from));
        // The one-table script of the tree's DDL command keeps values and sizes as well.
        TADOQuery query;
        query.setConnection(&source);
        query.setSql("select * from `Cust omers`");
        const QString single = TWzdDDLForm::GenerateDDL(query, "Cust omers");
        for (const char *part : {"enum('a','b''c')", "set('x','y')", "bit(8)", "datetime(6)", "decimal(10,2)"})
            EXPECT_TRUE(single.contains(part)) << part << "\n" << single.toStdString();
    }
    EXPECT_LT(script.indexOf("`Cust omers`"), script.indexOf("TABLE `orders`")) << script.toStdString();

    // Read by the server's own client: each object's statement in both databases.
    const auto shown = [&](const QString &database) {
        QString text;
        for (const char *object : {"table `Cust omers`", "table orders", "view big_orders"})
            text += output("mariadb",
                           QStringList{"--no-defaults", "-N"} + TestDatabases::clientLogin(server, database) +
                               QStringList{"-e", QString("show create ") + object},
                           TestDatabases::clientEnvironment(server));
        return text.replace(database, "DB");
    };
    const QString expected = shown(from.database);
    for (const char *part : {"enum('a','b''c')", "bit(8)", "datetime(6)", "decimal(10,2) DEFAULT 1.50",
                             "COMMENT 'it''s the name'", "ON DELETE CASCADE", "COMMENT='who buys'"})
        EXPECT_TRUE(expected.contains(part)) << part;
    EXPECT_EQ(shown(to.database).toStdString(), expected.toStdString()) << script.toStdString();
    for (const QString &database : {from.database, to.database})
        run(admin, {"drop database " + database});
}

} // namespace
