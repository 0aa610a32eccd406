/*
 * Reads and writes, through Cfg, the colour settings that the Options dialog edits. Grid colours
 * are stored under their item names and console colours under the item name plus " color". Each
 * setting falls back to the default in the tables below, or to 0 for an unknown name. Named
 * schemas copy these values to and from entries under GridSchemaRoot or CmdSchemaRoot, with each
 * save or load grouped in one CfgBatch that is committed after the last write.
 */
#include "shell/options/OptionsColors.h"

#include "foundation/settings/Cfg.h"
#include "foundation/settings/CfgBatch.h"
#include "shell/console/ConsoleColors.h"

namespace {

// A display name, which is also the settings key, and its default colour as an int.
struct Item
{
    const char *name;
    int color;
};

// The defaults of the grids' own colour reader, so the selector shows what the grids draw.
constexpr Item gridItems[] = {{"First row color", 0xFFFFFF},
                              {"Second row color", 0xF0FBFF},
                              {"Selected row color", 0xF0CAA6},
                              {"Found items", 0xF0FBFF},
                              {"Font color", 0x000FFF}};
// The console's own defaults, so the selector shows what the console draws.
constexpr Item consoleItems[] = {{"Background", ConsoleColors::DefaultBackground},
                                 {"Input", ConsoleColors::DefaultInput},
                                 {"Output", ConsoleColors::DefaultOutput},
                                 {"Error", ConsoleColors::DefaultError}};

template <size_t N> QStringList names(const Item (&items)[N])
{
    QStringList result;
    // Names come out in table order.
    for (const Item &item : items)
        result.append(QLatin1String(item.name));
    return result;
}

template <size_t N> int defaultOf(const Item (&items)[N], const QString &name)
{
    for (const Item &item : items) {
        // Exact, case-sensitive match on the name; a name not in the table gives 0.
        if (name == QLatin1String(item.name))
            return item.color;
    }
    return 0;
}

QString schemaValue(const QString &root, const QString &schema, const char *value)
{
    // With root "Grids\" and schema "Blue", the value "FC" gives "Grids\Blue\FC".
    return root + schema + u'\\' + QLatin1String(value);
}

} // namespace

QStringList OptionsColors::GridItems()
{
    return names(gridItems);
}

int OptionsColors::GridColor(const QString &item)
{
    return Cfg::GetInt(item, defaultOf(gridItems, item));
}

void OptionsColors::SetGridColor(const QString &item, int color)
{
    // An empty item name writes nothing.
    if (!item.isEmpty())
        Cfg::SetInt(item, color);
}

QStringList OptionsColors::ConsoleItems()
{
    return names(consoleItems);
}

QString OptionsColors::ConsoleSetting(const QString &item)
{
    // "Input" gives the key "Input color".
    return item + QStringLiteral(" color");
}

int OptionsColors::ConsoleColor(const QString &item)
{
    return Cfg::GetInt(ConsoleSetting(item), defaultOf(consoleItems, item));
}

void OptionsColors::SetConsoleColor(const QString &item, int color)
{
    if (!item.isEmpty())
        Cfg::SetInt(ConsoleSetting(item), color);
}

QStringList OptionsColors::SchemaNames(const QString &root)
{
    QStringList schemas;
    Cfg::GetStrings(root, schemas);
    return schemas;
}

void OptionsColors::DeleteSchema(const QString &root, const QString &name)
{
    // An empty name would make the key the root itself, so it is skipped and the root section is
    // kept.
    if (!name.isEmpty())
        Cfg::DeleteSection(root + name);
}

void OptionsColors::SaveGridSchema(const QString &name)
{
    if (name.isEmpty())
        return;
    CfgBatch batch;
    // The schema holds four values; "Font color" is not saved in a grid schema.
    Cfg::SetInt(schemaValue(GridSchemaRoot, name, "FC"), Cfg::GetInt(QStringLiteral("First row color"), 0xF0FBFF));
    Cfg::SetInt(schemaValue(GridSchemaRoot, name, "SC"), Cfg::GetInt(QStringLiteral("Second row color"), 0xFFFFFF));
    Cfg::SetInt(schemaValue(GridSchemaRoot, name, "Background"),
                Cfg::GetInt(QStringLiteral("Selected row color"), 0x0080C0));
    Cfg::SetInt(schemaValue(GridSchemaRoot, name, "Found"), Cfg::GetInt(QStringLiteral("Found items"), 0x0080C0));
    batch.commit();
}

void OptionsColors::LoadGridSchema(const QString &name)
{
    CfgBatch batch;
    // There is no empty-name check here, and every value is written even when the schema lacks it,
    // so loading an unknown name stores the fallbacks given here.
    Cfg::SetInt(QStringLiteral("First row color"), Cfg::GetInt(schemaValue(GridSchemaRoot, name, "FC"), 0xF0FBFF));
    Cfg::SetInt(QStringLiteral("Second row color"), Cfg::GetInt(schemaValue(GridSchemaRoot, name, "SC"), 0xFFFFFF));
    Cfg::SetInt(QStringLiteral("Selected row color"),
                Cfg::GetInt(schemaValue(GridSchemaRoot, name, "Background"), 0xFF0000));
    Cfg::SetInt(QStringLiteral("Found items"), Cfg::GetInt(schemaValue(GridSchemaRoot, name, "Found"), 0xFF0000));
    batch.commit();
}

void OptionsColors::SaveConsoleSchema(const QString &name, const FontSpec &font)
{
    if (name.isEmpty())
        return;
    CfgBatch batch;
    // ConsoleColor supplies the table default for an unset colour, so a saved schema always holds
    // all four colours.
    for (const char *item : {"Input", "Output", "Background", "Error"})
        Cfg::SetInt(schemaValue(CmdSchemaRoot, name, item), ConsoleColor(QLatin1String(item)));
    // The font goes in the schema's own section, under the prefix root + name + "\".
    Cfg::SetFont(CmdSchemaRoot + name + u'\\', font);
    batch.commit();
}

FontSpec OptionsColors::LoadConsoleSchema(const QString &name, const FontSpec &currentFont)
{
    FontSpec font;
    CfgBatch batch;
    // The font is only read into a local and returned; this function does not apply it, which is
    // left to the caller.
    Cfg::GetFont(CmdSchemaRoot + name + u'\\', font, currentFont);
    for (const Item &item : consoleItems) {
        const QString key = QLatin1String(item.name);
        // Each colour is copied from the schema into its " color" setting, with the table default
        // when the schema lacks that value.
        SetConsoleColor(key, Cfg::GetInt(schemaValue(CmdSchemaRoot, name, item.name), item.color));
    }
    batch.commit();
    return font;
}
