/*
 * Tests TCmdForm, a console tab that runs each entered command through a shell. The command is
 * echoed in the input colour, then the command's output block and its error block each end with an
 * empty line in their own colour, and exit codes and stops add a line of their own. The fixture
 * makes a fresh shown form after Cfg::Reset and enters commands through the combo box and Enter,
 * waiting for commandFinished. expectPane walks the document block by block, checking both text
 * and colour. Further tests cover history, colour settings, stopping or closing a running command
 * together with its background children, saving, clearing, the pop-up menu and making a console
 * through FormFactory.
 */
#include "FakeDocument.h"

#include "foundation/settings/Cfg.h"
#include "shell/FormFactory.h"
#include "shell/console/ConsoleColors.h"
#include "shell/console/TCmdForm.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestServices.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Any skips the colour check for a line, for lines whose colour the test does not care about.
enum class Colour { Input, Output, Error, Any };

struct Line
{
    QString text;
    Colour colour;
};

// Reads the current colours at check time, so changed colour settings are followed. Any gives an
// invalid colour, which expectPane never compares.
QColor colourOf(Colour colour)
{
    switch (colour) {
    case Colour::Input:
        return ConsoleColors::input();
    case Colour::Output:
        return ConsoleColors::output();
    case Colour::Error:
        return ConsoleColors::error();
    case Colour::Any:
        break;
    }
    return {};
}

class ConsoleTest : public testing::Test
{
protected:
    void SetUp() override
    {
        Cfg::Reset();
        form = std::make_unique<TCmdForm>();
        form->show();
    }
    // The form is destroyed before the settings are reset, so the next test starts with both
    // cleared.
    void TearDown() override
    {
        form.reset();
        Cfg::Reset();
    }

    // Types the command into the box and presses Enter; waits for the command's end unless none should run.
    void enter(const QString &command, bool runs = true)
    {
        // The spy exists before Enter is pressed, so a command that finishes at once is still
        // counted.
        QSignalSpy finished(form.get(), &TCmdForm::commandFinished);
        form->Cmd->setEditText(command);
        QTest::keyClick(form->Cmd->lineEdit(), Qt::Key_Return);
        if (runs)
            ASSERT_TRUE(finished.wait(10000)) << command.toStdString();
        else
            EXPECT_EQ(finished.count(), 0);
    }

    // Each block is one line; an empty last block gives a trailing empty string.
    QStringList paneLines() const { return form->Con->toPlainText().split(u'\n'); }

    // Each pane line from the first, with the colour of its text (empty lines have none to check).
    void expectPane(const QList<Line> &expected) const
    {
        // A line's colour is taken from the first fragment of its block. An empty block has no
        // fragment, so its colour is not checked.
        QTextBlock block = form->Con->document()->firstBlock();
        for (const Line &line : expected) {
            ASSERT_TRUE(block.isValid()) << "missing line " << line.text.toStdString();
            EXPECT_EQ(block.text(), line.text);
            if (!block.text().isEmpty() && line.colour != Colour::Any)
                EXPECT_EQ(block.begin().fragment().charFormat().foreground().color(), colourOf(line.colour))
                    << block.text().toStdString();
            block = block.next();
        }
        // No block may be left over, so the pane must have exactly the expected lines.
        EXPECT_FALSE(block.isValid()) << "extra line " << block.text().toStdString();
    }

    std::unique_ptr<TCmdForm> form;
};

struct RunCase
{
    const char *name;
    const char *command;
    QList<Line> expected; // after the echoed command line
};

class ConsoleRunTest : public ConsoleTest, public testing::WithParamInterface<RunCase>
{
};

TEST_P(ConsoleRunTest, EchoesTheCommandThenItsOutputAndErrorBlocks)
{
    const RunCase &c = GetParam();
    enter(QString::fromUtf8(c.command));
    QList<Line> expected{{QString::fromUtf8(c.command), Colour::Input}};
    expected += c.expected;
    expectPane(expected);
    EXPECT_TRUE(form->Cmd->currentText().isEmpty());
    EXPECT_TRUE(form->Cmd->isEnabled());
}

