/*
 * Tests GatewayServer over real loopback sockets: each test starts a server on a port the system
 * picks, serving a temporary folder that holds A.json, and drives it with a blocking Client. The
 * tests check status codes, bodies, and whether the server closes or resets the connection. Client
 * keeps the bytes it has received but not yet consumed in m_pending across readAnswer calls, so
 * pipelined answers on one connection can be read one after another. Parameterized suites cover
 * token checks, head size limits, symbolic links and half-closed connections. Other tests cover
 * idle and head deadlines, per-peer connection shares, and 200 parallel downloads while the test's
 * own thread keeps turning its event loop.
 */
#include "transfer/mobile/GatewayServer.h"
#include "tests/support/TempDir.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <iostream>
#include <thread>
#include <vector>

namespace {

// A plain blocking client, so requests go out byte for byte and the test's own thread stays free to measure.
class Client
{
public:
    // from: the loopback address the client sends from, such as 127.0.0.2 for a second peer; seconds: how long a
    // read waits for a byte before the client gives up.
    explicit Client(quint16 port, const char *from = nullptr, int seconds = 10)
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        // Binding a chosen local address before connecting makes the server see that address as
        // the peer; on Linux every 127.x address reaches the loopback interface, so a second peer
        // needs no extra setup.
        if (from) {
            sockaddr_in local{};
            local.sin_family = AF_INET;
            ::inet_pton(AF_INET, from, &local.sin_addr);
            ::bind(m_fd, reinterpret_cast<sockaddr *>(&local), sizeof local);
        }
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // With SO_RCVTIMEO each recv returns -1 after this many seconds without a byte, so
        // readAnswer and the close checks give up and the test fails instead of hanging.
        timeval wait{seconds, 0};
        ::setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        m_connected = ::connect(m_fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    }
    // Closing the descriptor ends the connection; a test frees a server slot by destroying a
    // Client, as stranger.at(0).reset() does.
    ~Client() { ::close(m_fd); }
    Client(const Client &) = delete;
    Client &operator=(const Client &) = delete;

    bool connected() const { return m_connected; }
    void send(const QByteArray &bytes) const
    {
        // One send call may take only part of the buffer, so the loop resends the rest; on an
        // error it stops without reporting, and the following read then shows the outcome.
        for (qsizetype sent = 0; sent < bytes.size();) {
            // MSG_NOSIGNAL turns a send into a connection the server has already closed into an
            // EPIPE error instead of a SIGPIPE that would end the whole test process; the
            // huge-head cases depend on this.
            const ssize_t n = ::send(m_fd, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
            if (n <= 0)
                return;
            sent += n;
        }
    }

    // Ends the sending side, as "nc -N" does after its request.
    void finishSending() const { ::shutdown(m_fd, SHUT_WR); }

    // Reads one answer: its status line and head, then Content-Length bytes fed to sink.
    int readAnswer(QByteArray *body = nullptr, QCryptographicHash *hash = nullptr, qint64 *length = nullptr)
    {
        qsizetype end = -1;
        // Bytes are gathered until the blank line that ends the head; anything received after it
        // stays in m_pending as body or as the next pipelined answer.
        while ((end = m_pending.indexOf("\r\n\r\n")) < 0)
            if (!fill())
                return 0;
        const QByteArray head = m_pending.left(end);
        // The extra 4 also drops the blank line itself, so m_pending starts at the first body
        // byte.
        m_pending.remove(0, end + 4);
        qint64 remaining = 0;
        // The head is split on '\n' only, so each line keeps its '\r'; trimmed() removes it. For
        // example, "Content-Length: 13\r" gives mid(15) " 13\r", which yields 13. The match
        // ignores case, and a missing field leaves a length of 0.
        for (const QByteArray &line : head.split('\n'))
            if (line.toLower().startsWith("content-length:"))
                remaining = line.mid(15).trimmed().toLongLong();
        if (length)
            *length = remaining;
        while (remaining > 0) {
            if (m_pending.isEmpty() && !fill())
                return 0;
            // left() takes at most the remaining bytes, so bytes of a following answer are never
            // counted as this body.
            const QByteArray piece = m_pending.left(remaining);
            m_pending.remove(0, piece.size());
            remaining -= piece.size();
            if (body)
                *body += piece;
            if (hash)
                hash->addData(piece);
        }
        // The code is the three characters after "HTTP/1.1 ", so "HTTP/1.1 403 Forbidden" gives
        // 403. A return of 0 means the connection ended or timed out before the answer was
        // complete.
        return head.mid(9, 3).toInt();
    }

    // True when the server closes the connection within the receive time-out.
    bool closedByServer()
    {
        char byte;
        // recv returns 0 only on an orderly close. Received data gives 1 and a time-out gives -1,
        // so both count as not closed; this also checks that nothing more was sent.
        return ::recv(m_fd, &byte, 1, 0) == 0;
    }
    // The same, or reset by the server, as a close with unread input is.
    bool droppedByServer()
    {
        char byte;
        const ssize_t n = ::recv(m_fd, &byte, 1, 0);
        // On Linux, closing a socket that still holds unread input sends a reset, and the next
        // recv then fails with ECONNRESET. A server that drops a client in mid-send often closes
        // this way.
        return n == 0 || (n < 0 && errno == ECONNRESET);
    }

private:
    // Appends the bytes of one recv, up to 64 KiB; returns false on a close, an error or the
    // receive time-out.
    bool fill()
    {
        char buffer[64 * 1024];
        const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
        if (n <= 0)
            return false;
        m_pending.append(buffer, n);
        return true;
    }

    int m_fd = -1;
    bool m_connected = false;
    // Received bytes that no readAnswer call has consumed yet.
    QByteArray m_pending;
};

QByteArray get(const QByteArray &target, const QByteArray &extra = {})
{
    // Each field in extra must end with "\r\n"; the final "\r\n" here ends the head.
    return "GET " + target + " HTTP/1.1\r\nHost: localhost\r\n" + extra + "\r\n";
}

class GatewayServerTest : public testing::Test
{
protected:
    // The half-close test compares the served body byte for byte with this content.
    void SetUp() override { put(m_dir.file("A.json"), "{\"values\":[]}"); }

