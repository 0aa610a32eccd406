/*
 * Tests the export of database tables and queries into the served folder, and the small HTTP
 * server that hands those files to phones. Each test starts from a temporary data directory
 * holding a two-table SQLite database, which is stored as the connection "phone". Exports run
 * either through MobileGateway directly or through the TMobileForm window. Results are checked by
 * reading the served folder and by sending raw HTTP requests whose answers arrive on this thread's
 * event loop. SetUp swaps the message, confirmation and error callbacks for recorders, so what the
 * user would be told becomes lists the tests can compare.
 */
#include "tests/support/TestServices.h"
#include "transfer/mobile/MobileGateway.h"
#include "connections/ConnectionFillers.h"
#include "connections/ConnectionStore.h"
#include "foundation/settings/Cfg.h"
#include "foundation/settings/DataDir.h"
#include "platform/ado/TADOConnection.h"
#include "platform/ado/TADOQuery.h"
#include "platform/desktop/RecordingDesktop.h"
#include "shell/FormControl.h"
#include "shell/FormFactory.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestDatabases.h"
#include "tests/support/TestServices.h"
#include "transfer/mobile/GatewayError.h"
#include "transfer/mobile/GatewayServer.h"
#include "transfer/mobile/TMobileForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Holds the status code, the raw header block and exactly Content-Length bytes of body. The header
// block includes the status line but not the blank line after it. The status stays 0 when no full
// answer arrives before the deadline.
struct HttpAnswer
{
    int status = 0;
    QByteArray headers;
    QByteArray body;
};

// One raw request, so the path reaches the server exactly as written (a client library would clean "..").
HttpAnswer rawHead(quint16 port, const QByteArray &head)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    socket.write(head);
    QByteArray received;
    HttpAnswer answer;
    // The server answers from this thread's event loop, so wait by running it.
    QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        received += socket.readAll();
        // The header block ends at the first blank line, and events keep being pumped until that
        // line has arrived.
        const qsizetype end = received.indexOf("\r\n\r\n");
        if (end < 0)
            continue;
        answer.headers = received.left(end);
        qsizetype length = 0;
        // Splitting on '\n' leaves each line with its trailing '\r', which trimmed() drops.
        // mid(15) skips the 15 characters of "content-length:". Without that header the length
        // stays 0, so the body is empty.
        for (const QByteArray &line : answer.headers.split('\n'))
            if (line.toLower().startsWith("content-length:"))
                length = line.mid(15).trimmed().toLongLong();
        // The 4 bytes of "\r\n\r\n" separate headers from body. For example, end 40 and length 10
        // need at least 54 bytes received before the answer is complete.
        if (received.size() - end - 4 < length)
            continue;
        answer.body = received.mid(end + 4, length);
        // In "HTTP/1.1 200 OK" the three-digit code starts after the 9 characters of "HTTP/1.1 ".
        answer.status = answer.headers.mid(9, 3).toInt();
        break;
    }
    return answer;
}

// A request with the token added to its query, as a device sends it.
HttpAnswer rawRequest(quint16 port, const QByteArray &method, const QByteArray &path, const QByteArray &token)
{
    // When the path already has a query, the token joins it with '&', so "/a?x=1" becomes
    // "/a?x=1&token=" followed by the token.
    const QByteArray target = path + (path.contains('?') ? "&token=" : "?token=") + token;
    return rawHead(port, method + ' ' + target + " HTTP/1.1\r\nHost: localhost\r\nConnection: close\r\n\r\n");
}

