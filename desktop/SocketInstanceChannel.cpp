#include "desktop/SocketInstanceChannel.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QLocalSocket>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <thread>

#include "shell/PlaybackController.h"

namespace desktop {
namespace {

constexpr auto kAnswerTimeout = std::chrono::milliseconds(1000);
// No second start sends this much; more is no request.
constexpr qint64 kMaxRequestBytes = 1 << 20;
constexpr std::string_view kTaken = "ok\n";
constexpr std::string_view kRefusedPrefix = "refused: ";

// Whether the peer of a connection is a process of this user.
bool IsOwnUser(qintptr descriptor)
{
    ucred peer {};
    socklen_t size = sizeof peer;
    return ::getsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0
        && peer.uid == ::geteuid();
}

std::string Sanitised(const std::string& display)
{
    // A Wayland display may be a path: only its characters that make a plain file name stay.
    std::string name;
    for (const char c : display)
        name += (std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == ':') ? c : '_';
    return name.empty() ? std::string("none") : name;
}

} // namespace

SocketInstanceChannel::SocketInstanceChannel(const std::string& folder, const std::string& display)
    : m_lockPath(folder + "/tolvane-" + Sanitised(display) + ".lock")
    , m_socketPath(folder + "/tolvane-" + Sanitised(display) + ".socket")
{
    connect(&m_server, &QLocalServer::newConnection, this, &SocketInstanceChannel::Accept);
}

SocketInstanceChannel::~SocketInstanceChannel()
{
    if (m_lock >= 0) {
        m_server.close();
        ::close(m_lock);
    }
}

InstanceChannel::Claim SocketInstanceChannel::ClaimWindow()
{
    const int fd = ::open(m_lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        std::fprintf(
            stderr, "tolvane: one window: opening %s failed: %s\n", m_lockPath.c_str(), std::strerror(errno));
        return Claim::First;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return Claim::Running;
    }
    m_lock = fd;
    // The lock is ours: a socket file left there belongs to a window that has gone.
    QLocalServer::removeServer(QString::fromStdString(m_socketPath));
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server.listen(QString::fromStdString(m_socketPath)))
        std::fprintf(stderr, "tolvane: one window: listening on %s failed: %s\n", m_socketPath.c_str(),
            qPrintable(m_server.errorString()));
    return Claim::First;
}

bool SocketInstanceChannel::Send(const HandOver& handOver, std::string& error)
{
    const auto deadline = std::chrono::steady_clock::now() + kAnswerTimeout;
    auto left = [&deadline] {
        return static_cast<int>(std::max<std::int64_t>(0,
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
                .count()));
    };
    QLocalSocket socket;
    // The window may hold the lock and not listen yet: it is asked again until the second is over.
    for (;;) {
        socket.connectToServer(QString::fromStdString(m_socketPath));
        if (socket.waitForConnected(left()))
            break;
        if (left() == 0) {
            error = "connecting to " + m_socketPath + ": " + socket.errorString().toStdString();
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    const std::string request = Encode(handOver);
    socket.write(request.data(), static_cast<qint64>(request.size()));
    std::string answer;
    while (answer.find('\n') == std::string::npos) {
        if (!socket.waitForReadyRead(left())) {
            error = "no answer on " + m_socketPath + ": " + socket.errorString().toStdString();
            return false;
        }
        answer += socket.readAll().toStdString();
    }
    if (answer == kTaken)
        return true;
    error = answer.substr(0, answer.find('\n'));
    if (error.starts_with(kRefusedPrefix))
        error.erase(0, kRefusedPrefix.size());
    return false;
}

void SocketInstanceChannel::Serve(shell::RemoteWindow& window)
{
    m_receiver.Serve(window);
}

std::string SocketInstanceChannel::Encode(const HandOver& handOver)
{
    std::string bytes = handOver.activationToken + '\0';
    for (const std::string& path : handOver.paths)
        bytes += path + '\0';
    return bytes + '\0';
}

std::optional<HandOver> SocketInstanceChannel::Decode(std::string_view bytes)
{
    HandOver handOver;
    const std::size_t tokenEnd = bytes.find('\0');
    if (tokenEnd == std::string_view::npos)
        return std::nullopt;
    handOver.activationToken = std::string(bytes.substr(0, tokenEnd));
    std::size_t start = tokenEnd + 1;
    for (;;) {
        const std::size_t end = bytes.find('\0', start);
        if (end == std::string_view::npos)
            return std::nullopt;
        if (end == start)
            return end + 1 == bytes.size() ? std::optional(handOver) : std::nullopt;
        handOver.paths.emplace_back(bytes.substr(start, end - start));
        start = end + 1;
    }
}

void SocketInstanceChannel::Accept()
{
    while (QLocalSocket* socket = m_server.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!IsOwnUser(socket->socketDescriptor())) {
            std::fprintf(stderr, "tolvane: one window: a process of another user connected; not heard\n");
            socket->abort();
            continue;
        }
        auto request = std::make_shared<std::string>();
        connect(socket, &QLocalSocket::readyRead, this, [this, socket, request] { Read(*socket, *request); });
    }
}

void SocketInstanceChannel::Read(QLocalSocket& socket, std::string& request)
{
    request += socket.readAll().toStdString();
    if (static_cast<qint64>(request.size()) > kMaxRequestBytes) {
        std::fprintf(stderr, "tolvane: one window: a request over %lld bytes; not heard\n",
            static_cast<long long>(kMaxRequestBytes));
        socket.abort();
        return;
    }
    std::optional<HandOver> handOver = Decode(request);
    if (!handOver)
        return; // not whole yet
    request.clear();
    const shell::CommandRefusal refusal = m_receiver.Receive(std::move(*handOver));
    const std::string answer = refusal == shell::CommandRefusal::None
        ? std::string(kTaken)
        : std::string(kRefusedPrefix) + std::string(shell::RefusalText(refusal)) + "\n";
    socket.write(answer.data(), static_cast<qint64>(answer.size()));
    socket.disconnectFromServer();
}

} // namespace desktop
