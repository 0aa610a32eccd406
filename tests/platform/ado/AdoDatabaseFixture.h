#pragma once

#include "platform/ado/EADOError.h"
#include "platform/ado/TADOCommand.h"
#include "platform/ado/TADOConnection.h"
#include "platform/ado/TADOQuery.h"
#include "platform/ado/TField.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestDatabases.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <functional>
#include <memory>

enum class Driver { SQLite, PostgreSQL, MariaDB };

inline const auto kAllDrivers = testing::Values(Driver::SQLite, Driver::PostgreSQL, Driver::MariaDB);

// A connection to a fresh SQLite file or to the PostgreSQL or MariaDB test server, with table names unique to the
// test.
class AdoDatabaseTest : public testing::TestWithParam<Driver>
{
protected:
    void SetUp() override
    {
        if (GetParam() == Driver::PostgreSQL) {
            TEVRANDI_REQUIRE_POSTGRES(server);
            m_server = server;
            m_connectionString = TestDatabases::postgresOdbcString(server);
        } else if (GetParam() == Driver::MariaDB) {
            TEVRANDI_REQUIRE_MARIADB(server);
            m_mariadb = server;
            m_connectionString = TestDatabases::mariadbOdbcString(server);
        } else {
            m_connectionString = TestDatabases::sqliteOdbcString(m_dir.file("test.db"));
        }
        connection.setConnectionString(m_connectionString);
        connection.open();
    }

    void TearDown() override
    {
        if (!connection.connected())
            return;
        for (const QString &table : m_tables) {
            try {
                exec("DROP TABLE IF EXISTS " + table);
            } catch (const EADOError &) {
                // Leftover tables go with the test server's cluster.
            }
        }
    }

    bool isPostgres() const { return GetParam() == Driver::PostgreSQL; }
    bool isMariaDb() const { return GetParam() == Driver::MariaDB; }
    // The SQLite, PostgreSQL or MariaDB form of a type name or an expected text.
    QString byEngine(const char *sqlite, const char *postgres, const char *mariadb) const
    {
        return QString::fromUtf8(isMariaDb() ? mariadb : isPostgres() ? postgres : sqlite);
    }

    // A table name unique to this test and process.
    QString table(const QString &stem)
    {
        const auto *info = testing::UnitTest::GetInstance()->current_test_info();
        // PostgreSQL cuts names at 63 bytes, so the test is named by a hash.
        const QByteArray test = QByteArray(info->test_suite_name()) + '.' + info->name();
        QString name = QString("t%1_%2_%3")
                           .arg(QCoreApplication::applicationPid())
                           .arg(qHash(test), 8, 16, QLatin1Char('0'))
                           .arg(stem);
        name = name.toLower();
        m_tables.prepend(name);
        return name;
    }

    qint64 exec(const QString &sql)
    {
        TADOCommand command(&connection);
        command.setCommandText(sql);
        return command.execute();
    }

    QString binaryType() const { return byEngine("blob", "bytea", "longblob"); }
    // MariaDB's TEXT holds 64 KB only.
    QString memoType() const { return byEngine("text", "text", "longtext"); }
    QString timestampType() const { return "timestamp"; }

    struct TypedColumn
    {
        const char *declaration;
        const char *literal;
    };

    // One row of a table with a column of each declaration, read back; each value compared with the text that
    // reference (the engine's own client) gives for the same query, fields split at tabs.
    void expectValuesAsTheClientShows(const QString &table, std::initializer_list<TypedColumn> columns,
                                      const std::function<QStringList(const QString &sql)> &reference)
    {
        QStringList declarations;
        QStringList literals;
        for (const TypedColumn &c : columns) {
            declarations << QString("c%1 %2").arg(declarations.size()).arg(c.declaration);
            literals << c.literal;
        }
        exec(QString("CREATE TABLE %1 (%2)").arg(table, declarations.join(", ")));
        exec(QString("INSERT INTO %1 VALUES (%2)").arg(table, literals.join(", ")));
        const QString sql = QString("SELECT * FROM %1").arg(table);
        TADOQuery query;
        query.setConnection(&connection);
        query.setSql(sql);
        query.open();
        const QStringList expected = reference(sql);
        ASSERT_EQ(expected.size(), qsizetype(columns.size()));
        for (int i = 0; i < query.fieldCount(); ++i)
            EXPECT_EQ(query.fields(i)->asString().toStdString(), expected.at(i).toStdString())
                << std::data(columns)[i].declaration;
    }

    TADOConnection connection;
    TempDir m_dir;
    QString m_connectionString;
    std::optional<TestDatabases::PgServer> m_server;
    std::optional<TestDatabases::MariaDbServer> m_mariadb;

private:
    QStringList m_tables;
};

inline std::string driverName(const testing::TestParamInfo<Driver> &info)
{
    return info.param == Driver::SQLite ? "SQLite" : info.param == Driver::PostgreSQL ? "PostgreSQL" : "MariaDB";
}
