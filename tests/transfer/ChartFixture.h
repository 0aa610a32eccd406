#pragma once

#include "platform/ado/TADOCommand.h"
#include "platform/ado/TADOConnection.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestDatabases.h"
#include "transfer/chart/ChartPlotItem.h"

#include <QChart>

#include <gtest/gtest.h>

#include <memory>

// A SQLite file with a small table of labels, numbers and next-task rows for charting.
class ChartFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        connectionString = TestDatabases::sqliteOdbcString(dir.file("chart.db"));
        TADOConnection setup;
        setup.setConnectionString(connectionString);
        setup.open();
        for (const char *sql :
             {"create table t2 (name varchar(10), x real, y real, x2 real, y2 real, nxt integer)",
              "insert into t2 values ('a', 1, 10, 2, 20, 1)", "insert into t2 values ('b', 2, 5, 3, 15, 2)",
              "insert into t2 values ('c', 3, 7.5, 4, 1, null)"}) {
            TADOCommand command(&setup);
            command.setCommandText(QString::fromLatin1(sql));
            command.execute();
        }
    }

    std::unique_ptr<TADOConnection> openConnection() const
    {
        auto connection = std::make_unique<TADOConnection>();
        connection->setConnectionString(connectionString);
        connection->open();
        return connection;
    }

    TempDir dir;
    QString connectionString;
};

// The item painting the marks, bars and segments of the model series at index; nullptr when it has none.
inline ChartPlotItem *plotItemOf(QChart &chart, int index)
{
    for (QGraphicsItem *child : chart.childItems()) {
        auto *item = dynamic_cast<ChartPlotItem *>(child);
        if (item && item->data(0).toInt() == index)
            return item;
    }
    return nullptr;
}
