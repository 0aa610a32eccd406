#pragma once

#include <QString>

// An information box with an OK button, shown through FormFactory::host().message when a test or the main window
// set it, else as a Qt message box.
class ShellMessage
{
public:
    ShellMessage() = delete;

    static void show(const QString &caption, const QString &text);
};
