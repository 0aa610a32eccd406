#pragma once

#include "platform/ado/ColumnInfo.h"

#include <QtGlobal>

// The one table from ODBC SQL types to field types, OLE DB type codes and column storage.
class OdbcTypeMap
{
public:
    struct Entry
    {
        short sqlType;
        TFieldType fieldType;
        quint16 oleDbType;
        ColumnStorage storage;
        bool isLong;
        bool isCharacter;
    };

    // The entry for a SQL type; unknown types are read as text.
    static const Entry &lookup(short sqlType);

    // Fills the type-derived members of info from its sqlType and size.
    static void describe(ColumnInfo &info);
    // An unsigned 64-bit column: exact text with the field type of a decimal, since values pass 2^63 - 1.
    static void describeUnsignedBigint(ColumnInfo &info);

    // The SQL type to bind a parameter of this field type with.
    static short sqlTypeFor(TFieldType type);
};
