/*
 * Drives Mercurial by building argument lists for the base class to run and show. Update first
 * asks hg for the default path to choose between pull and a plain update. The repository browser
 * starts hg's web server on the loopback address and opens it in the desktop browser instead of
 * showing output.
 */
#include "workbench/vcs/Mercurial.h"

#include "foundation/settings/Cfg.h"
#include "platform/desktop/Desktop.h"
#include "workbench/vcs/VersionControlError.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

Mercurial::Mercurial(const QString &workingFolder, const QString &file)
    : BasicVersionControl(workingFolder, file, findProgram(Cfg::GetString(PathSetting), {QStringLiteral("hg")}))
{}

void Mercurial::Add()
{
    runShown(args("add") << target());
}

void Mercurial::Commit(const QString &comment)
{
    runShown(args("commit") << QStringLiteral("-m") << comment << target());
}

void Mercurial::Log()
{
    runShown(args("log") << target());
}

void Mercurial::Status()
{
    runShown(args("status") << QStringLiteral("--") << QStringLiteral("."));
}

void Mercurial::Update()
{
    // A clone pulls from where it came from; a repository made here has nowhere to pull from.
    const Result source = execute(args("paths") << QStringLiteral("default"), QString(), false);
    // A clone prints its source and exits 0, so it pulls and updates in one step. hg paths default
    // exits non-zero when no such path is set, and an empty answer counts the same, so then only
    // the working folder is updated.
    if (source.exitCode == 0 && !source.output.trimmed().isEmpty())
        runShown(args("pull") << QStringLiteral("--update"));
    else
        runShown(args("update"));
}

void Mercurial::Diff(const QString &projectFile)
{
    // Revision "." is the working folder's parent, so the committed text matches what the diff
    // compares against.
    showDiff(projectFile, args("diff") << target(projectFile),
             args("cat") << QStringLiteral("-r") << QStringLiteral(".") << target(projectFile));
}

void Mercurial::Revert()
{
    runShown(args("revert") << target());
}

void Mercurial::RepoBrowser()
{
    // An empty program means hg was not found; Error throws before anything is started.
    if (program().isEmpty())
        Error();
    // hg's own web server would listen on every interface; the browser only needs the loopback one.
    if (!Desktop::instance().startProgram(program(),
                                          {QStringLiteral("serve"), QStringLiteral("--address"), ServeAddress,
                                           QStringLiteral("--port"), QString::number(ServePort)},
                                          ProjectPath()))
        Error();
    Desktop::instance().openUrl(QUrl(QStringLiteral("http://%1:%2/").arg(ServeAddress).arg(ServePort)));
}

void Mercurial::Setting()
{
    editFile(QDir::home().filePath(QStringLiteral(".hgrc")));
}

void Mercurial::About()
{
    runShown(args("version"));
}

void Mercurial::Init()
{
    runShown(args("init"));
}

void Mercurial::Checkout(const QString &repository, const QString &path)
{
    const QString folder = QFileInfo(path).absoluteFilePath();
    checkoutInto(args("clone") << QStringLiteral("--") << repository << folder, folder);
}

QString Mercurial::Description() const
{
    return Name;
}

void Mercurial::Error() const
{
    throw VersionControlError("Program can't execute command.\r\nPlease check your Mercurial installation.");
}
