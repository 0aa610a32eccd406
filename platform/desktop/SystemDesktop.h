#pragma once

#include "platform/desktop/Desktop.h"

// The real desktop: QDesktopServices for addresses and files, detached processes for programs.
class SystemDesktop : public Desktop
{
public:
    bool openUrl(const QUrl &url) override;
    bool openFile(const QString &path) override;
    bool exploreFolder(const QString &path) override;
    bool startProgram(const QString &program, const QStringList &arguments, const QString &workingFolder) override;
    bool startTerminal(const QString &workingFolder) override;
    bool startEditor(const QString &file) override;

    // The first of the candidates found on PATH; $TERMINAL and $TEVRANDI_EDITOR come first when set.
    static QString findTerminal();
    static QString findEditor();
};
