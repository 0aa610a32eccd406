#pragma once

#include <QString>

// One stored connection, as the connection store reads and writes it.
struct TConnectInfo
{
    QString Name;
    QString Username;
    QString Password;
    // A provider-list item "description (ProgId)" or a bare ProgId such as "MSDASQL.1".
    QString Provider;
    // Database file, host[:port] or ODBC data source name, depending on the provider.
    QString DB;
    // True: the connection is used through its own connection string Udl.
    bool Bcustom = false;
    QString Udl;
    QString Schema;
    // 0 login and password, 1 system authentication, 2 no authentication.
    qint32 Wa = 0;
    QString Initcatalog;
    QString Description;
};
