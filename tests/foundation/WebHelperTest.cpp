/*
 * Tests WebHelper's GET, form POST, text download and file download against a small server on the
 * loopback address. TestServer reads each request until Content-Length says it is complete, stores
 * it in request, and answers with whatever status and body the test set, or stays silent. The
 * server runs on the test's own thread, so answers arrive only while a WebHelper call processes
 * events. HttpsTest swaps in a QSslServer with a certificate the openssl tool makes. It also
 * changes the process-wide default TLS configuration, which TearDown restores.
 */
#include "foundation/system/WebHelper.h"
#include "foundation/system/HttpError.h"
#include "tests/support/TempDir.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>

#include <memory>
#include <ostream>

namespace {

// A one-page HTTP server on 127.0.0.1 that runs in the test's own event loop. Silent, it accepts connections and
// never answers.
class TestServer : public QObject
{
public:
    // Any QTcpServer can be passed in, so HttpsTest can hand over a QSslServer. listen() without a
    // port takes a free one, and url() reads it back.
    explicit TestServer(std::unique_ptr<QTcpServer> server = std::make_unique<QTcpServer>())
        : m_server(std::move(server))
    {
        m_server->listen(QHostAddress::LocalHost);
        connect(m_server.get(), &QTcpServer::pendingConnectionAvailable, this, &TestServer::accept);
    }

    // The scheme only changes the URL text. A plain server addressed with "https" leaves the
    // client's handshake hanging, and the handshake test relies on that.
    QString url(const QString &scheme = "http") const
    {
        return QString("%1://127.0.0.1:%2/page").arg(scheme).arg(m_server->serverPort());
    }

    // status and body are read when the answer is written, so a test may change them between two
    // calls.
    int status = 200;
    QByteArray body = "hello";
    // When set, the request is still read and recorded, but nothing is written and the connection
    // stays open.
    bool silent = false;
    // Overwritten by each complete request and empty until one arrives, so tests can tell whether
    // a request got through.
    QByteArray request; // head and body of the last request

private:
    // Drains every pending connection, since one signal can cover several.
    void accept()
    {
        while (QTcpSocket *socket = m_server->nextPendingConnection()) {
            m_sockets.append(socket);
            // Each connection gets its own buffer, shared with the lambda, because a request can
            // arrive over several readyRead signals.
            auto buffer = std::make_shared<QByteArray>();
            connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
                *buffer += socket->readAll();
                // The head ends at the first empty line; without one, the handler waits for more
                // data.
                const qsizetype headEnd = buffer->indexOf("\r\n\r\n");
                if (headEnd < 0)
                    return;
                // With no Content-Length header the body length stays 0, so a GET is complete at
                // the end of its head. Lines split at '\n' keep their '\r', which trimmed()
                // removes; mid(15) skips the 15 characters of "content-length:".
                qsizetype length = 0;
                for (const QByteArray &line : buffer->left(headEnd).split('\n')) {
                    if (line.toLower().startsWith("content-length:"))
                        length = line.mid(15).trimmed().toLongLong();
                }
                // A complete request holds the head, the 4 bytes of "\r\n\r\n" and the body; with
                // the head ending at 40 and a length of 11, that is 55 bytes.
                if (buffer->size() < headEnd + 4 + length)
                    return;
                request = *buffer;
                if (silent)
                    return;
                // Content-Length and Connection: close let the client find the body's end; the
                // reason phrase is arbitrary.
                socket->write("HTTP/1.1 " + QByteArray::number(status) + " X\r\nContent-Length: " +
                              QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
                socket->disconnectFromHost();
            });
        }
    }

    std::unique_ptr<QTcpServer> m_server;
    QList<QTcpSocket *> m_sockets;
};

// The first value is the connection limit, as the handshake test's message shows. The second is
// the wait for an answer, which the silent-server test counts as half a second per call.
const HttpTimeouts ShortTimeouts{2000, 500};

// Each TEST_F builds a fresh server, so status, body and silent start from their defaults.
class WebHelperTest : public testing::Test
{
protected:
    TestServer server;
};

TEST_F(WebHelperTest, GetReturnsTheAnswerAsUtf8)
{
    server.body = "caf\xc3\xa9 1.2.3.4\n";
    EXPECT_EQ(WebHelper::HttpGetText(server.url()), QString::fromUtf8("caf\xc3\xa9 1.2.3.4\n"));
    // The request line must carry the path from url(), sent as HTTP/1.1.
    EXPECT_TRUE(server.request.startsWith("GET /page HTTP/1.1\r\n"));
}

// A GET with an error status gives an empty string, not the error body, and raises nothing.
TEST_F(WebHelperTest, GetOfAnErrorStatusIsEmpty)
{
    server.status = 404;
    server.body = "not here";
    EXPECT_EQ(WebHelper::HttpGetText(server.url()), QString());
}

