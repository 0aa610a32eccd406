/*
 * Runs the schema browser against SQLite, PostgreSQL and MariaDB, and compares its lists with what
 * each engine's own client reads. The fixture quotes names the way each engine does, runs client
 * scripts against the test database, and sorts lists so that listing order does not matter. The
 * test creates two tables and a view, loads the engine's shipped schema, and opens the browser
 * through a saved connection. It then checks the table and view listings and each table's column
 * order, and finally drops what it made.
 */
#include "connections/tree/SchemaBrowser.h"
#include "connections/ConnectionStore.h"
#include "connections/schema/SchemaCategories.h"
#include "connections/schema/SchemaFile.h"
#include "platform/ado/TADOConnection.h"
#include "tests/connections/TreeFixture.h"

#include <QCoreApplication>

namespace {

using TestDatabases::Engine;

// What the browser lists by each engine's shipped schema, against what the engine's own client reads from its
// catalogue: every table and view made here and nothing else of theirs, and a table's columns in order, also
// for a name that has to be quoted.
class SchemaBrowserTest : public TreeFixture, public testing::WithParamInterface<Engine>
{
protected:
    // MariaDB quotes with backticks and the others with double quotes, so Mixed Case becomes
    // `Mixed Case` or "Mixed Case".
    QString quoted(const QString &name) const
    {
        return GetParam() == Engine::MariaDB ? '`' + name + '`' : '"' + name + '"';
    }

    // Returns the client's output as lines; the MariaDB branches below split each line on '|' to
    // get at its fields.
    QStringList client(const QString &script) const
    {
        return TestDatabases::engineClientLines(GetParam(), m_file, script);
    }

    static QStringList sorted(QStringList names)
    {
        names.sort();
        return names;
    }

