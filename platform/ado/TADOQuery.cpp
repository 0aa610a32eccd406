#include "platform/ado/TADOQuery.h"

#include "platform/ado/EADOError.h"
#include "platform/ado/OdbcStatement.h"
#include "platform/ado/TADOConnection.h"

void TADOQuery::setSql(const QString &sql)
{
    close();
    m_sql = sql;
}

std::vector<ColumnData> TADOQuery::run(TADOConnection &connection, const QString &sql, const TParameters *parameters,
                                       bool readOnly)
{
    auto statement = connection.createStatement();
    if (readOnly)
        statement->setReadOnly();
    statement->execute(sql, parameters);
    // Counts of statements before the first result set are skipped over.
    while (!statement->hasResultSet()) {
        const SQLRETURN rc = statement->mayHaveMoreResults() ? SQLMoreResults(statement->handle()) : SQL_NO_DATA;
        if (rc == SQL_NO_DATA)
            throw EADOError(QStringLiteral("The statement does not return a result set"));
        statement->check(rc);
    }
    return statement->readResult();
}

std::vector<ColumnData> TADOQuery::fetchResult()
{
    return run(*requireConnection(), m_sql, &m_parameters, m_lockType == TLockType::ltReadOnly);
}

qint64 TADOQuery::ExecSQL()
{
    auto statement = requireConnection()->createStatement();
    statement->execute(m_sql, &m_parameters);
    const qint64 rows = statement->rowsAffected();
    statement->drain();
    return rows;
}
