/*
 * Shows a tool's printed output in a dialog over the main window, or its completion in the status
 * bar, and opens the checkout dialog.
 */
#include "app/AppVersionControlServices.h"

#include "shell/FormControl.h"
#include "shell/TAForm.h"
#include "shell/services/IStatus.h"
#include "workbench/vcs/TSVNForm.h"
#include "workbench/vcs/VcsOutputDialog.h"

void AppVersionControlServices::showOutput(const QString &title, const QString &text)
{
    // Whitespace-only output counts as empty: "Update" gives "Update : Complete." and no dialog.
    if (text.trimmed().isEmpty()) {
        mainStatus().showStatus(title + QStringLiteral(" : Complete."));
        return;
    }
    VcsOutputDialog dialog(title, text, FormControl::MainForm());
    dialog.exec();
}

void AppVersionControlServices::showCheckout()
{
    TSVNForm form(FormControl::MainForm());
    form.exec();
}
