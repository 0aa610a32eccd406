#pragma once

#include "connections/connect/ConnectDialogHost.h"
#include "connections/schema/SchemaFile.h"
#include "shell/FormControl.h"
#include "tests/connections/TreeFixture.h"

#include <QStringList>

// A private store and data folder with the shipped schema files, and every question of the connection dialogs
// answered by the test.
class ConnectDialogFixture : public TreeFixture
{
protected:
    void SetUp() override
    {
        TreeFixture::SetUp();
        SchemaFile::installShipped();
        ConnectDialogHost &host = ConnectDialogHost::instance();
        host.message = [this](const QString &text) { messages.append(text); };
        host.confirm = [this](const QString &question) {
            questions.append(question);
            return confirmAnswer;
        };
        host.askText = [this](const QString &, const QString &, QString &value) {
            if (!answer)
                return false;
            value = *answer;
            return true;
        };
        host.openFile = [this](QWidget *, const QString &) { return chosenFile; };
        host.connectionExists = [this](const QString &name) { return takenNames.contains(name); };
        host.refreshConnections = [this] { requests.append("refresh"); };
        host.connect = [this](const QString &name) { requests.append("connect " + name); };
        host.openSchema = [this](const QString &schema) { requests.append("schema " + schema); };
        host.runCommand = [this](const QString &name) {
            requests.append("command " + name);
            return true;
        };
        m_previousHandler =
            FormControl::setErrorHandler([this](const QString &message, const QString &) { errors.append(message); });
    }

    void TearDown() override
    {
        FormControl::setErrorHandler(m_previousHandler);
        ConnectDialogHost::reset();
        TreeFixture::TearDown();
    }

    QStringList messages;
    QStringList questions;
    bool confirmAnswer = false;
    QStringList errors;
    QStringList requests;
    QStringList takenNames;
    std::optional<QString> answer;
    QString chosenFile;

private:
    FormControl::ErrorHandler m_previousHandler;
};
