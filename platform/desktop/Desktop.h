#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

// What the program asks of the user's desktop: open addresses and files, show folders, start programs, write mail.
// One instance serves the whole program; tests put a recording one in its place so that nothing is launched.
class Desktop
{
public:
    virtual ~Desktop() = default;

    // Hands the address to the program the desktop chooses for it (browser, mail program, a file's own program).
    virtual bool openUrl(const QUrl &url) = 0;
    virtual bool openFile(const QString &path) = 0;
    // Shows the folder in the file manager; for a file, its folder.
    virtual bool exploreFolder(const QString &path) = 0;
    // Starts a program with an argument list, never through a shell, and does not wait for it.
    virtual bool startProgram(const QString &program, const QStringList &arguments, const QString &workingFolder) = 0;
    virtual bool startTerminal(const QString &workingFolder) = 0;
    // Opens the file in a graphical text editor.
    virtual bool startEditor(const QString &file) = 0;

    // A new message in the mail program; line breaks in the body are kept.
    bool composeMail(const QString &to, const QString &subject, const QString &body);
    static QUrl mailtoUrl(const QString &to, const QString &subject, const QString &body);

    static Desktop &instance();
    // Replaces the instance (nullptr restores the real desktop) and returns the one it replaced.
    static Desktop *setInstance(Desktop *desktop);
};
