// The version-control drivers on real repositories in temporary folders, their command lines through a
// stand-in tool, and the "Open from version control" dialog.
#include "foundation/settings/Cfg.h"
#include "platform/desktop/RecordingDesktop.h"
#include "shell/FormControl.h"
#include "shell/FormFactory.h"
#include "shell/commands/MainCommands.h"
#include "tests/support/FullFileSystem.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestServices.h"
#include "workbench/vcs/BasicVersionControl.h"
#include "workbench/vcs/Bazaar.h"
#include "workbench/vcs/Git.h"
#include "workbench/vcs/Mercurial.h"
#include "workbench/vcs/Subversion.h"
#include "workbench/vcs/TSVNForm.h"
#include "workbench/vcs/VersionControlError.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <tuple>

namespace {

// Runs a tool directly, as the user would on the command line, to set up and inspect repositories.
void sh(const QString &folder, const QString &program, const QStringList &arguments)
{
    // Output and errors share one channel, so a failure message carries whatever the tool printed
    // on either.
    QProcess process;
    process.setWorkingDirectory(folder);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // A failing ASSERT here ends only sh; the calling test is marked failed but goes on with its
    // next step.
    ASSERT_TRUE(process.waitForFinished(60000)) << program.toStdString();
    ASSERT_EQ(process.exitCode(), 0) << program.toStdString() << ": " << process.readAll().toStdString();
}

void write(const QString &file, const QByteArray &text)
{
    put(file, text);
}

// One version-control system: how a repository with a committed "base.sql" is made and how a later revision
// gets into it behind the working copy's back.
struct System
{
    const char *name;
    // The TSVNForm kind value that RealRepositoryTest writes to KindSetting.
    int kind;
    // The executable looked up on the search path; when it is absent, the system's cases are
    // skipped.
    const char *program;
    // Makes the repository below folder and returns the address to check it out from.
    std::function<QString(const QString &folder)> makeOrigin;
    // Commits a new file to the repository at the address.
    std::function<void(const QString &folder, const QString &url, const QString &name)> commitToOrigin;
};

// The file always holds "select 1;\n". The "--" keeps a name starting with a dash from being read
// as an option, and the commit arguments run in the same folder.
void commitInFolder(const QString &program, const QString &folder, const QString &name, const QStringList &commit)
{
    write(QDir(folder).filePath(name), "select 1;\n");
    sh(folder, program, {"add", "--", name});
    sh(folder, program, commit);
}

// Git and Mercurial keep the origin in an "origin" subfolder and commit there directly, ignoring
// the url argument. Subversion needs no working copy, because svn import sends a file from
// `folder` straight to the repository URL.
const System systems[] = {
    {"Git", TSVNForm::GitKind, "git",
     [](const QString &folder) {
         const QString origin = folder + "/origin";
         QDir().mkpath(origin);
         sh(origin, "git", {"init", "-q"});
         commitInFolder("git", origin, "base.sql", {"commit", "-q", "-m", "base"});
         return origin;
     },
     [](const QString &folder, const QString &, const QString &name) {
         commitInFolder("git", folder + "/origin", name, {"commit", "-q", "-m", name});
     }},
    {"Subversion", TSVNForm::SubversionKind, "svn",
     [](const QString &folder) {
         sh(folder, "svnadmin", {"create", "repo"});
         const QString url = QUrl::fromLocalFile(folder + "/repo").toString();
         write(folder + "/base.sql", "select 1;\n");
         sh(folder, "svn", {"import", "--non-interactive", "-m", "base", "base.sql", url + "/base.sql"});
         return url;
     },
     [](const QString &folder, const QString &url, const QString &name) {
         write(QDir(folder).filePath(name), "select 1;\n");
         sh(folder, "svn", {"import", "--non-interactive", "-m", "add " + name, name, url + "/" + name});
     }},
    {"Mercurial", TSVNForm::MercurialKind, "hg",
     [](const QString &folder) {
         const QString origin = folder + "/origin";
         QDir().mkpath(origin);
         sh(origin, "hg", {"init"});
         commitInFolder("hg", origin, "base.sql", {"commit", "-m", "base"});
         return origin;
     },
     [](const QString &folder, const QString &, const QString &name) {
         commitInFolder("hg", folder + "/origin", name, {"commit", "-m", name});
     }},
};

class VersionControlFixture : public testing::Test
{
protected:
    // Runs once per suite: git and hg read the committer identity from these variables, so commits
    // succeed without any user configuration.
    static void SetUpTestSuite()
    {
        // Who commits, without touching any configuration file.
        qputenv("GIT_AUTHOR_NAME", "Tester");
        qputenv("GIT_AUTHOR_EMAIL", "tester@example.org");
        qputenv("GIT_COMMITTER_NAME", "Tester");
        qputenv("GIT_COMMITTER_EMAIL", "tester@example.org");
        qputenv("HGUSER", "Tester <tester@example.org>");
    }

