/*
 * Runs a version-control tool as a child process with an argument list, in the working folder or a
 * given one, and turns its outcome into text or a VersionControlError. execute performs the run,
 * checked judges crash and exit code, and run and runShown build on the two, runShown passing the
 * text to the version-control services for display. showDiff either shows the tool's diff text or
 * writes the last revision to a kept temporary file and starts an outside comparison program on it
 * and the script. findProgram locates the tool, first from a setting, then on the search path.
 */
#include "workbench/vcs/BasicVersionControl.h"

#include "foundation/settings/Cfg.h"
#include "foundation/system/ProcessHelper.h"
#include "foundation/text/TextFiles.h"
#include "platform/desktop/Desktop.h"
#include "workbench/services/IVersionControlServices.h"
#include "workbench/vcs/VersionControlError.h"

#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

// "C:\work\" becomes "C:/work/" and "C:/work" then gets its slash. Empty returns early because it
// would otherwise become "/", the root.
QString withSlash(const QString &folder)
{
    if (folder.isEmpty())
        return folder;
    const QString clean = QDir::cleanPath(QDir::fromNativeSeparators(folder));
    return clean.endsWith(QLatin1Char('/')) ? clean : clean + QLatin1Char('/');
}

// The tools run without a terminal: nothing may wait for an answer or start an editor nobody sees.
QProcessEnvironment toolEnvironment()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QString noEditor = QStringLiteral("true");
    for (const char *name : {"GIT_EDITOR", "HGEDITOR", "SVN_EDITOR", "BRZ_EDITOR", "EDITOR", "VISUAL"})
        env.insert(QString::fromLatin1(name), noEditor);
    env.insert(QStringLiteral("GIT_TERMINAL_PROMPT"), QStringLiteral("0"));
    return env;
}