    // The database file in the fixture's folder; it is passed to the engine check and to the
    // client for every engine.
    QString m_file = m_dir.file("browser.db");
};

TEST_P(SchemaBrowserTest, ListsWhatTheCatalogueHolds)
{
    QString connectionString;
    // Fills connectionString for the parameter engine; the same string is used for the admin
    // connection and for the saved connection.
    TEVRANDI_REQUIRE_ENGINE(GetParam(), m_file, connectionString);
    const Engine engine = GetParam();
    // The process id keeps names apart from other runs on the same server; for example, pid 4242
    // gives the stem sb_4242.
    const QString stem = QStringLiteral("sb_%1").arg(QCoreApplication::applicationPid());
    // PostgreSQL lists its objects by schema; the others by name in the database of the connection.
    const QString owner = engine == Engine::PostgreSQL ? stem : QString();
    // With PostgreSQL the objects sit in schema sb_4242 under bare names; elsewhere they are named
    // sb_4242_plain, sb_4242_Mixed Case and sb_4242_shown.
    const QString prefix = engine == Engine::PostgreSQL ? QString() : stem + '_';
    // Gives a name as it is written in SQL: quoted, and qualified by the schema when there is one.
    const auto place = [&](const QString &name) { return owner.isEmpty() ? quoted(name) : owner + '.' + quoted(name); };
    const QStringList tables{prefix + "plain", prefix + "Mixed Case"};
    const QStringList views{prefix + "shown"};

    TADOConnection admin;
    admin.setConnectionString(connectionString);
    admin.open();
    // The schema is dropped with cascade before it is created, so objects left by an earlier run
    // with the same stem do not make the creates fail.
    if (!owner.isEmpty())
        run(admin, {"drop schema if exists " + owner + " cascade", "create schema " + owner});
    run(admin, {"create table " + place(tables[0]) + " (id integer primary key, label varchar(20))",
                "create table " + place(tables[1]) + " (" + quoted("Key") + " integer, note varchar(10), born date)",
                "create view " + place(views[0]) + " as select id, label from " + place(tables[0])});

    // The same file name is saved with the connection and loaded as the active schema before the
    // browser opens.
    const char *schemaFile = engine == Engine::SQLite       ? "SQLITE.scm"
                             : engine == Engine::PostgreSQL ? "POSTGRESQL.scm"
                                                            : "MARIADB.scm";
    SaveCustomConnection("Browsed", connectionString, schemaFile);
    SchemaFile::installShipped();
    ASSERT_TRUE(SchemaFile::LoadSchema(schemaFile));
    SchemaBrowser browser;
    ASSERT_TRUE(browser.open("Browsed"));

    // The catalogue as the client reads it: PostgreSQL's information schema, SQLite's table list pragma and
    // MariaDB's SHOW statements, each filtered to the objects made here.
    const auto ours = [&](const QStringList &names) {
        QStringList result;
        for (const QString &name : names) {
            // Keeps only the names this test made, matched by prefix or, for PostgreSQL, by the
            // schema qualifier. It sorts them so the order of the catalogue and of the listing
            // does not matter.
            if (owner.isEmpty() ? name.startsWith(prefix) : name.startsWith(owner + '.'))
                result.append(name);
        }
        return sorted(result);
    };
    const auto catalogue = [&](const char *kind) -> QStringList {
        const QString type = QString::fromLatin1(kind);
        switch (engine) {
        case Engine::SQLite:
            return ours(client("select name from pragma_table_list where schema = 'main' and type = '" +
                               type.toLower() + "';"));
        case Engine::PostgreSQL:
            return ours(client("select table_schema || '.' || table_name from information_schema.tables where "
                               "table_schema = '" +
                               owner + "' and table_type = '" + (type == "Table" ? "BASE TABLE" : "VIEW") + "';"));
        case Engine::MariaDB: {
            QStringList names;
            // Each line of SHOW FULL TABLES reads name|type, and the second field decides between
            // base table and view.
            for (const QString &line : client("show full tables;")) {
                const QStringList parts = line.split('|');
                if (parts.value(1) == (type == "Table" ? "BASE TABLE" : "VIEW"))
                    names.append(parts[0]);
            }
            return ours(names);
        }
        }
        return {};
    };
    const struct
    {
        const char *kind;
        const char *caption;
        QStringList made;
    } groups[] = {{"Table", "Tables", tables}, {"View", "Views", views}};
    for (const auto &g : groups) {
        // The category index is looked up by caption, so the test does not depend on how the
        // categories are numbered.
        const SchemaBrowser::Listing listing = browser.list(SchemaCategories::indexOfCaption(g.caption));
        ASSERT_FALSE(listing.failed()) << g.caption << ": " << listing.error.toStdString();
        QStringList listed;
        for (const SchemaBrowser::Listed &object : listing.objects)
            listed.append(object.caption());
        const QStringList expected = catalogue(g.kind);
        // Browser captions are filtered the same way as the catalogue, so for PostgreSQL they must
        // read schema.name to match.
        EXPECT_EQ(ours(listed), expected) << g.caption;
        QStringList made;
        for (const QString &name : g.made)
            made.append(owner.isEmpty() ? name : owner + '.' + name);
        // Also checks that the catalogue holds exactly what was made, so an empty catalogue cannot
        // pass by matching an empty listing.
        EXPECT_EQ(expected, sorted(made)) << g.caption;
    }

    const auto columnsOf = [&](const QString &table) -> QStringList {
        switch (engine) {
        case Engine::SQLite:
            return client("select name from pragma_table_info('" + table + "');");
        case Engine::PostgreSQL:
            return client("select column_name from information_schema.columns where table_schema = '" + owner +
                          "' and table_name = '" + table + "' order by ordinal_position;");
        case Engine::MariaDB: {
            QStringList names;
            for (const QString &line : client("show columns from `" + table + "`;"))
                names.append(line.section('|', 0, 0));
            return names;
        }
        }
        return {};
    };
    for (const QString &table : tables) {
        // quotedName gets the bare owner, which is empty outside PostgreSQL, and the unquoted
        // table name, including the one that contains a space.
        const QStringList columns = browser.columns(browser.quotedName(owner, table));
        EXPECT_EQ(columns, columnsOf(table)) << table.toStdString();
        // Guards against both sides coming back empty, which the equality check alone would
        // accept.
        EXPECT_FALSE(columns.isEmpty()) << table.toStdString();
    }

    // Cleans up what was made; outside PostgreSQL the view is dropped before the table it selects
    // from.
    if (!owner.isEmpty())
        run(admin, {"drop schema " + owner + " cascade"});
    else
        run(admin,
            {"drop view " + place(views[0]), "drop table " + place(tables[0]), "drop table " + place(tables[1])});
}

// Each instance is named by engineName of its parameter.
INSTANTIATE_TEST_SUITE_P(Engines, SchemaBrowserTest,
                         testing::Values(Engine::SQLite, Engine::PostgreSQL, Engine::MariaDB),
                         [](const auto &info) { return std::string(TestDatabases::engineName(info.param)); });

} // namespace
