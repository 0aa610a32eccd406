#pragma once

#include "platform/ado/ColumnData.h"
#include "platform/ado/OdbcResultReader.h"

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
    void setQueryTimeout(int seconds);

    // Runs the text with the parameters bound in list order; long values are streamed.
    void execute(const QString &sql, const TParameters *parameters);
    qint64 rowsAffected() const;
    bool hasResultSet() const;
    // Reads the current result set whole, then closes the cursor.
    std::vector<ColumnData> readResult();
    // Reads and drops every remaining result so that the connection is free again.
    void drain();

    void check(SQLRETURN rc) const;

private:
    struct BoundParameter;

    void bindParameters(const TParameters &parameters);
    void sendLongData();

    SQLHSTMT m_statement = SQL_NULL_HSTMT;
    OdbcDriverCaps m_caps;
    std::vector<BoundParameter> m_bound;
};
