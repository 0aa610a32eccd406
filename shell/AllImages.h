#pragma once

// The shared image list of the main window: image numbers, as commands and tabs name them, to icons. The
// numbers only pick a picture; no behaviour depends on them.

#include <QIcon>
#include <QList>

class AllImages
{
public:
    AllImages() = delete;

    // The icon of an image number; an empty icon for numbers without a picture (-1: none asked for).
    static QIcon icon(int image);
    // The numbers that have a picture.
    static QList<int> numbers();
};
