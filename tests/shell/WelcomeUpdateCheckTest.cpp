/*
 * Tests the update check and the update window against a local WelcomeServer whose address is
 * stored as the "Website" setting. SetUp resets settings and routes FormControl's error handler
 * into errors. TearDown cancels any running check, restores the handler and resets FormFactory and
 * the settings. The helpers read what TestServices recorded: shown() extracts versions from
 * "showUpdate: " calls, and messages() and status() return message and status texts. Listeners
 * that never answer check that both the check and the window return at once.
 */
#include "WelcomeServer.h"

#include "foundation/settings/Cfg.h"
#include "foundation/system/VersionHelper.h"
#include "shell/FormControl.h"
#include "shell/FormFactory.h"
#include "shell/welcome/TWebUpdateForm.h"
#include "shell/welcome/UpdateCheck.h"
#include "tests/support/TestServices.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

namespace {

class WelcomeUpdateCheckTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Reset comes first so each test starts with the site as its only setting.
        Cfg::Reset();
        Cfg::SetString("Website", server.site());
        // The previous handler is kept so TearDown can put it back; each error text is appended to
        // errors.
        previous = FormControl::setErrorHandler([this](const QString &text, const QString &) { errors.append(text); });
    }

    void TearDown() override
    {
        // Cancelled while this test's handler and settings are still in place.
        UpdateCheck::cancel();
        FormControl::setErrorHandler(previous);
        FormFactory::reset();
        Cfg::Reset();
    }

    // Runs the check and waits for its answer.
    void check(bool atStartup)
    {
        UpdateCheck::CheckForUpdateExecute(atStartup);
        // qWaitFor keeps the event loop running, which the WelcomeServer needs in order to answer;
        // 15 seconds bounds a check that never finishes.
        ASSERT_TRUE(QTest::qWaitFor([] { return !UpdateCheck::running(); }, 15000));
    }

    WelcomeServer server;
    // The versions the update window was shown for.
    static QStringList shown()
    {
        QStringList versions;
        for (const QString &call : std::as_const(TestServices::get().calls)) {
            if (call.startsWith("showUpdate: "))
                versions.append(call.mid(QStringLiteral("showUpdate: ").size()));
        }
        return versions;
    }
    static QStringList messages() { return TestServices::get().messageTexts(); }
    static QStringList status() { return TestServices::get().statusTexts; }
    QStringList errors;
    FormControl::ErrorHandler previous;
};

TEST_F(WelcomeUpdateCheckTest, SiteVersionIsComparedWithTheProgramVersion)
{
    using R = UpdateCheck::Result;
    const struct
    {
        const char *name;
        const char *site; // nullptr: no version file
        R result;
    } cases[] = {
        {"newer fourth part", "1.2.3.5", R::Newer},
        {"newer with a line break", "1.2.4.0\r\n", R::Newer},
        {"same", "1.2.3.4", R::NotNewer},
        {"same with a line break", "1.2.3.4\n", R::NotNewer},
        {"older", "1.1.9", R::NotNewer},
        {"no number", "soon", R::NotNewer},
        {"empty file", "", R::Unreachable},
        {"missing file", nullptr, R::Unreachable},
    };
    for (const auto &c : cases) {
        // Cleared on every round so the missing-file case really gets a 404.
        server.files.clear();
        if (c.site)
            server.files["/version.txt"] = c.site;
        const UpdateCheck::Outcome outcome = UpdateCheck::Check("1.2.3.4");
        EXPECT_EQ(outcome.result, c.result) << c.name;
        if (c.site && *c.site)
            EXPECT_EQ(outcome.siteVersion, QString::fromUtf8(c.site)) << c.name;
    }
}