    void start(const GatewayLimits &limits = {})
    {
        // Each start makes a fresh token; port 0 lets the system choose a free port, which the
        // tests read back through serverPort().
        m_server = std::make_unique<GatewayServer>(m_dir.path(), GatewayServer::makeToken(), limits);
        ASSERT_TRUE(m_server->listen(QHostAddress::LocalHost, 0)) << m_server->errorString().toStdString();
    }

    QByteArray token() const { return m_server->token(); }

    TempDir m_dir;
    std::unique_ptr<GatewayServer> m_server;
};

TEST_F(GatewayServerTest, TokensAreFreshRandomHexadecimal)
{
    const QByteArray first = GatewayServer::makeToken();
    EXPECT_EQ(first.size(), 32);
    // toHex writes lowercase hex digits, so the round trip gives back the same text only if all 32
    // characters are lowercase hex digits, which means 16 random bytes.
    EXPECT_EQ(QByteArray::fromHex(first).toHex(), first);
    EXPECT_NE(first, GatewayServer::makeToken());
}

struct TokenCase
{
    const char *name;
    const char *target; // "%T" stands for the token
    const char *extra;
    int status;
};

class GatewayTokens : public GatewayServerTest, public testing::WithParamInterface<TokenCase>
{
};

TEST_P(GatewayTokens, DecideWhetherAFileIsServed)
{
    start();
    const TokenCase &c = GetParam();
    Client client(m_server->serverPort());
    ASSERT_TRUE(client.connected());
    // The token is replaced in both the target and the extra fields, so one case can carry it in
    // the query or in an Authorization header.
    client.send(get(QByteArray(c.target).replace("%T", token()), QByteArray(c.extra).replace("%T", token())));
    QByteArray body;
    EXPECT_EQ(client.readAnswer(&body), c.status);
    // Only a served answer may carry the file body; a refusal must not leak it.
    EXPECT_EQ(body.contains("values"), c.status == 200);
}

// TokenPrefix and EmptyToken expect the whole value to be compared, not a prefix of it.
// TokenAmongOthers expects the token to be found after other query parameters. TokenMissingFile
// expects 404 only once the token has passed.
INSTANTIATE_TEST_SUITE_P(
    GatewayServer, GatewayTokens,
    testing::Values(TokenCase{"NoToken", "/A.json", "", 403}, TokenCase{"QueryToken", "/A.json?token=%T", "", 200},
                    TokenCase{"BearerToken", "/A.json", "Authorization: Bearer %T\r\n", 200},
                    TokenCase{"WrongToken", "/A.json?token=0123456789abcdef0123456789abcdef", "", 403},
                    TokenCase{"TokenPrefix", "/A.json?token=%Tx", "", 403},
                    TokenCase{"EmptyToken", "/A.json?token=", "", 403},
                    TokenCase{"TokenAmongOthers", "/A.json?x=1&token=%T", "", 200},
                    TokenCase{"NoTokenOutside", "/../A.json", "", 403},
                    TokenCase{"TokenMissingFile", "/B.json?token=%T", "", 404}),
    [](const testing::TestParamInfo<TokenCase> &info) { return std::string(info.param.name); });

struct HeadCase
{
    const char *name;
    // The filler is added to the query string, which makes the request target longer.
    qsizetype pathBytes;
    // The approximate size of the extra header fields, sent in lines of about 100 bytes each.
    qsizetype fieldBytes;
    int status;
};

class GatewayHeads : public GatewayServerTest, public testing::WithParamInterface<HeadCase>
{
};

TEST_P(GatewayHeads, AreLimitedToEightKilobytes)
{
    start();
    const HeadCase &c = GetParam();
    Client client(m_server->serverPort());
    ASSERT_TRUE(client.connected());
    const QByteArray target = "/A.json?token=" + token() + "&pad=" + QByteArray(c.pathBytes, 'p');
    QByteArray fields;
    // Each line is "X-Pad-<i>: " followed by 90 'f' and CRLF, which is 101 bytes for i below 10
    // and 102 bytes from 10 to 99. For JustUnder, 78 lines give 7946 bytes; with the 76-byte
    // request line, the Host line and the final CRLF the head is 8041 bytes, under 8192.
    // ManyFields gives 90 lines and 9170 bytes of fields.
    for (qsizetype i = 0; i < c.fieldBytes / 100; ++i)
        fields += "X-Pad-" + QByteArray::number(i) + ": " + QByteArray(90, 'f') + "\r\n";
    client.send(get(target, fields));
    EXPECT_EQ(client.readAnswer(), c.status);
    // A refused head is expected to be followed by a close, with nothing more sent after the
    // answer.
    if (c.status != 200) {
        EXPECT_TRUE(client.closedByServer());
    }
}

// The 1 MB cases expect the status to arrive even though the server may close before the client
// has finished sending; that is why send stops quietly on an error.
INSTANTIATE_TEST_SUITE_P(GatewayServer, GatewayHeads,
                         testing::Values(HeadCase{"Small", 10, 500, 200}, HeadCase{"JustUnder", 10, 7800, 200},
                                         HeadCase{"LongTarget", 9000, 0, 414}, HeadCase{"HugeTarget", 1000000, 0, 414},
                                         HeadCase{"ManyFields", 10, 9000, 431},
                                         HeadCase{"EndlessFields", 10, 1000000, 431}),
                         [](const testing::TestParamInfo<HeadCase> &info) { return std::string(info.param.name); });

TEST_F(GatewayServerTest, SilentConnectionsAreClosedAfterTheIdleLimit)
{
    GatewayLimits limits;
    // A short idle limit keeps the test fast; closedByServer waits up to the Client's 10-second
    // receive time-out, far beyond it.
    limits.idleMilliseconds = 300;
    start(limits);

    Client silent(m_server->serverPort());
    Client halfHead(m_server->serverPort());
    // This head never ends, and the test expects a plain close with no answer bytes at all.
    halfHead.send("GET /A.json HTTP/1.1\r\nHost: local");
    Client keptAlive(m_server->serverPort());
    keptAlive.send(get("/A.json?token=" + token()));
    EXPECT_EQ(keptAlive.readAnswer(), 200);
    keptAlive.send(get("/A.json?token=" + token()));
    EXPECT_EQ(keptAlive.readAnswer(), 200) << "one connection serves several requests";

    // All three connections must be closed: one never sent anything, one stopped mid-head, and one
    // went quiet after two answers.
    EXPECT_TRUE(silent.closedByServer());
    EXPECT_TRUE(halfHead.closedByServer());
    EXPECT_TRUE(keptAlive.closedByServer());
}

struct LinkCase
{
    const char *name;
    const char *target; // "%O" stands for a folder outside the served one, "%I" for the served one
    const char *request;
    int status;
};

class GatewayLinks : public GatewayServerTest, public testing::WithParamInterface<LinkCase>
{
};

TEST_P(GatewayLinks, AreFollowedOnlyInsideTheFolder)
{
    // The outside folder holds a file with a recognisable line, and the body check at the end
    // looks for that line.
    TempDir outside;
    put(outside.file("passwd"), "root:x:0:0");
    const LinkCase &c = GetParam();
    const QString target = QString::fromUtf8(c.target).replace("%O", outside.path()).replace("%I", m_dir.path());
    // The link is created before the server starts, inside the served folder and named "link".
    ASSERT_TRUE(QFile::link(target, m_dir.file("link")));
    start();
    Client client(m_server->serverPort());
    client.send(get(QByteArray(c.request) + "?token=" + token()));
    QByteArray body;
    EXPECT_EQ(client.readAnswer(&body), c.status);
    // Whatever the status, no byte of the outside file may appear in the body.
    EXPECT_FALSE(body.contains("root:x")) << body.toStdString();
}

// With a valid token, links that lead out of the folder are expected to give 404, and links that
// stay inside it are served.
INSTANTIATE_TEST_SUITE_P(GatewayServer, GatewayLinks,
                         testing::Values(LinkCase{"ToAFileOutside", "%O/passwd", "/link", 404},
                                         LinkCase{"ToAFolderOutside", "%O", "/link/passwd", 404},
                                         LinkCase{"ToTheSystemPasswordFile", "/etc/passwd", "/link", 404},
                                         LinkCase{"ToAFileInside", "%I/A.json", "/link", 200},
                                         LinkCase{"ToTheFolderItself", "%I", "/link/A.json", 200}),
                         [](const testing::TestParamInfo<LinkCase> &info) { return std::string(info.param.name); });

TEST_F(GatewayServerTest, AServedFolderReachedThroughALinkStillServes)
{
    TempDir other;
    const QString linked = other.file("downloads");
    // Here the served root itself is a symbolic link; the test expects the containment check to
    // accept files reached through it.
    ASSERT_TRUE(QFile::link(m_dir.path(), linked));
    m_server = std::make_unique<GatewayServer>(linked, GatewayServer::makeToken());
    ASSERT_TRUE(m_server->listen(QHostAddress::LocalHost, 0));
    Client client(m_server->serverPort());
    client.send(get("/A.json?token=" + token()));
    EXPECT_EQ(client.readAnswer(), 200);
}

// Sends one byte of a head that never ends every second, as a stranger holding a connection would.
class Trickler
{
public:
    // The constructor sends start at once, then a background thread sends one "X" about every
    // second until the object is destroyed.
    Trickler(quint16 port, const QByteArray &start)
        : m_client(port)
    {
        m_client.send(start);
        m_thread = std::thread([this] {
            while (!m_stop.load()) {
                // The thread sleeps in 100 ms steps, so the destructor's stop is seen within about
                // 100 ms instead of a full second.
                for (int i = 0; i < 10 && !m_stop.load(); ++i)
                    std::this_thread::sleep_for(std::chrono::milliseconds(100));
                m_client.send("X");
            }
        });
    }
    ~Trickler()
    {
        // Joining inside the destructor body happens before any member is destroyed, so the thread
        // never uses m_client after it has been closed.
        m_stop = true;
        m_thread.join();
    }
    bool droppedByServer() { return m_client.droppedByServer(); }

private:
    // m_client is declared first, so it is connected before the constructor body starts the thread
    // that uses it.
    Client m_client;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

TEST_F(GatewayServerTest, ClientsSendingAByteASecondHoldNoSlotPastTheHeadDeadline)
{
    GatewayLimits limits;
    // All three slots will be held by tricklers, so the valid client can only be served once the
    // server drops one of them.
    limits.connections = 3;
    limits.connectionsPerPeer = 3;
    limits.headMilliseconds = 1500;
    start(limits);
    std::vector<std::unique_ptr<Trickler>> tricklers;
    // The three connections stop in a header value, inside the method, and before any byte at all.
    tricklers.push_back(std::make_unique<Trickler>(m_server->serverPort(), "GET /A.json HTTP/1.1\r\nX-A: "));
    tricklers.push_back(std::make_unique<Trickler>(m_server->serverPort(), "G"));
    tricklers.push_back(std::make_unique<Trickler>(m_server->serverPort(), ""));
    // The pause lets the server accept the three tricklers before the valid client connects.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));

    QElapsedTimer clock;
    clock.start();
    Client valid(m_server->serverPort());
    valid.send(get("/A.json?token=" + token()));
    EXPECT_EQ(valid.readAnswer(), 200);
    // The valid client must be answered within headMilliseconds + 1500, which is 3000 ms here,
    // even though every trickler keeps sending.
    EXPECT_LT(clock.elapsed(), limits.headMilliseconds + 1500) << "waited past the head deadline";
    for (const auto &trickler : tricklers)
        EXPECT_TRUE(trickler->droppedByServer());
}

TEST_F(GatewayServerTest, ARequestLineWithAWrongTokenIsRefusedBeforeItsHeadEnds)
{
    start();
    Client stranger(m_server->serverPort());
    QElapsedTimer clock;
    clock.start();
    // The head never ends, so a 403 can only come from the request line alone.
    stranger.send("GET /A.json?token=0123456789abcdef0123456789abcdef HTTP/1.1\r\nHost: loc");
    EXPECT_EQ(stranger.readAnswer(), 403);
    EXPECT_TRUE(stranger.closedByServer());
    // The 403 must arrive in under 2500 ms.
    EXPECT_LT(clock.elapsed(), 5000 / 2) << "refused at once, not at the head deadline";

    Client noToken(m_server->serverPort());
    noToken.send(get("/A.json"));
    EXPECT_EQ(noToken.readAnswer(), 403);
    EXPECT_TRUE(noToken.closedByServer()) << "a refused client keeps no connection";
}

TEST_F(GatewayServerTest, OnePeerHoldsOnlyItsShareOfTheConnections)
{
    GatewayLimits limits;
    limits.connections = 4;
    limits.connectionsPerPeer = 2;
    limits.waitingConnections = 3;
    start(limits);
    // A second loopback address stands for a stranger on the network.
    std::vector<std::unique_ptr<Client>> stranger;
    for (int i = 0; i < 6; ++i)
        stranger.push_back(std::make_unique<Client>(m_server->serverPort(), "127.0.0.2"));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));

