/*
 * Shows a whole table: its rows come from SELECT * on the quoted table name, ordered by the
 * dataset's sort keys, and run read-only.
 */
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
    // Without an open connection the driver's quote is not known yet, so a double quote with no
    // folding is used.
    return SqlIdentifier::quote(m_tableName, QStringLiteral("\""), SqlIdentifier::Folding::None);
}

std::vector<ColumnData> TADOTable::fetchResult()
{
    TADOConnection *c = requireConnection();
    QString sql = QStringLiteral("SELECT * FROM ") + commandText();
    QStringList order;
    for (const SortKey &key : sortKeys(Sort()))
        order << SqlIdentifier::quotePart(key.name, c->identifierQuote(), c->identifierFolding()) +
                     (key.descending ? QStringLiteral(" DESC") : QStringLiteral(" ASC"));
    if (!order.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));
    return TADOQuery::run(*c, sql, nullptr, true);
}
