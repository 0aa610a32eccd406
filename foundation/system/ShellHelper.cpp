/*
 * Turns a request to open something into one desktop action and maps the outcome to the shell's
 * numeric results. ShellOpen tries, in order: the notepad alias, an address scheme, a folder, a
 * real program, an existing file and a bare name on PATH. The first match decides. The other open
 * and explore functions lead into the same Desktop calls, and the file-type functions pass
 * straight to XdgFileTypes. Each desktop outcome goes through resultOf, so a false from the
 * desktop reads as no association.
 */
#include "foundation/system/ShellHelper.h"

#include "foundation/system/ProcessHelper.h"

#include "platform/desktop/Desktop.h"
#include "platform/desktop/XdgFileTypes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

namespace {

int resultOf(bool ok)
{
    return ok ? ShellHelper::ShellOk : ShellHelper::ShellNoAssociation;
}

// An executable file is run only when it is a real program (ELF or a script with "#!"): documents on
// foreign file systems often carry the executable bit too.
bool isProgram(const QFileInfo &info)
{
    if (!info.isFile() || !info.isExecutable())
        return false;
    QFile file(info.absoluteFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(4);
    return head == "\x7f"
                   "ELF" ||
           head.startsWith("#!");
}

bool isNotepad(const QString &file)
{
    // The name is trimmed and lowered, so " Notepad.EXE " matches too.
    const QString name = file.trimmed().toLower();
    return name == "notepad" || name == "notepad.exe";
}

// Parameters name one file: taken whole when that file exists, so unquoted names with blanks still work.
QString fileParameter(const QString &parameters, const QString &folder)
{
    const QString whole = parameters.trimmed();
    // The whole text is tried as given and inside folder. Otherwise the first word of the split
    // parameters is used, so "my notes.txt" that does not exist gives "my".
    if (QFileInfo::exists(whole) || QFileInfo::exists(QDir(folder).filePath(whole)))
        return whole;
    return ProcessHelper::SplitCommandLine(parameters).value(0);
}

} // namespace

int ShellHelper::ShellOpen(const QString &file, const QString &parameters, const QString &folder, ShowMode show)
{
    Q_UNUSED(show)
    const QString target = file.trimmed();
    // A blank name returns 0, the convention for no file named.
    if (target.isEmpty())
        return 0;
    Desktop &desktop = Desktop::instance();

    if (isNotepad(target)) {
        QString edited = fileParameter(parameters, folder);
        if (edited.isEmpty())
            return ShellFileNotFound;
        // A relative name is resolved against folder, so the editor does not depend on the current
        // directory.
        if (QFileInfo(edited).isRelative() && !folder.isEmpty())
            edited = QDir(folder).filePath(edited);
        return resultOf(desktop.startEditor(edited));
    }

    // A scheme of two or more letters makes an address; "c:" style prefixes are not used here.
    const QUrl url(target);
    const QString scheme = url.scheme().toLower();
    QString path = target;
    // Schemes other than http, https, mailto and file are refused with ShellAccessDenied. A file
    // address becomes a local path and goes on to the checks below.
    if (scheme.size() > 1) {
        if (scheme == "http" || scheme == "https" || scheme == "mailto")
            return resultOf(url.isValid() && desktop.openUrl(url));
        if (scheme != "file")
            return ShellAccessDenied;
        path = url.toLocalFile();
    }

    QFileInfo info(path);
    // A relative path is taken from folder only when it exists there; otherwise it stays relative
    // to the current directory.
    if (info.isRelative() && !folder.isEmpty() && QFileInfo::exists(QDir(folder).filePath(path)))
        info = QFileInfo(QDir(folder).filePath(path));
    const QString workingFolder = folder.isEmpty() ? QDir::currentPath() : folder;
    if (info.isDir())
        return resultOf(desktop.exploreFolder(info.absoluteFilePath()));
    // The folder test comes first, and a real program is started before the generic open. An
    // executable ELF or script therefore runs instead of going to its associated application.
    if (isProgram(info))
        return resultOf(
            desktop.startProgram(info.absoluteFilePath(), ProcessHelper::SplitCommandLine(parameters), workingFolder));
    if (info.exists())
        return resultOf(desktop.openFile(info.absoluteFilePath()));
    // Only a bare name with no slash, such as "gedit", is looked up on PATH. A missing path
    // containing a slash ends as ShellFileNotFound.
    if (!path.contains('/')) {
        const QString program = QStandardPaths::findExecutable(path);
        if (!program.isEmpty())
            return resultOf(desktop.startProgram(program, ProcessHelper::SplitCommandLine(parameters), workingFolder));
    }
    return ShellFileNotFound;
}

int ShellHelper::ShellOpenInFolder(const QString &file, const QString &parameters)
{
    if (file.trimmed().isEmpty())
        return 0;
    // The working folder is the directory that holds the file, taken from its absolute path.
    return ShellOpen(file, parameters, QFileInfo(file.trimmed()).absolutePath(), ShowMode::Normal);
}

int ShellHelper::ShellExplore(const QString &folder)
{
    if (folder.trimmed().isEmpty())
        return 0;
    // A missing path gives ShellFileNotFound before the desktop is asked.
    if (!QFileInfo::exists(folder))
        return ShellFileNotFound;
    return resultOf(Desktop::instance().exploreFolder(folder));
}

bool ShellHelper::OpenWebAddress(const QString &address)
{
    // StrictMode refuses malformed input instead of repairing it. The host test also refuses
    // addresses without one, such as "http:foo".
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != "http" && scheme != "https") || url.host().isEmpty())
        return false;
    return Desktop::instance().openUrl(url);
}

void ShellHelper::RegisterFileType(const QString &typeKey, const QString &description, const QString &icon,
                                   const QString &program)
{
    XdgFileTypes::registerApplication(typeKey, description, icon, program);
}

void ShellHelper::AssociateExtension(const QString &extension, const QString &icon, const QString &typeName)
{
    // A desktop shows the icon of a MIME type from the icon theme; a per-extension icon file has no place there.
    Q_UNUSED(icon)
    XdgFileTypes::associateExtension(extension, typeName);
}
