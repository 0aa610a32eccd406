#pragma once

#include <QList>
#include <QString>

// The ODBC data sources the driver manager knows: the user's (~/.odbc.ini or $ODBCINI) and the system's
// (odbc.ini in $ODBCSYSINI or /etc), each in the driver manager's order.

struct DataSourceInfo
{
    QString name;
    QString driver;
};

enum class DataSourceScope { User, System };

// The data sources of one scope whose name or driver contains Filter (case-sensitive; all when empty).
QList<DataSourceInfo> ListDataSources(DataSourceScope scope, const QString &Filter = QString());
