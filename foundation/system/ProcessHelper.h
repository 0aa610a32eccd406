#pragma once

#include <QString>
#include <QStringList>

// Running outside programs and waiting for what they print.
class ProcessHelper
{
public:
    ProcessHelper() = delete;

    // Runs the command line (split into program and arguments as a user would type it, with no shell between)
    // with standard input from the null device, waits for it to end and replaces the two lists with the lines it
    // wrote to standard output and standard error. When the program cannot be started the lists stay as they
    // were and the result is false.
    static bool RunCaptured(const QString &commandLine, QStringList &out, QStringList &err);
    static bool RunCaptured(const QString &program, const QStringList &arguments, QStringList &out, QStringList &err);

    // Splits a command line into words the way a POSIX shell quotes them: blanks separate words, '...' keeps
    // everything literally, "..." keeps everything but \" \\ \$ and \` escapes, and a backslash outside quotes
    // takes the next character literally. Nothing is expanded: no variables, globs, pipes or redirections.
    static QStringList SplitCommandLine(const QString &commandLine);

    // Services are managed per user here, so the administrator test always passes.
    static bool CanManageServices(const QString &machine = QString());
};
