#pragma once

#include <QColor>

// The grid colour settings, as the document-tab manager hands them out: whether to colour rows, the first-row,
// second-row, selected-row, found-item and font colours. Stored colours are 24-bit numbers with red in the low
// byte.
struct GridColors
{
    bool colorize = true;
    QColor first;
    QColor second;
    QColor selected;
    QColor found;
    QColor font;

    // Reads the settings (each at most once per run from the store, through its cache).
    static GridColors read();
    // A stored colour; values from 0x1000000 up are system colour codes, which give an invalid colour so that
    // the grid keeps its palette's own.
    static QColor fromColorRef(qint32 value);
};
