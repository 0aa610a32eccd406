/*
 * Carries a user-facing message as UTF-8 in std::runtime_error.
 */
#include "connections/ConnectionError.h"

ConnectionError::ConnectionError(const QString &message)
    : std::runtime_error(message.toStdString())
{}
