/*
 * Runs the dataset's command text read-only, with its parameters, on the connection it requires.
 */
#include "platform/ado/TADODataSet.h"

#include "platform/ado/TADOQuery.h"

void TADODataSet::setCommandText(const QString &text)
{
    close();
    m_commandText = text;
}

std::vector<ColumnData> TADODataSet::fetchResult()
{
    return TADOQuery::run(*requireConnection(), m_commandText, &m_parameters, true);
}