TEST_F(WebHelperTest, ServerThatNeverAnswersEndsByTheTimeout)
{
    server.silent = true;
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(WebHelper::HttpGetText(server.url(), ShortTimeouts), QString());
    EXPECT_EQ(WebHelper::DownloadText(server.url(), ShortTimeouts), QString());
    // Unlike the two reading calls, a POST that gets no answer raises HttpError.
    EXPECT_THROW(WebHelper::HttpPostForm(server.url(), {"a=1"}, ShortTimeouts), HttpError);
    // Three calls of half a second each, far below the ten-second default.
    EXPECT_LT(clock.elapsed(), 8000);
    // The request did arrive, so the time measured is the wait for an answer, not for a
    // connection.
    EXPECT_FALSE(server.request.isEmpty());
}

// The answer limit here is 60 s, so an error naming 300 ms shows that the unfinished handshake
// counts against the connection limit.
TEST_F(WebHelperTest, HandshakeThatNeverEndsStopsAtTheConnectTimeout)
{
    // A plain server that never answers leaves a TLS handshake hanging: the request is never sent.
    server.silent = true;
    try {
        WebHelper::HttpPostForm(server.url("https"), {"a=1"}, HttpTimeouts{300, 60000});
        FAIL() << "no error raised";
    } catch (const HttpError &e) {
        EXPECT_TRUE(QString(e.what()).startsWith("No connection to 127.0.0.1 within 300 ms")) << e.what();
    }
}

TEST_F(WebHelperTest, PostSendsTheFieldsAsAnEncodedForm)
{
    server.body = "posted";
    // Each field splits at its first '='. "sum=1+2&x=y" becomes sum=1%2B2%26x%3Dy, a space becomes
    // %20 rather than '+', and "flag" with no '=' is sent as "flag=".
    EXPECT_EQ(WebHelper::HttpPostForm(server.url(), {"name=a b", "sum=1+2&x=y", "flag", "empty="}), "posted");
    EXPECT_TRUE(server.request.startsWith("POST /page HTTP/1.1\r\n"));
    EXPECT_TRUE(server.request.toLower().contains("content-type: application/x-www-form-urlencoded\r\n"));
    EXPECT_TRUE(server.request.endsWith("\r\n\r\nname=a%20b&sum=1%2B2%26x%3Dy&flag=&empty="));
}

TEST_F(WebHelperTest, PostRaisesAnErrorStatus)
{
    server.status = 500;
    try {
        // A 500 answer raises HttpError, and status() carries the code.
        WebHelper::HttpPostForm(server.url(), {"a=1"});
        FAIL() << "no error raised";
    } catch (const HttpError &e) {
        EXPECT_EQ(e.status(), 500);
    }
}

TEST_F(WebHelperTest, RefusedConnectionFails)
{
    // Listening and then closing yields a port that nothing listens on, so every call meets a
    // refused connection.
    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost);
    const QString address = QString("http://127.0.0.1:%1/").arg(closed.serverPort());
    closed.close();
    EXPECT_EQ(WebHelper::HttpGetText(address), QString());
    EXPECT_THROW(WebHelper::HttpPostForm(address, {}), HttpError);
    EXPECT_FALSE(WebHelper::DownloadToFile(address, TempDir().file("x")));
}

struct SchemeCase
{
    const char *name;
    QString address;
};

void PrintTo(const SchemeCase &c, std::ostream *os)
{
    *os << c.name;
}

class RefusedScheme : public testing::TestWithParam<SchemeCase>
{
};

// Only http and https addresses are fetched. Every other scheme, and the empty address, fails in
// each of the four calls.
TEST_P(RefusedScheme, OnlyHttpAndHttpsAreFetched)
{
    TempDir dir;
    QFile local(dir.file("secret.txt"));
    ASSERT_TRUE(local.open(QIODevice::WriteOnly));
    local.write("secret");
    local.close();
    // $DIR becomes a real temporary path holding a readable file, so a refusal cannot come from a
    // missing file. The copy is needed because replace() changes its string in place.
    const QString address = QString(GetParam().address).replace("$DIR", dir.path());
    EXPECT_EQ(WebHelper::HttpGetText(address), QString());
    EXPECT_EQ(WebHelper::DownloadText(address), QString());
    EXPECT_THROW(WebHelper::HttpPostForm(address, {}), HttpError);
    EXPECT_FALSE(WebHelper::DownloadToFile(address, dir.file("copy.txt")));
}

INSTANTIATE_TEST_SUITE_P(Cases, RefusedScheme,
                         testing::Values(SchemeCase{"file", "file://$DIR/secret.txt"},
                                         SchemeCase{"data", "data:text/plain,secret"},
                                         SchemeCase{"qrc", "qrc:/secret.txt"}, SchemeCase{"empty", ""}),
                         [](const auto &info) { return std::string(info.param.name); });

struct DecodeCase
{
    const char *name;
    QByteArray body;
    QString text;
};