    void SetUp() override
    {
        // Blank tool paths leave the drivers to whatever the search path provides. A blank diff
        // program makes Diff put its text out through showOutput, as
        // DiffShowsTheChangeAndRevertDiscardsIt checks.
        for (const QString &name : {TSVNForm::GitFolderSetting, Subversion::PathSetting, Mercurial::PathSetting,
                                    Bazaar::PathSetting, BasicVersionControl::DiffProgramSetting})
            Cfg::SetString(name, QString());
        // Git is the default kind; parameterised fixtures and individual tests set their own kind
        // after this.
        Cfg::SetInt(TSVNForm::KindSetting, TSVNForm::GitKind);
        TestServices::Answers &answers = TestServices::get().answers;
        answers.showOutput = [this](const QString &title, const QString &text) { outputs.append({title, text}); };
        // Records each prompt's caption and returns `answer`; std::nullopt acts as a cancelled
        // prompt, after which the command runs nothing.
        answers.askText = [this](const QString &caption, const QString &, const QString &) {
            questions.append(caption);
            return answer;
        };
        answers.confirm = [this](const QString &question) {
            questions.append(question);
            return confirmed;
        };
        // The previous handler is kept so TearDown can put it back.
        previousErrors =
            FormControl::setErrorHandler([this](const QString &message, const QString &) { errors.append(message); });
    }

    void TearDown() override { FormControl::setErrorHandler(previousErrors); }

    // Text of the most recent showOutput, or an empty string when nothing was shown.
    QString lastOutput() const { return outputs.isEmpty() ? QString() : outputs.last().second; }

    TempDir dir;
    QList<QPair<QString, QString>> outputs;
    QStringList questions;
    QStringList errors;
    std::optional<QString> answer;
    bool confirmed = true;
    FormControl::ErrorHandler previousErrors;
};

class RealRepositoryTest : public VersionControlFixture, public testing::WithParamInterface<System>
{
protected:
    void SetUp() override
    {
        // The skip happens before the base SetUp, so a missing tool leaves no settings or handlers
        // behind.
        if (QStandardPaths::findExecutable(GetParam().program).isEmpty())
            GTEST_SKIP() << GetParam().program << " is not installed";
        VersionControlFixture::SetUp();
        Cfg::SetInt(TSVNForm::KindSetting, GetParam().kind);
        url = GetParam().makeOrigin(dir.path());
        // The blank inside "working copy" makes every command of these tests handle a path
        // containing a space.
        wc = dir.file("working copy");
        // An empty file name builds the driver for the folder alone, which is enough for checkout.
        TSVNForm::CreateDriver(wc, QString())->Checkout(url, wc);
    }

    // InitVersionControl builds the driver of the configured kind for the file's folder; KindTest
    // shows ProjectPath becoming that folder with a trailing slash.
    VersionControlPtr driverFor(const QString &file) const
    {
        VersionControlPtr driver;
        TSVNForm::InitVersionControl(driver, file);
        return driver;
    }

