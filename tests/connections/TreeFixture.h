/*
 * Gives connection tests, on top of StoreFixture, a set of data folders inside the fixture's temp
 * dir and a real SQLite database filled with a parent/child schema. SetUp runs the base set-up
 * first and then points DataDir at three folders under m_dir. TearDown resets DataDir before the
 * base tear-down, the reverse of SetUp's order. storeSqlite creates the database file, runs the
 * schema on it through run, and only then records it with SaveConnection, so the saved connection
 * names a file that already holds the tables, view and rows.
 */
#pragma once

#include "connections/ConnectionStore.h"
#include "foundation/settings/Cfg.h"
#include "foundation/settings/DataDir.h"
#include "platform/ado/TADOConnection.h"
#include "platform/ado/TADOQuery.h"
#include "tests/connections/StoreFixture.h"
#include "tests/support/TestDatabases.h"

#include <QStringList>

// A private data folder and registry, and the parent/child test schema on a real database.
class TreeFixture : public StoreFixture
{
protected:
    // ODBC driver names given as a connection's provider; storeSqlite saves with the SQLite one.
    static inline const QString SqliteProvider = QStringLiteral("SQLite3 ODBC Driver (SQLite3)");
    static inline const QString PgProvider =
        QStringLiteral("PostgreSQL ODBC driver (Unicode version) (PostgreSQL Unicode)");
    static inline const QString MariaDbProvider = QStringLiteral("MariaDB Connector/ODBC(Unicode) (MariaDB Unicode)");

    void SetUp() override
    {
        StoreFixture::SetUp();
        // Reset before SetFolders, so folders left by an earlier test do not mix with the three
        // set next.
        DataDir::Reset();
        // All three folders lie under m_dir, so everything DataDir is given stays inside the temp
        // folder.
        DataDir::SetFolders({m_dir.file("app/tevrandi"), m_dir.file("Documents"), m_dir.file("home")});
    }

    void TearDown() override
    {
        // Reset before the base tear-down, the reverse of SetUp's order.
        DataDir::Reset();
        StoreFixture::TearDown();
    }

    // Runs the statements in list order on one query bound to the open connection; order matters
    // because later statements, such as the view and the inserts, need the tables made earlier. An
    // empty list runs nothing.
    static void run(TADOConnection &connection, const QStringList &statements)
    {
        TADOQuery query;
        query.setConnection(&connection);
        for (const QString &sql : statements) {
            query.setSql(sql);
            query.ExecSQL();
        }
    }

    // parent.id is a primary key that child.parent_id references: a column of both key kinds.
    static QStringList parentChildSchema(const QString &parent, const QString &child, const QString &view)
    {
        // Tables come before the view and the inserts that need them, and parent rows come before
        // the child rows that reference them: Ann (1) has children 10 and 11, Bob (2) has 12. No
        // insert sets born, so it stays null in every row.
        return {QString("create table %1 (id integer primary key, name varchar(20), born date)").arg(parent),
                QString("create table %1 (id integer primary key, parent_id integer references %2(id), "
                        "note varchar(40))")
                    .arg(child, parent),
                QString("create view %1 as select c.id, p.name from %2 c join %3 p on p.id = c.parent_id")
                    .arg(view, child, parent),
                QString("insert into %1 (id, name) values (1, 'Ann')").arg(parent),
                QString("insert into %1 (id, name) values (2, 'Bob')").arg(parent),
                QString("insert into %1 (id, parent_id, note) values (10, 1, 'a')").arg(child),
                QString("insert into %1 (id, parent_id, note) values (11, 1, 'b')").arg(child),
                QString("insert into %1 (id, parent_id, note) values (12, 2, 'c')").arg(child)};
    }

    // A SQLite file with the test schema, stored as connection name with the SQLITE schema.
    QString storeSqlite(const QString &name, const QString &file = QStringLiteral("tree.db"))
    {
        const QString path = m_dir.file(file);
        TADOConnection connection;
        connection.setConnectionString(TestDatabases::sqliteOdbcString(path));
        // The connection is opened before run, so the schema is in the file before SaveConnection
        // records its path.
        connection.open();
        run(connection, parentChildSchema("parent", "child", "child_view"));
        // The stored connection points at the full path of the file just filled, not at the name.
        SaveConnection(name, path, "", "", SqliteProvider, 2, "SQLITE.scm", "", false, "", "Test database");
        return path;
    }
};
