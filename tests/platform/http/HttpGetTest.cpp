// HttpGet against the test CDDB server on 127.0.0.1: what is sent, what comes back, and that
// every kind of broken exchange ends as a failure, keeping what arrived.
#include "platform/http/HttpGet.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/http/UrlForLog.h"
#include "tools/cddbserver/CddbServer.h"
#include "tools/cddbserver/CddbServerProcess.h"
#include "tools/cddbserver/ScratchFolder.h"
#include "tools/cddbserver/XmcdEntry.h"

namespace {

using cddbserver::CddbServer;
using cddbserver::Fault;

// The entry as it lies on disk, with bare LF line ends. kReadReply is the same three lines as the
// server sends them: CRLF ends, a 210 status line in front and a lone dot after.
constexpr std::string_view kEntry = "DISCID=08025603\nDTITLE=Performer / Title\nTTITLE0=One\n";
constexpr std::string_view kReadQuery = "?cmd=cddb+read+rock+08025603&hello=u+h+c+v&proto=1";
constexpr std::string_view kReadReply
    = "210 rock 08025603 CD database entry follows (until terminating `.')\r\n"
      "DISCID=08025603\r\nDTITLE=Performer / Title\r\nTTITLE0=One\r\n.\r\n";

// Short bounds so that the fault cases end quickly; the real defaults are far longer.
platform::HttpLimits TestLimits()
{
    platform::HttpLimits limits;
    limits.connectTimeout = std::chrono::milliseconds(2000);
    // Kept well under the total bound, so a silent server is given up after one second and not
    // after twenty.
    limits.stallTimeout = std::chrono::milliseconds(1000);
    limits.totalTimeout = std::chrono::milliseconds(20'000);
    limits.maxBodyBytes = 256 * 1024;
    return limits;
}

// gtest builds a new fixture for each test, so each has its own folder and server, and the request
// and connection counts start afresh.
class HttpGetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A proxy configured on the machine must not carry requests meant for the local server.
        ::setenv("no_proxy", "127.0.0.1,localhost", 1);
        ASSERT_TRUE(cddbserver::WriteEntryFile(m_folder.Path(), "rock", "08025603", kEntry));
        ASSERT_TRUE(m_server.Start());
    }

    std::string ReadUrl() const { return m_server.Url() + std::string(kReadQuery); }

    // Must stay declared before m_server, whose initialiser takes the folder's path. Destruction
    // runs the other way, so the server goes while its folder still exists.
    cddbserver::ScratchFolder m_folder;
    CddbServer m_server {m_folder.Path()};
};

TEST_F(HttpGetTest, AppendsTheBodyAndSendsAgentAndVersion)
{
    std::string text = "kept:";
    ASSERT_TRUE(platform::HttpGet(ReadUrl(), text, TestLimits()));
    EXPECT_EQ(text, "kept:" + std::string(kReadReply));

    const auto requests = m_server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].version, "HTTP/1.1");
    EXPECT_EQ(requests[0].userAgent, "Read CDDB from FreeDB");
    EXPECT_EQ(requests[0].target, std::string(CddbServer::kGatewayPath) + std::string(kReadQuery));
}

TEST_F(HttpGetTest, SchemeIsCaseInsensitive)
{
    std::string url = ReadUrl();
    url.replace(0, 4, "HTTP");
    std::string text;
    ASSERT_TRUE(platform::HttpGet(url, text, TestLimits()));
    EXPECT_EQ(text, kReadReply);
}

TEST_F(HttpGetTest, OnlyHttpAndHttpsAreContacted)
{
    const std::string hostPort = "127.0.0.1:" + std::to_string(m_server.Port());
    // Three other schemes, a bare host and port, an empty string, and two http forms with no host
    // after a double slash. Four of the seven name the live server's port, so a connection made by
    // mistake would show in the count below.
    for (const std::string& url : std::vector<std::string> {"ftp://" + hostPort + "/~cddb/cddb.cgi",
             "file:///etc/passwd", "gopher://" + hostPort + "/", hostPort + "/~cddb/cddb.cgi", std::string(),
             "http://", "http:/" + hostPort + "/"}) {
        SCOPED_TRACE(url);
        std::string text;
        EXPECT_FALSE(platform::HttpGet(url, text, TestLimits()));
        EXPECT_TRUE(text.empty());
    }
    EXPECT_EQ(m_server.ConnectionCount(), 0u);
}