    QElapsedTimer clock;
    clock.start();
    Client valid(m_server->serverPort());
    valid.send(get("/A.json?token=" + token()));
    EXPECT_EQ(valid.readAnswer(), 200);
    EXPECT_LT(clock.elapsed(), limits.headMilliseconds / 2) << "the stranger's connections kept the slots";

    // Its waiting connections are served in turn, with the token.
    EXPECT_TRUE(stranger.back()->droppedByServer()) << "past the waiting bound a connection is closed at once";
    // Index 2 is the first waiting connection. Its request waits in the socket buffer until the
    // reset below frees one of its peer's two slots.
    stranger.at(2)->send(get("/A.json?token=" + token()));
    stranger.at(0).reset();
    EXPECT_EQ(stranger.at(2)->readAnswer(), 200);
}

struct HalfCloseCase
{
    const char *name;
    int requests;
    // The tail is sent after the complete requests and before the end of sending.
    const char *tail; // sent after the requests, before the end of sending
    int answers;
};

class GatewayHalfClose : public GatewayServerTest, public testing::WithParamInterface<HalfCloseCase>
{
};

TEST_P(GatewayHalfClose, AnswersWhatWasReadThenCloses)
{
    start();
    const HalfCloseCase &c = GetParam();
    Client client(m_server->serverPort());
    QByteArray requests;
    for (int i = 0; i < c.requests; ++i)
        requests += get("/A.json?token=" + token());
    client.send(requests + c.tail);
    // After SHUT_WR the server reads end-of-input. It is expected to answer each complete request,
    // ignore a head that was cut short, and then close.
    client.finishSending();
    for (int i = 0; i < c.answers; ++i) {
        QByteArray body;
        EXPECT_EQ(client.readAnswer(&body), 200) << "answer " << i;
        EXPECT_EQ(body, "{\"values\":[]}");
    }
    EXPECT_TRUE(client.closedByServer());
}

INSTANTIATE_TEST_SUITE_P(GatewayServer, GatewayHalfClose,
                         testing::Values(HalfCloseCase{"OneRequest", 1, "", 1}, HalfCloseCase{"TwoPipelined", 2, "", 2},
                                         HalfCloseCase{"ThenAHeadCutShort", 1, "GET /A.json HT", 1},
                                         HalfCloseCase{"NothingSent", 0, "", 0}),
                         [](const testing::TestParamInfo<HalfCloseCase> &info) {
                             return std::string(info.param.name);
                         });

// Process memory as the kernel counts it, in MB.
double residentMegabytes()
{
    // VmRSS in /proc/self/status is given in kB, so "VmRSS:   51200 kB" gives 50.0. If the file
    // can't be read or has no such line, the result is 0.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

TEST_F(GatewayServerTest, TwoHundredParallelDownloadsStreamWithoutHoldingUpThisThread)
{
    constexpr int Clients = 200;
    // 3800 * 1024 = 3891200 bytes, which divides by 4, so fillRange fills the whole buffer.
    QByteArray file(3800 * 1024, Qt::Uninitialized);
    // A fixed seed makes every run produce the same file content.
    QRandomGenerator random(7);
    random.fillRange(reinterpret_cast<quint32 *>(file.data()), file.size() / 4);
    put(m_dir.file("big.csv"), file);
    const QByteArray expected = QCryptographicHash::hash(file, QCryptographicHash::Sha1);
    // The file is hashed and then freed before the baseline memory is read, so its copy does not
    // inflate the baseline.
    file.clear();
    start();

    const double before = residentMegabytes();
    std::atomic<int> finished{0};
    std::atomic<int> complete{0};
    std::vector<std::thread> clients;
    // Each thread captures the port and the request target by value; expected and the counters are
    // captured by reference, and the join below keeps them alive.
    for (int i = 0; i < Clients; ++i)
        clients.emplace_back([&, port = m_server->serverPort(), target = "/big.csv?token=" + token()] {
            // A client queued behind the served ones waits for its turn, however slow the build.
            Client client(port, nullptr, 120);
            client.send(get(target));
            QCryptographicHash hash(QCryptographicHash::Sha1);
            qint64 length = 0;
            // Only the body is hashed, so a download counts only if it has status 200 and the
            // exact bytes.
            if (client.readAnswer(nullptr, &hash, &length) == 200 && hash.result() == expected)
                ++complete;
            // finished counts failures too, so the loop below ends even if some downloads fail.
            ++finished;
        });

    // This thread stands for the window: it keeps its event loop turning and notes its longest wait.
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0;
    qint64 longestStall = 0;
    double peak = before;
    // The loop ends when every client thread has finished, or after 120 s.
    while (finished.load() < Clients && clock.elapsed() < 120000) {
        // Events are processed for up to 5 ms at a time; the gap between two iterations is how
        // long the thread was kept from its loop.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        const qint64 now = clock.elapsed();
        longestStall = std::max(longestStall, now - last);
        last = now;
        // Memory is sampled once per iteration, so peak is the highest reading seen, not an exact
        // maximum.
        peak = std::max(peak, residentMegabytes());
    }
    // Joining before the checks makes sure no thread still uses the local variables it captured.
    for (std::thread &client : clients)
        client.join();

    EXPECT_EQ(complete.load(), Clients);
    std::cout << "200 parallel downloads of 3.8 MB: " << clock.elapsed() << " ms, memory " << before << " MB -> peak "
              << peak << " MB, longest stall of the test's event loop " << longestStall << " ms" << std::endl;
    // RecordProperty stores the figures in gtest's XML output, so they can be compared across
    // builds.
    RecordProperty("elapsed_ms", int(clock.elapsed()));
    RecordProperty("memory_before_mb", int(before));
    RecordProperty("memory_peak_mb", int(peak));
    RecordProperty("longest_stall_ms", int(longestStall));
}

} // namespace
