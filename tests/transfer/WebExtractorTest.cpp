/*
 * Tests WebExtractor and the TWebEM window built on it. ExtractRows walks an HtmlDocument with a
 * list of WebRule entries and returns script lines: a CREATE TABLE for the rule fields, then one
 * INSERT per matched container, or JSON rows when json is set. extract wraps one such run with a
 * fixed page URL so relative links resolve. The window tests serve pages from a local QHttpServer,
 * answer dialogs and the SQL tab through TestServices, and trigger toolbar commands by name to
 * check fetching, history, rule editing, saving and state kept between windows.
 */
#include "transfer/web/WebExtractor.h"
#include "foundation/settings/Cfg.h"
#include "platform/ado/TADOCommand.h"
#include "platform/ado/TADOConnection.h"
#include "platform/ado/TADOQuery.h"
#include "platform/registry/Registry.h"
#include "shell/FormControl.h"
#include "shell/OptionsDefaults.h"
#include "shell/SlotGuard.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestDatabases.h"
#include "tests/support/TestServices.h"
#include "tests/transfer/QtPrinters.h"
#include "transfer/web/HtmlDocument.h"
#include "transfer/web/TWebEM.h"
#include "transfer/web/WebView.h"

#include <QAction>
#include <QHttpServer>
#include <QHttpServerResponse>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Any container; each rule takes one value from its a element: href into column href, inner text
// into column caption.
const QList<WebRule> DefaultRules = {{"*", "a", "href", "href"}, {"*", "a", "innerText", "caption"}};

QStringList extract(const QString &html, const QList<WebRule> &rules, bool json = false, bool console = true,
                    QStringList *consoleLines = nullptr)
{
    HtmlDocument document(html, QUrl("http://127.0.0.1/site/page.html"));
    WebExtractor extractor;
    extractor.json = json;
    extractor.console = console;
    const QStringList output = extractor.ExtractRows(&document, rules);
    // The console lines are copied out only when the caller asks for them.
    if (consoleLines)
        *consoleLines = extractor.consoleLines();
    return output;
}

// Columns follow the rule fields in order, after an autoincrement id.
const QString CreateDefault = "CREATE TABLE IF NOT EXISTS web (id integer PRIMARY KEY "
                              "autoincrement,href VARCHAR(4000),caption VARCHAR(4000));";