TEST_F(HttpGetTest, FollowsRedirectsButNotForever)
{
    std::string text;
    ASSERT_TRUE(platform::HttpGet(m_server.Url("/redirect") + std::string(kReadQuery), text, TestLimits()));
    EXPECT_EQ(text, kReadReply);

    text.clear();
    EXPECT_FALSE(platform::HttpGet(m_server.Url("/redirect-loop"), text, TestLimits()));
    // The first fetch accounts for two requests, the redirect and its target. The loop adds its
    // first request and one for each redirect followed, so a limit of 5 would allow 2 + 5 + 1 = 8.
    EXPECT_LE(m_server.Requests().size(), 2u + static_cast<std::size_t>(TestLimits().maxRedirects) + 1u);
}

TEST_F(HttpGetTest, ErrorPageIsReturnedAsText)
{
    m_server.SetFault(Fault::ErrorPage);
    std::string text;
    // True means that the exchange completed, not that the server was content: an error page comes
    // back as ordinary text, and the caller has to judge it.
    EXPECT_TRUE(platform::HttpGet(ReadUrl(), text, TestLimits()));
    EXPECT_NE(text.find("Internal Server Error"), std::string::npos);
}

TEST_F(HttpGetTest, BrokenExchangesFailKeepingWhatArrived)
{
    // The reply is 128 bytes, so this is its first 64, ending inside the status line. Both faults
    // send that much before they break off.
    const std::string half(kReadReply.substr(0, kReadReply.size() / 2));
    struct Case {
        const char* name;
        Fault fault;
        std::string expected;
    };
    // The stall ends only when the client's own one-second bound runs out; the closed connection
    // ends as soon as the server hangs up.
    for (const Case& c :
        {Case {"stall", Fault::Stall, half}, Case {"close mid-body", Fault::CloseMidBody, half}}) {
        SCOPED_TRACE(c.name);
        m_server.SetFault(c.fault);
        std::string text;
        EXPECT_FALSE(platform::HttpGet(ReadUrl(), text, TestLimits()));
        EXPECT_EQ(text, c.expected);
    }
}

// The contact user and host the CDDB protocol sends in `hello` never reach stderr, on every kind
// of line the layer writes there.
TEST_F(HttpGetTest, StderrShowsTheUrlWithoutTheHelloValue)
{
    const std::string url
        = m_server.Url() + "?cmd=cddb+read+rock+08025603&hello=someone+box.example+c+v&proto=6";
    const std::string shown = m_server.Url() + "?cmd=cddb+read+rock+08025603&hello=…&proto=6";
    // The first fault ends in success and the second in failure, so the lines of both outcomes are
    // looked at. The return value is ignored because it differs between them.
    for (const Fault fault : {Fault::ErrorPage, Fault::CloseMidBody}) {
        m_server.SetFault(fault);
        std::string text;
        testing::internal::CaptureStderr();
        platform::HttpGet(url, text, TestLimits());
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("tolvane: http: GET " + shown), std::string::npos) << err;
        EXPECT_EQ(err.find("someone"), std::string::npos) << err;
    }
    std::string text;
    testing::internal::CaptureStderr();
    platform::HttpGet("ftp://127.0.0.1/?hello=someone+box", text, TestLimits());
    EXPECT_EQ(testing::internal::GetCapturedStderr().find("someone"), std::string::npos);
}

TEST(UrlForLog, ElidesEveryHelloValueAndKeepsTheRest)
{
    // Only a query parameter named exactly hello, in either case, loses its value, up to the next
    // & or #. A longer name such as xhello, a hello without an equals sign, and a hello in the
    // path or the fragment stay as they are.
    const std::pair<const char*, const char*> cases[] = {
        {"http://h/cddb.cgi?cmd=x&hello=u+h+c+v&proto=6", "http://h/cddb.cgi?cmd=x&hello=…&proto=6"},
        {"http://h/?HELLO=u+h", "http://h/?HELLO=…"},
        {"http://h/?hello=u&hello=v#hello=w", "http://h/?hello=…&hello=…#hello=w"},
        {"http://h/?xhello=u&hello", "http://h/?xhello=u&hello"},
        {"http://h/hello=u", "http://h/hello=u"},
    };
    for (const auto& [url, shown] : cases)
        EXPECT_EQ(platform::UrlForLog(url), shown);
}

