#pragma once

// Pictures saved to a file the user names: encoded in memory first and written whole, so a full disk leaves an
// earlier file of that name as it was.

#include <QString>

class QImage;

class ImageFile
{
public:
    ImageFile() = delete;

    // Throws FileError naming the file and the system's reason; std::runtime_error when the picture cannot be
    // encoded in that format.
    static void save(const QString &fileName, const QImage &image, const char *format);
};
