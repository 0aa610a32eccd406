/*
 * Implements the double that answers for every service. get() makes one instance on first use,
 * installs it as each service and registers a Google Test listener that calls reset() as each test
 * starts. Each override appends a line such as "confirm: Delete?" to calls, then returns what the
 * matching std::function in answers gives, or false, Cancel, an empty value or nullptr when that
 * answer is unset. message, error and reportError also keep their texts in messages, and
 * showStatus keeps its text in statusTexts. sqlTypeName, lastConnection, paneConnection,
 * connectionString, expandMacros, versionControlName, activeQuery and completion answer without
 * adding to calls.
 */
#include "tests/support/TestServices.h"

#include <QDialog>
#include <gtest/gtest.h>

// Starts every test with a clean double.
class TestServicesInstaller : public testing::EmptyTestEventListener
{
public:
    // Google Test fires this before it constructs the test fixture, so answers set in a fixture's
    // constructor or SetUp survive the reset and apply to the test.
    void OnTestStart(const testing::TestInfo &) override { TestServices::get().reset(); }
};

// A function-local static, so the lambda runs once, on the first call from main. The instance is
// never deleted and stays installed for the whole process. Google Test takes ownership of the
// appended listener.
TestServices &TestServices::get()
{
    static TestServices *services = [] {
        auto *made = new TestServices;
        made->installAll();
        testing::UnitTest::GetInstance()->listeners().Append(new TestServicesInstaller);
        return made;
    }();
    return *services;
}

// Installs this object for each interface it derives from, in the order of its bases; a new base
// interface needs its own line here, or the object is never installed as that service.
void TestServices::installAll()
{
    Service<IDialogs>::install(this);
    Service<IStatus>::install(this);
    // The shell windows' services.
    Service<IStoredConnections>::install(this);
    Service<IRecentFileList>::install(this);
    Service<IUpdateWindow>::install(this);
    Service<ILanguages>::install(this);
    Service<IEditorStyles>::install(this);
    // The connection layer's services.
    Service<IConnectionDialogs>::install(this);
    Service<IConnectDialogServices>::install(this);
    Service<IFieldTypeNames>::install(this);
    Service<ITableScripts>::install(this);
    Service<IDocumentServices>::install(this);
    Service<ISqlEditorServices>::install(this);
    Service<IVersionControlServices>::install(this);
    Service<ITransferServices>::install(this);
    Service<IConnectionServices>::install(this);
    Service<IToolServices>::install(this);
}

// Answers() leaves every std::function empty, so each answer goes back to its default. installAll
// then runs again, so the double is installed as every service even after a test installed
// something else.
void TestServices::reset()
{
    calls.clear();
    answers = Answers();
    messages.clear();
    statusTexts.clear();
    installAll();
}

// Takes the second of each pair, so a reportError entry contributes its message, not its class
// name.
QStringList TestServices::messageTexts() const
{
    QStringList texts;
    for (const auto &[caption, text] : messages)
        texts.append(text);
    return texts;
}

// For reportError the class name stands as the caption: reportError("disk full", "Grid") gives
// "Grid: disk full".
QStringList TestServices::captionedMessages() const
{
    QStringList texts;
    for (const auto &[caption, text] : messages)
        texts.append(caption + ": " + text);
    return texts;
}

// The parent is ignored. Unscripted, every confirmation is refused, so the code under test takes
// its No path.
bool TestServices::confirm(const QString &question, QWidget *)
{
    calls.append("confirm: " + question);
    return answers.confirm ? answers.confirm(question) : false;
}

// Same pattern as confirm, with its own answer; false when unset.
bool TestServices::askError(const QString &question, QWidget *)
{
    calls.append("askError: " + question);
    return answers.askError ? answers.askError(question) : false;
}

// Recorded twice, in calls as "message: caption, text" and in messages as the pair, before the
// optional hook runs; error below does the same under its own prefix.
void TestServices::message(const QString &caption, const QString &text, QWidget *)
{
    calls.append("message: " + caption + ", " + text);
    messages.append({caption, text});
    if (answers.message)
        answers.message(caption, text);
}

