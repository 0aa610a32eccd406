#pragma once

#include "platform/ado/ColumnData.h"
#include "platform/ado/Odbc.h"

#include <vector>

// What the reader needs to know of the driver behind a statement.
struct OdbcDriverCaps
{
    SQLUINTEGER getDataExtensions = 0;
    bool utf8Char = false;
    // False where SQLMoreResults could take the program down (see OdbcDriverFamily::handlesMoreResults).
    bool moreResults = true;
    // TIME columns are read as text and parsed, keeping hours past 24, negative values and fractions.
    bool timeAsText = false;
    // False where SQLGetData after SQLSetPos inside a block reads the block's first row whatever the position
    // (MariaDB's driver): results whose values may outgrow their buffers then come one row per fetch.
    bool positionedGetData = true;
};

// Reads the whole current result set of a statement into column storage. Rows come in blocks
// (SQL_ATTR_ROW_ARRAY_SIZE, column-wise binding); values longer than their bound buffer are completed with
// SQLGetData. Drivers that cannot read data within a block (no SQL_GD_BLOCK) get one row per fetch for
// results that have text or binary columns, since a value that did not fit could not be read again.
class OdbcResultReader
{
public:
    OdbcResultReader(SQLHSTMT statement, const OdbcDriverCaps &caps);

    // The columns of the current result, described but empty.
    std::vector<ColumnData> describe();
    // Fetches every row into columns (as describe gave them).
    void fetchAll(std::vector<ColumnData> &columns);

private:
    struct Binding;

    void getData(SQLUSMALLINT column, ColumnData &data, SQLSMALLINT cType);
    void appendBlock(Binding &b, ColumnData &data, SQLULEN rows);

    SQLHSTMT m_statement;
    OdbcDriverCaps m_caps;
    SQLULEN m_rowsetSize = 1;
};