// Each run ends its output block and then its error block with an empty line, even when one of
// them printed nothing. With "echo late >&2; echo early" the output still comes first. "Exit code
// N" follows the error block. "cat" ends at once because its input is closed.
INSTANTIATE_TEST_SUITE_P(
    Commands, ConsoleRunTest,
    testing::Values(
        RunCase{"Output", "echo hello", {{"hello", Colour::Output}, {"", Colour::Output}, {"", Colour::Error}}},
        RunCase{"ErrorOnly", "echo oops >&2", {{"", Colour::Output}, {"oops", Colour::Error}, {"", Colour::Error}}},
        RunCase{"BothBlocksInOrder",
                "echo late >&2; echo early",
                {{"early", Colour::Output}, {"", Colour::Output}, {"late", Colour::Error}, {"", Colour::Error}}},
        RunCase{"ShellPipeline",
                "printf 'a\\nb\\n' | sort -r",
                {{"b", Colour::Output}, {"a", Colour::Output}, {"", Colour::Output}, {"", Colour::Error}}},
        RunCase{"ExitStatus", "exit 3", {{"", Colour::Output}, {"", Colour::Error}, {"Exit code 3", Colour::Error}}},
        RunCase{
            "InputIsClosed", "cat; echo done", {{"done", Colour::Output}, {"", Colour::Output}, {"", Colour::Error}}}),
    [](const testing::TestParamInfo<RunCase> &info) { return std::string(info.param.name); });

TEST_F(ConsoleTest, AMissingProgramShowsTheInterpretersMessageAndStatus)
{
    // Five lines: the echo, the empty end of the output block, the shell's message, the end of the
    // error block and the exit status.
    enter(QStringLiteral("no-such-program-here"));
    const QStringList lines = paneLines();
    ASSERT_EQ(lines.size(), 5);
    EXPECT_TRUE(lines.at(2).contains(QStringLiteral("no-such-program-here"))) << lines.at(2).toStdString();
    EXPECT_EQ(lines.at(4), QStringLiteral("Exit code 127"));
    EXPECT_EQ(form->history(), QStringList{QStringLiteral("no-such-program-here")});
}

// Empty or blank text is echoed as its own line, runs nothing and stays out of history. The blank
// entry is echoed with its three spaces.
TEST_F(ConsoleTest, AnEmptyBoxEchoesAnEmptyLineAndRunsNothing)
{
    enter(QStringLiteral("echo one"));
    enter(QString(), false);
    enter(QStringLiteral("   "), false);
    expectPane({{"echo one", Colour::Input},
                {"one", Colour::Output},
                {"", Colour::Any},
                {"", Colour::Any},
                {"", Colour::Any},
                {"   ", Colour::Any}});
    EXPECT_EQ(form->history(), QStringList{QStringLiteral("echo one")});
}

// "ECHO 1" still runs but counts as a repeat of "echo 1", so history compares commands without
// regard to case.
TEST_F(ConsoleTest, HistoryKeepsEachCommandOnceInTheOrderFirstRun)
{
    for (const char *command : {"echo 1", "echo 2", "ECHO 1", "echo 2"})
        enter(QString::fromLatin1(command));
    EXPECT_EQ(form->history(), (QStringList{QStringLiteral("echo 1"), QStringLiteral("echo 2")}));
}

TEST_F(ConsoleTest, ColourSettingsApplyToTheNextTextAndShowing)
{
    // The colour number is read with its low byte as red: 0x112233 gives red 0x33, green 0x22,
    // blue 0x11. The green output colour reads the same either way round.
    Cfg::SetInt(ConsoleColors::OutputSetting, 0x00FF00);
    Cfg::SetInt(ConsoleColors::BackgroundSetting, 0x112233);
    enter(QStringLiteral("echo green"));
    // Block 1 is the output line just after the echoed command.
    EXPECT_EQ(form->Con->document()->findBlockByNumber(1).begin().fragment().charFormat().foreground().color(),
              QColor(0, 0xFF, 0));
    form->hide();
    // The background is applied when the form is shown again.
    form->show();
    EXPECT_EQ(form->Con->palette().color(QPalette::Base), QColor(0x33, 0x22, 0x11));
}

