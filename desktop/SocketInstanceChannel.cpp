/*
 * Keeps one window per display by means of a lock file and a Unix socket beside it. ClaimWindow
 * takes the lock, and only the process that holds it goes on to Listen, which replaces an old
 * socket file and watches the new one from the Qt event loop. Another process uses Send to
 * connect, write an encoded request and wait for one line back. In the window's process Accept
 * wraps a connection of the same user in a HandOverConnection, whose bytes Answer decodes and
 * passes to m_receiver. Encode, Decode and RequestEnd must agree on where a request ends.
 */
#include "desktop/SocketInstanceChannel.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include "desktop/HandOverConnection.h"
#include "shell/PlaybackController.h"

namespace desktop {
namespace {

using Clock = std::chrono::steady_clock;

// The budget for a whole Send: connecting, sending and waiting for the answer share it, so 400 ms
// spent connecting leave 600 ms for the rest.
constexpr auto kAnswerTimeout = std::chrono::milliseconds(1000);
constexpr std::string_view kTaken = "ok\n";
// Answer puts this before the reason and Send strips it again, so both ends must keep the same
// text.
constexpr std::string_view kRefusedPrefix = "refused: ";
constexpr std::string_view kTrailingBytes = "more bytes than one request";

// Whether the peer of a connection is a process of this user.
bool IsOwnUser(int socket)
{
    // The kernel records these credentials when the peer connects. A failed query counts as
    // another user.
    ucred peer {};
    socklen_t size = sizeof peer;
    return ::getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::geteuid();
}

std::string Sanitised(const std::string& display)
{
    // A Wayland display may be a path: only its characters that make a plain file name stay.
    std::string name;
    // A path such as /run/user/1000/wayland-1 becomes _run_user_1000_wayland-1, while :0 stays as
    // it is. The cast is needed because isalnum is undefined for negative values, which the bytes
    // of non-ASCII text are where char is signed.
    for (const char c : display)
        name += (std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == ':') ? c : '_';
    return name.empty() ? std::string("none") : name;
}

// The address of the socket file at `path`; false when the path does not fit one.
bool SocketAddress(const std::string& path, sockaddr_un& address)
{
    address = {};
    address.sun_family = AF_UNIX;
    // The terminating NUL needs a place too: sun_path has 108 bytes on Linux, so 107 characters
    // fit and 108 are refused.
    if (path.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

const sockaddr* AsSockaddr(const sockaddr_un& address)
{
    return reinterpret_cast<const sockaddr*>(&address);
}

int MillisecondsLeft(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    // Stops at zero, since poll takes a negative timeout to mean waiting for ever.
    return static_cast<int>(std::max<std::int64_t>(0, left));
}

// Waits for `events` on `socket` until the deadline; false when it passed first.
bool WaitFor(int socket, short events, Clock::time_point deadline)
{
    for (;;) {
        pollfd watched {socket, events, 0};
        // The time left is worked out anew on each turn, so that signals cannot stretch the wait
        // past the deadline.
        const int ready = ::poll(&watched, 1, MillisecondsLeft(deadline));
        // An error or a hang-up also counts as ready; the send or recv that follows then reports
        // it.
        if (ready > 0)
            return true;
        if (ready == 0 || errno != EINTR)
            return false;
    }
}

// Where a whole request in `bytes` ends: after the token's NUL, the first empty path. Nothing
// when no request has ended yet.
std::optional<std::size_t> RequestEnd(std::string_view bytes)
{
    const std::size_t tokenEnd = bytes.find('\0');
    if (tokenEnd == std::string_view::npos)
        return std::nullopt;
    // The search starts at the token's own NUL, because without paths that NUL is the first of the
    // pair: "tok\0\0" gives 3 + 2 = 5. With one path, "tok\0/a\0\0" gives 6 + 2 = 8.
    const std::size_t end = bytes.find(std::string_view("\0\0", 2), tokenEnd);
    if (end == std::string_view::npos)
        return std::nullopt;
    return end + 2;
}

} // namespace

SocketInstanceChannel::SocketInstanceChannel(const std::string& folder, const std::string& display)
    : m_lockPath(folder + "/tolvane-" + Sanitised(display) + ".lock")
    , m_socketPath(folder + "/tolvane-" + Sanitised(display) + ".socket")
{
}

SocketInstanceChannel::~SocketInstanceChannel()
{
    // Without a listener the socket file is not ours to remove: it may belong to another process's
    // window.
    if (m_listener.Valid()) {
        // The notifier goes before the descriptor it watches is closed. The lock is a member and
        // still held during this body, so no new window can have put its own socket at the path
        // before the unlink.
        m_acceptable.reset();
        m_listener.Reset();
        ::unlink(m_socketPath.c_str());
    }
}

InstanceChannel::Claim SocketInstanceChannel::ClaimWindow()
{
    // The lock file is not removed at the end: were it deleted, a new start could lock a new file
    // of the same name while the old lock was still held. O_CLOEXEC keeps programs started from
    // here from inheriting the lock, and O_NOFOLLOW makes the open fail on a symbolic link.
    platform::UniqueFd lock(::open(m_lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!lock.Valid()) {
        std::fprintf(
            stderr, "tolvane: one window: opening %s failed: %s\n", m_lockPath.c_str(), std::strerror(errno));
        // The start still gets its window, but without the lock it must not listen, so later
        // starts cannot hand files to it.
        return Claim::First;
    }
    // LOCK_NB gives an answer at once instead of waiting for the running window to end. The kernel
    // drops the lock when its holder dies, even in a crash, so a lock file left behind blocks
    // nobody.
    if (::flock(lock.Get(), LOCK_EX | LOCK_NB) != 0)
        return Claim::Running;
    m_lock = std::move(lock);
    // Runs only with the lock held, as it deletes the socket file it finds. If it fails, this
    // process is still the window.
    Listen();
    return Claim::First;
}

void SocketInstanceChannel::Listen()
{
    sockaddr_un address {};
    if (!SocketAddress(m_socketPath, address)) {
        std::fprintf(stderr, "tolvane: one window: %s is too long for a socket address; not listening\n",
            m_socketPath.c_str());
        return;
    }
    // The lock is ours: a socket file left there belongs to a window that has gone.
    if (::unlink(m_socketPath.c_str()) != 0 && errno != ENOENT)
        std::fprintf(stderr, "tolvane: one window: removing the old %s failed: %s\n", m_socketPath.c_str(),
            std::strerror(errno));
    // Accept calls accept4 until nothing is waiting; on a blocking socket that last call would
    // hang the GUI thread.
    platform::UniqueFd listener(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    const char* failed = nullptr;
    if (!listener.Valid())
        failed = "socket";
    else if (::bind(listener.Get(), AsSockaddr(address), sizeof address) != 0)
        failed = "bind";
    // The folder is this user's alone already; the socket is closed to others all the same.
    else if (::chmod(m_socketPath.c_str(), 0600) != 0)
        failed = "chmod";
    else if (::listen(listener.Get(), SOMAXCONN) != 0)
        failed = "listen";
    if (failed != nullptr) {
        std::fprintf(stderr, "tolvane: one window: listening on %s failed: %s: %s\n", m_socketPath.c_str(),
            failed, std::strerror(errno));
        // The file is ours only once bind has succeeded, so after a failed socket or bind there is
        // nothing to remove.
        if (listener.Valid() && std::strcmp(failed, "socket") != 0 && std::strcmp(failed, "bind") != 0)
            ::unlink(m_socketPath.c_str());
        return;
    }
    m_listener = std::move(listener);
    m_acceptable = std::make_unique<QSocketNotifier>(m_listener.Get(), QSocketNotifier::Read);
    connect(m_acceptable.get(), &QSocketNotifier::activated, this, &SocketInstanceChannel::Accept);
}

bool SocketInstanceChannel::Send(const HandOver& handOver, std::string& error)
{
    const auto deadline = Clock::now() + kAnswerTimeout;
    sockaddr_un address {};
    if (!SocketAddress(m_socketPath, address)) {
        error = m_socketPath + " is too long for a socket address";
        return false;
    }
    platform::UniqueFd socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!socket.Valid()) {
        error = std::string("socket: ") + std::strerror(errno);
        return false;
    }
    // The window may hold the lock and not listen yet: it is asked again until the second is over.
    while (::connect(socket.Get(), AsSockaddr(address), sizeof address) != 0) {
        // A socket file that is missing or not listened on yet gives ENOENT or ECONNREFUSED.
        // Errors are retried until the time is up, and the last one is reported.
        if (errno != EINTR && MillisecondsLeft(deadline) == 0) {
            error = "connecting to " + m_socketPath + ": " + std::strerror(errno);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    const std::string request = Encode(handOver);
    for (std::size_t sent = 0; sent < request.size();) {
        // MSG_NOSIGNAL turns a closed connection into EPIPE; without it SIGPIPE would end the
        // process. After a short write the loop sends the rest.
        const ssize_t wrote
            = ::send(socket.Get(), request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
        if (wrote >= 0) {
            sent += static_cast<std::size_t>(wrote);
            continue;
        }
        if (errno == EINTR)
            continue;
        if ((errno != EAGAIN && errno != EWOULDBLOCK) || !WaitFor(socket.Get(), POLLOUT, deadline)) {
            error = "sending to " + m_socketPath + ": "
                + (errno == EAGAIN || errno == EWOULDBLOCK ? std::string("timed out") : std::strerror(errno));
            return false;
        }
    }
    std::string answer;
    // A stream may deliver the line in pieces, so reading goes on until its newline.
    while (answer.find('\n') == std::string::npos) {
        if (!WaitFor(socket.Get(), POLLIN, deadline)) {
            error = "no answer on " + m_socketPath + " within a second";
            return false;
        }
        char chunk[256];
        const ssize_t got = ::recv(socket.Get(), chunk, sizeof chunk, 0);
        if (got < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK))
            continue;
        if (got <= 0) {
            error = "no answer on " + m_socketPath + ": "
                + (got == 0 ? std::string("the window closed the connection") : std::strerror(errno));
            return false;
        }
        answer.append(chunk, static_cast<std::size_t>(got));
    }
    if (answer == kTaken)
        return true;
    // From "refused: more bytes than one request\n" the caller gets "more bytes than one request".
    // A line without the prefix is passed on whole.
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
    // An empty path would look like the closing NUL and end the list early, so a path needs at
    // least one character. The token "tok" and the path /a give "tok\0/a\0\0", 8 bytes.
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
        // The empty path must be the last byte. An unfinished request and one with bytes after it
        // both give nullopt; Answer tells them apart with RequestEnd.
        if (end == start)
            return end + 1 == bytes.size() ? std::optional(handOver) : std::nullopt;
        handOver.paths.emplace_back(bytes.substr(start, end - start));
        start = end + 1;
    }
}

void SocketInstanceChannel::Accept()
{
    // One activation may stand for several waiting connections, so they are taken until accept4
    // reports that none is left.
    for (;;) {
        platform::UniqueFd socket(
            ::accept4(m_listener.Get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
        if (!socket.Valid()) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            if (errno != EAGAIN && errno != EWOULDBLOCK)
                std::fprintf(stderr, "tolvane: one window: accept on %s failed: %s\n", m_socketPath.c_str(),
                    std::strerror(errno));
            return;
        }
        if (!IsOwnUser(socket.Get())) {
            std::fprintf(stderr, "tolvane: one window: a process of another user connected; not heard\n");
            continue;
        }
        // Owned by this channel (its Qt parent) until it has answered.
        new HandOverConnection(
            std::move(socket), [this](std::string_view request) { return Answer(request); }, this);
    }
}

std::optional<std::string> SocketInstanceChannel::Answer(std::string_view request)
{
    if (std::optional<HandOver> handOver = Decode(request)) {
        const shell::CommandRefusal refusal = m_receiver.Receive(std::move(*handOver));
        return refusal == shell::CommandRefusal::None
            ? std::string(kTaken)
            : std::string(kRefusedPrefix) + std::string(shell::RefusalText(refusal)) + "\n";
    }
    const std::optional<std::size_t> end = RequestEnd(request);
    if (!end)
        return std::nullopt; // not whole yet
    // A whole request and more: waiting would only make the sender wait out its timeout.
    std::fprintf(stderr, "tolvane: one window: a request followed by %zu more bytes; refused\n",
        request.size() - *end);
    return std::string(kRefusedPrefix) + std::string(kTrailingBytes) + "\n";
}

} // namespace desktop
