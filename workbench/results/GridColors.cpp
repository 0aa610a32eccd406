/*
 * Reads the six grid colour settings through Cfg, each with its default, and turns stored colour
 * numbers into QColor values.
 */
#include "workbench/results/GridColors.h"

#include "foundation/settings/Cfg.h"
#include "workbench/results/GridSettings.h"

GridColors GridColors::read()
{
    GridColors colors;
    colors.colorize = !Cfg::GetBool(GridSettings::DisableColorHi, false);
    colors.selected = fromColorRef(Cfg::GetInt(GridSettings::SelectedRowColor, 0xF0CAA6));
    colors.first = fromColorRef(Cfg::GetInt(GridSettings::FirstRowColor, 0xFFFFFF));
    colors.second = fromColorRef(Cfg::GetInt(GridSettings::SecondRowColor, 0xF0FBFF));
    colors.found = fromColorRef(Cfg::GetInt(GridSettings::FoundItems, 0xF0FBFF));
    colors.font = fromColorRef(Cfg::GetInt(GridSettings::FontColor, 0x000FFF));
    return colors;
}

QColor GridColors::fromColorRef(qint32 value)
{
    if (value < 0 || value >= 0x1000000)
        return QColor();
    // Red is the low byte: the default 0xF0CAA6 gives red 0xA6, green 0xCA and blue 0xF0.
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}
