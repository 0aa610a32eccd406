#pragma once

#include "platform/ado/TADOConnection.h"
#include "platform/ado/TADOQuery.h"

#include <QString>

// The report builder's own database connection and query, and the runs of reports on them. A run writes the
// report's page into the results folder and counts the run; a failure writes nothing and counts nothing.
class ReportRunner
{
public:
    ReportRunner();

    TADOConnection Connection;
    TADOQuery Query;

    // Closes the connection and gives it the string; it opens on the next run.
    void setConnectionString(const QString &connectionString);
    // Closes the connection and opens it again on the stored connection of that name.
    void useStoredConnection(const QString &name);
    void openConnection();

    // Runs the report of that file name (simple or nested) and returns its page's path.
    QString GenerateReport(const QString &reportName);
    // Runs a simple report's query and writes its page; returns the page.
    QString GenerateSimpleReport(const QString &reportFile, const QString &resultPath);
};
