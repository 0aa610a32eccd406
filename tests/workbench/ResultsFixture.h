/*
 * Gives each test a SQLite database file in its own temporary directory, opened through the ODBC
 * driver in SetUp. It also gives a helper that runs one statement on that connection and returns
 * the command's count.
 */
#pragma once

#include "platform/ado/TADOCommand.h"
#include "platform/ado/TADOConnection.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestDatabases.h"

#include <gtest/gtest.h>

// A connection to a fresh SQLite file through the real driver.
class SqliteFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        connection.setConnectionString(TestDatabases::sqliteOdbcString(dir.file("results.db")));
        connection.open();
    }

    qint64 exec(const QString &sql)
    {
        TADOCommand command(&connection);
        command.setCommandText(sql);
        return command.execute();
    }

    TempDir dir;
    TADOConnection connection;
};
