#pragma once

#include "platform/ado/ColumnData.h"

#include <QByteArray>

#include <vector>

struct sqlite3;

// Reads a result of the SQLite ODBC driver from SQLite itself, value by value as SQLite stores it: text in an
// INTEGER column stays text, a real keeps all its digits, a BLOB in a TEXT column stays bytes. A value of another
// kind than its column's is kept whole beside the column's own values (ColumnData::appendOther).
class SqliteResultReader
{
public:
    // Reads every row of the statement the driver has just prepared on db for the UTF-8 text into columns (as the
    // driver described them). False, with nothing read, when that statement cannot be read so (it is not found, it
    // has started already, or it writes); the caller then fetches through the driver.
    static bool readAll(sqlite3 *db, const QByteArray &text, std::vector<ColumnData> &columns);
};
