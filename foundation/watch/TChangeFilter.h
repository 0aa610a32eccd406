#pragma once

#include <QFlags>

// The kinds of change a folder watcher reports; a set of them is one byte, bit i for member i.
enum class TChangeFilter : quint8 {
    fnFileName = 0x01,
    fnDirName = 0x02,
    fnAttributes = 0x04,
    fnSize = 0x08,
    fnLastWrite = 0x10,
    fnLastAccess = 0x20,
    fnCreation = 0x40,
    fnSecurity = 0x80,
};
Q_DECLARE_FLAGS(TChangeFilters, TChangeFilter)
Q_DECLARE_OPERATORS_FOR_FLAGS(TChangeFilters)

// File and folder names, size and last write: the byte 27.
inline constexpr TChangeFilters DefaultChangeFilters =
    TChangeFilter::fnFileName | TChangeFilter::fnDirName | TChangeFilter::fnSize | TChangeFilter::fnLastWrite;
