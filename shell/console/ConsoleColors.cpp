#include "shell/console/ConsoleColors.h"

#include "foundation/settings/Cfg.h"

QColor ConsoleColors::background()
{
    return fromSetting(Cfg::GetInt(BackgroundSetting, DefaultBackground));
}

QColor ConsoleColors::input()
{
    return fromSetting(Cfg::GetInt(InputSetting, DefaultInput));
}

QColor ConsoleColors::output()
{
    return fromSetting(Cfg::GetInt(OutputSetting, DefaultOutput));
}

QColor ConsoleColors::error()
{
    return fromSetting(Cfg::GetInt(ErrorSetting, DefaultError));
}

QColor ConsoleColors::fromSetting(int value)
{
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}