// Shows the wait cursor while a tool runs and restores it on every way out of the scope, a throw
// included. Without a GUI application it does nothing. It cannot be copied, so each override is
// restored exactly once.
struct WaitCursor
{
    WaitCursor()
    {
        if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~WaitCursor()
    {
        if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
            QGuiApplication::restoreOverrideCursor();
    }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

} // namespace

// An empty file stays empty so the commands work on the whole folder; any other name is made
// absolute against the current folder at construction.
BasicVersionControl::BasicVersionControl(const QString &workingFolder, const QString &file, const QString &program)
    : m_projectPath(withSlash(workingFolder))
    , m_projectFile(file.isEmpty() ? QString() : QFileInfo(file).absoluteFilePath())
    , m_program(program)
{}

QString BasicVersionControl::findProgram(const QString &configured, const QStringList &names)
{
    // A configured executable wins. A configured folder is searched for names in their order. A
    // setting that matches neither, or a blank setting, falls through to the search path.
    if (!configured.trimmed().isEmpty()) {
        const QFileInfo info(QDir::fromNativeSeparators(configured.trimmed()));
        if (info.isFile() && info.isExecutable())
            return info.absoluteFilePath();
        if (info.isDir()) {
            for (const QString &name : names) {
                const QFileInfo candidate(QDir(info.absoluteFilePath()).filePath(name));
                if (candidate.isFile() && candidate.isExecutable())
                    return candidate.absoluteFilePath();
            }
        }
    }
    for (const QString &name : names) {
        const QString found = QStandardPaths::findExecutable(name);
        if (!found.isEmpty())
            return found;
    }
    return QString();
}

BasicVersionControl::Result BasicVersionControl::execute(const QStringList &arguments, const QString &folder,
                                                         bool messages) const
{
    // Error is [[noreturn]], so nothing past this runs without a program.
    if (m_program.isEmpty())
        Error();
    const QString where = folder.isEmpty() ? m_projectPath : folder;
    // Checked before the start so that a missing folder gets its own message rather than a failure
    // to start.
    if (!where.isEmpty() && !QFileInfo(where).isDir())
        throw VersionControlError(
            QStringLiteral("The folder \"%1\" does not exist.").arg(QDir::toNativeSeparators(where)).toStdString());
    QProcess process;
    process.setProgram(m_program);
    process.setArguments(arguments);
    if (!where.isEmpty())
        process.setWorkingDirectory(where);
    process.setProcessEnvironment(toolEnvironment());
    // Standard input is the null device, so a tool that reads input gets end of file at once
    // instead of waiting.
    process.setStandardInputFile(QProcess::nullDevice());
    // One stream, in the order the tool wrote it, as a console would show it.
    process.setProcessChannelMode(messages ? QProcess::MergedChannels : QProcess::SeparateChannels);
    WaitCursor cursor;
    process.start();
    // -1 removes the time limit, both here and when waiting for the end; the call blocks for as
    // long as the tool runs.
    if (!process.waitForStarted(-1))
        Error();
    process.waitForFinished(-1);
    Result result;
    result.crashed = process.exitStatus() == QProcess::CrashExit;
    result.exitCode = process.exitCode();
    // Only standard output is read: with separate channels the error stream is dropped, and with
    // merged channels it is part of this text.
    result.bytes = process.readAllStandardOutput();
    // The raw bytes are kept beside the decoded text so showDiff can write the last revision
    // without changing its encoding.
    result.output = TextFiles::decode(result.bytes);
    return result;
}

QString BasicVersionControl::run(const QStringList &arguments, const QList<int> &okCodes, const QString &folder) const
{
    return checked(execute(arguments, folder), arguments, okCodes).output;
}

const BasicVersionControl::Result &BasicVersionControl::checked(const Result &result, const QStringList &arguments,
                                                                const QList<int> &okCodes) const
{
    // A crash fails whatever its exit code. With okCodes {0, 1}, exit code 1 passes, while exit
    // code 2 throws "… ended with exit code 2." followed by the trimmed output.
    if (result.crashed || !okCodes.contains(result.exitCode)) {
        // value(0) gives an empty string for an empty argument list instead of reading out of
        // range.
        const QString command = Description() + QLatin1Char(' ') + arguments.value(0);
        QString message = result.crashed
                              ? QStringLiteral("%1 stopped before it ended.").arg(command)
                              : QStringLiteral("%1 ended with exit code %2.").arg(command).arg(result.exitCode);
        if (!result.output.trimmed().isEmpty())
            message += QStringLiteral("\n\n") + result.output.trimmed();
        throw VersionControlError(message.toStdString());
    }
    return result;
}

void BasicVersionControl::runShown(const QStringList &arguments, const QList<int> &okCodes, const QString &folder) const
{
    const QString output = run(arguments, okCodes, folder);
    // The output is shown under the tool's description followed by the first argument, for example
    // the subcommand.
    versionControlServices().showOutput(Description() + QLatin1Char(' ') + arguments.value(0), output);
}

void BasicVersionControl::Checkout()
{
    versionControlServices().showCheckout();
}

void BasicVersionControl::CustomCommand(const QString &command)
{
    // A typed "status -s" runs the tool with the two arguments "status" and "-s", and its output
    // is shown.
    runShown(words(command));
}

QString BasicVersionControl::relativeName(const QString &file) const
{
    if (file.isEmpty())
        return QString();
    const QString absolute = QFileInfo(file).absoluteFilePath();
    // With the working folder "C:/work/", "C:/work/sql/a.sql" becomes "sql/a.sql"; without a
    // working folder the absolute name is used.
    return m_projectPath.isEmpty() ? absolute : QDir(m_projectPath).relativeFilePath(absolute);
}

QStringList BasicVersionControl::target() const
{
    return target(m_projectFile);
}

QStringList BasicVersionControl::target(const QString &file) const
{
    if (file.isEmpty())
        return {QStringLiteral("--"), QStringLiteral(".")};
    return {QStringLiteral("--"), pathArgument(relativeName(file))};
}

QStringList BasicVersionControl::words(const QString &command)
{
    return ProcessHelper::SplitCommandLine(command);
}

void BasicVersionControl::showDiff(const QString &file, const QStringList &diffArguments,
                                   const QStringList &baseArguments, const QList<int> &okCodes) const
{
    // The setting is split like a typed command: "difftool -x" gives the program "difftool" and
    // the leading argument "-x".
    QStringList diffProgram = words(Cfg::GetString(DiffProgramSetting));
    if (diffProgram.isEmpty() || file.isEmpty()) {
        runShown(diffArguments, okCodes);
        return;
    }
    // The last revision byte for byte, so the comparison shows no change of encoding.
    const QByteArray base = checked(execute(baseArguments, QString(), false), baseArguments, {0}).bytes;
    // The outside program outlives this call, so the copy stays until the system clears its temporary folder.
    QTemporaryDir folder(QDir::temp().filePath(QStringLiteral("tevrandi-diff-XXXXXX")));
    if (!folder.isValid())
        throw VersionControlError("Can't create a temporary folder for the last revision.");
    folder.setAutoRemove(false);
    const QFileInfo info(file);
    // "a.b.sql" gets the copy "a.b (last revision).sql"; a name without a suffix, such as
    // "Makefile", gets "Makefile (last revision)".
    const QString copy = folder.filePath(info.completeBaseName() + QStringLiteral(" (last revision)") +
                                         (info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix()));
    QFile out(copy);
    // A short copy on a full disk would show the outside program changes that are not there.
    if (!out.open(QIODevice::WriteOnly) || out.write(base) != base.size() || !out.flush())
        throw VersionControlError(QStringLiteral("Can't write \"%1\".").arg(copy).toStdString());
    out.close();
    const QString diffTool = diffProgram.takeFirst();
    // The program gets the setting's further words first, then the copy, then the script, and
    // starts in the working folder.
    if (!Desktop::instance().startProgram(diffTool, diffProgram << copy << info.absoluteFilePath(), m_projectPath))
        throw VersionControlError(QStringLiteral("Can't start \"%1\".").arg(diffTool).toStdString());
}

void BasicVersionControl::editFile(const QString &file)
{
    if (!QFileInfo::exists(file)) {
        // Missing parent folders are made first, and the new empty file is readable and writable
        // by its owner only. If it cannot be created, the editor is still asked to open the name.
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile created(file);
        if (created.open(QIODevice::WriteOnly))
            created.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }
    if (!Desktop::instance().startEditor(file))
        throw VersionControlError(QStringLiteral("Can't open \"%1\" in a text editor.").arg(file).toStdString());
}

void BasicVersionControl::checkoutInto(const QStringList &arguments, const QString &path) const
{
    // mkpath also succeeds when path already exists, so an existing folder is used as it is.
    if (!QDir().mkpath(path))
        throw VersionControlError(QStringLiteral("Can't create the folder \"%1\".").arg(path).toStdString());
    runShown(arguments, {0}, path);
}
