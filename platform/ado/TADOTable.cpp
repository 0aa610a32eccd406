#include "platform/ado/TADOTable.h"

#include "platform/ado/TADOConnection.h"
#include "platform/ado/TADOQuery.h"

void TADOTable::setTableName(const QString &name)
{
    close();
    m_tableName = name;
}

QString TADOTable::commandText() const
{
    if (connection() && connection()->connected())
        return connection()->quoteIdentifier(m_tableName);
    return SqlIdentifier::quote(m_tableName, QStringLiteral("\""), SqlIdentifier::Folding::None);
}

std::vector<ColumnData> TADOTable::fetchResult()
{
    TADOConnection *c = requireConnection();
    return TADOQuery::run(*c, QStringLiteral("SELECT * FROM ") + commandText(), nullptr, true);
}
