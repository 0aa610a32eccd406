/*
 * Builds the layer's error from one message or from several diagnostic records.
 */
#include "platform/ado/EADOError.h"

EADOError::EADOError(const QString &message, const QString &sqlState)
    : EADOError(QStringList{message}, sqlState)
{}

// m_utf8 is made from m_message, so m_message must stay declared before it.
EADOError::EADOError(const QStringList &records, const QString &sqlState)
    : m_records(records)
    , m_message(records.join('\n'))
    , m_sqlState(sqlState)
    , m_utf8(m_message.toUtf8())
{}
