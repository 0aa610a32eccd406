#pragma once

#include "platform/ado/ColumnData.h"
#include "platform/ado/Odbc.h"

#include <vector>

// What the reader needs to know of the driver behind a statement.
struct OdbcDriverCaps
{
    SQLUINTEGER getDataExtensions = 0;
    bool utf8Char = false;
    // The driver has narrow calls only, in UTF-8: the driver manager's widening of names would garble them.
    bool narrowNames = false;
    // False where SQLMoreResults could take the program down (see OdbcDriverFamily::handlesMoreResults).
    bool moreResults = true;
    // TIME columns are read as text and parsed, keeping hours past 24, negative values and fractions.
    bool timeAsText = false;
    // TIME holds durations (MySQL's, from -838:59:59 to 838:59:59), so such values may be sent as well as read.
    bool timeDurations = false;
    // GUIDs arrive in upper case, where the server's own client writes them in lower case (psqlodbc).
    bool upperCaseGuids = false;
    // A statement the server refused with an error of a warning-class state (strict mode's "Data truncated",
    // 01000) comes back from the driver as success with information (the MySQL drivers' prepared statements).
    bool refusalsAsInfo = false;
    // Statement text goes as UTF-8 through the narrow calls: the SQLite driver's wide calls break characters
    // outside the basic plane.
    bool utf8Sql = false;
    // False where SQLGetData after SQLSetPos reads another row of the block than the one positioned on (the MySQL
    // drivers, which claim SQL_GD_BLOCK): blocks then serve only results whose values fit their buffers, which
    // holds where the server keeps every value within its column's declared size.
    bool readsWithinBlock = true;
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
