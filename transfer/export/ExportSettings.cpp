/*
 * Builds the export settings from the stored configuration. Each of the four options is read with
 * the Options dialog's registered default as its fallback. When no default is registered for a
 * key, the struct's own initial value is used instead. The page title is then translated.
 */
#include "transfer/export/ExportSettings.h"

#include "foundation/settings/Cfg.h"
#include "foundation/text/Translation.h"
#include "shell/OptionsDefaults.h"

namespace {

// A registered default counts as true when its number is nonzero.
bool flagDefault(const QString &key, bool fallback)
{
    const OptionsDefaults::Setting *setting = OptionsDefaults::find(key);
    return setting ? setting->defaultNumber != 0 : fallback;
}

QString textDefault(const QString &key, const QString &fallback)
{
    const OptionsDefaults::Setting *setting = OptionsDefaults::find(key);
    return setting ? setting->defaultText : fallback;
}

} // namespace

ExportSettings ExportSettings::fromCfg()
{
    ExportSettings settings;
    settings.hideHeader = Cfg::GetBool(HideFLSetting, flagDefault(HideFLSetting, settings.hideHeader));
    settings.separator = Cfg::GetString(RSymSetting, textDefault(RSymSetting, settings.separator));
    settings.endSymbol = Cfg::GetBool(EndSymSetting, flagDefault(EndSymSetting, settings.endSymbol));
    settings.lastSymbol = Cfg::GetString(LastSymSetting, textDefault(LastSymSetting, settings.lastSymbol));
    settings.title = Translation::TranslateText(settings.title);
    return settings;
}
