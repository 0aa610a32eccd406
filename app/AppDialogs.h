/*
 * Declares the IDialogs implementation. A null parent puts a box over the active window, or else
 * over the main window.
 */
#pragma once

#include "shell/services/IDialogs.h"

// The program's small dialogs: Qt's message boxes, input boxes and file dialogs over the window in front,
// the error box for handled failures.
class AppDialogs : public IDialogs
{
public:
    // Warning box; Yes is the default button.
    bool confirm(const QString &question, QWidget *parent) override;
    // Critical box; true only on Yes.
    bool askError(const QString &question, QWidget *parent) override;
    void message(const QString &caption, const QString &text, QWidget *parent) override;
    void error(const QString &caption, const QString &text, QWidget *parent) override;
    std::optional<QString> askText(const QString &caption, const QString &prompt, const QString &value,
                                   QWidget *parent) override;
    // Any answer other than Save or Discard counts as Cancel.
    CloseAnswer askClose(const QString &caption) override;
    // Fills user and password in place.
    bool askLogin(QString &user, QString &password) override;
    QString openFileName(const FileDialogSetup &setup) override;
    QStringList openFileNames(const FileDialogSetup &setup) override;
    // Applies the setup's default suffix and preselected file name.
    QString saveFileName(const FileDialogSetup &setup) override;
    QString folderName(const FileDialogSetup &setup) override;
    void reportError(const QString &message, const QString &className) override;
    void beep() override;

    // Same as confirm except that No is the default button.
    bool confirmNoByDefault(const QString &question, QWidget *parent) override;
    bool askQuestion(const QString &caption, const QString &question, QWidget *parent) override;
    bool ask(const QString &question, QWidget *parent) override;
};
