#pragma once

#include <QFont>
#include <QString>

// A font as the settings keep it: face, colour (24-bit, red in the low byte), character set, points and style
// bits (1 bold, 2 italic, 4 underline, 8 strike-out).
struct FontSpec
{
    enum StyleBit { Bold = 1, Italic = 2, Underline = 4, StrikeOut = 8 };

    QString name;
    int color = 0;
    int charSet = 1;
    int size = 10;
    int style = 0;

    QFont toQFont() const;
    static FontSpec fromQFont(const QFont &font, int color = 0);
    bool operator==(const FontSpec &) const = default;
};