TEST(WebExtractor, RowsOfServedShapes)
{
    struct Case
    {
        const char *name;
        QString html;
        QList<WebRule> rules;
        bool json;
        QStringList expected;
    };
    // Each container gives at most one row, so three links in one paragraph yield only the first.
    // Apostrophes are doubled in SQL; JSON keeps them, trims values and escapes double quotes.
    // JSON rows after the first start with a comma. As the labels show, two empty values give no
    // row while three give a row of ''. An upper-case container name matches elements, a
    // lower-case one only class words. Class words match whatever their case. Field names with a
    // blank or quote are double-quoted with inner quotes doubled.
    const Case cases[] = {
        {"three paragraphs with one link each",
         "<html><body><p><a href='http://x/1'>One</a></p><p><a href='/2'>Two</a></p>"
         "<p><a href='3'>Three</a></p></body></html>",
         DefaultRules,
         false,
         {CreateDefault, "insert into web(href,caption) values ('http://x/1','One');",
          "insert into web(href,caption) values ('http://127.0.0.1/2','Two');",
          "insert into web(href,caption) values ('http://127.0.0.1/site/3','Three');"}},
        {"three links side by side give the first only",
         "<p><a href='http://x/1'>One</a> <a href='http://x/2'>Two</a> <a href='http://x/3'>Three</a></p>",
         DefaultRules,
         false,
         {CreateDefault, "insert into web(href,caption) values ('http://x/1','One');"}},
        {"an apostrophe is doubled in SQL",
         "<p><a href='http://x/1'>O'Brien</a></p>",
         DefaultRules,
         false,
         {CreateDefault, "insert into web(href,caption) values ('http://x/1','O''Brien');"}},
        {"an apostrophe stays in JSON",
         "<p><a href='http://x/1'> O'Brien \"Pat\" </a></p>",
         DefaultRules,
         true,
         {"[", R"({"href":"http://x/1","caption":"O'Brien \"Pat\""})", "]"}},
        {"three JSON rows make five lines",
         "<p><a href='http://x/1'>One</a></p><p><a href='http://x/2'>Two</a></p><p><a href='http://x/3'>Three</a></p>",
         DefaultRules,
         true,
         {"[", R"({"href":"http://x/1","caption":"One"})", R"(,{"href":"http://x/2","caption":"Two"})",
          R"(,{"href":"http://x/3","caption":"Three"})", "]"}},
        {"no matching row gives the CREATE TABLE line alone", "<div>plain</div>", DefaultRules, false, {CreateDefault}},
        {"no matching row in JSON gives nothing", "<div>plain</div>", DefaultRules, true, {}},
        {"two empty values are dropped",
         "<p>x</p>",
         {{"P", "a", "title", "a"}, {"P", "a", "title", "b"}},
         false,
         {"CREATE TABLE IF NOT EXISTS web (id integer PRIMARY KEY autoincrement,a VARCHAR(4000),b VARCHAR(4000));"}},
        {"three empty values make a row",
         "<p>x</p>",
         {{"P", "a", "title", "a"}, {"P", "a", "title", "b"}, {"P", "a", "title", "c"}},
         false,
         {"CREATE TABLE IF NOT EXISTS web (id integer PRIMARY KEY autoincrement,a VARCHAR(4000),b VARCHAR(4000),c "
          "VARCHAR(4000));",
          "insert into web(a,b,c) values ('','','');"}},
        {"a lower-case tag name matches only as a class word",
         "<p class='p'><a href='http://x/1'>Classed</a></p><p><a href='http://x/2'>Plain</a></p>",
         {{"p", "a", "href", "href"}, {"p", "a", "innerText", "caption"}},
         false,
         {CreateDefault, "insert into web(href,caption) values ('http://x/1','Classed');"}},
        {"values found by class word, a later sibling winning over a deeper find",
         "<div class='clear_fix profile_info_row'><div><span class='fl_l'>deep</span></div>"
         "<span class='FL_L'>Born:</span><span class='labeled'>1990</span></div>",
         {{"clear_fix profile_info_row", ".fl_l", "innerText", "caption"},
          {"clear_fix profile_info_row", ".labeled", "innerText", "value"}},
         false,
         {"CREATE TABLE IF NOT EXISTS web (id integer PRIMARY KEY autoincrement,caption VARCHAR(4000),value "
          "VARCHAR(4000));",
          "insert into web(caption,value) values ('Born:','1990');"}},
        {"a rule of another container searches inside its first matching child",
         "<div id='edu'><div class='home'><span class='v'>Town</span></div><span class='v'>School</span></div>",
         {{"edu", ".v", "innerText", "school"}, {"home", ".v", "innerText", "town"}},
         false,
         {"CREATE TABLE IF NOT EXISTS web (id integer PRIMARY KEY autoincrement,school VARCHAR(4000),town "
          "VARCHAR(4000));",
          "insert into web(school,town) values ('School','Town');"}},
        {"names that need it are quoted",
         "<p><a href='http://x/1'>One</a></p>",
         {{"*", "a", "href", "the link"}, {"*", "a", "innerText", "te\"xt"}},
         false,
         {"CREATE TABLE IF NOT EXISTS web (id integer PRIMARY KEY autoincrement,\"the link\" "
          "VARCHAR(4000),\"te\"\"xt\" VARCHAR(4000));",
          "insert into web(\"the link\",\"te\"\"xt\") values ('http://x/1','One');"}},
        {"no rules give nothing", "<p><a href='http://x/1'>One</a></p>", {}, false, {}},
    };
    for (const Case &c : cases) {
        // The case name appears in any failure from this iteration.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(extract(c.html, c.rules, c.json), c.expected);
    }
}

TEST(WebExtractor, WithoutDocumentTheRunFails)
{
    WebExtractor extractor;
    try {
        // A null document must throw, with exactly this message.
        extractor.ExtractRows(nullptr, DefaultRules);
        FAIL() << "no error";
    } catch (const std::exception &e) {
        EXPECT_STREQ(e.what(), "Invalid HTML document");
    }
}

TEST(WebExtractor, ConsoleShowsStatusAndFoundValues)
{
    const QString html = "<p class='c'><a href='http://x/1'>One</a></p>";
    QStringList lines;
    // With the console off, only the found values are logged.
    extract(html, DefaultRules, false, false, &lines);
    EXPECT_EQ(lines, (QStringList{"http://x/1", "One"}));

    extract(html, DefaultRules, false, true, &lines);
    // Status texts replace the last line, found values are added, so the next status takes the place of the
    // value found last.
    EXPECT_EQ(lines, (QStringList{"Founded... c", "http://x/1", "Founded... "}));

    extract("<div id='d'>no link</div>", DefaultRules, false, true, &lines);
    EXPECT_EQ(lines, (QStringList{"Founded... "}));
    // Container "B" matches nothing, so the console shows the element's class, tag and id: class
    // empty, tag DIV, id d.
    extract("<div id='d'>no link</div>", {{"B", "a", "href", "x"}}, false, true, &lines);
    EXPECT_EQ(lines, (QStringList{"Class + tag + id =>  DIV d"}));
}

// The generated script runs as it stands: what arrives in the table is what the page showed.
TEST(WebExtractor, ScriptRunsOnSqlite)
{
    TempDir dir;
    TADOConnection connection;
    connection.setConnectionString(TestDatabases::sqliteOdbcString(dir.file("web.db")));
    connection.open();
    // The br becomes a line break; the doubled apostrophe and the plain backslash must arrive in
    // SQLite as the page showed them.
    const QStringList script =
        extract("<p><a href='http://x/1'>a, b<br>c</a></p><p><a href='http://x/2'>it's \\ here</a></p>", DefaultRules);
    for (const QString &statement : script) {
        TADOCommand command(&connection);
        command.setCommandText(statement);
        command.execute();
    }
    TADOQuery query;
    query.setConnection(&connection);
    query.setSql("select id, href, caption from web order by id");
    query.open();
    QStringList rows;
    while (!query.eof()) {
        rows.append(query.fields(0)->asString() + '|' + query.fields(1)->asString() + '|' +
                    query.fields(2)->asString());
        query.next();
    }
    EXPECT_EQ(rows, (QStringList{"1|http://x/1|a, b\nc", "2|http://x/2|it's \\ here"}));
}

// A page server of the test's own on 127.0.0.1.
class PageServer
{
public:
    PageServer()
    {
        // Each fetch of /page is counted, and body can be changed between fetches.
        m_server.route("/page", [this]() {
            ++hits;
            return QHttpServerResponse("text/html; charset=utf-8", body);
        });
        m_server.route("/other", [this]() {
            ++hits;
            return QHttpServerResponse("text/html", "<p><a href='http://x/2'>Two</a></p>");
        });
        m_server.route("/missing", []() { return QHttpServerResponse(QHttpServerResponse::StatusCode::NotFound); });
        // listen with no port takes a free one and returns it, so url builds addresses from
        // m_port.
        m_port = m_server.listen(QHostAddress::LocalHost);
    }

    QString url(const char *path = "/page") const
    {
        return QString("http://127.0.0.1:%1%2").arg(m_port).arg(QLatin1String(path));
    }

    QByteArray body = "<p><a href='http://x/1'>One</a></p>";
    int hits = 0;

private:
    QHttpServer m_server;
    quint16 m_port = 0;
};

class WebExtractorWindow : public testing::Test
{
protected:
    WebExtractorWindow()
    {
        // Each test starts from the boxes' first texts, whatever an earlier window kept.
        Registry().deleteKey(u'\\' + TWebEM::StatePath);
        TestServices::Answers &answers = TestServices::get().answers;
        // Scripts meant for a new SQL tab are recorded instead of opened.
        answers.openSqlInNewTab = [this](const QString &text, const QString &) { scripts.append(text); };
        // Confirmations are recorded and answered with answer, which tests can switch off.
        answers.confirm = [this](const QString &question) {
            questions.append(question);
            return answer;
        };
        answers.message = [this](const QString &, const QString &text) { messages.append(text); };
        previousHandler =
            FormControl::setErrorHandler([this](const QString &message, const QString &) { errors.append(message); });
    }
    // The error handler from before the test is put back.
    ~WebExtractorWindow() override { FormControl::setErrorHandler(previousHandler); }

    FormControl::ErrorHandler previousHandler;
    PageServer server;
    QStringList scripts;
    QStringList questions;
    QStringList messages;
    QStringList errors;
    bool answer = true;
};

TEST_F(WebExtractorWindow, ServedPageOpensItsScriptAndTestRunsAgainWithoutFetching)
{
    TWebEM window;
    EXPECT_FALSE(window.isLoaded());
    EXPECT_EQ(window.rules(), DefaultRules);
    window.webURL->setText(server.url());
    // ToolButton14 fetches the URL, extracts with the current rules and opens the script, its
    // lines joined by CR LF.
    window.command("ToolButton14")->trigger();
    ASSERT_TRUE(window.isLoaded());
    EXPECT_EQ(server.hits, 1);
    EXPECT_EQ(window.webURL->text(), server.url());
    ASSERT_EQ(scripts.size(), 1);
    EXPECT_EQ(scripts.at(0), CreateDefault + "\r\ninsert into web(href,caption) values ('http://x/1','One');");
    EXPECT_TRUE(window.ExMemo->toPlainText().contains("http://x/1"));

    // With JSON switched on, the second run reuses the loaded page: hits stays 1.
    window.chkJSON->trigger();
    window.command("ToolButton14")->trigger();
    EXPECT_EQ(server.hits, 1);
    ASSERT_EQ(scripts.size(), 2);
    EXPECT_EQ(scripts.at(1), "[\r\n{\"href\":\"http://x/1\",\"caption\":\"One\"}\r\n]");
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(WebExtractorWindow, SearchPhrasesAndHistory)
{
    // Text that is not a URL is appended to this search address.
    Cfg::SetString(OptionsDefaults::ISearch, server.url("/other?q="));
    TWebEM window;
    window.webURL->setText("phrase");
    window.command("ToolButton14")->trigger();
    EXPECT_EQ(window.webURL->text(), server.url("/other?q=phrase"));
    window.webURL->setText(server.url());
    window.command("ToolButton14")->trigger();

    // Action6 goes back and Action7 forward. Each shows the page again without fetching: hits
    // stays 2, but each step adds a script, giving 4 (Two, then One).
    window.command("Action6")->trigger();
    EXPECT_EQ(window.webURL->text(), server.url("/other?q=phrase"));
    window.command("Action7")->trigger();
    EXPECT_EQ(window.webURL->text(), server.url());
    window.command("Action7")->trigger(); // at the newest page: nothing happens
    EXPECT_EQ(server.hits, 2);
    ASSERT_EQ(scripts.size(), 4);
    EXPECT_TRUE(scripts.at(2).contains("'Two'"));
    EXPECT_TRUE(scripts.at(3).contains("'One'"));
    EXPECT_TRUE(errors.isEmpty());
    // The setting lives in the store beyond this test, so the default is put back.
    Cfg::SetString(OptionsDefaults::ISearch, OptionsDefaults::DefaultSearch());
}

TEST_F(WebExtractorWindow, FailuresReachTheErrorBox)
{
    TWebEM window;
    window.webURL->setText(server.url("/missing"));
    window.command("ToolButton14")->trigger();
    // A 404 leaves no page, and its failure is the first error.
    EXPECT_FALSE(window.isLoaded());
    // Extraction without a page fails with the null-document message, which the test expects as
    // the second error.
    SlotGuard::run([&] { window.RunExtraction(); });
    ASSERT_EQ(errors.size(), 2);
    EXPECT_FALSE(errors.at(0).isEmpty());
    EXPECT_EQ(errors.at(1), "Invalid HTML document");
    EXPECT_TRUE(scripts.isEmpty());
}

TEST_F(WebExtractorWindow, RuleCommands)
{
    TWebEM window;
    const auto select = [&](int row) {
        window.Grid->clearSelection();
        window.Grid->setCurrentItem(window.Grid->topLevelItem(row));
    };
    window.ClassEd->setText("c");
    window.TagEd->setText(".v");
    window.ValEd->setText("title");
    window.TabEd->setText("f");
    // Action1 appends a rule made from the four edit boxes.
    window.command("Action1")->trigger();
    ASSERT_EQ(window.rules().size(), 3);
    EXPECT_EQ(window.rules().at(2), (WebRule{"c", ".v", "title", "f"}));

    select(2);
    // Action9 moves the selected rule up one place.
    window.command("Action9")->trigger();
    EXPECT_EQ(window.rules().at(1), (WebRule{"c", ".v", "title", "f"}));
    select(0);
    window.command("Action9")->trigger(); // at the top: nothing moves
    EXPECT_EQ(window.rules().at(0), DefaultRules.at(0));
    window.Grid->clearSelection();
    window.command("Action8")->trigger(); // no selection: nothing moves
    EXPECT_EQ(window.rules().at(0), DefaultRules.at(0));

    select(0);
    // GridClick copies the selected rule into the edit boxes; Update writes the edited boxes back
    // into that rule.
    window.GridClick();
    EXPECT_EQ(window.TabEd->text(), "href");
    window.TabEd->setText("link");
    window.command("Update")->trigger();
    EXPECT_EQ(window.rules().at(0).field, "link");

    TempDir dir;
    const QString file = dir.file("rules.txt");
    // Both file dialogs return the same temp file, so the save and the later load meet.
    TestServices::get().answers.saveFileName = [&](const FileDialogSetup &) { return file; };
    TestServices::get().answers.openFileName = [&](const FileDialogSetup &) { return file; };
    const QList<WebRule> saved = window.rules();
    window.command("ActionSave")->trigger();
    // Action11 replaces the rules with a set of two whose second looks in .labeled; Action10 then
    // brings the count to four, and ActionLoad restores the three saved rules.
    window.command("Action11")->trigger();
    EXPECT_EQ(window.rules().size(), 2);
    EXPECT_EQ(window.rules().at(1).where, ".labeled");
    window.command("Action10")->trigger();
    EXPECT_EQ(window.rules().size(), 4);
    window.command("ActionLoad")->trigger();
    EXPECT_EQ(window.rules(), saved);

    select(1);
    // Action2 removes the selected rule.
    window.command("Action2")->trigger();
    EXPECT_EQ(window.rules().size(), 2);

    // A refused confirmation leaves the rules as they were; an accepted one clears them all.
    answer = false;
    window.command("Action3")->trigger();
    EXPECT_EQ(window.rules().size(), 2);
    answer = true;
    window.command("Action3")->trigger();
    EXPECT_TRUE(window.rules().isEmpty());
    EXPECT_EQ(questions, (QStringList{"Clear?", "Clear?"}));

    // Each trigger toggles the console and reports its new state as a message.
    window.command("colsoleact")->trigger();
    window.command("colsoleact")->trigger();
    EXPECT_EQ(messages, (QStringList{"Console is off", "Console is on"}));
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(WebExtractorWindow, EditBoxesSurviveTheTab)
{
    {
        TWebEM window;
        window.TableEd->setText("pages");
        window.ClassEd->setText("row");
        window.webURL->setText("http://127.0.0.1:9/");
        window.ExMemo->setPlainText("console output");
    }
    TWebEM window;
    EXPECT_EQ(window.TableEd->text(), "pages");
    EXPECT_EQ(window.ClassEd->text(), "row");
    EXPECT_EQ(window.webURL->text(), "http://127.0.0.1:9/");
    // The console text is the one box not brought back.
    EXPECT_EQ(window.ExMemo->toPlainText(), "");
    EXPECT_EQ(window.rules(), DefaultRules);
}

} // namespace
