/*
 * Builds the SqlDialect for a driver family or a connection. The family's text rules come first,
 * then the backslash rule, which an open connection's session can override.
 */
#include "workbench/sql/SqlDialect.h"

#include "platform/ado/TADOConnection.h"

SqlDialect SqlDialect::forFamily(const OdbcDriverFamily &family)
{
    SqlDialect dialect;
    // Assigns only the SqlTextRules base part of the dialect from the family's rules.
    static_cast<SqlTextRules &>(dialect) = family.sql;
    dialect.backslashEscapes = family.backslashEscapes;
    return dialect;
}

SqlDialect SqlDialect::of(const TADOConnection &connection)
{
    if (!connection.connected())
        return generic();
    SqlDialect dialect = forFamily(connection.driverFamily());
    // The session's setting replaces the family's default that forFamily set.
    dialect.backslashEscapes = connection.backslashEscapes();
    return dialect;
}
