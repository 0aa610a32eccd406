/*
 * Builds the message from the folder, in native separators, and the C library's text for the error
 * number, and keeps the number.
 */
#include "foundation/watch/NotifyError.h"

#include <QDir>

#include <cstring>

NotifyError::NotifyError(const QString &folder, int systemError)
    : std::runtime_error(QStringLiteral("Cannot watch the folder %1: %2")
                             .arg(QDir::toNativeSeparators(folder), QString::fromLocal8Bit(std::strerror(systemError)))
                             .toStdString())
    , m_systemError(systemError)
{}
