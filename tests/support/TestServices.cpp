#include "tests/support/TestServices.h"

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
    Service<IConnectionServices>::install(this);
    Service<IToolServices>::install(this);
}

void TestServices::reset()
{
    calls.clear();
    answers = Answers();
    messages.clear();
    statusTexts.clear();
    installAll();
}

QStringList TestServices::messageTexts() const
{
    QStringList texts;
    for (const auto &[caption, text] : messages)
        texts.append(text);
    return texts;
}

QStringList TestServices::captionedMessages() const
{
    QStringList texts;
    for (const auto &[caption, text] : messages)
        texts.append(caption + ": " + text);
    return texts;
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
}

void TestServices::error(const QString &caption, const QString &text, QWidget *)
{
    calls.append("error: " + caption + ", " + text);
    messages.append({caption, text});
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

bool TestServices::ask(const QString &question, QWidget *)
{
    calls.append("ask: " + question);
    return answers.ask ? answers.ask(question) : false;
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

QString TestServices::expandMacros(const QString &text)
{
    return answers.expandMacros ? answers.expandMacros(text) : text;
}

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

void TestServices::showFieldDialog(QWidget *)
{
    calls.append("showFieldDialog");
}

void TestServices::setResultRefresh(int milliseconds)
{
    calls.append(QString("setResultRefresh: %1").arg(milliseconds));
    if (answers.setResultRefresh)
        answers.setResultRefresh(milliseconds);
}
