/*
 * Checks the welcome page: address preparation, web searches, help, the news page and the
 * generated start page with recent files and connections. It also covers navigation history,
 * failed and hanging loads, link handling, and the browser emulation values written to the
 * registry. Pages come from a local WelcomeServer whose address is the Website setting; news
 * loading is off and the search prefix is fixed unless a test changes them. The form is created
 * lazily through welcome(), so settings made earlier in a test are in place when it is built, and
 * every load is observed through its documentComplete signal. TearDown destroys the form first and
 * deletes the Software registry key, so emulation values do not carry over.
 */
#include "FakeDocument.h"
#include "WelcomeServer.h"

#include "foundation/settings/Cfg.h"
#include "foundation/settings/DataDir.h"
#include "foundation/system/VersionHelper.h"
#include "platform/desktop/RecordingDesktop.h"
#include "platform/registry/Registry.h"
#include "shell/FormFactory.h"
#include "shell/OptionsDefaults.h"
#include "shell/welcome/BrowserEmulation.h"
#include "shell/welcome/TWelcomeForm.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestServices.h"

#include <QAction>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTcpServer>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QToolButton>
#include <gtest/gtest.h>

#include <memory>

namespace {

class WelcomePageTest : public testing::Test
{
protected:
    void SetUp() override
    {
        Cfg::Reset();
        Cfg::SetString("Website", server.site());
        // News is off, so showing the form fetches nothing unless a test turns it on.
        Cfg::SetBool(OptionsDefaults::LoadNews, false);
        Cfg::SetString(OptionsDefaults::ISearch, "https://search.example/?q=");
        FormFactory::registerCreator(DocumentKind::SqlEditor, [](const DocumentArgs &args) -> IDocumentForm * {
            return new FakeDocument(DocumentKind::SqlEditor, args);
        });
        FormFactory::setPageBin(&pages);
    }

    void TearDown() override
    {
        form.reset();
        FormFactory::CloseAll();
        FormFactory::reset();
        FormFactory::unregisterCreator(DocumentKind::SqlEditor);
        // Removes the emulation values that creating a form writes.
        Registry().deleteKey("Software");
        Cfg::Reset();
    }

    // Builds the form on first use; later calls return the same form until TearDown resets it.
    TWelcomeForm &welcome()
    {
        if (!form)
            form = std::make_unique<TWelcomeForm>(nullptr);
        return *form;
    }

    // Loads a page and waits for it.
    void navigate(const QString &address)
    {
        // The spy is attached before Navigate so that a load finishing at once is not missed.
        QSignalSpy done(&welcome(), &TWelcomeForm::documentComplete);
        welcome().Navigate(address);
        ASSERT_TRUE(done.wait(10000)) << address.toStdString();
    }

