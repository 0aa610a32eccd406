#pragma once

// The language files of the data folder's "Languages" folder: listing them, applying one to the open windows, the
// main menu bar and the Messages table, and writing a new one from the texts in force.

#include <QList>
#include <QString>
#include <QStringList>

class MessagesTable;
class QMenuBar;
class QWidget;
class TextPairs;

class LanguageFiles
{
public:
    LanguageFiles() = delete;

    static inline const QString Extension = QStringLiteral(".lng");
    // The built-in texts; no file stands behind this name.
    static inline const QString DefaultLanguage = QStringLiteral("Default");

    // The ".lng" files of the languages folder, names with their extension.
    static QStringList List();
    // The windows a language file covers: the main window first, then every other named window by name.
    static QList<QWidget *> Windows();

    // Applies the file; false, with nothing changed, when it is missing or is not one JSON object.
    static bool Apply(const QString &file, const QList<QWidget *> &windows, QMenuBar *menu, MessagesTable *table);
    // The texts in force: the windows', the menu bar's, then every row of the Messages table.
    static TextPairs Collect(const QList<QWidget *> &windows, const QMenuBar *menu, const MessagesTable *table);
    // One ASCII line and a line end, replacing the file at once; throws FileError.
    static void Write(const QString &file, const TextPairs &texts);
    // folder + name + ".lng"; throws when the name is not a plain file name, so a typed name cannot reach another
    // folder.
    static QString FileFor(const QString &folder, const QString &name);
};
