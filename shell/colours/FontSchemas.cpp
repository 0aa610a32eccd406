/*
 * Saves and loads a schema's formats as settings. The named-schema functions only build the group
 * "template\Font\" + name + "\" and hand it to saveFormats or loadFormats. For schema "Dark" and
 * format "Keyword" the font key is "template\Font\Dark\Keyword" and the background key is that
 * plus "\ItemBG".
 */
#include "shell/colours/FontSchemas.h"

#include "foundation/settings/Cfg.h"
#include "foundation/settings/CfgBatch.h"
#include "shell/options/OptionsColors.h"

void FontSchemas::SaveFontSchema(const QString &name, const QList<ColourFormat> &formats)
{
    if (!name.isEmpty())
        saveFormats(OptionsColors::FontSchemaRoot + name + u'\\', formats);
}

QList<ColourFormat> FontSchemas::LoadFontSchema(const QString &name, const QList<ColourFormat> &current)
{
    return name.isEmpty() ? current : loadFormats(OptionsColors::FontSchemaRoot + name + u'\\', current);
}

void FontSchemas::saveFormats(const QString &group, const QList<ColourFormat> &formats)
{
    // Every write of the loop is made inside one CfgBatch, committed once after the last format.
    CfgBatch batch;
    for (const ColourFormat &format : formats) {
        Cfg::SetFont(group + format.name, format.font);
        Cfg::SetInt(group + format.name + u'\\' + BackgroundValue, format.background);
    }
    batch.commit();
}

QList<ColourFormat> FontSchemas::loadFormats(const QString &group, const QList<ColourFormat> &current)
{
    // The result starts as a copy of current, so a format with no stored value keeps its current
    // font and background. Stored formats not named in current are never read.
    QList<ColourFormat> loaded = current;
    for (ColourFormat &format : loaded) {
        Cfg::GetFont(group + format.name, format.font, format.font);
        format.background = Cfg::GetInt(group + format.name + u'\\' + BackgroundValue, format.background);
    }
    return loaded;
}
