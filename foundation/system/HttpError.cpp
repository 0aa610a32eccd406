/*
 * Stores the message as the what() text and keeps the HTTP status beside it.
 */
#include "foundation/system/HttpError.h"

HttpError::HttpError(const QString &message, int status)
    : std::runtime_error(message.toStdString())
    , m_status(status)
{}
