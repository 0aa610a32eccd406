/*
 * Static helpers for language files. List strips the first entry of the options' language list,
 * and Windows gathers the top-level windows a file covers, in a fixed order. Apply reads a file
 * into TextPairs and pushes them into those windows, the menu bar and the Messages table; Collect
 * gathers the same texts back out. Write saves a TextPairs as JSON. FileFor builds the path for a
 * typed language name.
 */
#include "shell/languages/LanguageFiles.h"

#include "foundation/settings/DataDir.h"
#include "foundation/text/MessagesTable.h"
#include "foundation/text/TextFiles.h"
#include "foundation/text/TextPairs.h"
#include "foundation/text/Translation.h"
#include "shell/FormControl.h"
#include "shell/TAForm.h"
#include "shell/options/OptionsRoutines.h"

#include <QApplication>
#include <QFileInfo>
#include <QMenu>

#include <algorithm>
#include <stdexcept>

QStringList LanguageFiles::List()
{
    QStringList files = OptionsRoutines::LanguageList();
    files.removeFirst(); // "Default", which has no file
    return files;
}

QList<QWidget *> LanguageFiles::Windows()
{
    QWidget *main = FormControl::MainForm();
    QList<QWidget *> others;
    // Windows with no object name or with a "qt_" name are skipped, and the main window is skipped
    // here because it is put first below.
    for (QWidget *window : QApplication::topLevelWidgets()) {
        // Pop-up menus belong to the window that owns them and are translated with it.
        if (window == main || qobject_cast<QMenu *>(window) || window->objectName().isEmpty() ||
            window->objectName().startsWith(QLatin1String("qt_")))
            continue;
        others.append(window);
    }
    // Sorting by object name fixes the order no matter how topLevelWidgets lists them; the stable
    // sort keeps equally named windows in the order they were found.
    std::stable_sort(others.begin(), others.end(),
                     [](const QWidget *a, const QWidget *b) { return a->objectName() < b->objectName(); });
    if (main)
        others.prepend(main);
    return others;
}

bool LanguageFiles::Apply(const QString &file, const QList<QWidget *> &windows, QMenuBar *menu, MessagesTable *table)
{
    const QFileInfo info(file);
    // A missing path or a folder returns false before anything is read.
    if (!info.exists() || info.isDir())
        return false;
    TextPairs texts;
    try {
        // Only std::runtime_error is caught here; any other exception leaves Apply to its caller.
        texts = TextPairs::fromJson(TextFiles::ReadTextFile(file));
    } catch (const std::runtime_error &) {
        // A file that is not a language file changes nothing; the Part asks for no message.
        return false;
    }
    for (QWidget *window : windows)
        Translation::ApplyFormTexts(window, texts);
    Translation::ApplyActionMenuTexts(menu, texts);
    // A null table leaves messages as they are; the windows and the menu are still changed.
    if (table)
        Translation::ApplyMessageTexts(*table, texts);
    return true;
}

TextPairs LanguageFiles::Collect(const QList<QWidget *> &windows, const QMenuBar *menu, const MessagesTable *table)
{
    TextPairs texts;
    for (const QWidget *window : windows)
        Translation::ExportFormTexts(window, texts);
    Translation::ExportActionMenuTexts(menu, texts);
    if (table)
        Translation::ExportMessagesToJSON(*table, texts);
    return texts;
}

void LanguageFiles::Write(const QString &file, const TextPairs &texts)
{
    // Makes the target folder first, so writing into a languages folder that does not exist yet
    // still works.
    DataDir::ForceFolder(QFileInfo(file).absolutePath());
    TextFiles::writeWholeFile(file, texts.toJson() + TextFiles::LineEnd);
}

QString LanguageFiles::FileFor(const QString &folder, const QString &name)
{
    // Rejects ".", "..", and names with "/", "\" or a NUL character, so "../x" throws with the
    // translated message followed by the name. "French" gives the folder, the ending
    // DataDir::AddTrailingBackslash adds, then "French.lng".
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") || name.contains(u'/') ||
        name.contains(u'\\') || name.contains(QChar(0)))
        throw std::runtime_error(
            Translation::TranslateText(QStringLiteral("Not a valid language name: ")).toStdString() +
            name.toStdString());
    return DataDir::AddTrailingBackslash(folder) + name + Extension;
}
