/*
 * Tests three things. First, how a mailto link encodes its recipient, subject and body. Second,
 * that a RecordingDesktop takes over Desktop::instance() for its lifetime and records calls.
 * Third, how SystemDesktop finds and starts a terminal or editor. For the last, SetUp points PATH
 * at a private folder, and addProgram writes shell scripts into it. Each script records its
 * working folder and its arguments in a mark file, which mark() waits for and reads back.
 */
#include "platform/desktop/RecordingDesktop.h"
#include "platform/desktop/SystemDesktop.h"
#include "tests/support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <gtest/gtest.h>

#include <ostream>

namespace {

// name labels the case in failure output and in the test name. expected holds the exact encoded
// bytes.
struct MailCase
{
    const char *name;
    QString to;
    QString subject;
    QString body;
    QByteArray expected;
};

void PrintTo(const MailCase &c, std::ostream *os)
{
    *os << c.name;
}

class MailLink : public testing::TestWithParam<MailCase>
{
};

TEST_P(MailLink, EncodesEveryReservedCharacter)
{
    const MailCase &c = GetParam();
    EXPECT_EQ(Desktop::mailtoUrl(c.to, c.subject, c.body).toEncoded(), c.expected);
}

// The cases check four things. Bare and CRLF line breaks both become %0D%0A. &, = and @ in the
// subject stay within the subject. A ? in the recipient becomes %3F, so it cannot open a query,
// while the recipient's @ stays as it is.
INSTANTIATE_TEST_SUITE_P(
    Cases, MailLink,
    testing::Values(MailCase{"plain", "a@b.example", "SQL Script", "select 1",
                             "mailto:a@b.example?subject=SQL%20Script&body=select%201"},
                    MailCase{"line_breaks_become_crlf", "a@b.example", "", "a\nb\r\nc",
                             "mailto:a@b.example?subject=&body=a%0D%0Ab%0D%0Ac"},
                    MailCase{"query_characters_stay_inside", "a@b.example", "x&cc=evil@c.example", "say \"hi\"?#",
                             "mailto:a@b.example?subject=x%26cc%3Devil%40c.example&body=say%20%22hi%22%3F%23"},
                    MailCase{"recipient_cannot_add_fields", "a@b.example?bcc=c@d.example", "", "",
                             "mailto:a@b.example%3Fbcc%3Dc@d.example?subject=&body="}),
    [](const auto &info) { return std::string(info.param.name); });

// Setting result to false makes the recorded call report failure. composeMail reaches the desktop
// as a single OpenUrl call with a mailto target.
TEST(RecordingDesktopTest, TakesThePlaceOfTheRealDesktopForItsLifetime)
{
    Desktop *before = &Desktop::instance();
    {
        RecordingDesktop desktop;
        EXPECT_EQ(&Desktop::instance(), &desktop);
        desktop.result = false;
        EXPECT_FALSE(Desktop::instance().composeMail("a@b.example", "s", "b"));
        ASSERT_EQ(desktop.calls.size(), 1);
        EXPECT_EQ(desktop.calls[0].kind, RecordingDesktop::Kind::OpenUrl);
        EXPECT_TRUE(desktop.calls[0].target.startsWith("mailto:a@b.example?"));
    }
    EXPECT_EQ(&Desktop::instance(), before);
}

// Fake programs on a private PATH note where and with what they were started.
class SystemDesktopTest : public testing::Test
{
protected:
    // Saves PATH, TERMINAL and the editor variable for TearDown. It leaves PATH holding only the
    // private folder, so only the fake programs can be found.
    void SetUp() override
    {
        m_oldPath = qgetenv("PATH");
        m_oldTerminal = qgetenv("TERMINAL");
        m_oldEditor = qgetenv("TEVRANDI_EDITOR");
        m_bin = m_dir.path() + "/bin";
        QDir().mkpath(m_bin);
        m_mark = m_dir.file("mark.txt");
        qputenv("TEVRANDI_MARK", QFile::encodeName(m_mark));
        qputenv("PATH", QFile::encodeName(m_bin));
    }