void TestServices::error(const QString &caption, const QString &text, QWidget *)
{
    calls.append("error: " + caption + ", " + text);
    messages.append({caption, text});
    if (answers.error)
        answers.error(caption, text);
}

// The recorded line holds caption, prompt and starting value; unset, the result is std::nullopt
// rather than that value.
std::optional<QString> TestServices::askText(const QString &caption, const QString &prompt, const QString &value,
                                             QWidget *)
{
    calls.append("askText: " + caption + ", " + prompt + ", " + value);
    return answers.askText ? answers.askText(caption, prompt, value) : std::nullopt;
}

// Unset answers give CloseAnswer::Cancel.
IDialogs::CloseAnswer TestServices::askClose(const QString &caption)
{
    calls.append("askClose: " + caption);
    return answers.askClose ? answers.askClose(caption) : CloseAnswer::Cancel;
}

// Only the user name is recorded; the password never reaches calls. The answer gets both by
// reference and may fill them in before returning true.
bool TestServices::askLogin(QString &user, QString &password)
{
    calls.append("askLogin: " + user);
    return answers.askLogin ? answers.askLogin(user, password) : false;
}

// Records the start folder and filter; without an answer the result is an empty name. The three
// pickers below follow the same pattern, with folderName recording only the folder.
QString TestServices::openFileName(const FileDialogSetup &setup)
{
    calls.append("openFileName: " + setup.folder + ", " + setup.filter);
    return answers.openFileName ? answers.openFileName(setup) : QString();
}

QStringList TestServices::openFileNames(const FileDialogSetup &setup)
{
    calls.append("openFileNames: " + setup.folder + ", " + setup.filter);
    return answers.openFileNames ? answers.openFileNames(setup) : QStringList();
}

QString TestServices::saveFileName(const FileDialogSetup &setup)
{
    calls.append("saveFileName: " + setup.folder + ", " + setup.filter);
    return answers.saveFileName ? answers.saveFileName(setup) : QString();
}

QString TestServices::folderName(const FileDialogSetup &setup)
{
    calls.append("folderName: " + setup.folder);
    return answers.folderName ? answers.folderName(setup) : QString();
}

// No answer hook: the failure only goes to calls and to messages, with the class name in the
// caption slot.
void TestServices::reportError(const QString &message, const QString &className)
{
    calls.append("reportError: " + message + ", " + className);
    messages.append({className, message});
}

void TestServices::beep()
{
    calls.append("beep");
}

bool TestServices::ask(const QString &question, QWidget *)
{
    calls.append("ask: " + question);
    return answers.ask ? answers.ask(question) : false;
}

// The colour is dropped; the text goes to both calls and statusTexts.
void TestServices::showStatus(const QString &text, const QColor &)
{
    calls.append("showStatus: " + text);
    statusTexts.append(text);
}

void TestServices::showHint(const QString &text)
{
    calls.append("showHint: " + text);
}

void TestServices::updateMainCaption()
{
    calls.append("updateMainCaption");
}

void TestServices::refreshWindowList()
{
    calls.append("refreshWindowList");
}

void TestServices::refreshRecentFiles()
{
    calls.append("refreshRecentFiles");
}

void TestServices::wordWrapChanged(bool on)
{
    calls.append(QString("wordWrapChanged: %1").arg(on));
}

// Answered as confirm: the tests that look at the question see it either way.
bool TestServices::confirmNoByDefault(const QString &question, QWidget *)
{
    calls.append("confirmNoByDefault: " + question);
    return answers.confirm ? answers.confirm(question) : false;
}

// Answered as confirm too: a test scripts the answer to a question whatever box asks it.
bool TestServices::askQuestion(const QString &caption, const QString &question, QWidget *)
{
    calls.append("askQuestion: " + caption + ", " + question);
    return answers.confirm ? answers.confirm(question) : false;
}

// The shell windows' services.

QStringList TestServices::connectionNames()
{
    calls.append("connectionNames");
    return answers.connectionNames ? answers.connectionNames() : QStringList();
}

