/*
 * Gives export tests a SQLite file in a temporary folder, holding table items with three rows that
 * mix an apostrophe, quotes and markup characters, NULLs and a negative price, plus one query
 * bound to that connection. open reuses that query, closing it before setting new SQL, and returns
 * it for a writer to export.
 */
#pragma once

#include "platform/ado/TADOCommand.h"
#include "platform/ado/TADOConnection.h"
#include "platform/ado/TADOQuery.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestDatabases.h"

#include <gtest/gtest.h>

// A SQLite file through the real driver with a small table of mixed values, and a query over it.
class ExportFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        connection.setConnectionString(TestDatabases::sqliteOdbcString(dir.file("export.db")));
        connection.open();
        exec("CREATE TABLE items (id INTEGER, name VARCHAR(40), price DOUBLE, ok BOOLEAN)");
        exec("INSERT INTO items VALUES (1, 'Tom''s', 2.5, 1)");
        exec("INSERT INTO items VALUES (2, 'a \"b\" <c> & d', NULL, 0)");
        exec("INSERT INTO items VALUES (3, NULL, -1, NULL)");
        query.setConnection(&connection);
    }

    qint64 exec(const QString &sql)
    {
        TADOCommand command(&connection);
        command.setCommandText(sql);
        return command.execute();
    }

    TADOQuery &open(const QString &sql)
    {
        query.close();
        query.setSql(sql);
        query.open();
        return query;
    }

    TempDir dir;
    TADOConnection connection;
    TADOQuery query;
};
