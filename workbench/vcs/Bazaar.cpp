/*
 * Drives Bazaar by building each command's argument list and handing it to the base class, which
 * runs the tool and shows what it printed. Diff also fetches the committed text, and Checkout
 * fills a chosen folder. The program is found once, at construction, from the BazaarPath setting,
 * with brz listed before bzr.
 */
#include "workbench/vcs/Bazaar.h"

#include "foundation/settings/Cfg.h"
#include "workbench/vcs/VersionControlError.h"

#include <QDir>
#include <QFileInfo>

Bazaar::Bazaar(const QString &workingFolder, const QString &file)
    : BasicVersionControl(workingFolder, file,
                          findProgram(Cfg::GetString(PathSetting), {QStringLiteral("brz"), QStringLiteral("bzr")}))
{}

void Bazaar::Add()
{
    runShown(args("add") << target());
}

void Bazaar::Commit(const QString &comment)
{
    runShown(args("commit") << QStringLiteral("-m") << comment << target());
}

void Bazaar::Log()
{
    runShown(args("log") << target());
}

void Bazaar::Status()
{
    // Status reports on the whole working folder, not on the target; the "--" ends the options so
    // "." is read as a path.
    runShown(args("status") << QStringLiteral("--") << QStringLiteral("."));
}

void Bazaar::Update()
{
    runShown(args("update"));
}

void Bazaar::Diff(const QString &projectFile)
{
    // brz diff ends with 1 when it found differences.
    showDiff(projectFile, args("diff") << target(projectFile), args("cat") << target(projectFile), {0, 1});
}

void Bazaar::Revert()
{
    runShown(args("revert") << target());
}

void Bazaar::RepoBrowser()
{
    runShown(args("ls") << QStringLiteral("--recursive") << QStringLiteral("--versioned"));
}

void Bazaar::Setting()
{
    editFile(QDir::home().filePath(QStringLiteral(".config/breezy/breezy.conf")));
}

void Bazaar::About()
{
    runShown(args("version"));
}

void Bazaar::Init()
{
    runShown(args("init"));
}

void Bazaar::Checkout(const QString &repository, const QString &path)
{
    const QString folder = QFileInfo(path).absoluteFilePath();
    // The folder is made absolute once, so the command and checkoutInto get the same path.
    checkoutInto(args("checkout") << QStringLiteral("--") << repository << folder, folder);
}

QString Bazaar::Description() const
{
    return Name;
}

void Bazaar::Error() const
{
    throw VersionControlError("Something wrong with Bazaar.\r\nI can't execute command. Please reinstall Bazaar!");
}