TEST_F(ConsoleTest, StopEndsARunningCommandAndUnlocksTheBox)
{
    QSignalSpy finished(form.get(), &TCmdForm::commandFinished);
    // Execute starts the command without the box; the box stays locked while a command runs.
    form->Execute(QStringLiteral("sleep 60"));
    ASSERT_TRUE(form->running());
    EXPECT_FALSE(form->Cmd->isEnabled());
    // A second command waits for the first one.
    form->Execute(QStringLiteral("echo never"));
    form->action(QStringLiteral("Stop"))->trigger();
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_FALSE(form->running());
    EXPECT_TRUE(form->Cmd->isEnabled());
    // Stop ends the pane with "Stopped", and by the time the stopped run finishes the queued "echo
    // never" has not shown.
    EXPECT_EQ(paneLines().last(), QStringLiteral("Stopped"));
    EXPECT_FALSE(form->text().contains(QStringLiteral("never")));
}

// Destroying the form while a command runs must end without hanging or crashing.
TEST_F(ConsoleTest, ClosingTheTabEndsItsCommand)
{
    form->Execute(QStringLiteral("sleep 60"));
    ASSERT_TRUE(form->running());
    form.reset();
    SUCCEED();
}

// A process that is gone, or a zombie nobody has reaped yet.
bool ended(qint64 pid)
{
    // An unreadable stat file means the process is gone.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray text = stat.readAll();
    // The state letter follows the last ')' and one space, since the name in brackets may hold ')'
    // itself: in "42 (sleep) Z 1", ')' + 2 points at 'Z'.
    return text.mid(text.lastIndexOf(')') + 2, 1) == "Z";
}

// The command's child writes its process number, then outlives the shell unless the group is ended.
qint64 startChild(TCmdForm &form, const TempDir &dir)
{
    const QString pidFile = dir.file("child.pid");
    // The shell waits on a background sleep whose process number goes to the file; "after" prints
    // only if that wait ends normally.
    form.Execute(QStringLiteral("sleep 101 & echo $! > '%1'; wait; echo after").arg(pidFile));
    qint64 pid = 0;
    QTest::qWaitFor(
        [&] {
            QFile file(pidFile);
            // Polling goes on until the file holds a number: trimmed drops echo's newline, and an
            // empty or partly written file gives 0. Returns 0 if nothing shows within ten seconds.
            pid = file.open(QIODevice::ReadOnly) ? file.readAll().trimmed().toLongLong() : 0;
            return pid > 0;
        },
        10000);
    return pid;
}

struct StopCase
{
    const char *name;
    bool closeTab;
};

class ConsoleStopTest : public ConsoleTest, public testing::WithParamInterface<StopCase>
{
};

// Both Stop and closing the tab must end the shell's background child too, not only the shell.
TEST_P(ConsoleStopTest, EndsTheChildrenOfTheShell)
{
    TempDir dir;
    const qint64 child = startChild(*form, dir);
    ASSERT_GT(child, 0);
    ASSERT_FALSE(ended(child));
    if (GetParam().closeTab) {
        form.reset();
    } else {
        QSignalSpy finished(form.get(), &TCmdForm::commandFinished);
        form->action(QStringLiteral("Stop"))->trigger();
        ASSERT_TRUE(finished.wait(10000));
        // The interrupted wait must not go on to print "after".
        EXPECT_FALSE(paneLines().contains(QStringLiteral("after")));
    }
    // A zombie counts as ended, since reaping of the orphaned sleep may lag.
    EXPECT_TRUE(QTest::qWaitFor([&] { return ended(child); }, 5000));
}

