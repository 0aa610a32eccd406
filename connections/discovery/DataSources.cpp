/*
 * Lists one scope's ODBC data sources by starting Odbc::dataSources at the first user or first
 * system entry, keeping those whose name or driver contains the filter.
 */
#include "connections/discovery/DataSources.h"

#include "platform/ado/Odbc.h"

QList<DataSourceInfo> ListDataSources(DataSourceScope scope, const QString &Filter)
{
    QList<DataSourceInfo> sources;
    const SQLUSMALLINT first = scope == DataSourceScope::User ? SQL_FETCH_FIRST_USER : SQL_FETCH_FIRST_SYSTEM;
    for (const Odbc::DataSource &found : Odbc::dataSources(first)) {
        const DataSourceInfo source{found.name, found.driver};
        if (Filter.isEmpty() || source.name.contains(Filter) || source.driver.contains(Filter))
            sources.append(source);
    }
    return sources;
}
