/*
 * Runs a statement for its effect and returns the count of rows it changed.
 */
#include "platform/ado/TADOCommand.h"

#include "platform/ado/EADOError.h"
#include "platform/ado/OdbcStatement.h"
#include "platform/ado/TADOConnection.h"

TADOCommand::TADOCommand(TADOConnection *connection)
    : m_connection(connection)
{}

qint64 TADOCommand::execute()
{
    // QPointer becomes null when the connection is destroyed, so this also catches a connection
    // that has since gone.
    if (!m_connection)
        throw EADOError(QStringLiteral("Command: missing connection"));
    auto statement = m_connection->createStatement();
    statement->execute(m_commandText, &m_parameters);
    // The count is read before drain, which discards any remaining results so the connection can
    // take the next statement.
    const qint64 rows = statement->rowsAffected();
    statement->drain();
    return rows;
}
