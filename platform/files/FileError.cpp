/*
 * The message reads "file: reason" with native separators, and both parts are kept for callers to
 * read separately.
 */
#include "platform/files/FileError.h"

#include <QDir>

FileError::FileError(const QString &fileName, const QString &reason)
    : std::runtime_error(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(fileName), reason).toStdString())
    , m_fileName(fileName)
    , m_reason(reason)
{}