// A caller on another thread ends an exchange that waits for a stalled server long before the
// stall limit would.
TEST_F(HttpGetTest, CancelEndsAStalledExchangeKeepingWhatArrived)
{
    m_server.SetFault(Fault::Stall);
    auto limits = TestLimits();
    // Both bounds are raised far out of reach, so that only the cancel flag can end the exchange
    // soon.
    limits.stallTimeout = std::chrono::milliseconds(60'000);
    limits.totalTimeout = std::chrono::milliseconds(120'000);
    std::atomic<bool> cancel {false};
    limits.cancel = &cancel;
    // Cancelling before the server has sent its half would leave the text empty, so the thread
    // waits for the connection and then another 100 ms for the bytes to arrive.
    std::thread canceller([&] {
        while (m_server.ConnectionCount() == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        cancel = true;
    });
    const auto start = std::chrono::steady_clock::now();
    std::string text;
    EXPECT_FALSE(platform::HttpGet(ReadUrl(), text, limits));
    // Joined before anything is compared: the thread uses locals by reference, and destroying a
    // std::thread that is still joinable terminates the program.
    canceller.join();
    EXPECT_LT(std::chrono::steady_clock::now() - start, limits.stallTimeout);
    EXPECT_EQ(text, std::string(kReadReply.substr(0, kReadReply.size() / 2)));
}

TEST_F(HttpGetTest, OversizedBodyStopsAtTheLimit)
{
    m_server.SetFault(Fault::HugeBody);
    m_server.SetHugeBodyBytes(64u << 20);
    const auto limits = TestLimits();
    std::string text;
    EXPECT_FALSE(platform::HttpGet(ReadUrl(), text, limits));
    // Exactly 262,144 bytes of the 64 MiB offered: the piece that crosses the limit is cut to fit,
    // neither dropped nor kept whole.
    EXPECT_EQ(text.size(), limits.maxBodyBytes);
    // Searching backwards from position 0 can match only at 0, so this tests that the text starts
    // with the status code.
    EXPECT_EQ(text.rfind("211 ", 0), 0u);
}

TEST_F(HttpGetTest, ServerAsChildProcess)
{
    cddbserver::CddbServerProcess child;
    ASSERT_TRUE(child.Start(CDDBSERVER_PROGRAM, m_folder.Path()));
    std::string text;
    ASSERT_TRUE(platform::HttpGet(child.Url() + std::string(kReadQuery), text, TestLimits()));
    EXPECT_EQ(text, kReadReply);
    child.Stop();

    // The same object is started again after Stop, this time with a fault, and its URL is asked
    // for anew.
    ASSERT_TRUE(child.Start(CDDBSERVER_PROGRAM, m_folder.Path(), Fault::CloseMidBody));
    text.clear();
    EXPECT_FALSE(platform::HttpGet(child.Url() + std::string(kReadQuery), text, TestLimits()));
}

TEST(HttpGetRefused, NoListenerFails)
{
    // Take a free port and release it, so that nothing listens there.
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(probe, 0);
    // The port stays zero from the initialiser, which lets the kernel choose a free one at bind.
    // getsockname then writes the chosen port back into the same structure, in network byte order,
    // hence ntohs below.
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length), 0);
    ::close(probe);

    ::setenv("no_proxy", "127.0.0.1,localhost", 1);
    std::string text;
    const std::string url = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/~cddb/cddb.cgi";
    testing::internal::CaptureStderr();
    EXPECT_FALSE(platform::HttpGet(url + "?cmd=cddb+stat&hello=someone+box.example+c+v", text, TestLimits()));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(text.empty());
    EXPECT_NE(err.find("tolvane: http: GET " + url + "?cmd=cddb+stat&hello=… failed"), std::string::npos)
        << err;
    EXPECT_EQ(err.find("someone"), std::string::npos) << err;
}

} // namespace
