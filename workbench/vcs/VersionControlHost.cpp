/*
 * Each method uses the matching function entry when it is set and otherwise falls back to a
 * standard dialog parented to the main form. instance returns the one shared host, so entries set
 * on it reach every caller.
 */
#include "workbench/vcs/VersionControlHost.h"

#include "foundation/controls/TDirBrowser.h"
#include "shell/FormControl.h"
#include "shell/FormFactory.h"
#include "shell/TAForm.h"
#include "shell/services/IStatus.h"
#include "workbench/vcs/TSVNForm.h"
#include "workbench/vcs/VcsOutputDialog.h"

#include <QInputDialog>
#include <QMessageBox>

VersionControlHost &VersionControlHost::instance()
{
    // A function-local static: built on first use and kept until the program ends.
    static VersionControlHost host;
    return host;
}

void VersionControlHost::output(const QString &title, const QString &text) const
{
    if (showOutput) {
        showOutput(title, text);
        return;
    }
    if (text.trimmed().isEmpty()) {
        // Blank output goes only to the status bar, for example "Log : Complete." for the title
        // "Log".
        mainStatus().showStatus(title + QStringLiteral(" : Complete."));
        return;
    }
    VcsOutputDialog dialog(title, text, FormControl::MainForm());
    dialog.exec();
}

std::optional<QString> VersionControlHost::ask(const QString &caption, const QString &prompt,
                                               const QString &value) const
{
    if (askText)
        return askText(caption, prompt, value);
    bool ok = false;
    const QString text = QInputDialog::getText(FormControl::MainForm(), caption, prompt, QLineEdit::Normal, value, &ok);
    // Cancel gives no value; OK with an empty field gives an empty string, which is not the same.
    return ok ? std::optional<QString>(text) : std::nullopt;
}

bool VersionControlHost::question(const QString &caption, const QString &text) const
{
    if (confirm)
        return confirm(caption, text);
    return QMessageBox::question(FormControl::MainForm(), caption, text) == QMessageBox::Yes;
}

QString VersionControlHost::folder(const QString &caption, const QString &start) const
{
    if (chooseFolder)
        return chooseFolder(caption, start);
    TDirBrowser browser;
    browser.setTitle(caption);
    browser.setDirectory(start);
    return browser.Execute(FormControl::MainForm()) ? browser.Directory() : QString();
}

void VersionControlHost::openFile(const QString &file) const
{
    if (openSqlFile)
        openSqlFile(file);
    else
        FormFactory::CreateNewSQLFormFromFile(file, QString());
}

void VersionControlHost::checkout() const
{
    if (showCheckout) {
        showCheckout();
        return;
    }
    // Modal on the stack; its destructor saves the address and folder fields when this returns.
    TSVNForm form(FormControl::MainForm());
    form.exec();
}