class MobileGatewayTest : public testing::Test
{
protected:
    // Every folder DataDir hands out points inside this test's temporary directory, and the data
    // directory is created before anything is written to it.
    void SetUp() override
    {
        DataDir::Reset();
        DataDir::SetFolders({m_dir.file("app/tevrandi"), m_dir.file("Documents"), m_dir.file("home")});
        QDir().mkpath(DataDir::GetDataDir());
        m_database = m_dir.file("phone.db");
        TADOConnection connection;
        connection.setConnectionString(TestDatabases::sqliteOdbcString(m_database));
        connection.open();
        TADOQuery query;
        query.setConnection(&connection);
        // Row 1 of A holds both quote kinds and row 2 a non-ASCII letter, so exports are checked
        // for escaping and UTF-8. B has one row of one column, which allows exact file
        // comparisons.
        for (const char *sql :
             {"create table A (id integer, name varchar(20))", "insert into A values (1, 'O''Neil \"q\"')",
              "insert into A values (2, 'Zoë')", "create table B (code varchar(5))", "insert into B values ('x')"}) {
            query.setSql(QString::fromUtf8(sql));
            query.ExecSQL();
        }
        SaveCustomConnection("phone", TestDatabases::sqliteOdbcString(m_database), QString());
        FillConnectionCombo(&m_combo, "phone");
        // Other tests of this program store connections of their own; the windows start from this one.
        TestServices::get().answers.lastConnection = [] { return QStringLiteral("phone"); };
        // The port setting is stored as 0, and tests read the listening port back from
        // serverPort() instead of assuming a number.
        Cfg::SetInt(MobileGateway::PortSetting, 0);
        TestServices::Answers &answers = TestServices::get().answers;
        // Messages and confirmations are recorded. confirm answers with m_answer, which a test
        // sets to false to refuse.
        answers.message = [this](const QString &, const QString &text) { m_messages.append(text); };
        answers.confirm = [this](const QString &question) {
            m_questions.append(question);
            return m_answer;
        };
        // The handler captures this fixture, so TearDown reinstalls the handler it replaced before
        // the fixture is destroyed.
        m_previousErrors =
            FormControl::setErrorHandler([this](const QString &message, const QString &) { m_errors.append(message); });
    }

    void TearDown() override
    {
        TMobileForm::resetInstance();
        FormControl::setErrorHandler(m_previousErrors);
        DataDir::Reset();
    }

    // servedFolder() already ends with a separator, so the name is appended directly. The window
    // test drops that last character to compare folder paths.
    QString served(const QString &name) const { return MobileGateway::servedFolder() + name; }

