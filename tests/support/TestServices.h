/*
 * Declares the double that answers for every program service at once by deriving from each service
 * interface. A test sets functions in answers before running the code under test. It then reads
 * calls, messages and statusTexts to see what that code asked for and told the user. messageTexts
 * and captionedMessages flatten messages for comparison. The one instance comes from get(), since
 * the constructor is private.
 */
#pragma once

// The tests' one stand-in for every service the program installs at start. It records each call and
// answers from what a test scripted; a new test starts with no script and no record.

#include "shell/services/IConnectionServices.h"
#include "shell/services/IDialogs.h"
#include "shell/services/IStatus.h"
#include "workbench/services/IDocumentServices.h"
#include "workbench/services/ISqlEditorServices.h"
#include "transfer/services/ITransferServices.h"
#include "workbench/services/IVersionControlServices.h"

#include "shell/services/IEditorStyles.h"
#include "shell/services/ILanguages.h"
#include "shell/services/IRecentFileList.h"
#include "shell/services/IStoredConnections.h"
#include "shell/services/IUpdateWindow.h"

#include "connections/services/IConnectDialogServices.h"
#include "connections/services/IConnectionDialogs.h"
#include "connections/services/IFieldTypeNames.h"
#include "connections/services/ITableScripts.h"

#include "shell/services/IToolServices.h"

#include <QStringList>

#include <functional>

