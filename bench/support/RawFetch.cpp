/*
 * Reads a query's result through plain ODBC as a speed reference: one connection and one
 * statement, six columns bound column-wise into arrays of 1024 rows, and each block's cells folded
 * into a checksum and a byte count before the handles are freed.
 */
#include "bench/support/RawFetch.h"

#include "platform/ado/Odbc.h"

#include <vector>

RawFetchResult rawBlockFetch(const QString &odbc, const QString &sql)
{
    SQLHDBC dbc = nullptr;
    SQLAllocHandle(SQL_HANDLE_DBC, Odbc::environment(), &dbc);
    QString text = odbc;
    Odbc::check(SQLDriverConnectW(dbc, nullptr, const_cast<SQLWCHAR *>(Odbc::wide(text)), SQL_NTS, nullptr, 0, nullptr,
                                  SQL_DRIVER_NOPROMPT),
                SQL_HANDLE_DBC, dbc);
    SQLHSTMT st = nullptr;
    SQLAllocHandle(SQL_HANDLE_STMT, dbc, &st);
    constexpr SQLULEN n = 1024;
    SQLULEN fetched = 0;
    // With column-wise binding and a row array, each SQLFetch fills up to 1024 rows and writes the
    // number actually filled into fetched, which the last block may leave below 1024.
    SQLSetStmtAttr(st, SQL_ATTR_ROW_BIND_TYPE, reinterpret_cast<SQLPOINTER>(SQL_BIND_BY_COLUMN), 0);
    SQLSetStmtAttr(st, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(n), 0);
    SQLSetStmtAttr(st, SQL_ATTR_ROWS_FETCHED_PTR, &fetched, 0);
    QString query = sql;
    Odbc::check(SQLExecDirectW(st, const_cast<SQLWCHAR *>(Odbc::wide(query)), SQL_NTS), SQL_HANDLE_STMT, st);
    std::vector<qint64> id(n), qty(n);
    std::vector<double> amount(n);
    std::vector<SQL_TIMESTAMP_STRUCT> created(n);
    // Each text cell holds 80 characters plus the terminator, so row r of name starts at r * 81
    // and of note at r * 161.
    std::vector<char> name(n * 81), note(n * 161);
    std::vector<SQLLEN> ind[6];
    for (auto &i : ind)
        i.resize(n);
    SQLBindCol(st, 1, SQL_C_SBIGINT, id.data(), 8, ind[0].data());
    SQLBindCol(st, 2, SQL_C_CHAR, name.data(), 81, ind[1].data());
    SQLBindCol(st, 3, SQL_C_DOUBLE, amount.data(), 8, ind[2].data());
    SQLBindCol(st, 4, SQL_C_TYPE_TIMESTAMP, created.data(), sizeof(SQL_TIMESTAMP_STRUCT), ind[3].data());
    SQLBindCol(st, 5, SQL_C_SBIGINT, qty.data(), 8, ind[4].data());
    SQLBindCol(st, 6, SQL_C_CHAR, note.data(), 161, ind[5].data());
    RawFetchResult result;
    for (;;) {
        const SQLRETURN rc = SQLFetch(st);
        // SQL_NO_DATA marks the end of the result set.
        if (rc == SQL_NO_DATA)
            break;
        Odbc::check(rc, SQL_HANDLE_STMT, st);
        for (SQLULEN r = 0; r < fetched; ++r) {
            // Only the first character of each text is added, enough to read every cell of the
            // block.
            result.checksum += id[r] + qty[r] + qint64(amount[r]) + created[r].second + name[r * 81] + note[r * 161];
            // Fixed columns add their C size; text columns add the length the driver reports in
            // their indicator.
            result.bytes += 8 + 8 + 8 + sizeof(SQL_TIMESTAMP_STRUCT) + double(ind[1][r]) + double(ind[5][r]);
        }
        result.rows += qint64(fetched);
    }
    SQLFreeHandle(SQL_HANDLE_STMT, st);
    SQLDisconnect(dbc);
    SQLFreeHandle(SQL_HANDLE_DBC, dbc);
    return result;
}
