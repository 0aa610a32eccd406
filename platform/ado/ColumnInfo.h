#pragma once

#include "platform/ado/TFieldType.h"

#include <QString>

// How a result column keeps its values in memory.
enum class ColumnStorage {
    Integer,  // qint64; also Booleans
    Float,    // double
    Text,     // UTF-8 in the column's arena; also exact decimals as the driver writes them
    Binary,   // bytes in the column's arena
    Date,     // days since 1970-01-01
    Time,     // microseconds since midnight
    DateTime, // microseconds since 1970-01-01 00:00
};

// What the driver told about one result column.
struct ColumnInfo
{
    QString name;
    short sqlType = 0;
    TFieldType fieldType = TFieldType::ftUnknown;
    quint16 oleDbType = 0;
    ColumnStorage storage = ColumnStorage::Text;
    bool isLong = false;
    qint64 size = 0; // declared size: characters, bytes or digits
    int decimals = 0;
    bool nullable = true;
    // Where the server's client pads values to what the column declares (MySQL): the digits of a second's fraction
    // that every value of a DATETIME(6), TIMESTAMP(3) or TIME(6) shows, zeros included ("05.500000"), and the
    // digits of a YEAR ("0000").
    int fractionDigits = 0;
    int integerDigits = 0;
    // Values come as SQLite keeps them: a value of another kind than the column's is kept whole and written as the
    // sqlite3 client writes it ("12.0", "1.0e+20"); a decimal's declaration is all there is of its precision.
    bool sqliteValues = false;
    // The type as the column was declared ("decimal(12,4)"), where the driver tells it; drivers that keep
    // declared types loosely (SQLite) report such a column as text.
    QString typeName;
};