TEST_F(WelcomeUpdateCheckTest, NewerVersionShowsTheUpdateWindowFromMenuAndAtStartup)
{
    server.files["/version.txt"] = "999.0.0.0";
    // The menu check (false) and the startup check (true) each show the window, hence two entries.
    check(false);
    check(true);
    EXPECT_EQ(shown(), QStringList({"999.0.0.0", "999.0.0.0"}));
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(WelcomeUpdateCheckTest, UpToDateIsReportedOnlyWhenAskedFor)
{
    // The site serves the program's own version, so neither check finds anything newer.
    server.files["/version.txt"] = VersionHelper::GetExeFullVersion().toUtf8();
    // At startup an up-to-date answer stays silent; only the menu check shows the message.
    check(true);
    EXPECT_TRUE(messages().isEmpty());
    check(false);
    EXPECT_EQ(messages(), QStringList{"No update is available!"});
    EXPECT_TRUE(shown().isEmpty());
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(WelcomeUpdateCheckTest, UnreachableSiteShowsOneBoxFromTheMenuAndNothingAtStartup)
{
    // The port was just closed, so the connection is refused quickly instead of hanging.
    const QString site = WelcomeServer::closedSite();
    Cfg::SetString("Website", site);
    // At startup a failure shows no error box and no status text.
    check(true);
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_TRUE(status().isEmpty());

    check(false);
    ASSERT_EQ(errors.size(), 1);
    // The message ends with the configured site so the user can look there by hand.
    EXPECT_EQ(errors.first(), "An error occurred while checking for updates! Check connection.\r\n"
                              "Or check update manually on " +
                                  site);
    EXPECT_TRUE(shown().isEmpty());
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(WelcomeUpdateCheckTest, ReturnsAtOnceWhileTheSiteNeverAnswers)
{
    // Connections are taken by the system's backlog and never answered.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    Cfg::SetString("Website", QStringLiteral("http://127.0.0.1:%1").arg(silent.serverPort()));
    for (bool atStartup : {true, false}) {
        UpdateCheck::CheckForUpdateExecute(atStartup);
        // A check that waited for the site would have come back with its failure.
        EXPECT_TRUE(UpdateCheck::running());
        EXPECT_TRUE(errors.isEmpty());
        // The window keeps taking events meanwhile.
        bool ticked = false;
        // A zero-delay timer can fire only if the event loop runs while the check is pending.
        QTimer::singleShot(0, [&] { ticked = true; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return ticked; }, 1000));
        EXPECT_TRUE(UpdateCheck::running());
        // After cancel() running() must be false at once; the loop then repeats for the other
        // mode.
        UpdateCheck::cancel();
        EXPECT_FALSE(UpdateCheck::running());
    }
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_TRUE(status().isEmpty());
}

TEST_F(WelcomeUpdateCheckTest, AMenuCheckDuringTheStartupCheckReportsItsAnswer)
{
    server.files["/version.txt"] = VersionHelper::GetExeFullVersion().toUtf8();
    // There is no wait here, so the menu check starts while the startup check is still running;
    // check() then waits until running() is false.
    UpdateCheck::CheckForUpdateExecute(true);
    check(false);
    EXPECT_EQ(messages(), QStringList{"No update is available!"});
}

TEST_F(WelcomeUpdateCheckTest, UpdateWindowShowsBothVersionsAndTheChangeList)
{
    // The memo must show the \r\n line break as \n.
    server.files["/changelog.txt"] = "Faster grids\r\nNew export";
    TWebUpdateForm form;
    // The signal also comes after a 404, as the second half of the test relies on.
    QSignalSpy loaded(&form, &TWebUpdateForm::changeListLoaded);
    form.SiteVersion->setText("9.9.9.9");
    form.show();
    EXPECT_EQ(form.CurrentVersion->text(), VersionHelper::GetExeFullVersion());
    EXPECT_EQ(form.SiteVersion->text(), "9.9.9.9");
    ASSERT_TRUE(loaded.wait(10000));
    EXPECT_EQ(form.Features->toPlainText(), "Faster grids\nNew export");
    form.close();

    // Without a change list the window still opens, with an empty memo.
    server.files.clear();
    // Showing the same form again loads the list anew and emits the signal again; the 404 leaves
    // the memo empty.
    form.show();
    ASSERT_TRUE(loaded.wait(10000));
    EXPECT_TRUE(form.Features->toPlainText().isEmpty());
}

TEST_F(WelcomeUpdateCheckTest, UpdateWindowOpensAtOnceWhileTheChangeListNeverComes)
{
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    Cfg::SetString("Website", QStringLiteral("http://127.0.0.1:%1").arg(silent.serverPort()));
    auto form = std::make_unique<TWebUpdateForm>();
    QSignalSpy loaded(form.get(), &TWebUpdateForm::changeListLoaded);
    form->show();
    EXPECT_TRUE(form->isVisible());
    // Right after show() nothing has arrived: no signal and an empty memo.
    EXPECT_EQ(loaded.count(), 0);
    EXPECT_TRUE(form->Features->toPlainText().isEmpty());
    // Closing does not wait for the site either.
    form.reset();
}

} // namespace
