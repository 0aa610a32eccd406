#include "connections/discovery/DataSources.h"

#include "platform/ado/Odbc.h"

QList<DataSourceInfo> ListDataSources(DataSourceScope scope, const QString &Filter)
{
    QList<DataSourceInfo> sources;
    const SQLHENV env = Odbc::environment();
    SQLWCHAR name[SQL_MAX_DSN_LENGTH + 1];
    SQLWCHAR driver[1024];
    SQLUSMALLINT direction = scope == DataSourceScope::User ? SQL_FETCH_FIRST_USER : SQL_FETCH_FIRST_SYSTEM;
    for (;;) {
        SQLSMALLINT nameLength = 0;
        SQLSMALLINT driverLength = 0;
        const SQLRETURN rc = SQLDataSourcesW(env, direction, name, SQLSMALLINT(std::size(name)), &nameLength, driver,
                                             SQLSMALLINT(std::size(driver)), &driverLength);
        if (!Odbc::succeeded(rc))
            break;
        direction = SQL_FETCH_NEXT;
        DataSourceInfo source{Odbc::fromWide(name, qMin<qsizetype>(nameLength, qsizetype(std::size(name)) - 1)),
                              Odbc::fromWide(driver, qMin<qsizetype>(driverLength, qsizetype(std::size(driver)) - 1))};
        if (Filter.isEmpty() || source.name.contains(Filter) || source.driver.contains(Filter))
            sources.append(source);
    }
    return sources;
}