    // Declared before form, so members are destroyed with the form first and the server last.
    WelcomeServer server;
    RecordingDesktop desktop;
    QTabWidget pages;
    TempDir dir;
    std::unique_ptr<TWelcomeForm> form;
};

struct UrlCase
{
    const char *name;
    const char *text;
    const char *expected;
};

TEST_F(WelcomePageTest, PrepareUrlSearchesPlainWordsAndKeepsAddresses)
{
    // A text with no dot and no scheme is appended unescaped to the search prefix, spaces
    // included. A dot or a scheme keeps the text as an address, and a file: address passes through
    // here, since loading is where it is refused.
    const UrlCase cases[] = {
        {"word", "tevrandi", "https://search.example/?q=tevrandi"},
        {"phrase", "odbc driver", "https://search.example/?q=odbc driver"},
        {"host with dot", "example.org", "example.org"},
        {"scheme", "http://localhost", "http://localhost"},
        {"file scheme kept for the loader to refuse", "file:///etc/passwd", "file:///etc/passwd"},
    };
    for (const UrlCase &c : cases)
        EXPECT_EQ(TWelcomeForm::PrepareUrl(c.text), QString::fromUtf8(c.expected)) << c.name;
}

TEST_F(WelcomePageTest, FindOpensOnlyWebSearchesInTheBrowser)
{
    const struct
    {
        const char *prefix;
        const char *text;
        const char *opened; // "" nothing
    } cases[] = {
        {"https://search.example/?q=", "select", "https://search.example/?q=select"},
        {"", "select", ""},
        {"file:///tmp/", "x", ""},
    };
    // Only a web search prefix sends the joined address to the desktop; an empty or file: prefix
    // opens nothing.
    for (const auto &c : cases) {
        desktop.calls.clear();
        Cfg::SetString(OptionsDefaults::ISearch, c.prefix);
        welcome().Find(c.text);
        if (*c.opened) {
            ASSERT_EQ(desktop.calls.size(), 1) << c.prefix;
            EXPECT_EQ(desktop.calls.first().target, QString::fromUtf8(c.opened));
        } else {
            EXPECT_TRUE(desktop.calls.isEmpty()) << c.prefix;
        }
    }
}

TEST_F(WelcomePageTest, HelpPrefersTheLocalFile)
{
    const QString local = DataDir::GetDataDir() + "help.pdf";
    QFile::remove(local);
    // Without the local PDF the site's help page opens; once the file exists it is opened instead.
    TWelcomeForm::OpenHelp();
    put(local, "%PDF");
    TWelcomeForm::OpenHelp();
    // Removed before the checks, which compare only the recorded targets.
    QFile::remove(local);
    ASSERT_EQ(desktop.calls.size(), 2);
    EXPECT_EQ(desktop.calls[0].kind, RecordingDesktop::Kind::OpenUrl);
    EXPECT_EQ(desktop.calls[0].target, server.site() + "/help.html");
    EXPECT_EQ(desktop.calls[1].kind, RecordingDesktop::Kind::OpenFile);
    EXPECT_EQ(desktop.calls[1].target, local);
}

TEST_F(WelcomePageTest, ShowingLoadsTheNewsPageOfThisVersion)
{
    Cfg::SetBool(OptionsDefaults::LoadNews, true);
    server.files["/changelog.html"] = "<html><body><h1>News of the week</h1></body></html>";
    QSignalSpy done(&welcome(), &TWelcomeForm::documentComplete);
    welcome().show();
    ASSERT_TRUE(done.wait(10000));
    // The load is reported with the version as a fragment, while the server saw only the path,
    // since an HTTP request does not carry the fragment.
    EXPECT_EQ(done.first().first().toString(), server.site() + "/changelog.html#" + VersionHelper::GetExeVersion());
    EXPECT_TRUE(welcome().Browser->toPlainText().contains("News of the week"));
    EXPECT_EQ(server.requested, QList<QByteArray>{"/changelog.html"});
}

TEST_F(WelcomePageTest, NewsStaysOffWhenTheSettingSaysSo)
{
    welcome().show();
    // Lets queued events run, so a load started by show would have set an address.
    QTest::qWait(0);
    EXPECT_TRUE(welcome().currentAddress().isEmpty());
}

// The start page's links, by their captions.
QUrl linkOf(const QTextBrowser &browser, const QString &caption)
{
    // Walks each fragment of each block. A caption matches only a fragment whose whole text equals
    // it and that carries an anchor.
    for (QTextBlock block = browser.document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.text() == caption && fragment.charFormat().isAnchor())
                return QUrl(fragment.charFormat().anchorHref());
        }
    }
    // An empty QUrl when no link has that caption.
    return {};
}

struct StartPageCase
{
    const char *name;
    bool news; // the news page is asked for, from a site that is not there
};

class WelcomeStartPageTest : public WelcomePageTest, public testing::WithParamInterface<StartPageCase>
{
};

