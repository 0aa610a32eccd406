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
