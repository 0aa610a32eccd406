#pragma once

// Column declarations for a table the data pump creates on another database: the source column's field type,
// size and decimals in the target server's own type names, so that every value of the source fits the column.

#include "platform/ado/ColumnInfo.h"
#include "platform/ado/OdbcDriverFamily.h"

#include <QString>

class PumpTypeMap
{
public:
    PumpTypeMap() = delete;

    // "VARCHAR(50)", "NUMERIC(10,2)", "BYTEA"... Servers of no known family get the program's portable SQL
    // type names (DatasetHelpers::FieldTypeToSQLName) with the size of character and binary types.
    static QString TypeName(const ColumnInfo &column, OdbcDriverFamily::Kind target);
    // A timestamp with time zone (PostgreSQL's timestamptz): only PostgreSQL keeps the zone; other targets get
    // the instant in UTC.
    static bool HoldsTimeZone(const ColumnInfo &column);
};
