/*
 * Tests the web-service import on two levels. WebServiceRequest builds a GET address and POST
 * fields from name/value pairs. TWebImportForm is driven through its own buttons against a local
 * QHttpServer that records the method, query and body of the last request. The fixture answers
 * every confirmation question with its answer field and collects error messages instead of showing
 * them, restoring the previous error handler when the test ends. The cases cover encoding, missing
 * pages, a listener that never replies, a non-web address, clearing lists, and values restored in
 * the next form.
 */
#include "shell/FormControl.h"
#include "tests/support/TestServices.h"
#include "tests/transfer/QtPrinters.h"
#include "transfer/web/TWebImportForm.h"
#include "transfer/web/WebServiceRequest.h"
#include "transfer/web/WebView.h"

#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponse>
#include <QLineEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

TEST(WebServiceRequest, GetAddresses)
{
    struct Case
    {
        const char *name;
        QList<WebServiceParam> params;
        QString expected;
    };
    // In the third case the space, '&', '=' and '#' inside the value are all escaped, so "x
    // y&z=1#f" stays the one parameter q instead of adding z or a fragment.
    const Case cases[] = {
        {"two parameters in list order", {{"a", "1"}, {"b", "2"}}, "http://h/s?a=1&b=2"},
        {"no parameters keep a lone question mark", {}, "http://h/s?"},
        {"a value cannot add parameters", {{"q", "x y&z=1#f"}}, "http://h/s?q=x%20y%26z%3D1%23f"},
        {"names are encoded too", {{"a&b", "1+1"}}, "http://h/s?a%26b=1%2B1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WebServiceRequest::getAddress("http://h/s", c.params), c.expected);
    }
    // postFields returns plain "name=value" strings without escaping, so "x&y" is kept as written.
    EXPECT_EQ(WebServiceRequest::postFields({{"a", "1"}, {"b", "x&y"}}), (QStringList{"a=1", "b=x&y"}));
}

// A service of the test's own on 127.0.0.1 that answers with what it was sent.
class ServiceServer
{
public:
    ServiceServer()
    {
        // Each request overwrites method, query and body, so a test reads them right after the
        // click that sent it.
        m_server.route("/service", [this](const QHttpServerRequest &request) {
            method = request.method() == QHttpServerRequest::Method::Post ? "POST" : "GET";
            // FullyEncoded keeps the escapes as they were sent, so the check sees "x%20y%26c%3D3"
            // rather than the decoded value.
            query = request.url().query(QUrl::FullyEncoded);
            body = request.body();
            return QHttpServerResponse("text/html", "<p>answer " + method + "</p>");
        });
        // This route gives the form a 404 so its failure report can be checked.
        m_server.route("/missing", []() { return QHttpServerResponse(QHttpServerResponse::StatusCode::NotFound); });
        // No port is given, so the system picks a free one, and listen returns it for url().
        m_port = m_server.listen(QHostAddress::LocalHost);
    }

    QString url(const char *path = "/service") const
    {
        return QString("http://127.0.0.1:%1%2").arg(m_port).arg(QLatin1String(path));
    }

    QByteArray method;
    QString query;
    QByteArray body;

private:
    QHttpServer m_server;
    quint16 m_port = 0;
};

class WebServiceWindow : public testing::Test
{
protected:
    WebServiceWindow()
    {
        // Every question the form asks gets the current value of answer, so a test sets answer to
        // refuse or accept.
        TestServices::get().answers.confirm = [this](const QString &) { return answer; };
        // The handler that was in place is kept so the destructor can put it back for later tests.
        previousHandler =
            FormControl::setErrorHandler([this](const QString &message, const QString &) { errors.append(message); });
    }
    ~WebServiceWindow() override { FormControl::setErrorHandler(previousHandler); }

    // Adds a pair the way a user does, through the two fields and the AddParam button.
    void addParam(TWebImportForm &form, const QString &name, const QString &value)
    {
        form.ParamName->setText(name);
        form.ParamValue->setText(value);
        form.AddParam->click();
    }

    FormControl::ErrorHandler previousHandler;
    ServiceServer server;
    QStringList errors;
    bool answer = true;
};

TEST_F(WebServiceWindow, GetAndPostReachTheServiceWithTheirParameters)
{
    TWebImportForm form;
    // Params may still hold rows restored from an earlier form, so the list is emptied first.
    form.Params->clear();
    form.WebUrl->setText(server.url());
    addParam(form, "a", "1");
    addParam(form, "b", "x y&c=3");
    // The pair without a name and the pair without a value are both refused, which the count of 2
    // confirms.
    addParam(form, "", "no name");
    addParam(form, "no value", "");
    ASSERT_EQ(form.Params->topLevelItemCount(), 2);

    form.SendGet->click();
    EXPECT_EQ(server.method, "GET");
    // Because the space, '&' and '=' arrive escaped, the server sees the two parameters a and b,
    // not a third one c.
    EXPECT_EQ(server.query, "a=1&b=x%20y%26c%3D3");
    EXPECT_EQ(form.WebPreview->toPlainText(), "answer GET");

    form.SendPost->click();
    EXPECT_EQ(server.method, "POST");
    // The POST body carries the same escaped text that the GET query did.
    EXPECT_EQ(server.body, "a=1&b=x%20y%26c%3D3");
    EXPECT_EQ(form.WebPreview->toPlainText(), "answer POST");
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(WebServiceWindow, FailuresAndTimeoutsAreReported)
{
    QTcpServer silent; // accepts and never answers
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    const QString silentUrl = QString("http://127.0.0.1:%1/service").arg(silent.serverPort());

    TWebImportForm form;
    // Short timeouts keep the silent cases quick, and the message for an unanswered request quotes
    // the 300.
    form.timeouts = {2000, 300};
    struct Case
    {
        const char *name;
        QString address;
        QPushButton *button;
        // This is the text the single error must contain; an empty string only checks that exactly
        // one error was reported.
        const char *inMessage;
    };
    const Case cases[] = {
        {"GET of a missing page", server.url("/missing"), form.SendGet, ""},
        {"POST of a missing page", server.url("/missing"), form.SendPost, ""},
        {"GET without an answer", silentUrl, form.SendGet, "within 300 ms"},
        {"POST without an answer", silentUrl, form.SendPost, "within 300 ms"},
        {"not a web address", "file:///etc/passwd", form.SendGet, "Only http and https"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing the errors before each case means each click is counted on its own.
        errors.clear();
        form.WebUrl->setText(c.address);
        c.button->click();
        ASSERT_EQ(errors.size(), 1);
        EXPECT_TRUE(errors.at(0).contains(QLatin1String(c.inMessage))) << errors.at(0).toStdString();
    }
}

TEST_F(WebServiceWindow, ListsAndTheirClearQuestion)
{
    TWebImportForm form;
    form.Params->clear();
    form.Binds->clear();
    addParam(form, "a", "1");
    addParam(form, "b", "2");
    form.jsonfield->setText("name");
    form.dbfield->setText("NAME");
    form.AddBinding->click();
    ASSERT_EQ(form.Binds->topLevelItemCount(), 1);

    // With answer false, both clear buttons are refused and the two lists keep their rows.
    answer = false;
    form.ClearParam->click();
    form.ClearBindings->click();
    EXPECT_EQ(form.Params->topLevelItemCount(), 2);
    EXPECT_EQ(form.Binds->topLevelItemCount(), 1);

    // DeleteParam removes the selected row even while confirmations are refused.
    form.Params->topLevelItem(0)->setSelected(true);
    form.DeleteParam->click();
    ASSERT_EQ(form.Params->topLevelItemCount(), 1);
    EXPECT_EQ(form.Params->topLevelItem(0)->text(0), "b");

    // Now the questions are accepted, so both lists become empty.
    answer = true;
    form.ClearParam->click();
    form.ClearBindings->click();
    EXPECT_EQ(form.Params->topLevelItemCount(), 0);
    EXPECT_EQ(form.Binds->topLevelItemCount(), 0);
}

// The inner form is destroyed at the end of its block, and the next form reads back the address,
// the list and even the unsent text in ParamName.
TEST_F(WebServiceWindow, ControlsKeepTheirValuesBetweenRuns)
{
    {
        TWebImportForm form;
        form.Params->clear();
        form.WebUrl->setText("http://127.0.0.1:9/kept");
        addParam(form, "k", "v");
        form.ParamName->setText("typed");
    }
    TWebImportForm form;
    EXPECT_EQ(form.WebUrl->text(), "http://127.0.0.1:9/kept");
    EXPECT_EQ(form.ParamName->text(), "typed");
    ASSERT_EQ(form.Params->topLevelItemCount(), 1);
    // Column 1 of a parameter row holds its value.
    EXPECT_EQ(form.Params->topLevelItem(0)->text(1), "v");
}

} // namespace
