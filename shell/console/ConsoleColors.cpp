/*
 * Reads each console colour from its setting on every call, falling back to the class's default
 * integer, and turns the stored integer into a QColor through TColorSelector.
 */
#include "shell/console/ConsoleColors.h"

#include "foundation/controls/TColorSelector.h"
#include "foundation/settings/Cfg.h"

QColor ConsoleColors::background()
{
    return TColorSelector::toQColor(Cfg::GetInt(BackgroundSetting, DefaultBackground));
}

QColor ConsoleColors::input()
{
    return TColorSelector::toQColor(Cfg::GetInt(InputSetting, DefaultInput));
}

QColor ConsoleColors::output()
{
    return TColorSelector::toQColor(Cfg::GetInt(OutputSetting, DefaultOutput));
}

QColor ConsoleColors::error()
{
    return TColorSelector::toQColor(Cfg::GetInt(ErrorSetting, DefaultError));
}
