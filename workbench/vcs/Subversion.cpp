/*
 * Drives Subversion by building argument lists for the base class to run and show. Each command
 * built with command() gets --non-interactive, so svn fails instead of waiting for a password or a
 * prompt no one can answer.
 */
#include "workbench/vcs/Subversion.h"

#include "foundation/settings/Cfg.h"
#include "workbench/vcs/VersionControlError.h"

#include <QDir>
#include <QFileInfo>

Subversion::Subversion(const QString &workingFolder, const QString &file)
    : BasicVersionControl(workingFolder, file, findProgram(Cfg::GetString(PathSetting), {QStringLiteral("svn")}))
{}

QStringList Subversion::command(const char *word)
{
    return {QString::fromLatin1(word), QStringLiteral("--non-interactive")};
}

// svn reads the last "@" of a path as a revision; a trailing "@" keeps the name whole.
QString Subversion::pathArgument(const QString &name) const
{
    // For example "a@b" becomes "a@b@", while "plain" is passed unchanged.
    return name.contains(QLatin1Char('@')) ? name + QLatin1Char('@') : name;
}

void Subversion::Add()
{
    runShown(command("add") << target());
}

void Subversion::Commit(const QString &comment)
{
    runShown(command("commit") << QStringLiteral("-m") << comment << target());
}

void Subversion::Log()
{
    runShown(command("log") << target());
}

void Subversion::Status()
{
    runShown(command("status"));
}

void Subversion::Update()
{
    runShown(command("update"));
}

void Subversion::Diff(const QString &projectFile)
{
    showDiff(projectFile, command("diff") << target(projectFile), command("cat") << target(projectFile));
}

void Subversion::Revert()
{
    runShown(command("revert") << target());
}

void Subversion::RepoBrowser()
{
    // "^/" is the root of the repository the working copy belongs to, so the listing covers all of
    // it, not just this folder.
    runShown(command("list") << QStringLiteral("--verbose") << QStringLiteral("^/"));
}

void Subversion::Setting()
{
    editFile(QDir::home().filePath(QStringLiteral(".subversion/config")));
}

void Subversion::About()
{
    // --version takes no command word, so it is built without command() and its --non-interactive.
    runShown({QStringLiteral("--version")});
}

void Subversion::Init()
{
    throw VersionControlError("Method \"Init\" not exist in Subversion.");
}

void Subversion::Checkout(const QString &repository, const QString &path)
{
    const QString folder = QFileInfo(path).absoluteFilePath();
    // Only the local folder is escaped; the repository address goes as typed.
    checkoutInto(command("checkout") << QStringLiteral("--") << repository << pathArgument(folder), folder);
}

QString Subversion::Description() const
{
    return Name;
}

void Subversion::Error() const
{
    throw VersionControlError("Program can't execute command.\r\nPlease check your SVN installation.");
}