void TestServices::fillConnectionCombo(QComboBox *list, const QString &selectName)
{
    calls.append("fillConnectionCombo: " + selectName);
    if (answers.fillConnectionCombo)
        answers.fillConnectionCombo(list, selectName);
}

// Unset, the recent-file list is empty.
QList<IRecentFileList::Entry> TestServices::lastFiles()
{
    calls.append("lastFiles");
    return answers.lastFiles ? answers.lastFiles() : QList<IRecentFileList::Entry>();
}

// The slot number is written in decimal; unset, every slot names no file.
QString TestServices::slotFile(int slot)
{
    calls.append(QString("slotFile: %1").arg(slot));
    return answers.slotFile ? answers.slotFile(slot) : QString();
}

void TestServices::showUpdate(const QString &siteVersion)
{
    calls.append("showUpdate: " + siteVersion);
}

void TestServices::fillConnectionList(QListWidget *list)
{
    calls.append("fillConnectionList");
    if (answers.fillConnectionList)
        answers.fillConnectionList(list);
}

// The hook gets the caller's real list widget, so a test can mark the named entry itself.
void TestServices::checkConnection(QListWidget *list, const QString &name)
{
    calls.append("checkConnection: " + name);
    if (answers.checkConnection)
        answers.checkConnection(list, name);
}

QString TestServices::readAutoConnectList()
{
    calls.append("readAutoConnectList");
    return answers.readAutoConnectList ? answers.readAutoConnectList() : QString();
}

void TestServices::writeAutoConnectList(const QString &plainList)
{
    calls.append("writeAutoConnectList: " + plainList);
    if (answers.writeAutoConnectList)
        answers.writeAutoConnectList(plainList);
}

void TestServices::exportUdl(const QString &file, const QString &name)
{
    calls.append("exportUdl: " + file + ", " + name);
    if (answers.exportUdl)
        answers.exportUdl(file, name);
}

void TestServices::changeLanguage(const QString &file)
{
    calls.append("changeLanguage: " + file);
    if (answers.changeLanguage)
        answers.changeLanguage(file);
}

void TestServices::showLanguages()
{
    calls.append("showLanguages");
}

QStringList TestServices::formatNames()
{
    calls.append("formatNames");
    return answers.formatNames ? answers.formatNames() : QStringList();
}

// Never scripted: no format is ever found, and createPreview below likewise always gives nullptr.
std::optional<ColourFormat> TestServices::format(const QString &name)
{
    calls.append("format: " + name);
    return std::nullopt;
}

void TestServices::setFormat(const ColourFormat &format)
{
    calls.append("setFormat: " + format.name);
}

QWidget *TestServices::createPreview()
{
    calls.append("createPreview");
    return nullptr;
}

void TestServices::loadLexer(const QString &file)
{
    calls.append("loadLexer: " + file);
}

void TestServices::applyStyles()
{
    calls.append("applyStyles");
}

void TestServices::saveFontSchema(const QString &name)
{
    calls.append("saveFontSchema: " + name);
}

void TestServices::loadFontSchema(const QString &name)
{
    calls.append("loadFontSchema: " + name);
}

// The connection layer's services.

void TestServices::showConnectionProperties(const QString &name)
{
    calls.append("showConnectionProperties: " + name);
}

void TestServices::showCreateConnection()
{
    calls.append("showCreateConnection");
}

bool TestServices::showConnectionWizard()
{
    calls.append("showConnectionWizard");
    return answers.showConnectionWizard ? answers.showConnectionWizard() : false;
}

bool TestServices::showODBCDialog()
{
    calls.append("showODBCDialog");
    return answers.showODBCDialog ? answers.showODBCDialog() : false;
}

bool TestServices::connectionExists(const QString &name)
{
    calls.append("connectionExists: " + name);
    return answers.connectionExists ? answers.connectionExists(name) : false;
}

void TestServices::refreshConnections()
{
    calls.append("refreshConnections");
}

void TestServices::openConnection(const QString &name)
{
    calls.append("openConnection: " + name);
}

void TestServices::openSchema(const QString &schema)
{
    calls.append("openSchema: " + schema);
}

