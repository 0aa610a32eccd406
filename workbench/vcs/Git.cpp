/*
 * Drives Git by building argument lists for the base class to run and show. Commit and Revert pick
 * their command from the script the driver was made for, and Revert first asks Git whether that
 * file is in the last commit.
 */
#include "workbench/vcs/Git.h"

#include "workbench/vcs/VersionControlError.h"

#include <QDir>
#include <QFileInfo>

Git::Git(const QString &workingFolder, const QString &file, const QString &gitInstallDir)
    : BasicVersionControl(workingFolder, file, findProgram(gitInstallDir, {QStringLiteral("git")}))
{}

void Git::Add()
{
    runShown(args("add") << target());
}

void Git::Commit(const QString &comment)
{
    // With no script, -a commits every tracked file that changed; with one, only that file is
    // committed.
    if (ProjectFile().isEmpty())
        runShown(args("commit") << QStringLiteral("-a") << QStringLiteral("-m") << comment);
    else
        runShown(args("commit") << QStringLiteral("-m") << comment << target());
}

void Git::Log()
{
    runShown(args("log") << target());
}

void Git::Status()
{
    runShown(args("status") << QStringLiteral("--") << QStringLiteral("."));
}

void Git::Update()
{
    runShown(args("pull"));
}

void Git::Diff(const QString &projectFile)
{
    // The diff is against HEAD, so staged and unstaged changes both show. In "HEAD:./name" the
    // "./" makes Git read the name relative to the folder the command runs in, not the repository
    // root.
    showDiff(projectFile, args("diff") << QStringLiteral("HEAD") << target(projectFile),
             args("show") << QStringLiteral("HEAD:./") + relativeName(projectFile));
}

void Git::Revert()
{
    const QString name = relativeName(ProjectFile());
    // When the name is empty, a plain checkout of the target runs without asking Git anything
    // first.
    if (name.isEmpty()) {
        runShown(args("checkout") << target());
        return;
    }
    // A file of the last commit gets that text back; a file only added is taken out of the index and kept.
    if (execute({QStringLiteral("cat-file"), QStringLiteral("-e"), QStringLiteral("HEAD:./") + name}).exitCode == 0)
        runShown(args("checkout") << QStringLiteral("HEAD") << target());
    else
        runShown(args("rm") << QStringLiteral("--cached") << QStringLiteral("--quiet") << target());
}

void Git::RepoBrowser()
{
    runShown(args("ls-tree") << QStringLiteral("-r") << QStringLiteral("--name-only") << QStringLiteral("HEAD"));
}

void Git::Setting()
{
    editFile(QDir::home().filePath(QStringLiteral(".gitconfig")));
}

void Git::About()
{
    runShown(args("version"));
}

void Git::Init()
{
    runShown(args("init"));
}

void Git::Checkout(const QString &repository, const QString &path)
{
    const QString folder = QFileInfo(path).absoluteFilePath();
    checkoutInto(args("clone") << QStringLiteral("--") << repository << folder, folder);
}

QString Git::Description() const
{
    return Name;
}

void Git::Error() const
{
    throw VersionControlError("Program can't execute command.\r\nPlease check your GIT installation.");
}
