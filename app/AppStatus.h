#pragma once

#include "shell/services/IStatus.h"

// The main window's status bar, caption, window list, recent-files commands and word-wrap mark; nothing while
// there is no main window.
class AppStatus : public IStatus
{
public:
    void showStatus(const QString &text, const QColor &colour) override;
    void showHint(const QString &text) override;
    void updateMainCaption() override;
    void refreshWindowList() override;
    void refreshRecentFiles() override;
    void wordWrapChanged(bool on) override;
};
