/*
 * Converts between the stored FontSpec and QFont. Colour and character set do not travel into
 * QFont, and fromQFont leaves charSet at its default 1.
 */
#include "foundation/settings/FontSpec.h"

QFont FontSpec::toQFont() const
{
    QFont font(name);
    // A size of zero or less keeps QFont's own point size.
    if (size > 0)
        font.setPointSize(size);
    font.setBold(style & Bold);
    font.setItalic(style & Italic);
    font.setUnderline(style & Underline);
    font.setStrikeOut(style & StrikeOut);
    return font;
}

FontSpec FontSpec::fromQFont(const QFont &font, int color)
{
    FontSpec result;
    result.name = font.family();
    result.color = color;
    // A non-positive pointSize falls back to the rounded pointSizeF.
    result.size = font.pointSize() > 0 ? font.pointSize() : qRound(font.pointSizeF());
    result.style = (font.bold() ? Bold : 0) | (font.italic() ? Italic : 0) | (font.underline() ? Underline : 0) |
                 (font.strikeOut() ? StrikeOut : 0);
    return result;
}
