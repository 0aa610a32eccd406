/*
 * Builds the program's small dialogs on Qt's static message boxes, input boxes and file dialogs,
 * plus the program's own password dialog and folder chooser. Every box gets its parent through
 * owner(): the given widget, else the active window, else the main form. Yes/No questions return
 * true only on Yes. message and error fall back to the application name when their caption is
 * empty. Cancelled text, file and folder prompts give nullopt or an empty string.
 */
#include "app/AppDialogs.h"

#include "connections/commands/TPasswordDlg.h"
#include "foundation/controls/TDirBrowser.h"
#include "shell/FormControl.h"
#include "shell/TAForm.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

namespace {

// A dialog without a parent of its own stays over the window in front, else over the main window.
QWidget *owner(QWidget *parent)
{
    // A caller's explicit parent always wins, even over a different active window.
    if (parent)
        return parent;
    if (QWidget *active = QApplication::activeWindow())
        return active;
    return FormControl::MainForm();
}

QString captionOr(const QString &caption)
{
    // An empty caption would leave the box's title bar blank, so the application name stands in;
    // "Save" stays "Save".
    return caption.isEmpty() ? QApplication::applicationName() : caption;
}

} // namespace

bool AppDialogs::confirm(const QString &question, QWidget *parent)
{
    // Yes is preselected, so pressing Enter confirms.
    return QMessageBox::warning(owner(parent), QApplication::applicationName(), question,
                                QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) == QMessageBox::Yes;
}

bool AppDialogs::askError(const QString &question, QWidget *parent)
{
    // No default button is passed, so Qt chooses the default among Yes and No.
    return QMessageBox::critical(owner(parent), QApplication::applicationName(), question,
                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

void AppDialogs::message(const QString &caption, const QString &text, QWidget *parent)
{
    QMessageBox::information(owner(parent), captionOr(caption), text, QMessageBox::Ok);
}

void AppDialogs::error(const QString &caption, const QString &text, QWidget *parent)
{
    QMessageBox::critical(owner(parent), captionOr(caption), text, QMessageBox::Ok);
}

std::optional<QString> AppDialogs::askText(const QString &caption, const QString &prompt, const QString &value,
                                           QWidget *parent)
{
    bool ok = false;
    // ok tells a cancel apart from an accepted empty text; both leave text empty.
    const QString text = QInputDialog::getText(owner(parent), caption, prompt, QLineEdit::Normal, value, &ok);
    // Accepting an empty field gives an optional holding "", while Cancel gives nullopt.
    return ok ? std::optional<QString>(text) : std::nullopt;
}

IDialogs::CloseAnswer AppDialogs::askClose(const QString &caption)
{
    const auto button =
        QMessageBox::question(owner(nullptr), QApplication::applicationName(),
                              QStringLiteral("Save the changes to %1 before closing?").arg(caption),
                              QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
    // Only Save and Discard map to themselves; Escape or closing the box returns Cancel, so the
    // caller keeps the document open.
    return button == QMessageBox::Save      ? CloseAnswer::Save
           : button == QMessageBox::Discard ? CloseAnswer::Discard
                                            : CloseAnswer::Cancel;
}

bool AppDialogs::askLogin(QString &user, QString &password)
{
    // The password dialog is built and destroyed within this call; user and password are passed by
    // reference to its ask.
    TPasswordDlg dialog(owner(nullptr));
    return dialog.ask(user, password);
}

QString AppDialogs::openFileName(const FileDialogSetup &setup)
{
    // A cancelled dialog returns an empty string from Qt.
    return QFileDialog::getOpenFileName(owner(setup.parent), setup.caption, setup.folder, setup.filter);
}

QStringList AppDialogs::openFileNames(const FileDialogSetup &setup)
{
    return QFileDialog::getOpenFileNames(owner(setup.parent), setup.caption, setup.folder, setup.filter);
}

QString AppDialogs::saveFileName(const FileDialogSetup &setup)
{
    // An instance is used instead of the static getter so the default suffix and the preselected
    // file can be set.
    QFileDialog dialog(owner(setup.parent), setup.caption, setup.folder, setup.filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Qt appends the suffix when the typed name has none: with defaultSuffix "sql", typing "query"
    // gives "query.sql".
    dialog.setDefaultSuffix(setup.defaultSuffix);
    // With no file name given, the dialog opens on the folder with nothing preselected.
    if (!setup.fileName.isEmpty())
        dialog.selectFile(setup.fileName);
    // Rejection and an empty selection both give an empty string, so callers test only isEmpty().
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}

QString AppDialogs::folderName(const FileDialogSetup &setup)
{
    // The program's own folder chooser, so every window picks folders alike.
    TDirBrowser browser;
    browser.setTitle(setup.caption);
    browser.setDirectory(setup.folder);
    // Directory() is read only when Execute reports success; otherwise the result is empty.
    return browser.Execute(owner(setup.parent)) ? browser.Directory() : QString();
}

void AppDialogs::reportError(const QString &message, const QString &className)
{
    // Handled failures go to the shell's error box together with the class name passed in.
    FormControl::ShowErrorMsg(message, className);
}

void AppDialogs::beep()
{
    QApplication::beep();
}

bool AppDialogs::confirmNoByDefault(const QString &question, QWidget *parent)
{
    // No is preselected here, so pressing Enter declines; this suits questions where a slip would
    // do harm.
    return QMessageBox::warning(owner(parent), QApplication::applicationName(), question,
                                QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

bool AppDialogs::askQuestion(const QString &caption, const QString &question, QWidget *parent)
{
    // Differs from ask only in taking the title from the caller instead of the application name.
    return QMessageBox::question(owner(parent), caption, question, QMessageBox::Yes | QMessageBox::No) ==
           QMessageBox::Yes;
}

bool AppDialogs::ask(const QString &question, QWidget *parent)
{
    return QMessageBox::question(owner(parent), QApplication::applicationName(), question,
                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}
