/*
 * Carries reason as the message, converted to a standard string.
 */
#include "foundation/settings/CipherError.h"

CipherError::CipherError(const QString &reason)
    : std::runtime_error(reason.toStdString())
{}
