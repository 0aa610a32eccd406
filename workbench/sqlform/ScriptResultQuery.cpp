/*
 * Opens the query on columns already read, keeping the SQL that produced them.
 */
#include "workbench/sqlform/ScriptResultQuery.h"

void ScriptResultQuery::adopt(const QString &sql, std::vector<ColumnData> columns)
{
    setSql(sql);
    openWith(std::move(columns));
}
