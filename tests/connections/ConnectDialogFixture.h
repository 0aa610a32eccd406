/*
 * Fixture for the connection dialog tests. It builds on TreeFixture's private store, installs the
 * shipped schema files, and routes every dialog question and error into fields the test sets and
 * reads. The answer lambdas capture this, so a test can change confirmAnswer, answer, chosenFile
 * or takenNames at any point before the dialog asks. The error handler is swapped in during SetUp
 * and restored in TearDown.
 */
#pragma once

#include "connections/schema/SchemaFile.h"
#include "shell/FormControl.h"
#include "tests/connections/TreeFixture.h"
#include "tests/support/TestServices.h"

#include <QStringList>

// A private store and data folder with the shipped schema files, and every question of the connection dialogs
// answered by the test.
class ConnectDialogFixture : public TreeFixture
{
protected:
    void SetUp() override
    {
        // The base setup runs first so the private store and folder exist before the schema files
        // are installed into them.
        TreeFixture::SetUp();
        SchemaFile::installShipped();
        TestServices::Answers &answers = TestServices::get().answers;
        // Each confirmation question is recorded before the current confirmAnswer is returned, so
        // tests can count the questions asked.
        answers.confirm = [this](const QString &question) {
            questions.append(question);
            return confirmAnswer;
        };
        answers.askText = [this](const QString &, const QString &, const QString &) { return answer; };
        answers.openFileName = [this](const FileDialogSetup &) { return chosenFile; };
        answers.connectionExists = [this](const QString &name) { return takenNames.contains(name); };
        answers.runToolCommand = [](const QString &) { return true; };
        // The returned handler is kept so TearDown can put it back. Until then every error message
        // is appended to errors and not shown.
        m_previousHandler =
            FormControl::setErrorHandler([this](const QString &message, const QString &) { errors.append(message); });
    }

    void TearDown() override
    {
        // Restored before the base teardown so no later test reports errors into this fixture.
        FormControl::setErrorHandler(m_previousHandler);
        TreeFixture::TearDown();
    }

    // The pane and main window requests of the dialogs, in order.
    static QStringList requests()
    {
        // Keeps only the recorded calls whose names start with one of the four prefixes, in the
        // order they were made.
        QStringList made;
        for (const QString &call : std::as_const(TestServices::get().calls)) {
            if (call.startsWith("refreshConnections") || call.startsWith("openConnection") ||
                call.startsWith("openSchema") || call.startsWith("runToolCommand"))
                made.append(call);
        }
        return made;
    }

    QStringList questions;
    bool confirmAnswer = false;
    QStringList errors;
    QStringList takenNames;
    std::optional<QString> answer;
    QString chosenFile;

private:
    // The handler that was in place before SetUp.
    FormControl::ErrorHandler m_previousHandler;
};
