#pragma once

// One command line of the console, run through the user's command interpreter with both outputs collected until
// it ends. The user interface keeps running meanwhile; a command that does not end can be stopped.

#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>

class ConsoleProcess : public QObject
{
    Q_OBJECT

public:
    struct Result
    {
        QString commandLine;
        // The texts as printed, lines split, for the output and the error block.
        QStringList out;
        QStringList err;
        // False when the interpreter could not be started at all.
        bool started = false;
        // Stopped by the user, or ended by a signal.
        bool stopped = false;
        int exitCode = 0;
        // Why the interpreter could not be started.
        QString failure;
    };

    explicit ConsoleProcess(QObject *parent = nullptr);
    // Ends a running command, so closing its tab never leaves it behind.
    ~ConsoleProcess() override;

    // $SHELL when it names a program that can be run, else /bin/sh.
    static QString interpreter();

    // Starts the command line; false, with nothing started, while another one runs or for an empty line.
    bool start(const QString &commandLine);
    bool running() const { return m_process != nullptr; }
    // Kills the running command and every process it started; its end is reported as stopped.
    void stop();

signals:
    void finished(const ConsoleProcess::Result &result);

private:
    void finish(bool started);
    void killGroup();

    QProcess *m_process = nullptr;
    QString m_commandLine;
    bool m_stopRequested = false;
};