    // A missing or unreadable file yields an empty array, so a missing file compares equal to an
    // empty one.
    QByteArray contents(const QString &name) const
    {
        QFile file(served(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Lists only files, sorted by name with case counted, so "A.json" and "B.json" come before
    // "alltables.json".
    QStringList servedFiles() const { return QDir(MobileGateway::servedFolder()).entryList(QDir::Files, QDir::Name); }

    TempDir m_dir;
    QString m_database;
    QComboBox m_combo;
    QStringList m_messages;
    QStringList m_questions;
    QStringList m_errors;
    bool m_answer = true;
    // Its calls list records the folder and URL openings requested by the window, and the window
    // test checks them.
    RecordingDesktop m_desktop;
    FormControl::ErrorHandler m_previousErrors;
};

// Without notices (false), a JSON export of all tables writes one file per table plus
// alltables.json. Its "values" array lists the table names in order, and the rows keep quotes and
// UTF-8 text as stored.
TEST_F(MobileGatewayTest, AllTablesAsJsonListTheTablesAndWriteOneFileEach)
{
    MobileGateway gateway;
    gateway.ExportAllTables(&m_combo, MobileGateway::FileType::Json, false);

    EXPECT_EQ(servedFiles(), (QStringList{"A.json", "B.json", "alltables.json"}));
    const QJsonArray tables = QJsonDocument::fromJson(contents("alltables.json")).object().value("values").toArray();
    ASSERT_EQ(tables.size(), 2);
    EXPECT_EQ(tables.at(0).toObject().value("name").toString(), "A");
    EXPECT_EQ(tables.at(1).toObject().value("name").toString(), "B");
    const QJsonArray rows = QJsonDocument::fromJson(contents("A.json")).object().value("values").toArray();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows.at(0).toObject().value("name").toString(), "O'Neil \"q\"");
    EXPECT_EQ(rows.at(1).toObject().value("name").toString(), QString::fromUtf8("Zoë"));
    EXPECT_FALSE(contents("B.json").endsWith('\n'));
    EXPECT_TRUE(m_messages.isEmpty());
    EXPECT_EQ(gateway.connectionName(), "phone");
}

// CSV table files still come with a JSON table list. A refused confirmation leaves all three files
// in place, while a confirmed clear removes alltables.json and keeps the CSV files. Each clear
// asks "Clear?" once.
TEST_F(MobileGatewayTest, CsvTablesKeepTheTableListInJsonAndClearingLeavesThem)
{
    MobileGateway gateway;
    gateway.ExportAllTables(&m_combo, MobileGateway::FileType::Csv, true);

    EXPECT_EQ(servedFiles(), (QStringList{"A.csv", "B.csv", "alltables.json"}));
    // The file is the header line, CRLF, then the single row with no line break after it.
    EXPECT_EQ(contents("B.csv"), "code\r\nx");
    // Notices for the tables, never for the table list.
    EXPECT_EQ(m_messages, (QStringList{"Saved to A.csv", "Saved to B.csv"}));

    m_answer = false;
    EXPECT_FALSE(gateway.ClearDirectory());
    EXPECT_EQ(servedFiles().size(), 3);
    m_answer = true;
    EXPECT_TRUE(gateway.ClearDirectory());
    EXPECT_EQ(m_questions, (QStringList{"Clear?", "Clear?"}));
    EXPECT_EQ(servedFiles(), (QStringList{"A.csv", "B.csv"}));
}

// Empty table and query text write nothing and show nothing. The last argument decides whether
// "Saved to" is announced, so only the table export here produces a notice.
TEST_F(MobileGatewayTest, TableAndQueryExportsWriteTheirFilesAndEmptyBoxesDoNothing)
{
    MobileGateway gateway;
    gateway.ExportTable(&m_combo, QString(), MobileGateway::FileType::Json, true);
    gateway.ExportQuery(&m_combo, QString(), MobileGateway::FileType::Json, true);
    EXPECT_TRUE(servedFiles().isEmpty());
    EXPECT_TRUE(m_messages.isEmpty());

    gateway.ExportTable(&m_combo, "B", MobileGateway::FileType::Json, true);
    gateway.ExportQuery(&m_combo, "select count(*) as n from A", MobileGateway::FileType::Csv, false);
    EXPECT_EQ(servedFiles(), (QStringList{"B.json", "query.csv"}));
    // The query result goes to query.csv with its column alias as the header.
    EXPECT_EQ(contents("query.csv"), "n\r\n2");
    EXPECT_EQ(m_messages, QStringList{"Saved to B.json"});
}

// The quoted table name contains a slash, which the export turns into an underscore so the file
// lands directly in the served folder.
TEST_F(MobileGatewayTest, ATableNameWithSlashesStaysInsideTheServedFolder)
{
    TADOConnection connection;
    connection.setConnectionString(TestDatabases::sqliteOdbcString(m_database));
    connection.open();
    TADOQuery query;
    query.setConnection(&connection);
    query.setSql("create table \"in/out\" (a integer)");
    query.ExecSQL();

    MobileGateway gateway;
    gateway.ExportTable(&m_combo, "in/out", MobileGateway::FileType::Json, false);
    EXPECT_EQ(servedFiles(), QStringList{"in_out.json"});
}

// Exporting a missing table throws out of ExportTable, and the file from the earlier successful
// export stays.
TEST_F(MobileGatewayTest, AFailingTableKeepsTheFilesWrittenBefore)
{
    MobileGateway gateway;
    gateway.ExportTable(&m_combo, "A", MobileGateway::FileType::Json, false);
    EXPECT_ANY_THROW(gateway.ExportTable(&m_combo, "missing", MobileGateway::FileType::Json, false));
    EXPECT_EQ(servedFiles(), QStringList{"A.json"});
}

// Pairs one input to GatewayServer::mapRequestPath with the file expected under the folder.
struct PathCase
{
    const char *path;
    const char *file; // relative to the folder; nullptr when refused
};

class RequestPaths : public testing::TestWithParam<PathCase>
{
};

TEST_P(RequestPaths, AreConfinedToTheFolder)
{
    const PathCase &c = GetParam();
    const std::optional<QString> file = GatewayServer::mapRequestPath("/srv/down/", QString::fromUtf8(c.path));
    // The streamed text is evaluated only when the expectation fails, which is exactly when there
    // is a value to print.
    if (!c.file)
        EXPECT_FALSE(file.has_value()) << file->toStdString();
    else
        EXPECT_EQ(file.value_or("<refused>"), "/srv/down/" + QString::fromUtf8(c.file));
}

// Backslashes count as separators, and ".." is refused only as a whole segment, so "/..json"
// passes. Empty paths, the bare root, a leading double slash, a drive letter and any path that
// resolves to the folder itself or above it are all refused.
INSTANTIATE_TEST_SUITE_P(GatewayServer, RequestPaths,
                         testing::Values(PathCase{"/alltables.json", "alltables.json"},
                                         PathCase{"/sub/A.csv", "sub/A.csv"}, PathCase{"/sub\\A.csv", "sub/A.csv"},
                                         PathCase{"/..json", "..json"}, PathCase{"/", nullptr}, PathCase{"", nullptr},
                                         PathCase{"/../etc/passwd", nullptr}, PathCase{"/a/../../x", nullptr},
                                         PathCase{"/..\\x", nullptr}, PathCase{"//etc/passwd", nullptr},
                                         PathCase{"/C:/x", nullptr}, PathCase{"/a/..", nullptr}));

// A file written into the data directory gives a request that escaped the folder something to
// return. Percent-encoded dots, slashes and backslashes are refused with 403 just like plain ones,
// and the server keeps answering afterwards.
TEST_F(MobileGatewayTest, TheServerHandsOutExportedFilesAndNothingOutsideTheFolder)
{
    QFile secret(DataDir::GetDataDir() + "/secret.txt");
    ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
    secret.write("keep out");
    secret.close();
    MobileGateway gateway;
    gateway.ExportAllTables(&m_combo, MobileGateway::FileType::Json, false);
    // Starting the server makes it listen, and the actual port is read back because the stored
    // setting is 0.
    gateway.setServerActive(true);
    ASSERT_TRUE(gateway.serverActive());
    const quint16 port = gateway.serverPort();
    ASSERT_NE(port, 0);

    const HttpAnswer list = rawRequest(port, "GET", "/alltables.json", gateway.accessToken());
    EXPECT_EQ(list.status, 200);
    EXPECT_EQ(list.body, contents("alltables.json"));
    EXPECT_TRUE(list.headers.contains("Server: Tevrandi")) << list.headers.toStdString();
    EXPECT_EQ(rawRequest(port, "GET", "/A.json", gateway.accessToken()).body, contents("A.json"));

    for (const QByteArray &outside : {QByteArray("/../secret.txt"), QByteArray("/%2E%2E/secret.txt"),
                                      QByteArray("/..%2Fsecret.txt"), QByteArray("/..%5Csecret.txt")}) {
        const HttpAnswer refused = rawRequest(port, "GET", outside, gateway.accessToken());
        EXPECT_EQ(refused.status, 403) << outside.toStdString();
        EXPECT_FALSE(refused.body.contains("keep out"));
    }
    EXPECT_EQ(rawRequest(port, "GET", "/missing.json", gateway.accessToken()).status, 404);
    // A POST to an existing file is refused with 405, while a GET for an unknown file gives 404.
    EXPECT_EQ(rawRequest(port, "POST", "/A.json", gateway.accessToken()).status, 405);
    // Still serving after the refusals.
    EXPECT_EQ(rawRequest(port, "GET", "/B.json", gateway.accessToken()).status, 200);

    gateway.setServerActive(false);
    EXPECT_FALSE(gateway.serverActive());
    // Once the server is stopped, nothing accepts connections on the old port within 2 seconds.
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    EXPECT_FALSE(socket.waitForConnected(2000));
}

// Another listener already holds the configured port, so starting fails. The failure produces one
// error naming the port, returns the checkbox to unchecked and shows the status as deactivated.
// The address panel then names the port setting to change.
TEST_F(MobileGatewayTest, APortInUseIsReportedAndTheWindowShowsTheServerOff)
{
    QTcpServer taken;
    ASSERT_TRUE(taken.listen(QHostAddress::Any, 0));
    Cfg::SetInt(MobileGateway::PortSetting, taken.serverPort());

    TMobileForm *form = TMobileForm::instance();
    form->show();
    QTest::mouseClick(form->WebServer, Qt::LeftButton);
    ASSERT_EQ(m_errors.size(), 1);
    EXPECT_TRUE(m_errors.first().contains(QString::number(taken.serverPort()))) << m_errors.first().toStdString();
    EXPECT_FALSE(form->WebServer->isChecked());
    EXPECT_EQ(form->myPanel->text(), "Status : Deactive");
    EXPECT_FALSE(form->gateway().serverActive());
    // The window itself names the setting to change.
    EXPECT_TRUE(form->addressPanel->isVisible());
    EXPECT_TRUE(form->addressPanel->text().contains(MobileGateway::PortSetting))
        << form->addressPanel->text().toStdString();
}

// On opening, the window selects the "phone" connection and the JSON type. TypeBox index 1
// produces a CSV file, so the query is saved as query.csv.
TEST_F(MobileGatewayTest, TheWindowExportsSwitchesTheServerAndOpensTheFolderAndSite)
{
    TMobileForm *form = TMobileForm::instance();
    form->show();
    EXPECT_EQ(form->firstBase->currentText(), "phone");
    EXPECT_EQ(form->TypeBox->currentText(), "JSON");
    EXPECT_EQ(form->myPanel->text(), "Status : Deactive");

    form->Tblname->setText("A");
    QTest::mouseClick(form->ExportTable, Qt::LeftButton);
    form->TypeBox->setCurrentIndex(1);
    form->QryString->setText("select code from B");
    QTest::mouseClick(form->ExportQuery, Qt::LeftButton);
    EXPECT_EQ(servedFiles(), (QStringList{"A.json", "query.csv"})) << m_errors.join("|").toStdString();

    // Clicking WebServer starts the server and shows the address panel with a 32-character token.
    QTest::mouseClick(form->WebServer, Qt::LeftButton);
    EXPECT_TRUE(form->gateway().serverActive());
    EXPECT_EQ(form->myPanel->text(), "Status : Active");
    // The full address with port and token, for every interface listened on; the loopback one answers.
    const QString port = QString::number(form->gateway().serverPort());
    const QString token = QString::fromLatin1(form->gateway().accessToken());
    EXPECT_EQ(token.size(), 32);
    EXPECT_TRUE(form->addressPanel->isVisible());
    EXPECT_TRUE(form->addressPanel->text().contains(":" + port + "/alltables.json?token=" + token))
        << form->addressPanel->text().toStdString();
    EXPECT_TRUE(form->addressPanel->text().contains("127.0.0.1")) << form->addressPanel->text().toStdString();
    const QStringList addresses = form->gateway().deviceAddresses();
    const auto found = std::find_if(addresses.begin(), addresses.end(),
                                    [](const QString &address) { return address.contains("//127.0.0.1:"); });
    ASSERT_NE(found, addresses.end()) << addresses.join(" ").toStdString();
    // toEncoded without scheme and authority keeps only the path and the query, so the request
    // carries the token exactly as the address lists it.
    const QUrl loopback(*found);
    EXPECT_EQ(rawHead(loopback.port(), "GET " + loopback.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority) +
                                           " HTTP/1.1\r\nConnection: close\r\n\r\n")
                  .status,
              404)
        << "the token is taken (403 otherwise); the table list is not exported in this test";
    // Close only hides the window, and the server keeps running. The next click on WebServer stops
    // it and hides the address panel.
    QTest::mouseClick(form->CloseButton, Qt::LeftButton);
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(form->gateway().serverActive()) << "closing keeps the server";
    form->show();
    QTest::mouseClick(form->WebServer, Qt::LeftButton);
    EXPECT_EQ(form->myPanel->text(), "Status : Deactive");
    EXPECT_FALSE(form->addressPanel->isVisible());

    // Both buttons go through the recording desktop. The first call is ExploreFolder on the served
    // folder without its trailing separator, and the second is OpenUrl on the web site's bi.html.
    QTest::mouseClick(form->ShowDirectory, Qt::LeftButton);
    QTest::mouseClick(form->DownloadMobileApp, Qt::LeftButton);
    ASSERT_EQ(m_desktop.calls.size(), 2);
    EXPECT_EQ(m_desktop.calls.at(0).kind, RecordingDesktop::Kind::ExploreFolder);
    EXPECT_TRUE(m_desktop.calls.at(0).target.startsWith(MobileGateway::servedFolder().chopped(1)))
        << m_desktop.calls.at(0).target.toStdString();
    EXPECT_EQ(m_desktop.calls.at(1).kind, RecordingDesktop::Kind::OpenUrl);
    EXPECT_EQ(m_desktop.calls.at(1).target, DataDir::GetWebSite() + "/bi.html");
    EXPECT_TRUE(m_errors.isEmpty()) << m_errors.join("|").toStdString();
}

// Called with true, the command exports all tables as JSON and starts the server without showing
// the window, reporting the address in a single message. A second call stops the server with a
// message of its own.
TEST_F(MobileGatewayTest, ShiftOnTheCommandSwitchesTheServerWithoutTheWindow)
{
    TMobileForm::ConnectToMobileDeviceExecute(true);
    TMobileForm *form = TMobileForm::instance();
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(form->gateway().serverActive());
    EXPECT_TRUE(form->WebServer->isChecked());
    EXPECT_EQ(servedFiles(), (QStringList{"A.json", "B.json", "alltables.json"}));
    EXPECT_EQ(rawRequest(form->gateway().serverPort(), "GET", "/B.json", form->gateway().accessToken()).status, 200);

    // The notice is all the user sees: it tells where a phone connects, with the token.
    ASSERT_EQ(m_messages.size(), 1);
    EXPECT_TRUE(m_messages.first().startsWith("Mobile phones can connect to TEVRANDI\n"));
    EXPECT_TRUE(m_messages.first().contains(QStringLiteral("127.0.0.1:%1/alltables.json?token=%2")
                                                .arg(form->gateway().serverPort())
                                                .arg(QString::fromLatin1(form->gateway().accessToken()))))
        << m_messages.first().toStdString();

    TMobileForm::ConnectToMobileDeviceExecute(true);
    EXPECT_FALSE(form->gateway().serverActive());
    ASSERT_EQ(m_messages.size(), 2);
    EXPECT_EQ(m_messages.at(1), "Mobile gateway was deactivated");
}

} // namespace