// One object derives from all the service interfaces, so a single instance can be installed as
// each; installAll must list the same bases, and each override below belongs to one of them.
class TestServices : public IDialogs,
                     public IStatus,
                     // The shell windows' services.
                     public IStoredConnections,
                     public IRecentFileList,
                     public IUpdateWindow,
                     public ILanguages,
                     public IEditorStyles,
                     // The connection layer's services.
                     public IConnectionDialogs,
                     public IConnectDialogServices,
                     public IFieldTypeNames,
                     public ITableScripts,
                     // The workbench's services.
                     public IDocumentServices,
                     public ISqlEditorServices,
                     public IVersionControlServices,
                     // The transfer windows' services.
                     public ITransferServices,
                     // The tab manager's services.
                     public IConnectionServices,
                     public IToolServices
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
        // Also answers confirmNoByDefault and askQuestion, which pass it only the question, not
        // the caption.
        std::function<bool(const QString &question)> confirm;
        // Used only by askError; unset gives false.
        std::function<bool(const QString &question)> askError;
        // Gets the caption, prompt and value the caller passed; return std::nullopt for no text.
        std::function<std::optional<QString>(const QString &caption, const QString &prompt, const QString &value)>
            askText;
        // Unset, askClose answers CloseAnswer::Cancel.
        std::function<CloseAnswer(const QString &caption)> askClose;
        // Both arguments are references: an answer may set the user and password before returning
        // true.
        std::function<bool(QString &user, QString &password)> askLogin;
        // Returning an empty name gives what the unset default gives; the setup holds the folder
        // and filter the caller asked for.
        std::function<QString(const FileDialogSetup &setup)> openFileName;
        std::function<QStringList(const FileDialogSetup &setup)> openFileNames;
        std::function<QString(const FileDialogSetup &setup)> saveFileName;
        std::function<QString(const FileDialogSetup &setup)> folderName;

        // The shell windows' services.
        std::function<QStringList()> connectionNames;
        // Gets the caller's own combo box, so it may add entries to it.
        std::function<void(QComboBox *list, const QString &selectName)> fillConnectionCombo;
        std::function<QList<IRecentFileList::Entry>()> lastFiles;
        // Gets the slot number; unset, every slot gives an empty file name.
        std::function<QString(int slot)> slotFile;
        // Gets the caller's list widget to fill.
        std::function<void(QListWidget *list)> fillConnectionList;
        std::function<void(QListWidget *list, const QString &name)> checkConnection;
        // Unset, the auto-connect list reads as empty.
        std::function<QString()> readAutoConnectList;
        std::function<void(const QString &plainList)> writeAutoConnectList;
        std::function<void(const QString &file, const QString &name)> exportUdl;
        std::function<void(const QString &file)> changeLanguage;
        // Unset, the editor styles are those of an editor without formats.
        std::function<QStringList()> formatNames;

        // The connection layer's services.
        std::function<bool()> showConnectionWizard;
        // Unset, showODBCDialog returns false.
        std::function<bool()> showODBCDialog;
        // Unset, no connection exists by any name.
        std::function<bool(const QString &name)> connectionExists;
        // Unset, runToolCommand returns false.
        std::function<bool(const QString &commandName)> runToolCommand;
        // Unset: no type names.
        std::function<QString(TFieldType type)> sqlTypeName;
        // The workbench's services; the ones without an answer are told every call, for tests that follow them.
        std::function<void(const QString &sql, const QString &connection, bool allowExecute)> openSql;
        std::function<void(const QString &sql, const QString &connection)> openSqlInNewTab;
        std::function<void(const QString &text, const QString &note)> openDescription;
        std::function<void(TCustomADODataSet &dataSet, const QString &tableName)> describeDataSet;
        // Gets the live dialog, so it may set its widgets; whatever it returns is what execDialog
        // returns, and unset gives false.
        std::function<bool(QDialog &dialog)> execDialog;
        // Gets the start time too, which the recorded line leaves out.
        std::function<void(const QString &statement, const QDateTime &start, qint32 rows, const QString &result,
                           const QString &connection)>
            addToHistory;
        // Unset, completion() returns nullptr; a test that needs a popup supplies one here.
        std::function<ICompletionPopup *()> completion;
        // Unset, activeQuery() returns nullptr.
        std::function<TADOQuery *()> activeQuery;
        // Told every information and error box, for tests that follow them.
        std::function<void(const QString &caption, const QString &text)> message;
        // Runs after the error is already in calls and messages.
        std::function<void(const QString &caption, const QString &text)> error;
        // Gets the title and text after they are recorded.
        std::function<void(const QString &title, const QString &text)> showOutput;
        // Unset, no connection has any tables.
        std::function<QStringList(const QString &connectionName)> tablesFromConnection;

        // The tab manager's services.
        std::function<bool(const QString &question)> ask;

        // The connection pane and the stored connections; unset: no pane, nothing stored, macros left as they are.
        std::function<QString()> lastConnection;
        std::function<TADOConnection *()> paneConnection;
        std::function<QString(const QString &name)> connectionString;
        // Unset, ddlScript returns an empty script; unlike the getters beside it, its calls are
        // recorded.
        std::function<QString(const QString &tableName)> ddlScript;
        std::function<QString(const QString &text)> expandMacros;

        // The tools; a tool is there while its answer is set.
        std::function<void(const QString &file, int tag)> versionControl;
        // Not a tool of its own: has(Tool::VersionControl) looks at versionControl only.
        std::function<QString(const QString &file)> versionControlName;
        // Gets the data set to export; setting it also makes has(Tool::ExportWizard) true.
        std::function<void(TCustomADODataSet &dataSet)> exportWizard;
        std::function<void()> importWizard;
        // Setting it is what makes has(Tool::Reports) true.
        std::function<void(const QString &sql, const QString &connectionString)> reportFromSql;
        std::function<void(const QString &connectionString)> reportBuilder;
        // Setting it makes has(Tool::Options) true; it gets the entry number.
        std::function<void(int entry)> showOptions;
        // Gets the refresh interval in milliseconds after it is recorded.
        std::function<void(int milliseconds)> setResultRefresh;
    } answers;
    // Calls that only tell something, kept as (first, second) text for tests that look at them.
    QList<QPair<QString, QString>> messages;
    // The texts passed to showStatus, in order; the colours are not kept.
    QStringList statusTexts;
    // The texts of messages, errors and reported failures, in order.
    QStringList messageTexts() const;
    // The same as "caption: text".
    QStringList captionedMessages() const;

    // Every dialog override here ignores the parent widget.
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
    // The only IDialogs call whose pair in messages holds a class name instead of a caption.
    void reportError(const QString &message, const QString &className) override;
    void beep() override;
    bool ask(const QString &question, QWidget *parent) override;

    void showStatus(const QString &text, const QColor &colour) override;
    void showHint(const QString &text) override;
    void updateMainCaption() override;
    void refreshWindowList() override;
    void refreshRecentFiles() override;
    void wordWrapChanged(bool on) override;

    bool confirmNoByDefault(const QString &question, QWidget *parent) override;
    bool askQuestion(const QString &caption, const QString &question, QWidget *parent) override;

    // The shell windows' services.
    QStringList connectionNames() override;
    void fillConnectionCombo(QComboBox *list, const QString &selectName) override;
    QList<IRecentFileList::Entry> lastFiles() override;
    QString slotFile(int slot) override;
    // Only recorded, with the site version.
    void showUpdate(const QString &siteVersion) override;
    void fillConnectionList(QListWidget *list) override;
    void checkConnection(QListWidget *list, const QString &name) override;
    QString readAutoConnectList() override;
    void writeAutoConnectList(const QString &plainList) override;
    void exportUdl(const QString &file, const QString &name) override;
    void changeLanguage(const QString &file) override;
    void showLanguages() override;
    QStringList formatNames() override;
    // Returns no format whatever the name; there is no answer for it.
    std::optional<ColourFormat> format(const QString &name) override;
    void setFormat(const ColourFormat &format) override;
    // Returns nullptr, so a caller gets no preview widget.
    QWidget *createPreview() override;
    void loadLexer(const QString &file) override;
    void applyStyles() override;
    void saveFontSchema(const QString &name) override;
    void loadFontSchema(const QString &name) override;

    // The connection layer's services.
    void showConnectionProperties(const QString &name) override;
    void showCreateConnection() override;
    bool showConnectionWizard() override;
    bool showODBCDialog() override;
    bool connectionExists(const QString &name) override;
    void refreshConnections() override;
    void openConnection(const QString &name) override;
    void openSchema(const QString &schema) override;
    bool runToolCommand(const QString &commandName) override;
    // Not recorded in calls.
    QString sqlTypeName(TFieldType type) override;
    void showTableScript(int kind, const QString &table) override;

    // The workbench's services.
    void openSql(const QString &sql, const QString &connection, bool allowExecute) override;
    void openSqlInNewTab(const QString &sql, const QString &connection) override;
    void openSqlFile(const QString &file) override;
    void openDescription(const QString &text, const QString &note) override;
    void describeDataSet(TCustomADODataSet &dataSet, const QString &tableName) override;
    void showFieldDialog(DataGrid &grid) override;
    void runMainCommand(const QString &name) override;
    void searchWeb(const QString &text) override;
    void searchCommands(const QString &text) override;
    void snapshot() override;
    void printText(const QString &text) override;
    bool execDialog(QDialog &dialog) override;
    void addToHistory(const QString &statement, const QDateTime &start, qint32 rows, const QString &result,
                      const QString &connection) override;
    void historyBatch(bool open) override;
    // Recorded with the cells joined by spaces and the rows by ", ".
    void showParameters(const QList<QStringList> &rows) override;
    TADOQuery *activeQuery() override;
    ICompletionPopup *completion() override;
    void completionColumns(const QList<QPair<QString, QString>> &columns) override;
    void reloadCompletion(const QString &prefix) override;
    void showOutput(const QString &title, const QString &text) override;
    void showCheckout() override;

    QStringList tablesFromConnection(const QString &connectionName) override;

    // The tab manager's services.
    QString lastConnection() override;
    void selectConnection(const QString &name) override;
    TADOConnection *paneConnection() override;
    QString connectionString(const QString &name) override;
    QString ddlScript(const QString &tableName) override;
    QString expandMacros(const QString &text) override;

    // True exactly while the tool's answer is set in answers.
    bool has(Tool tool) override;
    void versionControl(const QString &file, int tag) override;
    QString versionControlName(const QString &file) override;
    void exportWizard(TCustomADODataSet &dataSet) override;
    void importWizard() override;
    void reportFromSql(const QString &sql, const QString &connectionString) override;
    void reportBuilder(const QString &connectionString) override;
    void showOptions(int entry) override;
    void setResultRefresh(int milliseconds) override;

private:
    // Private: get() is the only way to the instance, so every test shares the one the services
    // were installed with.
    TestServices() = default;
    // Installs this object as each of its service interfaces; called by get() and reset().
    void installAll();
};
