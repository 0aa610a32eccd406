#include "tests/support/TestServices.h"

#include <QDialog>
#include <gtest/gtest.h>

// Starts every test with a clean double.
class TestServicesInstaller : public testing::EmptyTestEventListener
{
public:
    void OnTestStart(const testing::TestInfo &) override { TestServices::get().reset(); }
};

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

void TestServices::installAll()
{
    Service<IDialogs>::install(this);
    Service<IStatus>::install(this);
    Service<IDocumentServices>::install(this);
    Service<ISqlEditorServices>::install(this);
    Service<IVersionControlServices>::install(this);
    Service<ITransferServices>::install(this);
}

void TestServices::reset()
{
    calls.clear();
    answers = Answers();
    messages.clear();
    statusTexts.clear();
    installAll();
}

bool TestServices::confirm(const QString &question, QWidget *)
{
    calls.append("confirm: " + question);
    return answers.confirm ? answers.confirm(question) : false;
}

bool TestServices::askError(const QString &question, QWidget *)
{
    calls.append("askError: " + question);
    return answers.askError ? answers.askError(question) : false;
}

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

std::optional<QString> TestServices::askText(const QString &caption, const QString &prompt, const QString &value,
                                             QWidget *)
{
    calls.append("askText: " + caption + ", " + prompt + ", " + value);
    return answers.askText ? answers.askText(caption, prompt, value) : std::nullopt;
}

IDialogs::CloseAnswer TestServices::askClose(const QString &caption)
{
    calls.append("askClose: " + caption);
    return answers.askClose ? answers.askClose(caption) : CloseAnswer::Cancel;
}

bool TestServices::askLogin(QString &user, QString &password)
{
    calls.append("askLogin: " + user);
    return answers.askLogin ? answers.askLogin(user, password) : false;
}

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

void TestServices::reportError(const QString &message, const QString &className)
{
    calls.append("reportError: " + message + ", " + className);
    messages.append({className, message});
}

void TestServices::beep()
{
    calls.append("beep");
}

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

void TestServices::openSql(const QString &sql, const QString &connection, bool allowExecute)
{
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

bool TestServices::execDialog(QDialog &dialog)
{
    calls.append("execDialog: " + dialog.objectName());
    return answers.execDialog ? answers.execDialog(dialog) : false;
}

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
