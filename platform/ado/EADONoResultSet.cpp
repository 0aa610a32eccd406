/*
 * Builds the no-result error: a fixed message plus the driver's affected-row count.
 */
#include "platform/ado/EADONoResultSet.h"

EADONoResultSet::EADONoResultSet(qint64 rowsAffected)
    : EADOError(QStringLiteral("The statement does not return a result set"))
    , m_rowsAffected(rowsAffected)
{}
