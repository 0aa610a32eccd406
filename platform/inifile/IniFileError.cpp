/*
 * Keeps the message as UTF-8 for what(); message() decodes it.
 */
#include "platform/inifile/IniFileError.h"

IniFileError::IniFileError(const QString &message)
    : std::runtime_error(message.toStdString())
{}
