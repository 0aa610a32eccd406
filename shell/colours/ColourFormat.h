#pragma once

#include "foundation/settings/FontSpec.h"

#include <QString>

// One format of a syntax analyser as the colour schemas keep it: its display name, its font (the font's colour is
// the text colour) and its background. Colours are 0x00BBGGRR; a background of 0x1000000 or above (or below 0) is
// a system colour code, which here means the format draws on the editor's paper.
struct ColourFormat
{
    static constexpr int NoBackground = 0x1FFFFFFF;
    static constexpr int White = 0xFFFFFF;

    QString name;
    FontSpec font;
    int background = NoBackground;

    static bool isSystemColor(int color) { return color < 0 || color >= 0x1000000; }
    // What a colour selector shows for the background: white for system colours.
    int shownBackground() const { return isSystemColor(background) ? White : background; }

    bool operator==(const ColourFormat &) const = default;
};
