/*
 * Carries out desktop requests with Qt, sending addresses and files through QDesktopServices and
 * starting programs as detached processes. The terminal and editor are found by searching PATH for
 * an environment variable's value first and then a fixed list of common programs.
 */
#include "platform/desktop/SystemDesktop.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace {

QString firstOnPath(const QString &override, const QStringList &candidates)
{
    QStringList names = candidates;
    // A set environment variable is tried before the built-in names, and a name not found on PATH
    // is skipped; an empty result means none was found.
    if (!override.isEmpty())
        names.prepend(override);
    for (const QString &name : names) {
        const QString found = QStandardPaths::findExecutable(name);
        if (!found.isEmpty())
            return found;
    }
    return {};
}

} // namespace

bool SystemDesktop::openUrl(const QUrl &url)
{
    return url.isValid() && QDesktopServices::openUrl(url);
}

bool SystemDesktop::openFile(const QString &path)
{
    // A relative path is resolved against the current directory before it becomes a file URL.
    return !path.isEmpty() && QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
}

bool SystemDesktop::exploreFolder(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    // A file opens its containing folder; anything else, including a path that does not exist, is
    // opened as given.
    const QString folder = info.isFile() ? info.absolutePath() : info.absoluteFilePath();
    return QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

bool SystemDesktop::startProgram(const QString &program, const QStringList &arguments, const QString &workingFolder)
{
    if (program.isEmpty())
        return false;
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setWorkingDirectory(workingFolder);
    // Standard input is the null device, so the started program never reads the caller's input.
    process.setStandardInputFile(QProcess::nullDevice());
    // Returns once the program is launched, without waiting for it to end.
    return process.startDetached();
}

bool SystemDesktop::startTerminal(const QString &workingFolder)
{
    const QString terminal = findTerminal();
    return !terminal.isEmpty() && startProgram(terminal, {}, workingFolder);
}

bool SystemDesktop::startEditor(const QString &file)
{
    const QString editor = findEditor();
    // Without a known editor, the file goes to whatever program the desktop assigns it.
    if (editor.isEmpty())
        return openFile(file);
    // The editor starts in the file's folder.
    return startProgram(editor, {file}, QFileInfo(file).absolutePath());
}

QString SystemDesktop::findTerminal()
{
    return firstOnPath(qEnvironmentVariable("TERMINAL"), {"x-terminal-emulator", "gnome-terminal", "konsole",
                                                          "xfce4-terminal", "mate-terminal", "lxterminal", "xterm"});
}

QString SystemDesktop::findEditor()
{
    return firstOnPath(qEnvironmentVariable("TEVRANDI_EDITOR"),
                       {"gnome-text-editor", "gedit", "kate", "kwrite", "mousepad", "xed", "pluma", "featherpad"});
}
