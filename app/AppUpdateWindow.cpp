/*
 * Shows the shell's shared update window modally with the site version.
 */
#include "app/AppUpdateWindow.h"

#include "shell/welcome/TWebUpdateForm.h"

void AppUpdateWindow::showUpdate(const QString &siteVersion)
{
    TWebUpdateForm::instance().showModal(siteVersion);
}
