/*
 * Keeps the text as UTF-8 in what(); message() decodes it.
 */
#include "platform/registry/RegistryError.h"

RegistryError::RegistryError(const QString &message)
    : std::runtime_error(message.toStdString())
{}
