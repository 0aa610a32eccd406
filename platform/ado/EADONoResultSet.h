#pragma once

#include "platform/ado/EADOError.h"

// A query that ran but returned no rows (SELECT ... INTO, PREPARE): the statement's work is done, so a caller
// that only shows rows may take it as run.
class EADONoResultSet : public EADOError
{
public:
    // rowsAffected is -1 where the driver gives no count.
    explicit EADONoResultSet(qint64 rowsAffected);

    qint64 rowsAffected() const { return m_rowsAffected; }

private:
    qint64 m_rowsAffected;
};