bool TestServices::runToolCommand(const QString &commandName)
{
    calls.append("runToolCommand: " + commandName);
    return answers.runToolCommand ? answers.runToolCommand(commandName) : false;
}

// Not recorded in calls; unset, every type has an empty name.
QString TestServices::sqlTypeName(TFieldType type)
{
    return answers.sqlTypeName ? answers.sqlTypeName(type) : QString();
}

// The kind is recorded as a number before the table name, e.g. "showTableScript: 2, orders".
void TestServices::showTableScript(int kind, const QString &table)
{
    calls.append(QString("showTableScript: %1, ").arg(kind) + table);
}

void TestServices::openSql(const QString &sql, const QString &connection, bool allowExecute)
{
    // QString::number takes the bool as an int, so allowExecute is recorded as 1 or 0, e.g.
    // "openSql: select 1, main, 1".
    calls.append("openSql: " + sql + ", " + connection + ", " + QString::number(allowExecute));
    if (answers.openSql)
        answers.openSql(sql, connection, allowExecute);
}

void TestServices::openSqlInNewTab(const QString &sql, const QString &connection)
{
    calls.append("openSqlInNewTab: " + sql + ", " + connection);
    if (answers.openSqlInNewTab)
        answers.openSqlInNewTab(sql, connection);
}

void TestServices::openSqlFile(const QString &file)
{
    calls.append("openSqlFile: " + file);
}

void TestServices::openDescription(const QString &text, const QString &note)
{
    calls.append("openDescription: " + text + ", " + note);
    if (answers.openDescription)
        answers.openDescription(text, note);
}

void TestServices::describeDataSet(TCustomADODataSet &dataSet, const QString &tableName)
{
    calls.append("describeDataSet: " + tableName);
    if (answers.describeDataSet)
        answers.describeDataSet(dataSet, tableName);
}

void TestServices::showFieldDialog(DataGrid &)

{
    calls.append("showFieldDialog");
}

// Like the other pane and stored-connection getters below, except ddlScript, this answers without
// adding to calls.
QString TestServices::lastConnection()
{
    return answers.lastConnection ? answers.lastConnection() : QString();
}

void TestServices::selectConnection(const QString &name)
{
    calls.append("selectConnection: " + name);
}

TADOConnection *TestServices::paneConnection()
{
    return answers.paneConnection ? answers.paneConnection() : nullptr;
}

QString TestServices::connectionString(const QString &name)
{
    return answers.connectionString ? answers.connectionString(name) : QString();
}

QString TestServices::ddlScript(const QString &tableName)
{
    calls.append("ddlScript: " + tableName);
    return answers.ddlScript ? answers.ddlScript(tableName) : QString();
}

// Unset, the text comes back unchanged, so macros stay as written.
QString TestServices::expandMacros(const QString &text)
{
    return answers.expandMacros ? answers.expandMacros(text) : text;
}

// A tool is present exactly while its answer is set: Reports follows reportFromSql and Options
// follows showOptions, while versionControlName has no bearing. A value outside the enumeration
// falls through to false.
bool TestServices::has(Tool tool)
{
    switch (tool) {
    case Tool::VersionControl:
        return bool(answers.versionControl);
    case Tool::ExportWizard:
        return bool(answers.exportWizard);
    case Tool::ImportWizard:
        return bool(answers.importWizard);
    case Tool::Reports:
        return bool(answers.reportFromSql);
    case Tool::ReportBuilder:
        return bool(answers.reportBuilder);
    case Tool::Options:
        return bool(answers.showOptions);
    }
    return false;
}

// Records the file and then the tag, e.g. "versionControl: a.sql, 3", even when the tool is
// absent.
void TestServices::versionControl(const QString &file, int tag)
{
    calls.append(QString("versionControl: %1, %2").arg(file).arg(tag));
    if (answers.versionControl)
        answers.versionControl(file, tag);
}

QString TestServices::versionControlName(const QString &file)
{
    return answers.versionControlName ? answers.versionControlName(file) : QString();
}

void TestServices::exportWizard(TCustomADODataSet &dataSet)
{
    calls.append("exportWizard");
    if (answers.exportWizard)
        answers.exportWizard(dataSet);
}

