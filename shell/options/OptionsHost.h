#pragma once

#include "shell/colours/ColourFormat.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QListWidget;
class QWidget;

// What the Options dialog needs from subsystems built above the shell: the stored connections, the
// languages window and the SQL editors' syntax analyser. Unset entries make their commands do nothing.
// OptionsConnections.h fills the connection entries.
struct OptionsHost
{
    // Lists every stored connection as an unticked checkable row with its provider icon.
    std::function<void(QListWidget *list)> fillConnections;
    // Ticks every row whose text equals the name exactly.
    std::function<void(QListWidget *list, const QString &name)> checkList;
    // The deciphered start-up list "cname" and its enciphering writer.
    std::function<QString()> readAutoConnect;
    std::function<void(const QString &plainList)> writeAutoConnect;
    // Writes the stored connection as a ".udl" file.
    std::function<void(const QString &file, const QString &name)> exportUdl;

    // Applies a language file; shows the languages window modally.
    std::function<void(const QString &file)> changeLanguage;
    std::function<void()> showLanguages;

    // The display names of the preview analyser's formats, after it was copied from the editors' analyser.
    std::function<QStringList()> editorFormatNames;
    // A format of the preview analyser by display name (nothing for an unknown name), and its replacement.
    std::function<std::optional<ColourFormat>(const QString &name)> editorFormat;
    std::function<void(const ColourFormat &format)> setEditorFormat;
    // The sample editor of the SQL Editor page, drawn with the preview analyser.
    std::function<QWidget *()> createEditorPreview;
    // Loads a ".lex" file into the preview analyser.
    std::function<void(const QString &file)> loadLexer;
    // Copies the preview analyser into the editors' analyser.
    std::function<void()> applyEditorStyles;
    // Write and read an SQL-editor colour schema of the preview analyser, by name.
    std::function<void(const QString &name)> saveFontSchema;
    std::function<void(const QString &name)> loadFontSchema;

    // The name box of the schema "Save" commands (caption, prompt, value); unset: an input dialog. Nothing when
    // cancelled.
    std::function<std::optional<QString>(const QString &caption, const QString &prompt, const QString &value)>
        askSchemaName;

    static OptionsHost &instance();
};
