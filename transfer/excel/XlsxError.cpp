/*
 * Carries a workbook failure's message as std::runtime_error text, converted from QString.
 */
#include "transfer/excel/XlsxError.h"

XlsxError::XlsxError(const QString &message)
    : std::runtime_error(message.toStdString())
{}
