/*
 * Encodes the picture into a memory buffer in the given format and only then hands the bytes to
 * AtomicFile, so a failed encoding never touches the target file.
 */
#include "transfer/export/ImageFile.h"

#include "platform/files/AtomicFile.h"

#include <QBuffer>
#include <QImage>

#include <stdexcept>

void ImageFile::save(const QString &fileName, const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, format))
        throw std::runtime_error(QStringLiteral("Cannot encode the picture for %1").arg(fileName).toStdString());
    buffer.close();
    AtomicFile::save(fileName, bytes);
}