    QString url;
    QString wc;
};

TEST_P(RealRepositoryTest, CheckoutThenUpdateBringsLaterRevisions)
{
    EXPECT_EQ(contents(wc + "/base.sql"), "select 1;\n");
    // The new revision goes into the origin only, so the working copy lacks the file until Update
    // pulls it in.
    GetParam().commitToOrigin(dir.path(), url, "later.sql");
    EXPECT_FALSE(QFile::exists(wc + "/later.sql"));
    driverFor(wc + "/base.sql")->Update();
    EXPECT_EQ(contents(wc + "/later.sql"), "select 1;\n");
}

TEST_F(VersionControlFixture, MercurialUpdateOfALocalRepositoryGoesToTheLatestRevision)
{
    if (QStandardPaths::findExecutable("hg").isEmpty())
        GTEST_SKIP() << "hg is not installed";
    const QString repo = dir.file("local");
    QDir().mkpath(repo);
    sh(repo, "hg", {"init"});
    commitInFolder("hg", repo, "base.sql", {"commit", "-m", "base"});
    commitInFolder("hg", repo, "later.sql", {"commit", "-m", "later"});
    // Moves this repository, which has no remote, back to its first revision; the driver's Update
    // must then bring it forward without reporting an error.
    sh(repo, "hg", {"update", "-r", "0"});
    ASSERT_FALSE(QFile::exists(repo + "/later.sql"));
    Cfg::SetInt(TSVNForm::KindSetting, TSVNForm::MercurialKind);
    VersionControlPtr driver;
    TSVNForm::InitVersionControl(driver, repo + "/base.sql");
    driver->Update();
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    EXPECT_TRUE(QFile::exists(repo + "/later.sql"));
}

TEST_P(RealRepositoryTest, AddCommitLogAndStatusTakeAnAwkwardNameAsAName)
{
    // A leading dash and a blank: each command must pass this as one file name, not as an option.
    const QString file = wc + "/-my script.sql";
    write(file, "select 2;\n");
    const VersionControlPtr driver = driverFor(file);
    driver->Add();
    driver->Status();
    EXPECT_TRUE(lastOutput().contains("-my script.sql")) << lastOutput().toStdString();
    // Quotes and a semicolon must reach the tool as one argument and come back unchanged in the
    // log.
    driver->Commit("first \"quoted\"; change");
    driver->Log();
    EXPECT_TRUE(lastOutput().contains("first \"quoted\"; change")) << lastOutput().toStdString();
    driver->Status();
    EXPECT_FALSE(lastOutput().contains("-my script.sql")) << lastOutput().toStdString();
}

TEST_P(RealRepositoryTest, DiffShowsTheChangeAndRevertDiscardsIt)
{
    const QString file = wc + "/base.sql";
    write(file, "select 1;\nselect 2;\n");
    const VersionControlPtr driver = driverFor(file);
    driver->Diff(file);
    EXPECT_TRUE(lastOutput().contains("+select 2;")) << lastOutput().toStdString();
    driver->Revert();
    EXPECT_EQ(contents(file), "select 1;\n");
}

// The setting is split into program and options. The driver passes the options, then a temporary
// file holding the last committed revision, then the script itself; the test deletes that
// temporary file afterwards.
TEST_P(RealRepositoryTest, OutsideDiffProgramGetsTheLastRevisionAndTheScript)
{
    RecordingDesktop desktop;
    Cfg::SetString(BasicVersionControl::DiffProgramSetting, "meld --newtab");
    const QString file = wc + "/base.sql";
    write(file, "select 3;\n");
    driverFor(file)->Diff(file);
    ASSERT_EQ(desktop.calls.size(), 1);
    const RecordingDesktop::Call &call = desktop.calls.first();
    EXPECT_EQ(call.target, "meld");
    ASSERT_EQ(call.arguments.size(), 3);
    EXPECT_EQ(call.arguments.at(0), "--newtab");
    EXPECT_EQ(contents(call.arguments.at(1)), "select 1;\n");
    EXPECT_EQ(call.arguments.at(2), file);
    QFile::remove(call.arguments.at(1));
}

TEST_P(RealRepositoryTest, OutsideDiffProgramIsNotStartedWhenTheLastRevisionCannotBeWrittenWhole)
{
    FullFileSystem disk;
    if (!disk.mounted())
        GTEST_SKIP() << disk.skipReason().toStdString();
    RecordingDesktop desktop;
    Cfg::SetString(BasicVersionControl::DiffProgramSetting, "meld");
    const QString file = wc + "/base.sql";
    write(file, "select 3;\n");
    const QByteArray oldTemp = qgetenv("TMPDIR");
    // Temporary files go to a filesystem that is then filled, so the last revision cannot be
    // written whole; Diff must throw, and no program may be launched.
    qputenv("TMPDIR", QFile::encodeName(disk.path()));
    disk.fill();
    EXPECT_THROW(driverFor(file)->Diff(file), VersionControlError);
    qputenv("TMPDIR", oldTemp);
    EXPECT_TRUE(desktop.calls.isEmpty());
}

TEST_P(RealRepositoryTest, OpenFromVersionControlChecksOutAndOpensTheChosenFile)
{
    // The trailing slash is part of the expected path of the opened file below.
    const QString target = dir.file("second copy") + "/";
    {
        TSVNForm form;
        form.RepoUrl->setCurrentText(url);
        form.PathLocation->setCurrentText(target);
        EXPECT_FALSE(form.BackButton->isVisibleTo(&form));
        // The first Next checks out into the target folder and moves to page 1, listing the files
        // the checkout brought.
        QTest::mouseClick(form.NextButton, Qt::LeftButton);
        ASSERT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
        EXPECT_EQ(form.currentPage(), 1);
        EXPECT_TRUE(form.BackButton->isVisibleTo(&form));
        EXPECT_TRUE(form.OpenButton->isEnabled());
        ASSERT_EQ(form.FileList->count(), 1);
        EXPECT_EQ(form.FileList->item(0)->text(), "base.sql");
        // The address just used is added to the address list.
        EXPECT_GE(form.RepoUrl->findText(url), 0);
        form.FileList->setCurrentRow(0);
        // On page 1, Next with a file selected accepts the dialog and opens target + file through
        // openSqlFile.
        QTest::mouseClick(form.NextButton, Qt::LeftButton);
        EXPECT_EQ(form.result(), QDialog::Accepted);
    }
    EXPECT_EQ(TestServices::get().calls.filter("openSqlFile: "), QStringList({"openSqlFile: " + target + "base.sql"}));
    TSVNForm again;
    EXPECT_EQ(again.RepoUrl->currentText(), url);
    EXPECT_EQ(again.PathLocation->currentText(), target);
}

INSTANTIATE_TEST_SUITE_P(Systems, RealRepositoryTest, testing::ValuesIn(systems),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(VersionControlFixture, FailedCheckoutStaysOnTheFirstPageAndReportsTheTool)
{
    TSVNForm form;
    // The kind is Git from the base SetUp, so the failing clone is reported with the "GIT" prefix.
    form.RepoUrl->setCurrentText(dir.file("no such repository"));
    form.PathLocation->setCurrentText(dir.file("copy") + "/");
    QTest::mouseClick(form.NextButton, Qt::LeftButton);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.first().startsWith("GIT clone ended with exit code")) << errors.first().toStdString();
    EXPECT_EQ(form.currentPage(), 0);
    EXPECT_FALSE(form.OpenButton->isEnabled());
}

TEST_F(VersionControlFixture, FailedCommandRaisesWhatTheToolPrinted)
{
    // The temporary folder is not a repository, so Log fails. The exception carries the tool's own
    // message, and nothing is shown through showOutput.
    Git git(dir.path(), dir.file("a.sql"), QString());
    try {
        git.Log();
        FAIL() << "no error";
    } catch (const VersionControlError &e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains("not a git repository")) << e.what();
    }
    EXPECT_TRUE(outputs.isEmpty());
}

