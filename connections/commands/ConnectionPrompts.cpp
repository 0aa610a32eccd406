/*
 * Builds the standard set of ConnectionPrompts, where each entry opens a Qt dialog over the active
 * window. instance() holds one static set, built on first use, whose entries tests may replace one
 * by one. reset() assigns a fresh standard set over it.
 */
#include "connections/commands/ConnectionPrompts.h"

#include "connections/commands/TPasswordDlg.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

namespace {

QWidget *dialogParent()
{
    // This is null when no window of the application is active, and the dialogs then open without
    // a parent.
    return QApplication::activeWindow();
}

ConnectionPrompts standardDialogs()
{
    ConnectionPrompts prompts;
    prompts.askText = [](const QString &title, const QString &prompt, QString &value) {
        bool ok = false;
        const QString answer = QInputDialog::getText(dialogParent(), title, prompt, QLineEdit::Normal, value, &ok);
        // On cancel, value keeps the proposal it came in with.
        if (ok)
            value = answer;
        return ok;
    };
    // The question is whether to delete: Enter alone must not.
    prompts.confirm = [](const QString &question) {
        return QMessageBox::question(dialogParent(), QApplication::applicationDisplayName(), question,
                                     QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
    };
    prompts.message = [](const QString &caption, const QString &text) {
        QMessageBox::information(dialogParent(), caption, text);
    };
    prompts.openFileName = [](const QString &filter) {
        return QFileDialog::getOpenFileName(dialogParent(), QString(), QString(), filter);
    };
    prompts.saveFileName = [](const QString &filter, const QString &defaultSuffix) {
        QFileDialog dialog(dialogParent(), QString(), QString(), filter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(defaultSuffix);
        // Empty text is returned when the dialog is cancelled or nothing was selected; otherwise
        // the first selected file is returned.
        return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty() ? dialog.selectedFiles().first()
                                                                                       : QString();
    };
    prompts.askLogin = [](QString &user, QString &password) {
        // A new dialog is made for each call, so nothing typed earlier remains in it.
        TPasswordDlg dialog(dialogParent());
        return dialog.ask(user, password);
    };
    return prompts;
}

} // namespace

ConnectionPrompts &ConnectionPrompts::instance()
{
    static ConnectionPrompts prompts = standardDialogs();
    return prompts;
}

void ConnectionPrompts::reset()
{
    instance() = standardDialogs();
}
