/*
 * Maps the SQL type codes ODBC reports for result columns to the field type, OLE DB type code and
 * storage a column is described with, and maps field types back to the SQL type a parameter is
 * bound as. describe looks the reported code up in a constant table, falls back to a text entry
 * for codes not listed, and then decides whether values are fetched piecewise.
 * describeUnsignedBigint is applied after describe for unsigned 64-bit integer columns.
 */
#include "platform/ado/OdbcTypeMap.h"

#include <algorithm>

#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

namespace {

using FT = TFieldType;
using CS = ColumnStorage;

// OLE DB codes: 2 I2, 3 I4, 4 R4, 5 R8, 11 BOOL, 16 I1, 20 I8, 72 GUID, 128 BYTES, 129 STR, 130 WSTR,
// 131 NUMERIC, 133 DBDATE, 134 DBTIME, 135 DBTIMESTAMP.
const OdbcTypeMap::Entry kTypes[] = {
    {SQL_CHAR, FT::ftFixedChar, 129, CS::Text, false, true},
    {SQL_VARCHAR, FT::ftString, 129, CS::Text, false, true},
    {SQL_LONGVARCHAR, FT::ftMemo, 129, CS::Text, true, true},
    {SQL_WCHAR, FT::ftFixedWideChar, 130, CS::Text, false, true},
    {SQL_WVARCHAR, FT::ftWideString, 130, CS::Text, false, true},
    {SQL_WLONGVARCHAR, FT::ftWideMemo, 130, CS::Text, true, true},
    {SQL_DECIMAL, FT::ftBCD, 131, CS::Text, false, false},
    {SQL_NUMERIC, FT::ftBCD, 131, CS::Text, false, false},
    {SQL_TINYINT, FT::ftSmallint, 16, CS::Integer, false, false},
    {SQL_SMALLINT, FT::ftSmallint, 2, CS::Integer, false, false},
    {SQL_INTEGER, FT::ftInteger, 3, CS::Integer, false, false},
    {SQL_BIGINT, FT::ftLargeint, 20, CS::Integer, false, false},
    {SQL_REAL, FT::ftFloat, 4, CS::Float, false, false},
    {SQL_FLOAT, FT::ftFloat, 5, CS::Float, false, false},
    {SQL_DOUBLE, FT::ftFloat, 5, CS::Float, false, false},
    {SQL_BIT, FT::ftBoolean, 11, CS::Integer, false, false},
    {SQL_TYPE_DATE, FT::ftDate, 133, CS::Date, false, false},
    {SQL_DATE, FT::ftDate, 133, CS::Date, false, false},
    {SQL_TYPE_TIME, FT::ftTime, 134, CS::Time, false, false},
    {SQL_TIME, FT::ftTime, 134, CS::Time, false, false},
    {SQL_TYPE_TIMESTAMP, FT::ftDateTime, 135, CS::DateTime, false, false},
    {SQL_TIMESTAMP, FT::ftDateTime, 135, CS::DateTime, false, false},
    // A SQLite blob column reports SQL_BINARY with a nominal size, whatever it holds, so BINARY is a BLOB.
    {SQL_BINARY, FT::ftBlob, 128, CS::Binary, true, false},
    {SQL_VARBINARY, FT::ftVarBytes, 128, CS::Binary, false, false},
    {SQL_LONGVARBINARY, FT::ftBlob, 128, CS::Binary, true, false},
    {SQL_GUID, FT::ftGuid, 72, CS::Text, false, false},
};

// Any code not in the table, including driver-specific ones, is described as narrow text, so such
// a column can still be read as a string.
const OdbcTypeMap::Entry kUnknown = {0, FT::ftString, 129, CS::Text, false, true};

// Values this long are fetched piecewise rather than into a bound buffer of full size.
constexpr qint64 kLongThreshold = 4000;

} // namespace

const OdbcTypeMap::Entry &OdbcTypeMap::lookup(short sqlType)
{
    // A linear search over a few dozen entries; the first match wins, so if a code appeared twice,
    // the later entry would never be used.
    for (const Entry &e : kTypes) {
        if (e.sqlType == sqlType)
            return e;
    }
    return kUnknown;
}

void OdbcTypeMap::describe(ColumnInfo &info)
{
    const Entry &e = lookup(info.sqlType);
    info.fieldType = e.fieldType;
    info.oleDbType = e.oleDbType;
    info.storage = e.storage;
    const bool variable = e.storage == ColumnStorage::Text || e.storage == ColumnStorage::Binary;
    // Only text and binary columns become long by size: for example, VARCHAR(255) stays bound,
    // while VARCHAR(8000) or a size of 0 or less (unknown or unbounded) is long. Numeric and date
    // columns keep the flag from their table entry.
    info.isLong = e.isLong || (variable && (info.size <= 0 || info.size > kLongThreshold));
}

void OdbcTypeMap::describeUnsignedBigint(ColumnInfo &info)
{
    // An unsigned 64-bit value can exceed a signed BIGINT, so it is held as exact decimal text.
    info.fieldType = FT::ftBCD;
    info.oleDbType = 131;
    info.storage = ColumnStorage::Text;
    info.isLong = false;
    // The largest unsigned 64-bit value has 20 digits, so the text buffer must hold at least that
    // many.
    info.size = std::max<qint64>(info.size, 20);
}

short OdbcTypeMap::sqlTypeFor(TFieldType type)
{
    switch (type) {
    case FT::ftSmallint:
    case FT::ftShortint:
    case FT::ftByte:
        return SQL_SMALLINT;
    case FT::ftInteger:
    case FT::ftWord:
    case FT::ftAutoInc:
        return SQL_INTEGER;
    case FT::ftLargeint:
    case FT::ftLongWord:
        return SQL_BIGINT;
    case FT::ftBoolean:
        return SQL_BIT;
    case FT::ftFloat:
    case FT::ftCurrency:
    case FT::ftExtended:
    case FT::ftSingle:
        return SQL_DOUBLE;
    case FT::ftBCD:
    case FT::ftFMTBcd:
        return SQL_NUMERIC;
    case FT::ftDate:
        return SQL_TYPE_DATE;
    case FT::ftTime:
        return SQL_TYPE_TIME;
    case FT::ftDateTime:
    case FT::ftTimeStamp:
    case FT::ftOraTimeStamp:
        return SQL_TYPE_TIMESTAMP;
    case FT::ftBytes:
    case FT::ftVarBytes:
    case FT::ftBlob:
    case FT::ftGraphic:
    case FT::ftTypedBinary:
    case FT::ftOraBlob:
        return SQL_LONGVARBINARY;
    case FT::ftMemo:
    case FT::ftFmtMemo:
    case FT::ftWideMemo:
    case FT::ftOraClob:
        return SQL_WLONGVARCHAR;
    // Every other field type, strings and GUIDs among them, is sent as wide varying text.
    default:
        return SQL_WVARCHAR;
    }
}
