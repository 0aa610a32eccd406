#include "workbench/sql/SqlDialect.h"

#include "platform/ado/TADOConnection.h"

SqlDialect SqlDialect::of(const TADOConnection &connection)
{
    if (!connection.connected())
        return generic();
    SqlDialect dialect = forFamily(connection.driverFamily().kind);
    dialect.backslashEscapes = connection.backslashEscapes();
    return dialect;
}
