#pragma once

#include "platform/ado/TADOQuery.h"

// A query opened on rows that a statement already returned, so that a script statement runs once even when it
// turns out to return rows. Reopening it runs its text again, as any query does, so the result tab reopens it
// only when that text is a plain query: an INSERT ... RETURNING or a routine call must not run twice.
class ScriptResultQuery : public TADOQuery
{
public:
    using TADOQuery::TADOQuery;

    void adopt(const QString &sql, std::vector<ColumnData> columns);
};
