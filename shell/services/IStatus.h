#pragma once

// What the main window shows about the program's state: the status bar, its caption and the lists that
// follow the open documents and files.

#include "foundation/services/Service.h"

#include <QColor>
#include <QString>

class IStatus
{
public:
    static constexpr const char *serviceName = "status";

    virtual ~IStatus() = default;

    // The status bar's simple text; an invalid colour keeps the bar's own.
    virtual void showStatus(const QString &text, const QColor &colour = QColor()) = 0;
    // The main window's hint, shown in the status bar.
    virtual void showHint(const QString &text) = 0;
    virtual void updateMainCaption() = 0;
    // The window-list pane.
    virtual void refreshWindowList() = 0;
    // The recent-files commands.
    virtual void refreshRecentFiles() = 0;
    // The "Word wrap" command's check mark.
    virtual void wordWrapChanged(bool on) = 0;
};

inline IStatus &mainStatus()
{
    return Service<IStatus>::get();
}
