#pragma once

#include "platform/ado/ColumnData.h"
#include "platform/ado/OdbcResultReader.h"

#include <QByteArray>

#include <vector>

class TParameters;

// One statement handle on a connection, freed with the object.
class OdbcStatement
{
public:
    OdbcStatement(SQLHDBC connection, const OdbcDriverCaps &caps);
    ~OdbcStatement();
    OdbcStatement(const OdbcStatement &) = delete;
    OdbcStatement &operator=(const OdbcStatement &) = delete;

    SQLHSTMT handle() const { return m_statement; }

    void setReadOnly();

    // Runs the text with the parameters bound in list order; long values are streamed.
    void execute(const QString &sql, const TParameters *parameters);
    // A statement prepared once and run many times with parameters the caller binds on handle() (an import's
    // rows); the parameters are not those of execute.
    void prepare(const QString &sql);
    void executePrepared();
    qint64 rowsAffected() const;
    bool hasResultSet() const;
    // False when the driver says a statement never gives more than one result (SQL_MULT_RESULT_SETS is "N"):
    // SQLMoreResults would then only answer SQL_NO_DATA. Asked once per handle. Also false where the
    // connection's driver family cannot take SQLMoreResults safely.
    bool mayHaveMoreResults();
    // Reads the current result set whole, then closes the cursor. Columns of spare (an earlier result of the same
    // statement) lend their buffers to the new columns of the same storage.
    std::vector<ColumnData> readResult(std::vector<ColumnData> spare = {});
    // Reads the current result set whole and leaves the cursor open, so that SQLMoreResults moves on to the next.
    std::vector<ColumnData> readResultKeepingMore();
    // Reads and drops every remaining result so that the connection is free again.
    void drain();

    void check(SQLRETURN rc) const;

private:
    struct BoundParameter;

    void bindParameters(const TParameters &parameters);
    void executeText(const QString &sql);
    void sendLongData();

    SQLHDBC m_connection = SQL_NULL_HDBC;
    SQLHSTMT m_statement = SQL_NULL_HSTMT;
    // -1 until asked, then 0 or 1.
    signed char m_moreResults = -1;
    OdbcDriverCaps m_caps;
    std::vector<BoundParameter> m_bound;
    // The UTF-8 text last sent, whose buffer the next statement reuses: a script sends many short ones.
    QByteArray m_utf8Sql;
    // The server's results captured since the statement last ran (PostgreSQL), and the first not yet read.
    std::vector<PgCapturedResult> m_serverResults;
    size_t m_nextServerResult = 0;
};
