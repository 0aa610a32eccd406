#pragma once

#include "platform/ado/TADOQuery.h"

// A query opened on rows that a statement already returned, so that a script statement runs once even when it
// turns out to return rows. Reopening it runs its text again, as any query does.
class ScriptResultQuery : public TADOQuery
{
public:
    using TADOQuery::TADOQuery;

    void adopt(const QString &sql, std::vector<ColumnData> columns);
};
