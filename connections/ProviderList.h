#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The providers a connection can name. There is no OLE DB here: every installed ODBC driver is a provider whose
// ProgId is the driver's name as unixODBC lists it, and "MSDASQL.1" stands for an ODBC data source (the
// connection's data source is then the DSN).

inline const QString OdbcDataSourceProvider = QStringLiteral("MSDASQL.1");

struct ProviderInfo
{
    QString progId;
    // Never empty: a driver without a description is described by its name.
    QString description;
};

// The data-source provider first, then the installed drivers in the driver manager's order.
QList<ProviderInfo> InstalledProviderInfos();

// Provider-list items "description (ProgId)" of InstalledProviderInfos. A driver without a description is listed
// by its name alone.
QStringList InstalledProviders();
