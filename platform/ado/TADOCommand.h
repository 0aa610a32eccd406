#pragma once

#include "platform/ado/TADOConnection.h"
#include "platform/ado/TParameters.h"

#include <QPointer>
#include <QString>

// A statement run for its effect: any rows it returns are read and dropped so that the connection is free
// for the next statement.
class TADOCommand
{
public:
    explicit TADOCommand(TADOConnection *connection = nullptr);

    TADOConnection *connection() const { return m_connection; }
    void setConnection(TADOConnection *connection) { m_connection = connection; }
    QString commandText() const { return m_commandText; }
    void setCommandText(const QString &text) { m_commandText = text; }
    TParameters &parameters() { return m_parameters; }

    // Returns the rows affected; throws EADOError with the driver's messages.
    qint64 execute();

private:
    QPointer<TADOConnection> m_connection;
    QString m_commandText;
    TParameters m_parameters;
};
