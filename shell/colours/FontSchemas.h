#pragma once

// The named colour schemas of the SQL editor's formats: every format's font and background kept as settings
// under "template\Font\" + schema + "\" + format name (OptionsColors lists and deletes them), and the editors'
// own formats kept the same way so that they survive a restart.

#include "shell/colours/ColourFormat.h"

#include <QList>
#include <QString>

class FontSchemas
{
public:
    FontSchemas() = delete;

    static inline const QString BackgroundValue = QStringLiteral("ItemBG");
    // The formats the editors draw with, written at every Ok of the Options dialog.
    static inline const QString EditorStylesGroup = QStringLiteral("Editor styles\\");

    // Nothing for an empty name.
    static void SaveFontSchema(const QString &name, const QList<ColourFormat> &formats);
    // Each format read from the schema; whatever the schema lacks keeps its current value.
    static QList<ColourFormat> LoadFontSchema(const QString &name, const QList<ColourFormat> &current);

    // The same under any group (ending in "\").
    static void saveFormats(const QString &group, const QList<ColourFormat> &formats);
    static QList<ColourFormat> loadFormats(const QString &group, const QList<ColourFormat> &current);
};