TEST_P(WelcomeStartPageTest, ShowsHowToStartTheRecentFilesAndTheConnections)
{
    if (GetParam().news) {
        Cfg::SetBool(OptionsDefaults::LoadNews, true);
        // News is on but the site cannot be reached, so the start page must still appear instead
        // of the load error.
        Cfg::SetString("Website", WelcomeServer::closedSite());
    }
    const QString script = dir.file("orders.sql");
    put(script, "select 1");
    TestServices::Answers &answers = TestServices::get().answers;
    // One recent file, in slot 3, and slotFile resolves only that slot.
    answers.lastFiles = [&] { return QList<TWelcomeForm::RecentFile>{{3, script}}; };
    answers.slotFile = [&](int slot) { return slot == 3 ? script : QString(); };
    // The ampersand checks that a connection name is shown as plain text.
    answers.connectionNames = [] { return QStringList{"shop & co", "local"}; };
    QSignalSpy done(&welcome(), &TWelcomeForm::documentComplete);
    welcome().show();
    // Only the failed news fetch ends with documentComplete; without news the page is checked
    // straight after show.
    if (GetParam().news)
        ASSERT_TRUE(done.wait(10000));
    const QString page = welcome().Browser->toPlainText();
    // Printed in full on failure, to show which page appeared.
    EXPECT_FALSE(page.contains("could not be loaded")) << page.toStdString();
    for (const char *text : {"How to start", "Create a connection", "Open a new script", "orders.sql", "shop & co"})
        EXPECT_TRUE(page.contains(QString::fromUtf8(text))) << text;

    // The file link opens the script in an editor and the connection link opens an editor on that
    // connection, neither through the desktop.
    emit welcome().Browser->anchorClicked(linkOf(*welcome().Browser, "orders.sql"));
    emit welcome().Browser->anchorClicked(linkOf(*welcome().Browser, "shop & co"));
    ASSERT_EQ(FormFactory::documents().size(), 2);
    EXPECT_EQ(FormFactory::documents().at(0)->fileName(), script);
    EXPECT_EQ(FormFactory::documents().at(1)->connectionName(), "shop & co");
    EXPECT_TRUE(desktop.calls.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Cases, WelcomeStartPageTest,
                         testing::Values(StartPageCase{"NewsOff", false}, StartPageCase{"NoNetwork", true}),
                         [](const testing::TestParamInfo<StartPageCase> &info) {
                             return std::string(info.param.name);
                         });

TEST_F(WelcomePageTest, AddressBoxNavigatesAndBackReturns)
{
    server.files["/one.html"] = "<p>first page</p>";
    server.files["/two.html"] = "<p>second page</p>";
    welcome().Back(); // an empty history is no failure
    navigate(server.site() + "/one.html");
    // Made after the first load, so it sees only later ones; the same spy serves both waits,
    // because wait returns on the next emission after the call.
    QSignalSpy done(&welcome(), &TWelcomeForm::documentComplete);
    welcome().Address->setText(server.site() + "/two.html");
    QTest::keyClick(welcome().Address, Qt::Key_Return);
    ASSERT_TRUE(done.wait(10000));
    EXPECT_TRUE(welcome().Browser->toPlainText().contains("second page"));
    welcome().Back();
    ASSERT_TRUE(done.wait(10000));
    EXPECT_TRUE(welcome().Browser->toPlainText().contains("first page"));
    // Going back also restores the address box.
    EXPECT_EQ(welcome().Address->text(), server.site() + "/one.html");
}

TEST_F(WelcomePageTest, PageThatCannotBeFetchedSaysSo)
{
    navigate(server.site() + "/missing.html");
    EXPECT_TRUE(welcome().Browser->toPlainText().contains("could not be loaded"));
    // A file: address is refused with the same message as a missing page.
    navigate("file:///etc/hostname");
    EXPECT_TRUE(welcome().Browser->toPlainText().contains("could not be loaded"));
}

TEST_F(WelcomePageTest, ClosingThePageDoesNotWaitForASiteThatNeverAnswers)
{
    // Connections are taken by the system's backlog and never answered.
    QTcpServer silent;
    // The listener never accepts, so requests to it get no answer.
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    welcome().Navigate(QStringLiteral("http://127.0.0.1:%1/news.html").arg(silent.serverPort()));
    // Gives the request time to start before the form is closed.
    QTest::qWait(300);
    QElapsedTimer closing;
    closing.start();
    form.reset();
    // Closing must take under half the transfer timeout, so it cannot be waiting for that timeout
    // to run out.
    EXPECT_LT(closing.elapsed(), TWelcomeForm::PageTimeouts.transferMs / 2);
}

TEST_F(WelcomePageTest, LinksOfAPageOpenInTheBrowserOnlyForWebAddresses)
{
    server.files["/links.html"] = "<a href='/other.html'>o</a>";
    navigate(server.site() + "/links.html");
    // A relative link resolves against the current page's site and opens in the desktop browser;
    // file: and mailto: links open nothing.
    emit welcome().Browser->anchorClicked(QUrl("/other.html"));
    emit welcome().Browser->anchorClicked(QUrl("file:///etc/passwd"));
    emit welcome().Browser->anchorClicked(QUrl("mailto:a@b.c"));
    ASSERT_EQ(desktop.calls.size(), 1);
    EXPECT_EQ(desktop.calls.first().target, server.site() + "/other.html");
}

TEST_F(WelcomePageTest, RecentFilesFillTheMenuAndOpenInAnEditor)
{
    const QString first = dir.file("first.sql");
    const QString third = dir.file("third.sql");
    put(first, "select 1");
    put(third, "select 3");
    // Ten slots with files only in 0 and 2; value gives an empty string for any other slot.
    QStringList slotFiles(10);
    slotFiles[0] = first;
    slotFiles[2] = third;
    TestServices::Answers &answers = TestServices::get().answers;
    answers.lastFiles = [&] { return QList<TWelcomeForm::RecentFile>{{0, first}, {2, third}}; };
    answers.slotFile = [&](int slot) { return slotFiles.value(slot); };
    welcome().show();
    const QList<QAction *> entries = welcome().LastFilesMenu->actions();
    ASSERT_EQ(entries.size(), 2);
    // Each entry shows the file name, a tooltip naming it, and its slot number as data.
    EXPECT_EQ(entries[1]->text(), "third.sql");
    EXPECT_EQ(entries[1]->toolTip(), "Load file third.sql to SQL Editor");
    EXPECT_EQ(entries[1]->data().toInt(), 2);
    // The menu is built from one refresh of the recent files.
    EXPECT_EQ(TestServices::get().calls.count("refreshRecentFiles"), 1);

    entries[1]->trigger();
    ASSERT_EQ(FormFactory::documents().size(), 1);
    EXPECT_EQ(FormFactory::documents().first()->fileName(), third);

    // A file removed since the list was read is not opened.
    QFile::remove(first);
    entries[0]->trigger();
    EXPECT_EQ(FormFactory::documents().size(), 1);
}

TEST_F(WelcomePageTest, BrowserEmulationModeFollowsTheEngineVersion)
{
    const struct
    {
        const char *version;
        int mode;
        int value;
    } cases[] = {
        {"", 3, 9999},      {"8.0.6001", 2, 8888}, {"9.11.1", 3, 9999}, {"10.0", 4, 10001},
        {"11.0", 5, 11001}, {"x.1", 3, 9999},      {"7.0", 3, 9999},
    };
    // The major version picks the mode, and the mode the stored value: 8 gives mode 2 and 8888, 10
    // gives 4 and 10001, 11 gives 5 and 11001, while 9, 7 and texts that do not parse give mode 3
    // and 9999. An empty text counts as 7 and "x.1" as 9.
    for (const auto &c : cases) {
        const int mode = BrowserEmulation::ModeFor(BrowserEmulation::MajorVersionOf(c.version));
        EXPECT_EQ(mode, c.mode) << c.version;
        EXPECT_EQ(BrowserEmulation::EmulationValue(mode), c.value) << c.version;
    }
    EXPECT_EQ(BrowserEmulation::MajorVersionOf(""), 7);
    EXPECT_EQ(BrowserEmulation::MajorVersionOf("x.1"), 9);
    // No engine on this system: the oldest version is assumed.
    EXPECT_EQ(BrowserEmulation::IEMajorVersion(), 7);
}

TEST_F(WelcomePageTest, BrowserEmulationIsWrittenPerProgram)
{
    // Mode 0 leaves no value for its program, while mode 5 writes 11001.
    BrowserEmulation::SetBrowserEmulation(0, "zero");
    BrowserEmulation::SetBrowserEmulation(5, "other");
    welcome(); // the page writes the value for this program
    Registry registry;
    ASSERT_TRUE(registry.openKeyReadOnly(BrowserEmulation::FeatureKey));
    EXPECT_FALSE(registry.valueExists("zero"));
    EXPECT_EQ(registry.readInteger("other"), 11001);
    // 9999 is the value the table gives for mode 3, the mode of the assumed version 7.
    EXPECT_EQ(registry.readInteger(QFileInfo(DataDir::GetExeFileName()).fileName()), 9999);
}

} // namespace
