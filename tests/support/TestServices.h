#pragma once

// The tests' one stand-in for every service the program installs at start. It records each call and
// answers from what a test scripted; a new test starts with no script and no record.

#include "shell/services/IConnectionServices.h"
#include "shell/services/IDialogs.h"
#include "shell/services/IStatus.h"
#include "shell/services/IToolServices.h"

#include <QStringList>

#include <functional>

class TestServices : public IDialogs, public IStatus, public IConnectionServices, public IToolServices
{
public:
    // Installed for the whole run by the test entry point.
    static TestServices &get();
    // Forgets the script and the record.
    void reset();

    // Every call as "name: argument, argument", in order.
    QStringList calls;
    // Answers; unset ones give No, Cancel or nothing.
    struct Answers
    {
        std::function<bool(const QString &question)> confirm;
        std::function<bool(const QString &question)> askError;
        std::function<std::optional<QString>(const QString &caption, const QString &prompt, const QString &value)>
            askText;
        std::function<CloseAnswer(const QString &caption)> askClose;
        std::function<bool(QString &user, QString &password)> askLogin;
        std::function<QString(const FileDialogSetup &setup)> openFileName;
        std::function<QStringList(const FileDialogSetup &setup)> openFileNames;
        std::function<QString(const FileDialogSetup &setup)> saveFileName;
        std::function<QString(const FileDialogSetup &setup)> folderName;
        std::function<bool(const QString &question)> ask;

        // The connection pane and the stored connections; unset: no pane, nothing stored, macros left as they are.
        std::function<QString()> lastConnection;
        std::function<TADOConnection *()> paneConnection;
        std::function<QString(const QString &name)> connectionString;
        std::function<QString(const QString &tableName)> ddlScript;
        std::function<QString(const QString &text)> expandMacros;

        // The tools; a tool is there while its answer is set.
        std::function<void(const QString &file, int tag)> versionControl;
        std::function<QString(const QString &file)> versionControlName;
        std::function<void(TCustomADODataSet &dataSet)> exportWizard;
        std::function<void()> importWizard;
        std::function<void(const QString &sql, const QString &connectionString)> reportFromSql;
        std::function<void(const QString &connectionString)> reportBuilder;
        std::function<void(int entry)> showOptions;
        std::function<void(int milliseconds)> setResultRefresh;
    } answers;
    // Calls that only tell something, kept as (first, second) text for tests that look at them.
    QList<QPair<QString, QString>> messages;
    QStringList statusTexts;
    // The texts of messages, errors and reported failures, in order.
    QStringList messageTexts() const;
    // The same as "caption: text".
    QStringList captionedMessages() const;

    bool confirm(const QString &question, QWidget *parent) override;
    bool askError(const QString &question, QWidget *parent) override;
    void message(const QString &caption, const QString &text, QWidget *parent) override;
    void error(const QString &caption, const QString &text, QWidget *parent) override;
    std::optional<QString> askText(const QString &caption, const QString &prompt, const QString &value,
                                   QWidget *parent) override;
    CloseAnswer askClose(const QString &caption) override;
    bool askLogin(QString &user, QString &password) override;
    QString openFileName(const FileDialogSetup &setup) override;
    QStringList openFileNames(const FileDialogSetup &setup) override;
    QString saveFileName(const FileDialogSetup &setup) override;
    QString folderName(const FileDialogSetup &setup) override;
    void reportError(const QString &message, const QString &className) override;
    void beep() override;
    bool ask(const QString &question, QWidget *parent) override;

    void showStatus(const QString &text, const QColor &colour) override;
    void showHint(const QString &text) override;
    void updateMainCaption() override;
    void refreshWindowList() override;
    void refreshRecentFiles() override;
    void wordWrapChanged(bool on) override;

    QString lastConnection() override;
    void selectConnection(const QString &name) override;
    TADOConnection *paneConnection() override;
    QString connectionString(const QString &name) override;
    QString ddlScript(const QString &tableName) override;
    QString expandMacros(const QString &text) override;

    bool has(Tool tool) override;
    void versionControl(const QString &file, int tag) override;
    QString versionControlName(const QString &file) override;
    void exportWizard(TCustomADODataSet &dataSet) override;
    void importWizard() override;
    void reportFromSql(const QString &sql, const QString &connectionString) override;
    void reportBuilder(const QString &connectionString) override;
    void showOptions(int entry) override;
    void showFieldDialog(QWidget *grid) override;
    void setResultRefresh(int milliseconds) override;

private:
    TestServices() = default;
    void installAll();
};
