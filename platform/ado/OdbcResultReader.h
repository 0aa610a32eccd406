#pragma once

#include "platform/ado/ColumnData.h"
#include "platform/ado/Odbc.h"
#include "platform/ado/OdbcValueQuirks.h"

#include <vector>

struct sqlite3;

// What the reader needs to know of the driver behind a statement: its family's quirks and what the connection found.
struct OdbcDriverCaps : OdbcValueQuirks
{
    SQLUINTEGER getDataExtensions = 0;
    bool utf8Char = false;
    // The driver has narrow calls only, in UTF-8: the driver manager's widening of names would garble them.
    bool narrowNames = false;
    // False where SQLMoreResults could take the program down (see OdbcDriverFamily::handlesMoreResults).
    bool moreResults = true;
    // Statement text goes as UTF-8 through the narrow calls: the SQLite driver's wide calls break characters
    // outside the basic plane.
    bool utf8Sql = false;
    // The driver wraps a text that starts with SELECT or WITH in a cursor of its own (psqlODBC's UseDeclareFetch).
    bool declareFetch = false;
    // The SQLite connection under the SQLite driver's connection, where it was found: results are then read from
    // SQLite itself, as it stores each value (see SqliteResultReader).
    sqlite3 *sqlite = nullptr;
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
    // The UTF-8 text the statement ran, by which SQLite's own statement under the driver's is known.
    void setStatementText(const QByteArray &utf8) { m_text = utf8; }

private:
    struct Binding;

    void getData(SQLUSMALLINT column, ColumnData &data, SQLSMALLINT cType);
    // A date or date and time as the driver writes it as text; row is the value's row in the block.
    void appendDateText(ColumnData &data, SQLUSMALLINT column, SQLULEN row, const char *text, size_t length);
    void appendTimestamp(ColumnData &data, SQLUSMALLINT column, SQLULEN row, const SQL_TIMESTAMP_STRUCT &value);
    // A MySQL date (time null) or date and time, from the driver's structure and null indicator.
    void appendMysqlDate(ColumnData &data, SQLLEN indicator, int year, unsigned month, unsigned day,
                         const SQL_TIMESTAMP_STRUCT *time);
    // The value at row of the block read again as a double.
    double readAsDouble(SQLUSMALLINT column, SQLULEN row);
    void appendBlock(Binding &b, ColumnData &data, SQLULEN rows);

    SQLHSTMT m_statement;
    OdbcDriverCaps m_caps;
    SQLULEN m_rowsetSize = 1;
    qint64 m_today = 0; // the local date, in days, where infiniteDates
    QByteArray m_text;
};