// A stand-in for every tool that prints each argument it gets on a line of its own.
class StandInToolTest : public VersionControlFixture
{
protected:
    // Every tool name gets a shell script that prints each argument inside brackets on its own
    // line. An argument split in two would show up as two bracket pairs.
    void SetUp() override
    {
        VersionControlFixture::SetUp();
        tools = dir.file("tools");
        QDir().mkpath(tools);
        for (const char *name : {"git", "svn", "hg", "brz"}) {
            const QString script = tools + "/" + name;
            write(script, "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]\\n' \"$a\"; done\n");
            QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        // The Subversion setting names the program file itself, while the other three settings
        // name the folder that holds the program.
        Cfg::SetString(TSVNForm::GitFolderSetting, tools);
        Cfg::SetString(Subversion::PathSetting, tools + "/svn");
        Cfg::SetString(Mercurial::PathSetting, tools);
        Cfg::SetString(Bazaar::PathSetting, tools);
        QDir().mkpath(dir.file("work"));
    }

    // An empty name builds a driver for the "work" folder alone; GitCommitOfTheFolder shows such a
    // commit using "-a" and no "--".
    VersionControlPtr driver(int kind, const QString &name) const
    {
        Cfg::SetInt(TSVNForm::KindSetting, kind);
        return TSVNForm::CreateDriver(dir.file("work"), name.isEmpty() ? QString() : dir.file("work/" + name));
    }

    QString tools;
};

struct ArgumentCase
{
    const char *name;
    int kind;
    const char *file;
    std::function<void(IVersionControl &driver)> operation;
    // The expected output with newlines removed; "%w" stands for the work folder path.
    const char *printed;
};

const ArgumentCase argumentCases[] = {
    {"GitAdd", TSVNForm::GitKind, "-my script.sql", [](IVersionControl &d) { d.Add(); }, "[add][--][-my script.sql]"},
    {"GitCommitOfAFile", TSVNForm::GitKind, "-a.sql", [](IVersionControl &d) { d.Commit("abc"); },
     "[commit][-m][abc][--][-a.sql]"},
    {"GitCommitOfTheFolder", TSVNForm::GitKind, "", [](IVersionControl &d) { d.Commit("say \"hi\"; rm x"); },
     "[commit][-a][-m][say \"hi\"; rm x]"},
    {"SvnAdd", TSVNForm::SubversionKind, "-my script.sql", [](IVersionControl &d) { d.Add(); },
     "[add][--non-interactive][--][-my script.sql]"},
    {"SvnNameWithAt", TSVNForm::SubversionKind, "a@b.sql", [](IVersionControl &d) { d.Revert(); },
     "[revert][--non-interactive][--][a@b.sql@]"},
    {"SvnCheckout", TSVNForm::SubversionKind, "",
     [](IVersionControl &d) { d.Checkout("-x://r", dynamic_cast<BasicVersionControl &>(d).ProjectPath() + "w c"); },
     "[checkout][--non-interactive][--][-x://r][%w/w c]"},
    {"HgCommit", TSVNForm::MercurialKind, "-b c.sql", [](IVersionControl &d) { d.Commit("m"); },
     "[commit][-m][m][--][-b c.sql]"},
    {"HgUpdate", TSVNForm::MercurialKind, "a.sql", [](IVersionControl &d) { d.Update(); }, "[pull][--update]"},
    {"BazaarDiff", TSVNForm::BazaarKind, "-d.sql",
     [](IVersionControl &d) { d.Diff(dynamic_cast<BasicVersionControl &>(d).ProjectFile()); }, "[diff][--][-d.sql]"},
    {"BazaarLog", TSVNForm::BazaarKind, "-d.sql", [](IVersionControl &d) { d.Log(); }, "[log][--][-d.sql]"},
    {"CustomCommandWords", TSVNForm::GitKind, "", [](IVersionControl &d) { d.CustomCommand("log -n 2 'a b' \"c d\""); },
     "[log][-n][2][a b][c d]"},
};

class ArgumentTest : public StandInToolTest, public testing::WithParamInterface<ArgumentCase>
{
};

TEST_P(ArgumentTest, ArgumentsReachTheToolWhole)
{
    const ArgumentCase &c = GetParam();
    const VersionControlPtr d = driver(c.kind, c.file);
    c.operation(*d);
    // Removing the newlines joins the bracket pairs into one string comparable with `printed`.
    EXPECT_EQ(lastOutput().remove('\n'), QString(c.printed).replace("%w", dir.file("work")));
}

INSTANTIATE_TEST_SUITE_P(Cases, ArgumentTest, testing::ValuesIn(argumentCases),
                         [](const auto &info) { return std::string(info.param.name); });

struct EventCase
{
    const char *name;
    // Passed unchanged to TSVNForm::runCommand.
    int index;
    std::optional<QString> answer;
    bool confirmed;
    // The prompts expected, in order, from askText or confirm.
    QStringList questions;
    const char *printed; // nullptr: the tool did not run
};

// With Git, Revert is confirmed first and then runs "checkout HEAD -- s.sql". A declined
// confirmation, a cancelled comment, or a custom command of blanks only runs no tool.
const EventCase eventCases[] = {
    {"CommitAsksAComment", 4, "abc", true, {"Enter a comment string"}, "[commit][-m][abc][--][s.sql]"},
    {"CancelledCommentRunsNothing", 4, std::nullopt, true, {"Enter a comment string"}, nullptr},
    {"RevertAsksFirst",
     6,
     std::nullopt,
     true,
     {"Discard the changes to \"s.sql\" since its last revision?"},
     "[checkout][HEAD][--][s.sql]"},
    {"DeclinedRevertRunsNothing",
     6,
     std::nullopt,
     false,
     {"Discard the changes to \"s.sql\" since its last revision?"},
     nullptr},
    {"CustomCommand", -1, "status -s", true, {"Custom command"}, "[status][-s]"},
    {"BlankCustomCommandRunsNothing", -1, "  ", true, {"Custom command"}, nullptr},
    {"Log", 0, std::nullopt, true, {}, "[log][--][s.sql]"},
    {"Init", 11, std::nullopt, true, {}, "[init]"},
};

class EventTest : public StandInToolTest, public testing::WithParamInterface<EventCase>
{
};

TEST_P(EventTest, CommandsOfTheMainWindow)
{
    const EventCase &c = GetParam();
    answer = c.answer;
    confirmed = c.confirmed;
    Cfg::SetInt(TSVNForm::KindSetting, TSVNForm::GitKind);
    // install registers the main-window handlers; the two registered under these names are removed
    // at the end of the test so they do not stay registered for later tests.
    TSVNForm::install();
    const QString file = dir.file("work/s.sql");
    write(file, "select 1;\n");
    // The driver is built for s.sql in the work folder, of the kind set just above.
    TSVNForm::runCommand(file, c.index);
    EXPECT_EQ(questions, c.questions);
    if (c.printed) {
        ASSERT_EQ(outputs.size(), 1);
        EXPECT_EQ(outputs.first().second.remove('\n'), c.printed);
    } else {
        EXPECT_TRUE(outputs.isEmpty());
    }
    MainCommands::removeHandler("OpenfromSVN");
    MainCommands::removeHandler("SVNConfigure");
}

INSTANTIATE_TEST_SUITE_P(Cases, EventTest, testing::ValuesIn(eventCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(StandInToolTest, BrowserAndInitWithoutAScriptWorkInAChosenFolder)
{
    QStringList folders;
    TestServices::get().answers.folderName = [&](const FileDialogSetup &) {
        folders.append(dir.file("work"));
        return folders.last();
    };
    // InitVersionControl is given no script. The first event asks once for a folder and runs the
    // tool there, printing "[init]". When the folder prompt returns empty, the second event shows
    // nothing.
    VersionControlPtr none;
    TSVNForm::InitVersionControl(none, QString());
    TSVNForm::VersionControlEvent(none, QString(), 11);
    EXPECT_EQ(lastOutput().remove('\n'), "[init]");
    EXPECT_EQ(folders.size(), 1);
    TestServices::get().answers.folderName = [&](const FileDialogSetup &) { return QString(); };
    outputs.clear();
    TSVNForm::VersionControlEvent(none, QString(), 7);
    EXPECT_TRUE(outputs.isEmpty());
}

struct KindCase
{
    const char *name;
    // std::nullopt means the setting is deleted instead of written.
    std::optional<int> setting;
    const char *description;
};

class KindTest : public VersionControlFixture, public testing::WithParamInterface<KindCase>
{
};

TEST_P(KindTest, SettingChoosesTheDriver)
{
    if (GetParam().setting)
        Cfg::SetInt(TSVNForm::KindSetting, *GetParam().setting);
    else {
        Cfg::DeleteValue(TSVNForm::KindSetting);
        Cfg::Reset();
    }
    VersionControlPtr driver;
    TSVNForm::InitVersionControl(driver, dir.file("a.sql"));
    EXPECT_EQ(driver->Description(), GetParam().description);
    EXPECT_EQ(dynamic_cast<BasicVersionControl &>(*driver).ProjectPath(), dir.path() + "/");
}

// Absent and 0 both give Subversion, 1 gives Mercurial, 2 gives Git and 3 gives Bazaar. An
// unlisted value such as 9 falls back to Git, not to the Subversion of the absent case.
INSTANTIATE_TEST_SUITE_P(Cases, KindTest,
                         testing::Values(KindCase{"Absent", std::nullopt, "SVN"}, KindCase{"Zero", 0, "SVN"},
                                         KindCase{"One", 1, "Mercurial"}, KindCase{"Two", 2, "GIT"},
                                         KindCase{"Three", 3, "Bazaar"}, KindCase{"Other", 9, "GIT"}),
                         [](const auto &info) { return std::string(info.param.name); });

struct MissingCase
{
    const char *name;
    int kind;
    std::function<void(IVersionControl &driver)> operation;
    const char *message;
};

class MissingToolTest : public VersionControlFixture, public testing::WithParamInterface<MissingCase>
{
protected:
    void SetUp() override
    {
        VersionControlFixture::SetUp();
        // The base SetUp has blanked the tool path settings, and the search path now holds only
        // the empty temporary folder, so no tool can be found. TearDown restores the search path
        // before the base TearDown runs.
        savedPath = qgetenv("PATH");
        // No tool on the search path.
        qputenv("PATH", QFile::encodeName(dir.path()));
    }
    void TearDown() override
    {
        qputenv("PATH", savedPath);
        VersionControlFixture::TearDown();
    }
    QByteArray savedPath;
};

TEST_P(MissingToolTest, RaisesTheDriversMessage)
{
    const MissingCase &c = GetParam();
    Cfg::SetInt(TSVNForm::KindSetting, c.kind);
    const VersionControlPtr driver = TSVNForm::CreateDriver(dir.path(), dir.file("a.sql"));
    try {
        c.operation(*driver);
        FAIL() << "no error";
    } catch (const VersionControlError &e) {
        EXPECT_STREQ(e.what(), c.message);
    }
}

// Each driver raises its own wording, with "\r\n" inside. Subversion's Init fails with a message
// naming the method, and Mercurial's repository browser also needs the tool.
INSTANTIATE_TEST_SUITE_P(
    Cases, MissingToolTest,
    testing::Values(MissingCase{"Subversion", TSVNForm::SubversionKind, [](IVersionControl &d) { d.Status(); },
                                "Program can't execute command.\r\nPlease check your SVN installation."},
                    MissingCase{"SubversionInit", TSVNForm::SubversionKind, [](IVersionControl &d) { d.Init(); },
                                "Method \"Init\" not exist in Subversion."},
                    MissingCase{"Mercurial", TSVNForm::MercurialKind, [](IVersionControl &d) { d.Add(); },
                                "Program can't execute command.\r\nPlease check your Mercurial installation."},
                    MissingCase{"MercurialBrowser", TSVNForm::MercurialKind,
                                [](IVersionControl &d) { d.RepoBrowser(); },
                                "Program can't execute command.\r\nPlease check your Mercurial installation."},
                    MissingCase{"Git", TSVNForm::GitKind, [](IVersionControl &d) { d.Commit("abc"); },
                                "Program can't execute command.\r\nPlease check your GIT installation."},
                    MissingCase{"Bazaar", TSVNForm::BazaarKind, [](IVersionControl &d) { d.Log(); },
                                "Something wrong with Bazaar.\r\nI can't execute command. Please reinstall Bazaar!"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(StandInToolTest, MercurialBrowserServesOnlyTheLoopbackAddress)
{
    RecordingDesktop desktop;
    // The browser starts "hg serve" in the project folder, bound to the loopback address only,
    // then opens that address. The two launches are recorded in that order.
    driver(TSVNForm::MercurialKind, "a.sql")->RepoBrowser();
    ASSERT_EQ(desktop.calls.size(), 2);
    EXPECT_EQ(desktop.calls.at(0).arguments, QStringList({"serve", "--address", "127.0.0.1", "--port", "8000"}));
    EXPECT_EQ(desktop.calls.at(0).workingFolder, dir.file("work") + "/");
    EXPECT_EQ(desktop.calls.at(1).target, "http://127.0.0.1:8000/");
}

} // namespace
