#pragma once

// The colours of the Options dialog's Data grid page: the grid and console colour settings, which the colour
// selectors write at once, and the named schemas they are saved to and loaded from.

#include "foundation/settings/FontSpec.h"

#include <QString>
#include <QStringList>

class OptionsColors
{
public:
    OptionsColors() = delete;

    static inline const QString FontSchemaRoot = QStringLiteral("template\\Font\\");
    static inline const QString GridSchemaRoot = QStringLiteral("template\\gridcolors\\");
    static inline const QString CmdSchemaRoot = QStringLiteral("template\\cmdcolors\\");

    // The items of the grid colour list, each also the name of its colour setting.
    static QStringList GridItems();
    // The colour the grids draw with while the item has no stored colour.
    static int GridColor(const QString &item);
    static void SetGridColor(const QString &item, int color);

    // The items of the console colour list; the setting is the item + " color".
    static QStringList ConsoleItems();
    static QString ConsoleSetting(const QString &item);
    static int ConsoleColor(const QString &item);
    static void SetConsoleColor(const QString &item, int color);

    // The schemas below a root, sorted.
    static QStringList SchemaNames(const QString &root);
    // Nothing for an empty name.
    static void DeleteSchema(const QString &root, const QString &name);

    // "FC", "SC", "Background", "Found" from the first row, second row, selected row and found-item colours.
    static void SaveGridSchema(const QString &name);
    static void LoadGridSchema(const QString &name);
    // "Input", "Output", "Background", "Error" and the console font.
    static void SaveConsoleSchema(const QString &name, const FontSpec &font);
    static FontSpec LoadConsoleSchema(const QString &name, const FontSpec &currentFont);
};
