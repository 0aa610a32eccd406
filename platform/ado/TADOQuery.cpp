/*
 * Runs a query's SQL on a new statement of its connection. run walks the results the text produces
 * to the one asked for and reads it, while ExecSQL only counts the affected rows and drains the
 * rest.
 */
#include "platform/ado/TADOQuery.h"

#include "platform/ado/EADONoResultSet.h"
#include "platform/ado/OdbcStatement.h"
#include "platform/ado/ResultRecycler.h"
#include "platform/ado/TADOConnection.h"

void TADOQuery::setSql(const QString &sql)
{
    close();
    m_sql = sql;
}

std::vector<ColumnData> TADOQuery::run(TADOConnection &connection, const QString &sql, const TParameters *parameters,
                                       bool readOnly, int resultIndex)
{
    auto statement = connection.createStatement();
    if (readOnly)
        statement->setReadOnly();
    statement->execute(sql, parameters);
    // Counts of statements before the first result set are skipped over; the first is the one reported. Result
    // sets before the one asked for are passed over unread.
    qint64 rows = -1;
    // An example with resultIndex 1 on "UPDATE …; SELECT a; SELECT b": the update's count is
    // noted, the first set is skipped, and the loop stops at the second.
    int skip = resultIndex;
    while (true) {
        if (statement->hasResultSet()) {
            if (skip == 0)
                break;
            --skip;
        } else if (SQLLEN count = -1; rows < 0 && Odbc::succeeded(SQLRowCount(statement->handle(), &count))) {
            rows = count;
        }
        const SQLRETURN rc = statement->mayHaveMoreResults() ? SQLMoreResults(statement->handle()) : SQL_NO_DATA;
        // When the text yields no result set at that index, EADONoResultSet carries the first row
        // count seen, or -1 if there was none.
        if (rc == SQL_NO_DATA)
            throw EADONoResultSet(rows);
        statement->check(rc);
    }
    return statement->readResult(ResultRecycler::take(sql));
}

std::vector<ColumnData> TADOQuery::fetchResult()
{
    return run(*requireConnection(), m_sql, &m_parameters, m_lockType == TLockType::ltReadOnly, m_resultIndex);
}

qint64 TADOQuery::ExecSQL()
{
    auto statement = requireConnection()->createStatement();
    statement->execute(m_sql, &m_parameters);
    const qint64 rows = statement->rowsAffected();
    statement->drain();
    return rows;
}