void PrintTo(const DecodeCase &c, std::ostream *os)
{
    *os << c.name;
}

// Decoding order: a byte order mark picks the encoding and is dropped, otherwise valid UTF-8 is
// read as such, and anything else is read as Windows-1252.
class DownloadText : public testing::TestWithParam<DecodeCase>
{
};

TEST_P(DownloadText, DecodesByByteOrderMarkElseUtf8ElseWindows1252)
{
    // This fixture has no server member, so each case builds its own.
    TestServer server;
    server.body = GetParam().body;
    EXPECT_EQ(WebHelper::DownloadText(server.url()), GetParam().text);
}

// The UTF-16 body is built with an explicit length of 6 because its zero bytes would otherwise end
// the literal.
INSTANTIATE_TEST_SUITE_P(Cases, DownloadText,
                         testing::Values(DecodeCase{"utf8", "caf\xc3\xa9", QString::fromUtf8("caf\xc3\xa9")},
                                         DecodeCase{"utf8_bom",
                                                    "\xef\xbb\xbf"
                                                    "abc",
                                                    "abc"},
                                         DecodeCase{"utf16_bom",
                                                    QByteArray("\xff\xfe"
                                                               "a\0b\0",
                                                               6),
                                                    "ab"},
                                         DecodeCase{"windows_1252", "\x80 caf\xe9",
                                                    QString::fromUtf8("\xe2\x82\xac caf\xc3\xa9")}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(WebHelperTest, DownloadToFileReplacesTheFileOnlyOnSuccess)
{
    TempDir dir;
    const QString file = dir.file("page.txt");
    server.body = "first";
    ASSERT_TRUE(WebHelper::DownloadToFile(server.url(), file));
    server.status = 404;
    server.body = "missing";
    // The failed 404 download must leave the file from the first download untouched.
    EXPECT_FALSE(WebHelper::DownloadToFile(server.url(), file));
    QFile result(file);
    ASSERT_TRUE(result.open(QIODevice::ReadOnly));
    EXPECT_EQ(result.readAll(), "first");
}

// An HTTPS server with a certificate made for the test: refused as untrusted until the test trusts it.
class HttpsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!QSslSocket::supportsSsl())
            GTEST_SKIP() << "no TLS backend";
        QProcess openssl;
        openssl.start("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1", "-subj",
                                  "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1", "-keyout",
                                  m_dir.file("key.pem"), "-out", m_dir.file("cert.pem")});
        if (!openssl.waitForFinished(60000) || openssl.exitCode() != 0)
            GTEST_SKIP() << "openssl could not make a certificate";
        QFile certFile(m_dir.file("cert.pem"));
        QFile keyFile(m_dir.file("key.pem"));
        ASSERT_TRUE(certFile.open(QIODevice::ReadOnly) && keyFile.open(QIODevice::ReadOnly));
        m_certificate = QSslCertificate(certFile.readAll());
        QSslConfiguration config = QSslConfiguration::defaultConfiguration();
        config.setLocalCertificate(m_certificate);
        config.setPrivateKey(QSslKey(keyFile.readAll(), QSsl::Rsa));
        auto sslServer = std::make_unique<QSslServer>();
        sslServer->setSslConfiguration(config);
        m_server = std::make_unique<TestServer>(std::move(sslServer));
        // The default configuration is saved only after both skips. TearDown tests m_server, which
        // is set just before this line, so a skipped test never installs an empty saved
        // configuration.
        m_saved = QSslConfiguration::defaultConfiguration();
    }

    void TearDown() override
    {
        if (m_server)
            QSslConfiguration::setDefaultConfiguration(m_saved);
    }

    // Adds the certificate to the process-wide default CA list; TrustedCertificateIsAccepted shows
    // WebHelper's requests pick up this default.
    void trust()
    {
        QSslConfiguration config = QSslConfiguration::defaultConfiguration();
        config.addCaCertificate(m_certificate);
        QSslConfiguration::setDefaultConfiguration(config);
    }

    TempDir m_dir;
    QSslCertificate m_certificate;
    QSslConfiguration m_saved;
    std::unique_ptr<TestServer> m_server;
};

TEST_F(HttpsTest, UntrustedCertificateIsRefused)
{
    EXPECT_EQ(WebHelper::HttpGetText(m_server->url("https"), ShortTimeouts), QString());
    EXPECT_THROW(WebHelper::HttpPostForm(m_server->url("https"), {"a=1"}, ShortTimeouts), HttpError);
    // An empty request shows the handshake was refused before any HTTP data was sent.
    EXPECT_TRUE(m_server->request.isEmpty());
}

TEST_F(HttpsTest, TrustedCertificateIsAccepted)
{
    trust();
    m_server->body = "secure";
    // Uses the default timeouts, since a trusted handshake completes and the server answers at
    // once.
    EXPECT_EQ(WebHelper::HttpGetText(m_server->url("https")), "secure");
}

} // namespace
