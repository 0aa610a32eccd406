/*
 * Converts the message to UTF-8 for std::runtime_error's text.
 */
#include "transfer/report/ReportError.h"

ReportError::ReportError(const QString &message)
    : std::runtime_error(message.toStdString())
{}