void TestServices::importWizard()
{
    calls.append("importWizard");
    if (answers.importWizard)
        answers.importWizard();
}

void TestServices::reportFromSql(const QString &sql, const QString &connectionString)
{
    calls.append("reportFromSql: " + sql + ", " + connectionString);
    if (answers.reportFromSql)
        answers.reportFromSql(sql, connectionString);
}

void TestServices::reportBuilder(const QString &connectionString)
{
    calls.append("reportBuilder: " + connectionString);
    if (answers.reportBuilder)
        answers.reportBuilder(connectionString);
}

void TestServices::showOptions(int entry)
{
    calls.append(QString("showOptions: %1").arg(entry));
    if (answers.showOptions)
        answers.showOptions(entry);
}

void TestServices::runMainCommand(const QString &name)
{
    calls.append("runMainCommand: " + name);
}

void TestServices::searchWeb(const QString &text)
{
    calls.append("searchWeb: " + text);
}

void TestServices::searchCommands(const QString &text)
{
    calls.append("searchCommands: " + text);
}

void TestServices::snapshot()
{
    calls.append("snapshot");
}

void TestServices::printText(const QString &text)
{
    calls.append("printText: " + text);
}

// Records the dialog's objectName, which is empty for an unnamed dialog; unset, the result is
// false. The answer gets the live dialog and can fill its widgets before returning true.
bool TestServices::execDialog(QDialog &dialog)
{
    calls.append("execDialog: " + dialog.objectName());
    return answers.execDialog ? answers.execDialog(dialog) : false;
}

// The start time reaches the hook but not the recorded line; rows is written in decimal.
void TestServices::addToHistory(const QString &statement, const QDateTime &start, qint32 rows, const QString &result,
                                const QString &connection)
{
    calls.append("addToHistory: " + statement + ", " + QString::number(rows) + ", " + result + ", " + connection);
    if (answers.addToHistory)
        answers.addToHistory(statement, start, rows, result, connection);
}

void TestServices::historyBatch(bool open)
{
    calls.append(QString("historyBatch: %1").arg(open));
}

// Each row's cells are joined by spaces and the rows by commas: rows {":id", "int"} and {":n",
// "text"} are recorded as "showParameters: :id int, :n text".
void TestServices::showParameters(const QList<QStringList> &rows)
{
    QStringList shown;
    for (const QStringList &row : rows)
        shown.append(row.join(" "));
    calls.append("showParameters: " + shown.join(", "));
}

TADOQuery *TestServices::activeQuery()
{
    // Read by the parameters panel on every refresh: not recorded.
    return answers.activeQuery ? answers.activeQuery() : nullptr;
}

ICompletionPopup *TestServices::completion()
{
    // Asked on every key the editor takes: not recorded.
    return answers.completion ? answers.completion() : nullptr;
}

// Each pair is written as "first second", with pairs joined by ", ", as showParameters does with
// rows.
void TestServices::completionColumns(const QList<QPair<QString, QString>> &columns)
{
    QStringList shown;
    for (const auto &column : columns)
        shown.append(column.first + " " + column.second);
    calls.append("completionColumns: " + shown.join(", "));
}

void TestServices::reloadCompletion(const QString &prefix)
{
    calls.append("reloadCompletion: " + prefix);
}

void TestServices::showOutput(const QString &title, const QString &text)
{
    calls.append("showOutput: " + title + ", " + text);
    if (answers.showOutput)
        answers.showOutput(title, text);
}

void TestServices::showCheckout()
{
    calls.append("showCheckout");
}

QStringList TestServices::tablesFromConnection(const QString &connectionName)
{
    calls.append("tablesFromConnection: " + connectionName);
    return answers.tablesFromConnection ? answers.tablesFromConnection(connectionName) : QStringList();
}

// The interval is recorded in the line, then passed on to the hook if one is set.
void TestServices::setResultRefresh(int milliseconds)
{
    calls.append(QString("setResultRefresh: %1").arg(milliseconds));
    if (answers.setResultRefresh)
        answers.setResultRefresh(milliseconds);
}
