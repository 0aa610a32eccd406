#pragma once

// The small dialogs every window asks through: questions, messages, text and file prompts. The main program
// shows them as message boxes and file dialogs; the tests answer them from a script.

#include "foundation/services/Service.h"

#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

// What a file dialog is opened with; empty fields take the dialog's own defaults.
struct FileDialogSetup
{
    QWidget *parent = nullptr;
    QString caption;
    QString folder;
    // Qt's filter text ("SQL files (*.sql);;All files (*)").
    QString filter;
    // Added to a name typed without one (save dialogs only).
    QString defaultSuffix;
    // The name the save dialog starts with.
    QString fileName;
};

class IDialogs
{
public:
    static constexpr const char *serviceName = "dialogs";

    enum class CloseAnswer { Save, Discard, Cancel };

    virtual ~IDialogs() = default;

    // A Yes/No warning; true for Yes.
    virtual bool confirm(const QString &question, QWidget *parent = nullptr) = 0;
    // A Yes/No question in an error box; true for Yes.
    virtual bool askError(const QString &question, QWidget *parent = nullptr) = 0;
    // An information box with an OK button.
    virtual void message(const QString &caption, const QString &text, QWidget *parent = nullptr) = 0;
    // An error box with an OK button.
    virtual void error(const QString &caption, const QString &text, QWidget *parent = nullptr) = 0;
    // An input box; nothing when cancelled.
    virtual std::optional<QString> askText(const QString &caption, const QString &prompt, const QString &value,
                                           QWidget *parent = nullptr) = 0;
    // The question before a modified document closes, naming it by its caption.
    virtual CloseAnswer askClose(const QString &caption) = 0;
    // User name and password for a login; false when cancelled.
    virtual bool askLogin(QString &user, QString &password) = 0;

    // Empty when cancelled.
    virtual QString openFileName(const FileDialogSetup &setup) = 0;
    virtual QStringList openFileNames(const FileDialogSetup &setup) = 0;
    virtual QString saveFileName(const FileDialogSetup &setup) = 0;
    virtual QString folderName(const FileDialogSetup &setup) = 0;

    // A failure that was handled where it happened, shown the way the program shows errors.
    virtual void reportError(const QString &message, const QString &className) = 0;
    virtual void beep() = 0;

    // As confirm, for a question whose safe answer, and default button, is No.
    virtual bool confirmNoByDefault(const QString &question, QWidget *parent = nullptr) = 0;

    // A Yes/No question box with its own caption; true for Yes.
    virtual bool askQuestion(const QString &caption, const QString &question, QWidget *parent = nullptr) = 0;

    // A Yes/No question with the question mark, under the program's name; true for Yes.
    virtual bool ask(const QString &question, QWidget *parent = nullptr) = 0;
};

inline IDialogs &dialogs()
{
    return Service<IDialogs>::get();
}
