#pragma once

// The part the four tool drivers share: the working folder and script, finding the tool, running it with an
// argument list (never through a shell) and showing what it printed.

#include "workbench/vcs/IVersionControl.h"

#include <QList>
#include <QStringList>

class BasicVersionControl : public IVersionControl
{
public:
    // The working folder ending in "/"; empty when the driver has none and the tools run in the program's folder.
    QString ProjectPath() const { return m_projectPath; }
    // The script the commands work on; empty when they work on the whole working folder.
    QString ProjectFile() const { return m_projectFile; }
    // The tool's program; empty when it was not found.
    QString program() const { return m_program; }

    // Raises the driver's message that its tool cannot be run.
    [[noreturn]] virtual void Error() const = 0;

    // The same for every tool: the "Open from version control" dialog, and the words the user typed.
    void Checkout() override;
    using IVersionControl::Checkout;
    void CustomCommand(const QString &command) override;

    // The setting that names an outside program for comparing a script with its last revision; while it is empty
    // the differences are shown as text. The program gets the last revision's file and the script, in that order.
    static inline const QString DiffProgramSetting = QStringLiteral("DiffProgram");

    // The program that configured names (the program itself or the folder that holds it); else the first of names
    // found on the search path; empty when there is none.
    static QString findProgram(const QString &configured, const QStringList &names);

    struct Result
    {
        int exitCode = 0;
        bool crashed = false;
        QString output;
        // What the tool printed as it printed it.
        QByteArray bytes;
    };

protected:
    BasicVersionControl(const QString &workingFolder, const QString &file, const QString &program);

    // Runs the tool and waits for it: in folder, else in the working folder. Error when it cannot start. Without
    // messages, what the tool writes to its error stream is left out of the result.
    Result execute(const QStringList &arguments, const QString &folder = QString(), bool messages = true) const;
    // The same, raising VersionControlError with what the tool printed when its exit code is not one of okCodes;
    // returns what it printed.
    QString run(const QStringList &arguments, const QList<int> &okCodes = {0}, const QString &folder = QString()) const;
    // The result of execute, raising VersionControlError when the exit code is not one of okCodes.
    const Result &checked(const Result &result, const QStringList &arguments, const QList<int> &okCodes) const;
    // The same, showing what it printed.
    void runShown(const QStringList &arguments, const QList<int> &okCodes = {0},
                  const QString &folder = QString()) const;

    // A command line that starts with word.
    static QStringList args(const char *word) { return {QString::fromLatin1(word)}; }
    // The name of file inside the working folder as the tool takes it.
    virtual QString pathArgument(const QString &name) const { return name; }
    // "--" and the script's name, or "." without a script: a name that starts with "-" stays a name.
    QStringList target() const;
    QStringList target(const QString &file) const;
    // The script's name inside the working folder; empty without a script.
    QString relativeName(const QString &file) const;

    // The words of a command the user typed, split as a shell would split them but with nothing expanded.
    static QStringList words(const QString &command);
    // Shows the differences of file against its last revision: baseArguments print the last revision for the
    // outside diff program when one is set, else what diffArguments print is shown.
    void showDiff(const QString &file, const QStringList &diffArguments, const QStringList &baseArguments,
                  const QList<int> &okCodes = {0}) const;
    // Opens one of the user's configuration files in the text editor, creating it empty when missing.
    static void editFile(const QString &file);
    // Checks out into path, which is created when missing; the tool runs in its parent folder.
    void checkoutInto(const QStringList &arguments, const QString &path) const;

private:
    QString m_projectPath;
    QString m_projectFile;
    QString m_program;
};