INSTANTIATE_TEST_SUITE_P(Ways, ConsoleStopTest,
                         testing::Values(StopCase{"Stop", false}, StopCase{"ClosingTheTab", true}),
                         [](const testing::TestParamInfo<StopCase> &info) { return std::string(info.param.name); });

TEST_F(ConsoleTest, SaveAsFileWritesThePaneLines)
{
    TempDir dir;
    const QString file = dir.file(QStringLiteral("console.txt"));
    enter(QStringLiteral("echo saved"));
    // The save dialog is answered through the test services with the temporary path.
    TestServices::get().answers.saveFileName = [&file](const FileDialogSetup &) { return file; };
    form->action(QStringLiteral("SaveAsFile"))->trigger();
    // Every pane line, the two empty block ends included, is written followed by CRLF.
    EXPECT_EQ(contents(file), QByteArray("echo saved\r\nsaved\r\n\r\n\r\n"));
}

TEST_F(ConsoleTest, ClearEmptiesThePaneOnlyOnYes)
{
    enter(QStringLiteral("echo kept"));
    bool answer = false;
    QStringList questions;
    // The question is recorded and answered with whatever `answer` holds when it is asked.
    TestServices::get().answers.confirm = [&](const QString &question) {
        questions.append(question);
        return answer;
    };
    form->action(QStringLiteral("Clear"))->trigger();
    // A "no" keeps the text; the same question is asked both times.
    EXPECT_TRUE(form->text().contains(QStringLiteral("kept")));
    answer = true;
    form->action(QStringLiteral("Clear"))->trigger();
    EXPECT_TRUE(form->text().isEmpty());
    EXPECT_EQ(questions, (QStringList{QStringLiteral("Clear?"), QStringLiteral("Clear?")}));
}

TEST_F(ConsoleTest, PopupMenuListsTheCommandsInOrder)
{
    QStringList entries;
    for (const QAction *action : form->Popup->actions())
        entries.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    EXPECT_EQ(entries, (QStringList{"Search", "-", "Select All", "Copy", "-", "Word Wrap", "-", "Open as code",
                                    "Save as file", "-", "Clear", "-", "Set colors", "-", "Stop"}));
    // Word wrap starts off, and its action turns it on.
    EXPECT_FALSE(form->wordWrap());
    form->action(QStringLiteral("WordWrap"))->trigger();
    EXPECT_TRUE(form->wordWrap());
}

TEST(ConsoleFactoryTest, CreateConsoleDocksTheTabAndRunsTheFirstCommand)
{
    // The fake factory's SQL editor kind takes the tab that "Open as code" makes, and
    // registerWindow must come before CreateConsole.
    FakeFactoryScope scope{DocumentKind::SqlEditor};
    TCmdForm::registerWindow();
    QTabWidget pages;
    IDocumentForm *document = FormFactory::CreateConsole(QStringLiteral("echo first"), &pages);
    auto *console = dynamic_cast<TCmdForm *>(document);
    ASSERT_NE(console, nullptr);
    EXPECT_EQ(pages.count(), 1);
    // The console becomes a page of the given tab widget with the console image.
    EXPECT_EQ(FormFactory::pageImage(&pages, 0), FormFactory::ImageConsole);
    QSignalSpy finished(console, &TCmdForm::commandFinished);
    ASSERT_TRUE(console->running() || !finished.isEmpty());
    // The first command is already running when the console is returned; the test waits only while
    // it still runs.
    if (console->running())
        ASSERT_TRUE(finished.wait(10000));
    EXPECT_TRUE(console->text().startsWith(QStringLiteral("echo first\nfirst\n")));

    // "Open as code" hands the pane to a new SQL tab without a connection.
    console->action(QStringLiteral("OpenAsCode"))->trigger();
    ASSERT_EQ(scope.strip.count(), 2); // the editor and the plus page
    // The new SQL editor at page 0 holds the pane's text and has no connection name.
    EXPECT_EQ(FormFactory::documentAt(&scope.strip, 0)->text(), console->text());
    EXPECT_TRUE(FormFactory::documentAt(&scope.strip, 0)->connectionName().isEmpty());
}

} // namespace
