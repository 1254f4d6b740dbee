// The window's socket in the runtime folder, served in this process: what a later start's bytes
// are answered, and what the first start finds there.
#include "desktop/SocketInstanceChannel.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

#include <QEventLoop>
#include <QTimer>
#include <atomic>
#include <cstring>
#include <functional>
#include <string>
#include <thread>

#include "platform/system/UniqueFd.h"
#include "tests/support/WavWriter.h"

namespace {

using desktop::InstanceChannel;
using desktop::SocketInstanceChannel;
using namespace std::string_literals;

constexpr char kDisplay[] = ":7";

sockaddr_un Address(const std::string& path)
{
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return address;
}

// Sends `bytes` to the socket at `path` and reads its answer: one line, or what came before the
// window closed the connection (a guard gives up after ten seconds).
std::string Exchange(const std::string& path, const std::string& bytes)
{
    const platform::UniqueFd socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    const sockaddr_un address = Address(path);
    if (::connect(socket.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        return "connect: "s + std::strerror(errno);
    // A window that stops reading makes this fail: its answer is read all the same.
    for (std::size_t sent = 0; sent < bytes.size();) {
        const ssize_t wrote = ::send(socket.Get(), bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (wrote <= 0)
            break;
        sent += static_cast<std::size_t>(wrote);
    }
    std::string answer;
    while (answer.find('\n') == std::string::npos) {
        pollfd watched {socket.Get(), POLLIN, 0};
        if (::poll(&watched, 1, 10000) != 1)
            return answer + "(no answer)";
        char chunk[256];
        const ssize_t got = ::recv(socket.Get(), chunk, sizeof chunk, 0);
        if (got <= 0)
            break;
        answer.append(chunk, static_cast<std::size_t>(got));
    }
    return answer;
}

// Runs `client` on a thread of its own while this thread serves the channel's events. The end is
// told through an atomic, not through Qt's event queue, whose locking ThreadSanitizer cannot see.
void WhileServing(const std::function<void()>& client)
{
    std::atomic<bool> done {false};
    std::thread thread([&] {
        client();
        done = true;
    });
    QEventLoop loop;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, &loop, [&] {
        if (done)
            loop.quit();
    });
    watch.start(1);
    loop.exec();
    thread.join();
}

class SocketInstanceChannelTest : public ::testing::Test {
protected:
    // In /tmp, so that the socket's path fits a socket address wherever the build folder is.
    test::TempDir m_runtime {"/tmp"};
    std::string m_socketPath = m_runtime.File("tolvane-"s + kDisplay + ".socket");
};

TEST_F(SocketInstanceChannelTest, EachRequestIsAnsweredAtOnce)
{
    SocketInstanceChannel window(m_runtime.Path(), kDisplay);
    ASSERT_EQ(window.ClaimWindow(), InstanceChannel::Claim::First);
    const std::string request = SocketInstanceChannel::Encode({{"/a.wav", "/b c.flac"}, "token"});
    const struct {
        const char* what;
        std::string bytes;
        std::string answer;
    } cases[] = {
        {"a whole request", request, "ok\n"},
        {"a request and more", request + "junk", "refused: more bytes than one request\n"},
        {"a raise and more", "\0\0\0"s, "refused: more bytes than one request\n"},
        // Closed without an answer.
        {"a request over a mebibyte", "t\0/"s + std::string(1 << 20, 'x'), ""},
    };
    for (const auto& c : cases) {
        std::string answer;
        WhileServing([&] { answer = Exchange(m_socketPath, c.bytes); });
        EXPECT_EQ(answer, c.answer) << c.what;
    }
}

TEST_F(SocketInstanceChannelTest, TheFirstStartListensWhereAGoneWindowLeftItsSocket)
{
    {
        // A window that was killed: its socket file stays, nobody listens.
        const platform::UniqueFd gone(::socket(AF_UNIX, SOCK_STREAM, 0));
        const sockaddr_un address = Address(m_socketPath);
        ASSERT_EQ(::bind(gone.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    }
    SocketInstanceChannel window(m_runtime.Path(), kDisplay);
    ASSERT_EQ(window.ClaimWindow(), InstanceChannel::Claim::First);
    struct stat st { };
    ASSERT_EQ(::stat(m_socketPath.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    SocketInstanceChannel later(m_runtime.Path(), kDisplay);
    ASSERT_EQ(later.ClaimWindow(), InstanceChannel::Claim::Running);
    bool taken = false;
    std::string error;
    WhileServing([&] { taken = later.Send({{"/a.wav"}, ""}, error); });
    EXPECT_TRUE(taken) << error;
}

TEST_F(SocketInstanceChannelTest, ASenderWithoutAWindowGivesUpWithWhy)
{
    SocketInstanceChannel later(m_runtime.Path(), kDisplay);
    std::string error;
    EXPECT_FALSE(later.Send({{"/a.wav"}, ""}, error));
    EXPECT_NE(error.find(m_socketPath), std::string::npos) << error;
}

} // namespace
