#include "shell/console/ConsoleProcess.h"

#include "foundation/text/TextFiles.h"

#include <QFileInfo>

#include <csignal>
#include <unistd.h>

ConsoleProcess::ConsoleProcess(QObject *parent)
    : QObject(parent)
{}

ConsoleProcess::~ConsoleProcess()
{
    if (!m_process)
        return;
    m_process->disconnect(this);
    killGroup();
    m_process->waitForFinished(3000);
    delete m_process;
}

QString ConsoleProcess::interpreter()
{
    const QString shell = qEnvironmentVariable("SHELL");
    const QFileInfo info(shell);
    if (!shell.isEmpty() && info.isAbsolute() && info.isFile() && info.isExecutable())
        return shell;
    return QStringLiteral("/bin/sh");
}

bool ConsoleProcess::start(const QString &commandLine)
{
    if (m_process || commandLine.trimmed().isEmpty())
        return false;
    m_commandLine = commandLine;
    m_stopRequested = false;
    m_process = new QProcess(this);
    m_process->setProcessChannelMode(QProcess::SeparateChannels);
    // A command that waits for input reads end of file instead of hanging the console.
    m_process->setStandardInputFile(QProcess::nullDevice());
    connect(m_process, &QProcess::finished, this, [this] { finish(true); });
    connect(m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            finish(false);
    });
    // The interpreter leads a process group of its own, so stopping it also ends what it started.
    m_process->setChildProcessModifier([] { ::setpgid(0, 0); });
    // Running the user's own command line is the console's job, so it goes through the interpreter.
    m_process->start(interpreter(), {QStringLiteral("-c"), commandLine});
    return true;
}

void ConsoleProcess::stop()
{
    if (!m_process)
        return;
    m_stopRequested = true;
    killGroup();
}

void ConsoleProcess::killGroup()
{
    const qint64 pid = m_process->processId();
    if (pid > 0)
        ::kill(-pid_t(pid), SIGKILL);
    m_process->kill();
}

void ConsoleProcess::finish(bool started)
{
    if (!m_process)
        return;
    Result result;
    result.commandLine = m_commandLine;
    result.started = started;
    if (started) {
        result.out = TextFiles::splitLines(TextFiles::decode(m_process->readAllStandardOutput()));
        result.err = TextFiles::splitLines(TextFiles::decode(m_process->readAllStandardError()));
        result.stopped = m_stopRequested || m_process->exitStatus() == QProcess::CrashExit;
        result.exitCode = m_process->exitCode();
    } else {
        result.failure = m_process->errorString();
    }
    m_process->disconnect(this);
    m_process->deleteLater();
    m_process = nullptr;
    emit finished(result);
}