    // A variable that was set but empty comes back unset, because restore treats empty as absent.
    void TearDown() override
    {
        qputenv("PATH", m_oldPath);
        restore("TERMINAL", m_oldTerminal);
        restore("TEVRANDI_EDITOR", m_oldEditor);
        qunsetenv("TEVRANDI_MARK");
    }

    static void restore(const char *name, const QByteArray &value)
    {
        if (value.isEmpty())
            qunsetenv(name);
        else
            qputenv(name, value);
    }

    void addProgram(const QString &name)
    {
        QFile file(m_bin + '/' + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The script writes to a .tmp file and renames it at the end, so the mark file only
        // appears once it is complete.
        file.write(
            "#!/bin/sh\npwd > \"$TEVRANDI_MARK.tmp\"\nfor a in \"$@\"; do echo \"$a\" >> \"$TEVRANDI_MARK.tmp\"; "
            "done\n/bin/mv \"$TEVRANDI_MARK.tmp\" \"$TEVRANDI_MARK\"\n");
        file.close();
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    QStringList mark()
    {
        // Polls up to 400 times at 50 ms, which is 20 seconds. It returns an empty list if the
        // mark never appears.
        for (int i = 0; i < 400 && !QFile::exists(m_mark); ++i)
            QTest::qWait(50);
        QFile file(m_mark);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    }

    TempDir m_dir;
    QString m_bin;
    QString m_mark;
    QByteArray m_oldPath;
    QByteArray m_oldTerminal;
    QByteArray m_oldEditor;
};

TEST_F(SystemDesktopTest, StartsTheTerminalFoundOnPathInTheFolder)
{
    qunsetenv("TERMINAL");
    addProgram("xterm");
    addProgram("konsole");
    // With both xterm and konsole present, konsole is chosen.
    EXPECT_EQ(SystemDesktop::findTerminal(), m_bin + "/konsole");
    ASSERT_TRUE(SystemDesktop().startTerminal(m_dir.path()));
    // The script's first line is its working folder, compared as a canonical path.
    EXPECT_EQ(mark(), QStringList{QDir(m_dir.path()).canonicalPath()});
}

TEST_F(SystemDesktopTest, ChosenProgramsComeBeforeTheCandidates)
{
    addProgram("xterm");
    addProgram("myterm");
    addProgram("gedit");
    addProgram("myedit");
    // The chosen programs are named without a folder and found on PATH. They win over xterm and
    // gedit, which are also present.
    qputenv("TERMINAL", "myterm");
    qputenv("TEVRANDI_EDITOR", "myedit");
    EXPECT_EQ(SystemDesktop::findTerminal(), m_bin + "/myterm");
    EXPECT_EQ(SystemDesktop::findEditor(), m_bin + "/myedit");
}

TEST_F(SystemDesktopTest, ArgumentsReachTheProgramUnchanged)
{
    qunsetenv("TEVRANDI_EDITOR");
    addProgram("mousepad");
    // The name holds a blank, a semicolon and $(...). It must arrive as one argument, and no file
    // x may appear, which would mean a shell had run it.
    const QString file = m_dir.file("a b; $(touch x).lst");
    ASSERT_TRUE(SystemDesktop().startEditor(file));
    EXPECT_EQ(mark(), (QStringList{QDir(m_dir.path()).canonicalPath(), file}));
    EXPECT_FALSE(QFile::exists(m_dir.file("x")));
}

TEST_F(SystemDesktopTest, MissingProgramsFail)
{
    qunsetenv("TERMINAL");
    // The private PATH has no programs, so no terminal is found. startProgram also fails for a
    // missing path and for an empty program.
    EXPECT_TRUE(SystemDesktop::findTerminal().isEmpty());
    EXPECT_FALSE(SystemDesktop().startTerminal(m_dir.path()));
    EXPECT_FALSE(SystemDesktop().startProgram(m_bin + "/none", {}, m_dir.path()));
    EXPECT_FALSE(SystemDesktop().startProgram(QString(), {}, m_dir.path()));
}

} // namespace
