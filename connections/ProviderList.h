#pragma once

#include <QString>
#include <QStringList>

// The providers a connection can name. There is no OLE DB here: every installed ODBC driver is a provider whose
// ProgId is the driver's name as unixODBC lists it, and "MSDASQL.1" stands for an ODBC data source (the
// connection's data source is then the DSN).

inline const QString OdbcDataSourceProvider = QStringLiteral("MSDASQL.1");

// Provider-list items "description (ProgId)": the data-source provider first, then the installed drivers in the
// driver manager's order. A driver without a description is listed by its name alone.
QStringList InstalledProviders();
